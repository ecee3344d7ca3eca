#pragma once
// What the preset editor lets the user choose, the lists it offers (only what this machine's
// FFmpeg can write and encode) and the preset tree made from a choice.
#include "Core/Property.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Gui::Details {

enum class RateMode { Automatic, Bitrate, Quality };

struct PresetChoice {
    std::string container;
    // Empty: no stream of that kind.
    std::string videoCodec;
    int width = 0, height = 0;          // 0: the source's size
    int frameRateNum = 0, frameRateDen = 1;  // 0: the source's rate
    RateMode videoRate = RateMode::Automatic;
    std::int64_t videoBitrate = 0;      // bit/s
    int videoQuality = 50;              // 1 .. 100
    std::string audioCodec;
    RateMode audioRate = RateMode::Automatic;
    std::int64_t audioBitrate = 0;
    int audioQuality = 50;
    std::int64_t sampleRate = 0;        // 0: the source's
    int channels = 0;                   // 0: the source's; 1 mono, 2 stereo
};

// Video and audio containers this machine can write, in the editor's order.
std::vector<std::string> OutputContainers();
bool IsAudioOnlyContainer(const std::string& container);
// The codecs of a kind (IPreset::STREAM_TYPE_VIDEO / _AUDIO) the container takes and this
// machine encodes, its own choice first; empty when there are none.
std::vector<std::string> EncodableCodecs(const std::string& container, const std::string& streamType);
// The constant bitrates / sample rates the audio encoder takes, ascending; a common list
// when it takes any.
std::vector<std::int64_t> AudioBitrates(const std::string& codec);
std::vector<std::int64_t> SampleRates(const std::string& codec);
// Whether the codec has a variable-bitrate quality the runner can give its encoder.
bool HasQualityMode(const std::string& codec);

// The choice as the base preset's tree shows it.
PresetChoice ChoiceOf(const Core::Property& root);
// The base preset's tree with the format node made from the choice.
Core::Property MakePresetRoot(const Core::Property& base, const PresetChoice& choice);

}  // namespace Tavrin::Gui::Details
