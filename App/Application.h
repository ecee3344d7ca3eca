#pragma once
// The framework's application object: the QApplication of the process and the
// application context through which components reach the shared managers. Exceptions
// that leave an event handler are caught and logged here, never ending the process.
#include "App/Context/ApplicationContext.h"
#include "App/Links/URLKeys.h"

#include <QApplication>
#include <QString>

#include <memory>

namespace Tavrin::ExternalStimulus {
class IGateway;
}

namespace Tavrin::App {

class ISettingsManager;
class ISplash;

class Application : public QApplication, public ApplicationContext {
    Q_OBJECT
public:
    Application(int& argc, char** argv, std::shared_ptr<ILifetimeManager> lifetime);
    ~Application() override;

    // The running application object, or null.
    static Application* Instance();
    // True while an installer of the product runs; there is no installer on this platform.
    static bool CheckRunnedInstaller() { return false; }

    void SetCustomizationManager(const std::shared_ptr<ICustomizationManager>& customization);
    void SetLookAndFeel(const std::shared_ptr<ILookAndFeelManager>& lookAndFeel);
    void SetSplash(const std::shared_ptr<ISplash>& splash);
    void SetLaunchTypeProcessor(const std::shared_ptr<ILaunchTypeProcessor>& processor);
    void SetExternalStimulusGateway(const std::shared_ptr<ExternalStimulus::IGateway>& gateway);
    void SetNagScreenManager(const std::shared_ptr<NagScreen::IManager>& manager);

    static std::shared_ptr<ICustomizationManager> GetCustomizationManager();
    static std::shared_ptr<ISettingsManager> GetSettingsManager();
    static std::shared_ptr<IProductSettingsManager> GetProductSettingsManager();
    static std::shared_ptr<IMailSettingsManager> GetMailSettingsManager();
    static std::shared_ptr<ILinksManager> GetLinksManager();
    static std::shared_ptr<ILookAndFeelManager> GetLookAndFeel();
    static std::shared_ptr<ISplash> GetSplash();
    static std::shared_ptr<NagScreen::IManager> GetNagScreenManager();
    static std::shared_ptr<ExternalStimulus::IGateway> GetExternalStimulusGateway();
    static std::shared_ptr<ILifetimeManager> GetLifetimeManager();

    virtual QString GetUrl(URLKeys key) const;
    // Whole days since the first launch recorded in the product settings.
    int GetDaysPassed() const;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::shared_ptr<ISplash> m_splash;
};

// Both run before the application object exists.
void HighDpiFix();
void UseDesktopOpenGL();
// First thing in main, before any thread starts.
void TuneMemoryAllocator();

}  // namespace Tavrin::App
