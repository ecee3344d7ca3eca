/*
 * Stores the number of an old-film colour mode, unchecked, and compares records by it.
 */
#pragma once
// Old-film colour modes; 2 is black and white.
#include "Proc/Settings/Settings.h"

#include <cstdint>

namespace Tavrin::Proc {

class SettingsEffectRetroColors : public SettingsT<SettingsEffectRetroColors> {
public:
    static constexpr const char* CLASS_ID = "$$RETRO_COLORS$$";
    static constexpr int32_t MODE_BLACK_AND_WHITE = 2;

    SettingsEffectRetroColors() = default;
    explicit SettingsEffectRetroColors(int32_t mode) : m_mode(mode) {}

    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }

    bool operator==(const SettingsEffectRetroColors& o) const { return m_mode == o.m_mode; }

private:
    // A default record holds mode 0, yet IsEmpty keeps the base answer of false, so whoever wants
    // no effect removes the record.
    int32_t m_mode = 0;
};

}  // namespace Tavrin::Proc
