#pragma once
// How a subtitle track of an item is named in the program's choosers.
#include "Transcoder/ModelStreamInfo.h"

#include <QString>

#include <cstddef>
#include <string>

namespace Tavrin::Converter::Subtitles::Details {

// "Language (title)", the language or the title alone, or "Track <n>" for position n - 1.
QString SubtitleTrackName(const ModelStreamInfo& track, std::size_t position);
// What a saved track's file is named after, behind the item's name: the track's title, else
// its language code, else "track<n>" for position n - 1 (UTF-8).
std::string SubtitleTrackFileTitle(const ModelStreamInfo& track, std::size_t position);

}  // namespace Tavrin::Converter::Subtitles::Details
