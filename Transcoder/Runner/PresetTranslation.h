#pragma once
// How a preset's output settings become the engine's encodings for an item: the codec,
// bitrate or quality, frame size and rate, pixel format and channels it asks for, and the
// size this gives. Whether the packets are kept instead is Transcoder/StreamCopy's
// answer alone.
#include "ClientAPI/SizeEstimate.h"
#include "Conf/IPreset.h"
#include "Conf/OutputSettings.h"
#include "Engine/TranscodeJob.h"
#include "Proc/ProcessingError.h"
#include "Transcoder/MediaInfo.h"
#include "Transcoder/StreamCopy.h"
#include "Transcoder/TrimmedPreset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Runner {

// The item's streams that are converted, as the probe described them.
struct SourceStreams {
    const MediaStreamDetails* video = nullptr;
    std::vector<const MediaStreamDetails*> audio;  // the enabled tracks, in order
};
SourceStreams ChosenStreams(const DataItem& item, const MediaInfo& info);

// What the estimates need to know of the item's chosen streams.
ClientAPI::SourceFacts FactsOf(const DataItem& item);

// A preset's output settings, read once.
struct PresetOutput {
    Conf::IPresetPtr preset;  // the trimmed format as a preset
    std::optional<Conf::VideoOutputSettings> video;
    std::optional<Conf::AudioOutputSettings> audio;
    std::string container;
};
// Throws Exception when the preset is damaged.
PresetOutput ReadPresetOutput(const TrimmedPreset& preset);

// The video / audio encoding the preset asks for the source stream; an error (ENCODER_NOT_EXISTS)
// when no encoder writes its codec. The encoding is written whether or not packets get copied.
Proc::ProcessingError TranslateVideo(const PresetOutput& output, const TrimmedPreset& preset, const MediaStreamDetails& source,
                                     const ClientAPI::SourceFacts& facts, Engine::VideoEncoding& encoding);
Proc::ProcessingError TranslateAudio(const PresetOutput& output, const TrimmedPreset& preset, const MediaStreamDetails& source,
                                     const ClientAPI::SourceFacts& facts, Engine::AudioEncoding& encoding);

// Whether the preset is made for a device (its tags): an HDR source is turned into SDR for it.
bool IsDevicePreset(const Conf::IPreset* preset);

// Whether the item's output turns an HDR source into SDR: its encoding cannot keep HDR, or
// the item's preset is for a device. What the converter decides for the same item.
bool OutputToneMapsHdr(const DataItem& item, const PresetOutput& output, const MediaStreamDetails& source);

// The preset's own frame size as the last video step; empty when it keeps the source's.
// pictureAspect is the shape (width / height as shown) of the picture that enters it: a DVD
// frame takes the DVD pixel shape (4:3 or 16:9) nearest to it.
std::optional<Engine::ResizeStep> PresetResize(const Conf::VideoOutputSettings& video, double pictureAspect);

// The shape (width / height as shown) of the item's picture after its own edits.
double EditedPictureAspect(const DataItem& item, const MediaStreamDetails& video);

// The expected output size in bytes of the item converted with the preset.
std::uint64_t EstimateOutputSize(const DataItem& item, const TrimmedPreset& preset);

}  // namespace Tavrin::Runner
