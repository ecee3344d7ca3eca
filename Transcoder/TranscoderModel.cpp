#include "Transcoder/TranscoderModel.h"

#include "Core/FileUtils.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Details/DvdLayout.h"
#include "Util/Drain.h"

#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <tuple>
#include <unordered_set>

namespace Tavrin {
namespace {

using ItemPtr = TranscoderModel::ItemPtr;

// Hashed as std::filesystem compares: part by part, so "a//b" and "a/b" are one name.
struct PathHash {
    std::size_t operator()(const ioPath& p) const noexcept { return std::filesystem::hash_value(p.native()); }
};
using PathSet = std::unordered_set<ioPath, PathHash>;

std::string ExtensionFor(const DataItem& item)
{
    if (const auto preset = item.GetPreset()) {
        const std::string ext = preset->GetOutputExtension();
        if (!ext.empty())
            return ext;
    }
    std::string ext = item.GetSourcePath().extension().utf8string();
    if (!ext.empty() && ext.front() == '.')
        ext.erase(0, 1);
    return ext;
}

// Outputs of a DVD go next to the disc folder, not into it.
ioPath SourceFolderOf(const DataItem& item)
{
    if (item.IsDVD()) {
        const auto parts = item.GetSourceParts();
        if (!parts.empty()) {
            const ioPath vobFolder = parts.front().parent_path();
            std::string name = vobFolder.filename().utf8string();
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            const ioPath disc = name == "VIDEO_TS" ? vobFolder.parent_path() : vobFolder;
            if (!disc.parent_path().empty())
                return disc.parent_path();
        }
    }
    return item.GetSourcePath().parent_path();
}

// Loaded and free to convert: also a finished or failed item may be converted again.
bool IsReady(const DataItem& item)
{
    const DataItemStatus status = item.GetStatus();
    return item.IsValidForTranscoding() && status != DataItemStatusConverting && status != DataItemStatusExporting;
}

// A format key for lossless joining: container, codecs and the main picture and sound.
std::string FormatKeyOf(const DataItem& item)
{
    std::string key = item.GetSourceContainerId();
    const MediaInfo info = item.GetMediaInfo();
    for (const auto& s : info.streams) {
        if (s.kind == MediaStreamKind::Video)
            key += "|v:" + s.codecId + ":" + std::to_string(s.video.width) + "x" + std::to_string(s.video.height);
        else if (s.kind == MediaStreamKind::Audio)
            key += "|a:" + s.codecId + ":" + std::to_string(s.audio.sampleRate) + ":" + std::to_string(s.audio.channels);
    }
    return key;
}

struct FileIdentityLess {
    bool operator()(const Core::FileIdentity& a, const Core::FileIdentity& b) const
    {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    }
};

// The sources of the listed items: no output may take one, whoever's it is, or a batch would
// write over a file it has still to read. Kept with the list (an append adds its sources, other
// changes count them anew), so appending to a long list does not go over it; their identities
// are looked up only when a name is taken on disk, and anew at each assignment.
class ListedSources {
public:
    explicit ListedSources(const std::vector<ItemPtr>& items) : m_items(items) { Reset(); }

    // The list changed other than by an append.
    void Reset()
    {
        m_spelled.clear();
        m_spelled.reserve(m_items.size());
        for (const auto& item : m_items)
            Add(*item);
        m_files.reset();
    }

    void Add(const DataItem& item)
    {
        m_spelled.emplace(PathHash()(item.GetSourcePath()), &item);
        m_files.reset();
    }

    // A file seen on disk before may have been replaced since.
    void ForgetFiles() const { m_files.reset(); }

    // The list was emptied: what the index held goes to the caller, to be freed later.
    struct Held {
        std::unordered_multimap<std::size_t, const DataItem*> spelled;
        std::optional<std::set<Core::FileIdentity, FileIdentityLess>> files;
    };
    Held Take()
    {
        Held held{std::exchange(m_spelled, {}), std::exchange(m_files, std::nullopt)};
        Reset();
        return held;
    }

    // Whether the path names a listed source, as text or as the same file reached another
    // way ("dir/.", "dir/../dir", a link).
    bool Contains(const ioPath& path) const
    {
        std::optional<Core::FileIdentity> file;
        return Contains(path, file);
    }

    // The same, telling what file the path leads to where it was looked up on disk.
    bool Contains(const ioPath& path, std::optional<Core::FileIdentity>& file) const
    {
        const auto same = m_spelled.equal_range(PathHash()(path));
        if (std::any_of(same.first, same.second, [&](const auto& entry) { return entry.second->HasSourcePath(path); }))
            return true;
        file = Core::GetFileIdentity(path);
        return file && Contains(*file);
    }

