/*
 * Holds two independent mirror switches, compared and copied as a plain value. With both on, the
 * picture ends up turned by 180 degrees.
 */
#pragma once
// Mirroring: horizontal (left-right) first, then vertical (top-bottom).
#include "Proc/Settings/Settings.h"

namespace Tavrin::Proc {

class SettingsEffectFlip : public SettingsT<SettingsEffectFlip> {
public:
    static constexpr const char* CLASS_ID = "$$FLIP$$";

    SettingsEffectFlip() = default;
    SettingsEffectFlip(bool horizontal, bool vertical) : m_horizontal(horizontal), m_vertical(vertical) {}

    bool GetHorizontal() const { return m_horizontal; }
    bool GetVertical() const { return m_vertical; }
    void SetHorizontal(bool on) { m_horizontal = on; }
    void SetVertical(bool on) { m_vertical = on; }

    // One switch is enough to make the record count. Turning both off again makes it empty, though
    // it stays in any stream that holds it.
    bool IsEmpty() const override { return !m_horizontal && !m_vertical; }
    bool operator==(const SettingsEffectFlip& o) const
    {
        return m_horizontal == o.m_horizontal && m_vertical == o.m_vertical;
    }

private:
    bool m_horizontal = false;
    bool m_vertical = false;
};

}  // namespace Tavrin::Proc
