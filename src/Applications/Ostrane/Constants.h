/*
 * Gives the application one spelling for the texts by which its parts refer to message screens,
 * settings, editor tools and their parameters. Three namespaces keep the groups apart. The tool
 * identifiers also serve as the keys of the table behind GetTranslatedEffectName, the one function
 * declared here. The strings are built at start-up, in a translation unit before the statics that
 * follow the include there, so such statics can use them.
 */
#pragma once
// Constants shared across the application: link keys, message-screen triggers, settings
// keys and effect identifiers. Internal linkage: each translation unit holds its own copy,
// so compare them by text, never by address.
#include "App/Links/URLKeys.h"

#include <QString>

#include <string>

namespace Tavrin::App::NagScreen {
// These triggers are QStrings, whereas the settings keys and effect identifiers below are
// std::strings, so a comparison across the two needs a conversion.
static const QString AppStart = "app_start";
static const QString AppClose = "app_close";
static const QString BeforeRoutine = "before_routine";
static const QString MajorUpdate = "major_update";
static const QString MinorUpdate = "minor_update";
// The feedback texts differ from the constants' names ("first_feedback" for FirstChanceFeedback),
// so refer to the constant instead of building the text from a name.
static const QString FirstChanceFeedback = "first_feedback";
static const QString SecondChanceFeedback = "second_feedback";
static const QString ThirdChanceFeedback = "third_feedback";
static const QString AskForReview = "ask_for_review";
static const QString NPSInfoDialog = "nps";
}  // namespace Tavrin::App::NagScreen

namespace Tavrin::App::Settings {
// Inside Tavrin::App the name Settings finds this namespace before Tavrin::Settings, which holds
// other keys.
static const std::string KEY_BROKEN_PLUGINS = "BrokenPlugins";
static const std::string KEY_BROKEN_CODECS = "BrokenCodecs";
// The text is "Browser", a different key from "PreferredBrowser" below, so the two values do not
// replace each other.
static const std::string KEY_INSTALLER_BROWSER = "Browser";
static const std::string KEY_PREFERRED_BROWSER = "PreferredBrowser";
}  // namespace Tavrin::App::Settings

