#pragma once
// What the audio and the video quality controllers share: the codec tables, the engine's
// bitrate estimate, the size of a constant bitrate and the level of a bitrate against the
// preset's own.
#include "Transcoder/TrimmedPreset.h"
#include "src/Applications/Ostrane/QualityEditor/Types.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Converter::QualityRules {

// Items longer than this (µs) are never predicted: their size is computed.
inline constexpr std::int64_t MAX_PREDICTED_DURATION = 600000000;
inline constexpr std::int64_t DEFAULT_PREVIEW_CLIP_DURATION = 30000000;
inline constexpr int DEFAULT_VBR_QUALITY = 80;

// Audio codecs that may be VBR, and lossless ones whose size cannot be chosen.
const std::set<std::string>& AudioVbrCodecs();
const std::set<std::string>& LosslessAudioCodecs();
// Video codecs that may be VBR, with their default quality on the editors' scale.
const std::map<std::string, int>& VideoVbrCodecs();

std::string CodecIdOf(const TrimmedPreset& preset);
BitrateType BitrateTypeOf(const TrimmedPreset& preset);
// The engine's estimate (first, second) of the item converted with the preset, in bit/s.
std::pair<std::uint64_t, std::uint64_t> Estimate(DataItem& item, const TrimmedPreset& preset, bool mainOnly);
// Bytes of a constant bitrate over the duration.
std::uint64_t SizeOf(std::int64_t durationUs, std::uint64_t bitrate);
// Low .. Best by the share of the default bitrate.
Quality CbrLevel(std::uint64_t current, std::uint64_t defaultBitrate);

}  // namespace Tavrin::Converter::QualityRules
