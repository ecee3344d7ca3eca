#pragma once
// Rates of encoders that are given no bitrate: a quality (CRF, qscale), the pictures of a GIF,
// ProRes. Measured by converting test-pattern clips (a moving pattern with a tone, 320x240
// and 640x360, 25 fps) through the converter with the shipped presets; see MeasuredRate.cpp.
#include "ClientAPI/SizeEstimate.h"
#include "Core/Property.h"

#include <optional>

namespace Tavrin::ClientAPI {

// Whether the video codec settings are sized by a measured rate rather than a bitrate.
bool HasMeasuredRate(const Core::Property& videoCodec);
// Bit/s of the video stream for that frame; empty when the settings follow a bitrate.
std::optional<double> MeasuredVideoRate(const Core::Property& videoCodec, const OutputFrame& frame);

}  // namespace Tavrin::ClientAPI
