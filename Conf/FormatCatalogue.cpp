/*
 * Builds a map from file extension to media kind by scanning FFmpeg's muxers and demuxers, and
 * answers lookups from it. The constructor enters pictures first, then the demuxers' extensions,
 * then those of readable muxers; the first entry for an extension stays, so this order decides
 * conflicts. After that the single shared instance is only read.
 */
#include "Conf/FormatCatalogue.h"

#include "Conf/FFmpegIds.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avstring.h>
}

#include <glog/logging.h>

#include <cctype>
#include <optional>
#include <set>

namespace Tavrin::Conf::Details {

namespace {

// Splits at commas, lowers the case and drops outer spaces and empty items: "MPG, ,mp4" gives
// "mpg" and "mp4". Null gives an empty list.
std::vector<std::string> SplitList(const char* list)
{
    std::vector<std::string> out;
    if (!list)
        return out;
    std::string item;
    for (const char* p = list;; ++p) {
        if (*p == ',' || *p == '\0') {
            while (!item.empty() && item.back() == ' ')
                item.pop_back();
            if (!item.empty())
                out.push_back(item);
            item.clear();
            if (*p == '\0')
                break;
        } else if (*p != ' ' || !item.empty()) {
            item += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
    }
    return out;
}

bool StartsWith(const char* text, const char* prefix)
{
    return text && std::string(text).rfind(prefix, 0) == 0;
}

// Extensions whose muxer is shared with video although the files normally hold sound only.
const std::set<std::string> AUDIO_EXTENSIONS_OF_SHARED_MUXERS = {"m4a", "m4b", "wma", "ogg"};
// Still pictures written by their own muxer rather than image2.
const std::set<std::string> EXTRA_IMAGE_EXTENSIONS = {"webp"};

// The audio MIME type is tested first because sound muxers such as mp3 may name a video codec for
// cover art.
std::optional<FormatKind> KindOfMuxer(const AVOutputFormat* muxer)
{
    if (!muxer)
        return std::nullopt;
    if (StartsWith(muxer->mime_type, "audio/") ||
        (muxer->video_codec == AV_CODEC_ID_NONE && muxer->audio_codec != AV_CODEC_ID_NONE))
        return FormatKind::Audio;
    if (muxer->video_codec == AV_CODEC_ID_NONE)
        return std::nullopt;  // subtitles and data
    return FormatKind::Video;
}

// Needs a decoder as well as a known name, since the catalogue lists what can be read.
std::optional<FormatKind> KindOfCodecName(const std::string& name)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(name.c_str());
    if (!d || !avcodec_find_decoder(d->id))
        return std::nullopt;
    if (d->type == AVMEDIA_TYPE_AUDIO)
        return FormatKind::Audio;
    if (d->type == AVMEDIA_TYPE_VIDEO)
        return FormatKind::Video;
    return std::nullopt;
}

// Keeps the part after the slash, so that audio/ogg and application/ogg compare equal.
std::set<std::string> MimeSubtypes(const char* mimeTypes)
{
    std::set<std::string> out;
    for (const std::string& mime : SplitList(mimeTypes)) {
        const std::size_t slash = mime.find('/');
        if (slash != std::string::npos)
            out.insert(mime.substr(slash + 1));
    }
    return out;
}

// A demuxer exists that reads what this muxer writes: one of the same name, or one of a
// muxer of the same media subtype ("vob" and "mpeg" are both video/mpeg, "opus" and "ogg"
// audio/ogg and application/ogg).
bool Readable(const AVOutputFormat* muxer)
{
    if (av_find_input_format(muxer->name))
        return true;
    const std::set<std::string> subtypes = MimeSubtypes(muxer->mime_type);
    if (subtypes.empty())
        return false;
    void* it = nullptr;
    while (const AVOutputFormat* other = av_muxer_iterate(&it)) {
        if (other == muxer || !av_find_input_format(other->name))
            continue;
        for (const std::string& subtype : MimeSubtypes(other->mime_type))
            if (subtypes.count(subtype))
                return true;
    }
    return false;
}

}  // namespace

// The scan runs on the first call; the language makes this initialisation happen once even with
// several threads.
const FormatCatalogue& FormatCatalogue::Instance()
{
    static const FormatCatalogue catalogue;
    return catalogue;
}

FormatCatalogue::FormatCatalogue()
{
    // Still images: what image2 writes and a decoder reads.
    if (const AVOutputFormat* image2 = av_guess_format("image2", nullptr, nullptr)) {
        for (const std::string& ext : SplitList(image2->extensions)) {
            const std::string fileName = "x." + ext;
            const AVCodecID id = av_guess_codec(image2, nullptr, fileName.c_str(), nullptr, AVMEDIA_TYPE_VIDEO);
            // All pictures share the image2 muxer, so the codec has to be guessed from each
            // extension.
            if (id != AV_CODEC_ID_NONE && avcodec_find_decoder(id) && av_find_input_format("image2"))
                m_kinds.emplace(ext, FormatKind::Image);
        }
    }
    for (const std::string& ext : EXTRA_IMAGE_EXTENSIONS) {
        if (const AVOutputFormat* m = FindMuxer(ext); m && m->video_codec != AV_CODEC_ID_NONE &&
                                                      avcodec_find_decoder(m->video_codec))
            m_kinds.emplace(ext, FormatKind::Image);
    }

    // Tries the sources from the most to the least certain: the fixed audio list, the extension's
    // own muxer, then the demuxer's names. An extension that fits none of them stays out of the
    // map.
    auto classify = [&](const std::string& ext, const AVInputFormat* demuxer) {
        if (m_kinds.count(ext))
            return;
        std::optional<FormatKind> kind;
        if (AUDIO_EXTENSIONS_OF_SHARED_MUXERS.count(ext))
            kind = FormatKind::Audio;
        else if (const AVOutputFormat* muxer = FindMuxer(ext); muxer && std::string(muxer->name) != "image2")
            kind = KindOfMuxer(muxer);
        else if (demuxer) {
            // A demuxer's name can be a list, such as "matroska,webm"; the first part that yields
            // a kind decides.
            for (const std::string& name : SplitList(demuxer->name)) {
                kind = KindOfMuxer(av_guess_format(name.c_str(), nullptr, nullptr));
                if (!kind)
                    kind = KindOfCodecName(name);
                if (kind)
                    break;
            }
            // As a last resort the extension itself is tried as a codec name.
            if (!kind)
                kind = KindOfCodecName(ext);
        }
        if (kind)
            m_kinds.emplace(ext, *kind);
    };

    void* it = nullptr;
    while (const AVInputFormat* demuxer = av_demuxer_iterate(&it)) {
        for (const std::string& ext : SplitList(demuxer->extensions))
            classify(ext, demuxer);
    }
    // Reset to null, because the muxer iteration keeps its own position from the start.
    it = nullptr;
    while (const AVOutputFormat* muxer = av_muxer_iterate(&it)) {
        // Muxers without a file of their own (image sequences, streaming playlists) name no
        // format a user opens; playlists would even make the demuxer fetch what they list.
        if ((muxer->flags & AVFMT_NOFILE) || std::string(muxer->name) == "image2" || !Readable(muxer))
            continue;
        for (const std::string& ext : SplitList(muxer->extensions))
            classify(ext, nullptr);
    }
    VLOG(1) << "Format catalogue: " << m_kinds.size() << " readable extensions";
}

// Matches exactly against lower-case keys without a dot. If nothing is found, kind keeps its old
// value.
bool FormatCatalogue::Find(const std::string& extension, FormatKind& kind) const
{
    const auto it = m_kinds.find(extension);
    if (it == m_kinds.end())
        return false;
    kind = it->second;
    return true;
}

// The result is in alphabetical order, as the map is sorted by extension.
std::vector<std::string> FormatCatalogue::Extensions(FormatKind kind) const
{
    std::vector<std::string> out;
    for (const auto& [ext, k] : m_kinds)
        if (k == kind)
            out.push_back(ext);
    return out;
}

}  // namespace Tavrin::Conf::Details
