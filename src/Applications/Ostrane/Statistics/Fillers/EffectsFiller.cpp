/*
 * Turns the edits stored on a data item into YES/NO event parameters. appendParams locks the item,
 * then asks its video edit streams for each row of a mapping table and joins the answers per key,
 * so several classes or streams can feed one parameter. Colour filters, audio, cut and subtitles
 * follow with rules of their own, since they need more than the presence of a record. Some keys
 * are left out when they do not apply, while others are written as "NO".
 */
#include "src/Applications/Ostrane/Statistics/Fillers/EffectsFiller.h"

#include "Proc/Settings/SettingsAudioNoiseGate.h"
#include "Proc/Settings/SettingsEffectColorFilter.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectDenoiseChromaLuma.h"
#include "Proc/Settings/SettingsEffectFishEye.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectMagicEnhance.h"
#include "Proc/Settings/SettingsEffectRetroColors.h"
#include "Proc/Settings/SettingsEffectSharpen.h"
#include "Proc/Settings/SettingsEffectStabilizer.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsEffectVignetteFilter.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Proc/Settings/SettingsSubtitleMixer.h"
#include "Proc/Settings/SettingsSubtitleSoft.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Constants.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace Tavrin::Tracking::Fillers {

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const without one would be private to this source.
const std::string KEY_SUBTITLE_ENCODING = "SUBTITLE_ENCODING";
const std::string KEY_EFFECT_SOFT_SUBTITLE = "EFFECT_SOFT_SUBTITLE";
const std::string KEY_ADDED_SUBTITLE_TRACK_COUNT = "ADDED_SUBTITLE_TRACK_COUNT";

namespace {

// Rows may share a key, and their results are then joined with OR under that one parameter.
struct EffectStatisticMapping {
    std::string key;
    std::string classId;
    std::string effectName;  // empty: a record of the class under any name
};

const std::vector<EffectStatisticMapping>& VideoEffectsStatisticMapping()
{
    // Built on the first call rather than at program start, so the table does not depend on the
    // order in which global constants of other sources are initialised, as long as nobody calls it
    // during that phase.
    static const std::vector<EffectStatisticMapping> table{
        {"EFFECT_STABILIZE", Proc::SettingsEffectStabilizer::CLASS_ID, {}},
        {"EFFECT_VIDEO_ADJUSTMENTS", Proc::SettingsEffectDenoiseChromaLuma::CLASS_ID, {}},
        {"EFFECT_VIDEO_ADJUSTMENTS", Proc::SettingsEffectMagicEnhance::CLASS_ID, {}},
        {"EFFECT_CAPTIONS", Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_CAPTIONS},
        {"EFFECT_WATERMARK", Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_WATERMARK},
        {"EFFECT_CROP", Proc::SettingsEffectCrop::CLASS_ID, GUI_EFFECT_CROP},
        {"EFFECT_ROTATE", Proc::SettingsEffectTranspose::CLASS_ID, GUI_EFFECT_ROTATE},
        {"EFFECT_FLIP", Proc::SettingsEffectFlip::CLASS_ID, {}},
        {"EFFECT_FILL", Proc::SettingsEffectFixVertVideo::CLASS_ID, {}},
        {"EFFECT_FISH_EYE", Proc::SettingsEffectFishEye::CLASS_ID, {}},
        {"EFFECT_B&W", Proc::SettingsEffectRetroColors::CLASS_ID, {}},
        {"EFFECT_VIGNETTE", Proc::SettingsEffectVignetteFilter::CLASS_ID, {}},
        {"EFFECT_SHARPEN", Proc::SettingsEffectSharpen::CLASS_ID, {}}};
    return table;
}

// A tagged record is only the one under that tag; an empty tag finds the class under any.
bool HasRecord(const Proc::SettingsEditStream& stream, const EffectStatisticMapping& row)
{
    const Proc::SettingsPtr settings = stream.GetSettings(row.classId, row.effectName);
    return settings != nullptr;
}

}  // namespace

