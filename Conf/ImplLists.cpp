/*
 * Walks the codecs registered in FFmpeg and collects the implementation names for one codec id.
 * The encoder and decoder lists share this walk and differ only in a flag. A wrapper adds its own
 * name, while other codecs add the software name and, for decoders, the hardware devices they can
 * use. Names keep the order in which they are first met.
 */
#include "Conf/ImplLists.h"

#include "Conf/CodecSelection.h"
#include "Conf/FFmpegIds.h"
#include "Shared/ImplNames.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>

namespace Tavrin::Conf {

namespace {

// Skips null and names already listed: a decoder with both VA-API and QSV configurations adds
// INTEL_MEDIA_HW once.
void Add(std::vector<std::string>& list, const char* impl)
{
    if (impl && std::find(list.begin(), list.end(), impl) == list.end())
        list.emplace_back(impl);
}

std::vector<std::string> ImplList(const std::string& codecId, bool encoders)
{
    std::vector<std::string> out;
    const AVCodecID id = ToAVCodecID(codecId);
    if (id == AV_CODEC_ID_NONE)
        return out;
    // The iterator's state must start as null for the walk to begin at the first codec.
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        if (codec->id != id || (encoders ? !av_codec_is_encoder(codec) : !av_codec_is_decoder(codec)))
            continue;
        if (IsBlacklisted(codec))
            continue;
        // A hardware wrapper ("h264_nvenc") is its own implementation.
        if (const std::string impl = ImplementationOf(codec); impl != Proc::ImplNames::FFMPEG) {
            Add(out, impl.c_str());
            continue;
        }
        // A codec marked as hardware must not pass for software, even though it has no
        // implementation name of its own.
        if (!(codec->capabilities & AV_CODEC_CAP_HARDWARE))
            Add(out, Proc::ImplNames::FFMPEG);
        // Software decoders that hand frames to a hardware device.
        for (int i = 0; !encoders; ++i) {
            // The null returned after the last configuration is what ends this loop; for encoders
            // it never starts.
            const AVCodecHWConfig* config = avcodec_get_hw_config(codec, i);
            if (!config)
                break;
            if (config->device_type == AV_HWDEVICE_TYPE_CUDA)
                Add(out, Proc::ImplNames::NVDEC);
            else if (config->device_type == AV_HWDEVICE_TYPE_VAAPI || config->device_type == AV_HWDEVICE_TYPE_QSV)
                Add(out, Proc::ImplNames::INTEL_MEDIA_HW);
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> GetEncoderImplList(const std::string& codecId)
{
    return ImplList(codecId, true);
}

std::vector<std::string> GetDecoderImplList(const std::string& codecId)
{
    return ImplList(codecId, false);
}

}  // namespace Tavrin::Conf
