#pragma once
// The top-level mediator: it creates and owns the conversion orchestrator and wires what
// start-up relies on: the first show adds the queued files and releases the thank-you
// action, the window's geometry is restored on construction and saved on destruction
// (before the orchestrator goes), the after-conversion choice reaches the application
// object, and files the platform hands over are added to the window. GUI thread.
#include "App/LookAndFeel/ILookAndFeelObserver.h"
#include "Core/ioPath.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"

#include <QObject>

#include <memory>
#include <optional>

class MainForm;

namespace Tavrin {
class TranscoderModel;
namespace App {
class ILaunchTypeProcessor;
class ILookAndFeelManager;
class LookAndFeelHandler;
class HotkeyManager;
}
namespace Converter {
class ExternalStimulusController;
class IntroTutorialMediator;
class MainFormTutorialMediator;
}
class TranscoderMediator;
class PlayerMediator;
struct MediatorParts;
}  // namespace Tavrin

namespace Tavrin {

class Mediator : public QObject, public App::ILookAndFeelObserver, public Converter::IFileStorageObserver {
    Q_OBJECT
public:
    // Without parts the orchestrator and the player work with the application's own
    // settings, runners and dialogs; a test hands its own.
    Mediator(MainForm& mainForm, TranscoderModel& model, std::shared_ptr<Converter::ExternalStimulusController> stimuli,
             const ioPath& statisticDumpPath, std::shared_ptr<App::ILaunchTypeProcessor> launchType,
             const MediatorParts* parts = nullptr);
    ~Mediator() override;

    void OnAddFiles(const std::vector<ioPath>& files) override;
    // The new locale and theme are kept in the product settings; a new theme's style sheet is
    // applied at once and the acceleration badges worked out again.
    void OnLocaleChanged(const std::string& locale) override;
    void OnThemeChanged(const std::string& theme) override;

    TranscoderMediator* GetTranscoderMediator() const;
    PlayerMediator* GetPlayerMediator() const;

    // The list's and the editor's ends of one road: an effect taken off a row's list comes off
    // the item, so it is not converted.
    static void ConnectEffectRemoval(TranscoderMediator& transcoder, PlayerMediator& player);
    // A fragment saved from the trim tool goes through the main window's output-folder
    // mediator: its checks and its messages, as a conversion's output does.
    static void ConnectFragmentSaves(TranscoderMediator& transcoder, PlayerMediator& player);

signals:
    void WidgetModelItemChanged(uint32_t itemUid);
    void ApplicationStarted();

public slots:
    // Re-prepares the player's item (the preset changed).
    void UpdatePlayer();

private:
    void OnApplicationStarted();
    void OnUpdateCheckRequested();
    void OnAutoUpdateCheckRequested();
    void CheckForUpdates(bool automatic);
    // The window's shortcuts, then the sequences of Hotkeys.json in the base data folder.
    void InitHotkeys();
    // The help window with its tutorial tree, and the intro tutorial over it.
    void CreateTutorials();

    MainForm& m_mainForm;
    TranscoderModel& m_model;
    std::shared_ptr<Converter::ExternalStimulusController> m_stimuli;
    ioPath m_statisticDumpPath;
    std::shared_ptr<App::ILaunchTypeProcessor> m_launchType;
    std::shared_ptr<App::ILookAndFeelManager> m_lookAndFeel;
    std::unique_ptr<App::LookAndFeelHandler> m_lookAndFeelHandler;  // serves the window's language menu
    std::shared_ptr<App::HotkeyManager> m_hotkeys;
    std::shared_ptr<Converter::IFileStorage> m_fileStorage;
    std::shared_ptr<TranscoderMediator> m_transcoderMediator;
    std::unique_ptr<PlayerMediator> m_playerMediator;
    std::unique_ptr<Converter::MainFormTutorialMediator> m_mainFormTutorial;
    std::unique_ptr<Converter::IntroTutorialMediator> m_introTutorial;
    std::optional<Core::ScopedEventRegistration<Converter::IFileStorage, Converter::IFileStorageObserver>>
        m_fileStorageRegistration;
};

}  // namespace Tavrin