namespace Tavrin {
// Editor tools.
static const std::string GUI_EFFECT_ROTATE = "$$GUI_EFFECT_ROTATE$$";
static const std::string GUI_EFFECT_STABILIZER = "$$GUI_EFFECT_STABILIZER$$";
static const std::string GUI_EFFECT_WATERMARK = "$$GUI_EFFECT_WATERMARK$$";
static const std::string GUI_EFFECT_CAPTIONS = "$$GUI_EFFECT_CAPTIONS$$";
static const std::string GUI_EFFECT_ADJUST_COLORS = "$$GUI_EFFECT_ADJUST_COLORS$$";
static const std::string GUI_EFFECT_ADJUST_AUDIO = "$$GUI_EFFECT_ADJUST_AUDIO$$";
static const std::string GUI_EFFECT_CROP = "$$GUI_EFFECT_CROP$$";
// The text does not follow the constant's name as its neighbours' do; "FILTER_CUT_CONTROLLER" met
// elsewhere means the trim tool.
static const std::string GUI_EFFECT_TRIM = "$$FILTER_CUT_CONTROLLER$$";
// The text has no closing "$$", and neither has that of GUI_EFFECT_NONE, so code handling
// identifiers cannot count on markers at both ends.
static const std::string GUI_EFFECT_SUBTITLES = "$$GUI_EFFECT_SUBTITLES";
static const std::string GUI_EFFECT_EFFECTS = "$$GUI_EFFECT_EFFECTS$$";
static const std::string GUI_EFFECT_NONE = "$$GUI_EFFECT_NONE";
// Effect parameters.
static const std::string GUI_EFFECT_WATERMARK_KEEP_ASPECT_RATIO = "$$WATERMARK_KEEP_ASPECT_RATIO$$";
static const std::string GUI_EFFECT_WATERMARK_TRANSPARENCY = "$$WATERMARK_TRANSPARENCY$$";
static const std::string GUI_EFFECT_WATERMARK_IMAGE_PATH = "$$WATERMARK_IMAGE_PATH$$";
// Captions have parameters of their own although they share a tab name with the picture watermark:
// a value kept under GUI_EFFECT_WATERMARK_TRANSPARENCY is not found under
// GUI_EFFECT_CAPTIONS_TRANSPARENCY.
static const std::string GUI_EFFECT_CAPTIONS_TEXT = "$$CAPTIONS_TEXT$$";
static const std::string GUI_EFFECT_CAPTIONS_FONT = "$$CAPTIONS_FONT$$";
static const std::string GUI_EFFECT_CAPTIONS_FILL_COLOR = "$$CAPTIONS_FILL_COLOR$$";
static const std::string GUI_EFFECT_CAPTIONS_OUTLINE_COLOR = "$$CAPTIONS_OUTLINE_COLOR$$";
static const std::string GUI_EFFECT_CAPTIONS_TRANSPARENCY = "$$CAPTIONS_TRANSPARENCY$$";
static const std::string GUI_EFFECT_SELECTION_FRAME_X = "$$SELECTION_FRAME_X$$";
static const std::string GUI_EFFECT_SELECTION_FRAME_Y = "$$SELECTION_FRAME_Y$$";
static const std::string GUI_EFFECT_SELECTION_FRAME_WIDTH = "$$SELECTION_FRAME_WIDTH$$";
static const std::string GUI_EFFECT_SELECTION_FRAME_HEIGHT = "$$SELECTION_FRAME_HEIGHT$$";
static const std::string GUI_EFFECT_WORK_RECT_WIDTH = "$$WORK_RECT_WIDTH$$";
static const std::string GUI_EFFECT_WORK_RECT_HEIGHT = "$$WORK_RECT_HEIGHT$$";
static const std::string GUI_EFFECT_WORK_RECT_ASPECT_RATIO = "$$WORK_RECT_ASPECT_RATIO$$";
// One-click effects.
static const std::string GUI_EFFECT_FIX_VERT_VIDEO = "$$EFFECT_FIX_VERT_VIDEO$$";
static const std::string GUI_EFFECT_FISH_EYE = "$$EFFECT_FISH_EYE$$";
static const std::string GUI_EFFECT_OMBRELUNE = "$$EFFECT_OMBRELUNE$$";
static const std::string GUI_EFFECT_WOOD = "$$EFFECT_WOOD$$";
static const std::string GUI_EFFECT_VIGNETTE = "$$EFFECT_VIGNETTE$$";
static const std::string GUI_EFFECT_WHITE_BLACK = "$$EFFECT_WHITE_BLACK$$";
static const std::string GUI_EFFECT_SHARPEN_HIGH = "$$EFFECT_SHARPEN_HIGH$$";
// Display names.
static const std::string NAME_EFFECT_TRANSFORM = "TransformVideo";
// These are fixed English texts. GetTranslatedEffectName has its own table ("Stabilize video"
// there, "StabilizeVideo" here), so editing one leaves the other as it was.
static const std::string NAME_EFFECT_STABILIZE = "StabilizeVideo";
static const std::string NAME_EFFECT_WATERMARK = "Watermark";
static const std::string NAME_EFFECT_ADJUST_VIDEO = "AdjustVideo";
static const std::string NAME_EFFECT_ADJUST_AUDIO = "AdjustAudio";
static const std::string NAME_EFFECT_CROP = "Crop";
static const std::string NAME_EFFECT_TRIM = "Trim";
static const std::string NAME_EFFECT_SUBTITLES = "Subtitles";
static const std::string NAME_EFFECT_EFFECTS = "Effects";
static const std::string NAME_EFFECT_UPSCALING = "Upscaling";
static const std::string NAME_EFFECT_ROTATE_CLOCKWISE = "Rotate clockwise";
static const std::string NAME_EFFECT_ROTATE_COUNTER_CLOCKWISE = "Rotate counter clockwise";
static const std::string NAME_EFFECT_FLIP_HORIZONTALLY = "Flip horizontally";
static const std::string NAME_EFFECT_FLIP_VERTICALLY = "Flip vertically";

// The tool's name as its tab shows it, translated in the context "EffectName"; empty for an id
// that names no tool (GUI_EFFECT_NONE, parameters, one-click effects).
QString GetTranslatedEffectName(const std::string& id);
}  // namespace Tavrin
