#pragma once
// The Qt model of the main window's file list: one row per engine item in list order,
// plus a leading row for the joined output while join mode is on.
//
// Engine events arrive through the GUI adapter, always queued onto the GUI thread, after
// the engine model changed. GUI thread only.
#include "src/Applications/Ostrane/JoinFacts.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "ClientAPI/PresetStorage.h"
#include "Transcoder/ITranscoderModelEvent.h"
#include "Conf/IPreset.h"
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"
#include "Proc/TranscodingErrors.h"

#include "Util/PostedSlice.h"
#include "Util/TurnBudget.h"

#include <QAbstractListModel>
#include <QPersistentModelIndex>
#include <QSharedPointer>
#include <QVector>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class TranscoderModelEventGUIAdapter;

namespace Tavrin {

class EffectListController;
class MediaFileDataHelper;
class TranscoderModel;
class RemovedItems;

using PathList = std::vector<ioPath>;

extern const char* const itemUidMimeFormat;

class MediaFileListModel : public QAbstractListModel, public virtual ITranscoderModelEvent {
    Q_OBJECT
public:
    // Which listed items took a value set on all of them.
    struct ApplyReport {
        QVector<uint32_t> accepted;
        QVector<uint32_t> refused;
    };

    MediaFileListModel(TranscoderModel& model, boost::intrusive_ptr<ClientAPI::PresetStorage> presetStorage = nullptr,
                       QObject* parent = nullptr);
    ~MediaFileListModel() override;

    bool m_enabled = true;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;

    void OnModelStatusChanged(std::uint32_t status) override;
    void OnItemAdded(std::uint32_t uid) override;
    void OnItemListAdded(const std::vector<std::uint32_t>& uids) override;
    void OnItemChanged(std::uint32_t uid) override;
    void OnItemRemoved(std::uint32_t uid) override;
    void OnItemListRemoved(const std::vector<std::uint32_t>& uids) override;
    void OnAllTranscodingCompleted(bool success, const std::vector<ioPath>& outputs) override;
    void OnAllTranscodingAborted(const std::vector<ioPath>& outputs) override;

    void AddItem(const ioPath& file, Conf::IPresetPtr preset);
    void AddListItems(std::vector<ioPath> files, Conf::IPresetPtr preset, const QString& commonPath);
    void AddDVD(const ioPath& folder, Conf::IPresetPtr preset);
    // Drops what the adds have not handed to the engine yet.
    void StopAdding();
    void DuplicateItems(const std::vector<std::uint32_t>& uids);
    void SetJoinModeEnabled(bool enabled);
    bool IsJoinPossible() const;
    bool IsLosslessJoinPossible() const;
    QModelIndex GetJoinedFileIndex() const;
    size_t GetItemCount() const;
    SizePair GetTotalFileSize() const;
    QModelIndex GetIndexByUid(std::uint32_t uid) const;
    std::uint32_t GetUidByIndex(size_t row) const;
    std::uint32_t GetUidByIndex(const QModelIndex& index) const;
    std::int64_t GetItemPosition(std::uint32_t uid) const;
    QModelIndex InternalPositionToIndex(size_t position) const;
    std::int64_t IndexToInternalPosition(const QModelIndex& index) const;
    QModelIndex GetFirstSelectedIndex() const;
    std::vector<QString> GetOutputPathsList() const;
    void NotifyDVDAddingFailed(const ioPath& folder, Proc::TranscodingErrors error);
    void UpdateAllSelectedItems();
    void RestoreSelectedItemsState();
    // Sets one role on every listed item and reports which took it.
    ApplyReport SetDataForItem(int role, const QVariant& value);
    EffectListController& GetEffectListController();

signals:
    void ItemAboutToRemove(uint32_t itemUid);
    void TranscoderModelStatusChanged(uint statusFlags);
    void ItemPresetChanged(uint32_t itemUid);
    void AllTranscodingCompleted(bool isSuccess, Tavrin::PathList lstPathConvertedItems);
    void AllTranscodingAborted(Tavrin::PathList lstPathConvertedItems);
    void Error(QString caption, QString message);
    void AppliedAudioToAll();
    void AppliedSubtitlesToAll();
    void ElementDropped(QModelIndex index);
    void StartPlayback(bool);
    void PausePlayback();
    void ShowPlayer();
    void ShowEditor();
    void OpenAudioEditor();
    void ItemChanged(uint32_t itemUid, bool joinMode, bool isJoinItem);
    void RemoveEffects(uint32_t itemUid, std::set<GUIEffectId> effectIds);
    void NeedToTrackRemoveEffect(std::string effectName);
    void NeedToTrackEffectsClicked();
    void NeedToTrackFolderAdded(int itemCount, bool hasSubdir);
    void AudiosIndexesChanged(uint32_t itemUid);
    void SelectAllFiles(bool selected);
    // The output size a row adds to the total may have changed: the row's, or every row's
    // when uid is 0 (a row that has gone counts for nothing).
    void TotalFileSizeChanged(std::uint32_t uid);
    void UpdateRemoveAllSelectedItemsEnabled(bool enabled);
    // After an apply-to-all: the role set, the items that took it and those that refused it.
    void AppliedToAllReport(int role, QVector<uint32_t> accepted, QVector<uint32_t> refused);

public slots:
    void RemoveAllFiles();
    void RemoveItem(size_t index);
    void RemoveItem(QPersistentModelIndex index);
    void ShowEffectList(QPersistentModelIndex item, QWidget* requester);
    void UpdateData(QPersistentModelIndex index, QVariant value, int role);
    void ApplyEffectToAllItems(uint32_t itemUid, std::vector<std::string> effectsGroup);
    void OnApplyAudioToAllRequested(uint32_t itemUid, QVector<int> indexes);
    void OnApplySubtitlesToAllRequested(uint32_t itemUid);
    void OnApplyBitrateToAllRequested(uint32_t itemUid);
    void OnSelectAllFilesRequested(bool selected);

protected:
    void customEvent(QEvent* event) override;

private slots:
    void OnDataChanged(QModelIndex topLeft, QModelIndex bottomRight);

private:
    // An add not handed to the engine yet: the files of a list from next on, or a single
    // file or DVD folder that came while a list was still being handed over.
    struct PendingAdd {
        enum class Kind { List, File, Dvd };
        Kind kind = Kind::List;
        std::vector<ioPath> files;
        std::size_t next = 0;
        Conf::IPresetPtr preset;
        std::string common;
    };
    void AddPendingParts(bool first);
    // How many files of a list the next part hands over.
    std::size_t PartSize(bool first) const;
    void HandOver(const PendingAdd& add);

