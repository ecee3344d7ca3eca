#pragma once
// Where an extracted subtitle track is written: "<item name>_<track title>.<format>" in
// the folder of the item's output, the format chosen by the track's codec.
#include "Core/ioPath.h"

#include <optional>
#include <string>

namespace Tavrin {

// The text subtitle format (IFormatFile::FORMAT_SRT, FORMAT_ASS, FORMAT_SSA) a codec id is
// written as; none for the other codecs, whose tracks are not extracted.
std::optional<std::string> SubtitleFormatForCodec(const std::string& codecId);

// The track title comes from the media file: separators, control characters and ".." are
// replaced, so the name stays one file name.
std::string SafeSubtitleTrackTitle(const std::string& trackTitle);

// The file for the track: the item title up to its last dot, "_", the cleaned track
// title, "." and the format. None without a format, or when the file would not lie
// directly in the folder.
std::optional<ioPath> SubtitleTrackFilePath(const ioPath& folder, const std::string& itemTitle,
                                            const std::string& trackTitle, const std::string& codecId);

}  // namespace Tavrin
