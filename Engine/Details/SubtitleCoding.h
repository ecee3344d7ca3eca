#pragma once
// Text subtitles decoded from one codec and encoded in another, for conversion and for
// extraction alike.
#include "Engine/Details/AvHelpers.h"

#include <functional>
#include <optional>

namespace Tavrin::Engine::Details {

// An encoder context for the codec that takes the decoder's script header (its styles);
// not opened yet. Throws ENCODER_NOT_EXISTS when there is no such encoder.
CodecContextPtr MakeSubtitleEncoder(AVCodecID codec, const AVCodecContext* decoder);

// Maps the start of a text (µs from the source's start) to its output time (µs); none
// leaves the text out.
using SubtitlePlacement = std::function<std::optional<int64_t>(int64_t)>;

// Decodes one packet of the input stream and encodes its text into out (time base µs,
// stream index left to the caller). False when the packet gives nothing to write; a
// packet that does not decode is logged and counted by the caller's false.
bool RecodeSubtitle(AVCodecContext* decoder, AVCodecContext* encoder, const AVPacket* in, const AVStream* stream,
                    int64_t sourceStartUs, const SubtitlePlacement& place, AVPacket* out);

}  // namespace Tavrin::Engine::Details
