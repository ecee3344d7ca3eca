/*
 * Builds the main window's helpers in order of need and joins them: the hotkeys, the conversion
 * orchestrator, the tutorials, the player and the look-and-feel handler. Later it passes events
 * between them: added files go to the player mediator, a new language or theme is saved and spread
 * to the parts that show it, and update requests go to the update manager. Construction and
 * destruction are both order-sensitive, because the parts hold references to each other. Several
 * services may be absent, so they are tested before use.
 */
#include "src/Applications/Ostrane/Mediators/Mediator.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Hotkeys/HotkeyManager.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/LookAndFeel/LookAndFeelHandler.h"
#include "Core/AppLocations.h"
#include "Core/DataInputString.h"
#include "Core/PropertySerializer.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "App/Update/UpdateManager.h"
#include "Transcoder/Runner/TranscoderFeaturesManager.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/ExternalStimulus/ExternalStimulusController.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"
#include "src/Applications/Ostrane/HotkeyManager.h"
#include "src/Applications/Ostrane/Application.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"
#include "src/Applications/Ostrane/Mediators/DestinationDirectoryMediator.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "src/Applications/Ostrane/Mediators/MediatorParts.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"
#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"
#include "src/Applications/Ostrane/Tutorials/IntroTutorialMediator.h"
#include "src/Applications/Ostrane/Tutorials/MainFormTutorialMediator.h"

#include <QApplication>
#include <QStackedWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <boost/exception/diagnostic_information.hpp>

#include <boost/asio/post.hpp>
#include <glog/logging.h>

