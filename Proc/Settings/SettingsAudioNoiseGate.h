#pragma once
// Noise removal by a gate: sound below level dB is attenuated. Attack, release and hold
// in seconds; range is the attenuation factor's complement (1 = full).
#include "Proc/Settings/Settings.h"

namespace Tavrin::Proc {

class SettingsAudioNoiseGate : public SettingsT<SettingsAudioNoiseGate> {
public:
    static constexpr const char* CLASS_ID = "$$AUDIO_NOISE_GATE$$";

    SettingsAudioNoiseGate() = default;
    explicit SettingsAudioNoiseGate(double level) : m_level(level) {}
    SettingsAudioNoiseGate(double level, double attack, double release, double hold, float range)
        : m_level(level), m_attack(attack), m_release(release), m_hold(hold), m_range(range) {}

    double GetLevel() const { return m_level; }
    void SetLevel(double dB) { m_level = dB; }
    double GetAttack() const { return m_attack; }
    double GetRelease() const { return m_release; }
    double GetHold() const { return m_hold; }
    float GetRange() const { return m_range; }

    bool operator==(const SettingsAudioNoiseGate& o) const;

private:
    double m_level = -40.0;
    double m_attack = 0.03;
    double m_release = 0.08;
    double m_hold = 0.01;
    float m_range = 1.0f;
};

}  // namespace Tavrin::Proc
