#pragma once
// The quality vocabulary of the per-item quality editors: the levels a row shows, the
// bitrate types and the two variable-bitrate scales (the editors' 1..100, higher is
// better, and the engine's 0..31, lower is better).
#include <QString>

#include <cstdint>

namespace Tavrin::Converter {

enum Quality : std::uint32_t { Undefined = 0, Original = 1, Low = 2, Normal = 3, Good = 4, High = 5, Best = 6 };

enum BitrateType : std::uint32_t { CBR = 0, VBR = 1 };

// The translated name of a level; empty for a value that is none.
QString GetQualityText(Quality quality);
// Low, Normal or High, by the nearest of the anchors 1, 50 and 100 (ties go lower).
Quality GetVBRQualityLevel(int quality);
// 31 - core when inverted (the engine's Vorbis scale runs the other way).
unsigned GetCoreVBRQuality(const unsigned& core, bool inverted);
int FromCoreVBRQuality(const unsigned& core);
std::int64_t ToCoreVBRQuality(const int& quality);

}  // namespace Tavrin::Converter

namespace Tavrin::Converter {

// Bits per second.
using Bitrate = std::uint64_t;
// The editors' variable-bitrate scale, 1 .. 100.
using VBRQuality = int;
// Bytes.
using ioSize = std::uint64_t;
// Microseconds.
using avTime = std::int64_t;

// Makes the aliases above known to Qt's meta-type system by the names the editors' signals
// use, so queued connections and signal spies carry their values. Idempotent.
void RegisterQualityEditorMetaTypes();

}  // namespace Tavrin::Converter

#include <QMetaType>
Q_DECLARE_METATYPE(Tavrin::Converter::BitrateType)