    bool Contains(const Core::FileIdentity& file) const
    {
        if (!m_files) {
            m_files.emplace();
            for (const auto& item : m_items)
                if (const auto f = Core::GetFileIdentity(item->GetSourcePath()))
                    m_files->insert(*f);
        }
        return m_files->count(file) > 0;
    }

private:
    const std::vector<ItemPtr>& m_items;
    // By the hash of each source path: no copies of ten thousand paths to make or let go.
    std::unordered_multimap<std::size_t, const DataItem*> m_spelled;
    mutable std::optional<std::set<Core::FileIdentity, FileIdentityLess>> m_files;
};

// The names given, found by their hash in the list of what was given (no copies of the paths).
class GivenNames {
public:
    template <class Given>
    void Reset(const std::vector<Given>& given)
    {
        m_byHash.clear();
        m_byHash.reserve(given.size());
        for (std::size_t i = 0; i < given.size(); ++i)
            m_byHash.emplace(PathHash()(given[i].path), i);
    }
    void Add(const ioPath& path, std::size_t at) { m_byHash.emplace(PathHash()(path), at); }
    bool Drain(const std::function<bool()>& more, bool& first) { return Util::DrainFront(m_byHash, more, first); }
    template <class Given>
    bool Contains(const std::vector<Given>& given, const ioPath& path) const
    {
        const auto same = m_byHash.equal_range(PathHash()(path));
        return std::any_of(same.first, same.second, [&](const auto& entry) { return given[entry.second].path == path; });
    }

private:
    std::unordered_multimap<std::size_t, std::size_t> m_byHash;
};

// What a past batch left on an item ("Finished", an error, a failed export) says nothing of
// the conversion that a changed preset or join would now make: the item waits as ready again.
// True when the item was changed.
bool ForgetBatchResult(DataItem& item)
{
    switch (item.GetStatus()) {
    case DataItemStatusFinished:
    case DataItemStatusConversionError:
    case DataItemStatusExportFailed:
    case DataItemStatusITunesMissing:
    case DataItemStatusUploadAppMissing:
    case DataItemStatusDvdBurnAppMissing:
        item.ResetToReady();
        return true;
    default:
        return false;
    }
}

}  // namespace

struct TranscoderModel::Impl {
    mutable std::mutex mutex;                 // guards the fields below; never held while observers run
    std::vector<ItemPtr> items;               // list order
    std::unordered_map<std::uint32_t, ItemPtr> byUid;  // the same items: rows look theirs up per change
    // The listed items' counts, kept by the items: a list of thousands is counted per change.
    std::shared_ptr<DataItem::Tally> tally = std::make_shared<DataItem::Tally>();
    ItemPtr joined;
    bool joinMode = false;
    PresetPtr generalPreset;
    bool sameAsSource = true;
    ioPath destinationFolder;
    bool destinationFromWatchFolder = false;
    bool lossless = false;
    bool converting = false;
    bool paused = false;
    MediaInfoExtractorQueue::Ptr queue;
    std::set<std::uint32_t> loading;          // uids whose media information is scheduled
    std::vector<std::uint32_t> waiting;       // scheduled before a queue was set

    // What the last assignment gave each listed item, in list order. While every item still
    // has it and the assignment was settled (no custom path had to move off a source) with
    // the order unchanged since, an append of items without custom paths gives the earlier
    // items what they have, so only the new ones need names.
    struct Assigned {
        ioPath path;
        bool custom = false;
        std::optional<Core::FileIdentity> file;  // the file already at that name, if any
    };
    std::vector<Assigned> assigned;
    bool assignedSettled = true;  // an empty list is
    struct UsedNames {
        const GivenNames& names;
        const std::vector<Assigned>& given;
    };
    static bool Contains(const PathSet& set, const ioPath& path) { return set.count(path) > 0; }
    static bool Contains(const UsedNames& used, const ioPath& path) { return used.names.Contains(used.given, path); }
    // The names in assigned, and the files already at them, to tell a new name or a new
    // source from them without going over the list.
    GivenNames assignedNames;
    std::set<Core::FileIdentity, FileIdentityLess> assignedFiles;
    // DataItem::OutputPathChanges() when assigned was made or last found to hold: while it
    // stays, no item's name was changed since but by the assignment itself.
    std::uint64_t pathChangesSeen = 0;
    ListedSources sources{items};

    Core::EventHandlerList<ITranscoderModelEvent> handlers;
    std::atomic<bool> statusPublishing{false};
    std::atomic<bool> statusDirty{false};
    std::uint32_t lastStatus = 0;             // touched only by the publishing thread

    ItemPtr FindLocked(std::uint32_t uid) const
    {
        if (uid == 0)
            return nullptr;
        if (const auto it = byUid.find(uid); it != byUid.end())
            return it->second;
        if (joined && joined->GetUid() == uid)
            return joined;
        return nullptr;
    }

    bool IsListedLocked(std::uint32_t uid) const
    {
        return byUid.count(uid) != 0;
    }

    std::uint32_t ComputeStatusLocked() const
    {
        std::uint32_t s = 0;
        if (!items.empty())
            s |= StatusHasItems;
        if (!loading.empty())
            s |= StatusLoading;
        if (std::any_of(items.begin(), items.end(), [](const ItemPtr& i) { return IsReady(*i); }))
            s |= StatusHasReadyItems;
        if (converting)
            s |= StatusConverting;
        if (converting && !paused)
            s |= StatusPausable;
        return s;
    }

