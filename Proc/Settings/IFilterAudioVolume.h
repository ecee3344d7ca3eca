#pragma once
// Name of the audio volume filter; its settings record is SettingsFilterAudioVolume.
namespace Tavrin::Proc {

struct IFilterAudioVolume {
    static constexpr const char* CLASS_ID = "$$AUDIO_VOLUME$$";
};

}  // namespace Tavrin::Proc
