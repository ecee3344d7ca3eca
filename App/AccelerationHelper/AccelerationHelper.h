#pragma once
// Whether the processing core can use a hardware accelerator and whether the codec
// policies switch it on. Stateless: every call asks the accelerators afresh.
#include "App/AccelerationHelper/ICodecAccelerators.h"

namespace Tavrin::App::AccelerationHelper {

bool IsAcceleratedDecoderAvailable(const std::string& name, const ICodecAccelerators& codecs = FFmpegCodecAccelerators());
bool IsAcceleratedEncoderAvailable(const std::string& name, const ICodecAccelerators& codecs = FFmpegCodecAccelerators());
bool IsAcceleratorAvailable(const std::string& name, const ICodecAccelerators& codecs = FFmpegCodecAccelerators());
bool CheckAcceleratedDecoders(const std::string& name, const ICodecAccelerators& codecs = FFmpegCodecAccelerators());
bool IsAcceleratedDecoderSupported(const std::string& name, const ICodecAccelerators& codecs = FFmpegCodecAccelerators());
bool CheckAcceleratedEncoders(const std::string& name, const ICodecAccelerators& codecs = FFmpegCodecAccelerators());
bool IsAcceleratedEncoderSupported(const std::string& name, const ICodecAccelerators& codecs = FFmpegCodecAccelerators());
bool IsAcceleratorSupported(const std::string& name, const ICodecAccelerators& codecs = FFmpegCodecAccelerators());
inline bool SupportCanBeImproved(const std::string&) { return false; }
inline bool NeedsToUpdateDriver(const std::string&) { return false; }
inline bool AccelerationNeedSetupElsewere(const std::string&) { return false; }

// 0 when no codec of the accelerator is disabled (or it has none), 1 when some are,
// 2 when all are; the encoder policy comes first.
int IsAcceleratorEnabled(const std::string& name, const IImplementationPolicy& encoderPolicy,
                         const IImplementationPolicy& decoderPolicy,
                         const ICodecAccelerators& codecs = FFmpegCodecAccelerators());

}  // namespace Tavrin::App::AccelerationHelper