    // Output paths from the destination rules, unique within the list and never a listed
    // source, so no conversion overwrites an input of the list or another's output.
    void AssignOutputPathsLocked()
    {
        pathChangesSeen = DataItem::OutputPathChanges();
        sources.Reset();
        PathSet used;
        used.reserve(items.size());
        for (const auto& item : items)
            if (item->IsOutputPathCustom())
                used.insert(item->GetOutputPath());
        bool settled = true;
        assigned.clear();
        assigned.reserve(items.size());
        for (const auto& item : items) {
            if (item->IsOutputPathCustom()) {
                ioPath custom = item->GetOutputPath();
                if (sources.Contains(custom)) {
                    custom = NotSourceLocked(custom, sources, used);
                    item->AssignOutputPath(custom);
                    used.insert(custom);
                    settled = false;
                }
                assigned.push_back({custom, true, Core::GetFileIdentity(custom)});
                continue;
            }
            ioPath output = MakeUniqueLocked(*item, used, sources);
            item->AssignOutputPath(output);
            used.insert(output);
            assigned.push_back({output, false, Core::GetFileIdentity(output)});
        }
        assignedSettled = settled;
        assignedNames.Reset(assigned);
        assignedFiles.clear();
        for (const auto& a : assigned)
            if (a.file)
                assignedFiles.insert(*a.file);
        AssignJoinedOutputPathLocked();
    }

    // After items[firstNew..] were appended (their sources added to sources): the same paths
    // as AssignOutputPathsLocked, which it falls back to when the earlier items' names may
    // not stand as they are. Goes over the new items only.
    void AssignAppendedOutputPathsLocked(std::size_t firstNew)
    {
        if (!EarlierPathsStandLocked(firstNew)) {
            AssignOutputPathsLocked();
            return;
        }
        sources.ForgetFiles();
        const UsedNames used{assignedNames, assigned};
        for (std::size_t i = firstNew; i < items.size(); ++i) {
            DataItem& item = *items[i];
            std::optional<Core::FileIdentity> file;
            ioPath output = MakeUniqueLocked(item, used, sources, &file);
            if (file)
                assignedFiles.insert(*file);
            item.AssignOutputPath(output);
            assignedNames.Add(output, assigned.size());
            assigned.push_back({std::move(output), false, file});
        }
        AssignJoinedOutputPathLocked();
    }

    bool EarlierPathsStandLocked(std::size_t firstNew)
    {
        if (!assignedSettled || assigned.size() != firstNew || firstNew > items.size())
            return false;
        for (std::size_t i = firstNew; i < items.size(); ++i)
            if (items[i]->IsOutputPathCustom())
                return false;
        // Names changed elsewhere (a batch's free name, an item's own) since: look at each.
        const std::uint64_t changes = DataItem::OutputPathChanges();
        if (changes != pathChangesSeen) {
            for (std::size_t i = 0; i < firstNew; ++i)
                if (items[i]->IsOutputPathCustom() != assigned[i].custom || items[i]->GetOutputPath() != assigned[i].path)
                    return false;
            pathChangesSeen = changes;
        }
        // An earlier output that is one of the new sources must move off it.
        for (std::size_t i = firstNew; i < items.size(); ++i) {
            const ioPath source = items[i]->GetSourcePath();
            if (assignedNames.Contains(assigned, source))
                return false;
            if (!assignedFiles.empty())
                if (const auto f = Core::GetFileIdentity(source); f && assignedFiles.count(*f))
                    return false;
        }
        return true;
    }

    void AssignJoinedOutputPathLocked()
    {
        if (joined) {
            const ItemPtr first = items.empty() ? nullptr : items.front();
            if (first) {
                PathSet none;
                joined->AssignOutputPath(MakeUniqueLocked(*first, none, sources));
            } else {
                joined->AssignOutputPath(ioPath());
            }
        }
    }

    ioPath FolderForLocked(const DataItem& item) const
    {
        return (sameAsSource || destinationFolder.empty()) ? SourceFolderOf(item) : destinationFolder;
    }

    // The path, or the first "<name>_<n>.<ext>" beside it that is neither used nor a source.
    static ioPath NotSourceLocked(const ioPath& path, const ListedSources& sources, const PathSet& used)
    {
        const std::string stem = path.stem().utf8string(), ext = path.extension().utf8string();
        ioPath candidate = path;
        for (int n = 1; Contains(used, candidate) || sources.Contains(candidate); ++n)
            candidate = path.parent_path() / ioPath(stem + "_" + std::to_string(n) + ext);
        return candidate;
    }

