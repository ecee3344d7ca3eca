#pragma once
// Whether this machine's FFmpeg can write a preset: a muxer for its container that takes each
// stream's codec, and an encoder for each codec.
#include "Conf/IPreset.h"

#include <string>

namespace Tavrin::ClientAPI::Details {

// why (optional) receives the first missing piece, for the log.
bool IsPresetAvailable(const Conf::IPreset& preset, std::string* why = nullptr);

}  // namespace Tavrin::ClientAPI::Details
