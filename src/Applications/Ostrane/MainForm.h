#pragma once
// The main window: the designer form with the list, the presets panel and the conversion
// controls, the menus and the tray icon. It converts nothing itself: every command leaves
// it as a signal that the conversion orchestrator connects, and every change of the model
// comes back as a slot call. Its work is spread over several files, one per concern:
// composition and interface state (MainForm.cpp), adding media (MainFormAdding.cpp), window
// events, geometry and tray (MainFormWindow.cpp), quitting (MainFormQuit.cpp), menus
// (MainFormMenus.cpp), context menu and clicks (MainFormContextMenu.cpp), hints
// (MainFormHints.cpp).
#include "ClientAPI/PresetStorage.h"
#include "Core/ioPath.h"
#include "Gui/IDragDropEventFilterObserver.h"
#include "Proc/IPatentActivator.h"
#include "src/Applications/Ostrane/DragDropListView.h"
#include "src/Applications/Ostrane/MediaIntake.h"
#include "src/Applications/Ostrane/Mediators/IWidgetProvider.h"
#include "src/Applications/Ostrane/Progress.h"
#include "src/Applications/Ostrane/QualityEditor/Types.h"
#include "src/Applications/Ostrane/TavrinId/ITavrinIdController.h"
#include "src/Applications/Ostrane/WhenCompleteMode.h"

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QListWidgetItem;
class QMenu;
class QueryEndSessionHandler;
class Ui_MainFormClass;

namespace Tavrin {
class IntakeSlicer;
class ItemListHeader;
class MinimizePanelButton;
class OutputPathEditor;
class PresetsWidget;
class SettingsDialog;
class ToolTipWidget;
class TranscoderModel;
namespace App {
class LookAndFeelHandler;
class IApplicationRegistryProvider;
class ILinksManager;
class ISettingsManager;
}  // namespace App
namespace Gui {
class DragDropEventFilter;
}
namespace HelpSystem::UseCases {
class ITooltipInteractor;
}
namespace HelpSystem::Adapters {
class MainWindowTooltipPresenter;
}
namespace GUI {
class AddDestinationButton;
class IconButton;
}  // namespace GUI
namespace Converter {
class FilePreloadingController;
class QualityEditorFactory;
namespace Feedback {
class FeedbackMediator;
}
class QualityEditorPopup;
}  // namespace Converter
}  // namespace Tavrin

