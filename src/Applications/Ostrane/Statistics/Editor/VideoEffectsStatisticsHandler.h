#pragma once
// Which one-click effects are on at the end of the effects page's session.
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"

#include <set>

namespace Tavrin::Converter {

class VideoEffectsStatisticsHandler : public EditorTabStatisticsHandler {
public:
    static VideoEffectsStatisticsHandler& GetInstance();
    std::string GetTabName() const override { return "EFFECTS"; }

    void SetEffectApplied(const std::string& effectId, bool applied);
    void ResetAllEffects() { m_effects.clear(); }

protected:
    void FillStatistics(std::map<std::string, std::string>& parameters) override;
    void ClearStatistics() override { m_effects.clear(); }

private:
    VideoEffectsStatisticsHandler() = default;

    std::set<std::string> m_effects;
};

}  // namespace Tavrin::Converter
