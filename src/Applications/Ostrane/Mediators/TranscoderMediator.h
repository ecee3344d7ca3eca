#pragma once
// The conversion orchestrator of the main window: it owns the list model and the runners,
// relays the window's add, remove and convert commands, converts the checked items as one
// batch (start, pause, resume, stop, quit) and ends each batch with its sound, revealed
// folders and after-conversion action.
//
// GUI thread. The engine reaches it only through GUI adapters; the batch runner's item and
// result callbacks do their model and file work on the runner's thread and post the rest.
#include "Conf/IPreset.h"
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/Runner/IExtractSubtitles.h"
#include "Transcoder/Runner/ITranscoder.h"
#include "Transcoder/Runner/ITranscoderFeaturesHandler.h"
#include "Util/FunctorExecutionForwarder.h"
#include "src/Applications/Ostrane/AgentController.h"
#include "src/Applications/Ostrane/Progress.h"
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"
#include "src/Applications/Ostrane/WhenCompleteMode.h"

#include <QObject>
#include <QList>
#include <QModelIndex>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class MainForm;
class TranscoderModelEventGUIAdapter;

namespace Tavrin::Converter::Entities {
class IItemCollection;
}

namespace Tavrin {

class AccelerationCapabilitiesHandler;
class DataItem;
class DataItemDelegate;
class IDesktopActions;
class DestinationDirectoryMediator;
class EffectMediator;
class IExportManager;
class ITranscoderModelEvent;
class MediaFileListModel;
class PresetsController;
class RowEditorOpener;
class TotalSizeCounter;
class TranscoderFeaturesAdapter;
class TranscoderFeaturesManager;
class TranscoderModel;
namespace App {
class ILaunchTypeProcessor;
class ISettingsManager;
}  // namespace App
namespace Converter {
class SingleItemJob;
namespace Transcoder::Adapters {
class TranscoderMediatorProxy;
}
}  // namespace Converter
namespace MediaExporter {
class IExportModule;
}
namespace WatchFolder {
class WatchFolder;
}

class TranscoderMediator : public QObject,
                           public virtual ITranscoderFeaturesHandler,
                           public virtual Converter::Transcoder::Adapters::IExtractSubtitles {
    Q_OBJECT
public:
    using PathList = std::vector<ioPath>;

    // What the orchestrator works with besides the window and the model; each empty field
    // gets the real one.
    struct Collaborators {
        std::function<std::shared_ptr<ITranscoder>()> makeRunner;
        std::shared_ptr<App::ISettingsManager> settings;
        std::shared_ptr<IDesktopActions> desktop;
        std::shared_ptr<IExportManager> exportManager;
        // The modules of the orchestrator's own export manager; empty: the platform's.
        std::function<std::vector<std::shared_ptr<MediaExporter::IExportModule>>()> exportModules;
        std::shared_ptr<StatisticsHandler> statistics;
        std::shared_ptr<DestinationDirectoryMediator> destination;
        std::shared_ptr<PresetsController> presets;
        std::function<bool()> watchFolderEnabled;
        // The watch folder; the process-wide one when empty.
        std::function<WatchFolder::WatchFolder*()> watchFolder;
        // Where the batch runner keeps its working files; created first.
        QString temporaryDir;
    };

    // The window must be built and the model must outlive the orchestrator.
    TranscoderMediator(QObject* parent, MainForm& mainForm, TranscoderModel& model, const ioPath& statisticsDumpPath,
                       const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor,
                       Collaborators collaborators = {});
    ~TranscoderMediator() override;

    void SetPresetsCapabilities(std::map<std::string, TranscodingFeatures> capabilities) override;
    void SetItemCapabilities(std::uint32_t uid, TranscodingFeatures features, bool estimated) override;

    // Export modules ready and the output folders made and remembered; false stops the start.
    // A batch also gives its items their output paths first.
    bool PrepareStart(bool updateOutputPaths);
    // A watch-folder batch checks no folder of the window: its items carry their own outputs.
    void StartConversion(const std::shared_ptr<ITranscoder>& runner, const std::vector<std::shared_ptr<DataItem>>& items,
                         bool watchFolderBatch = false);
    void StartWatchFolderBatch();
    StatisticsHandler::TranscodingStatisticParameters GetTranscodingStatisticsParameters() const;
    // Runs the job on the one-item runner; one job at a time, a second one is refused.
    void StartSingleItemJob(const std::shared_ptr<Converter::SingleItemJob>& job);
    std::shared_ptr<DestinationDirectoryMediator> GetDestinationDirectoryMediator() const;
    // The folder menu again, in the interface's language.
    void UpdateDestinationList();
    std::shared_ptr<TranscoderFeaturesManager> GetFeaturesManager() const;
    std::shared_ptr<StatisticsHandler> GetStatisticsHandler() const;
    MediaFileListModel* GetListModel() const;
    // "Apply to all files" of the effects editor reaches the list's items.
    void SetEffectMediator(EffectMediator& effects);
    std::shared_ptr<PresetsController> GetPresetsController() const;

    // Scrolls to the top while the joined output failed, so its error is seen.
    void ScrollItemsIfNeeded();
    // The total output size means nothing for still images.
    void UpdateTotalOutputSizeVisible();
    // The join row of the list header: name, duration, output size and status.
    void UpdateJoinItemData();
    void UpdateJoinFileName();
    void UpdateJoinDuration();
    void UpdateJoinOutputSize();
    void UpdateJoinConversionStatus();
    // The header's counters, left alone while a batch runs.
    void UpdateItemCounts();
    // Removes from the bottom up, so the remaining rows keep their numbers, and without
    // reporting the current-row changes this causes.
    void RemoveSelectedRows(QList<QModelIndex>& rows);

signals:
    void WidgetModelItemChanged(uint32_t itemUid);
    void ItemClicked(uint32_t itemUid);
    void CurrentItemChanged(uint32_t itemUid);
    void PresetConfigured();
    void NeedToUpdateItem(uint32_t itemUid);
    void ChangeTotalProgress(Progress progress);
    void RemoveEffectsRequested(uint32_t itemUid, std::set<std::string> effectIds);
    void TranscodingStarting();
    void StartExtractSubtitles();

public slots:
    void RemoveItemFromModel(uint32_t itemUid);
    void OnRemoveSelectedFiles();
    void OnRemoveCheckedFiles();
    void OnRemoveAllFiles(bool requireConfirmation = true);
    void OnDuplicateSelectedFiles();
    void ShowFileInfo(uint32_t itemUid);
    // Subtitle tracks are extracted by ExtractSubtitlesTrack.
    void ExtractSubtitles(uint32_t, size_t) {}
    void ExtractSubtitlesTrack(std::uint32_t itemUid, std::size_t trackIndex, const std::string& codecID,
                               const std::string& trackTitle) override;
    // Stops the running one-item job; nothing when none runs.
    void AbortSingleItemJob();
    void MakePreviewClip(uint32_t itemUid, std::int64_t previewDuration);
    // Stops the loading of added files and drops every item not loaded yet.
    void OnFilesLoadingCanceled();

private slots:
    void OnItemsAdded(const QModelIndex& parent, int start, int end);
    void OnItemsRemoved(const QModelIndex& parent, int start, int end);
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void OnCurrentRowChanged(int indexRow);
    void OnExported(std::string moduleName, bool success, std::map<std::string, std::string> moduleParameters);
    void OnAllTranscodingCompleted(bool isSuccess, PathList lstPathConvertedItems);
    void OnAllTranscodingAborted(PathList lstPathConvertedItems);
    void FlushExportsAfterQueuedOnes();
    void OnWhenCompleteModeChanged(WhenCompleteMode mode);
    void OnQuit();
    void OnSettingsChanged();
    void OnConvertResumeClicked();
    void OnConvertPauseClicked();
    void OnConvertStopClicked();
    void OnConvertStartClicked();

private:
    void Connect(DataItemDelegate* delegate);
    void ConnectCurrentRow();
    void ConnectElementDropped();
    void KickRefreshTimer();
    bool Busy() const;
    void OnPresetConfigured(const Conf::IPresetPtr& preset);
    void OnItemChangedByRunner(std::uint32_t uid);
    void OnRunnerResult(const ITranscoder::TranscondingResult& result);
    void ReportBatchStopped();
    bool WatchFolderEnabled() const;
    bool ReadSetting(const std::string& key, bool defaultValue) const;
    // A batch must never delete a file it did not write: outputs that existed before the
    // start and the sources of the batch.
    bool MayDeleteOutput(const ioPath& path) const;
    QString StartFailureText(const QString& lead) const;
    // The preview clip's requests of the window and the subtitle proxy; undone first when
    // the orchestrator goes, with the runners of the one-item and subtitle jobs.
    void ConnectSingleItemJobs();
    void DisconnectSingleItemJobs();
    void OnSingleItemJobResult(const std::shared_ptr<Converter::SingleItemJob>& job,
                               const ITranscoder::TranscondingResult& result, const ioPath& output, bool outputExisted);
    void OnSubtitlesExtracted(const ITranscoder::TranscondingResult& result, const ioPath& target);

    MainForm& m_mainForm;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::shared_ptr<PresetsController> m_presetsController;
    std::shared_ptr<TranscoderFeaturesManager> m_featuresManager;
    std::unique_ptr<TranscoderFeaturesAdapter> m_featuresAdapter;
    std::optional<Core::ScopedEventRegistration<TranscoderModel, ITranscoderModelEvent>> m_featuresManagerRegistration;
    std::shared_ptr<Converter::Entities::IItemCollection> m_itemCollection;  // fragments of split items
    std::optional<Core::ScopedEventRegistration<TranscoderFeaturesManager, ITranscoderFeaturesHandler>>
        m_featuresAdapterRegistration;
    std::shared_ptr<AccelerationCapabilitiesHandler> m_panelBadges;
    std::optional<Core::ScopedEventRegistration<TranscoderFeaturesManager, ITranscoderFeaturesHandler>> m_panelBadgesRegistration;
    boost::intrusive_ptr<MediaInfoExtractorQueue> m_extractionQueue;
    std::shared_ptr<ITranscoder> m_transcoder;
    std::shared_ptr<ITranscoder> m_singleItemTranscoder;
    std::function<std::shared_ptr<ITranscoder>()> m_makeRunner;
    std::shared_ptr<ITranscoder> m_subtitleTranscoder;  // a new one per extraction
    std::shared_ptr<Converter::SingleItemJob> m_currentJob;  // GUI thread only
    Converter::Transcoder::Adapters::TranscoderMediatorProxy* m_subtitleProxy = nullptr;
    TranscoderModel& m_model;
    std::shared_ptr<StatisticsHandler> m_statistics;
    std::shared_ptr<DestinationDirectoryMediator> m_destination;
    std::shared_ptr<IExportManager> m_exportManager;
    std::shared_ptr<IDesktopActions> m_desktop;
    MediaFileListModel* m_listModel = nullptr;
    // Row widgets and the total size are made a slice at a time (children of this).
    RowEditorOpener* m_editorOpener = nullptr;
    TotalSizeCounter* m_totalSize = nullptr;
    Util::FunctorExecutionForwarder m_forwarder;
    std::function<void()> m_whenCompleteAction;
    std::atomic<bool> m_whenCompleteActionSet{false};
    std::uint64_t m_pauseCounter = 0;
    bool m_joinSizePending = false;  // the joined size is refreshed once per pass of the event loop
    std::function<bool()> m_watchFolderEnabled;
    Converter::AgentController m_agentController;
    WatchFolder::WatchFolder* m_watchFolder = nullptr;
    std::unique_ptr<TranscoderModelEventGUIAdapter> m_watchFolderAdapter;
    std::optional<Core::ScopedEventRegistration<TranscoderModel, ITranscoderModelEvent>> m_watchFolderRegistration;
    QMetaObject::Connection m_currentRowConnection;

    mutable std::mutex m_protectedMutex;
    std::set<ioPath> m_protectedPaths;  // written before Start, read by the runner thread
};

}  // namespace Tavrin
