#pragma once
// The main window. Until the full window lands this is a dark window with the product's
// title, the item list and its header, that keeps the start-up contract (files queued
// before the first show are handed over at the first show, FirstShow is emitted once,
// geometry is kept) and carries the commands and reports of the conversion orchestrator.
#include "ClientAPI/PresetStorage.h"
#include "Core/ioPath.h"
#include "Gui/IDragDropEventFilterObserver.h"
#include "Proc/IPatentActivator.h"
#include "src/Applications/Ostrane/DragDropListView.h"
#include "src/Applications/Ostrane/Mediators/IWidgetProvider.h"
#include "src/Applications/Ostrane/Progress.h"
#include "src/Applications/Ostrane/QualityEditor/Types.h"
#include "src/Applications/Ostrane/WhenCompleteMode.h"

#include <QMainWindow>
#include <QList>
#include <QModelIndex>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QFrame;
class QListView;
class QMenu;
class QTimer;

namespace Tavrin {
class ItemListHeader;
namespace Converter {
class FilePreloadingController;
}
class MinimizePanelButton;
class PresetsWidget;
class TranscoderModel;
namespace App {
class IApplicationRegistryProvider;
}
namespace Converter {
class QualityEditorFactory;
class QualityEditorPopup;
}  // namespace Converter
}  // namespace Tavrin

