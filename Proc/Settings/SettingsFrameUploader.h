#pragma once
// Uploads a frame for display: the effect that runs it replaces the frame by a copy the
// renderer owns. No parameters.
#include "Proc/Settings/Settings.h"

namespace Tavrin::Proc {

class SettingsFrameUploader : public SettingsT<SettingsFrameUploader> {
public:
    static constexpr const char* CLASS_ID = "$$FRAME_UPLOADER$$";

    bool operator==(const SettingsFrameUploader&) const { return true; }
};

}  // namespace Tavrin::Proc
