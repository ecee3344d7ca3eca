#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit on the GUI thread, so a session
// ending or a kill request still runs the shutdown sequence.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace Tavrin::Converter {

class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace Tavrin::Converter
