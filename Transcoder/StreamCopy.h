#pragma once
// The one answer to "are the item's packets kept as they are?". The runner's job, the
// capability kinds (the row's and the presets' badges), the size estimates and the quality
// editors all ask here, so what the list promises is what the conversion writes.
#include "Transcoder/TrimmedPreset.h"

#include <cstdint>
#include <string>

namespace Tavrin {
class DataItem;

// Whether the preset's streams can take the item's packets unchanged: same codecs, no
// frame, rate, pixel or sample changes, no effect on any stream, a container that takes
// the codecs (and the display rotation of a source stored turned), and nothing the user asked of the output that a copy would not give (a
// bitrate or quality of their own from the quality editor). Cuts do not prevent it (they
// start at key frames), nor do quarter turns of a lossless save (a preset with a
// stream-metadata rotation) into a container that carries a display rotation. False for a
// damaged preset.
bool CanCopyStreams(const DataItem& item, const TrimmedPreset& preset);
// What keeps CanCopyStreams from a copy, in a few words for the log ("the preset's audio has
// 2 channel(s), the source's 1"); empty when the copy is possible.
std::string CopyRefusal(const DataItem& item, const TrimmedPreset& preset);

// Whether converting the item with the preset copies its packets: the copy is possible and
// allowed, by the lossless option (losslessEnabled) or, whatever that says, for a lossless
// save that turns the picture by metadata.
bool CopiesStreams(const DataItem& item, const TrimmedPreset& preset, bool losslessEnabled);
// Whether the preset turns the picture by a display rotation of the container.
bool TurnsByMetadata(const TrimmedPreset& preset);

// Whether the container's video track carries a display rotation (the mov family).
bool TakesDisplayRotation(const std::string& container);

// The number of channels of a channel-layout mask; 0 for a mask the library does not know.
int ChannelsOfLayout(std::uint64_t layout);

}  // namespace Tavrin
