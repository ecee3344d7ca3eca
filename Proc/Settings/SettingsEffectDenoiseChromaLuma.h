#pragma once
// 3-D denoise strengths: spatial and temporal, for luma and chroma.
#include "Proc/Settings/Settings.h"

namespace Tavrin::Proc {

class SettingsEffectDenoiseChromaLuma : public SettingsT<SettingsEffectDenoiseChromaLuma> {
public:
    static constexpr const char* CLASS_ID = "$$DENOISE_CHROMA_LUMA$$";

    // A strength that is negative or not a number (0/0 from a zero level) is stored as 0.
    void SetStrengths(double lumaSpatial, double chromaSpatial, double lumaTemporal, double chromaTemporal);
    double GetLumaSpatial() const { return m_lumaSpatial; }
    double GetChromaSpatial() const { return m_chromaSpatial; }
    double GetLumaTemporal() const { return m_lumaTemporal; }
    double GetChromaTemporal() const { return m_chromaTemporal; }

    bool operator==(const SettingsEffectDenoiseChromaLuma& o) const;

private:
    double m_lumaSpatial = 4.0;
    double m_chromaSpatial = 3.0;
    double m_lumaTemporal = 6.0;
    double m_chromaTemporal = 4.5;
};

}  // namespace Tavrin::Proc
