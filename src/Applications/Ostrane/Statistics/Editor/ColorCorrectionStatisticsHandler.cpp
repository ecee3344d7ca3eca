/*
 * Writes the colour page's latest values and ticks into the closing event and wipes them for the
 * next session. A slider is sent as its number or "default", a tick box as YES or NO, so no key is
 * left out when a control was not used.
 */
#include "src/Applications/Ostrane/Statistics/Editor/ColorCorrectionStatisticsHandler.h"

namespace Tavrin::Converter {

ColorCorrectionStatisticsHandler& ColorCorrectionStatisticsHandler::GetInstance()
{
    static ColorCorrectionStatisticsHandler instance;
    return instance;
}

void ColorCorrectionStatisticsHandler::FillStatistics(std::map<std::string, std::string>& parameters)
{
    parameters["BRIGHTNESS_CHANGED"] = Numeric(m_brightness);
    parameters["CONTRAST_CHANGED"] = Numeric(m_contrast);
    parameters["HUE_CHANGED"] = Numeric(m_hue);
    parameters["SATURATION_CHANGED"] = Numeric(m_saturation);
    // NOISE_LEVEL_CHANGED and REMOVE_NOISE_CHECKED are also used by the audio page; the event name
    // separates them.
    parameters["NOISE_LEVEL_CHANGED"] = Numeric(m_noiseLevel);
    parameters["AUTO_CONTRAST_CHECKED"] = Flag(m_autoContrast);
    parameters["AUTO_WB_CHECKED"] = Flag(m_autoWhiteBalance);
    parameters["MAGIC_ENHANCE_CHECKED"] = Flag(m_magicEnhance);
    parameters["REMOVE_NOISE_CHECKED"] = Flag(m_removeNoise);
}

void ColorCorrectionStatisticsHandler::ClearStatistics()
{
    m_brightness.reset();
    m_contrast.reset();
    m_hue.reset();
    m_saturation.reset();
    m_noiseLevel.reset();
    m_autoContrast = false;
    m_autoWhiteBalance = false;
    m_magicEnhance = false;
    m_removeNoise = false;
}

}  // namespace Tavrin::Converter
