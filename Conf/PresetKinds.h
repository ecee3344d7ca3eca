#pragma once
// Kinds of output presets, by their container and streams.
#include "Conf/IPreset.h"

namespace Tavrin::Conf::Utils {

// Writes pictures: a still-image container or an animated GIF.
bool IsImagePreset(const IPreset& preset);
// Writes still pictures (an image container).
bool IsStillImagePreset(const IPreset& preset);
// A picture preset whose picture settings can be edited: a still-image container with a
// video stream.
bool IsModyfiableImagePreset(const IPreset& preset);
// Writes sound only.
bool IsAudioPreset(const IPreset& preset);

}  // namespace Tavrin::Conf::Utils