    // A free name for the item's output (the joined item's follows its first part's).
    // file: what is at the name on disk already, if anything.
    template <class Used>
    ioPath MakeUniqueLocked(const DataItem& item, const Used& used, const ListedSources& sources,
                            std::optional<Core::FileIdentity>* file = nullptr) const
    {
        const ioPath folder = FolderForLocked(item);
        const std::string title = item.GetTitle();
        const std::string ext = ExtensionFor(item);
        auto nameFor = [&](int n) {
            std::string name = n == 0 ? title : title + "_" + std::to_string(n);
            if (!ext.empty())
                name += "." + ext;
            return folder / ioPath(name);
        };
        ioPath candidate = nameFor(0);
        std::optional<Core::FileIdentity> found;
        for (int n = 1; Contains(used, candidate) || sources.Contains(candidate, found); ++n) {
            candidate = nameFor(n);
            found.reset();
        }
        if (file)
            *file = found;
        return candidate;
    }
};

struct RemovedItems::Impl {
    std::vector<TranscoderModel::ItemPtr> items;
    std::unordered_map<std::uint32_t, TranscoderModel::ItemPtr> byUid;
    std::vector<TranscoderModel::Impl::Assigned> assigned;
    GivenNames assignedNames;
    std::set<Core::FileIdentity, FileIdentityLess> assignedFiles;
    ListedSources::Held sources;
    std::set<std::uint32_t> loading;
};

RemovedItems::RemovedItems() : m_impl(std::make_unique<Impl>()) {}
RemovedItems::~RemovedItems() = default;

bool RemovedItems::ReleaseSome(const std::function<bool()>& more)
{
    Impl& r = *m_impl;
    bool first = true;
    // The indexes first: they point into the items.
    using Util::DrainBack;
    using Util::DrainFront;
    return r.assignedNames.Drain(more, first) && DrainFront(r.sources.spelled, more, first)
        && (!r.sources.files || DrainFront(*r.sources.files, more, first)) && DrainFront(r.assignedFiles, more, first)
        && DrainFront(r.loading, more, first) && DrainFront(r.byUid, more, first) && DrainBack(r.assigned, more, first)
        && DrainBack(r.items, more, first);
}

TranscoderModel::TranscoderModel() : m_impl(MakePropagateConst<Impl>())
{
    m_impl->joined = std::make_shared<DataItem>(ioPath(), nullptr);
    m_impl->joined->SetStatus(DataItemStatusReady);
}

TranscoderModel::~TranscoderModel()
{
    MediaInfoExtractorQueue::Ptr queue;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        queue = m_impl->queue;
    }
    // The queue's workers read this model; they must be gone before it is.
    if (queue)
        queue->Shutdown();
}

void TranscoderModel::RegisterEventHandler(ITranscoderModelEvent* handler)
{
    m_impl->handlers.Add(handler);
}

void TranscoderModel::UnregisterEventHandler(ITranscoderModelEvent* handler)
{
    m_impl->handlers.Remove(handler);
}

// Reports the status when it differs from the last report. One thread at a time
// delivers; a thread that finds another delivering leaves it a note to look again, so
// reports arrive in order, the last one is the current status, and no lock of ours is
// held while observers run (they may call back, from any thread).
void TranscoderModel::PublishStatus()
{
    Impl& impl = *m_impl;
    impl.statusDirty.store(true);
    while (!impl.statusPublishing.exchange(true)) {
        impl.statusDirty.store(false);
        std::uint32_t status = 0;
        {
            std::lock_guard<std::mutex> lock(impl.mutex);
            status = impl.ComputeStatusLocked();
        }
        if (status != impl.lastStatus) {
            impl.lastStatus = status;
            impl.handlers.Execute(&ITranscoderModelEvent::OnModelStatusChanged, status);
        }
        impl.statusPublishing.store(false);
        if (!impl.statusDirty.load())
            break;
    }
}

void TranscoderModel::SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Ptr queue)
{
    std::vector<std::uint32_t> waiting;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->queue = queue;
        if (queue)
            waiting.swap(m_impl->waiting);
    }
    if (!waiting.empty())
        queue->Enqueue(waiting, [this](std::uint32_t done) { OnLoaded(done); });
}

void TranscoderModel::ScheduleLoad(const std::vector<std::uint32_t>& uids)
{
    MediaInfoExtractorQueue::Ptr queue;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        queue = m_impl->queue;
        if (!queue)
            m_impl->waiting.insert(m_impl->waiting.end(), uids.begin(), uids.end());
    }
    if (!queue)
        return;
    if (uids.size() == 1)
        queue->Enqueue(uids.front(), [this](std::uint32_t done) { OnLoaded(done); });
    else
        queue->Enqueue(uids, [this](std::uint32_t done) { OnLoaded(done); });
}

void TranscoderModel::OnLoaded(std::uint32_t uid)
{
    bool listed = false;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        listed = m_impl->IsListedLocked(uid);
        // A file that cannot be read is not part of the batch: untick it so that the counts
        // and the header's check box say what will be converted.
        if (listed) {
            const ItemPtr item = m_impl->FindLocked(uid);
            if (item && item->GetStatus() != DataItemStatusAnalyzing && !item->IsValidForTranscoding())
                item->SetChecked(false);
        }
    }
    if (listed)
        m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemChanged, uid);
    // Only now: the report that loading is over must follow every item's change report.
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->loading.erase(uid);
    }
    PublishStatus();
}

