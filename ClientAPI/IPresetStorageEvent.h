#pragma once
// Observer of the preset store's user presets. Called on the GUI thread after the change has
// been made (a change made on another thread is reported later, queued to the GUI thread).
#include "Conf/IPreset.h"

namespace Tavrin::ClientAPI {

class IPresetStorageEvent {
public:
    virtual ~IPresetStorageEvent() = default;
    // A user preset was added (or replaced one of the same id); the argument is the stored preset.
    virtual void OnNewPreset(const boost::intrusive_ptr<const Conf::IPreset>& preset) = 0;
    // DeletePreset removed this user preset.
    virtual void OnDeleteUserPreset(const boost::intrusive_ptr<const Conf::IPreset>& preset) = 0;
};

}  // namespace Tavrin::ClientAPI
