/*
 * Gives the code that builds the help tree and the code that finds or reports a node one spelling
 * for each key. As inline constants in a header, the values are one object for the whole program,
 * whichever source files include them. The texts all differ, and a new one must too, or two nodes
 * would answer to the same name.
 */
#pragma once
// Identifiers of the help window's nodes; the usage statistics report the same names.
#include "HelpSystem/TutorialComponent.h"

namespace Tavrin::Converter {

using ID = HelpSystem::ID;

// The main window's areas and their hints.
inline const ID ID_PRESETS_TUTORIAL = QStringLiteral("PresetsPanel");
inline const ID ID_PRESETS_TABS = QStringLiteral("PresetsTabs");
inline const ID ID_PRESETS_PRESETS = QStringLiteral("Presets");
inline const ID ID_PRESETS_SEARCH = QStringLiteral("PresetsSearch");
inline const ID ID_PRESETS_DETECT = QStringLiteral("DetectDevice");
inline const ID ID_BOTTOM_PANEL_TUTORIAL = QStringLiteral("BottomPanel");
inline const ID ID_BOTTOM_PANEL_CURRENT_PRESET = QStringLiteral("CurrentPreset");
inline const ID ID_BOTTOM_PANEL_ADVANCED_SETTINGS = QStringLiteral("AdvancedSettings");
inline const ID ID_BOTTOM_PANEL_OUTPUT_DESTINATION = QStringLiteral("OutputDestination");
inline const ID ID_BOTTOM_PANEL_JOIN_FILES = QStringLiteral("JoinFiles");
inline const ID ID_BOTTOM_PANEL_START_CONVERTING = QStringLiteral("StartConverting");
inline const ID ID_TOGGLE_PRESETS = QStringLiteral("TogglePresetsPanel");

// The first list row and its hints.
inline const ID ID_ITEM_TUTORIAL = QStringLiteral("Item");
inline const ID ID_ITEM_SELECTION = QStringLiteral("Selection");
inline const ID ID_ITEM_PREVIEW = QStringLiteral("Preview");
// The text is what the statistics see, not the constant's name: renaming the constant changes no
// report, while editing the string does.
inline const ID ID_ITEM_INPUT_INFO = QStringLiteral("InfoBefore");
inline const ID ID_ITEM_OUTPUT_NAME = QStringLiteral("OutputName");
inline const ID ID_ITEM_SIZE_QUALITY = QStringLiteral("SizeAndQuality");
inline const ID ID_ITEM_EDITOR = QStringLiteral("EditFile");

}  // namespace Tavrin::Converter
