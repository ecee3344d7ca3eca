/*
 * Holds a gain and a normalisation switch, filed under the class id that IFilterAudioVolume names,
 * so both sides use one string.
 */
#pragma once
// Audio volume: a gain factor (1 = unchanged) or loudness normalisation.
#include "Proc/Settings/IFilterAudioVolume.h"
#include "Proc/Settings/Settings.h"

namespace Tavrin::Proc {

class SettingsFilterAudioVolume : public SettingsT<SettingsFilterAudioVolume> {
public:
    static constexpr const char* CLASS_ID = IFilterAudioVolume::CLASS_ID;

    SettingsFilterAudioVolume() = default;
    SettingsFilterAudioVolume(double gain, bool normalize) : m_gain(gain), m_normalize(normalize) {}

    double GetGain() const { return m_gain; }
    void SetGain(double gain) { m_gain = gain; }
    bool GetNormalize() const { return m_normalize; }
    void SetNormalize(bool on) { m_normalize = on; }

    // Both parts must be neutral: gain 1 with normalisation on is not empty. The comparison is
    // exact, so a computed gain of 0.9999999 counts as a change.
    bool IsEmpty() const override { return m_gain == 1.0 && !m_normalize; }
    bool operator==(const SettingsFilterAudioVolume& o) const
    {
        return m_gain == o.m_gain && m_normalize == o.m_normalize;
    }

private:
    double m_gain = 1.0;
    bool m_normalize = false;
};

}  // namespace Tavrin::Proc
