// The process entry: builds everything that lives for the whole run in a fixed order,
// runs the one event loop and tears it down in reverse.
#include "App/Application.h"
#include "App/CrashHandler/CrashHandlerInitializer.h"
#include "App/CrashHandler/SentryBreadCrumbsLogSink.h"
#include "App/CrashHandler/StackFrameDescriptor.h"
#include "App/Customization/CustomizationManager.h"
#include "App/Hypodermic/Container.h"
#include "App/LaunchType/LaunchTypeProcessor.h"
#include "App/Lifetime/ILifetimeManager.h"
#include "App/Links/ILinksManager.h"
#include "App/Logging/Logging.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/NagScreen/DefaultContentFactory.h"
#include "App/NagScreen/Manager.h"
#include "App/Network/InternetConnectionChecker.h"
#include "App/Patents/PatentActivator.h"
#include "App/Registry/IApplicationRegistryProvider.h"
#include "App/Settings/SettingsManagers.h"
#include "App/SingleInstance/OtherInstancesHandler.h"
#include "App/SingleInstance/SingleInstance.h"
#include "App/Splash/DummySplash.h"
#include "App/TemporaryFiles/TemporaryFiles.h"
#include "App/Testing/Testing.h"
#include "Core/ScopedFunctionCall.h"
#include "Items/Details/AddItemControlProxy.h"
#include "Items/Details/ItemCollectionViewProxy.h"
#include "Items/Details/ItemViewProxy.h"
#include "Proc/IPatentActivator.h"
#include "QA/QASupport/QASupport.h"
#include "Transcoder/TranscoderModel.h"
#include "Util/Widgets/AlertBox.h"
#include "Util/Widgets/SpontaneousDialog.h"
#include "src/Applications/Ostrane/Application.h"
#include "src/Applications/Ostrane/Application/CoreSetup.h"
#include "src/Applications/Ostrane/Application/DeferredServices.h"
#include "src/Applications/Ostrane/Application/InitializeSettingsManagers.h"
#include "src/Applications/Ostrane/Application/LookAndFeelSetup.h"
#include "src/Applications/Ostrane/Application/StartupPhases.h"
#include "src/Applications/Ostrane/Application/TerminationSignals.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/CommandLineParser.h"
#include "src/Applications/Ostrane/ExtendedLogging.h"
#include "src/Applications/Ostrane/ExternalStimulus/ExternalStimulusController.h"
#include "Gui/IconButton.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/InitAIUpscaling.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"
#include "src/Applications/Ostrane/IPC/IIPCController.h"
#include "src/Applications/Ostrane/IPC/IPCFactory.h"
#include "src/Applications/Ostrane/IoCContainers/Interfaces.h"
#include "src/Applications/Ostrane/IoCContainers/IoCContainer.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Mediators/Mediator.h"
#include "App/Tracking/ApplicationTrackerFactory.h"
#include "src/Applications/Ostrane/Nags/NagActionStrategy.h"
#include "src/Applications/Ostrane/Nags/NagController.h"
#include "src/Applications/Ostrane/Nags/NagShowStrategy.h"
#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"

#include <QDir>
#include <QFileInfo>
#include <QTranslator>

#include <glog/logging.h>

#include <csignal>
#include <memory>
#include <optional>

using namespace Tavrin;
using Converter::Startup::Step;

namespace {

// The splash is stored in the application before it is shown, because the single-instance phase
// fetches it again through GetSplash to tell it about another instance. With no splash to fetch,
// nothing is shown and start-up goes on.
void InitializeSplashScreen()
{
    App::Application::Instance()->SetSplash(App::CreateSplash());
    if (const auto splash = App::Application::GetSplash())
        splash->Show();
}

// Runs only after the start-up phase has succeeded, so a launch that ends early is not counted. It
// takes the settings manager and therefore cannot move ahead of InitializeSettingsManagers.
void UpdateAppLaunchCount(ConverterApplication& application)
{
    Converter::AppLaunchCounter::Initialize(application.GetSettingsManager());
}

// Handed to RunStartupPhase as its second callback. The box gets no parent because the main window
// is created only after that phase.
void ShowSettingsError()
{
    // Qt looks a translation up by context and source text together, so changing "QTranslator" or
    // either English sentence loses the existing translations.
    const QString text = QCoreApplication::translate("QTranslator", "Problems with loading the settings.") + "\n" +
                         QCoreApplication::translate("QTranslator", "Please reinstall the application.");
    Util::AlertBox::Exec(Util::AlertBox::Error, QString(), text, QMessageBox::Ok, nullptr,
                         Qt::WindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint));
}

