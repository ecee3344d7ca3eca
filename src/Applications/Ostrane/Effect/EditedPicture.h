#pragma once
// The picture a caption or a watermark is placed on: the source's frame after the item's
// crop, turns and other edits, as the Output view shows it and as the conversion overlays it.
#include "Shared/FrameInfo.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/EditedFrame.h"

#include <QRectF>

#include <optional>

namespace Tavrin::Effects {

inline Conf::FrameInfo EditedPicture(const DataItem& item, Conf::FrameInfo source)
{
    const auto [width, height] = EditedFrameSize(item, static_cast<int>(source.width), static_cast<int>(source.height));
    source.width = static_cast<decltype(source.width)>(width);
    source.height = static_cast<decltype(source.height)>(height);
    return source;
}

// The edited picture of the item's video; nothing when its streams are not known.
inline std::optional<Conf::FrameInfo> EditedPictureOf(const DataItem& item)
{
    const auto streams = item.GetVideoStreamsInfo();
    if (streams.empty() || !streams.back().videoCodec)
        return std::nullopt;
    return EditedPicture(item, streams.back().videoCodec->GetFrameInfo());
}

// Where the conversion puts the overlay now, as a part of the edited picture (0..1), also after
// a crop or a turn made since it was placed; nothing when the item has no picture to place it on.
inline std::optional<QRectF> PlacedOverlayFrame(const DataItem& item, const Proc::SettingsWatermarkMixer& overlay)
{
    const auto picture = EditedPictureOf(item);
    if (!picture)
        return std::nullopt;
    const Conf::FrameInfo& video = *picture;
    const OverlayPlace place = OverlayOnPicture(overlay, static_cast<int>(video.width), static_cast<int>(video.height));
    if (video.width == 0 || video.height == 0 || place.width <= 0 || place.height <= 0)
        return std::nullopt;
    return QRectF(double(place.x) / video.width, double(place.y) / video.height, double(place.width) / video.width,
                  double(place.height) / video.height);
}

}  // namespace Tavrin::Effects
