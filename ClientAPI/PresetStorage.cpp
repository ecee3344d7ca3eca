/*
 * Keeps the standard and the user presets in memory and derives from them the lists the rest of
 * the program reads. LoadPresets, AddPreset and DeletePreset change Impl::state under the mutex
 * and then call Rebuild, which recomputes the offered presets, the tag groups and the tag names.
 * The getters read those derived members under the same mutex and return copies. Observers are
 * told through Impl::Notify after the mutex is released. SavePresets writes from state, not from
 * the derived lists, so presets that are not offered are written too.
 */
#include "ClientAPI/PresetStorage.h"

#include "ClientAPI/Details/PresetAvailability.h"
#include "ClientAPI/Details/PresetDocument.h"
#include "Conf/Preset.h"
#include "Core/IOException.h"

#include <QCoreApplication>
#include <QThread>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <stdio.h>

namespace Tavrin::ClientAPI {

using Details::PresetDocument;
using Details::TagInfo;

namespace {

using EventMethod = void (IPresetStorageEvent::*)(const Conf::IPresetPtr&);

// Exposes only registration to callers; firing the events stays with Impl, which owns the list
// this refers to.
class Publisher : public Core::EventPublisher<IPresetStorageEvent> {
public:
    explicit Publisher(Core::EventHandlerList<IPresetStorageEvent>& list) : m_list(list) {}
    void RegisterEventHandler(IPresetStorageEvent* observer) override { m_list.Add(observer); }
    void UnregisterEventHandler(IPresetStorageEvent* observer) override { m_list.Remove(observer); }

private:
    Core::EventHandlerList<IPresetStorageEvent>& m_list;
};

// Qt returns the source text when no installed translator knows it, so an untranslated name shows
// in English.
std::string Translate(const std::string& text)
{
    return QCoreApplication::translate(PresetStorage::MESSAGE_DOMAIN.c_str(), text.c_str()).toUtf8().toStdString();
}

bool HasTag(const Conf::IPreset& preset, const std::string& tag)
{
    const std::vector<std::string> tags = preset.GetTags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The tree with the user-preset flag and the user tag.
Core::Property AsUserPresetTree(Core::Property tree)
{
    // The tree was taken by value, so the caller's preset keeps its own flag and tags.
    tree.SetChildT(Conf::IPreset::KEY_USER_PRESET, true);
    Core::Property& tags = tree.GetOrAddChild(Conf::IPreset::KEY_TAGS);
    // The tags child may just have been created, and must be an array before an element is
    // appended.
    tags.SetType(Core::Property::Type::Array);
    bool tagged = false;
    for (const Core::Property& tag : tags)
        tagged = tagged || (tag.GetValueType() == Core::Property::ValueType::String &&
                            tag.GetString() == PresetStorage::USER_PRESETS_TAG);
    // A preset read back from the user file already has the tag; the check keeps it from gaining
    // another one with each load.
    if (!tagged)
        tags.AddChildT(std::string(), PresetStorage::USER_PRESETS_TAG);
    return tree;
}

// Moves the file to "<name>.damaged" (or "<name>.damaged.<n>" beside an earlier one); the
// new name, or empty when it could not be moved.
ioPath SetAside(const ioPath& file)
{
    const std::string base = file.utf8string() + ".damaged";
    // The names tried are "x.damaged", "x.damaged.1" and so on up to "x.damaged.99".
    for (int n = 0; n < 100; ++n) {
        const std::string candidate = n == 0 ? base : base + "." + std::to_string(n);
        // RENAME_NOREPLACE makes the check and the move one step: an existing target fails with
        // EEXIST instead of being overwritten, so earlier damaged copies survive.
        if (::renameat2(AT_FDCWD, file.native().c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            LOG(WARNING) << "The damaged user presets " << file << " are kept as " << candidate;
            return ioPath(candidate);
        }
        // Only a taken name is worth another try; other errors, such as a read-only folder, would
        // fail the same way for the next name.
        if (errno != EEXIST) {
            LOG(ERROR) << "Cannot set the damaged user presets " << file << " aside: " << std::strerror(errno);
            return {};
        }
    }
    LOG(ERROR) << "Cannot set the damaged user presets " << file << " aside: no free name";
    return {};
}

}  // namespace

// Holds the data behind the store. The mutex guards the orderer, state, damagedUserCopy and the
// derived members; the reference count is atomic and needs no lock.
struct PresetStorage::Impl {
    explicit Impl(PresetStorage& self) : owner(self), publisher(handlers) {}

    // What one load produced; replaced whole, so a failed load leaves the old state.
    struct State {
        PresetDocument standard;                      // the standard file as read, for saving
        std::vector<Conf::IPresetPtr> standardOffered;  // valid, unique and writable, file order
        std::vector<Conf::IPresetPtr> user;           // every user preset, offered or not
        ioPath unreadableUser;                         // a user file that could not be read nor set aside
    };

    PresetStorage& owner;
    // Starts at 0; the intrusive_ptr made in Create takes the first reference. Mutable because
    // AddRef and Release are const.
    mutable std::atomic<long> refs{0};
    // Must stay declared before publisher, which is constructed with a reference to it.
    Core::EventHandlerList<IPresetStorageEvent> handlers;
    Publisher publisher;

    mutable std::mutex mutex;
    std::shared_ptr<const PresetOrderer> orderer;
    State state;
    // Kept outside State so that a later load without damage does not discard a path nobody has
    // taken yet.
    ioPath damagedUserCopy;  // where a damaged user file was set aside, until taken
    // Derived from state by Rebuild.
    std::vector<Conf::IPresetPtr> offered;
    // Indexed by PresetGroup. A copy of the standard file's groups with the user's tags added, so
    // the additions never reach the standard file on saving.
    std::array<std::vector<TagInfo>, PresetDocument::GROUP_COUNT> groups;
    std::map<std::string, std::string> tagNames;

    // Called with the mutex held.
    void Rebuild()
    {
        // Standard presets go in first and so win over a user preset with the same id; among user
        // presets the earlier one wins.
        offered = state.standardOffered;
        std::set<std::string> ids;
        for (const Conf::IPresetPtr& p : offered)
            ids.insert(p->GetId());
        for (const Conf::IPresetPtr& p : state.user) {
            std::string why;
            if (ids.count(p->GetId())) {
                LOG(WARNING) << "User preset '" << p->GetId() << "' is not offered: its id is taken";
                continue;
            }
            if (!Details::IsPresetAvailable(*p, &why)) {
                LOG(WARNING) << "User preset '" << p->GetId() << "' is not offered: " << why;
                continue;
            }
            ids.insert(p->GetId());
            offered.push_back(p);
        }
        // Sorting comes after both kinds are joined, so an order file can place a user preset
        // among the standard ones.
        if (orderer)
            orderer->Sort(offered);

        groups = state.standard.groups;
        tagNames.clear();
        // A tag without a name is shown as itself, and emplace keeps the first name if a tag is
        // listed in several groups.
        for (const auto& group : groups)
            for (const TagInfo& info : group)
                tagNames.emplace(info.tag, info.name.empty() ? info.tag : info.name);
        // Tags that only user presets carry belong to the user's own group.
        auto& custom = groups[PresetGroupCustom];
        // The user tag is put at the front of its group, unless the standard file lists it there
        // and has thus chosen its place.
        if (std::none_of(custom.begin(), custom.end(), [](const TagInfo& t) { return t.tag == USER_PRESETS_TAG; })) {
            custom.insert(custom.begin(), TagInfo{USER_PRESETS_TAG, "My Presets"});
            tagNames.emplace(USER_PRESETS_TAG, "My Presets");
        }
        // Entering each new tag in tagNames as well keeps a tag shared by two user presets from
        // being listed twice. KEY_DEFAULT_PRESET is skipped because it marks the presets shown by
        // default and is no category.
        for (const Conf::IPresetPtr& p : state.user)
            for (const std::string& tag : p->GetTags())
                if (tag != Conf::IPreset::KEY_DEFAULT_PRESET && !tagNames.count(tag)) {
                    custom.push_back(TagInfo{tag, tag});
                    tagNames.emplace(tag, tag);
                }
    }

    // Searches the file's trees, not standardOffered, so the id of a standard preset this FFmpeg
    // cannot write stays reserved too. Call with the mutex held.
    bool IsStandardId(const std::string& id) const
    {
        return std::any_of(state.standard.presets.begin(), state.standard.presets.end(), [&](const Core::Property& tree) {
            const Core::Property* c = tree.FindChild(Conf::IPreset::KEY_ID);
            return c && c->GetValueType() == Core::Property::ValueType::String && c->GetString() == id;
        });
    }

    bool IsTaken(const std::string& id) const
    {
        return IsStandardId(id) || std::any_of(state.user.begin(), state.user.end(),
                                               [&](const Conf::IPresetPtr& p) { return p->GetId() == id; });
    }

    // Call with the mutex held. For "mp3_192" it tries "user_mp3_192_1", then "user_mp3_192_2" and
    // so on; an empty base gives "user_preset_1". The loop ends because the store holds finitely
    // many ids.
    std::string FreshUserId(const std::string& base) const
    {
        const std::string stem = "user_" + (base.empty() ? std::string("preset") : base) + "_";
        for (unsigned n = 1;; ++n) {
            const std::string id = stem + std::to_string(n);
            if (!IsTaken(id))
                return id;
        }
    }

    // Observers run on the GUI thread; a change made elsewhere is reported from the event loop.
    void Notify(EventMethod method, const Conf::IPresetPtr& preset)
    {
        // Call without the mutex: it is not recursive, and an observer that reads the store would
        // deadlock. Without an application object the handlers run directly on the calling thread.
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread()) {
            // The queued call holds a reference, so the store cannot be destroyed before its
            // observers have run.
            boost::intrusive_ptr<PresetStorage> self(&owner);
            QMetaObject::invokeMethod(
                app, [self, method, preset] { self->m_impl->handlers.Execute(method, preset); }, Qt::QueuedConnection);
            return;
        }
        handlers.Execute(method, preset);
    }
};

boost::intrusive_ptr<PresetStorage> PresetStorage::Create()
{
    return boost::intrusive_ptr<PresetStorage>(new PresetStorage());
}

// Rebuilding the empty state gives the custom group its "My Presets" entry, so tag names work
// before the first load.
PresetStorage::PresetStorage() : m_impl(std::make_unique<Impl>(*this))
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->Rebuild();
}

// Defined here because destroying m_impl needs the complete Impl type.
PresetStorage::~PresetStorage() = default;

void PresetStorage::AddRef() const
{
    m_impl->refs.fetch_add(1, std::memory_order_relaxed);
}

void PresetStorage::Release() const
{
    // The count before the subtraction is returned, so 1 means this was the last reference. The
    // acquire-release order makes other threads' earlier writes visible before the deletion.
    if (m_impl->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

long PresetStorage::GetRefCount() const
{
    return m_impl->refs.load(std::memory_order_acquire);
}

void PresetStorage::SetPresetOrderer(std::shared_ptr<const PresetOrderer> orderer)
{
    // Only stores the orderer; the lists change at the next Rebuild, which a load, an added preset
    // or a deleted one triggers.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->orderer = std::move(orderer);
}

void PresetStorage::LoadPresets(const ioPath& standardPath, const ioPath& userPath)
{
    if (standardPath.empty() || !standardPath.exists())
        TAVRIN_THROW(Core::IOException, "The presets file is missing: " + standardPath.utf8string());

    // Everything is read into locals without the lock. Readers are not held up by the file access,
    // and an exception leaves the store as it was.
    Impl::State state;
    ioPath damagedCopy;
    try {
        state.standard = PresetDocument::Read(standardPath);
    } catch (const Core::PropertyException& e) {
        TAVRIN_THROW(Core::IOException, "The presets file " + standardPath.utf8string() +
                                            " can not be read: " + e.GetDescription());
    }

    std::set<std::string> ids;
    std::size_t unsupported = 0;
    for (std::size_t i = 0; i < state.standard.presets.size(); ++i) {
        Conf::IPresetPtr preset;
        try {
            preset = Conf::Preset::Create(state.standard.presets[i]);
        } catch (const Core::PropertyException& e) {
            LOG(ERROR) << "Preset #" << i << " of " << standardPath << " is invalid: " << e.GetDescription();
            continue;
        }
        // The id is recorded before the availability check, so a second preset with this id is
        // dropped even if the first turns out not to be offered.
        if (!ids.insert(preset->GetId()).second) {
            LOG(ERROR) << "Preset id '" << preset->GetId() << "' appears twice in " << standardPath;
            continue;
        }
        std::string why;
        if (!Details::IsPresetAvailable(*preset, &why)) {
            VLOG(1) << "Preset '" << preset->GetId() << "' is not offered: " << why;
            ++unsupported;
            continue;
        }
        state.standardOffered.push_back(preset);
    }

    if (!userPath.empty() && userPath.exists()) {
        try {
            const PresetDocument user = PresetDocument::Read(userPath);
            // One invalid user preset is skipped and the rest still load; only a failure of the
            // whole file reaches the outer handler.
            for (const Core::Property& tree : user.presets) {
                try {
                    state.user.push_back(Conf::Preset::Create(AsUserPresetTree(tree)));
                } catch (const Core::PropertyException& e) {
                    LOG(WARNING) << "Skipping an invalid user preset of " << userPath << ": " << e.GetDescription();
                }
            }
        } catch (const std::exception& e) {
            LOG(WARNING) << "Can not read the user presets " << userPath << ": " << boost::diagnostic_information(e);
            state.user.clear();
            // The next save would write the new presets over the user's old ones: they are kept aside.
            damagedCopy = SetAside(userPath);
            // The file still sits at its old path, and SavePresets refuses to write there while
            // this is set. The next successful load replaces the state and with it this mark.
            if (damagedCopy.empty())
                state.unreadableUser = userPath;
        }
    }

    LOG(INFO) << "Presets loaded: " << state.standardOffered.size() << " offered, " << unsupported
              << " not supported by this FFmpeg, " << state.user.size() << " user presets";
    // The lock covers only the swap and the rebuild, so readers see either the old contents or the
    // new ones, never a mix.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->state = std::move(state);
    if (!damagedCopy.empty())
        m_impl->damagedUserCopy = damagedCopy;
    m_impl->Rebuild();
}

ioPath PresetStorage::TakeDamagedUserFileCopy()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // The exchange hands the path out and clears it in one locked step, so two callers cannot both
    // report the same damage.
    return std::exchange(m_impl->damagedUserCopy, ioPath());
}

void PresetStorage::SavePresets(const ioPath& standardPath, const ioPath& userPath) const
{
    PresetDocument standard;
    PresetDocument user;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // Checked before anything is written, so a refused save leaves the standard file alone as
        // well.
        if (!userPath.empty() && !m_impl->state.unreadableUser.empty() && m_impl->state.unreadableUser == userPath)
            TAVRIN_THROW(Core::IOException, "The user presets " + userPath.utf8string()
                                                + " could not be read; they are not written over");
        // The document as it was read, including invalid, repeated and unsupported presets that
        // the offered list lacks.
        if (!standardPath.empty())
            standard = m_impl->state.standard;
        for (const Conf::IPresetPtr& p : m_impl->state.user)
            user.presets.push_back(p->GetRoot());
    }
    // The files are written from the copies after the lock is released, so slow storage does not
    // block readers.
    if (!standardPath.empty())
        standard.Write(standardPath);
    if (!userPath.empty())
        user.Write(userPath);
}

Core::EventPublisher<IPresetStorageEvent>& PresetStorage::GetEventPublisher()
{
    return m_impl->publisher;
}

std::vector<Conf::IPresetPtr> PresetStorage::GetPresets() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->offered;
}

