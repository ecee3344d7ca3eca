#pragma once
// The usage-statistics hub of the main window. It decides once, when built, whether
// statistics run (customization, a tracker, the user's "sendStatistics"); when they do not,
// every operation returns at once. Events go to the local usage tracker only. GUI thread;
// the one-item result may arrive on an engine thread and is reposted to the GUI thread.
#include "App/Settings/ISettingsManagerObserver.h"
#include "App/Tracking/GeneralTavrinTracker.h"
#include "Core/Version.h"
#include "ClientAPI/PresetStorage.h"
#include "Core/ioPath.h"
#include "Proc/TranscodingErrors.h"
#include "src/Applications/Ostrane/Statistics/HelpStatisticsHandler.h"

#include <QSize>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class QObject;

namespace Tracking {
class IRunledger;
}

namespace Tavrin {

class DataItem;
class IDataItemSource;
namespace App {
namespace NagScreen {
class IManager;
}
class ICustomizationManager;
class ILaunchTypeProcessor;
class ILinksManager;
class ISettingsManager;
}  // namespace App

// The link reported when a message screen sends an e-mail address.
extern const QString VAR_EMAIL_SEND_CLICKED;

class StatisticsHandler : public virtual App::ISettingsManagerObserver {
public:
    struct TranscodingStatisticParameters {
        std::uint32_t itemUid = 0;  // 0: the whole batch
        std::uint64_t addedItemsCount = 0;
        std::uint64_t validCheckedItemsCount = 0;
        bool success = false;
        bool joinMode = false;
        bool stopped = false;
        bool paused = false;
        bool watchFolderMode = false;
        std::int32_t jobType = 0;  // SingleItemJobType; 0 for a batch
        std::uint32_t convertFromTrim = 0;  // 1: a fragment save of the cut editor
    };

    // What the hub reads of the application; FromApplication() takes the running one's.
    struct Services {
        std::shared_ptr<App::ICustomizationManager> customization;
        std::shared_ptr<App::ISettingsManager> applicationSettings;
        std::shared_ptr<App::ISettingsManager> productSettings;
        std::shared_ptr<Tracking::IApplicationTracker> tracker;  // null: no tracking
        std::shared_ptr<::Tracking::IRunledger> runledger;
        std::shared_ptr<App::NagScreen::IManager> nags;  // its strategies are wrapped while statistics run
        std::shared_ptr<App::ILinksManager> links;       // resolves the link keys message screens follow
        std::function<std::string()> locale;
        std::function<QString()> hardwareId;
        std::function<QSize()> mainMonitorSize;
        static Services FromApplication();
    };

