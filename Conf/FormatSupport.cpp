/*
 * Answers what can be opened, written, encoded and decoded by asking the format catalogue for
 * container kinds and the Find functions for muxers and codecs. A group name is first turned into
 * a FormatKind, and an unknown group ends the query with an empty result. The preset check looks
 * at the streams and falls back to the container's kind when there are none. Subtitle formats come
 * from a fixed table instead, without asking FFmpeg.
 */
#include "Conf/FormatSupport.h"

#include "Conf/CodecSelection.h"
#include "Conf/FFmpegIds.h"
#include "Conf/FormatCatalogue.h"
#include "Conf/IFormatCodecSubtitle.h"
#include "Conf/IFormatFile.h"

#include <map>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Tavrin::Conf {

using Details::FormatCatalogue;
using Details::FormatKind;

namespace {

// kind is written only when the result is true, so callers must test the result before they read
// it.
bool GroupKind(const std::string& group, FormatKind& kind)
{
    if (group == IFormatFile::GROUP_ALL_VIDEO)
        kind = FormatKind::Video;
    else if (group == IFormatFile::GROUP_ALL_AUDIO)
        kind = FormatKind::Audio;
    else if (group == IFormatFile::GROUP_ALL_IMAGES)
        kind = FormatKind::Image;
    else
        return false;
    return true;
}

bool HasKind(const std::string& container, FormatKind wanted)
{
    FormatKind kind;
    // The order of the two tests matters: kind is uninitialised until Find has succeeded.
    return FormatCatalogue::Instance().Find(container, kind) && kind == wanted;
}

}  // namespace

std::vector<std::string> GetSupportedFormatExtensions(const std::string& group)
{
    FormatKind kind;
    if (!GroupKind(group, kind))
        return {};
    return FormatCatalogue::Instance().Extensions(kind);
}

std::string GetFormatExtentionTip(const std::string& group)
{
    // The best-known members of each group, as far as this machine reads them.
    static const std::vector<std::string> VIDEO = {"mp4", "mkv", "avi", "mov", "wmv", "webm"};
    static const std::vector<std::string> AUDIO = {"mp3", "wav", "flac", "aac", "ogg", "m4a"};
    static const std::vector<std::string> IMAGES = {"jpg", "png", "bmp", "tiff", "webp"};
    FormatKind kind;
    if (!GroupKind(group, kind))
        return std::string();
    // GroupKind yields just these three kinds, so the last branch can only mean images.
    const auto& known = kind == FormatKind::Video ? VIDEO : kind == FormatKind::Audio ? AUDIO : IMAGES;
    std::string tip;
    for (const std::string& ext : known) {
        // A name stays out of the tip if the catalogue lacks it or files it under another kind.
        if (!HasKind(ext, kind))
            continue;
        if (!tip.empty())
            tip += ", ";
        // Upper-cases ASCII letters by hand, so the locale has no influence and digits stay: "mp4"
        // becomes "MP4".
        for (char c : ext)
            tip += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return tip;
}

bool IsImageContainer(const std::string& container)
{
    return HasKind(container, FormatKind::Image);
}

bool IsAudioContainer(const std::string& container)
{
    return HasKind(container, FormatKind::Audio);
}

bool IsAudioOnlyPreset(const IPreset& preset)
{
    const std::size_t count = preset.GetStreamCount();
    if (count == 0)
        return IsAudioContainer(preset.GetContainer());
    // One stream of another kind is enough for false, and STREAM_KIND_OTHER counts as such.
    for (std::size_t i = 0; i < count; ++i)
        if (preset.GetStreamKind(i) != IPreset::STREAM_KIND_AUDIO)
            return false;
    return true;
}

bool IsAudioOnlyPreset(const IPresetPtr& preset)
{
    return preset && IsAudioOnlyPreset(*preset);
}

bool CanMux(const std::string& container)
{
    return FindMuxer(container) != nullptr;
}

bool CanEncode(const std::string& codecId)
{
    return FindEncoder(codecId) != nullptr;
}

bool CanDecode(const std::string& codecId)
{
    return FindDecoder(codecId) != nullptr;
}

std::optional<std::string> TextSubtitleFormat(const std::string& codecId)
{
    using Codec = IFormatCodecSubtitle;
    using File = IFormatFile;
    // Three ids share the SRT format. mov_text and webvtt have no entry, so they give nullopt like
    // any unknown id.
    static const std::map<std::string, std::string> formats{
        {Codec::CODEC_ID_SRT, File::FORMAT_SRT}, {Codec::CODEC_ID_SUBRIP, File::FORMAT_SRT},
        {Codec::CODEC_ID_TEXT, File::FORMAT_SRT}, {Codec::CODEC_ID_ASS, File::FORMAT_ASS},
        {Codec::CODEC_ID_SSA, File::FORMAT_SSA},
    };
    const auto it = formats.find(codecId);
    if (it == formats.end())
        return std::nullopt;
    return it->second;
}

}  // namespace Tavrin::Conf