std::vector<std::uint32_t> TranscoderModel::AppendNewItems(std::vector<ItemPtr> items, bool newFiles)
{
    std::vector<std::uint32_t> uids;
    uids.reserve(items.size());
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    const std::size_t firstNew = m_impl->items.size();
    // Grown as push_back grows it: a list appended to in parts of a hundred was moved whole each time.
    if (m_impl->items.capacity() < firstNew + items.size())
        m_impl->items.reserve(std::max(firstNew + items.size(), 2 * m_impl->items.capacity()));
    for (auto& item : items) {
        uids.push_back(item->GetUid());
        if (item->GetStatus() == DataItemStatusAnalyzing)
            m_impl->loading.insert(m_impl->loading.end(), item->GetUid());
        m_impl->byUid[item->GetUid()] = item;
        item->SetTally(m_impl->tally);
        m_impl->sources.Add(*item);
        m_impl->items.push_back(std::move(item));
    }
    if (newFiles)
        m_impl->AssignAppendedOutputPathsLocked(firstNew);
    else
        m_impl->AssignOutputPathsLocked();
    return uids;
}

TranscoderModel::PresetPtr TranscoderModel::PresetOrGeneral(PresetPtr preset) const
{
    if (!preset) {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        preset = m_impl->generalPreset;
    }
    return preset;
}

void TranscoderModel::AddItem(const ioPath& path, PresetPtr preset)
{
    preset = PresetOrGeneral(std::move(preset));
    const auto uids = AppendNewItems({std::make_shared<DataItem>(path, std::move(preset))}, true);
    m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemAdded, uids.front());
    PublishStatus();
    ScheduleLoad(uids);
}

void TranscoderModel::AddListItems(const std::vector<ioPath>& paths, PresetPtr preset, const std::string& commonFolder)
{
    if (paths.empty())
        return;
    VLOG(1) << "Adding " << paths.size() << " files from " << commonFolder;
    preset = PresetOrGeneral(std::move(preset));
    // One trimmed preset for all: the items share it until one of them is edited.
    const TrimmedPreset trimmed = preset ? TrimmedPreset(*preset) : TrimmedPreset();
    std::vector<ItemPtr> items;
    items.reserve(paths.size());
    for (const auto& p : paths)
        items.push_back(std::make_shared<DataItem>(p, preset, trimmed));
    const auto uids = AppendNewItems(std::move(items), true);
    m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemListAdded, uids);
    PublishStatus();
    ScheduleLoad(uids);
}

void TranscoderModel::AddDVD(const ioPath& folder, PresetPtr preset, DvdFailureCallback failed)
{
    if (folder.empty()) {
        if (failed)
            failed(folder, Proc::INCORRECT_FILE_PATH);
        return;
    }
    auto title = Details::FindMainDvdTitle(folder);
    if (!title) {
        LOG(WARNING) << "No DVD title in " << folder;
        if (failed)
            failed(folder, Proc::CANT_OPEN_FILE);
        return;
    }
    ItemPtr item = std::make_shared<DataItem>(folder, PresetOrGeneral(std::move(preset)));
    item->SetDvdTitle(title->parts, title->label);
    const auto uids = AppendNewItems({item}, true);
    m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemAdded, uids.front());
    PublishStatus();
    ScheduleLoad(uids);
}

void TranscoderModel::RemoveItem(std::uint32_t uid)
{
    bool removed = false;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        auto it = std::find_if(m_impl->items.begin(), m_impl->items.end(), [uid](const ItemPtr& i) { return i->GetUid() == uid; });
        if (it != m_impl->items.end()) {
            (*it)->SetTally(nullptr);
            m_impl->items.erase(it);
            m_impl->byUid.erase(uid);
            m_impl->loading.erase(uid);
            removed = true;
            m_impl->AssignOutputPathsLocked();
        }
    }
    if (!removed)
        return;
    m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemRemoved, uid);
    PublishStatus();
}

void TranscoderModel::RemoveAllItems()
{
    TakeAllItems();
}

std::unique_ptr<RemovedItems> TranscoderModel::TakeAllItems()
{
    auto removed = std::make_unique<RemovedItems>();
    RemovedItems::Impl& r = *removed->m_impl;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        r.items.swap(m_impl->items);
        r.byUid.swap(m_impl->byUid);
        r.assigned.swap(m_impl->assigned);
        std::swap(r.assignedNames, m_impl->assignedNames);
        r.assignedFiles.swap(m_impl->assignedFiles);
        r.sources = m_impl->sources.Take();
        r.loading.swap(m_impl->loading);
        // The removed items count on in the old tally, which goes with the last of them.
        m_impl->tally = std::make_shared<DataItem::Tally>();
        m_impl->waiting.clear();
        m_impl->AssignOutputPathsLocked();
    }
    if (!r.items.empty()) {
        std::vector<std::uint32_t> uids;
        uids.reserve(r.items.size());
        for (const auto& item : r.items)
            uids.push_back(item->GetUid());
        m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemListRemoved, uids);
    }
    PublishStatus();
    return removed;
}

