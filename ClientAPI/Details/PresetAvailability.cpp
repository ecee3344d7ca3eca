/*
 * Decides whether a preset can be written with the FFmpeg libraries in use. IsPresetAvailable
 * first finds the container's muxer, then resolves each stream's codec and checks that an encoder
 * exists and that the muxer takes the codec. It stops at the first failure, whose text goes out
 * through Fail.
 */
#include "ClientAPI/Details/PresetAvailability.h"

#include "Conf/FFmpegIds.h"
#include "Conf/IFormatCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Tavrin::ClientAPI::Details {

namespace {

// A missing codec node, a missing id and an id that is not a string all give an empty string,
// which the caller treats as automatic.
std::string CodecIdOf(const Core::Property& stream, const std::string& codecKey)
{
    const Core::Property* codec = stream.FindChild(codecKey);
    const Core::Property* id = codec ? codec->FindChild(Conf::IFormatCodec::TAG_CODEC_ID) : nullptr;
    return id && id->GetValueType() == Core::Property::ValueType::String ? id->GetString() : std::string();
}

// The result is false in every case, so a caller can set the reason and return in one statement.
bool Fail(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
    return false;
}

}  // namespace

bool IsPresetAvailable(const Conf::IPreset& preset, std::string* why)
{
    const std::string container = preset.GetContainer();
    const AVOutputFormat* muxer = Conf::FindMuxer(container);
    if (!muxer)
        return Fail(why, "no muxer for '" + container + "'");
    // Without this check a preset with no streams would skip the loop and count as available.
    if (preset.GetStreamCount() == 0)
        return Fail(why, "no streams");
    for (std::size_t i = 0; i < preset.GetStreamCount(); ++i) {
        const Conf::IPreset::StreamKind kind = preset.GetStreamKind(i);
        if (kind == Conf::IPreset::STREAM_KIND_OTHER)
            return Fail(why, "stream " + std::to_string(i) + " is neither video nor audio");
        const bool video = kind == Conf::IPreset::STREAM_KIND_VIDEO;
        std::string codecId =
            CodecIdOf(preset.GetStream(i), video ? Conf::IPreset::KEY_FILTER_VIDEO_CODEC : Conf::IPreset::KEY_FILTER_AUDIO_CODEC);
        AVCodecID id = AV_CODEC_ID_NONE;
        // The muxer's default may itself be AV_CODEC_ID_NONE, for example for video in an
        // audio-only container; the check below then rejects the stream.
        if (codecId.empty() || codecId == Conf::IFormatCodec::CODEC_ID_AUTO)
            id = video ? muxer->video_codec : muxer->audio_codec;  // what "automatic" becomes
        else
            id = Conf::ToAVCodecID(codecId);
        if (id == AV_CODEC_ID_NONE)
            return Fail(why, "unknown codec '" + codecId + "'");
        // Experimental encoders need the caller's consent, which the runner does not give.
        const AVCodec* encoder = avcodec_find_encoder(id);
        // Only the encoder that avcodec_find_encoder picks for the id is judged, not others for
        // the same codec.
        if (!encoder || (encoder->capabilities & AV_CODEC_CAP_EXPERIMENTAL))
            return Fail(why, "no encoder for '" + Conf::FromAVCodecID(id) + "'");
        // 0: the muxer refuses it; a negative answer means it keeps no list, as the runner's muxer treats it.
        if (avformat_query_codec(muxer, id, FF_COMPLIANCE_NORMAL) == 0)
            return Fail(why, "'" + container + "' does not take '" + Conf::FromAVCodecID(id) + "'");
    }
    return true;
}

}  // namespace Tavrin::ClientAPI::Details
