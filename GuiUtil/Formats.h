#pragma once
// Texts of sizes, bitrates and durations as the program shows them.
#include <QString>

#include <cstdint>
#include <string>

namespace Tavrin::Util {

// Decimals that suit a size: none below a megabyte, one below a gigabyte, else two.
int PrecisionForFileSize(std::uint64_t bytes, int kiloSize = 1000);
// "512 B", "12 KB", "1.5 MB". sizeUnit 0 picks the unit; 1 .. 4 force KB .. TB.
QString FormatFileSize(std::uint64_t bytes, int precision, int sizeUnit = 0, int kiloSize = 1000);
// "128 Kbps", "1.5 Mbps"; an empty text for 0 or less (unknown).
QString FormatBitrate(std::int64_t bitsPerSecond);
// format takes HH (hours, any number, at least two digits), mm and ss; negative counts 0.
QString DurationInSecondsToString(std::int64_t seconds, const QString& format);

// The language of an ISO 639-1 or 639-2 code ("eng", "ger", "de") in English; the code itself
// when it is not known; empty for none and for "und".
QString LanguageName(const std::string& code);

}  // namespace Tavrin::Util
