#pragma once
// The output container: streams, header, interleaved writing and the trailer.
// Packets written before the header (while an encoder still waits for its first
// frame) are held and written right after it.
#include "Core/PropagateConstPtr.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace Tavrin::Engine::Details {

class Muxer {
public:
    // Throws EngineException: MUXER_NOT_EXISTS, CAN_NOT_CREATE_OUTPUT_FILE.
    Muxer(const std::string& container, const std::string& destinationName, const std::string& path,
          const AVIOInterruptCB& interrupt);
    ~Muxer();

    AVFormatContext* Context();
    const AVFormatContext* Context() const;
    const AVOutputFormat* Format() const;
    // Whether the container takes the codec.
    bool Takes(AVCodecID codec) const;
    // The text subtitle codec converted subtitles take here (mov_text for MP4); NONE when none.
    AVCodecID TextSubtitleCodec() const;
    AVStream* AddStream();

    void WriteHeader(AVDictionary** options = nullptr);
    bool HeaderWritten() const;
    // Takes the packet's reference; its timestamps are in timeBase and are moved to the
    // stream's (final once the header is written). Throws NOT_ENOUGH_DISK_SPACE or TRANSCODING_EXCEPTION.
    void Write(AVPacket* packet, AVRational timeBase);
    // Write for a picture that is only there to be decoded, after the header: it gets no
    // duration, so an edit list ends with the pictures shown before it.
    void WriteLastingNothing(AVPacket* packet, AVRational timeBase);
    // Writes the trailer and closes the file.
    void Finish();

    // What went into one output stream, for checking the file before it is kept.
    struct Written {
        int64_t packets = 0;
        int64_t endUs = INT64_MIN;      // furthest presentation end, output time
        int64_t longestPacketUs = 0;    // the longest packet duration seen
    };
    // Per output stream, in stream order.
    const std::vector<Written>& WrittenStreams() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Engine::Details
