/*
 * Picks libavcodec codecs under rules that can be replaced while the program runs. The Find
 * functions translate an id and end in one search, which asks Allowed about each candidate;
 * Allowed combines the blacklist with the enabling callbacks. The rules are the shared state, held
 * as an immutable object behind a mutex-guarded pointer. Codec names tell which hardware a wrapper
 * belongs to, and the listing functions use the same name tests.
 */
#include "Conf/CodecSelection.h"

#include "Conf/LibavLog.h"
#include "Shared/ImplNames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
}

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace Tavrin::Conf {

namespace {

// Guards the pointer, not the rules behind it, which are never changed once installed.
std::mutex g_rulesMutex;
std::shared_ptr<const CodecSelectionRules> g_rules;

// Returns a counted reference, so a caller can go on using its rules without the lock even if they
// are replaced or cleared meanwhile.
std::shared_ptr<const CodecSelectionRules> CurrentRules()
{
    std::lock_guard<std::mutex> lock(g_rulesMutex);
    return g_rules;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string s(suffix);
    // The length test must come first, or the subtraction would wrap for a text shorter than the
    // suffix.
    return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// The device a hardware wrapper needs; NONE for software codecs.
AVHWDeviceType DeviceOf(const AVCodec* codec)
{
    const std::string name = codec->name;
    if (EndsWith(name, "_nvenc") || EndsWith(name, "_cuvid"))
        return AV_HWDEVICE_TYPE_CUDA;
    if (EndsWith(name, "_qsv"))
        return AV_HWDEVICE_TYPE_QSV;
    if (EndsWith(name, "_vaapi"))
        return AV_HWDEVICE_TYPE_VAAPI;
    return AV_HWDEVICE_TYPE_NONE;
}

// Callers rule out NONE beforehand, as FFmpeg has no name for it.
bool DevicePresent(AVHWDeviceType type)
{
    return HardwareDevicePresent(av_hwdevice_get_type_name(type));
}

bool Allowed(const AVCodec* codec, const CodecSelectionRules* rules, bool encoder)
{
    if (!rules)
        return true;
    if (IsBlacklisted(codec))
        return false;
    const auto& enabled = encoder ? rules->encoderEnabled : rules->decoderEnabled;
    // A callback that isn't set permits everything the blacklist lets through.
    return !enabled || enabled(FromAVCodecID(codec->id), ImplementationOf(codec));
}

const AVCodec* Find(AVCodecID id, bool encoder)
{
    if (id == AV_CODEC_ID_NONE)
        return nullptr;
    const AVCodec* preferred = encoder ? avcodec_find_encoder(id) : avcodec_find_decoder(id);
    const auto rules = CurrentRules();
    // Without rules FFmpeg's choice is final, even when it is null; the search below runs only
    // under rules.
    if (!rules || (preferred && Allowed(preferred, rules.get(), encoder)))
        return preferred;
    std::vector<const AVCodec*> hardware;
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        if (codec->id != id || (encoder ? !av_codec_is_encoder(codec) : !av_codec_is_decoder(codec)))
            continue;
        // Experimental codecs are never picked as a substitute.
        if (codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL || !Allowed(codec, rules.get(), encoder))
            continue;
        // The capability flag catches hardware wrappers, such as AMF, for which DeviceOf knows no
        // device. The first software match returns at once, so hardware is used only when the loop
        // finds none.
        if (DeviceOf(codec) == AV_HWDEVICE_TYPE_NONE && !(codec->capabilities & AV_CODEC_CAP_HARDWARE))
            return codec;
        hardware.push_back(codec);
    }
    for (const AVCodec* codec : hardware) {
        const AVHWDeviceType type = DeviceOf(codec);
        // Devices are probed only now, when no software codec was left. A wrapper without a known
        // device type is passed over.
        if (type != AV_HWDEVICE_TYPE_NONE && DevicePresent(type))
            return codec;
    }
    return nullptr;
}

}  // namespace

void SetCodecSelectionRules(CodecSelectionRules rules)
{
    // Built before locking, so the lock isn't held while the rules are moved into their new
    // object.
    auto shared = std::make_shared<const CodecSelectionRules>(std::move(rules));
    std::lock_guard<std::mutex> lock(g_rulesMutex);
    g_rules = std::move(shared);
}

void ClearCodecSelectionRules()
{
    std::lock_guard<std::mutex> lock(g_rulesMutex);
    g_rules.reset();
}

std::string ImplementationOf(const AVCodec* codec)
{
    const std::string name = codec->name;
    if (EndsWith(name, "_nvenc"))
        return Proc::ImplNames::NVENC;
    if (EndsWith(name, "_cuvid"))
        return Proc::ImplNames::NVDEC;
    if (EndsWith(name, "_qsv") || EndsWith(name, "_vaapi"))
        return Proc::ImplNames::INTEL_MEDIA_HW;
    if (EndsWith(name, "_amf"))
        return Proc::ImplNames::AMF;
    return Proc::ImplNames::FFMPEG;
}

bool IsBlacklisted(const AVCodec* codec)
{
    const auto rules = CurrentRules();
    // An entry "h264" refuses every codec of that id, while "libx264" refuses only that encoder.
    return rules && codec
        && (rules->blacklist.count(codec->name) || rules->blacklist.count(FromAVCodecID(codec->id)));
}

bool IsEncoderAllowed(const AVCodec* codec)
{
    // The kind is checked too, so a decoder passed here gives false whatever the rules say.
    return codec && av_codec_is_encoder(codec) && Allowed(codec, CurrentRules().get(), true);
}

bool IsDecoderAllowed(const AVCodec* codec)
{
    return codec && av_codec_is_decoder(codec) && Allowed(codec, CurrentRules().get(), false);
}

const AVCodec* FindEncoder(AVCodecID id)
{
    return Find(id, true);
}

const AVCodec* FindDecoder(AVCodecID id)
{
    return Find(id, false);
}

const AVCodec* FindEncoder(const std::string& codecId)
{
    return Find(ToAVCodecID(codecId), true);
}

const AVCodec* FindDecoder(const std::string& codecId)
{
    return Find(ToAVCodecID(codecId), false);
}

std::vector<std::string> GetHardwareAccelerators(bool encoders)
{
    std::vector<std::string> names;
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        if (encoders ? !av_codec_is_encoder(codec) : !av_codec_is_decoder(codec))
            continue;
        const AVHWDeviceType type = DeviceOf(codec);
        if (type == AV_HWDEVICE_TYPE_NONE || IsBlacklisted(codec))
            continue;
        const std::string name = ImplementationOf(codec);
        // Several codecs share one accelerator name, so h264_nvenc and hevc_nvenc give one entry.
        // The device is probed last, which spares the probe for names already listed.
        if (std::find(names.begin(), names.end(), name) == names.end() && DevicePresent(type))
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> GetAcceleratedCodecs(const std::string& accelerator, bool encoders)
{
    std::vector<std::string> ids;
    // Software isn't an accelerator, so its name gives an empty list instead of every software
    // codec.
    if (accelerator == Proc::ImplNames::FFMPEG)
        return ids;
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        if ((encoders ? !av_codec_is_encoder(codec) : !av_codec_is_decoder(codec)) || IsBlacklisted(codec))
            continue;
        // Only the name is compared and no device is probed, so the list can be filled on a
        // machine without the hardware.
        if (ImplementationOf(codec) != accelerator)
            continue;
        const std::string id = FromAVCodecID(codec->id);
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

// Looks at the codec and its device alone; the selection rules are not asked, so true doesn't mean
// that FindEncoder would return a hardware encoder.
bool HasHardwareEncoder(const std::string& codecId)
{
    const AVCodecID id = ToAVCodecID(codecId);
    if (id == AV_CODEC_ID_NONE)
        return false;
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        if (codec->id != id || !av_codec_is_encoder(codec))
            continue;
        const AVHWDeviceType type = DeviceOf(codec);
        if (type != AV_HWDEVICE_TYPE_NONE && DevicePresent(type))
            return true;
    }
    return false;
}

}  // namespace Tavrin::Conf
