/*
 * Answers accelerator queries from a fixed table and the codecs registered in the linked FFmpeg. A
 * table row ties an accelerator name to the endings of its FFmpeg codec names, and the codec lists
 * come from matching those endings. The accelerator lists add a device check, so an accelerator
 * can have codecs here and still not be listed as usable.
 */
#include "App/AccelerationHelper/ICodecAccelerators.h"

#include "Conf/LibavLog.h"
#include "Shared/ImplNames.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstring>

namespace Tavrin::App::AccelerationHelper {

namespace {

struct Accelerator {
    const char* name;
    const char* device;          // FFmpeg hardware device type; null when none exists here
    const char* encoderSuffix;   // FFmpeg codec name endings; null when it does not encode/decode
    const char* decoderSuffix;
};

// AMF has no Linux device; the software Intel path needs no accelerator.
const Accelerator kAccelerators[] = {
    {Proc::ImplNames::NVENC, "cuda", "_nvenc", nullptr},
    {Proc::ImplNames::NVDEC, "cuda", nullptr, "_cuvid"},
    {Proc::ImplNames::INTEL_MEDIA_HW, "qsv", "_qsv", "_qsv"},
    {Proc::ImplNames::AMF, nullptr, "_amf", nullptr},
};

// Null for a name not in the table, which Codecs turns into an empty list.
const Accelerator* Find(const std::string& name)
{
    for (const Accelerator& a : kAccelerators) {
        if (name == a.name)
            return &a;
    }
    return nullptr;
}

bool EndsWith(const char* text, const char* suffix)
{
    const std::size_t n = std::strlen(text), m = std::strlen(suffix);
    // The length test must come first, or the offset would point before the text. For "h264_nvenc"
    // and "_nvenc" the comparison starts at 10 - 6 = 4.
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

std::vector<std::string> Codecs(const Accelerator* a, bool encoders)
{
    std::vector<std::string> ids;
    const char* suffix = a ? (encoders ? a->encoderSuffix : a->decoderSuffix) : nullptr;
    if (!suffix)
        return ids;
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        if ((encoders ? av_codec_is_encoder(codec) : av_codec_is_decoder(codec)) && EndsWith(codec->name, suffix)) {
            // The identifier names the codec, not its implementation: "h264_nvenc" gives "h264".
            // Several implementations can share one, hence the duplicate test.
            const std::string id = avcodec_get_name(codec->id);
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }
    return ids;
}

bool DeviceWorks(const Accelerator& a)
{
    return a.device && Conf::HardwareDevicePresent(a.device);
}

class Accelerators : public ICodecAccelerators {
public:
    std::vector<std::string> GetDecoderAccelerators(int) const override { return Usable(false); }
    std::vector<std::string> GetEncoderAccelerators(int) const override { return Usable(true); }
    std::vector<std::string> GetAcceleratedDecoderCodecs(const std::string& a) const override { return Codecs(Find(a), false); }
    std::vector<std::string> GetAcceleratedEncoderCodecs(const std::string& a) const override { return Codecs(Find(a), true); }

private:
    static std::vector<std::string> Usable(bool encoders)
    {
        std::vector<std::string> names;
        for (const Accelerator& a : kAccelerators) {
            // The device is probed only when the accelerator has codecs in this direction. AMF has
            // a null device, so it is never listed, though its encoder codecs can still be
            // queried.
            if (!Codecs(&a, encoders).empty() && DeviceWorks(a))
                names.push_back(a.name);
        }
        return names;
    }
};

}  // namespace

const ICodecAccelerators& FFmpegCodecAccelerators()
{
    static const Accelerators accelerators;
    return accelerators;
}

}  // namespace Tavrin::App::AccelerationHelper
