/*
 * Stores one sharpening strength.
 */
#pragma once
// Sharpening strength (unsharp-mask amount).
#include "Proc/Settings/Settings.h"

namespace Tavrin::Proc {

class SettingsEffectSharpen : public SettingsT<SettingsEffectSharpen> {
public:
    static constexpr const char* CLASS_ID = "$$SHARPEN$$";

    double GetLevel() const { return m_level; }
    void SetLevel(double level) { m_level = level; }

    // An exact comparison of doubles: levels that differ only by rounding make the records
    // unequal.
    bool operator==(const SettingsEffectSharpen& o) const { return m_level == o.m_level; }

private:
    double m_level = 0.0;
};

}  // namespace Tavrin::Proc