namespace Tavrin {

// With parts null, the orchestrator and the player get empty collaborator sets. The settings and
// the file-adding callback of the player are then filled in below.
Mediator::Mediator(MainForm& mainForm, TranscoderModel& model,
                   std::shared_ptr<Converter::ExternalStimulusController> stimuli, const ioPath& statisticDumpPath,
                   std::shared_ptr<App::ILaunchTypeProcessor> launchType, const MediatorParts* parts)
    : m_mainForm(mainForm),
      m_model(model),
      m_stimuli(std::move(stimuli)),
      m_statisticDumpPath(statisticDumpPath),
      m_launchType(std::move(launchType))
{
    connect(&m_mainForm, &MainForm::FirstShow, this, &Mediator::OnApplicationStarted);
    // Paired with SaveGeometry in the destructor.
    m_mainForm.RestoreGeometry();
    connect(&m_mainForm, &MainForm::CheckForUpdatesRequested, this, &Mediator::OnUpdateCheckRequested);
    // The cast gives null when the running application object is of another class; then no
    // automatic update check arrives from it and it does not hear of the when-complete mode.
    if (auto* application = qobject_cast<ConverterApplication*>(QCoreApplication::instance())) {
        connect(application, &ConverterApplication::AutoUpdateCheckRequested, this, &Mediator::OnAutoUpdateCheckRequested);
        connect(&m_mainForm, &MainForm::WhenCompleteModeChanged, application, &ConverterApplication::SetCurrentWhenCompleteMode);
    }
    m_hotkeys = Converter::HotkeyManager::Instance();
    // Created before the tutorials and the player mediator, since both are connected to it below.
    m_transcoderMediator =
        std::make_shared<TranscoderMediator>(this, m_mainForm, m_model, m_statisticDumpPath, m_launchType, parts ? parts->transcoder : TranscoderMediator::Collaborators{});
    // Needs m_hotkeys, set just above.
    InitHotkeys();
    CreateTutorials();
    PlayerMediator::Services player = parts ? parts->player : PlayerMediator::Services{};
    // Only empty fields are filled, so whatever the caller supplied in parts wins.
    if (!player.player.settings)
        player.player.settings = App::Application::GetSettingsManager();
    // The way back for files given to OnAddFiles: the player mediator receives them there and can
    // pass them on to the window's list through this callback.
    if (!player.addFiles)
        player.addFiles = [this](const QStringList& files) { m_mainForm.AddFiles(files); };
    m_playerMediator = std::make_unique<PlayerMediator>(m_model, std::move(player));
    m_playerMediator->Connect(m_mainForm, *m_transcoderMediator);
    ConnectEffectRemoval(*m_transcoderMediator, *m_playerMediator);
    EffectController* editor = m_playerMediator->GetEffectMediator()->GetEffectController();
    // An event filter sees only the events of the object it is installed on, so the filter on the
    // main window does not cover the player's stack.
    if (QStackedWidget* stack = editor->GetPlayerStackedWidget())
        stack->installEventFilter(m_hotkeys.get());
    // Both members are read when the signal comes, not now. Without an intro tutorial the second
    // argument is false.
    connect(m_playerMediator.get(), &PlayerMediator::NeedToTrackShowPlayer, this, [this](bool inEditor) {
        if (const auto statistics = m_transcoderMediator->GetStatisticsHandler())
            statistics->TrackShowPlayer(inEditor, m_introTutorial && m_introTutorial->IsTutorialItemAdded());
    });
    m_lookAndFeel = App::Application::GetLookAndFeel();
    if (m_lookAndFeel) {
        m_lookAndFeelHandler =
            std::make_unique<App::LookAndFeelHandler>(*m_lookAndFeel, m_mainForm.GetLocaleMenu(), nullptr, nullptr);
        m_lookAndFeelHandler->SetLocaleList(m_lookAndFeel->GetLocaleList());
        // The customization learns the locale before UpdateControls is called for the player
        // further down.
        if (const auto customization = App::Application::GetCustomizationManager())
            customization->SetCurrentLocale(m_lookAndFeel->GetCurrentLocale());
        m_lookAndFeelHandler->SelectLocale(m_lookAndFeel->GetCurrentLocale());
        m_lookAndFeelHandler->SelectTheme(m_lookAndFeel->GetCurrentTheme());
        m_mainForm.SetLookAndFeelHandler(m_lookAndFeelHandler.get());
        // Registered after the first locale and theme were selected, so that this set-up does not
        // come back as change events while the object is still being built.
        m_lookAndFeel->RegisterEventHandler(this);
    }
    if (const auto customization = App::Application::GetCustomizationManager())
        customization->UpdateControls(editor->GetPlayerWidget());
    // Needs both mediators, so it cannot move above the creation of the player mediator.
    ConnectFragmentSaves(*m_transcoderMediator, *m_playerMediator);
    m_fileStorage = Converter::FileStorageFactory::GetInstance().GetFileStorageController();
    // The registration starts only when the members built above exist.
    if (m_fileStorage)
        m_fileStorageRegistration.emplace(*m_fileStorage, this);
}

// Takes things down so that no part is called after what it uses is gone. Look-and-feel events
// stop first, and the window forgets the handler before the handler is deleted. The player
// mediator goes before the orchestrator and the intro tutorial, because the lambda connected to
// its signal reads both. The intro tutorial goes before the main-form tutorial, whose root
// tutorial it was given by reference.
Mediator::~Mediator()
{
    if (m_lookAndFeel)
        m_lookAndFeel->UnregisterEventHandler(this);
    m_mainForm.SetLookAndFeelHandler(nullptr);
    m_lookAndFeelHandler.reset();
    m_mainForm.SaveGeometry();
    m_playerMediator.reset();
    m_transcoderMediator.reset();
    m_introTutorial.reset();
    m_mainFormTutorial.reset();
}

void Mediator::CreateTutorials()
{
    // After the orchestrator: its list model hears of new items first, so the item tutorial
    // finds their rows.
    m_mainFormTutorial = std::make_unique<Converter::MainFormTutorialMediator>(m_mainForm, m_model);
    const auto customization = App::Application::GetCustomizationManager();
    const auto settings = App::Application::GetSettingsManager();
    // Without customization or settings there is no intro tutorial and m_introTutorial stays null,
    // which is why its users test it.
    if (customization && settings) {
        m_introTutorial = std::make_unique<Converter::IntroTutorialMediator>(
            m_mainForm, m_model, *m_mainForm.GetSettingsDialog(), *customization, *settings,
            *m_mainFormTutorial->GetRootTutorial());
        // The tutorial only asks for the removal; the orchestrator carries it out on the model.
        connect(m_introTutorial.get(), &Converter::IntroTutorialMediator::RemoveItemRequested,
                m_transcoderMediator.get(), &TranscoderMediator::RemoveItemFromModel);
    }
    const auto statistics = m_transcoderMediator->GetStatisticsHandler();
    m_mainFormTutorial->SetStatisticHandler(statistics);
    if (m_introTutorial)
        m_introTutorial->SetStatisticHandler(statistics);
    // OnApplicationStarted emits this signal as its last step, so the onboarding begins after the
    // files were preloaded.
    connect(this, &Mediator::ApplicationStarted, &m_mainForm, &MainForm::ShowFirstOnboarding);
}

PlayerMediator* Mediator::GetPlayerMediator() const { return m_playerMediator.get(); }

void Mediator::ConnectEffectRemoval(TranscoderMediator& transcoder, PlayerMediator& player)
{
    connect(&transcoder, &TranscoderMediator::RemoveEffectsRequested, player.GetEffectMediator()->GetEffectController(),
            &EffectController::ResetEffectsForItem);
}

// Gives the cut panel, when the player has one, the same output-folder mediator that the
// orchestrator uses, so saved fragments follow the same folder choice.
void Mediator::ConnectFragmentSaves(TranscoderMediator& transcoder, PlayerMediator& player)
{
    if (Converter::Details::CutPanel* cut = player.GetCutPanel())
        cut->AddDestinationDirectoryMediator(transcoder.GetDestinationDirectoryMediator().get());
}

// The test covers calls that come before the player mediator is created or after the destructor
// has released it.
void Mediator::UpdatePlayer()
{
    if (m_playerMediator)
        m_playerMediator->Update();
}

TranscoderMediator* Mediator::GetTranscoderMediator() const { return m_transcoderMediator.get(); }

// Once construction is complete the player mediator takes the files. The direct way to the window
// serves only while there is no player mediator.
void Mediator::OnAddFiles(const std::vector<ioPath>& files)
{
    if (files.empty())
        return;
    if (m_playerMediator) {  // it keeps them while the player is open
        m_playerMediator->OnAddFiles(files);
        return;
    }
    QStringList paths;
    for (const ioPath& file : files)
        paths << file.toQString();
    m_mainForm.AddFiles(paths);
}

// The window's own hotkeys are registered and switched on before the file is read, so a missing or
// malformed file is logged and leaves them working.
void Mediator::InitHotkeys()
{
    m_mainForm.installEventFilter(m_hotkeys.get());
    m_hotkeys->InitHotkeysFromQWidget(&m_mainForm);
    m_hotkeys->Enable(true);
    try {
        const QString path = QDir::toNativeSeparators(
            QFileInfo((Core::AppLocations::GetLocations().GetBaseFolder() / "Hotkeys.json").toQString()).absoluteFilePath());
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            LOG(ERROR) << "Can not load hotkeys from the Hotkeys.json file";
            return;
        }
        const QByteArray bytes = file.readAll();
        Core::Property root("");
        // The parser's exceptions end in the handler below, so a bad file does not stop the
        // constructor; LoadHotkeys is then not reached.
        Core::PropertySerializer::Deserialize(root, Core::DataInputString::Create(std::string(bytes.constData())), true);
        m_hotkeys->LoadHotkeys(root, false);
    } catch (const std::exception& e) {
        LOG(ERROR) << "Failed to load hotkeys from the Hotkeys.json file, reason: " << boost::diagnostic_information(e);
    }
}