void EffectsFiller::appendParams(std::map<std::string, std::string>& params)
{
    // The shared pointer is kept to the end of the method, so the item can't be destroyed halfway
    // through.
    const std::shared_ptr<DataItem> item = m_item.lock();
    if (!item)
        return;
    const auto yesNo = [](bool v) { return std::string(v ? "YES" : "NO"); };
    const std::vector<Proc::SettingsEditStream::SP> video = item->GetVideoEditStreams();
    // An item without video edit streams sends none of the table's keys, rather than "NO" for
    // each.
    if (!video.empty()) {
        std::map<std::string, bool> found;
        for (const EffectStatisticMapping& row : VideoEffectsStatisticMapping()) {
            // operator[] starts a new key at false, and a second row with the same key gets the
            // same flag back. If the denoise row finds nothing but the magic enhance row does,
            // EFFECT_VIDEO_ADJUSTMENTS ends as "YES".
            bool& any = found[row.key];
            for (const auto& stream : video)
                any = any || HasRecord(*stream, row);
        }
        for (const auto& [key, any] : found)
            params[key] = yesNo(any);
    }
    // The flag colour records that some stream has a colour filter at all. Both look keys are sent
    // only then, so a filter of a third type gives "NO" for both, and no filter gives neither key.
    bool colour = false, ombrelune = false, wood = false;
    for (const auto& stream : video)
        if (const auto filter = std::dynamic_pointer_cast<Proc::SettingsEffectColorFilter>(
                stream->GetSettings(Proc::SettingsEffectColorFilter::CLASS_ID, {}))) {
            colour = true;
            ombrelune = ombrelune || filter->GetType() == Proc::SettingsEffectColorFilter::FILTER_OMBRELUNE;
            wood = wood || filter->GetType() == Proc::SettingsEffectColorFilter::FILTER_WOOD;
        }
    if (colour) {
        params["EFFECT_OMBRELUNE"] = yesNo(ombrelune);
        params["EFFECT_WOOD"] = yesNo(wood);
    }
    // Either a volume or a noise gate record on one stream is enough. With no audio streams the
    // loop doesn't run and "NO" is sent.
    bool audio = false;
    for (const auto& stream : item->GetAudioEditStreams())
        audio = audio || stream->GetSettings(Proc::SettingsFilterAudioVolume::CLASS_ID, {})
                || stream->GetSettings(Proc::SettingsAudioNoiseGate::CLASS_ID, {});
    params["EFFECT_AUDIO_ADJUSTMENTS"] = yesNo(audio);
    const auto cut =
        std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(item->GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID));
    // A cut record alone does not count; it must also be enabled. The null check covers both a
    // missing record and one of another type.
    params["EFFECT_CUT"] = yesNo(cut && cut->IsEnabled());
    // The default goes in first and is overwritten below when a subtitle mixer is found.
    params["EFFECT_SUBTITLE"] = "NO";
    for (const auto& stream : video)
        if (const auto mixer = std::dynamic_pointer_cast<Proc::SettingsSubtitleMixer>(
                stream->GetSettings(Proc::SettingsSubtitleMixer::CLASS_ID, {}))) {
            std::string encoding = mixer->GetEncoding();
            // Works on a local copy, so the mixer's settings stay as they are. The unsigned char
            // parameter matters: std::toupper is undefined for negative values other than EOF,
            // which a plain char can hold.
            std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // "utf-8" is sent as "UTF-8", and an empty encoding as "AUTO".
            params[KEY_SUBTITLE_ENCODING] = encoding.empty() ? "AUTO" : encoding;
            params["EFFECT_SUBTITLE"] = "YES";
            // The first stream with a mixer decides the encoding; later ones are not looked at.
            break;
        }
    params[KEY_EFFECT_SOFT_SUBTITLE] = "NO";
    const auto soft = std::dynamic_pointer_cast<Proc::SettingsSubtitleSoft>(item->GetItemSettings(Proc::SettingsSubtitleSoft::CLASS_ID));
    // A record with an empty track list counts as no soft subtitles, and the track count key is
    // then left out.
    if (soft && !soft->GetTracks().empty()) {
        params[KEY_EFFECT_SOFT_SUBTITLE] = "YES";
        params[KEY_ADDED_SUBTITLE_TRACK_COUNT] = std::to_string(soft->GetTracks().size());
    }
}

}  // namespace Tavrin::Tracking::Fillers