Conf::IPresetPtr PresetStorage::GetPreset(const std::string& id) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (const Conf::IPresetPtr& p : m_impl->offered)
        if (p->GetId() == id)
            return p;
    return nullptr;
}

std::vector<std::string> PresetStorage::GetGroupTags(PresetGroup group) const
{
    std::vector<std::string> tags;
    // The value becomes an array index below, so one outside the enumerators gives an empty list.
    if (group < PresetGroupDevice || group > PresetGroupCustom)
        return tags;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (const TagInfo& info : m_impl->groups[static_cast<std::size_t>(group)]) {
        const bool used = std::any_of(m_impl->offered.begin(), m_impl->offered.end(),
                                      [&](const Conf::IPresetPtr& p) { return HasTag(*p, info.tag); });
        // A tag listed twice in the group is returned once, at its first place.
        if (used && std::find(tags.begin(), tags.end(), info.tag) == tags.end())
            tags.push_back(info.tag);
    }
    return tags;
}

void PresetStorage::GetPresetsByTag(const std::string& tag, std::vector<Conf::IPresetPtr>& out) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (const Conf::IPresetPtr& p : m_impl->offered)
        if (HasTag(*p, tag))
            out.push_back(p);
}

std::string PresetStorage::LocalizedName(const Conf::IPresetPtr& preset) const
{
    if (!preset)
        return std::string();
    // Only standard names have translations; a user's name that happened to equal one must not be
    // changed.
    return preset->IsUserPreset() ? preset->GetName() : Translate(preset->GetName());
}

