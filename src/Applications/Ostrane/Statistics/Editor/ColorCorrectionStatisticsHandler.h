/*
 * Holds the last state of the colour page's controls for one session. Setters only store, with no
 * range check and no comparison with the earlier value, so dragging brightness from 5 to 20 and
 * back to 0 is sent as "0", not as "default".
 */
#pragma once
// What the colour correction page changed in its session.
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"

namespace Tavrin::Converter {

class ColorCorrectionStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static ColorCorrectionStatisticsHandler& GetInstance();
    std::string GetTabName() const override { return "COLOR_CORRECTION"; }

    void SetBrightness(int value) { m_brightness = value; }
    void SetContrast(int value) { m_contrast = value; }
    void SetHue(int value) { m_hue = value; }
    void SetSaturation(int value) { m_saturation = value; }
    void SetNoiseLevel(int value) { m_noiseLevel = value; }
    // Ticks are sent as their final state; one that was set and cleared again cannot be told from
    // one never touched.
    void SetAutoContrast(bool checked) { m_autoContrast = checked; }
    void SetAutoWhiteBalance(bool checked) { m_autoWhiteBalance = checked; }
    void SetMagicEnhance(bool checked) { m_magicEnhance = checked; }
    void SetRemoveNoise(bool checked) { m_removeNoise = checked; }

protected:
    void FillStatistics(std::map<std::string, std::string>& parameters) override;
    void ClearStatistics() override;

private:
    ColorCorrectionStatisticsHandler() = default;

    std::optional<int> m_brightness;
    std::optional<int> m_contrast;
    std::optional<int> m_hue;
    std::optional<int> m_saturation;
    std::optional<int> m_noiseLevel;
    bool m_autoContrast = false;
    bool m_autoWhiteBalance = false;
    bool m_magicEnhance = false;
    bool m_removeNoise = false;
};

}  // namespace Tavrin::Converter
