#pragma once
// What this machine's FFmpeg can read and write, found at run time from libavformat and
// libavcodec, and container kinds.
#include "Conf/IPreset.h"

#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Conf {

// File extensions (lower case, no dot, no duplicates, ordered by name) that can be opened,
// for IFormatFile::GROUP_ALL_VIDEO, GROUP_ALL_AUDIO or GROUP_ALL_IMAGES; empty for another
// group. Subtitle and data formats are in no group.
std::vector<std::string> GetSupportedFormatExtensions(const std::string& group);
// A short hint of the group's formats for file dialogs ("mp4, mkv, avi, ..."); ASCII; empty
// for an unknown group.
std::string GetFormatExtentionTip(const std::string& group);

// Still-image containers ("png", "jpg", "bmp", ...); gif is not one (it is FORMAT_GIF).
bool IsImageContainer(const std::string& container);
// Containers that hold audio only ("mp3", "wav", "flac", "m4a", ...).
bool IsAudioContainer(const std::string& container);
// Whether the preset writes audio streams only; false for a null preset.
bool IsAudioOnlyPreset(const IPreset& preset);
bool IsAudioOnlyPreset(const IPresetPtr& preset);

// Whether FFmpeg can write the container, and encode / decode the codec.
bool CanMux(const std::string& container);
bool CanEncode(const std::string& codecId);
bool CanDecode(const std::string& codecId);

// The text subtitle file format (IFormatFile::FORMAT_SRT, FORMAT_ASS, FORMAT_SSA) a subtitle
// codec id is saved as; none for the other codecs, whose tracks cannot be saved as text.
std::optional<std::string> TextSubtitleFormat(const std::string& codecId);

}  // namespace Tavrin::Conf
