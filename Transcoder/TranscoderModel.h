#pragma once
// The conversion model: the list of media items, their output settings and the batch
// state. One per process.
//
// Adding returns at once: the items enter the list in status 0 (analysing), are
// announced, and their media information loads on the extraction queue's workers,
// after which each is announced as changed. Observers are called on those workers or
// on the calling thread, never while the model holds its lock, so they may call back.
// All operations may be called from any thread.
#include "Conf/IPreset.h"
#include "Core/EventHandlerList.h"
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"
#include "Proc/Settings/Settings.h"
#include "Proc/TranscodingErrors.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/ITranscoderModelEvent.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TranscodingFeatures.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin {

class DataItem;

// What a removal of all let go of: the items and the list's names and indexes. Ten thousand
// of them took a GUI tick of 20 to 40 ms to free (and glibc merges the freed blocks at the next
// large allocation, so another thread freeing them only moved the cost to the GUI's next tick);
// a list view frees them a slice at a time instead.
class RemovedItems {
public:
    RemovedItems();
    ~RemovedItems();
    RemovedItems(const RemovedItems&) = delete;
    RemovedItems& operator=(const RemovedItems&) = delete;

    // Frees parts while more() holds, at least one; true once nothing is left.
    bool ReleaseSome(const std::function<bool()>& more);

private:
    friend class TranscoderModel;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class TranscoderModel : public IDataItemSourceChangeable, public Core::EventPublisher<ITranscoderModelEvent> {
public:
    // Flags of GetStatus and OnModelStatusChanged.
    enum StatusFlags : std::uint32_t {
        StatusHasItems = 1,
        StatusLoading = 2,       // media information is being loaded
        StatusHasReadyItems = 4, // some item can be converted: loaded, valid, not being converted or exported
        StatusConverting = 8,
        StatusPausable = 16,     // a batch runs and is not paused
    };

    using PresetPtr = Conf::IPresetPtr;
    using ItemPtr = std::shared_ptr<DataItem>;
    using DvdFailureCallback = std::function<void(const ioPath& folder, Proc::TranscodingErrors error)>;
    using EffectList = std::vector<std::pair<std::string, std::string>>;  // (class id, effect tag)

    TranscoderModel();
    ~TranscoderModel() override;
    TranscoderModel(const TranscoderModel&) = delete;
    TranscoderModel& operator=(const TranscoderModel&) = delete;

    void RegisterEventHandler(ITranscoderModelEvent* handler) override;
    void UnregisterEventHandler(ITranscoderModelEvent* handler) override;

    // Items added before a queue is set wait and load once it is.
    void SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Ptr queue);

    void AddItem(const ioPath& path, PresetPtr preset);
    // commonFolder (UTF-8): the folder the files were picked from; kept for the statistics.
    void AddListItems(const std::vector<ioPath>& paths, PresetPtr preset, const std::string& commonFolder);
    // A VIDEO_TS folder, a folder that holds one, or a folder of VOB and IFO files: one
    // item of its main title. When the folder holds no title, no item is added and
    // failed(folder, error) runs on the calling thread.
    void AddDVD(const ioPath& folder, PresetPtr preset, DvdFailureCallback failed);

    void RemoveItem(std::uint32_t uid);
    void RemoveAllItems();
    // The same, handing what was removed to the caller to free when it suits it.
    std::unique_ptr<RemovedItems> TakeAllItems();
    // The new order; uids not in the list are ignored, listed items missing from uids keep
    // their relative order after the given ones.
    void ReorderItems(const std::vector<std::uint32_t>& uids);
    // Appends a new copy (own uid, same settings) of each item.
    void DuplicateItems(const std::vector<std::uint32_t>& uids);
    // Appends an item made elsewhere (a fragment of a split item, say) and keeps the output
    // file name it carries. An item whose uid is already listed is ignored.
    void AddItemCopy(ItemPtr item);
    // Drops the media-information loads that have not started; those items stay analysing.
    void AbortPendingActions();

    ItemPtr GetItemByUid(std::uint32_t uid) const override;
    void NotifyItemChanged(std::uint32_t uid) override;
    // The item's edits were thrown away; its row must show it as it is.
    void NotifyChangesRejected(std::uint32_t uid);