    int Shift() const;
    void SelectionUpdate();
    void PrepareReadyItem(MediaFileDataHelper& helper);
    MediaFileDataHelper* HelperOf(std::uint32_t uid) const;
    void RefreshJoinFacts(std::uint32_t uid);
    // Every row's parts go (in slices), the rows with them, and what the engine removed.
    void ReleaseRows(std::unique_ptr<RemovedItems> items);
    void ReleaseSlice();

    TranscoderModel& m_model;
    std::vector<std::uint32_t> m_items;
    // Where each uid last stood in m_items; checked before it is used (see GetItemPosition).
    mutable std::unordered_map<std::uint32_t, std::size_t> m_positionHints;
    std::unique_ptr<TranscoderModelEventGUIAdapter> m_adapter;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_presetStorage;
    std::map<std::uint32_t, QSharedPointer<MediaFileDataHelper>> m_helpers;
    std::unique_ptr<MediaFileDataHelper> m_joinedHelper;
    JoinFacts m_joinFacts;  // of the rows in m_items
    // The rows of a removal of all, with their items and the engine's names and indexes, let
    // go a slice at a time: ten thousand of them take tens of milliseconds to free.
    struct Released {
        std::unordered_map<std::uint32_t, std::size_t> positionHints;
        std::map<std::uint32_t, QSharedPointer<MediaFileDataHelper>> helpers;
        JoinFacts joinFacts;
        std::unique_ptr<RemovedItems> items;  // none when the engine emptied its list itself
    };
    std::deque<Released> m_released;
    Util::PostedSlice* m_releaseSlice = nullptr;
    std::unique_ptr<EffectListController> m_effectListController;
    std::vector<std::uint32_t> m_selectionBeforeJoin;
    std::deque<PendingAdd> m_pendingAdds;
    bool m_addPartPosted = false;
    Util::TurnBudget::Typical m_addFileCost;  // per file of a part
    bool m_batchPaused = false;  // as the last delivered model status says
    // Last, so it ends first: no engine event reaches a model whose parts are going; calls
    // still queued in the adapter die with it.
    std::optional<Core::ScopedEventRegistration<TranscoderModel, ITranscoderModelEvent>> m_adapterRegistration;
};

}  // namespace Tavrin

Q_DECLARE_METATYPE(Tavrin::PathList)
