#pragma once
// Expected bitrates and output size of an item converted with a preset, before converting.
//
// The format is a preset's format description (Conf::IPreset::GetProperty() or
// TrimmedPreset::GetFormat()). Constant bitrates are taken as they stand; automatic ones
// (TAG_BITRATE_MODE_CBR_AUTO) follow AutoVideoBitrate / AutoAudioBitrate, which the runner
// uses too; variable ones are estimated from the quality, the output frame size and rate;
// lossless codecs from the sample or pixel rate.
#include "Core/Property.h"

#include <cstdint>
#include <string>

namespace Tavrin::ClientAPI {

// What is known of the source; zero means unknown.
struct SourceFacts {
    bool hasVideo = false;
    bool hasAudio = false;
    bool stillImage = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double frameRate = 0;
    std::int64_t videoBitrate = 0;  // bit/s
    std::int64_t audioBitrate = 0;  // bit/s of one audio stream
    std::int64_t sampleRate = 0;
    int channels = 0;
    int audioTracks = 1;  // selected audio tracks; each becomes an output stream
    // The picture after the item's own edits (crop, turns), which the preset's frame starts
    // from; zero: the source's.
    std::uint32_t editedWidth = 0;
    std::uint32_t editedHeight = 0;
    std::string pixelFormat = {};  // the decoded picture's (FFmpeg's name); empty: unknown
};

struct OutputBitrates {
    std::uint64_t video = 0;  // bit/s; for a still-image output the bits of the one picture
    std::uint64_t audio = 0;  // bit/s of all audio streams
    std::uint64_t Total() const { return video + audio; }
};

struct OutputFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double frameRate = 0;
};

// The frame a video stream of the format writes for this source: the resize node's custom size
// (exact, fitted with padding, or shrunk to fit keeping the aspect for "up to"), else the source's
// (1280x720 when unknown), rounded up to even sides when the encoder's pixel format needs them, as
// the converter does; the codec's frame rate, else the source's, else 25.
OutputFrame EstimateOutputFrame(const Core::Property& videoStream, const SourceFacts& source);

// Bitrate for an automatic video bitrate: the source's bitrate scaled to the output frame, kept
// between a quarter of and the codec's reference rate for that frame; the reference rate when
// the source's is unknown. Rounded to 1000 bit/s.
std::uint64_t AutoVideoBitrate(const std::string& codecId, const OutputFrame& frame, const SourceFacts& source);
// The source's audio bitrate within 64..320 kbit/s, or 64 kbit/s per channel when unknown.
std::uint64_t AutoAudioBitrate(const SourceFacts& source, int channels);

OutputBitrates EstimateOutputBitrates(const Core::Property& format, const SourceFacts& source);
// Bytes: the bitrates times the duration; for a still-image container the one picture.
std::uint64_t EstimateOutputSize(const Core::Property& format, const SourceFacts& source, std::int64_t durationUs);

}  // namespace Tavrin::ClientAPI