class MainForm : public QMainWindow,
                 public virtual Tavrin::Gui::IDragDropEventFilterObserver,
                 public virtual Tavrin::IWidgetProvider {
    Q_OBJECT
public:
    MainForm(Tavrin::TranscoderModel& model, std::shared_ptr<Tavrin::App::IApplicationRegistryProvider> registry,
             QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~MainForm() override;

    void AddPreloadedFiles(const QStringList& files);
    // Drag and drop notifications of the list and of the empty-list drop area, once per local
    // path (UTF-8). Every path is accepted; the paths of one drop are added together.
    bool HandleFileDrag(const std::string& path) override;
    bool HandleFileDrop(const std::string& path) override;
    // The end of the system session asks; true lets it end.
    bool CanQuit();
    // Shows the pending warning of files the watch folder could not move, once.
    void Warning();
    // Adds the queued files and empties the queue.
    void PreloadFiles();
    // Throws std::logic_error for an empty list.
    void AddFiles(const QStringList& files);
    void RestoreGeometry();
    void SaveGeometry();
    // Minimum size, then the remembered normal rectangle (or maximised), or centred on a first
    // start; the Qt geometry itself only tells whether anything was saved.
    void SetMainFormGeometry(const QByteArray& geometry);
    // Brings the window to the front (also from minimised).
    void BringToFront();
    // Kept for the window's lifetime; replaces any earlier one.
    void SetPatentActivator(const Tavrin::Proc::IPatentActivator::Ptr& activator);

    DragDropListView* GetListView() const;
    Tavrin::ItemListHeader* GetItemListHeader() const;
    // The presets panel at the bottom of the window and its collapse button.
    Tavrin::PresetsWidget* GetPresetsPanel() const { return m_presetsPanel; }
    Tavrin::MinimizePanelButton* GetMinimizePanelButton() const { return m_minimizePanelButton; }
    // A modal warning over the window with an Ok button; the caption is not shown. Plain
    // text unless the caller built markup whose outside texts it escaped.
    void ShowErrorBox(const QString& caption, const QString& message) const override;
    void ShowErrorBox(const QString& caption, const QString& message, Qt::TextFormat format) const;
    // The output-folder button; its menu is the output-folder mediator's.
    Tavrin::GUI::ButtonWithMenu* GetDestinationButton() const override;
    void SetCurrentItemUid(std::uint32_t uid);
    void OnUpdateJoinState(bool joinPossible, bool losslessJoinPossible);
    // The last total progress reported.
    Progress GetTotalProgress() const { return m_totalProgress; }
    // The store of the presets the window shows.
    void Initialize(Tavrin::ClientAPI::PresetStoragePtr presets);
    Tavrin::ClientAPI::PresetStoragePtr GetPresetStorage() const { return m_presets; }
    void InstallExportWidgets(const QList<QWidget*>& widgets);
    // Enables the item commands for the current list.
    void UpdateItemActionsEnabled();
    // Single shot, 300 ms: the list's refresh after a burst of changes.
    QTimer* GetRefreshTimer() const { return m_refreshTimer; }

public slots:
    void AddFile(const QString& path);
    void OnTranscoderModelStatusChanged(uint status);
    void OnAllTranscodingCompleted(bool success, const std::vector<Tavrin::ioPath>& outputs);
    void StopRamainingTimer();
    void OnItemAboutToBeRemoved(std::uint32_t uid);
    void OnStartPlayback();
    void OnItemQualityEditorRequested(std::uint32_t uid, QWidget* requester);
    void OnOutputPathEditorRequested(std::uint32_t uid, QWidget* requester);
    void OnAccelerationSettingsRequested();
    void OnChangeTotalProgress(Progress progress);
    void OnStartExtractSubtitles();
    void ShowTrayMessage(const QString& title, const QString& message);
    // Outputs beside their sources, or into the folder.
    void OnDestinationDirectoryChanged(const QString& path, bool destinationTheSameAsInput);

signals:
    void FirstShow();
    void CheckForUpdatesRequested();
    void EnableWatchFolder();
    void WhenCompleteModeChanged(WhenCompleteMode mode);
    void FilesAdded(const QStringList& files);

    void ItemClicked(QModelIndex index);
    void AddDVD(Tavrin::ioPath folder);
    void AddItem(Tavrin::ioPath file);
    void AddListItems(std::vector<Tavrin::ioPath> files, QString commonPath);
    void JoinToggled(bool on);
    void BlockInterfaceSignal(bool block);
    // Only when the user quits while a batch converts.
    void NotifyOnQuit();
    void ConvertStartClicked();
    void ConvertStopClicked();
    void ConvertPauseClicked();
    void ConvertResumeClicked();
    void SettingsChanged();
    void DuplicateRowsTriggered();
    void RemoveAllFilesClicked(bool requireConfirmation);
    void RemoveSelectedFilesClicked();
    void RemoveCheckedFilesClicked();
    void FileInfoClickedInMenu(std::uint32_t uid);
    void ConfigurePresetClicked();
    void NeedToDetectDevice(bool detectAnyway);
    void AllTranscodingCompleted(bool success, std::vector<Tavrin::ioPath> outputs);
    void AllTranscodingAborted(std::vector<Tavrin::ioPath> outputs);
    void DestinationBrowseClicked();
    void DestinationOpenClicked();
    void ApplyBitrateToAll(std::uint32_t itemUid);
    void SelectAllFiles(bool selected);
    void FilesLoadingCanceled();
    void PreviewClipAborted();
    // A quality editor asks for a preview clip of the item, the duration in µs.
    void PreviewClipRequested(std::uint32_t itemUid, std::int64_t previewDuration);
    // The preview clip job started (true) or ended (false), and how far it is.
    void PreviewClipStatusUpdated(bool running);
    void PreviewClipProgressUpdated(const Progress& progress);
    // A quality editor switched between constant and variable bitrate.
    void BitrateTypeChanged(Tavrin::Converter::BitrateType type);
    void ShowPlayer();
    void ShowEditor();
    void PausePlayback();
    void OpenAudioEditor();

public slots:
    // Every way of leaving: asks before abandoning a batch; true when the program quits.
    bool OnQuit();
    void OnFailToMoveFile();
    // The panel's current preset: its name beside CONVERT.
    void SetCurrentPreset(class QListWidgetItem* item);
    void OnConvertStartClicked();
    void OnConvertStopClicked();
    void OnConvertPauseClicked();
    void OnConvertResumeClicked();
    void OnAddVideoClicked();
    void OnAddAudioClicked();
    void OnAddImageClicked();
    // The click on the empty list's drop area: every media group, nothing preselected.
    void OnAddFilesPlusClicked();
    void OnAddFolderClicked();
    void OnAddDVDClicked();
    void OnAddDVDDriveClicked(const QString& dvdDrivePath);
    void OnAddFilesStorageClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void OnFilesDropped();

private:
    void BuildBottomPanel(QWidget* central, class QVBoxLayout* layout);
    // Pages and enabled controls by the model's status.
    void UpdateInterfaceEnabled();
    void UpdateRemainingTime();
    // Progress 0, no remaining time, PAUSE shown and every button usable.
    void ResetConversionControls();
    void OpenFiles(const std::vector<std::string>& groups, QString* selectedFilter, const std::string& key,
                   const QString& defaultDir);
    void OnAddDVD(const QString& path);
    // Rebuilt each time the add menu shows: mounted discs, the last DVD folder, "Load DVD Folder".
    void AddDVDMenu(QMenu* menu);

    Tavrin::TranscoderModel& m_model;
    DragDropListView* m_listView = nullptr;
    Tavrin::ItemListHeader* m_listHeader = nullptr;
    Tavrin::GUI::ButtonWithMenu* m_destinationButton = nullptr;
    QFrame* m_presetsLine = nullptr;
    Tavrin::PresetsWidget* m_presetsPanel = nullptr;
    Tavrin::MinimizePanelButton* m_minimizePanelButton = nullptr;
    QTimer* m_refreshTimer = nullptr;
    Tavrin::ClientAPI::PresetStoragePtr m_presets;
    Progress m_totalProgress;
    std::uint32_t m_currentItemUid = 0;
    QStringList m_preloaded;
    QStringList m_droppedPaths;
    bool m_dropPending = false;
    bool m_sessionEnding = false;
    bool m_interfaceBlocked = false;
    class QStackedWidget* m_bottomPanel = nullptr;
    class QPushButton* m_start = nullptr;
    class QPushButton* m_stop = nullptr;
    class QPushButton* m_pause = nullptr;
    class QPushButton* m_resume = nullptr;
    class QProgressBar* m_progressBar = nullptr;
    class QLabel* m_presetNameLabel = nullptr;
    class QLabel* m_remainingTimeLabel = nullptr;
    class QLabel* m_remainingTimeTextLabel = nullptr;
    QTimer* m_remainingTimeTimer = nullptr;
    bool m_watchFolderMode = false;
    bool m_failedToMoveFiles = false;
    bool m_shown = false;
    Tavrin::Proc::IPatentActivator::Ptr m_patentActivator;
    std::unique_ptr<Tavrin::Converter::FilePreloadingController> m_filePreloading;
    // The open quality editor and the pop-up that carries it.
    std::unique_ptr<Tavrin::Converter::QualityEditorFactory> m_qualityEditorFactory;
    std::unique_ptr<Tavrin::Converter::QualityEditorFactory> m_closedQualityEditorFactory;
    Tavrin::Converter::QualityEditorPopup* m_qualityEditorPopup = nullptr;
    void CloseQualityEditor();
};