void TranscoderModel::ReorderItems(const std::vector<std::uint32_t>& uids)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<ItemPtr> ordered;
    ordered.reserve(m_impl->items.size());
    std::set<std::uint32_t> taken;
    for (std::uint32_t uid : uids) {
        if (taken.count(uid))
            continue;
        auto it = std::find_if(m_impl->items.begin(), m_impl->items.end(), [uid](const ItemPtr& i) { return i->GetUid() == uid; });
        if (it != m_impl->items.end()) {
            ordered.push_back(*it);
            taken.insert(uid);
        }
    }
    for (const auto& item : m_impl->items)
        if (!taken.count(item->GetUid()))
            ordered.push_back(item);
    m_impl->items.swap(ordered);
    // The names stay; a later assignment starts from the new order.
    m_impl->assignedSettled = false;
}

void TranscoderModel::DuplicateItems(const std::vector<std::uint32_t>& uids)
{
    std::vector<ItemPtr> copies;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        for (std::uint32_t uid : uids) {
            if (!m_impl->IsListedLocked(uid))
                continue;
            ItemPtr copy = m_impl->FindLocked(uid)->Clone(false);
            copy->SetOutputPathCustom(false);
            // A copy is a new row: the original's result and error are not its own.
            if (copy->IsValidForTranscoding()) {
                copy->SetStatus(DataItemStatusReady);
                copy->SetProcessingError(Proc::ProcessingError());
            }
            copies.push_back(std::move(copy));
        }
    }
    if (copies.empty())
        return;
    std::vector<std::uint32_t> toLoad;
    for (const auto& c : copies)
        if (c->GetStatus() == DataItemStatusAnalyzing)
            toLoad.push_back(c->GetUid());
    const auto added = AppendNewItems(std::move(copies), false);
    for (std::uint32_t uid : added)
        m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemAdded, uid);
    PublishStatus();
    if (!toLoad.empty())
        ScheduleLoad(toLoad);
}

void TranscoderModel::AddItemCopy(ItemPtr item)
{
    if (!item)
        return;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (m_impl->IsListedLocked(item->GetUid()))
            return;
    }
    const ioPath name = item->GetOutputPath().filename();
    const bool analysing = item->GetStatus() == DataItemStatusAnalyzing;
    const auto added = AppendNewItems({item}, false);
    m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemAdded, added.front());
    // Appending assigned a path by the destination rules; the item's own name is kept.
    if (!name.empty())
        UpdateDestFilePathForItem(added.front(), name);
    PublishStatus();
    if (analysing)
        ScheduleLoad(added);
}

void TranscoderModel::AbortPendingActions()
{
    MediaInfoExtractorQueue::Ptr queue;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        queue = m_impl->queue;
        m_impl->loading.clear();
        m_impl->waiting.clear();
    }
    if (queue)
        queue->RemoveAll();
    PublishStatus();
}

TranscoderModel::ItemPtr TranscoderModel::GetItemByUid(std::uint32_t uid) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->FindLocked(uid);
}

void TranscoderModel::NotifyItemChanged(std::uint32_t uid)
{
    if (!GetItemByUid(uid))
        return;
    m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemChanged, uid);
    PublishStatus();
}

void TranscoderModel::NotifyChangesRejected(std::uint32_t uid)
{
    NotifyItemChanged(uid);
}

std::uint32_t TranscoderModel::GetStatus() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->ComputeStatusLocked();
}

std::size_t TranscoderModel::GetItemCount() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->items.size();
}

namespace {

std::size_t CountOf(const std::atomic<std::int64_t>& count)
{
    return static_cast<std::size_t>(std::max<std::int64_t>(0, count.load()));
}

}  // namespace

std::size_t TranscoderModel::GetCheckedItemsCount() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return CountOf(m_impl->tally->checked);
}

TranscoderModel::ItemCounts TranscoderModel::GetItemCounts() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    ItemCounts counts;
    counts.total = m_impl->items.size();
    counts.checked = std::min(counts.total, CountOf(m_impl->tally->checked));
    return counts;
}

std::vector<TranscoderModel::ItemPtr> TranscoderModel::GetCheckedItems() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<ItemPtr> out;
    std::copy_if(m_impl->items.begin(), m_impl->items.end(), std::back_inserter(out), [](const ItemPtr& i) { return i->IsChecked(); });
    return out;
}

std::vector<TranscoderModel::ItemPtr> TranscoderModel::GetValidItems(bool checkedOnly) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<ItemPtr> out;
    std::copy_if(m_impl->items.begin(), m_impl->items.end(), std::back_inserter(out),
                 [checkedOnly](const ItemPtr& i) { return i->IsValidForTranscoding() && (!checkedOnly || i->IsChecked()); });
    return out;
}

