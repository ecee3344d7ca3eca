#pragma once
// What the subtitle proxy asks of whoever saves subtitle tracks as files. GUI thread.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Tavrin::Converter::Transcoder::Adapters {

class IExtractSubtitles {
public:
    // Writes the item's subtitle track (an index into its subtitle tracks) beside its
    // output; codecID is the track's codec, trackTitle the title the track carries.
    virtual void ExtractSubtitlesTrack(std::uint32_t itemUid, std::size_t trackIndex, const std::string& codecID,
                                       const std::string& trackTitle) = 0;

protected:
    ~IExtractSubtitles() = default;
};

}  // namespace Tavrin::Converter::Transcoder::Adapters
