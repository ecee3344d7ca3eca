/*
 * Finds the statistics object for an editor page by comparing the page id with the known ids in
 * turn. The tab headers are needed in full because the returned pointers convert from each derived
 * class to the base.
 */
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabs.h"

#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Statistics/Editor/AudioEffectsStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/CaptionsStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/ColorCorrectionStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/CropRotateStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/StabilizationStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/SubtitlesStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/VideoEffectsStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/WatermarkStatisticsHandler.h"

namespace Tavrin::Converter {

// Returns a pointer to a function-local singleton, created on first use; callers must not delete
// it and must check for null.
EditorTabStatisticsHandler* EditorTabForPage(const std::string& pageId)
{
    if (pageId == GUI_EFFECT_ADJUST_AUDIO)
        return &AudioEffectsStatisticsHandler::GetInstance();
    if (pageId == GUI_EFFECT_ADJUST_COLORS)
        return &ColorCorrectionStatisticsHandler::GetInstance();
    if (pageId == GUI_EFFECT_EFFECTS)
        return &VideoEffectsStatisticsHandler::GetInstance();
    if (pageId == GUI_EFFECT_WATERMARK)
        return &WatermarkStatisticsHandler::GetInstance();
    if (pageId == GUI_EFFECT_CAPTIONS)
        return &CaptionsStatisticsHandler::GetInstance();
    if (pageId == GUI_EFFECT_SUBTITLES)
        return &SubtitlesStatisticsHandler::GetInstance();
    // Both pages give the same object, so their marks gather in one place and are sent as
    // CROP_ROTATE_CLOSED.
    if (pageId == GUI_EFFECT_CROP || pageId == GUI_EFFECT_ROTATE)
        return &CropRotateStatisticsHandler::GetInstance();
    if (pageId == GUI_EFFECT_STABILIZER)
        return &StabilizationStatisticsHandler::GetInstance();
    return nullptr;
}

}  // namespace Tavrin::Converter