    std::uint32_t GetStatus() const;
    std::size_t GetItemCount() const;
    std::size_t GetCheckedItemsCount() const;
    // Both counts at one moment, so the checked never exceed the total.
    struct ItemCounts {
        std::size_t total = 0;
        std::size_t checked = 0;
    };
    ItemCounts GetItemCounts() const;
    std::vector<ItemPtr> GetCheckedItems() const;
    // Items valid for transcoding; only the checked ones when checkedOnly.
    std::vector<ItemPtr> GetValidItems(bool checkedOnly) const;
    std::vector<ItemPtr> GetValidCheckedItems() const;
    // What a join of the user's would take: the checked valid items, without those the
    // watch folder converts on its own (their automatic-conversion mark).
    std::vector<ItemPtr> GetJoinParts() const;
    // Items that can be converted now: loaded, valid, not converting or exporting.
    std::size_t GetReadyItemCount() const;
    // The source files of every listed item (a DVD's parts), in list order.
    std::vector<ioPath> GetSourcePaths() const;
    // Items still analysing, in list order.
    std::vector<ItemPtr> GetNotReadyItems() const;
    // Their number, without copying the list.
    std::size_t GetNotReadyItemCount() const;
    // 0 when the list is empty.
    std::uint32_t GetFirstItemUid() const;
    // The item at a list position (the joined item is not in the list); empty when none.
    ItemPtr GetItemByIndex(std::size_t index) const;
    std::vector<std::uint32_t> GetItemUids() const;

    bool IsJoinModeEnabled() const;
    // At least two valid items.
    bool IsJoinModePossible() const;
    void SetJoinModeEnabled(bool enabled);
    // The joined output's own item; its uid is never a list member.
    std::uint32_t GetJoinedItemUid() const;
    // µs: the destination durations of the join's parts added up.
    std::int64_t GetJoinedDuration() const;
    // Whether every valid item has the same container and stream codecs.
    bool AreAllInputFormatsEqual() const;
    // What that comparison compares of one item: container, codecs, picture size and sound.
    static std::string InputFormatKey(const DataItem& item);
    // The uids of the checked items, in list order.
    std::vector<std::uint32_t> GetSelectedItemIndices() const;

    // Applies the output preset to every item and to later ones.
    void UpdateGeneralPreset(PresetPtr preset);
    PresetPtr GetGeneralPreset() const;
    // A bare file name goes into the item's output folder; a name without extension gets
    // the preset's. The item keeps that path when the destination rules change later.
    void UpdateDestFilePathForItem(std::uint32_t uid, const ioPath& path);
    // Recomputes the output path of every item from the destination rules.
    void UpdateDestFilePathForItems();
    void SetDestinationTheSameAsSource(bool same);
    void SetDestinationDirectoryPath(const ioPath& folder, bool fromWatchFolder);
    ioPath GetDestinationDirectoryPath() const;
    bool IsDestinationTheSameAsSource() const;

    void SetLosslessConversionEnabled(bool enabled);
    bool IsLosslessConversionEnabled() const;
    bool GetAutoConvertFlag(std::uint32_t uid) const;
    void SetAutoConvertFlag(std::uint32_t uid, bool autoConvert);
    // Copies the named records of the item's edit streams onto every other item.
    void ApplyEffectToAllItems(std::uint32_t uid, const EffectList& effects);
    void SetTranscodingFeaturesCapabilitiesForItem(std::uint32_t uid, TranscodingFeatures features, bool estimated);

    // (true, false) at start and resume, (true, true) at pause, (false, false) at the end.
    void SetTranscoding(bool converting, bool paused);
    void OnAllTranscodingCompleted(bool success, const std::vector<ioPath>& outputs);
    void OnAllTranscodingAborted(const std::vector<ioPath>& outputs);

private:
    PresetPtr PresetOrGeneral(PresetPtr preset) const;
    // newFiles: items just made for files, without custom paths; the earlier items' names
    // then stand and only the new ones are named. Otherwise every name is assigned again.
    std::vector<std::uint32_t> AppendNewItems(std::vector<ItemPtr> items, bool newFiles);
    void ScheduleLoad(const std::vector<std::uint32_t>& uids);
    void OnLoaded(std::uint32_t uid);
    void PublishStatus();

    friend class RemovedItems;
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin
