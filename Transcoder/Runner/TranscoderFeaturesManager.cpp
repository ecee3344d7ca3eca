/*
 * Works out for each item and each preset whether a conversion would copy the streams instead of
 * encoding them, and tells the handlers when an answer changes. Model and preset events post work
 * to an executor run by a single thread, and the plain maps, having no lock, rely on that.
 * UpdateItem settles one item and schedules a pass of UpdatePresets, which says of a preset that
 * it copies only if every counted item does. Passes build on the previous one unless recount asks
 * for a fresh start.
 */
#include "Transcoder/Runner/TranscoderFeaturesManager.h"

#include "ClientAPI/PresetStorage.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "Transcoder/StreamCopy.h"
#include "Transcoder/TranscoderModel.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <thread>

namespace Tavrin {

struct TranscoderFeaturesManager::Impl {
    TranscoderModel& model;
    boost::intrusive_ptr<ClientAPI::PresetStorage> presets;
    Core::EventHandlerList<ITranscoderFeaturesHandler> handlers;
    std::optional<Core::ScopedEventRegistration<Core::EventPublisher<ClientAPI::IPresetStorageEvent>,
                                                ClientAPI::IPresetStorageEvent>>
        presetsRegistration;

    boost::asio::io_context executor;
    // Keeps run() from returning while the queue is empty. It is made from the executor and so has
    // to be declared after it.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{executor.get_executor()};
    std::thread thread;

    // Executor state.
    bool lossless = false;
    std::map<std::uint32_t, TranscodingFeatures> itemKinds;  // as last reported
    std::map<std::string, TranscodingFeatures> presetKinds;
    bool presetsReported = false;
    // True while a pass is queued, so that a burst of events leads to one pass instead of one
    // each.
    std::atomic<bool> presetsPending{false};
    // Between passes over the presets: whether every loaded item counted so far copies with
    // each preset, so that a file loaded next is tried with the presets alone instead of the
    // whole list again (ten thousand files loading kept a core busy).
    std::map<std::string, bool> copiesAll;
    // Tells "every item copies" from "there was no item": entries in copiesAll start as true, and
    // without this an empty list would make every preset look like a copy.
    bool anyCounted = false;
    std::vector<std::uint32_t> fresh;    // loaded since the last pass
    std::atomic<bool> recount{true};     // the items, their settings or the presets changed otherwise

    Impl(TranscoderModel& m, boost::intrusive_ptr<ClientAPI::PresetStorage> p) : model(m), presets(std::move(p)) {}

    std::vector<std::shared_ptr<DataItem>> LoadedItems() const
    {
        std::vector<std::shared_ptr<DataItem>> out;
        for (const auto& item : model.GetValidItems(false))
            if (item && item->HasStreams())
                out.push_back(item);
        return out;
    }

    TranscodingFeatures KindOf(const DataItem& item, const TrimmedPreset& preset) const
    {
        return CopiesStreams(item, preset, lossless) ? TranscodingFeatureNoReencoding : TranscodingFeatureNone;
    }

    // The joined item is left out, and so are items that are invalid or have no streams yet; a
    // later event for the same uid tries them again.
    void UpdateItem(std::uint32_t uid)
    {
        const auto item = model.GetItemByUid(uid);
        if (!item || uid == model.GetJoinedItemUid())
            return;
        if (!item->IsValidForTranscoding() || !item->HasStreams())
            return;
        const TranscodingFeatures kind = KindOf(*item, item->GetTrimmedPreset());
        const auto it = itemKinds.find(uid);
        // An unchanged kind ends here, before a pass is scheduled, so repeated change events cost
        // one check each.
        if (it != itemKinds.end() && it->second == kind)
            return;
        if (it == itemKinds.end())
            fresh.push_back(uid);  // a newly loaded item takes part in the presets' kinds
        else
            recount = true;  // an edit that changed the item's own kind may change the presets' too
        // The pass is posted and not run inside this call, so the kind stored below does not have
        // to come first.
        SchedulePresets();
        itemKinds[uid] = kind;
        handlers.Execute(&ITranscoderFeaturesHandler::SetItemCapabilities, uid, kind, false);
    }

    void UpdatePresets()
    {
        // Cleared before the work starts: an event that comes during the pass then queues another
        // one instead of being lost.
        presetsPending = false;
        if (!presets)
            return;
        const auto all = presets->GetPresets();
        // A preset without an entry has not been tried with the items counted earlier. Starting it
        // as true is right only while nothing has been counted; otherwise everything is counted
        // again.
        const bool unknownPreset = std::any_of(all.begin(), all.end(), [this](const auto& preset) {
            return preset && !copiesAll.count(preset->GetId());
        });
        // Without lossless conversion no preset copies, whatever is listed.
        std::vector<std::shared_ptr<DataItem>> items;
        // The exchange takes the request, so one made during this pass stays for the next. A
        // recount forgets all answers and takes every loaded item; otherwise only the fresh ones
        // are tried.
        if (recount.exchange(false) || (anyCounted && unknownPreset)) {
            copiesAll.clear();
            anyCounted = false;
            fresh.clear();
            if (lossless)
                items = LoadedItems();
        } else if (lossless) {
            // Items may have been removed or become invalid since they were noted, so each is
            // looked up and checked again.
            for (const std::uint32_t uid : fresh)
                if (const auto item = model.GetItemByUid(uid); item && item->IsValidForTranscoding() && item->HasStreams())
                    items.push_back(item);
        }
        fresh.clear();
        anyCounted = anyCounted || !items.empty();
        std::map<std::string, TranscodingFeatures> kinds;
        for (const auto& preset : all) {
            if (!preset)
                continue;
            // A reference into copiesAll, so the answer carries over between passes. Once false it
            // stays false until a recount: if the third of four files does not copy with a preset,
            // the fourth is not tried with it.
            bool& copies = copiesAll.emplace(preset->GetId(), true).first->second;
            if (copies && !items.empty()) {
                const TrimmedPreset trimmed(*preset);
                for (std::size_t i = 0; copies && i < items.size(); ++i)
                    copies = CopiesStreams(*items[i], trimmed, lossless);
            }
            kinds[preset->GetId()] = lossless && anyCounted && copies ? TranscodingFeatureNoReencoding : TranscodingFeatureNone;
        }
        // The first pass is reported whatever it finds; later ones only when some preset's kind,
        // or the set of presets, changed.
        if (presetsReported && kinds == presetKinds)
            return;
        presetKinds = kinds;
        presetsReported = true;
        handlers.Execute(&ITranscoderFeaturesHandler::SetPresetsCapabilities, kinds);
    }

    // Items go first, then a full count runs directly instead of being queued. A pass that
    // UpdateItem queued on the way still runs later, and reports only a difference.
    void UpdateAll()
    {
        // The setting as the model holds it now, whoever set it since the last pass.
        lossless = model.IsLosslessConversionEnabled();
        for (const auto uid : model.GetItemUids())
            UpdateItem(uid);
        recount = true;
        UpdatePresets();
    }

    template <class Fn>
    void Post(Fn fn)
    {
        boost::asio::post(executor, std::move(fn));
    }

    // exchange returns the old value, so only the caller that turns the flag from false to true
    // posts a pass.
    void SchedulePresets()
    {
        if (!presetsPending.exchange(true))
            Post([this] { UpdatePresets(); });
    }
};

std::shared_ptr<TranscoderFeaturesManager> TranscoderFeaturesManager::Create(TranscoderModel& model,
                                                                             boost::intrusive_ptr<ClientAPI::PresetStorage> presets)
{
    return std::shared_ptr<TranscoderFeaturesManager>(new TranscoderFeaturesManager(model, std::move(presets)));
}

TranscoderFeaturesManager::TranscoderFeaturesManager(TranscoderModel& model, boost::intrusive_ptr<ClientAPI::PresetStorage> presets)
    : m_impl(MakePropagateConst<Impl>(model, std::move(presets)))
{
    // Read before the thread starts, so its first task already sees the setting. Preset events
    // that arrive before the thread runs simply wait in the queue.
    m_impl->lossless = model.IsLosslessConversionEnabled();
    if (m_impl->presets)
        m_impl->presetsRegistration.emplace(m_impl->presets->GetEventPublisher(), this);
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->executor.run(); });
}

