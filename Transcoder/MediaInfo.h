#pragma once
// What media-information loading learns about one source: container, duration,
// size, streams and a small preview picture. A plain value; copied freely.
#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin {

enum class MediaStreamKind { Video = 1, Audio = 2, Subtitle = 3 };

struct VideoStreamDetails {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pixelAspectX = 1;  // sample aspect ratio; 1:1 when the source gives none
    std::uint32_t pixelAspectY = 1;
    std::int32_t frameRateNum = 0;   // 0/0 when unknown
    std::int32_t frameRateDen = 0;
    std::uint32_t rotation = 0;      // clockwise display rotation: 0, 90, 180 or 270
    bool interlaced = false;         // the source codes fields, not frames
    std::string pixelFormat;         // e.g. "yuv420p"; empty when unknown
};

struct AudioStreamDetails {
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::string channelLayout;       // e.g. "stereo"
    std::string sampleFormat;        // e.g. "fltp"
    std::uint32_t bitsPerSample = 0;
};

struct MediaStreamDetails {
    MediaStreamKind kind = MediaStreamKind::Video;
    std::uint32_t sourceIndex = 0;   // index of the stream in the source
    std::uint32_t streamId = 0;      // the container's own id of the stream
    std::string codecId;             // short codec name, e.g. "h264", "aac", "subrip"
    std::string codecName;           // descriptive codec name
    std::string language;            // ISO 639 code from the source; empty when none
    std::string title;
    std::int64_t bitrate = 0;        // bit/s; 0 when unknown
    bool isDefault = false;
    VideoStreamDetails video;
    AudioStreamDetails audio;
};

// Pixels are RGBA8888, rows of |stride| bytes (stride >= 4 * width).
struct PreviewFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t stride = 0;
    std::vector<std::uint8_t> pixels;

    bool IsEmpty() const { return width == 0 || height == 0 || pixels.empty(); }
    friend bool operator==(const PreviewFrame& a, const PreviewFrame& b)
    {
        return a.width == b.width && a.height == b.height && a.stride == b.stride && a.pixels == b.pixels;
    }
};

struct MediaInfo {
    std::string containerId;         // Conf container id, e.g. "mkv"
    std::string containerName;       // demuxer name, e.g. "matroska,webm"
    std::string containerLongName;
    std::int64_t durationUs = 0;     // 0 when unknown and for still images
    std::int64_t fileSize = 0;       // bytes (a DVD title: all its parts)
    std::int64_t bitrate = 0;        // overall bit/s
    bool isStillImage = false;
    std::vector<MediaStreamDetails> streams;  // in source order; attached cover pictures left out
    PreviewFrame preview;

    std::size_t CountStreams(MediaStreamKind kind) const
    {
        std::size_t n = 0;
        for (const auto& s : streams)
            n += s.kind == kind ? 1 : 0;
        return n;
    }
};

}  // namespace Tavrin
