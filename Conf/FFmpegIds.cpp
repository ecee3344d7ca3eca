/*
 * Translates between text ids and FFmpeg's codecs, muxers and demuxers, without any state. Codec
 * names go through the descriptor table, so they resolve even when no encoder or decoder is built
 * in. Naming an opened input reuses the muxer lookup.
 */
#include "Conf/FFmpegIds.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avstring.h>
}

#include <cctype>

namespace Tavrin::Conf {

AVCodecID ToAVCodecID(const std::string& codecId)
{
    if (codecId.empty())
        return AV_CODEC_ID_NONE;
    const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(codecId.c_str());
    return d ? d->id : AV_CODEC_ID_NONE;
}

std::string FromAVCodecID(AVCodecID id)
{
    if (id == AV_CODEC_ID_NONE)
        return std::string();
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    return d ? std::string(d->name) : std::string();
}

const AVOutputFormat* FindMuxer(const std::string& container)
{
    if (container.empty())
        return nullptr;
    const std::string fileName = "x." + container;
    // The extension goes first, as it often differs from the muxer's name: "mkv" finds the
    // matroska muxer here, while "matroska" is found by name below.
    if (const AVOutputFormat* f = av_guess_format(nullptr, fileName.c_str(), nullptr))
        return f;
    return av_guess_format(container.c_str(), nullptr, nullptr);
}

namespace {
std::string Lower(std::string s)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FirstItem(const char* list)
{
    if (!list)
        return std::string();
    std::string s(list);
    return s.substr(0, s.find(','));
}
}  // namespace

std::string ContainerIdOfInput(const AVInputFormat* demuxer, const std::string& fileExtension)
{
    // ".MKV" and "mkv" both become "mkv".
    const std::string ext = Lower(fileExtension.size() > 0 && fileExtension[0] == '.' ? fileExtension.substr(1) : fileExtension);
    if (!demuxer)
        return ext;
    if (!ext.empty() && demuxer->extensions && av_match_ext(("x." + ext).c_str(), demuxer->extensions))
        return ext;
    // Demuxers that name no extensions (wav, image2, mpegts) but whose muxer claims this one.
    if (!ext.empty()) {
        if (const AVOutputFormat* muxer = FindMuxer(ext)) {
            // Picture demuxers share few names with muxers, so for them any extension with a muxer
            // is accepted.
            if (av_match_name(muxer->name, demuxer->name) || std::string(demuxer->name) == "image2" ||
                std::string(demuxer->name).find("_pipe") != std::string::npos)
                return ext;
        }
    }
    const std::string first = FirstItem(demuxer->extensions);
    return first.empty() ? FirstItem(demuxer->name) : first;
}

}  // namespace Tavrin::Conf