std::vector<TranscoderModel::ItemPtr> TranscoderModel::GetValidCheckedItems() const
{
    return GetValidItems(true);
}

std::size_t TranscoderModel::GetReadyItemCount() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return static_cast<std::size_t>(
        std::count_if(m_impl->items.begin(), m_impl->items.end(), [](const ItemPtr& i) { return IsReady(*i); }));
}

std::size_t TranscoderModel::GetNotReadyItemCount() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return CountOf(m_impl->tally->analysing);
}

std::vector<TranscoderModel::ItemPtr> TranscoderModel::GetNotReadyItems() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<ItemPtr> out;
    std::copy_if(m_impl->items.begin(), m_impl->items.end(), std::back_inserter(out),
                 [](const ItemPtr& i) { return i->GetStatus() == DataItemStatusAnalyzing; });
    return out;
}

std::uint32_t TranscoderModel::GetFirstItemUid() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->items.empty() ? 0 : m_impl->items.front()->GetUid();
}

TranscoderModel::ItemPtr TranscoderModel::GetItemByIndex(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return index < m_impl->items.size() ? m_impl->items[index] : nullptr;
}

std::vector<std::uint32_t> TranscoderModel::GetItemUids() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<std::uint32_t> out;
    for (const auto& i : m_impl->items)
        out.push_back(i->GetUid());
    return out;
}

bool TranscoderModel::IsJoinModeEnabled() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->joinMode;
}

bool TranscoderModel::IsJoinModePossible() const
{
    return GetValidItems(false).size() >= 2;
}

void TranscoderModel::SetJoinModeEnabled(bool enabled)
{
    std::uint32_t joinedUid = 0;
    std::vector<std::uint32_t> changed;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (m_impl->joinMode == enabled)
            return;
        m_impl->joinMode = enabled;
        m_impl->joined->UpdatePreset(m_impl->generalPreset);
        m_impl->AssignOutputPathsLocked();
        joinedUid = m_impl->joined->GetUid();
        if (!m_impl->converting) {
            ForgetBatchResult(*m_impl->joined);
            for (const auto& item : m_impl->items)
                if (ForgetBatchResult(*item))
                    changed.push_back(item->GetUid());
        }
    }
    for (std::uint32_t uid : changed)
        m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemChanged, uid);
    m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemChanged, joinedUid);
}

std::uint32_t TranscoderModel::GetJoinedItemUid() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->joined->GetUid();
}

std::vector<TranscoderModel::ItemPtr> TranscoderModel::GetJoinParts() const
{
    std::vector<ItemPtr> parts = GetValidItems(true);
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const ItemPtr& i) { return i->GetAutoConvertFlag(); }),
                parts.end());
    return parts;
}

std::int64_t TranscoderModel::GetJoinedDuration() const
{
    std::int64_t total = 0;
    for (const auto& item : GetJoinParts())
        total += item->GetDestinationDuration(true);
    return total;
}

std::string TranscoderModel::InputFormatKey(const DataItem& item) { return FormatKeyOf(item); }

bool TranscoderModel::AreAllInputFormatsEqual() const
{
    const auto items = GetValidItems(false);
    if (items.empty())
        return false;
    const std::string first = FormatKeyOf(*items.front());
    return std::all_of(items.begin() + 1, items.end(), [&](const ItemPtr& i) { return FormatKeyOf(*i) == first; });
}

std::vector<std::uint32_t> TranscoderModel::GetSelectedItemIndices() const
{
    std::vector<std::uint32_t> out;
    for (const auto& item : GetCheckedItems())
        out.push_back(item->GetUid());
    return out;
}

void TranscoderModel::UpdateGeneralPreset(PresetPtr preset)
{
    std::vector<std::uint32_t> changed;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->generalPreset = preset;
        for (const auto& item : m_impl->items) {
            item->UpdatePreset(preset);
            if (!m_impl->converting)
                ForgetBatchResult(*item);
            changed.push_back(item->GetUid());
        }
        m_impl->joined->UpdatePreset(preset);
        if (!m_impl->converting)
            ForgetBatchResult(*m_impl->joined);
        m_impl->AssignOutputPathsLocked();
    }
    for (std::uint32_t uid : changed)
        m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemChanged, uid);
    PublishStatus();
}

TranscoderModel::PresetPtr TranscoderModel::GetGeneralPreset() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->generalPreset;
}

std::vector<ioPath> TranscoderModel::GetSourcePaths() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<ioPath> paths;
    paths.reserve(m_impl->items.size());
    for (const auto& item : m_impl->items) {
        const auto parts = item->GetSourceParts();
        if (parts.empty())
            paths.push_back(item->GetSourcePath());
        else
            paths.insert(paths.end(), parts.begin(), parts.end());
    }
    return paths;
}