TranscoderFeaturesManager::~TranscoderFeaturesManager()
{
    // The store's events post to the executor: leave the store before the executor stops.
    m_impl->presetsRegistration.reset();
    m_impl->work.reset();
    // Tasks still queued are not run; one already running is finished, and the join below waits
    // for it before the Impl it points to is destroyed.
    m_impl->executor.stop();
    if (m_impl->thread.joinable()) {
        // A thread cannot join itself, so this case has to be told apart.
        if (m_impl->thread.get_id() == std::this_thread::get_id()) {
            LOG(ERROR) << "The capability manager was released on its own executor";
            m_impl->thread.detach();
        } else {
            m_impl->thread.join();
        }
    }
}

boost::asio::io_context& TranscoderFeaturesManager::GetExecutor() { return m_impl->executor; }

void TranscoderFeaturesManager::DoUpdateCapabilities() { m_impl->UpdateAll(); }

void TranscoderFeaturesManager::DoRereadSettings()
{
    m_impl->lossless = m_impl->model.IsLosslessConversionEnabled();
    m_impl->UpdateAll();
}

void TranscoderFeaturesManager::RegisterEventHandler(ITranscoderFeaturesHandler* handler) { m_impl->handlers.Add(handler); }

void TranscoderFeaturesManager::UnregisterEventHandler(ITranscoderFeaturesHandler* handler) { m_impl->handlers.Remove(handler); }

void TranscoderFeaturesManager::OnModelStatusChanged(std::uint32_t) {}

void TranscoderFeaturesManager::OnItemAdded(std::uint32_t uid)
{
    // Posted ahead of the pass, so that the pass finds the item among the fresh ones. If an
    // earlier pass was already waiting, UpdateItem schedules another after it.
    m_impl->Post([impl = m_impl.get(), uid] { impl->UpdateItem(uid); });
    m_impl->SchedulePresets();
}

void TranscoderFeaturesManager::OnItemListAdded(const std::vector<std::uint32_t>& uids)
{
    // One task for the whole list, with its own copy of the uids.
    m_impl->Post([impl = m_impl.get(), uids] {
        for (const auto uid : uids)
            impl->UpdateItem(uid);
    });
    m_impl->SchedulePresets();
}

void TranscoderFeaturesManager::OnItemChanged(std::uint32_t uid)
{
    if (uid == 0)
        return;
    // No pass is scheduled here: UpdateItem does so itself if the item is new or its kind changed.
    m_impl->Post([impl = m_impl.get(), uid] { impl->UpdateItem(uid); });
}

void TranscoderFeaturesManager::OnItemRemoved(std::uint32_t uid)
{
    // Forgetting the kind makes the uid count as new if it comes back. The recount is needed
    // because the removed item may have been the one that kept a preset from copying, and a false
    // answer cannot be taken back singly.
    m_impl->Post([impl = m_impl.get(), uid] {
        impl->itemKinds.erase(uid);
        impl->recount = true;
    });
    m_impl->SchedulePresets();
}

void TranscoderFeaturesManager::OnItemListRemoved(const std::vector<std::uint32_t>& uids)
{
    // The same as for a single item, with one recount for the whole list.
    m_impl->Post([impl = m_impl.get(), uids] {
        for (const auto uid : uids)
            impl->itemKinds.erase(uid);
        impl->recount = true;
    });
    m_impl->SchedulePresets();
}

void TranscoderFeaturesManager::OnAllTranscodingCompleted(bool, const std::vector<ioPath>&) {}

void TranscoderFeaturesManager::OnAllTranscodingAborted(const std::vector<ioPath>&) {}

void TranscoderFeaturesManager::OnNewPreset(const boost::intrusive_ptr<const Conf::IPreset>&)
{
    // Set before scheduling, so that the pass sees it; it is atomic because it is set here
    // directly and not in a posted task.
    m_impl->recount = true;
    m_impl->SchedulePresets();
}

void TranscoderFeaturesManager::OnDeleteUserPreset(const boost::intrusive_ptr<const Conf::IPreset>&)
{
    // The recount clears copiesAll, which also drops the entry of the deleted preset.
    m_impl->recount = true;
    m_impl->SchedulePresets();
}

}  // namespace Tavrin
