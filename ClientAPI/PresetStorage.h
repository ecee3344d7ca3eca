#pragma once
// The store of output presets: the standard catalogue shipped with the program and the
// user's own presets, each in a JSON preset file (see Details/PresetDocument.h).
//
// Only presets this machine's FFmpeg can write (muxer and every stream's encoder) are
// offered; the others stay in the store's copy of their file, so saving never loses them.
// Reads may come from any thread; the user-preset changes and LoadPresets are made on the
// GUI thread, where the observers are called (after the change, with no lock held, so an
// observer may save and reload the store).
#include "ClientAPI/IPresetStorageEvent.h"
#include "ClientAPI/PresetOrderer.h"
#include "Conf/IPreset.h"
#include "Core/EventHandlerList.h"
#include "Core/PropagateConstPtr.h"
#include "Core/RefCountable.h"
#include "Core/ioPath.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::ClientAPI {

class PresetStorage final : public IRefCountable {
public:
    // Groups of tags, in the order the presets panel shows them.
    enum PresetGroup { PresetGroupDevice = 0, PresetGroupFormat = 1, PresetGroupImages = 2, PresetGroupCustom = 3 };

    // Translation context of the preset and tag names (Qt translators installed by the application).
    static inline const std::string MESSAGE_DOMAIN = "presets";
    // The tag every user preset carries; a tag of PresetGroupCustom.
    static inline const std::string USER_PRESETS_TAG = "custom_user_presets";

    static boost::intrusive_ptr<PresetStorage> Create();

    PresetStorage(const PresetStorage&) = delete;
    PresetStorage& operator=(const PresetStorage&) = delete;

    // Lists follow the orderer from the next LoadPresets on.
    void SetPresetOrderer(std::shared_ptr<const PresetOrderer> orderer);

    // Replaces the store's contents with both files. Throws Core::IOException when the standard
    // file is missing or cannot be read; then the store keeps what it had. A missing user file
    // (the first run) or an empty user path means no user presets; an unreadable one is logged
    // and moved to "<name>.damaged" (see TakeDamagedUserFileCopy), so no save writes over it.
    void LoadPresets(const ioPath& standardPath, const ioPath& userPath);
    // Writes the standard presets to standardPath unless it is empty, and the user presets to
    // userPath unless it is empty (folders are created). Throws Core::IOException, also when
    // userPath is an unreadable user file that could not be moved aside: it is left as it is.
    void SavePresets(const ioPath& standardPath, const ioPath& userPath) const;
    // Where the last damaged user file was moved, once: empty when none was, or it was taken.
    ioPath TakeDamagedUserFileCopy();

    Core::EventPublisher<IPresetStorageEvent>& GetEventPublisher();

    // Every offered preset, in store order (standard presets, then user presets, then sorted by
    // the orderer).
    std::vector<Conf::IPresetPtr> GetPresets() const;
    // The offered preset with that id, or null.
    Conf::IPresetPtr GetPreset(const std::string& id) const;
    // The group's tags in order; a tag none of whose presets is offered is left out.
    std::vector<std::string> GetGroupTags(PresetGroup group) const;
    // Appends the offered presets carrying the tag, in store order. Conf::IPreset::KEY_DEFAULT_PRESET
    // is the tag of the presets shown by default.
    void GetPresetsByTag(const std::string& tag, std::vector<Conf::IPresetPtr>& out) const;

    // Display names, UTF-8: a standard preset's or a tag's English name through the translators
    // (context MESSAGE_DOMAIN); a user preset's own name as the user gave it; an unknown tag as it
    // stands; empty for a null preset.
    std::string LocalizedName(const Conf::IPresetPtr& preset) const;
    std::string LocalizedName(const std::string& tag) const;

    // Stores a user preset made by the preset editor and reports OnNewPreset with the stored copy,
    // which is returned. The copy carries KEY_USER_PRESET and USER_PRESETS_TAG; the preset's id
    // replaces the user preset of the same id, and an id that is empty or a standard preset's gets
    // a fresh one (the standard id becomes the made-from id when none is set). Throws
    // std::invalid_argument for a null preset.
    Conf::IPresetPtr AddPreset(const Conf::IPresetPtr& preset);
    // Removes the user preset of the preset's id and reports OnDeleteUserPreset; false, without an
    // event, for a null preset, a standard preset or an id the store does not hold.
    bool DeletePreset(const Conf::IPresetPtr& preset);

    void AddRef() const override;
    void Release() const override;
    long GetRefCount() const override;

private:
    PresetStorage();
    ~PresetStorage() override;

    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

using PresetStoragePtr = boost::intrusive_ptr<PresetStorage>;

}  // namespace Tavrin::ClientAPI
