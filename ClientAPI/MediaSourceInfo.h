#pragma once
// What the file-information dialog and the statistics read of one source: its size,
// duration and, per stream, the codec and the bit rate.
#include "Core/Property.h"
#include "Core/ioPath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::ClientAPI {

class MediaSourceInfo {
public:
    struct Stream {
        int mediaType = 0;         // Proc::IReaderStream::MediaType
        Core::Property formatCodec; // TAG_BITRATE (bit/s) and TAG_BITRATE_MODE when known
        Core::Property codec;       // the codec tree: TAG_CODEC_ID, and TAG_FPS or TAG_SAMPLE_RATE
        std::string codecName;      // descriptive, e.g. "H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10"
        std::string language;       // ISO 639 code from the source; empty when none
        std::string title;
    };

    // Throws SourceOpenException (OpenSource.h) when the path is no readable media file.
    static std::shared_ptr<MediaSourceInfo> Create(const ioPath& path);

    MediaSourceInfo(std::string containerName, std::int64_t durationUs, std::int64_t sizeBytes,
                    std::int64_t bitrate, std::vector<Stream> streams);

    // Descriptive container name, e.g. "QuickTime / MOV".
    const std::string& GetContainerName() const { return m_containerName; }
    std::uint32_t GetStreamCount() const { return static_cast<std::uint32_t>(m_streams.size()); }
    // Microseconds; 0 when the source tells none.
    std::int64_t GetFileDuration() const { return m_durationUs; }
    std::int64_t GetFileSize() const { return m_sizeBytes; }
    // Overall bit/s; 0 when unknown.
    std::int64_t GetBitrate() const { return m_bitrate; }
    // The accessors by index throw std::out_of_range past GetStreamCount().
    int GetStreamMediaType(std::uint32_t index) const { return m_streams.at(index).mediaType; }
    const Core::Property& GetStreamFormatCodecInfo(std::uint32_t index) const { return m_streams.at(index).formatCodec; }
    const Core::Property& GetStreamCodecInfo(std::uint32_t index) const { return m_streams.at(index).codec; }
    const Stream& GetStream(std::uint32_t index) const { return m_streams.at(index); }

private:
    std::string m_containerName;
    std::int64_t m_durationUs;
    std::int64_t m_sizeBytes;
    std::int64_t m_bitrate;
    std::vector<Stream> m_streams;
};

}  // namespace Tavrin::ClientAPI