class MainForm : public QMainWindow,
                 public virtual Tavrin::Gui::IDragDropEventFilterObserver,
                 public virtual Tavrin::IWidgetProvider,
                 public Tavrin::Converter::ITavrinIdControllerObserver {
    Q_OBJECT
    Q_PROPERTY(QString linkStyle READ GetLinkStyle WRITE SetLinkStyle)
    Q_PROPERTY(QString platform READ GetPlatform)
    Q_PROPERTY(QString target READ GetTarget)
    Q_PROPERTY(QColor paletteLight READ GetPaletteLight WRITE SetPaletteLight)
public:
    MainForm(Tavrin::TranscoderModel& model, std::shared_ptr<Tavrin::App::IApplicationRegistryProvider> registry,
             QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~MainForm() override;

    // The form, for the menus, hints and tutorials that find their targets in it.
    const Ui_MainFormClass& GetUi() const { return *m_ui; }

    void AddPreloadedFiles(const QStringList& files);
    // Drag and drop notifications of the list and of the empty-list drop area, once per local
    // path (UTF-8). The paths of one drop are added together.
    bool HandleFileDrag(const std::string& path) override;
    bool HandleFileDrop(const std::string& path) override;
    // The end of the system session asks; true lets it end.
    bool CanQuit();
    // Shows the pending warning of files the watch folder could not move, once.
    void Warning();
    // Adds the queued files and empties the queue.
    void PreloadFiles();
    // Throws std::logic_error for an empty list. A long list returns at once and reaches
    // the list over the next turns of the event loop, after any add still going on.
    void AddFiles(const QStringList& files);
    // Drops the adds still being collected ("remove all", a cancelled load).
    void StopAdding();
    void RestoreGeometry();
    void SaveGeometry();
    // Minimum size, then the remembered normal rectangle (or maximised), or centred on a first
    // start; the Qt geometry itself only tells whether anything was saved.
    void SetMainFormGeometry(const QByteArray& geometry);
    // Brings the window to the front (also from minimised or the tray).
    void BringToFront();
    // Kept for the window's lifetime; replaces any earlier one.
    void SetPatentActivator(const Tavrin::Proc::IPatentActivator::Ptr& activator);

    DragDropListView* GetListView() const;
    Tavrin::ItemListHeader* GetItemListHeader() const;
    Tavrin::PresetsWidget* GetPresetsWidget() const;
    Tavrin::PresetsWidget* GetPresetsPanel() const { return GetPresetsWidget(); }
    Tavrin::MinimizePanelButton* GetMinimizePanelButton() const { return m_minimizePanelButton; }
    Tavrin::SettingsDialog* GetSettingsDialog();
    QMenu* GetLocaleMenu() const { return m_languageMenu; }
    // Not owned; the window asks it to rename its entries on a language change. Filled,
    // the language menu shows in the settings menu.
    void SetLookAndFeelHandler(Tavrin::App::LookAndFeelHandler* handler);
    QWidget* GetAiFeatureButton();
    // A modal warning over the window with an Ok button; the caption is not shown. Plain
    // text unless the caller built markup whose outside texts it escaped.
    void ShowErrorBox(const QString& caption, const QString& message) const override;
    void ShowErrorBox(const QString& caption, const QString& message, Qt::TextFormat format) const;
    // The output-folder button; its menu is the output-folder mediator's.
    Tavrin::GUI::ButtonWithMenu* GetDestinationButton() const override;
    void SetCurrentItemUid(std::uint32_t uid);
    // Forgets the current item only when it is this one.
    void ResetCurrentItemUid(std::uint32_t uid);
    // The last total progress reported.
    Progress GetTotalProgress() const { return m_progress; }
    // Creates the item pop-ups and applies the model's status; once, after the list model.
    void Initialize(Tavrin::ClientAPI::PresetStoragePtr presets);
    Tavrin::ClientAPI::PresetStoragePtr GetPresetStorage() const { return m_presets; }
    void InstallExportWidgets(const QList<QWidget*>& widgets);
    // Enables the item commands for the current item.
    void UpdateItemActionsEnabled();
    // Single shot, 300 ms: the list's refresh after a burst of changes.
    QTimer* GetRefreshTimer() const { return m_refreshTimer; }
    // The tray icon's picture for a total percentage (a bar below 100).
    void UpdateSystrayIcon(int percent);
    QSystemTrayIcon& GetTrayIcon() { return m_trayIcon; }
    // The background-mode hint above the minimize-to-tray button, at once.
    void ShowBackgroundModeToolTip();
    // The links the menus open; the application's at construction.
    void SetLinksManager(std::shared_ptr<Tavrin::App::ILinksManager> links);

    QString GetLinkStyle() const;
    void SetLinkStyle(const QString& style);
    QString GetPlatform() const { return m_platform; }
    QString GetTarget() const { return m_target; }
    QColor GetPaletteLight() const;
    void SetPaletteLight(const QColor& color);

    void OnCloseTavrinIdWidget() override;

public slots:
    void OnWatchFolderEnabled(bool enabled);
    void OnFileInfoClickedInMenu();
    // Outputs beside their sources, or into the folder.
    void OnDestinationDirectoryChanged(const QString& path, bool destinationTheSameAsInput);
    void StopRamainingTimer();
    void OnAddAudioClicked();
    void OnAddVideoClicked();
    void OnAddDVDClicked();
    void OnAddDVDDriveClicked(const QString& dvdDrivePath);
    void OnAddImageClicked();
    void OnAddFolderClicked();
    void OnAddFilesStorageClicked();
    // The click on the empty list's drop area: every media group, nothing preselected.
    void OnAddFilesPlusClicked();
    void OnConvertStartClicked();
    void AddFile(const QString& path);
    void ShowTrayMessage(const QString& title, const QString& message);
    void OnFailToMoveFile();
    void OnUpdateJoinState(bool joinPossible, bool losslessJoinPossible);
    void OnStartPlayback();
    void OnChangeTotalProgress(Progress progress);
    void OnStartExtractSubtitles();
    void OnAccelerationSettingsRequested();
    void OnTranscoderModelStatusChanged(uint status);
    void OnItemAboutToBeRemoved(std::uint32_t uid);
    void OnAllTranscodingCompleted(bool success, const std::vector<Tavrin::ioPath>& outputs);
    void OnItemQualityEditorRequested(std::uint32_t uid, QWidget* requester);
    void OnOutputPathEditorRequested(std::uint32_t uid, QWidget* requester);
    // The panel's current preset: its name and picture beside CONVERT.
    void SetCurrentPreset(QListWidgetItem* item);
    void OnConvertStopClicked();
    void OnConvertPauseClicked();
    void OnConvertResumeClicked();
    // Every way of leaving: asks before abandoning a batch; true when the program quits.
    bool OnQuit();
    void ShowFirstOnboarding();
    // While the help window is open the onboarding tips stay away: none on screen, none new.
    void PauseOnboarding(bool paused);
    void OnMinimizeToTray();
    void RestoreFromTray();

signals:
    void ItemClicked(QModelIndex index);
    void CheckForUpdatesRequested();
    void AllTranscodingCompleted(bool success, std::vector<Tavrin::ioPath> outputs);
    void AllTranscodingAborted(std::vector<Tavrin::ioPath> outputs);
    // Only when the user quits while a batch converts.
    void NotifyOnQuit();
    void WhenCompleteModeChanged(WhenCompleteMode mode);
    void RestoredFromTray();
    void EnableWatchFolder();
    void WatchFolderSettingsClicked();
    // The settings menu's "Stop Watching": the way out of the mode where no tray hides the window.
    void StopWatchFolderClicked();
    void FileInfoClickedInMenu(std::uint32_t uid);
    void CurrentPresetChanged(QListWidgetItem* item);
    void ConfigurePresetClicked();
    void NeedToDetectDevice(bool detectAnyway);
    // A quality editor asks for a preview clip of the item, the duration in µs.
    void PreviewClipRequested(std::uint32_t itemUid, std::int64_t previewDuration);
    void PreviewClipAborted();
    // The preview clip job started (true) or ended (false), and how far it is.
    void PreviewClipStatusUpdated(bool running);
    void PreviewClipProgressUpdated(const Progress& progress);
    void ApplyBitrateToAll(std::uint32_t itemUid);
    // A quality editor switched between constant and variable bitrate.
    void BitrateTypeChanged(Tavrin::Converter::BitrateType type);
    void SelectAllFiles(bool selected);
    void FirstShow();
    void ConvertStartClicked();
    void ConvertStopClicked();
    void ConvertPauseClicked();
    void ConvertResumeClicked();
    void BlockInterfaceSignal(bool block);
    void DestinationBrowseClicked();
    void DestinationOpenClicked();
    void WidgetModelItemAboutToRemove(std::uint32_t uid);
    void ItemPlayPauseAction(std::uint32_t uid);
    void ShowPlayer();
    void ShowEditor();
    void OpenAudioEditor();
    void SettingsChanged();
    void StartPlayback();
    void PausePlayback();
    void TrayMessageClicked();
    void OpenWatchFolder();
    // The files are the window's no more: a handler may take them (the orchestrator does), since
    // a copy of ten thousand paths held the window for milliseconds. Direct connections only.
    void AddListItems(std::vector<Tavrin::ioPath>& files, QString commonPath);
    void AddItem(Tavrin::ioPath file);
    void AddDVD(Tavrin::ioPath folder);
    void JoinToggled(bool on);
    void DuplicateRowsTriggered();
    void RemoveSelectedFilesClicked();
    void RemoveCheckedFilesClicked();
    void RemoveAllFilesClicked(bool requireConfirmation);
    void FilesLoadingCanceled();
    void NeedToTrackOpenGLChange(bool software);
    void NeedToTrackToolsMenuClicked(std::string toolsMenuAction);
    void OpenHelpWindow();
    void FilesAdded(const QStringList& files);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void OnItemClicked(const QModelIndex& index);
    void OnFilesDropped();
    void PrepareMenuToShow();
    void InitAddMediaMenu();
    void OnShowContextMenu(const QPoint& pos);
    void OnActivateRenameItem();
    void OnAbout();
    void OnContactSupport();
    void OnShowPreferencesDialog();
    void OnItemQualityEditorClosed();
    void OnTrayiconActivated(QSystemTrayIcon::ActivationReason reason);
    void UpdateRemainingTime();
    void AvailabilityBackgroundModeToolTipT();
    void InitAddDestinationButton();
    void UpdateDragFilesAreaText();
    void OnCurrentPresetChanged(QListWidgetItem* item);
    void ChangeOpenglImplementation(bool software);
    void OnJoin(bool join);
    void SetPresetChosen();
    void OnHelpButtonClicked();
    void ShowFeedbackDialog();

private:
    // Tells which of the paths to add name no file or folder.
    void ShowNotAdded(const Tavrin::MediaIntake::Collected& collected);
    // What an add collected goes to the list (and the missing paths to the user).
    void HandOnCollected(Tavrin::MediaIntake::Collected collected);
    // Pages and enabled controls by the model's status.
    void UpdateInterfaceEnabled();
    void UpdateActionsEnabled();
    void UpdateEditActionsEnabled();
    // Progress 0, no remaining time, PAUSE shown and every button usable.
    void ResetConversionControls();
    bool ShowPreferencesDialog();
    void EnsureQualityEditorPopup();
    // With an upload option chosen and a shut down scheduled, asks first; false: do not start.
    bool ConfirmExportWithShutdown();
    void UpdateWindowTitle();
    // Brings up a window that the watch-folder mode found hidden with no tray to stand for it.
    void ShowWithoutTray();
    void ClearFocus();
    void OpenFiles(const std::vector<std::string>& groups, QString* selectedFilter, const std::string& key,
                   const QString& defaultDir);
    void OnAddDVD(const QString& path);
    // Rebuilt each time the add menu shows: mounted discs, the last DVD folder, "Load DVD Folder".
    void AddDVDMenu(QMenu* menu);
    // Menus (MainFormMenus.cpp).
    void InitMenu();
    void InitTrayMenu();
    void InitSettingsMenu();
    void AddAfterConversionMenu(QMenu* menu);
    void AddVisitHomepageAction();
    void AddSocialNetworksMenu();
    // Edit actions by effect page; enabled for the current item, each connected once.
    void InitEditActions(const std::vector<std::pair<std::string, QAction*>>& actions);
    void ToolsMenuHandler(const std::string& effectId);
    // Uid of the first selected row (below the joined row in join mode), 0 when none.
    std::uint32_t GetFirstSelectedFile() const;
    // Hints (MainFormHints.cpp).
    void SetupLosslessJoinTooltip();
    void SetupBackgroundModeToolTip();
    void UpdateDialogTranslations();
    void ConfigureOnboardingTooltips();
    void ShowTavrinId();

    QString m_platform;
    QString m_target;
    std::unique_ptr<Ui_MainFormClass> m_ui;
    Tavrin::SettingsDialog* m_settingsDialog = nullptr;
    Tavrin::Proc::IPatentActivator::Ptr m_patentActivator;
    QTimer m_remainingTimeTimer;
    QTimer m_backgroundModeHintTimer;
    QueryEndSessionHandler* m_queryEndSession = nullptr;
    std::shared_ptr<Tavrin::App::ISettingsManager> m_settings;
    std::unique_ptr<Tavrin::Converter::QualityEditorFactory> m_qualityEditorFactory;
    std::unique_ptr<Tavrin::Converter::QualityEditorFactory> m_closedQualityEditorFactory;
    Tavrin::Converter::QualityEditorPopup* m_qualityEditorPopup = nullptr;
    Tavrin::OutputPathEditor* m_outputNameEditor = nullptr;
    Tavrin::TranscoderModel& m_model;
    Tavrin::Gui::DragDropEventFilter* m_dragDropFilter = nullptr;
    QStringList m_droppedPaths;
    bool m_dropPending = false;
    Tavrin::IntakeSlicer* m_intakeSlicer = nullptr;
    bool m_sessionEnding = false;
    Progress m_progress;
    bool m_interfaceBlocked = false;
    bool m_windowBlocked = false;
    bool m_outputNameEditorOpen = false;
    QSystemTrayIcon m_trayIcon;
    QString m_progressToolTip;
    // Owned, but a module may delete its widget first.
    QList<QPointer<QWidget>> m_exportWidgets;
    bool m_watchFolderMode = false;
    QMenu* m_trayMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QPointer<Tavrin::App::LookAndFeelHandler> m_lookAndFeelHandler;
    QMenu* m_addMediaMenu = nullptr;
    QMenu* m_settingsMenu = nullptr;
    QMenu* m_shareMenu = nullptr;
    QAction* m_watchFolderTrayAction = nullptr;
    QAction* m_stopWatchingAction = nullptr;  // in the settings menu, shown in watch-folder mode
    bool m_failedToMoveFiles = false;
    bool m_firstShowPending = true;
    std::uint32_t m_currentItemUid = 0xFFFFFFFFu;
    Tavrin::MinimizePanelButton* m_minimizePanelButton = nullptr;
    std::shared_ptr<Tavrin::App::ILinksManager> m_linksManager;
    Tavrin::ToolTipWidget* m_losslessJoinHint = nullptr;
    Tavrin::ToolTipWidget* m_backgroundModeHint = nullptr;
    QMenu* m_whenCompleteMenu = nullptr;
    // The list row under the cursor at the last context-menu request.
    QModelIndex m_contextMenuIndex;
    int m_savedListSpacing = 1;
    QStringList m_preloadedPaths;
    std::unique_ptr<Tavrin::Converter::FilePreloadingController> m_filePreloading;
    std::unique_ptr<Tavrin::Converter::Feedback::FeedbackMediator> m_feedback;
    std::shared_ptr<Tavrin::App::IApplicationRegistryProvider> m_registryProvider;
    Tavrin::ClientAPI::PresetStoragePtr m_presets;
    QTimer* m_refreshTimer = nullptr;
    Tavrin::Converter::ITavrinIdController* m_tavrinId = nullptr;
    // Onboarding hints of the window; empty until they are configured.
    std::shared_ptr<Tavrin::HelpSystem::UseCases::ITooltipInteractor> m_tooltipInteractor;
    std::shared_ptr<Tavrin::HelpSystem::Adapters::MainWindowTooltipPresenter> m_hintPresenter;
    bool m_onboardingPaused = false;
};

// True for the main window; the menu set-up uses it to tell the window from other windows.
bool ValidWidgetChecker(QWidget* widget);
