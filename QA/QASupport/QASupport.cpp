/*
 * Offers command-line options for testing and swaps in test objects when they are given. Call
 * initialize first: the replaceIfNeeded overloads depend on what it stores, and without the
 * options they hand back the object they were passed.
 */
#include "QA/QASupport/QASupport.h"

#include "QA/QASupport/CustomizationManager.h"
#include "QA/QASupport/FakeConnectionChecker.h"
#include "Core/ioPath.h"

#include <QCommandLineParser>

namespace Tavrin::QA {

struct QASupport::Impl {
    ioPath customizationPath;
    bool internetDisabled = false;
};

QASupport::QASupport() : m_impl(MakePropagateConst<Impl>()) {}
QASupport::~QASupport() = default;

void QASupport::initialize(const QCommandLineParser& parser)
{
    // Without the option the path stays empty, which later means no replacement.
    if (parser.isSet(options::TestCustomizationConfig))
        m_impl->customizationPath = ioPath::from(parser.value(options::TestCustomizationConfig));
    m_impl->internetDisabled = parser.isSet(options::TestInternetDisable);
}

void QASupport::run(const QCommandLineParser&) {}

QList<QCommandLineOption> QASupport::getCLO() const
{
    // The third argument names a value, so the parser expects one after each option.
    return {QCommandLineOption(options::TestCustomizationConfig, "Set custom customization file", "path"),
            QCommandLineOption(options::TestInternetDisable, "Disable the internet connection", "internet")};
}

std::shared_ptr<App::ICustomizationManager> QASupport::replaceIfNeeded(
    const std::shared_ptr<App::ICustomizationManager>& customization) const
{
    if (m_impl->customizationPath.empty())
        return customization;
    // The product's manager is wrapped, not dropped, because it still answers what the test file
    // does not.
    return std::make_shared<CustomizationManager>(m_impl->customizationPath, customization);
}

std::shared_ptr<App::IInternetConnectionChecker> QASupport::replaceIfNeeded(
    const std::shared_ptr<App::IInternetConnectionChecker>& checker) const
{
    if (!m_impl->internetDisabled)
        return checker;
    return std::make_shared<App::FakeConnectionChecker>();
}

}  // namespace Tavrin::QA
