#pragma once
// Rotation by quarter turns; the angle is kept in degrees clockwise, 0, 90, 180 or 270.
#include "Proc/Settings/Settings.h"

#include <cstdint>

namespace Tavrin::Proc {

class SettingsEffectTranspose : public SettingsT<SettingsEffectTranspose> {
public:
    static constexpr const char* CLASS_ID = "$$TRANSPOSE$$";

    // Clockwise quarter turns.
    enum Rotation : int32_t { ROTATION_0 = 0, ROTATION_90 = 1, ROTATION_180 = 2, ROTATION_270 = 3 };

    SettingsEffectTranspose() = default;
    explicit SettingsEffectTranspose(int32_t angle) { SetAngle(angle); }

    // A further quarter turn clockwise / counter-clockwise.
    void AddAngle90();
    void SubAngle90();
    int32_t GetAngle() const { return m_angle; }
    // Any multiple of 90 degrees, negative ones included (-90 is 270); other angles are
    // truncated towards 0 to a multiple of 90.
    void SetAngle(int32_t angle);
    Rotation GetRotation() const { return static_cast<Rotation>(m_angle / 90); }

    bool IsEmpty() const override { return m_angle == 0; }
    bool operator==(const SettingsEffectTranspose& o) const { return m_angle == o.m_angle; }

private:
    int32_t m_angle = 0;
};

}  // namespace Tavrin::Proc
