/*
 * Holds an on/off switch together with the tuning values of the stabiliser. The switch alone
 * decides whether the record has an effect; the tuning is stored unchecked and stays in place
 * while the switch is off.
 */
#pragma once
// Video stabilisation: analysis (shakiness, accuracy, step size) and smoothing.
#include "Proc/Settings/Settings.h"

#include <cstdint>

namespace Tavrin::Proc {

class SettingsEffectStabilizer : public SettingsT<SettingsEffectStabilizer> {
public:
    static constexpr const char* CLASS_ID = "$$STABILIZER$$";

    // How the picture is zoomed to hide the moving borders.
    enum OptimalZooming : int32_t { OPTZOOM_DISABLED = 0, OPTZOOM_STATIC = 1, OPTZOOM_ADAPTIVE = 2 };

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    int32_t GetShakiness() const { return m_shakiness; }
    void SetShakiness(int32_t v) { m_shakiness = v; }
    int32_t GetSmoothing() const { return m_smoothing; }
    void SetSmoothing(int32_t v) { m_smoothing = v; }
    int32_t GetAccuracy() const { return m_accuracy; }
    void SetAccuracy(int32_t v) { m_accuracy = v; }
    int32_t GetStepSize() const { return m_stepSize; }
    void SetStepSize(int32_t v) { m_stepSize = v; }
    OptimalZooming GetOptimalZooming() const { return m_optimalZooming; }
    void SetOptimalZooming(OptimalZooming v) { m_optimalZooming = v; }

    // Changed tuning does not make a disabled record count: smoothing 30 with the switch off is
    // still empty.
    bool IsEmpty() const override { return !m_enabled; }
    bool operator==(const SettingsEffectStabilizer& o) const;

private:
    // Off by default, so a freshly made record is empty until SetEnabled(true), even though the
    // tuning below already has working values.
    bool m_enabled = false;
    int32_t m_shakiness = 5;
    int32_t m_smoothing = 15;
    int32_t m_accuracy = 15;
    int32_t m_stepSize = 6;
    OptimalZooming m_optimalZooming = OPTZOOM_STATIC;
};

}  // namespace Tavrin::Proc
