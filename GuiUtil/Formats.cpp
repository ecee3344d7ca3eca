/*
 * Turns byte counts, bitrates, durations and language codes into display text. Unit texts pass
 * through the translator, while fractions are written in the C locale and so have a dot whatever
 * the user's locale. The precision function's result can be handed to the size formatter, provided
 * both get the same kiloSize.
 */
#include "GuiUtil/Formats.h"

#include "Core/DomainLocalizationManager.h"
#include "Core/LocalizationManager.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>

namespace Tavrin::Util {

int PrecisionForFileSize(std::uint64_t bytes, int kiloSize)
{
    // With a kiloSize of 1000, 999999 bytes get no decimals, 1000000 get one and 1000000000 get
    // two.
    const double k = kiloSize > 1 ? kiloSize : 1000;
    if (bytes < static_cast<std::uint64_t>(k * k))
        return 0;
    if (bytes < static_cast<std::uint64_t>(k * k * k))
        return 1;
    return 2;
}

QString FormatFileSize(std::uint64_t bytes, int precision, int sizeUnit, int kiloSize)
{
    static const std::array<const char*, 5> units{
        QT_TRANSLATE_NOOP("FileSize", "B"), QT_TRANSLATE_NOOP("FileSize", "KB"), QT_TRANSLATE_NOOP("FileSize", "MB"),
        QT_TRANSLATE_NOOP("FileSize", "GB"), QT_TRANSLATE_NOOP("FileSize", "TB")};
    // Dividing by 0 or 1 could not scale the value, so such a kiloSize counts as 1000.
    const double k = kiloSize > 1 ? kiloSize : 1000;
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    if (sizeUnit > 0) {
        // Units past TB are held at TB. Unit 2 divides twice, so 1500000 bytes with precision 1
        // give "1.5 MB".
        unit = std::min<std::size_t>(static_cast<std::size_t>(sizeUnit), units.size() - 1);
        for (std::size_t i = 0; i < unit; ++i)
            value /= k;
    } else {
        // 1536 bytes with a kiloSize of 1024 stop at 1.5 KB. The loop ends at TB, so larger sizes
        // just get a larger number.
        while (value >= k && unit + 1 < units.size()) {
            value /= k;
            ++unit;
        }
    }
    // Plain bytes are whole, so precision is ignored for them.
    const int decimals = unit == 0 ? 0 : qMax(0, precision);
    return QStringLiteral("%1 %2").arg(QLocale::c().toString(value, 'f', decimals),
                                       QCoreApplication::translate("FileSize", units[unit]));
}

QString FormatBitrate(std::int64_t bitsPerSecond)
{
    if (bitsPerSecond <= 0)
        return {};
    if (bitsPerSecond < 1000)
        return QCoreApplication::translate("Bitrate", "%1 bps").arg(bitsPerSecond);
    if (bitsPerSecond < 1000000)
        return QCoreApplication::translate("Bitrate", "%1 Kbps").arg(qRound64(bitsPerSecond / 1000.0));
    // 1500000 gives "1.5 Mbps" and 12000000 gives "12 Mbps".
    const double mbps = bitsPerSecond / 1000000.0;
    return QCoreApplication::translate("Bitrate", "%1 Mbps").arg(QLocale::c().toString(mbps, 'f', mbps < 10 ? 1 : 0));
}

QString DurationInSecondsToString(std::int64_t seconds, const QString& format)
{
    if (seconds < 0)
        seconds = 0;
    // 3725 seconds split into 1, 2 and 5, so "HH:mm:ss" becomes "01:02:05". Hours are not wrapped
    // at 24.
    const std::int64_t h = seconds / 3600;
    const std::int64_t m = (seconds / 60) % 60;
    const std::int64_t s = seconds % 60;
    QString text = format;
    text.replace(QLatin1String("HH"), QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
    text.replace(QLatin1String("mm"), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    text.replace(QLatin1String("ss"), QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0')));
    return text;
}

QString LanguageName(const std::string& code)
{
    return QString::fromStdString(
        Core::GetLocalizationManagerForDomain(Core::LocalizationManager::LANGUAGES_DOMAIN).Translate(code));
}

}  // namespace Tavrin::Util