    static const std::string NAME_CONVERTING_SUCCESS;
    static const std::string NAME_CONVERTING_FAILED;
    static const std::string NAME_FILE_NOT_OPEN;
    static const std::string NAME_FILE_ADDED;
    static const std::string NAME_CONVERT_STARTED;
    static const std::string NAME_ALL_TRANSCODING_FINISH;
    static const std::string NAME_PRESET_CHANGE;
    static const std::string NAME_EXPORT;
    static const std::string NAME_PRESETS_TAB_CLICKED;
    static const std::string NAME_PREF_CHANGE;
    static const std::string NAME_EFFECT_DISCARD_DIALOG_CLOSE;
    static const std::string NAME_FILE_AUDIO_CHANGE;
    static const std::string NAME_FILE_QUALITY_CHANGE;
    static const std::string NAME_FILE_SUBTITLES_CHANGE;
    static const std::string NAME_APPLIED_EFFECTS_CLICKED;
    static const std::string NAME_UNDO_EFFECTS_MAIN_WINDOW;
    static const std::string NAME_TOOLS_CLICKED;
    static const std::string NAME_FOLDER_ADDED;
    static const std::string NAME_EDITOR_LAUNCH;
    static const std::string NAME_DEVICE_DETECT_CLICKED;
    static const std::string NAME_DEVICE_DETECTED;
    static const std::string NAME_DEVICE_NOT_DETECTED;
    static const std::string NAME_UPDATE_FIRST_SHOW;
    static const std::string NAME_UPDATE_ALL_SHOW;
    static const std::string NAME_UPDATE_CLICK;
    static const std::string NAME_WINDOW_SIZE;
    static const std::string NAME_SESSION_ENDED;
    static const std::string KEY_DVD_INPUT;
    static const std::string KEY_AUTO_ADDED_SUBTITLE;
    static const std::string KEY_EXTRACT_SUBTITLES;
    static const std::string KEY_ADDED_ITEMS_COUNT;
    static const std::string KEY_VALID_FILES_CHECKED;
    static const std::string KEY_APPLY_TO_ALL;
    static const std::string KEY_OLD_VERSION;
    static const std::string KEY_NEW_VERSION;
    static const std::string KEY_APP_LANGUAGE;
    static const std::string KEY_NAG_ID;
    static const std::string KEY_SUCCESS;
    static const std::string KEY_ITEM_COUNT;
    static const std::string KEY_JOIN_MODE;
    static const std::string KEY_AUTOCONVERT_MODE;
    static const std::string KEY_PREVIEW_CONVERSION;
    static const std::string KEY_LOSSLESS_CUT;
    static const std::string KEY_LOSSLESS_ROTATE;
    static const std::string KEY_AUTO_UPDATE_CHECKING;
    static const std::string KEY_OVERWRITE_OUTPUT_FILES;
    static const std::string KEY_OPEN_OUTPUT_FOLDER;
    static const std::string KEY_PLAY_SOUND_AFTER_CONVERSION;
    static const std::string KEY_QUICKPASS_ENABLED;
    static const std::string KEY_COMPLETE_INFO;
    static const std::string KEY_CONVERT_FROM_TRIM;
    static const std::string KEY_ERROR_CODE;
    static const std::string KEY_ERROR_DESCRIPTION;
    static const std::string KEY_COPY_PROTECTED_FILE;
    static const std::string KEY_FILE_EXTENSION;
    static const std::string KEY_FILE_DURATION;
    static const std::string KEY_FILE_SIZE;
    static const std::string KEY_FILE_BITRATE_TYPE;
    static const std::string KEY_FILE_INPUT_DURATION;
    static const std::string KEY_FILE_OUTPUT_DURATION;
    static const std::string KEY_FILE_INPUT_SIZE;
    static const std::string KEY_FILE_OUTPUT_SIZE;
    static const std::string KEY_FILE_INPUT_BITRATE;
    static const std::string KEY_FILE_OUTPUT_BITRATE;
    static const std::string KEY_FILE_INPUT_BITRATE_TYPE;
    static const std::string KEY_FILE_OUTPUT_BITRATE_TYPE;
    static const std::string KEY_FILE_INPUT_FRAME_RATE;
    static const std::string KEY_FILE_OUTPUT_FRAME_RATE;
    static const std::string KEY_FILE_OUTPUT_QUALITY;
    static const std::string KEY_EFFECT_DISCARD_DIALOG_RESPONSE;
    static const std::string KEY_QUALITY_EDITOR_SHOWN;
    static const std::string KEY_QUALITY_EDITOR_MEDIATYPE;
    static const std::string VAR_YES;
    static const std::string VAR_NO;
    static const std::string VAR_SUCCESS;
    static const std::string VAR_ERROR;
    static const std::string VAR_BAD_FILE;
    static const std::string VAR_DRM_FILE;
    static const std::string VAR_DVD_TITLE;
    static const std::string VAR_FILE_BITRATE_TYPE_CBR;
    static const std::string VAR_FILE_BITRATE_TYPE_VBR;
    static const std::string VAR_EFFECT_DISCARD_DIALOG_RESPONSE_APPLIED;
    static const std::string VAR_EFFECT_DISCARD_DIALOG_RESPONSE_NOTAPPLIED;
    static const std::string VAR_EFFECT_DISCARD_DIALOG_RESPONSE_DEFAULT_APPLIED;
    static const std::string VAR_EFFECT_DISCARD_DIALOG_RESPONSE_DEFAULT_NOTAPPLIED;
    static const std::string VAR_QUALITY_EDITOR_MEDIATYPE_VIDEO;
    static const std::string VAR_QUALITY_EDITOR_MEDIATYPE_IMAGE;
    static const std::string VAR_QUALITY_EDITOR_MEDIATYPE_AUDIO;
    static const std::string VAR_NO_ELIGIBLE_STREAMS;
    static const std::string VAR_UNSUPPORTED_MEDIA_TYPE;
    static const std::string VAR_DATAHELPER_UNAVAILABLE;
    static const std::string VAR_UNSUPPORTED_STREAM_TYPE_BY_FORMAT;
    static const std::string VAR_TOO_MANY_STREAMS_FOR_FORMAT;
    static const std::string VAR_UNSUPPORTED_CODEC_BY_FORMAT;
    static const std::string VAR_NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET;
    static const std::string VAR_ENCODER_NOT_EXISTS;
    static const std::string VAR_DECODER_NOT_EXISTS;
    static const std::string VAR_ALL_ENCODERS_DISABLED;
    static const std::string VAR_ALL_DECODERS_DISABLED;
    static const std::string VAR_NEED_TO_DISABLE_IM_ACCELERATION;
    static const std::string VAR_MUXER_NOT_EXISTS;
    static const std::string VAR_ALL_MUXERS_DISABLED;
    static const std::string VAR_UNSUPPORTED_RESOLUTION;
    static const std::string VAR_TARGET_AREA_BEYOND_FRAME;
    static const std::string VAR_SOURCE_FRAME_TOO_SMALL;
    static const std::string VAR_INVALID_FRAME_PARAMETERS;
    static const std::string VAR_ALL_ENCODERS_NOT_ACTIVATED;
    static const std::string VAR_ALL_DECODERS_NOT_ACTIVATED;
    static const std::string VAR_TRANSCODING_EXCEPTION;
    static const std::string VAR_NOT_ENOUGH_DISK_SPACE;
    static const std::string VAR_IPC_ERROR;
    static const std::string VAR_INTERNAL_ERROR;
    static const std::string VAR_OPERATION_ABORTED;
    static const std::string VAR_COPY_PROTECTED_MEDIA;
    static const std::string VAR_INCONSISTENT_VIDEO_STREAMS_FOR_JOIN;
    static const std::string VAR_INCONSISTENT_AUDIO_STREAMS_FOR_JOIN;
    static const std::string VAR_AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN;
    static const std::string VAR_NO_VIDEO_STREAMS_FOR_VIDEO_JOIN;
    static const std::string VAR_NO_AUDIO_STREAMS_FOR_AUDIO_JOIN;
    static const std::string VAR_NOT_ENOUGH_FILES_FOR_JOIN;
    static const std::string VAR_CAN_NOT_CREATE_OUTPUT_FILE;
    static const std::string VAR_MEMORY_ENCODER_NOT_ENOUGH;
    static const std::string VAR_MEMORY_FILTER_NOT_ENOUGH;
    static const std::string VAR_SOURCE_FILE_IO_ERROR;
    static const std::string VAR_CANT_OPEN_FILE;
    static const std::string VAR_FORMAT_DISABLED;
    static const std::string VAR_UNKNOWN_FORMAT;
    static const std::string VAR_STREAM_INFO_NOT_FOUND;
    static const std::string VAR_DURATION_NOT_FOUND;
    static const std::string VAR_EXTRACTOR_PIPE_CRASHED;
    static const std::string VAR_INCORRECT_FILE_PATH;
    static const std::string STORAGE_PREFIX;

