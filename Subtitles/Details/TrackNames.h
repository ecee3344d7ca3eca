#pragma once
// How a subtitle track of an item is named in the program's choosers.
#include "Transcoder/ModelStreamInfo.h"

#include <QString>

#include <cstddef>

namespace Tavrin::Converter::Subtitles::Details {

// "Language (title)", the language or the title alone, or "Track <n>" for position n - 1.
QString SubtitleTrackName(const ModelStreamInfo& track, std::size_t position);

}  // namespace Tavrin::Converter::Subtitles::Details
