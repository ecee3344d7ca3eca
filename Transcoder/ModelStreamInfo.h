#pragma once
// One stream of an item as the list, the editors and the statistics see it.
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tavrin {

struct ModelStreamInfo {
    std::string codecId;      // Conf codec id ("h264", "aac", "subrip")
    std::string language;     // ISO 639 code from the source; empty when none
    std::string title;
    std::uint32_t streamId = 0;      // the container's id of the stream
    std::uint32_t sourceIndex = 0;   // position of the stream in the source
    std::int64_t bitrate = 0;        // bit/s; 0 when unknown
    // The stream's codec description; for audio also as audioCodec, for video as videoCodec.
    std::shared_ptr<const Conf::IFormatCodec> formatCodec;
    std::shared_ptr<const Conf::IFormatCodecAudio> audioCodec;  // empty unless audio
    std::shared_ptr<const Conf::IFormatCodecVideo> videoCodec;  // empty unless video
};

}  // namespace Tavrin