    StatisticsHandler(IDataItemSource& items, const ioPath& dumpPath,
                      const std::shared_ptr<App::ILaunchTypeProcessor>& launchType,
                      Services services = Services::FromApplication());
    ~StatisticsHandler() override;

    // Watched preferences (either settings manager): a change is sent as "PREF_CHANGE", except a
    // first write of the default value.
    void SettingChangedBool(const std::string& key, bool value, std::optional<bool> old) override;
    void SettingChangedInt(const std::string& key, int value, std::optional<int> old) override;
    void SettingChangedString(const std::string& key, const std::string& value, std::optional<std::string> old) override;
    void SettingChangedByteArray(const std::string&, const std::vector<unsigned char>&,
                                 std::optional<std::vector<unsigned char>>) override {}
    void SettingChangedInt64(const std::string& key, long long value, std::optional<long long> old) override;
    void SettingChangedDouble(const std::string& key, double value, std::optional<double> old) override;
    void HandleSettingChanged(const std::string& key, const QVariant& value, const std::string& valueText,
                              bool noPreviousValue);
    // Settings key to (default value, statistics key).
    static std::map<std::string, std::pair<QVariant, std::string>> CreateWatchingPreferencesMap();

    // An update offered and accepted. This platform's update check offers no version, so
    // nothing calls these now.
    void UpdateShowEvent(const Core::Version& current, const Core::Version& offered);
    void UpdateAcceptEvent(const Core::Version& current, const Core::Version& offered);

    // Message screens shown, their links followed and screens switched off by the user.
    void NagShowRequested(const QString& nagId);
    void NagLinkClicked(const QString& nagId, const QString& link);
    void NagDontShowRequested(const QString& nagId);

    virtual void TrackSettingChanged(const std::string& key, const std::string& value);
    virtual void TrackOpenGLChange(bool software);

