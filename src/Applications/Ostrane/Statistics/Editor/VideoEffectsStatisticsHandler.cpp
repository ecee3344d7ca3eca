/*
 * Tracks the set of effects now switched on and reports each one it has a key for as YES or NO.
 */
#include "src/Applications/Ostrane/Statistics/Editor/VideoEffectsStatisticsHandler.h"

#include <utility>

namespace Tavrin::Converter {

namespace {
// Effect id, then event key. An effect missing from this table is still kept in the set but does
// not reach the event.
const std::pair<const char*, const char*> EFFECT_KEYS[] = {
    {"$$EFFECT_FIX_VERT_VIDEO$$", "EFFECTS_FILL_EDGES"}, {"$$EFFECT_WHITE_BLACK$$", "EFFECTS_BW"},
    {"$$EFFECT_FISH_EYE$$", "EFFECTS_FISH_EYE"},         {"$$EFFECT_WOOD$$", "EFFECTS_WOOD"},
    {"$$EFFECT_OMBRELUNE$$", "EFFECTS_OMBRELUNE"},       {"$$EFFECT_VIGNETTE$$", "EFFECTS_VIGNETTE"},
    {"$$EFFECT_SHARPEN_HIGH$$", "EFFECTS_SHARPEN"}};
}  // namespace

VideoEffectsStatisticsHandler& VideoEffectsStatisticsHandler::GetInstance()
{
    static VideoEffectsStatisticsHandler instance;
    return instance;
}

void VideoEffectsStatisticsHandler::SetEffectApplied(const std::string& effectId, bool applied)
{
    if (applied)
        m_effects.insert(effectId);
    else
        m_effects.erase(effectId);
}

void VideoEffectsStatisticsHandler::FillStatistics(std::map<std::string, std::string>& parameters)
{
    // Walks the table, not the set, so all seven keys are sent: with only the wood effect on,
    // EFFECTS_WOOD is YES and the other six are NO.
    for (const auto& [id, key] : EFFECT_KEYS)
        parameters[key] = Flag(m_effects.count(id) > 0);
}

}  // namespace Tavrin::Converter
