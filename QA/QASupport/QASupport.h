#pragma once
// The test hook: "test-customization-config <path>" puts a test customization file in front
// of the product's, "test-internet-disable <any>" makes every user of the application's
// connection checker see no connection. Without the options nothing is replaced.
#include "App/Testing/ITest.h"
#include "Core/PropagateConstPtr.h"

#include <memory>

namespace Tavrin::App {
class ICustomizationManager;
class IInternetConnectionChecker;
}  // namespace Tavrin::App

namespace Tavrin::QA {

namespace options {
inline const char* const TestCustomizationConfig = "test-customization-config";
inline const char* const TestInternetDisable = "test-internet-disable";
}  // namespace options

class QASupport : public virtual App::ITest {
public:
    QASupport();
    ~QASupport() override;

    void initialize(const QCommandLineParser& parser) override;
    void run(const QCommandLineParser& parser) override;
    QList<QCommandLineOption> getCLO() const override;

    std::shared_ptr<App::ICustomizationManager> replaceIfNeeded(
        const std::shared_ptr<App::ICustomizationManager>& customization) const;
    std::shared_ptr<App::IInternetConnectionChecker> replaceIfNeeded(
        const std::shared_ptr<App::IInternetConnectionChecker>& checker) const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::QA
