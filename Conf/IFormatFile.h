#pragma once
// Keys and ids of a container (file format) description. Container ids are lower-case
// names in the form of the usual file extension ("mp4", "mkv", "mp3", "png").
#include <string>

namespace Tavrin::Conf {

struct IFormatFile {
    // The preset's format node under the root, and inside it the container id (text).
    static inline const std::string TAG_CONTAINER = "container";
    // Format limits, read through the format's data helper: TAG_LIMITS/TAG_LIMITS_AUDIO is the
    // largest number of audio streams (int64, 0 = no limit).
    static inline const std::string TAG_LIMITS = "limits";
    static inline const std::string TAG_LIMITS_AUDIO = "audio";
    // Rotation of the output in stream metadata: "0", "90", "180" or "270".
    static inline const std::string TAG_ROTATION = "rotation";

    static inline const std::string FORMAT_MP4 = "mp4";
    static inline const std::string FORMAT_MKV = "mkv";
    static inline const std::string FORMAT_MOV = "mov";
    static inline const std::string FORMAT_AVI = "avi";
    static inline const std::string FORMAT_WEBM = "webm";
    static inline const std::string FORMAT_GIF = "gif";
    static inline const std::string FORMAT_MP3 = "mp3";
    static inline const std::string FORMAT_WAV = "wav";
    static inline const std::string FORMAT_SRT = "srt";
    static inline const std::string FORMAT_ASS = "ass";
    static inline const std::string FORMAT_SSA = "ssa";

    // Groups of GetSupportedFormatExtensions; also the "core" localisation keys of their names.
    static inline const std::string GROUP_ALL_VIDEO = "GROUP_ALL_VIDEO";
    static inline const std::string GROUP_ALL_AUDIO = "GROUP_ALL_AUDIO";
    static inline const std::string GROUP_ALL_IMAGES = "GROUP_ALL_IMAGES";
};

}  // namespace Tavrin::Conf
