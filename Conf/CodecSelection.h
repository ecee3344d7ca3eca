#pragma once
// The one place the engine chooses a libavcodec codec for a codec id. The processing core
// installs the rules (codecs recorded as broken, the codec policies); without rules every
// codec FFmpeg brings is allowed. Safe to call from any thread.
#include "Conf/FFmpegIds.h"

extern "C" {
#include <libavcodec/codec.h>
}

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Tavrin::Conf {

struct CodecSelectionRules {
    // Refused outright: codec ids ("h264") or libavcodec codec names ("libx264", "h264_vaapi").
    std::set<std::string> blacklist;
    // Whether an implementation (Proc::ImplNames) of a codec id may be used; empty = always.
    std::function<bool(const std::string& codecId, const std::string& implementation)> encoderEnabled;
    std::function<bool(const std::string& codecId, const std::string& implementation)> decoderEnabled;
};

void SetCodecSelectionRules(CodecSelectionRules rules);
void ClearCodecSelectionRules();

// The implementation name of a libavcodec codec: FFMPEG for software codecs, NVENC, NVDEC,
// INTEL_MEDIA_HW or AMF for the hardware wrappers.
std::string ImplementationOf(const AVCodec* codec);
// Whether the rules refuse this codec by its id or name.
bool IsBlacklisted(const AVCodec* codec);
// Whether the rules let the engine use this encoder / decoder: not refused and its
// implementation enabled for its codec id. Null is never allowed.
bool IsEncoderAllowed(const AVCodec* codec);
bool IsDecoderAllowed(const AVCodec* codec);

// The codec to use, or null when none is allowed. FFmpeg's own choice comes first when the
// rules allow it, then the other software codecs, then hardware wrappers whose device is
// present on this machine.
const AVCodec* FindEncoder(AVCodecID id);
const AVCodec* FindDecoder(AVCodecID id);
const AVCodec* FindEncoder(const std::string& codecId);
const AVCodec* FindDecoder(const std::string& codecId);

// The hardware accelerators (Proc::ImplNames) with an encoder / decoder whose device is
// present here, and the codec ids an accelerator's encoders / decoders handle; codecs the
// rules refuse are left out.
std::vector<std::string> GetHardwareAccelerators(bool encoders);
std::vector<std::string> GetAcceleratedCodecs(const std::string& accelerator, bool encoders);

// Whether a hardware encoder of the codec id exists and its device is present here.
bool HasHardwareEncoder(const std::string& codecId);

}  // namespace Tavrin::Conf
