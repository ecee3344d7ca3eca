#pragma once
// Frames of the crop feature, relative to the picture: (0, 0, 1, 1) is the whole picture.
#include <QRectF>

namespace Tavrin::Converter::UseCases {

// Where the frame stands on an item that has no crop yet.
inline const QRectF DEFAULT_POSITION_IN_SCENE(0.25, 0.25, 0.5, 0.5);
// The frame shown over the output view, where it cannot be edited.
inline const QRectF FULL_FRAME(0.0, 0.0, 1.0, 1.0);

}  // namespace Tavrin::Converter::UseCases
