#pragma once
// A test hook of the test harness: it names its command-line options and reads them.
#include <QCommandLineOption>
#include <QList>

class QCommandLineParser;

namespace Tavrin::App {

class ITest {
public:
    virtual ~ITest() = default;
    virtual void initialize(const QCommandLineParser& parser) = 0;
    virtual void run(const QCommandLineParser& parser) = 0;
    virtual QList<QCommandLineOption> getCLO() const = 0;
};

}  // namespace Tavrin::App