// The customization gets the new locale first, because the texts rebuilt after it should already
// be in that language. The choice is then saved, and the menu, the player title and the folder
// list follow.
void Mediator::OnLocaleChanged(const std::string& locale)
{
    if (const auto customization = App::Application::GetCustomizationManager()) {
        customization->SetCurrentLocale(locale);
        customization->UpdateControls(&m_mainForm);
    }
    if (const auto product = App::Application::GetProductSettingsManager())
        product->SetString(App::ILookAndFeelManager::locale, locale);
    if (m_lookAndFeelHandler)
        m_lookAndFeelHandler->SelectLocale(locale);
    // The player's title and the output-folder list are made of texts of the new language.
    if (m_playerMediator)
        m_playerMediator->UpdatePlayerWindowTitle();
    if (m_transcoderMediator)
        m_transcoderMediator->UpdateDestinationList();
}

void Mediator::OnThemeChanged(const std::string& theme)
{
    // Set on the application object, so the style sheet reaches every window and not just the main
    // one.
    if (m_lookAndFeel && qApp)
        qApp->setStyleSheet(QString::fromLatin1(m_lookAndFeel->GetStyleSheet().c_str()));
    if (const auto product = App::Application::GetProductSettingsManager())
        product->SetString(App::ILookAndFeelManager::theme, theme);
    if (m_transcoderMediator) {
        if (const auto features = m_transcoderMediator->GetFeaturesManager()) {
            // Posting returns at once, so the theme change does not wait for the update. The weak
            // pointer keeps a queued task from prolonging the manager's life: if the manager is
            // gone by then, the task does nothing.
            boost::asio::post(features->GetExecutor(), [weak = std::weak_ptr<TranscoderFeaturesManager>(features)] {
                if (const auto manager = weak.lock())
                    manager->DoUpdateCapabilities();
            });
        }
    }
}

void Mediator::OnUpdateCheckRequested() { CheckForUpdates(false); }

void Mediator::OnAutoUpdateCheckRequested() { CheckForUpdates(true); }

// Shared by the user's request (mode 0) and the automatic one (mode 1).
void Mediator::CheckForUpdates(bool automatic)
{
    App::UpdateManager::Initializer initializer;
    initializer.parent = &m_mainForm;
    initializer.mode = automatic ? 1 : 0;
    initializer.customization = App::Application::GetCustomizationManager();
    initializer.productSettings = App::Application::GetProductSettingsManager();
    initializer.links = App::Application::GetLinksManager();
    const int storeType = initializer.customization ? initializer.customization->GetStoreType() : 0;
    // The automatic check counts as allowed when there are no product settings or the key is not
    // set. With the key set to false, an automatic request calls ShouldCheck with true and false,
    // and a user's request with false and false; the decision is made there.
    const bool allowed = !initializer.productSettings || initializer.productSettings->GetBool(App::Settings::KEY_AUTOUPDATE, true);
    if (App::UpdateManager::ShouldCheck(storeType, automatic, allowed))
        App::UpdateManager::CheckForUpdates(initializer);
}

// Runs on the window's first show. The stimulus comes first and is skipped without a controller;
// then the files are preloaded, and the signal goes out last for those who wait for a started
// program.
void Mediator::OnApplicationStarted()
{
    LOG(INFO) << "Application started";
    if (m_stimuli)
        m_stimuli->Do(Converter::ExternalStimulusController::Exec, {Converter::ExternalStimulusController::ThankForInstall});
    m_mainForm.PreloadFiles();
    emit ApplicationStarted();
}

}  // namespace Tavrin
