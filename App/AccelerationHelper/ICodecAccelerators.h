#pragma once
// What the processing core knows of hardware accelerators, by implementation name
// (Proc::ImplNames: NVENC, NVDEC, INTEL_MEDIA_HW, ...). Answers are read afresh per call.
#include <string>
#include <vector>

namespace Tavrin::App::AccelerationHelper {

class ICodecAccelerators {
public:
    virtual ~ICodecAccelerators() = default;
    // Accelerators usable on this machine now.
    virtual std::vector<std::string> GetDecoderAccelerators(int flags) const = 0;
    virtual std::vector<std::string> GetEncoderAccelerators(int flags) const = 0;
    // Codec identifiers an accelerator handles.
    virtual std::vector<std::string> GetAcceleratedDecoderCodecs(const std::string& accelerator) const = 0;
    virtual std::vector<std::string> GetAcceleratedEncoderCodecs(const std::string& accelerator) const = 0;
};

// The codec policy's view: is an implementation of a codec switched on.
class IImplementationPolicy {
public:
    virtual ~IImplementationPolicy() = default;
    virtual bool IsImplementationEnabled(const std::string& codec, const std::string& implementation) const = 0;
};

// The accelerators of the FFmpeg build this program runs on.
const ICodecAccelerators& FFmpegCodecAccelerators();

}  // namespace Tavrin::App::AccelerationHelper
