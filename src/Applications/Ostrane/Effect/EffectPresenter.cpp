/*
 * Reads an effect's selection frame and transparency from a stored record; an absent setting is an
 * ordinary result, while a transparency out of range throws.
 */
#include "src/Applications/Ostrane/Effect/IEffectPresenter.h"

#include "src/Applications/Ostrane/Constants.h"

#include <stdexcept>

namespace Tavrin {

// Needs the four keys together: if one is missing, it returns false and leaves the caller's frame
// untouched.
bool EffectPresenter::ReadFrame(const Core::Property& record, QRectF& frame)
{
    for (const auto* key : {&GUI_EFFECT_SELECTION_FRAME_X, &GUI_EFFECT_SELECTION_FRAME_Y, &GUI_EFFECT_SELECTION_FRAME_WIDTH,
                            &GUI_EFFECT_SELECTION_FRAME_HEIGHT})
        if (!record.ChildExists(*key))
            return false;
    frame = QRectF(record[GUI_EFFECT_SELECTION_FRAME_X].GetDouble(), record[GUI_EFFECT_SELECTION_FRAME_Y].GetDouble(),
                   record[GUI_EFFECT_SELECTION_FRAME_WIDTH].GetDouble(), record[GUI_EFFECT_SELECTION_FRAME_HEIGHT].GetDouble());
    return true;
}

int EffectPresenter::ReadTransparency(const Core::Property& record, const std::string& key, int fallback)
{
    if (!record.ChildExists(key))
        return fallback;
    const std::int64_t t = record[key].GetInt64();
    // Tested at 64 bits, before narrowing to int: 0 and 255 pass, 256 throws.
    if (t < 0 || t > 255)
        throw std::logic_error("Invalid transparency value");
    return static_cast<int>(t);
}

}  // namespace Tavrin
