#pragma once
// Whether the processing core can use a hardware accelerator (Proc::ImplNames: NVENC, NVDEC,
// INTEL_MEDIA_HW, ...) and whether the codec policies switch it on. Stateless: every call asks
// the codec factory afresh, by default the core's own, so the answers are those of the
// engine's codec rules.
#include "Proc/ICodecFactory.h"
#include "Proc/IPolicyEx.h"

#include <string>

namespace Tavrin::App::AccelerationHelper {

// The processing core's codec factory.
const Proc::ICodecFactory& CoreCodecFactory();

bool IsAcceleratedDecoderAvailable(const std::string& name, const Proc::ICodecFactory& codecs = CoreCodecFactory());
bool IsAcceleratedEncoderAvailable(const std::string& name, const Proc::ICodecFactory& codecs = CoreCodecFactory());
bool IsAcceleratorAvailable(const std::string& name, const Proc::ICodecFactory& codecs = CoreCodecFactory());
bool CheckAcceleratedDecoders(const std::string& name, const Proc::ICodecFactory& codecs = CoreCodecFactory());
bool IsAcceleratedDecoderSupported(const std::string& name, const Proc::ICodecFactory& codecs = CoreCodecFactory());
bool CheckAcceleratedEncoders(const std::string& name, const Proc::ICodecFactory& codecs = CoreCodecFactory());
bool IsAcceleratedEncoderSupported(const std::string& name, const Proc::ICodecFactory& codecs = CoreCodecFactory());
bool IsAcceleratorSupported(const std::string& name, const Proc::ICodecFactory& codecs = CoreCodecFactory());
inline bool SupportCanBeImproved(const std::string&) { return false; }
inline bool NeedsToUpdateDriver(const std::string&) { return false; }
inline bool AccelerationNeedSetupElsewere(const std::string&) { return false; }

// 0 when no codec of the accelerator is disabled (or it has none), 1 when some are,
// 2 when all are; the encoder policy comes first.
int IsAcceleratorEnabled(const std::string& name, const Proc::IPolicyEx& encoderPolicy,
                         const Proc::IPolicyEx& decoderPolicy, const Proc::ICodecFactory& codecs = CoreCodecFactory());

}  // namespace Tavrin::App::AccelerationHelper
