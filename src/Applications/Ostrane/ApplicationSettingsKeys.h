#pragma once
// Settings keys and command-line keys that start-up reads.
#include <string>

namespace Tavrin::Settings {
// The argument that starts the program for the watch folder (its login item passes it).
static const std::string WatchFolderCommandLineKey = "--watch-folder";
// Application settings: extended logs on or off (bool).
static const std::string extendedLogsEnabled = "extendedLogsEnabled";
static constexpr bool extendedLogsEnabledDefault = false;
// Application settings of conversions (bool).
static const std::string losslessConversion = "losslessConversion";
static constexpr bool losslessConversionDefault = true;
static const std::string openFoldersAfterConversion = "openFoldersAfterConversion";
static constexpr bool openFoldersAfterConversionDefault = true;
static const std::string playSoundAfterConversion = "playSoundAfterConversion";
static constexpr bool playSoundAfterConversionDefault = true;
static const std::string overWriteExistingFiles = "overWriteExistingFiles";
static constexpr bool overWriteExistingFilesDefault = false;
// The main window's place: Qt's own geometry and state, and the normal rectangle.
static const std::string appWindowGeometry = "appWindowGeometry";
static const std::string appWindowState = "appWindowState";
static const std::string appWindowGeometryFixX = "appWindowGeometryFixX";
static constexpr int appWindowGeometryFixXDefault = 0;
static const std::string appWindowGeometryFixY = "appWindowGeometryFixY";
static constexpr int appWindowGeometryFixYDefault = 0;
static const std::string appWindowGeometryFixW = "appWindowGeometryFixW";
static constexpr int appWindowGeometryFixWDefault = 0;
static const std::string appWindowGeometryFixH = "appWindowGeometryFixH";
static constexpr int appWindowGeometryFixHDefault = 0;
static const std::string appWindowGeometryFixMax = "appWindowGeometryFixMax";
static constexpr bool appWindowGeometryFixMaxDefault = false;
// Ask before a running batch is stopped (bool).
static const std::string confirmTrancodingCancel = "confirmTrancodingCancel";
static constexpr bool confirmTrancodingCancelDefault = true;
// Folders the add commands remember (UTF-8 strings).
static const std::string lastVideoDirectory = "lastVideoDirectory";
static const std::string lastAudioDirectory = "lastAudioDirectory";
static const std::string lastImageDirectory = "lastImageDirectory";
static const std::string lastAddFolderDirectory = "lastAddFolderDirectory";
static const std::string lastDVDDirectory = "lastDVDDirectory";
// The folder of the picture last chosen as a watermark (UTF-8 string).
static const std::string lastWatermarkPath = "lastWatermarkPath";
// The player's volume, 0..100 (int), and the view the user chose last (int: 1 input, 2 output).
static const std::string audioVolume = "audioVolume";
static constexpr int audioVolumeDefault = 100;
static const std::string playerViewMode = "playerViewMode";
// The player's snapshots: the picture format (file suffix) and folder last used (string).
static const std::string snapshotFormat = "snapshotFormat";
static const std::string snapshotFormatDefault = "png";
static const std::string snapshotDestinationPath = "snapshotDestinationPath";
// The shipped preset catalogue's file name, in the resources' presets folder.
static const std::string standardPresetsFilenameDefault = "Presets.json";
// Application settings of the presets panel: the most recently used presets kept, also the
// number of tiles the popular page is topped up to (int); automatic device detection (bool).
static const std::string featuredPresetsHistoryLength = "featuredPresetsHistoryLength";
static constexpr int featuredPresetsHistoryLengthDefault = 8;
static const std::string deviceAutoDetect = "deviceAutoDetect";
static constexpr bool deviceAutoDetectDefault = true;
// Output folders: the histories of the main window and of the watch folder (a property
// tree as text), how many folders they keep (int), and the name of the product's library
// folder that is the default output folder (string).
static const std::string targetHistory = "targetHistory";
static const std::string targetHistoryLength = "targetHistoryLength";
static const std::string watchFolderTargetHistory = "watchFolderTargetHistory";
static const std::string watchFolderTargetHistoryLength = "watchFolderTargetHistoryLength";
static constexpr int targetHistoryLengthDefault = 5;
static const std::string tavrinLibrary = "tavrinLibrary";
static const std::string tavrinLibraryDefault = "Transvelor";
}  // namespace Tavrin::Settings

