/*
 * Ties the Qt application to the registry of shared managers and guards event delivery. Most
 * setters store a manager under its interface type, which tells the context's observers; the
 * static getters find the running application and look the type up again. They give null when
 * there is no such application or no such entry, so callers must test the result. The free
 * functions at the end set process-wide options and need no application object.
 */
#include "App/Application.h"

#include "App/Customization/ICustomizationManager.h"
#include "App/ExternalStimulus/IGateway.h"
#include "App/LaunchType/ILaunchTypeProcessor.h"
#include "App/LaunchType/LaunchTypeProcessor.h"
#include "App/Lifetime/ILifetimeManager.h"
#include "App/Links/ILinksManager.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/NagScreen/IManager.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "App/Splash/ISplash.h"
#include "Core/Exception.h"
#include "Util/ConversionMemory.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <limits>

namespace Tavrin::App {

// argc is a reference because QApplication keeps it; argc and argv must outlive this object.
Application::Application(int& argc, char** argv, std::shared_ptr<ILifetimeManager> lifetime) : QApplication(argc, argv)
{
    set<ILifetimeManager>(lifetime);
}

Application::~Application() = default;

// Null before the application is built, and also when the running one is of another class.
Application* Application::Instance() { return dynamic_cast<Application*>(QCoreApplication::instance()); }

namespace {
template <class I>
std::shared_ptr<I> Get()
{
    Application* app = Application::Instance();
    return app ? app->get<I>() : nullptr;
}
}  // namespace

void Application::SetCustomizationManager(const std::shared_ptr<ICustomizationManager>& customization)
{
    // The names are set before the manager is stored, so observers told by set already see them. A
    // null manager leaves the names alone but clears the entry.
    if (customization) {
        setOrganizationName(QString::fromStdString(customization->GetOrganizationName()));
        setApplicationName(QString::fromStdString(customization->GetApplicationName()));
        setApplicationDisplayName(QString::fromStdString(customization->GetApplicationTitle()));
    }
    set<ICustomizationManager>(customization);
}

void Application::SetLookAndFeel(const std::shared_ptr<ILookAndFeelManager>& lookAndFeel)
{
    set<ILookAndFeelManager>(lookAndFeel);
}
// ISplash is not among the types of ApplicationContextObservers, so it is a plain member and
// replacing it notifies nobody.
void Application::SetSplash(const std::shared_ptr<ISplash>& splash) { m_splash = splash; }
void Application::SetLaunchTypeProcessor(const std::shared_ptr<ILaunchTypeProcessor>& processor)
{
    set<ILaunchTypeProcessor>(processor);
}
void Application::SetExternalStimulusGateway(const std::shared_ptr<ExternalStimulus::IGateway>& gateway)
{
    set<ExternalStimulus::IGateway>(gateway);
}
void Application::SetNagScreenManager(const std::shared_ptr<NagScreen::IManager>& manager)
{
    set<NagScreen::IManager>(manager);
}

std::shared_ptr<ICustomizationManager> Application::GetCustomizationManager() { return Get<ICustomizationManager>(); }
// The registry matches the exact interface type: the manager must have been stored as
// IApplicationSettingsManager, not as ISettingsManager, to be found here.
std::shared_ptr<ISettingsManager> Application::GetSettingsManager() { return Get<IApplicationSettingsManager>(); }
std::shared_ptr<IProductSettingsManager> Application::GetProductSettingsManager() { return Get<IProductSettingsManager>(); }
std::shared_ptr<IMailSettingsManager> Application::GetMailSettingsManager() { return Get<IMailSettingsManager>(); }
std::shared_ptr<ILinksManager> Application::GetLinksManager() { return Get<ILinksManager>(); }
std::shared_ptr<ILookAndFeelManager> Application::GetLookAndFeel() { return Get<ILookAndFeelManager>(); }
std::shared_ptr<ISplash> Application::GetSplash()
{
    Application* app = Instance();
    return app ? app->m_splash : nullptr;
}
std::shared_ptr<NagScreen::IManager> Application::GetNagScreenManager() { return Get<NagScreen::IManager>(); }
std::shared_ptr<ExternalStimulus::IGateway> Application::GetExternalStimulusGateway()
{
    return Get<ExternalStimulus::IGateway>();
}
std::shared_ptr<ILifetimeManager> Application::GetLifetimeManager() { return Get<ILifetimeManager>(); }

QString Application::GetUrl(URLKeys key) const
{
    const auto links = get<ILinksManager>();
    return links ? links->GetUrl(key) : QString();
}

int Application::GetDaysPassed() const
{
    const auto product = get<IProductSettingsManager>();
    if (!product || !product->Contains(LaunchTypeProcessor::KEY_FIRST_LAUNCH))
        return 0;
    const long long first = product->GetInt64(LaunchTypeProcessor::KEY_FIRST_LAUNCH, 0);
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Seconds are cut to whole days: 200000 / 86400 gives 2. A clock set back before the first
    // launch gives 0 instead of a negative count.
    return now > first ? static_cast<int>((now - first) / 86400) : 0;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Qt does not support exceptions passing through its event loop, so they stop here. The
    // project's own type comes before std::exception, to log the fuller Boost diagnostics.
    try {
        return QApplication::notify(receiver, event);
    } catch (const Tavrin::Exception& e) {
        LOG(ERROR) << "Exception in an event handler: " << boost::diagnostic_information(e, true);
    } catch (const std::exception& e) {
        LOG(ERROR) << "Exception in an event handler: " << e.what();
    } catch (...) {
        LOG(ERROR) << "Unknown exception in an event handler";
    }
    // An event whose handler threw is reported as not handled.
    return false;
}

void HighDpiFix()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

void UseDesktopOpenGL() { QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL); }

void TuneMemoryAllocator()
{
#if defined(__GLIBC__)
    // On our machines handing memory back to the system (a heap trimmed, a large block
    // unmapped) took 5 to 25 ms a time, and so did glibc's merging of a backlog of small
    // freed blocks at the next large allocation: each landed on whichever tick freed or
    // allocated next, and letting go of ten thousand rows held the window for that long.
    // Freed memory is kept for reuse instead, and small blocks are merged as they are freed.
    // A conversion hands back what it frees (Util::ConversionMemory).
    mallopt(M_MXFAST, 0);
    Util::KeepFreedMemoryWhileIdle();
    // Blocks under 32 MiB can now come from the heap and be reused there; larger ones may still be
    // mapped, and unmapped when freed. Setting the threshold also stops glibc from adjusting it by
    // itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

}  // namespace Tavrin::App
