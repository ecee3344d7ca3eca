/*
 * Turns an effect identifier into the translated caption of its tool through a fixed table.
 */
#include "src/Applications/Ostrane/Constants.h"

#include <QCoreApplication>

#include <map>

namespace Tavrin {

// The table holds untranslated source texts, which QT_TRANSLATE_NOOP just marks for extraction.
// Translation happens on the call, so the result follows the language installed at that moment.
// The context in the table and in translate() must stay the same, or no translation is found.
QString GetTranslatedEffectName(const std::string& id)
{
    // Captions and the picture watermark share one tab, and so one name.
    static const std::map<std::string, const char*> names = {
        {GUI_EFFECT_STABILIZER, QT_TRANSLATE_NOOP("EffectName", "Stabilize video")},
        {GUI_EFFECT_WATERMARK, QT_TRANSLATE_NOOP("EffectName", "Watermark")},
        {GUI_EFFECT_CAPTIONS, QT_TRANSLATE_NOOP("EffectName", "Watermark")},
        {GUI_EFFECT_ADJUST_COLORS, QT_TRANSLATE_NOOP("EffectName", "Adjust video")},
        {GUI_EFFECT_ADJUST_AUDIO, QT_TRANSLATE_NOOP("EffectName", "Adjust audio")},
        {GUI_EFFECT_CROP, QT_TRANSLATE_NOOP("EffectName", "Crop")},
        {GUI_EFFECT_SUBTITLES, QT_TRANSLATE_NOOP("EffectName", "Subtitles")},
        {GUI_EFFECT_EFFECTS, QT_TRANSLATE_NOOP("EffectName", "Effects")},
        {GUI_EFFECT_ROTATE, QT_TRANSLATE_NOOP("EffectName", "Rotate")},
        {GUI_EFFECT_TRIM, QT_TRANSLATE_NOOP("EffectName", "Trim")},
    };
    const auto it = names.find(id);
    return it == names.end() ? QString() : QCoreApplication::translate("EffectName", it->second);
}

}  // namespace Tavrin
