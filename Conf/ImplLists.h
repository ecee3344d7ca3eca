#pragma once
// The implementations (Proc::ImplNames) this machine's FFmpeg brings for a codec: FFMPEG for
// its software codec, NVENC / NVDEC for the NVIDIA wrappers and hardware decoding,
// INTEL_MEDIA_HW for QSV and VA-API, AMF for AMD's encoders. Whether the hardware is
// present is for the codec factory to find out; these lists say what is built in.
// Empty for CODEC_ID_AUTO and unknown ids.
#include <string>
#include <vector>

namespace Tavrin::Conf {

std::vector<std::string> GetEncoderImplList(const std::string& codecId);
std::vector<std::string> GetDecoderImplList(const std::string& codecId);

}  // namespace Tavrin::Conf