void TranscoderModel::UpdateDestFilePathForItem(std::uint32_t uid, const ioPath& path)
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        const ItemPtr item = m_impl->FindLocked(uid);
        if (!item || path.empty())
            return;
        ioPath target = path;
        if (!target.is_absolute() && target.parent_path().empty()) {
            const ioPath current = item->GetOutputPath();
            target = (current.empty() ? m_impl->FolderForLocked(*item) : current.parent_path()) / path;
        }
        if (target.extension().empty()) {
            const std::string ext = ExtensionFor(*item);
            if (!ext.empty())
                target = ioPath(target.utf8string() + "." + ext);
        }
        // A custom name may be a listed source: the source is kept, the output takes a free name.
        m_impl->sources.ForgetFiles();
        item->SetOutputPath(Impl::NotSourceLocked(target, m_impl->sources, {}));
        item->SetOutputPathCustom(true);
        m_impl->assignedSettled = false;
    }
    NotifyItemChanged(uid);
}

void TranscoderModel::UpdateDestFilePathForItems()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->AssignOutputPathsLocked();
}

void TranscoderModel::SetDestinationTheSameAsSource(bool same)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->sameAsSource = same;
    m_impl->AssignOutputPathsLocked();
}

void TranscoderModel::SetDestinationDirectoryPath(const ioPath& folder, bool fromWatchFolder)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->destinationFolder = folder;
    m_impl->destinationFromWatchFolder = fromWatchFolder;
    m_impl->AssignOutputPathsLocked();
}

ioPath TranscoderModel::GetDestinationDirectoryPath() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->destinationFolder;
}

bool TranscoderModel::IsDestinationTheSameAsSource() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->sameAsSource;
}

void TranscoderModel::SetLosslessConversionEnabled(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->lossless = enabled;
}

bool TranscoderModel::IsLosslessConversionEnabled() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->lossless;
}

bool TranscoderModel::GetAutoConvertFlag(std::uint32_t uid) const
{
    const ItemPtr item = GetItemByUid(uid);
    return item && item->GetAutoConvertFlag();
}

void TranscoderModel::SetAutoConvertFlag(std::uint32_t uid, bool autoConvert)
{
    if (const ItemPtr item = GetItemByUid(uid))
        item->SetAutoConvertFlag(autoConvert);
}

void TranscoderModel::ApplyEffectToAllItems(std::uint32_t uid, const EffectList& effects)
{
    const ItemPtr source = GetItemByUid(uid);
    if (!source)
        return;
    const auto sourceVideo = source->GetVideoEditStreams();
    const auto sourceAudio = source->GetAudioEditStreams();
    auto entryOf = [](const std::vector<Proc::SettingsEditStream::SP>& streams, const std::string& classId,
                      const std::string& tag) -> Proc::SettingsPtr {
        if (streams.empty())
            return nullptr;
        for (const auto& e : streams.front()->GetEntries())
            if (e.settings && e.settings->GetClassId() == classId && e.tag == tag)
                return e.settings;
        return nullptr;
    };
    auto applyTo = [](const std::vector<Proc::SettingsEditStream::SP>& targets, const Proc::SettingsPtr& record,
                      const std::string& classId, const std::string& tag) {
        for (const auto& t : targets) {
            if (record)
                t->AddSettings(record->Clone(), tag);
            else
                t->RemoveSettings(classId, tag);
        }
    };
    std::vector<std::uint32_t> changed;
    for (const auto& target : GetValidItems(false)) {
        if (target->GetUid() == uid)
            continue;
        const auto video = target->GetVideoEditStreams();
        const auto audio = target->GetAudioEditStreams();
        for (const auto& [classId, tag] : effects) {
            const Proc::SettingsPtr v = entryOf(sourceVideo, classId, tag);
            const Proc::SettingsPtr a = entryOf(sourceAudio, classId, tag);
            if (v || !a)
                applyTo(video, v, classId, tag);
            if (a || !v)
                applyTo(audio, a, classId, tag);
        }
        changed.push_back(target->GetUid());
    }
    for (std::uint32_t c : changed)
        m_impl->handlers.Execute(&ITranscoderModelEvent::OnItemChanged, c);
}

void TranscoderModel::SetTranscodingFeaturesCapabilitiesForItem(std::uint32_t uid, TranscodingFeatures features, bool estimated)
{
    const ItemPtr item = GetItemByUid(uid);
    if (!item)
        return;
    item->SetTranscodingFeatures(features, estimated);
    NotifyItemChanged(uid);
}

void TranscoderModel::SetTranscoding(bool converting, bool paused)
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->converting = converting;
        m_impl->paused = converting && paused;
    }
    PublishStatus();
}

void TranscoderModel::OnAllTranscodingCompleted(bool success, const std::vector<ioPath>& outputs)
{
    m_impl->handlers.Execute(&ITranscoderModelEvent::OnAllTranscodingCompleted, success, outputs);
}

void TranscoderModel::OnAllTranscodingAborted(const std::vector<ioPath>& outputs)
{
    m_impl->handlers.Execute(&ITranscoderModelEvent::OnAllTranscodingAborted, outputs);
}

}  // namespace Tavrin
