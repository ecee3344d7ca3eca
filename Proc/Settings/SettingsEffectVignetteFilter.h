/*
 * Describes a vignette by three integers, a colour and a relative geometry, so the same record
 * suits frames of different sizes. IsEmpty is not overridden, so a record in a stream counts as an
 * effect whatever its values.
 */
#pragma once
// Darkened (or tinted) edges: three integer parameters, a colour and the geometry.
#include "Proc/Color.h"
#include "Proc/Settings/Settings.h"

#include <cstdint>

namespace Tavrin::Proc {

class SettingsEffectVignetteFilter : public SettingsT<SettingsEffectVignetteFilter> {
public:
    static constexpr const char* CLASS_ID = "$$VIGNETTE$$";

    SettingsEffectVignetteFilter() = default;
    // Sets only the integers; colour and geometry keep their defaults until SetColor and SetParams
    // are called.
    SettingsEffectVignetteFilter(int32_t type, int32_t blend, int32_t dither)
        : m_type(type), m_blend(blend), m_dither(dither) {}

    int32_t GetType() const { return m_type; }
    int32_t GetBlend() const { return m_blend; }
    int32_t GetDither() const { return m_dither; }
    void SetType(int32_t v) { m_type = v; }
    void SetBlend(int32_t v) { m_blend = v; }
    void SetDither(int32_t v) { m_dither = v; }

    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }

    // Centre (relative 0..1), radius and softness (relative to the half diagonal).
    void SetParams(double centerX, double centerY, double radius, double softness);
    double GetCenterX() const { return m_centerX; }
    double GetCenterY() const { return m_centerY; }
    double GetRadius() const { return m_radius; }
    double GetSoftness() const { return m_softness; }

    bool operator==(const SettingsEffectVignetteFilter& o) const;

private:
    int32_t m_type = 4;
    int32_t m_blend = 1;
    int32_t m_dither = 1;
    Color m_color;
    double m_centerX = 0.5;
    double m_centerY = 0.5;
    // In a 1920x1080 frame the half diagonal is about 1101 pixels, so 0.5 means a radius of about
    // 551 pixels around the centre.
    double m_radius = 0.5;
    double m_softness = 0.5;
};

}  // namespace Tavrin::Proc
