/*
 * Defines the texts behind StatisticsHandler's constants and turns a transcoding error code into
 * one of them. The constants are grouped by the prefixes NAME_, KEY_ and VAR_, and the VAR_ group
 * ends in a long run of failure texts. GetErrorCode looks a code up in the map from ErrorNames,
 * which is filled from those failure texts on the first call and reused afterwards. The strings
 * are initialised in the order written and the map copies them, so the first lookup has to come
 * after that initialisation.
 */
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

#include <map>

namespace Tavrin {

// A QString at namespace scope, while the constants below are std::string members of the class, so
// it needs a conversion before it can be used alongside them. QStringLiteral builds the string
// data at compile time.
const QString VAR_EMAIL_SEND_CLICKED = QStringLiteral("EmailSendUrl");

// In the NAME_ group the text is the constant's name without its prefix, except for the three
// file-change names further down. Code that compares or stores these must go by the text.
const std::string StatisticsHandler::NAME_CONVERTING_SUCCESS = "CONVERTING_SUCCESS";
const std::string StatisticsHandler::NAME_CONVERTING_FAILED = "CONVERTING_FAILED";
const std::string StatisticsHandler::NAME_FILE_NOT_OPEN = "FILE_NOT_OPEN";
const std::string StatisticsHandler::NAME_FILE_ADDED = "FILE_ADDED";
const std::string StatisticsHandler::NAME_CONVERT_STARTED = "CONVERT_STARTED";
const std::string StatisticsHandler::NAME_ALL_TRANSCODING_FINISH = "ALL_TRANSCODING_FINISH";
const std::string StatisticsHandler::NAME_PRESET_CHANGE = "PRESET_CHANGE";
const std::string StatisticsHandler::NAME_EXPORT = "EXPORT";
const std::string StatisticsHandler::NAME_PRESETS_TAB_CLICKED = "PRESETS_TAB_CLICKED";
const std::string StatisticsHandler::NAME_PREF_CHANGE = "PREF_CHANGE";
const std::string StatisticsHandler::NAME_EFFECT_DISCARD_DIALOG_CLOSE = "EFFECT_DISCARD_DIALOG_CLOSE";
// This text and the next two begin with MAIN_WINDOW_, which the constants' names do not show.
const std::string StatisticsHandler::NAME_FILE_AUDIO_CHANGE = "MAIN_WINDOW_FILE_AUDIO_CHANGE";
// The text says SIZE although the constant says QUALITY, so a search for the one will not find the
// other.
const std::string StatisticsHandler::NAME_FILE_QUALITY_CHANGE = "MAIN_WINDOW_FILE_SIZE_CHANGE";
const std::string StatisticsHandler::NAME_FILE_SUBTITLES_CHANGE = "MAIN_WINDOW_FILE_SUBTITLES_CHANGE";
const std::string StatisticsHandler::NAME_APPLIED_EFFECTS_CLICKED = "APPLIED_EFFECTS_CLICKED";
const std::string StatisticsHandler::NAME_UNDO_EFFECTS_MAIN_WINDOW = "UNDO_EFFECTS_MAIN_WINDOW";
const std::string StatisticsHandler::NAME_TOOLS_CLICKED = "TOOLS_CLICKED";
const std::string StatisticsHandler::NAME_FOLDER_ADDED = "FOLDER_ADDED";
const std::string StatisticsHandler::NAME_EDITOR_LAUNCH = "EDITOR_LAUNCH";
const std::string StatisticsHandler::NAME_DEVICE_DETECT_CLICKED = "DEVICE_DETECT_CLICKED";
const std::string StatisticsHandler::NAME_DEVICE_DETECTED = "DEVICE_DETECTED";
const std::string StatisticsHandler::NAME_DEVICE_NOT_DETECTED = "DEVICE_NOT_DETECTED";
const std::string StatisticsHandler::NAME_UPDATE_FIRST_SHOW = "UPDATE_FIRST_SHOW";
const std::string StatisticsHandler::NAME_UPDATE_ALL_SHOW = "UPDATE_ALL_SHOW";
const std::string StatisticsHandler::NAME_UPDATE_CLICK = "UPDATE_CLICK";
const std::string StatisticsHandler::NAME_WINDOW_SIZE = "WINDOW_SIZE";
const std::string StatisticsHandler::NAME_SESSION_ENDED = "SESSION_ENDED";
// The KEY_ group mostly repeats the constant's name too, but several texts are shorter or worded
// differently. Those are pointed out where they occur.
const std::string StatisticsHandler::KEY_DVD_INPUT = "DVD_INPUT";
const std::string StatisticsHandler::KEY_AUTO_ADDED_SUBTITLE = "AUTO_ADDED_SUBTITLE";
// The text is just SAVE, with no mention of subtitles, so it has a clear meaning only together
// with the name it is sent under.
const std::string StatisticsHandler::KEY_EXTRACT_SUBTITLES = "SAVE";
// ADDED_COUNT is a different key from ITEM_COUNT below; the two can stand side by side in one
// parameter map without colliding.
const std::string StatisticsHandler::KEY_ADDED_ITEMS_COUNT = "ADDED_COUNT";
const std::string StatisticsHandler::KEY_VALID_FILES_CHECKED = "VALID_FILES_CHECKED";
const std::string StatisticsHandler::KEY_APPLY_TO_ALL = "APPLY_TO_ALL";
const std::string StatisticsHandler::KEY_OLD_VERSION = "OLD_VERSION";
const std::string StatisticsHandler::KEY_NEW_VERSION = "NEW_VERSION";
const std::string StatisticsHandler::KEY_APP_LANGUAGE = "APP_LANGUAGE";
const std::string StatisticsHandler::KEY_NAG_ID = "NAG_ID";
// Has the same text as VAR_SUCCESS. One is meant for the key side and the other for the value
// side, so swapping them compiles and yields the same string.
const std::string StatisticsHandler::KEY_SUCCESS = "SUCCESS";
const std::string StatisticsHandler::KEY_ITEM_COUNT = "ITEM_COUNT";
const std::string StatisticsHandler::KEY_JOIN_MODE = "JOIN_MODE";
const std::string StatisticsHandler::KEY_AUTOCONVERT_MODE = "AUTOCONVERT_MODE";
const std::string StatisticsHandler::KEY_PREVIEW_CONVERSION = "PREVIEW_CONVERSION";
// Both lossless keys are spelled with NO_CONVERSION in the text, not with LOSSLESS.
const std::string StatisticsHandler::KEY_LOSSLESS_CUT = "CUT_NO_CONVERSION";
const std::string StatisticsHandler::KEY_LOSSLESS_ROTATE = "ROTATE_NO_CONVERSION";
const std::string StatisticsHandler::KEY_AUTO_UPDATE_CHECKING = "AUTO_UPDATE_CHECKING";
const std::string StatisticsHandler::KEY_OVERWRITE_OUTPUT_FILES = "OVERWRITE_OUTPUT_FILES";
const std::string StatisticsHandler::KEY_OPEN_OUTPUT_FOLDER = "OPEN_OUTPUT_FOLDER";
const std::string StatisticsHandler::KEY_PLAY_SOUND_AFTER_CONVERSION = "PLAY_SOUND_AFTER_CONVERSION";
const std::string StatisticsHandler::KEY_QUICKPASS_ENABLED = "QUICKPASS_ENABLED";
const std::string StatisticsHandler::KEY_COMPLETE_INFO = "COMPLETE_INFO";
const std::string StatisticsHandler::KEY_CONVERT_FROM_TRIM = "CONVERT_FROM_TRIM";
const std::string StatisticsHandler::KEY_ERROR_CODE = "ERROR_CODE";
const std::string StatisticsHandler::KEY_ERROR_DESCRIPTION = "ERROR_DESCRIPTION";
const std::string StatisticsHandler::KEY_COPY_PROTECTED_FILE = "COPY_PROTECTED_FILE";
const std::string StatisticsHandler::KEY_FILE_EXTENSION = "FILE_EXTENSION";
// From here to the output quality key the text leaves out the FILE_ part of the constant's name,
// unlike FILE_EXTENSION just above. KEY_FILE_INPUT_SIZE, for example, is INPUT_SIZE.
const std::string StatisticsHandler::KEY_FILE_DURATION = "DURATION";
const std::string StatisticsHandler::KEY_FILE_SIZE = "SIZE";
const std::string StatisticsHandler::KEY_FILE_BITRATE_TYPE = "BITRATE_TYPE";
const std::string StatisticsHandler::KEY_FILE_INPUT_DURATION = "INPUT_DURATION";
const std::string StatisticsHandler::KEY_FILE_OUTPUT_DURATION = "OUTPUT_DURATION";
const std::string StatisticsHandler::KEY_FILE_INPUT_SIZE = "INPUT_SIZE";
const std::string StatisticsHandler::KEY_FILE_OUTPUT_SIZE = "OUTPUT_SIZE";
const std::string StatisticsHandler::KEY_FILE_INPUT_BITRATE = "INPUT_BITRATE";
const std::string StatisticsHandler::KEY_FILE_OUTPUT_BITRATE = "OUTPUT_BITRATE";
const std::string StatisticsHandler::KEY_FILE_INPUT_BITRATE_TYPE = "INPUT_BITRATE_TYPE";
const std::string StatisticsHandler::KEY_FILE_OUTPUT_BITRATE_TYPE = "OUTPUT_BITRATE_TYPE";
const std::string StatisticsHandler::KEY_FILE_INPUT_FRAME_RATE = "INPUT_FRAME_RATE";
const std::string StatisticsHandler::KEY_FILE_OUTPUT_FRAME_RATE = "OUTPUT_FRAME_RATE";
const std::string StatisticsHandler::KEY_FILE_OUTPUT_QUALITY = "OUTPUT_QUALITY";
const std::string StatisticsHandler::KEY_EFFECT_DISCARD_DIALOG_RESPONSE = "EFFECT_DISCARD_DIALOG_RESPONSE";
// The text carries no hint of the quality editor. Another key with the text SHOWN in the same map
// would be the same entry.
const std::string StatisticsHandler::KEY_QUALITY_EDITOR_SHOWN = "SHOWN";
// The constant speaks of a media type but the text of a dialog type; its matching values are the
// VIDEO, IMAGE and AUDIO texts below.
const std::string StatisticsHandler::KEY_QUALITY_EDITOR_MEDIATYPE = "DIALOG_TYPE";
// Yes and no are written as words, so a flag has to be turned into one of these two texts and not
// into 1 or 0.
const std::string StatisticsHandler::VAR_YES = "YES";
const std::string StatisticsHandler::VAR_NO = "NO";
const std::string StatisticsHandler::VAR_SUCCESS = "SUCCESS";
const std::string StatisticsHandler::VAR_ERROR = "ERROR";
const std::string StatisticsHandler::VAR_BAD_FILE = "BAD_FILE";
const std::string StatisticsHandler::VAR_DRM_FILE = "DRM_FILE";
// The one value here in lower case and with a space. A comparison that expects the upper-case,
// underscored style of its neighbours will miss it.
const std::string StatisticsHandler::VAR_DVD_TITLE = "dvd title";
const std::string StatisticsHandler::VAR_FILE_BITRATE_TYPE_CBR = "CBR";
const std::string StatisticsHandler::VAR_FILE_BITRATE_TYPE_VBR = "VBR";
// The four responses combine applied or not applied with default or not. In the text the default
// part moves to the end: DEFAULT_NOTAPPLIED becomes NOT_APPLY_DEFAULT.
const std::string StatisticsHandler::VAR_EFFECT_DISCARD_DIALOG_RESPONSE_APPLIED = "APPLY";
const std::string StatisticsHandler::VAR_EFFECT_DISCARD_DIALOG_RESPONSE_NOTAPPLIED = "NOT_APPLY";
const std::string StatisticsHandler::VAR_EFFECT_DISCARD_DIALOG_RESPONSE_DEFAULT_APPLIED = "APPLY_DEFAULT";
const std::string StatisticsHandler::VAR_EFFECT_DISCARD_DIALOG_RESPONSE_DEFAULT_NOTAPPLIED = "NOT_APPLY_DEFAULT";
const std::string StatisticsHandler::VAR_QUALITY_EDITOR_MEDIATYPE_VIDEO = "VIDEO";
const std::string StatisticsHandler::VAR_QUALITY_EDITOR_MEDIATYPE_IMAGE = "IMAGE";
const std::string StatisticsHandler::VAR_QUALITY_EDITOR_MEDIATYPE_AUDIO = "AUDIO";
// From here to VAR_INCORRECT_FILE_PATH stand the failure texts, 43 in all, in the same order as
// codes 1 to 43 in ErrorNames. A new one needs both a constant here and a row there, or
// GetErrorCode returns an empty string for its code.
const std::string StatisticsHandler::VAR_NO_ELIGIBLE_STREAMS = "NO_ELIGIBLE_STREAMS";
const std::string StatisticsHandler::VAR_UNSUPPORTED_MEDIA_TYPE = "UNSUPPORTED_MEDIA_TYPE";
const std::string StatisticsHandler::VAR_DATAHELPER_UNAVAILABLE = "DATAHELPER_UNAVAILABLE";
const std::string StatisticsHandler::VAR_UNSUPPORTED_STREAM_TYPE_BY_FORMAT = "UNSUPPORTED_STREAM_TYPE_BY_FORMAT";
const std::string StatisticsHandler::VAR_TOO_MANY_STREAMS_FOR_FORMAT = "TOO_MANY_STREAMS_FOR_FORMAT";
const std::string StatisticsHandler::VAR_UNSUPPORTED_CODEC_BY_FORMAT = "UNSUPPORTED_CODEC_BY_FORMAT";
const std::string StatisticsHandler::VAR_NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET = "NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET";
// Codecs have three separate kinds of failure: the coder does not exist, all of them are disabled,
// or all of them are not activated. Each kind has its own text for encoders and for decoders, so
// they stay distinguishable.
const std::string StatisticsHandler::VAR_ENCODER_NOT_EXISTS = "ENCODER_NOT_EXISTS";
const std::string StatisticsHandler::VAR_DECODER_NOT_EXISTS = "DECODER_NOT_EXISTS";
const std::string StatisticsHandler::VAR_ALL_ENCODERS_DISABLED = "ALL_ENCODERS_DISABLED";
const std::string StatisticsHandler::VAR_ALL_DECODERS_DISABLED = "ALL_DECODERS_DISABLED";
const std::string StatisticsHandler::VAR_NEED_TO_DISABLE_IM_ACCELERATION = "NEED_TO_DISABLE_IM_ACCELERATION";
const std::string StatisticsHandler::VAR_MUXER_NOT_EXISTS = "MUXER_NOT_EXISTS";
const std::string StatisticsHandler::VAR_ALL_MUXERS_DISABLED = "ALL_MUXERS_DISABLED";
const std::string StatisticsHandler::VAR_UNSUPPORTED_RESOLUTION = "UNSUPPORTED_RESOLUTION";
const std::string StatisticsHandler::VAR_TARGET_AREA_BEYOND_FRAME = "TARGET_AREA_BEYOND_FRAME";
const std::string StatisticsHandler::VAR_SOURCE_FRAME_TOO_SMALL = "SOURCE_FRAME_TOO_SMALL";
const std::string StatisticsHandler::VAR_INVALID_FRAME_PARAMETERS = "INVALID_FRAME_PARAMETERS";
const std::string StatisticsHandler::VAR_ALL_ENCODERS_NOT_ACTIVATED = "ALL_ENCODERS_NOT_ACTIVATED";
const std::string StatisticsHandler::VAR_ALL_DECODERS_NOT_ACTIVATED = "ALL_DECODERS_NOT_ACTIVATED";
const std::string StatisticsHandler::VAR_TRANSCODING_EXCEPTION = "TRANSCODING_EXCEPTION";
const std::string StatisticsHandler::VAR_NOT_ENOUGH_DISK_SPACE = "NOT_ENOUGH_DISK_SPACE";
const std::string StatisticsHandler::VAR_IPC_ERROR = "IPC_ERROR";
const std::string StatisticsHandler::VAR_INTERNAL_ERROR = "INTERNAL_ERROR";
const std::string StatisticsHandler::VAR_OPERATION_ABORTED = "OPERATION_ABORTED";
const std::string StatisticsHandler::VAR_COPY_PROTECTED_MEDIA = "COPY_PROTECTED_MEDIA";
// The six join failures, codes 27 to 32, start here.
const std::string StatisticsHandler::VAR_INCONSISTENT_VIDEO_STREAMS_FOR_JOIN = "INCONSISTENT_VIDEO_STREAMS_FOR_JOIN";
const std::string StatisticsHandler::VAR_INCONSISTENT_AUDIO_STREAMS_FOR_JOIN = "INCONSISTENT_AUDIO_STREAMS_FOR_JOIN";
const std::string StatisticsHandler::VAR_AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN = "AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN";
const std::string StatisticsHandler::VAR_NO_VIDEO_STREAMS_FOR_VIDEO_JOIN = "NO_VIDEO_STREAMS_FOR_VIDEO_JOIN";
const std::string StatisticsHandler::VAR_NO_AUDIO_STREAMS_FOR_AUDIO_JOIN = "NO_AUDIO_STREAMS_FOR_AUDIO_JOIN";
const std::string StatisticsHandler::VAR_NOT_ENOUGH_FILES_FOR_JOIN = "NOT_ENOUGH_FILES_FOR_JOIN";
const std::string StatisticsHandler::VAR_CAN_NOT_CREATE_OUTPUT_FILE = "CAN_NOT_CREATE_OUTPUT_FILE";
// Lack of memory is split by where it occurs, encoder or filter, and is kept apart from lack of
// disk space, which is code 22.
const std::string StatisticsHandler::VAR_MEMORY_ENCODER_NOT_ENOUGH = "MEMORY_ENCODER_NOT_ENOUGH";
const std::string StatisticsHandler::VAR_MEMORY_FILTER_NOT_ENOUGH = "MEMORY_FILTER_NOT_ENOUGH";
const std::string StatisticsHandler::VAR_SOURCE_FILE_IO_ERROR = "SOURCE_FILE_IO_ERROR";
const std::string StatisticsHandler::VAR_CANT_OPEN_FILE = "CANT_OPEN_FILE";
const std::string StatisticsHandler::VAR_FORMAT_DISABLED = "FORMAT_DISABLED";
const std::string StatisticsHandler::VAR_UNKNOWN_FORMAT = "UNKNOWN_FORMAT";
const std::string StatisticsHandler::VAR_STREAM_INFO_NOT_FOUND = "STREAM_INFO_NOT_FOUND";
const std::string StatisticsHandler::VAR_DURATION_NOT_FOUND = "DURATION_NOT_FOUND";
const std::string StatisticsHandler::VAR_EXTRACTOR_PIPE_CRASHED = "EXTRACTOR_PIPE_CRASHED";
const std::string StatisticsHandler::VAR_INCORRECT_FILE_PATH = "INCORRECT_FILE_PATH";
// The slash is part of the prefix, so a name can be appended directly: with EXPORT it gives
// Usage/EXPORT. Adding another slash would produce a different key.
const std::string StatisticsHandler::STORAGE_PREFIX = "Usage/";

namespace {
// Returns a reference to one map that lives until the program ends, so callers can hold the
// reference without copying. It sits in an unnamed namespace and is reachable from this file only.
const std::map<Proc::TranscodingErrors, std::string>& ErrorNames()
{
    // The lambda runs once, on the first call, and C++ makes other threads wait for that
    // initialisation. After it the map is const, so concurrent lookups need no lock.
    static const std::map<Proc::TranscodingErrors, std::string> names = [] {
        // The numbers must equal the values of the enumerators in Proc::TranscodingErrors. The
        // compiler does not compare them, so renumbering the enum without changing this table
        // would attach the wrong text to a code. Keys must also stay distinct, because a map built
        // from a list keeps just one entry for a repeated key.
        std::map<int, std::string> byCode = {
    {1, StatisticsHandler::VAR_NO_ELIGIBLE_STREAMS},
    {2, StatisticsHandler::VAR_UNSUPPORTED_MEDIA_TYPE},
    {3, StatisticsHandler::VAR_DATAHELPER_UNAVAILABLE},
    {4, StatisticsHandler::VAR_UNSUPPORTED_STREAM_TYPE_BY_FORMAT},
    {5, StatisticsHandler::VAR_TOO_MANY_STREAMS_FOR_FORMAT},
    {6, StatisticsHandler::VAR_UNSUPPORTED_CODEC_BY_FORMAT},
    {7, StatisticsHandler::VAR_NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET},
    {8, StatisticsHandler::VAR_ENCODER_NOT_EXISTS},
    {9, StatisticsHandler::VAR_DECODER_NOT_EXISTS},
    {10, StatisticsHandler::VAR_ALL_ENCODERS_DISABLED},
    {11, StatisticsHandler::VAR_ALL_DECODERS_DISABLED},
    {12, StatisticsHandler::VAR_NEED_TO_DISABLE_IM_ACCELERATION},
    {13, StatisticsHandler::VAR_MUXER_NOT_EXISTS},
    {14, StatisticsHandler::VAR_ALL_MUXERS_DISABLED},
    {15, StatisticsHandler::VAR_UNSUPPORTED_RESOLUTION},
    {16, StatisticsHandler::VAR_TARGET_AREA_BEYOND_FRAME},
    {17, StatisticsHandler::VAR_SOURCE_FRAME_TOO_SMALL},
    {18, StatisticsHandler::VAR_INVALID_FRAME_PARAMETERS},
    {19, StatisticsHandler::VAR_ALL_ENCODERS_NOT_ACTIVATED},
    {20, StatisticsHandler::VAR_ALL_DECODERS_NOT_ACTIVATED},
    {21, StatisticsHandler::VAR_TRANSCODING_EXCEPTION},
    {22, StatisticsHandler::VAR_NOT_ENOUGH_DISK_SPACE},
    {23, StatisticsHandler::VAR_IPC_ERROR},
    {24, StatisticsHandler::VAR_INTERNAL_ERROR},
    {25, StatisticsHandler::VAR_OPERATION_ABORTED},
    {26, StatisticsHandler::VAR_COPY_PROTECTED_MEDIA},
    {27, StatisticsHandler::VAR_INCONSISTENT_VIDEO_STREAMS_FOR_JOIN},
    {28, StatisticsHandler::VAR_INCONSISTENT_AUDIO_STREAMS_FOR_JOIN},
    {29, StatisticsHandler::VAR_AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN},
    {30, StatisticsHandler::VAR_NO_VIDEO_STREAMS_FOR_VIDEO_JOIN},
    {31, StatisticsHandler::VAR_NO_AUDIO_STREAMS_FOR_AUDIO_JOIN},
    {32, StatisticsHandler::VAR_NOT_ENOUGH_FILES_FOR_JOIN},
    {33, StatisticsHandler::VAR_CAN_NOT_CREATE_OUTPUT_FILE},
    {34, StatisticsHandler::VAR_MEMORY_ENCODER_NOT_ENOUGH},
    {35, StatisticsHandler::VAR_MEMORY_FILTER_NOT_ENOUGH},
    {36, StatisticsHandler::VAR_SOURCE_FILE_IO_ERROR},
    {37, StatisticsHandler::VAR_CANT_OPEN_FILE},
    {38, StatisticsHandler::VAR_FORMAT_DISABLED},
    {39, StatisticsHandler::VAR_UNKNOWN_FORMAT},
    {40, StatisticsHandler::VAR_STREAM_INFO_NOT_FOUND},
    {41, StatisticsHandler::VAR_DURATION_NOT_FOUND},
    {42, StatisticsHandler::VAR_EXTRACTOR_PIPE_CRASHED},
    {43, StatisticsHandler::VAR_INCORRECT_FILE_PATH},
        };
        // The lookup map is keyed by the enum, so callers pass a code without converting it to a
        // number first.
        std::map<Proc::TranscodingErrors, std::string> result;
        // The cast turns each plain number into the enum value, for example 22 into the code whose
        // text is NOT_ENOUGH_DISK_SPACE. The source keys are distinct, so emplace adds every row.
        for (const auto& [code, name] : byCode)
            result.emplace(static_cast<Proc::TranscodingErrors>(code), name);
        return result;
    }();
    return names;
}
}  // namespace

// Gives the text for an error code, or an empty string for a code outside the table, such as 0 or
// 44. No text in the table is empty, so an empty result marks an unlisted code.
std::string StatisticsHandler::GetErrorCode(Proc::TranscodingErrors code)
{
    const auto& names = ErrorNames();
    // The map is const, so find is used; operator[] would not compile here, and on a mutable map
    // it would add an empty entry for an unknown code.
    const auto found = names.find(code);
    // The end check has to come before the entry is read, since end() refers to no entry. The text
    // is returned as a copy.
    return found == names.end() ? std::string() : found->second;
}

}  // namespace Tavrin