    // This installation's hashed machine id (salted; the salt is kept in settings).
    static QString InstallationHardwareId(const std::shared_ptr<App::ISettingsManager>& settings);

    // The name reported for an engine error code; empty for 0 and unknown codes.
    static std::string GetErrorCode(Proc::TranscodingErrors code);
    static void SerializeSingleItemJobType(std::int32_t jobType, std::map<std::string, std::string>& params);

    // Null while statistics are off.
    Tracking::GeneralTavrinTrackerPtr GetTracker() const { return m_tracker; }

    virtual void TrackConvertStarted(const TranscodingStatisticParameters& parameters);
    virtual void TrackAllTranscodingFinish(const TranscodingStatisticParameters& parameters);
    virtual void TrackStatOnTranscodingFinished(std::uint32_t firstUid);
    // One item's conversion ended (a one-item job): success or failure of parameters.itemUid.
    virtual void TrackTranscodingFinished(const TranscodingStatisticParameters& parameters);
    virtual void TrackExtractSubtitles();
    virtual void TrackExport(const std::string& module, bool success, const std::map<std::string, std::string>& parameters);
    void TrackFileAdded(std::uint32_t uid, bool unused, bool copyProtected);
    void TrackFileNotOpen(std::uint32_t uid, bool drmProtected);
    void TrackFileAudioChange();

    // Events of the list, the presets and the quality editor.
    virtual void TrackDeviceDetectClicked();
    virtual void TrackDeviceDetected(bool found);
    virtual void TrackPresetsTabClicked(int tab);
    virtual void TrackItemChanged(std::uint32_t uid, bool joinMode, bool isJoinItem);
    // By the removed edit's display name.
    virtual void TrackEffectRemoved(const std::string& effectName);
    // By the Tools menu entry's effect identifier.
    virtual void TrackToolsMenuClicked(const std::string& action);
    // Sent only for the editor; tells whether the tutorial's sample is in the list.
    virtual void TrackShowPlayer(bool editorOpened, bool tutorialItemAdded);
    // The answer of the apply-or-discard question; nothing asks it yet.
    virtual void TrackApplyEffectDialogShown(bool applied, bool defaultChoice);
    virtual void TrackAppliedEffectsClicked();
    virtual void TrackFolderAdded(int itemCount, bool hasSubfolders);
    virtual void TrackAppliedBitrateToAll(std::uint32_t uid);
    virtual void TrackAppliedAudioToAll();
    virtual void TrackAppliedSubtitlesToAll();
    virtual void TrackQualityEditorOpened(std::uint32_t uid);
    // 0 constant bitrate, 1 variable (Converter::BitrateType).
    virtual void TrackQualityEditorBitrateChanged(std::uint32_t bitrateType);

    // The help window, its areas (by identifier) and the hints viewed in them.
    using TutorialOpenSource = Converter::HelpStatisticsHandler::TutorialOpenSource;
    virtual void TrackHelpWindowOpened(TutorialOpenSource source);
    virtual void TrackHelpWindowClosed();
    virtual void TrackHelpWindowAreaOpened(const QString& name);
    virtual void TrackHelpWindowAreaClosed(const QString& name);
    virtual void TrackHelpWindowHintChanged(const QString& id);

    boost::intrusive_ptr<ClientAPI::PresetStorage> m_presetStorage;
    std::int32_t m_whenCompleteMode = 0;

private:
    void InitializeTracker();
    void TrackCrashedSessions();
    void TrackApplicationStarted();
    void TrackWindowSizeOnExit();
    void WrapNagStrategies();
    void UnwrapNagStrategies();
    void AddFileInfo(const std::shared_ptr<DataItem>& item, std::map<std::string, std::string>& params) const;
    void Send(const std::string& name, std::map<std::string, std::string> params = {});
    // False when the call was queued for the GUI thread instead.
    bool OnGuiThread(std::function<void()> call);

    std::map<std::string, std::string> UpdateParameters(const std::string& current, const std::string& offered) const;

    IDataItemSource& m_items;
    std::map<std::uint32_t, std::set<int>> m_seenStatuses;
    ioPath m_dumpPath;
    std::shared_ptr<App::ILaunchTypeProcessor> m_launchType;
    Services m_services;
    Tracking::GeneralTavrinTrackerPtr m_tracker;
    std::unique_ptr<Converter::HelpStatisticsHandler> m_help;
    std::unique_ptr<QObject> m_guiContext;
};

}  // namespace Tavrin
