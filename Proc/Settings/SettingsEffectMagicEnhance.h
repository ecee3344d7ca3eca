/*
 * Gathers the manual colour adjustments and the automatic corrections in a single record, so they
 * travel, clone and compare as one setting. The setters store values as given, which leaves the
 * ranges to the caller.
 */
#pragma once
// Colour adjustments: brightness -255..255, contrast -127..127, saturation as a factor
// (1 = unchanged), hue 0..359 degrees, and the automatic corrections as 0/1 flags.
#include "Proc/Settings/Settings.h"

#include <cstdint>

namespace Tavrin::Proc {

class SettingsEffectMagicEnhance : public SettingsT<SettingsEffectMagicEnhance> {
public:
    static constexpr const char* CLASS_ID = "$$MAGIC_ENHANCE$$";

    int32_t GetAutoContrast() const { return m_autoContrast; }
    void SetAutoContrast(int32_t on) { m_autoContrast = on; }
    int32_t GetBrightness() const { return m_brightness; }
    void SetBrightness(int32_t v) { m_brightness = v; }
    int32_t GetContrast() const { return m_contrast; }
    void SetContrast(int32_t v) { m_contrast = v; }
    int32_t GetAutoWhiteBalance() const { return m_autoWhiteBalance; }
    void SetAutoWhiteBalance(int32_t on) { m_autoWhiteBalance = on; }
    int32_t GetMagicEnhance() const { return m_magicEnhance; }
    void SetMagicEnhance(int32_t on) { m_magicEnhance = on; }
    double GetSaturation() const { return m_saturation; }
    void SetSaturation(double factor) { m_saturation = factor; }
    int32_t GetHue() const { return m_hue; }
    void SetHue(int32_t degrees) { m_hue = degrees; }

    // Empty when every value is at its default.
    bool IsEmpty() const override;
    // SettingsT::IsEqualTo relies on this operator, so a new field has to be compared here, or
    // records that differ in it would pass as equal. IsEmpty needs the same care.
    bool operator==(const SettingsEffectMagicEnhance& o) const;

private:
    int32_t m_autoContrast = 0;
    int32_t m_brightness = 0;
    int32_t m_contrast = 0;
    int32_t m_autoWhiteBalance = 0;
    int32_t m_magicEnhance = 0;
    // Being a factor, its neutral value is 1, unlike the zeros around it; starting from 0 would
    // take the colour out of the picture.
    double m_saturation = 1.0;
    int32_t m_hue = 0;
};

}  // namespace Tavrin::Proc
