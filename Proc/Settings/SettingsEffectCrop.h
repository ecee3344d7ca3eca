/*
 * Carries a crop rectangle as an origin and a size, not as two corners. The setter replaces all
 * four values together, and nothing here checks them against a picture's size.
 */
#pragma once
// Crop rectangle in source pixels. A zero width or height means no crop.
#include "Proc/Settings/Settings.h"

#include <cstdint>

namespace Tavrin::Proc {

class SettingsEffectCrop : public SettingsT<SettingsEffectCrop> {
public:
    static constexpr const char* CLASS_ID = "$$CROP$$";

    SettingsEffectCrop() = default;
    SettingsEffectCrop(uint32_t left, uint32_t top, uint32_t width, uint32_t height)
        : m_left(left), m_top(top), m_width(width), m_height(height) {}

    uint32_t GetLeft() const { return m_left; }
    uint32_t GetTop() const { return m_top; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    void SetRect(uint32_t left, uint32_t top, uint32_t width, uint32_t height);

    // The origin takes no part: left 10, top 10 with width 0 and height 480 is still empty. A
    // default record is empty as well.
    bool IsEmpty() const override { return m_width == 0 || m_height == 0; }
    bool operator==(const SettingsEffectCrop& o) const;

private:
    uint32_t m_left = 0;
    uint32_t m_top = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

}  // namespace Tavrin::Proc
