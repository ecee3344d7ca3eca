#pragma once
// The output settings of a preset's streams, read into plain values for the runner.
#include "Shared/FrameInfo.h"
#include "Conf/IPreset.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Tavrin::Conf {

struct CodecOutputSettings {
    std::string codecId;      // IFormatCodec::CODEC_ID_AUTO when the preset leaves it to the engine
    std::string bitrateMode;  // empty when the preset sets none
    std::optional<std::int64_t> bitrate;
    std::optional<std::int64_t> quality;
    bool multipass = false;
    std::map<std::string, std::string> encodeOptions;
};

struct VideoOutputSettings : CodecOutputSettings {
    // Set for a custom frame size; empty keeps the source size.
    std::optional<FrameInfo> frameSize;
    std::string resizeMode;    // Proc::IResize::MODE value; empty for an exact size
    std::string resizeMethod;  // Proc::IResize::METHOD value; empty for the default
    std::optional<Rational> frameRate;
    std::string pixelFormat;
    // The stream-metadata rotation (clockwise degrees: 0, 90, 180 or 270) of a lossless save:
    // a copy may then carry the item's quarter turns as the picture's display rotation.
    std::optional<int> rotation;
};

struct AudioOutputSettings : CodecOutputSettings {
    std::optional<std::int64_t> sampleRate;
    std::optional<std::uint64_t> layout;
    std::string sampleFormat;
};

// The first video / audio stream of the preset; empty when it has none. Throws
// Core::PropertyException when a stream lacks its codec node or a child has the wrong type.
std::optional<VideoOutputSettings> ReadVideoOutputSettings(const IPreset& preset);
std::optional<AudioOutputSettings> ReadAudioOutputSettings(const IPreset& preset);

}  // namespace Tavrin::Conf
