#pragma once
// The text of a subtitle file drawn into the picture, read before the subtitles filter
// reads it: the filter takes UTF-8 unless told the character set, and says only that it
// did not configure when a file is empty or unreadable.
#include "Engine/TranscodeJob.h"

#include <string>

namespace Tavrin::Engine {

// The character set the file's text is in, as iconv names it ("WINDOWS-1252"); empty when
// the text is UTF-8 or ASCII, starts with a byte-order mark, is not plain text (a media file
// whose demuxer reads its tracks), or cannot be read.
std::string SubtitleFileCharset(const std::string& path);

// Throws EngineException (SOURCE_FILE_IO_ERROR) naming the file, for a subtitle file of
// the steps that is empty or cannot be read.
void CheckSubtitleFiles(const std::vector<VideoStep>& steps);

}  // namespace Tavrin::Engine
