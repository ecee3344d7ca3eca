#pragma once
// The picture a caption or a watermark is placed on: the source's frame after the item's
// crop, turns and other edits, as the Output view shows it and as the conversion overlays it.
#include "Shared/FrameInfo.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/EditedFrame.h"

namespace Tavrin::Effects {

inline Conf::FrameInfo EditedPicture(const DataItem& item, Conf::FrameInfo source)
{
    const auto [width, height] = EditedFrameSize(item, static_cast<int>(source.width), static_cast<int>(source.height));
    source.width = static_cast<decltype(source.width)>(width);
    source.height = static_cast<decltype(source.height)>(height);
    return source;
}

}  // namespace Tavrin::Effects
