#pragma once
// Names of codec, effect and resize implementations, as the codec policies and the
// settings records store them. Plain literals so they are usable during static start-up.

namespace Tavrin::Proc::ImplNames {

inline constexpr const char* DEFAULT = "DEFAULT";
inline constexpr const char* FFMPEG = "FFMPEG";
inline constexpr const char* NEUROVANE = "NEUROVANE";
inline constexpr const char* MEDIA_FOUNDATION = "MEDIA_FOUNDATION";
inline constexpr const char* NVENC = "NVENC";
inline constexpr const char* NVDEC = "NVDEC";
inline constexpr const char* INTEL_MEDIA_HW = "INTEL_MEDIA_HW";
inline constexpr const char* INTEL_MEDIA_SW = "INTEL_MEDIA_SW";
inline constexpr const char* AMF = "AMF";

}  // namespace Tavrin::Proc::ImplNames
