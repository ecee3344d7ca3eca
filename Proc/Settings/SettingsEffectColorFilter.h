/*
 * Stores the number of the chosen colour look and compares records by that number alone. The
 * number is not checked on the way in.
 */
#pragma once
// One of the fixed colour looks, chosen by number (5 "Ombrelune", 33 "Wood").
#include "Proc/Settings/Settings.h"

#include <cstdint>

namespace Tavrin::Proc {

class SettingsEffectColorFilter : public SettingsT<SettingsEffectColorFilter> {
public:
    static constexpr const char* CLASS_ID = "$$COLOR_FILTER$$";
    static constexpr int32_t FILTER_OMBRELUNE = 5;
    static constexpr int32_t FILTER_WOOD = 33;

    SettingsEffectColorFilter() = default;
    explicit SettingsEffectColorFilter(int32_t type) : m_type(type) {}

    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }

    bool operator==(const SettingsEffectColorFilter& o) const { return m_type == o.m_type; }

private:
    // The default 0 is neither of the named looks. IsEmpty is not overridden, so even a default
    // record reports that it has an effect.
    int32_t m_type = 0;
};

}  // namespace Tavrin::Proc
