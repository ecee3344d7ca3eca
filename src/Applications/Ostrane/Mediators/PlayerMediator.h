#pragma once
// Ties the preview player and the effects editor to the rest of the program: which item the
// player shows and the editor edits, opening the player window as a player or as the editor
// with its first tab, the Input/Output view each tool allows, full screen and Esc, snapshots
// of the current frame, a file gone missing, and files the platform hands over while the
// player is open. GUI thread, except OnAddFiles.
#include "Core/ioPath.h"
#include "Util/FunctorExecutionForwarder.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"
#include "src/Applications/Ostrane/Player/PlayerController.h"
#include "src/Applications/Ostrane/Player/PlayerViewMode.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class MainForm;

namespace Tavrin::Converter {
namespace Adapters {
class IPlayerToolbar;
}
namespace Details {
class FrameViewer;
}
namespace Entities {
class DataItemProxy;
class IFrameViewerInteractor;
}  // namespace Entities
}  // namespace Tavrin::Converter

namespace Tavrin {

class EffectMediator;
class IDataItemSourceChangeable;
class PlayerWidget;
class TranscoderMediator;

class PlayerMediator : public QObject, public Converter::IFileStorageObserver {
    Q_OBJECT
public:
    // The played file's title on the player window again (after a change of language).
    void UpdatePlayerWindowTitle();
    struct Services {
        PlayerController::Services player;
        EffectController::Services effects;
        // Adds files to the list (the main window's AddFiles).
        std::function<void(const QStringList&)> addFiles;
        // Asks where a snapshot goes; empty: cancelled. Default: the save dialog.
        std::function<QString(QWidget* parent, const QString& proposed, const QString& filter)> askSnapshotTarget;
        // Tells the user something went wrong. Default: the program's alert box.
        std::function<void(const QString& title, const QString& text)> alert;
    };

    PlayerMediator(IDataItemSourceChangeable& itemSource, Services services);
    ~PlayerMediator() override;

    // Wires the main window's and the orchestrator's signals: the current row, a double
    // click or the row's play button, a conversion starting, a file gone missing.
    void Connect(MainForm& window, TranscoderMediator& orchestrator);

    bool IsOutputViewModeAvailable() const;
    PlayerWidget* GetPlayerWindow() const;
    PlayerController* GetPlayerController() const;
    EffectMediator* GetEffectMediator() const { return m_effects.get(); }
    Converter::Details::CutPanel* GetCutPanel() const { return m_cutPanel; }
    // The hover thumbnail over the player's timeline.
    Converter::Details::FrameViewer* GetFrameViewer() const { return m_frameViewer.get(); }
    uint32_t GetCurrentUid() const { return m_uid; }
    bool IsFullscreen() const { return m_fullscreen; }
    // The snapshot name proposed for the current item, numbered past existing files.
    QString ProposedSnapshotPath() const;

    // Files handed over by the platform; any thread. While the player is open they wait
    // and reach the list when it closes.
    void OnAddFiles(const std::vector<ioPath>& files) override;

signals:
    void NeedToTrackShowPlayer(bool editorMode);
    void RemoveItemFromModel(uint32_t itemUid);

public slots:
    void OnItemClicked(uint32_t itemUid);
    void OnItemChange(uint32_t itemUid);
    void OnCurrentItemChanged(uint32_t itemUid);
    void OnPresetConfigured();
    void OnItemPlayPauseAction(uint32_t itemUid);
    void OnShowPlayer();
    void OnShowEditor();
    void OnOpenAudioEditor();
    // The player's "Edit": the window closes as the player and opens as the editor.
    void OnOpenEditorClicked();
    void OnSaveSnapshot();
    void OnToggleFullScreenMode(bool state);
    void OnGoFullscreen();
    void OnGoWindowed();
    void OnBlockInterface(bool block);
    void OnPlayerViewModeChanged(Tavrin::PlayerViewMode mode);
    void PlayerStop();
    void Update();

private:
    bool CheckFileAvailable(const std::shared_ptr<DataItem>& item);
    void ChangeCurrentItem(uint32_t itemUid);
    void OnChangedPlayerViewMode(PlayerViewMode mode);
    void ActivateInitialEffect();
    void OnToolActivated(const std::string& id);
    void OnEditedItemChanged();
    void OnResetActiveChanged(bool active);
    void OnPlayingFileChanged(const std::string& title, bool hasVideo);
    void OnPlayerClosed();
    void SwitchFullScreen(bool on);
    void InitFrameViewerInteractor();
    // The hover thumbnail shows the played item, in the player's view mode.
    void StartFrameViewer(const std::shared_ptr<DataItem>& item);

    IDataItemSourceChangeable& m_itemSource;
    Services m_services;
    uint32_t m_uid = 0;
    std::shared_ptr<EffectMediator> m_effects;
    QPointer<PlayerWidget> m_window;
    QPointer<Converter::Details::CutPanel> m_cutPanel;
    // The toolbar's snapshot and "Edit" clicks.
    struct ToolbarClicks;
    std::shared_ptr<Converter::Adapters::IPlayerToolbar> m_toolbar;
    std::unique_ptr<ToolbarClicks> m_toolbarClicks;
    std::unique_ptr<PlayerController> m_player;
    std::unique_ptr<Converter::Details::FrameViewer> m_frameViewer;
    std::shared_ptr<Converter::Entities::DataItemProxy> m_frameItem;
    std::unique_ptr<Converter::Entities::IFrameViewerInteractor> m_frameViewerInteractor;
    QString m_title;
    bool m_fullscreen = false;
    bool m_outputAvailable = true;
    std::string m_activeEffect;
    QStringList m_waitingFiles;
    Util::FunctorExecutionForwarder m_forwarder;
};

}  // namespace Tavrin