namespace Tavrin::Gui::Settings {
// The id of the preset that was current when the program last ended (string).
static const std::string lastUsedPresetId = "lastUsedPresetId";
// The recently used preset ids, serialised (string); the kind of row last chosen (int).
static const std::string lastUsedPresetsHistory = "lastUsedPresetsHistory";
static const std::string lastUsedPresetType = "lastUsedPresetType";
}  // namespace Tavrin::Gui::Settings

// The preferences dialog's choices and the tutorial flags it reads (application settings
// unless marked product).
namespace Tavrin::Settings {
static const std::string enableMultiCoreSupport = "enableMultiCoreSupport";
static constexpr bool enableMultiCoreSupportDefault = true;
static const std::string detectLowVolume = "detectLowVolume";
static constexpr bool detectLowVolumeDefault = true;
static const std::string walkthroughEnabled = "walkthroughEnabled";
static constexpr bool walkthroughEnabledDefault = true;
static const std::string enableAutoDeinterlace = "enableAutoDeinterlace";
static constexpr bool enableAutoDeinterlaceDefault = true;
static const std::string deinterlaceMethod = "deinterlaceMethod";
static const std::string deinterlaceMethodStandard = "Standard";
static const std::string deinterlaceMethodDoubleFps = "DoubleFps";
static const std::string deinterlaceMethodDefault = deinterlaceMethodDoubleFps;
// 0 minimises to the watch folder, 1 quits; dontShowCloseDialog keeps the choice silent.
static const std::string selectedCloseAction = "selectedCloseAction";
static constexpr int selectedCloseActionDefault = 1;
static const std::string dontShowCloseDialog = "dontShowCloseDialog";
static constexpr bool dontShowCloseDialogDefault = false;
static const std::string showIntroTutorial = "showIntroTutorial";
static constexpr bool showIntroTutorialDefault = true;
static const std::string showSettingsIntroTutorialCheckbox = "showSettingsIntroTutorialCheckbox";
static constexpr bool showSettingsIntroTutorialCheckboxDefault = true;
static const std::string isTutorialPanelShowed = "isTutorialPanelShowed";
static constexpr bool isTutorialPanelShowedDefault = false;
// Product settings: updates are downloaded in the background.
static const std::string autoDownloadUpdate = "autoDownloadUpdate";
static constexpr bool autoDownloadUpdateDefault = true;
}  // namespace Tavrin::Settings

namespace Tavrin::App::Settings {
// Product settings: check for updates automatically (bool, default true).
static const std::string KEY_AUTOUPDATE = "autoUpdate";
}  // namespace Tavrin::App::Settings

namespace Tavrin::Tracking::Settings {
// Product settings: the user's consent to usage statistics (bool, default true).
static const std::string KEY_STATISTICS = "sendStatistics";
}  // namespace Tavrin::Tracking::Settings

namespace Tavrin::Settings {
// The watch folder: the folder (UTF-8), what happens to originals, tray notices, and the log
// entries written since the log was last viewed (int).
static const std::string watchFolderDirectory = "watchFolderDirectory";
static const std::string watchFolderDirectoryDefault = "";
static const std::string watchFolderMoveOriginals = "watchFolderMoveOriginals";
static constexpr bool watchFolderMoveOriginalsDefault = true;
static const std::string watchFolderShowTrayMessages = "watchFolderShowTrayMessages";
static constexpr bool watchFolderShowTrayMessagesDefault = true;
static const std::string watchFolderLogEntryes = "watchFolderLogEntryes";
// Devices the user asked not to be offered again (a property tree as text), and how many are kept.
static const std::string disabledDevices = "disabledDevices";
static const std::string disabledDevicesMaxCount = "disabledDevicesMaxCount";
static constexpr int disabledDevicesMaxCountDefault = 10;
}  // namespace Tavrin::Settings