std::string PresetStorage::LocalizedName(const std::string& tag) const
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        const auto it = m_impl->tagNames.find(tag);
        if (it == m_impl->tagNames.end())
            return tag;
        // Copied under the lock, since a rebuild clears the map; the translation then runs without
        // it.
        name = it->second;
    }
    return Translate(name);
}

Conf::IPresetPtr PresetStorage::AddPreset(const Conf::IPresetPtr& preset)
{
    if (!preset)
        throw std::invalid_argument("A null preset can not be stored");
    Core::Property tree = AsUserPresetTree(preset->GetRoot());
    Conf::IPresetPtr stored;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        const std::string id = preset->GetId();
        // A standard id is never replaced. Storing an edited "mp3_192" that has no made-from id
        // gives a user preset "user_mp3_192_1" with "mp3_192" as its made-from id; a made-from id
        // already set is kept.
        if (id.empty() || m_impl->IsStandardId(id)) {
            if (!id.empty() && preset->GetBaseId().empty())
                tree.SetChildT(Conf::IPreset::KEY_BASE_ID, id);
            tree.SetChildT(Conf::IPreset::KEY_ID, m_impl->FreshUserId(id));
        }
        // Built after the id is settled and before the list is touched, so a tree that Create
        // rejects leaves the store unchanged.
        stored = Conf::Preset::Create(tree);
        auto& user = m_impl->state.user;
        const auto it = std::find_if(user.begin(), user.end(),
                                     [&](const Conf::IPresetPtr& p) { return p->GetId() == stored->GetId(); });
        // Replacing in place keeps the preset's position in the user list; a fresh id matches
        // nothing and is appended.
        if (it != user.end())
            *it = stored;
        else
            user.push_back(stored);
        m_impl->Rebuild();
    }
    // The event follows even when Rebuild did not offer the preset, for instance because its
    // encoder is missing.
    m_impl->Notify(&IPresetStorageEvent::OnNewPreset, stored);
    return stored;
}

bool PresetStorage::DeletePreset(const Conf::IPresetPtr& preset)
{
    if (!preset)
        return false;
    Conf::IPresetPtr removed;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        auto& user = m_impl->state.user;
        const auto it = std::find_if(user.begin(), user.end(),
                                     [&](const Conf::IPresetPtr& p) { return p->GetId() == preset->GetId(); });
        if (it == user.end()) {
            LOG(WARNING) << "Preset '" << preset->GetId() << "' is no user preset of the store; nothing deleted";
            return false;
        }
        // The store's own object is kept for the event, since the caller's preset only has to
        // share its id and may differ otherwise. It is taken before erase invalidates the
        // iterator.
        removed = *it;
        user.erase(it);
        m_impl->Rebuild();
    }
    m_impl->Notify(&IPresetStorageEvent::OnDeleteUserPreset, removed);
    return true;
}

}  // namespace Tavrin::ClientAPI