// Files another instance handed over: its file arguments, made absolute from its working
// folder. Missing ones are kept: adding them tells the user, as on a first start.
QStringList HandedOverFiles(const QString& workingFolder, const QStringList& arguments)
{
    // The empty string put in front fills the first place, where a full argument list has the
    // program name.
    QStringList files;
    // With working folder /home/u/in, the argument ../a.mp4 first becomes /home/u/in/../a.mp4 and
    // then, cleaned, /home/u/a.mp4. An argument that is already absolute ignores the working
    // folder.
    for (const QString& argument : FileArgumentsOf(QStringList{QString()} + arguments))
        files << QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
    return files;
}

}  // namespace

// Returns 0 after the installer check, 1 when another instance stays, -1 when a phase fails or
// start-up ends early, and otherwise the result of the event loop. Locals die in reverse order of
// declaration, so where a variable is declared matters; the explicit resets before each later
// return fix the order for objects that depend on each other.
int main(int argc, char** argv)
{
    App::TuneMemoryAllocator();
    // Before anything can log.
    App::StartLogging(argc > 0 ? argv[0] : nullptr);
    // Asked before the crash handler and the application object exist, so this exit has nothing to
    // take down.
    if (App::Application::CheckRunnedInstaller())
        return 0;

    Step("installer check");

    // The crash handler and the log sink are locals declared ahead of the application object, so
    // they outlive it and cover its destruction too.
    Tracking::CrashHandlerInitializer crashHandler(0);
    CrashHandler::SentryBreadCrumbsLogSink breadcrumbs({google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR});
    Step("crash handler");
    // A write to a closed socket or pipe fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    Step("SIGPIPE ignored");
    CrashHandler::StackFrameDescriptor mainFrame(__FILE__, "main");
    Step("stack-frame descriptor");

    // Qt takes its application-wide high-DPI and OpenGL choices into account while the application
    // object is built, so both calls must stay above ConverterApplication.
    App::HighDpiFix();
    App::UseDesktopOpenGL();
    Step("high-DPI fix and desktop OpenGL");

    // Declared before the application because the application, the item proxies, the main window
    // and the mediator are all given this one model; it has to be there before them and go after
    // them.
    TranscoderModel model;
    auto stimuli = std::make_shared<Converter::ExternalStimulusController>();
    ConverterApplication application(argc, argv, model);
    Step("model, external stimuli and application object");
    // A termination request at any later point quits through the lifetime, so the
    // shutdown sequence still runs.
    Converter::TerminationSignals termination([] {
        // The lifetime manager is looked up at the moment of the request, not captured, so a
        // request that finds none is simply dropped.
        if (const auto lifetime = App::Application::GetLifetimeManager())
            lifetime->tryToQuit();
    });

    App::Testing testing(application.get<App::ILifetimeManager>());
    // Shared because it has several users: the harness runs it as a test, the configuration phase
    // asks it for a replacement customization manager, and MakeDeferredServices receives it as
    // well.
    auto qaSupport = std::make_shared<QA::QASupport>();
    testing.addTest(qaSupport);
    Step("test harness");
    application.SetExternalStimulusGateway(stimuli->GetExternalStimulusGateway());
    Step("external-stimulus gateway");

    // QCoreApplication::arguments gives an empty list without an application object, so the parser
    // cannot be built any earlier.
    Converter::Utils::CommandLineParser commandLine(QCoreApplication::arguments());
    Step("command line");

    // The factory must be initialized with the provider before Instance is asked for. The same
    // provider later goes to the main window.
    std::shared_ptr<App::IApplicationRegistryProvider> registryProvider = App::CreateApplicationRegistryProvider();
    Converter::IPCFactory::Initialize(registryProvider);
    Converter::IPCFactory* ipcFactory = Converter::IPCFactory::Instance();
    Converter::FileStorageFactory& fileStorageFactory = Converter::FileStorageFactory::GetInstance();
    Step("inter-process and file-storage factories");

    // These four are filled inside the configuration phase but declared here, so they survive its
    // lambda. If the phase stops halfway, some are still empty, and resetting an empty pointer
    // does nothing.
    std::shared_ptr<App::LaunchTypeProcessor> launchTypeProcessor;
    std::unique_ptr<Core::ScopedFunctionCall> logging;
    std::shared_ptr<Hypodermic::Container> container;
    std::shared_ptr<Converter::Entities::IApplicationInteractor> applicationInteractor;

    // Configuration.
    const bool configured = Converter::Startup::RunConfigurationPhase([&] {
        // Keep the two pointers apart: loaded is the concrete manager that the container is built
        // from, while customization may be another object put in its place by the QA support and
        // is what the rest of the program gets.
        const auto loaded = std::make_shared<App::CustomizationManager>(ioPath("TransvelorCustom.ini"));
        const auto customization = qaSupport->replaceIfNeeded(std::shared_ptr<App::ICustomizationManager>(loaded));
        Step("customization");
        const std::string productSettingsId = customization->GetProductSettingsId();
        // The id is captured by value because logging belongs to main and outlives this lambda,
        // whose local string would be gone by then.
        logging = std::make_unique<Core::ScopedFunctionCall>([productSettingsId] { App::InitLogging(productSettingsId); },
                                                             [] { App::DeinitLogging(); });
        Step("logging");
        // The launch-type processor, the extended-log switch and the launch counter all read
        // settings managers, so this step has to precede them.
        InitializeSettingsManagers(customization);
        Step("settings managers");
        container = Converter::GetIoCContainer(loaded);
        applicationInteractor = container->resolve<Converter::Entities::IApplicationInteractor>();
        Step("dependency-injection container");
        // Three process-wide proxies are pointed at main's model, so the item layer works on the
        // same transcoder model as the main window and the mediator.
        Converter::Items::Details::AddItemControlProxy::GetInstance()->SetTranscoderModel(&model);
        Converter::Items::Details::ItemCollectionViewProxy::GetInstance()->SetTranscoderModel(&model);
        Converter::Items::Details::ItemViewProxy::GetInstance()->SetTranscoderModel(&model);
        Step("item layer given the model");
        // Kept in a variable of main as well as in the application, because the mediator is given
        // it much later.
        launchTypeProcessor = std::make_shared<App::LaunchTypeProcessor>(
            application.get<App::IProductSettingsManager>(), application.get<App::IApplicationSettingsManager>(),
            customization, App::Time::ClockFactory::CreateSystemClock());
        application.SetLaunchTypeProcessor(launchTypeProcessor);
        Step("launch-type processor");
        // MakeDeferredServices is passed this member, so it must be set before the configuration
        // phase ends.
        application.m_nagController = std::make_shared<NagController>(application, model, stimuli);
        Step("survey holder");
        // From here on the customization can be reached through App::Application, which is how the
        // single-instance and start-up phases get it.
        application.SetCustomizationManager(customization);
        application.ConnectAutoUpdateRequester();
        Step("customization installed");
        InitializeSplashScreen();
        Step("splash");
        // The second argument is the value used when the setting has not been stored.
        SetExtendedLogsEnabled(App::Application::GetSettingsManager()->GetBool(
            Settings::extendedLogsEnabled, Settings::extendedLogsEnabledDefault));
        Step("extended logs");
        InitializeLookAndFeelManager(customization);
        InitializeLinksManager();
        Step("look and feel and links");
    });
    // The interactor was resolved from the container, so it is let go first. The other objects
    // made so far are locals and go when main returns.
    if (!configured) {
        applicationInteractor.reset();
        container.reset();
        return -1;
    }

    // Single-instance guard, then the deferred set-ups and services; a failure in either ends
    // start-up as one in the configuration does.
    QString singleInstanceKey;
    // Declared outside the phase so that the guard lasts until main returns, not just until the
    // check is over.
    std::unique_ptr<App::SingleInstance> singleInstance;
    // Tells a deliberate exit, code 1, from a failed phase, code -1. It stays false when the phase
    // fails before the decision is made.
    bool anotherInstanceStays = false;
    const bool guarded = Converter::Startup::RunConfigurationPhase([&] {
        singleInstanceKey = QString::fromStdString(App::Application::GetCustomizationManager()->GetSingleInstanceId());
        singleInstance = std::make_unique<App::SingleInstance>(singleInstanceKey, nullptr);
        Step("single-instance guard");
        if (singleInstance->isOtherInstanceRunning()) {
            App::OtherInstancesHandler otherInstances(singleInstanceKey, nullptr);
            // A true result means start-up may continue, so a first wait that succeeds skips the
            // whole block. Otherwise the other instance is activated and asked about. If
            // shouldStopNow is true, the second wait is not even begun. If it is false and the
            // longer wait returns true, anotherInstanceStays becomes false and this instance
            // carries on.
            if (!singleInstance->waitForOtherInstance(2000)) {
                if (const auto splash = App::Application::GetSplash())
                    splash->OtherInstanceFound();
                otherInstances.processInstances(App::OtherInstancesHandler::Activate);
                anotherInstanceStays = otherInstances.shouldStopNow() || !singleInstance->waitForOtherInstance(100000);
            }
        }
    });
    if (!guarded || anotherInstanceStays) {
        applicationInteractor.reset();
        container.reset();
        return anotherInstanceStays ? 1 : -1;
    }
    // Still empty when MakeDeferredServices gets it. The start-up phase assigns it before
    // coreSetup and openglSetup are started, and that order must be kept.
    Proc::IPatentActivator::Ptr patentActivator;
    std::optional<Converter::Startup::DeferredServices> services =
        Converter::Startup::MakeDeferredServices(application, *qaSupport, application.m_nagController, patentActivator);
    if (!services) {
        applicationInteractor.reset();
        container.reset();
        return -1;
    }
    // The services are moved into separate variables so that the shutdown can release them one by
    // one in a chosen order. The core and OpenGL set-ups are only prepared here; their Start calls
    // come in the start-up phase.
    std::shared_ptr<Core::ScopedFunctionCall> openglSetup = std::move(services->opengl);
    std::shared_ptr<Core::ScopedFunctionCall> coreSetup = std::move(services->core);
    std::shared_ptr<App::IInternetConnectionChecker> internetChecker = std::move(services->internetChecker);
    std::shared_ptr<NagActionStrategy> nagActionStrategy = std::move(services->nagActions);
    services.reset();

    int exitCode = 0;
    std::shared_ptr<Converter::IIPCController> ipcController;
    // Owned by main: the window is created without a parent and deleted by hand. It is set to null
    // after each delete, so a second delete does nothing and handlers testing the pointer see that
    // the window is gone.
    MainForm* mainForm = nullptr;
    std::unique_ptr<QWidget> styledPalette;
    std::unique_ptr<Mediator> mediator;
    std::shared_ptr<Converter::AIUpscaling::UseCases::IAIUpscalingInteractor> aiUpscaling;
    bool fileStorageMade = false;
    bool earlyEnd = false;

    // The file storage was created with the controller, so it is freed first, then the controller,
    // and main's own reference last. When neither was made, nothing is freed.
    const auto freeChannel = [&] {
        if (fileStorageMade)
            fileStorageFactory.FreeFileStorage();
        if (ipcController || fileStorageMade)
            ipcFactory->FreeIPCController();
        ipcController.reset();
    };

    // Both callbacks work on main's locals by reference. The second releases the window and its
    // users in the same order as the normal shutdown below, which can follow it because deleting
    // or resetting a null pointer has no effect.
    const bool mainPhaseDone = Converter::Startup::RunMainPhase(
        [&] {
            ipcFactory->CreateIPCController(application.get<App::ICustomizationManager>(),
                                            application.get<App::ILookAndFeelManager>(),
                                            application.get<App::IProductSettingsManager>());
            // The factory hands out a weak pointer; locking it keeps the controller alive until
            // freeChannel. An empty result is not an error: file storage, preset sharing and
            // communication are skipped and start-up goes on.
            ipcController = ipcFactory->GetIPCController().lock();
            Step("inter-process controller");
            if (ipcController) {
                fileStorageFactory.CreateFileStorage(ipcController, application.get<App::ICustomizationManager>(),
                                                     application.get<App::ILookAndFeelManager>(),
                                                     application.get<App::IProductSettingsManager>());
                fileStorageMade = true;
                Step("file storage");
            }

            // A return inside the inner callback leaves only that callback, so this flag carries
            // the news of a quit request out to the main phase.
            bool quitting = false;
            const bool started = Converter::Startup::RunStartupPhase(
                [&] {
                    LOG(INFO) << "Starting up...";
                    const auto customization = App::Application::GetCustomizationManager();
                    const auto patents = std::make_shared<App::PatentsSettingsManager>(customization);
                    Step("patents settings manager");
                    patentActivator = App::CreatePatentActivator(patents, application.get<App::ILinksManager>(),
                                                                 customization->GetProductId(),
                                                                 customization->GetProductVersion());
                    Step("patent activator");
                    coreSetup->Start();
                    Step("conversion core");
                    openglSetup->Start();
                    Step("OpenGL");
                    // A quit may have been requested while the core and OpenGL were starting.
                    // Checking here ends the run before temporary files are touched or a window is
                    // built.
                    if (application.get<App::ILifetimeManager>()->isQuitting()) {
                        quitting = true;
                        return;
                    }
                    App::ClearProductTemporaryFilesDir(customization->GetProductId(), 10);
                    Step("temporary files cleared");
                    // Must precede testing.initialize, which fetches this manager from the
                    // application.
                    application.SetNagScreenManager(std::make_shared<App::NagScreen::Manager>(
                        nagActionStrategy, std::make_shared<NagShowStrategy>(),
                        std::make_shared<App::NagScreen::DefaultContentFactory>(internetChecker),
                        application.get<App::IApplicationSettingsManager>()));
                    Step("message-screen manager");
                    testing.initialize(application.get<App::ICustomizationManager>(),
                                       application.get<App::ILookAndFeelManager>(),
                                       application.get<App::ILinksManager>(),
                                       application.get<App::NagScreen::IManager>());
                    Step("test harness initialized");
                },
                &ShowSettingsError);
            // A failed start and a requested quit end alike, with code -1. The earlyEnd flag
            // selects the short teardown, since no window, mediator or AI upscaling object exists
            // yet.
            if (!started || quitting) {
                earlyEnd = true;
                exitCode = -1;
                return;
            }

            UpdateAppLaunchCount(application);
            Step("launch counted");

            // When only AI upscaling is wanted there is no main window and no mediator. mainForm
            // then stays null, which is why later steps test it.
            if (!commandLine.UseOnlyAIUpscaling()) {
                mainForm = new MainForm(model, registryProvider, nullptr, {});
                mainForm->SetPatentActivator(patentActivator);
                Util::SpontaneousDialog::SetMainWindow(mainForm);
                Step("main window");
            }
            // This widget is not shown here. Its object name is what a style sheet rule can match
            // it by.
            styledPalette = std::make_unique<QWidget>();
            styledPalette->setObjectName("StyledPalette");
            Step("styled palette");

            if (!commandLine.UseOnlyAIUpscaling()) {
                // The mediator is given a reference to the window, so it must be destroyed before
                // the window is deleted.
                mediator = std::make_unique<Mediator>(*mainForm, model, stimuli,
                                                      commandLine.GetStatisticDumpFileOption(), launchTypeProcessor);
                // The presets controller is handed over before StartCommunication, so it is in
                // place once messages can arrive.
                if (ipcController)
                    ipcController->SetPresetController(application.m_presetsController);
                Step("top-level mediator");
            }

            // Made in both modes. The button is null when there is no window, and qobject_cast
            // also gives null when the window's button is not an IconButton.
            aiUpscaling = InitAIUpscaling(application, fileStorageFactory.GetFileStorageController(),
                                          mainForm ? qobject_cast<GUI::IconButton*>(mainForm->GetAiFeatureButton()) : nullptr,
                                          commandLine.UseOnlyAIUpscaling());
            Step("AI upscaling");

            if (ipcController) {
                ipcController->StartCommunication();
                Step("inter-process communication");
            }

            // A later start hands its files over and brings the window forward.
            QObject::connect(singleInstance.get(), &App::SingleInstance::ActivationRequested, &application,
                             [&](const QString& workingFolder, const QStringList& arguments) {
                                 // Without a main window the request is ignored. The pointer is
                                 // read through a reference at the time of the signal, so its
                                 // current value counts, not the one at connection time.
                                 if (!mainForm)
                                     return;
                                 // Forward first: a message about the files must stand above the window.
                                 mainForm->BringToFront();
                                 LOG(INFO) << "Main window brought to front";
                                 const QStringList files = HandedOverFiles(workingFolder, arguments);
                                 if (!files.isEmpty())
                                     mainForm->AddPreloadedFiles(files);
                                 // Once shown the window adds at once; before, at its first show.
                                 if (mainForm->isVisible())
                                     mainForm->PreloadFiles();
                             });

            if (mainForm) {
                const QStringList files = GetAddFileListFromCommandLine(argc, argv);
                const bool watchFolder = HasWatchFolderCommandLine(argc, argv);
                if (!files.isEmpty())
                    mainForm->AddPreloadedFiles(files);
                const auto lifetime = application.get<App::ILifetimeManager>();
                // The lifetime may have been started already, so it is started only if needed, and
                // before the window is shown or folder watching begins.
                if (!lifetime->isStarted())
                    lifetime->start();
                // With folder watching, the window is neither positioned nor shown here, though
                // files from the command line have already been handed to it. Otherwise the
                // geometry is restored before show, so the window does not appear in one place and
                // jump to another, and the message about an abnormal end comes once the window is
                // up.
                if (watchFolder) {
                    emit mainForm->EnableWatchFolder();
                } else {
                    mainForm->RestoreGeometry();
                    mainForm->show();
                    application.TellOfAbnormalEnd(mainForm);
                }
                Step("command-line files and window");
            }

            // By default Qt leaves the event loop when the last visible window closes. With that
            // switched off, closing a window does not end the run by itself; a quit has to be
            // requested.
            QGuiApplication::setQuitOnLastWindowClosed(false);
            Step("event loop");
            exitCode = QApplication::exec();
        },
        [&] {
            // Users go before what they use: AI upscaling was given the window's button and the
            // mediator the window itself, so both are gone before the delete.
            aiUpscaling.reset();
            mediator.reset();
            styledPalette.reset();
            delete mainForm;
            mainForm = nullptr;
            Util::SpontaneousDialog::SetMainWindow(nullptr);
            freeChannel();
        });
    // An exception that ended the main phase is a failure, not a normal end.
    if (!mainPhaseDone)
        exitCode = -1;

    // Only the channel, the services and the container can exist at this point, so just these are
    // released.
    if (earlyEnd) {
        freeChannel();
        nagActionStrategy.reset();
        internetChecker.reset();
        coreSetup.reset();
        openglSetup.reset();
        patentActivator.reset();
        applicationInteractor.reset();
        container.reset();
        return exitCode;
    }

    // Shutdown, in reverse.
    aiUpscaling.reset();
    mediator.reset();
    styledPalette.reset();
    // The statistics handler is closed here only in the AI-only mode, after the AI upscaling
    // object has been released.
    if (commandLine.UseOnlyAIUpscaling())
        Converter::AIUpscaling::Adapters::StatisticsHandler::GetInstance().Deinit();
    delete mainForm;
    mainForm = nullptr;
    Util::SpontaneousDialog::SetMainWindow(nullptr);
    // Freed after the window and AI upscaling, because the latter was given the file storage
    // controller.
    freeChannel();
    LOG(INFO) << "Terminating...";
    // Main drops its own references to the interactor and the container before the container
    // itself is destroyed.
    applicationInteractor.reset();
    container.reset();
    Converter::DestroyIoCContainer(nullptr);
    nagActionStrategy.reset();
    Tracking::ApplicationTrackerFactory::reset();
    internetChecker.reset();
    // The core is released before OpenGL, and the patent activator, which was made before either
    // was started, comes last.
    coreSetup.reset();
    openglSetup.reset();
    patentActivator.reset();
    // The single-instance guard is still alive at this point and goes only with main's locals,
    // after everything above has been taken down.
    return exitCode;
}
