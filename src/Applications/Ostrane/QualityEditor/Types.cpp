/*
 * Supplies the conversions around quality values: level to translated text, slider quality to
 * level, and editor scale to core scale and back. It also registers the editor types with Qt's
 * meta-type system.
 */
#include "src/Applications/Ostrane/QualityEditor/Types.h"

#include <QCoreApplication>
#include <QMetaType>

#include <array>
#include <cmath>
#include <cstdlib>

namespace Tavrin::Converter {

QString GetQualityText(Quality quality)
{
    // Indexed by the enum's numeric value, so the order of the texts has to follow the enum.
    static const std::array<const char*, 7> texts{"Undefined", "Original", "Low", "Normal", "Good", "High", "Best"};
    if (quality >= texts.size())
        return {};
    return QCoreApplication::translate("ItemQualityEditor", texts[quality]);
}

Quality GetVBRQualityLevel(int quality)
{
    // The nearest anchor decides, and a tie keeps the earlier one: 75 is 25 away from both 50 and
    // 100 and stays Normal, while 76 is High.
    static const std::array<std::pair<int, Quality>, 3> anchors{{{1, Low}, {50, Normal}, {100, High}}};
    Quality level = anchors[0].second;
    int best = std::abs(anchors[0].first - quality);
    for (const auto& [anchor, value] : anchors) {
        const int distance = std::abs(anchor - quality);
        if (distance < best) {
            best = distance;
            level = value;
        }
    }
    return level;
}

// When inverted, core must not exceed 31, or the unsigned subtraction wraps around.
unsigned GetCoreVBRQuality(const unsigned& core, bool inverted) { return inverted ? 31 - core : core; }

int FromCoreVBRQuality(const unsigned& core)
{
    // Linear and reversed: core 31 maps to 1 and core 0 to 100.
    return static_cast<int>(std::round((static_cast<double>(core) - 31.0) * -99.0 / 31.0 + 1.0));
}

std::int64_t ToCoreVBRQuality(const int& quality)
{
    // Undoes FromCoreVBRQuality: 43 gives 17.85, rounded to 18.
    return static_cast<std::int64_t>(std::round((quality - 1) * 31.0 / -99.0 + 31.0));
}

void RegisterQualityEditorMetaTypes()
{
    // The static initializer runs the registration once, however often the function is called.
    static const bool registered = [] {
        qRegisterMetaType<Bitrate>("Tavrin::Converter::Bitrate");
        qRegisterMetaType<VBRQuality>("Tavrin::Converter::VBRQuality");
        qRegisterMetaType<ioSize>("Tavrin::Converter::ioSize");
        qRegisterMetaType<avTime>("Tavrin::Converter::avTime");
        qRegisterMetaType<BitrateType>("Tavrin::Converter::BitrateType");
        return true;
    }();
    (void)registered;
}

}  // namespace Tavrin::Converter
