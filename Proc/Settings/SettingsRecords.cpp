// Out-of-line members of the small records.
#include "Proc/Settings/CaptionsSettings.h"
#include "Proc/Settings/SettingsAudioNoiseGate.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectDenoiseChromaLuma.h"
#include "Proc/Settings/SettingsEffectMagicEnhance.h"
#include "Proc/Settings/SettingsEffectStabilizer.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsEffectVignetteFilter.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Proc/Settings/SettingsSubtitleMixer.h"

#include <cmath>

namespace Tavrin::Proc {

// The four values are stored as given. The rectangle is kept as an origin plus a size, not as two
// corners, so left 10 with width 100 ends before column 110.
void SettingsEffectCrop::SetRect(uint32_t left, uint32_t top, uint32_t width, uint32_t height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

// Two crops are equal only when origin and size both match, so moving a crop without resizing it
// counts as a change.
bool SettingsEffectCrop::operator==(const SettingsEffectCrop& o) const
{
    return m_left == o.m_left && m_top == o.m_top && m_width == o.m_width && m_height == o.m_height;
}

// Wrapping is left to SetAngle: from 270 the sum is 360, which is stored as 0.
void SettingsEffectTranspose::AddAngle90()
{
    SetAngle(m_angle + 90);
}

// From 0 the difference is -90, which SetAngle stores as 270.
void SettingsEffectTranspose::SubAngle90()
{
    SetAngle(m_angle - 90);
}

// Keeps m_angle at 0, 90, 180 or 270 whatever is passed in; AddAngle90 and SubAngle90 rely on this
// for wrapping.
void SettingsEffectTranspose::SetAngle(int32_t angle)
{
    // The division drops any part of a quarter turn, so 135 gives 1 and is stored as 90. C++ keeps
    // the sign in %, hence the + 4 and the second % 4: -90 gives -1, then 3, stored as 270; 450
    // gives 5, then 1, stored as 90.
    const int32_t quarters = ((angle / 90) % 4 + 4) % 4;
    m_angle = quarters * 90;
}

bool SettingsResizer::operator==(const SettingsResizer& o) const
{
    // The model bytes are compared in full, but last, so a difference in a cheaper field ends the
    // test early. The scale is compared exactly, without a tolerance.
    return m_implName == o.m_implName && m_mode == o.m_mode && m_customScale == o.m_customScale
        && m_modelData == o.m_modelData;
}

// Sets only the geometry; type, blend, dither and colour keep their values.
void SettingsEffectVignetteFilter::SetParams(double centerX, double centerY, double radius, double softness)
{
    m_centerX = centerX;
    m_centerY = centerY;
    m_radius = radius;
    m_softness = softness;
}

bool SettingsEffectVignetteFilter::operator==(const SettingsEffectVignetteFilter& o) const
{
    return m_type == o.m_type && m_blend == o.m_blend && m_dither == o.m_dither && m_color == o.m_color
        && m_centerX == o.m_centerX && m_centerY == o.m_centerY && m_radius == o.m_radius
        && m_softness == o.m_softness;
}

// The enabled flag takes part, so switching the stabilizer off makes the record differ even when
// its parameters stay the same.
bool SettingsEffectStabilizer::operator==(const SettingsEffectStabilizer& o) const
{
    return m_enabled == o.m_enabled && m_shakiness == o.m_shakiness && m_smoothing == o.m_smoothing
        && m_accuracy == o.m_accuracy && m_stepSize == o.m_stepSize && m_optimalZooming == o.m_optimalZooming;
}

namespace {

// A zero level gives 0/0 for the chroma temporal strength; the filter cannot take NaN.
double SanitizeStrength(double v)
{
    // isfinite rejects NaN and both infinities, and the comparison turns negative values into 0,
    // so the result is finite and at least 0.
    return std::isfinite(v) && v > 0.0 ? v : 0.0;
}

}  // namespace

// Both spatial strengths come first, then both temporal ones, luma before chroma in each pair.
// Cleaning the values here also keeps operator== usable, since a stored NaN would make a record
// unequal to itself.
void SettingsEffectDenoiseChromaLuma::SetStrengths(double lumaSpatial, double chromaSpatial, double lumaTemporal,
                                                   double chromaTemporal)
{
    m_lumaSpatial = SanitizeStrength(lumaSpatial);
    m_chromaSpatial = SanitizeStrength(chromaSpatial);
    m_lumaTemporal = SanitizeStrength(lumaTemporal);
    m_chromaTemporal = SanitizeStrength(chromaTemporal);
}

bool SettingsEffectDenoiseChromaLuma::operator==(const SettingsEffectDenoiseChromaLuma& o) const
{
    return m_lumaSpatial == o.m_lumaSpatial && m_chromaSpatial == o.m_chromaSpatial
        && m_lumaTemporal == o.m_lumaTemporal && m_chromaTemporal == o.m_chromaTemporal;
}

// Empty means equal to a default-constructed record, so a new field counts here only once
// operator== compares it too.
bool SettingsEffectMagicEnhance::IsEmpty() const
{
    return *this == SettingsEffectMagicEnhance();
}

bool SettingsEffectMagicEnhance::operator==(const SettingsEffectMagicEnhance& o) const
{
    return m_autoContrast == o.m_autoContrast && m_brightness == o.m_brightness && m_contrast == o.m_contrast
        && m_autoWhiteBalance == o.m_autoWhiteBalance && m_magicEnhance == o.m_magicEnhance
        && m_saturation == o.m_saturation && m_hue == o.m_hue;
}

// The file is compared by its path text, not its contents, so two spellings of one path give
// unequal records.
bool SettingsSubtitleMixer::operator==(const SettingsSubtitleMixer& o) const
{
    return m_encoding == o.m_encoding && m_filePath == o.m_filePath && m_streamIndex == o.m_streamIndex
        && m_timeShift == o.m_timeShift && m_fontName == o.m_fontName && m_fontSize == o.m_fontSize
        && m_textColor == o.m_textColor && m_outlineColor == o.m_outlineColor && m_align == o.m_align
        && m_positionShift == o.m_positionShift;
}

bool SettingsAudioNoiseGate::operator==(const SettingsAudioNoiseGate& o) const
{
    return m_level == o.m_level && m_attack == o.m_attack && m_release == o.m_release && m_hold == o.m_hold
        && m_range == o.m_range;
}

bool CaptionsSettings::operator==(const CaptionsSettings& o) const
{
    return m_fillColor == o.m_fillColor && m_outlineColor == o.m_outlineColor && m_font == o.m_font
        && m_text == o.m_text && m_transparency == o.m_transparency;
}

}  // namespace Tavrin::Proc
