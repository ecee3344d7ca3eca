#pragma once
// Lens distortion; a negative deviation bulges the picture outwards.
#include "Proc/Settings/Settings.h"

namespace Tavrin::Proc {

class SettingsEffectFishEye : public SettingsT<SettingsEffectFishEye> {
public:
    static constexpr const char* CLASS_ID = "$$FISH_EYE$$";

    double GetDeviation() const { return m_deviation; }
    void SetDeviation(double deviation) { m_deviation = deviation; }

    bool operator==(const SettingsEffectFishEye& o) const { return m_deviation == o.m_deviation; }

private:
    double m_deviation = 0.0;
};

}  // namespace Tavrin::Proc
