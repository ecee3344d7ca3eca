/*
 * Answers two separate questions about an accelerator: available, meaning the codec factory lists
 * it among its accelerators, and supported, meaning the factory names at least one codec for it.
 * The general forms accept either direction, decoding or encoding. The enabled check goes on from
 * the codecs to the two policies and condenses their answers into one number.
 */
#include "App/AccelerationHelper/AccelerationHelper.h"

#include "CoreManager/CoreManager.h"

#include <algorithm>

namespace Tavrin::App::AccelerationHelper {

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

// The static share keeps the factory alive, so the returned reference stays valid between calls.
// It is fetched once, on the first call, and must not be null then.
const Proc::ICodecFactory& CoreCodecFactory()
{
    // The core keeps one factory for the process.
    static const std::shared_ptr<Proc::ICodecFactory> factory = Core::CoreManager::Instance().GetCodecFactory();
    return *factory;
}

bool IsAcceleratedDecoderAvailable(const std::string& name, const Proc::ICodecFactory& codecs)
{
    return Contains(codecs.GetDecoderAccelerators(0), name);
}

bool IsAcceleratedEncoderAvailable(const std::string& name, const Proc::ICodecFactory& codecs)
{
    return Contains(codecs.GetEncoderAccelerators(0), name);
}

bool IsAcceleratorAvailable(const std::string& name, const Proc::ICodecFactory& codecs)
{
    return IsAcceleratedDecoderAvailable(name, codecs) || IsAcceleratedEncoderAvailable(name, codecs);
}

bool CheckAcceleratedDecoders(const std::string& name, const Proc::ICodecFactory& codecs)
{
    return !codecs.GetAcceleratedDecoderCodecs(name).empty();
}

bool IsAcceleratedDecoderSupported(const std::string& name, const Proc::ICodecFactory& codecs)
{
    return CheckAcceleratedDecoders(name, codecs);
}

bool CheckAcceleratedEncoders(const std::string& name, const Proc::ICodecFactory& codecs)
{
    return !codecs.GetAcceleratedEncoderCodecs(name).empty();
}

bool IsAcceleratedEncoderSupported(const std::string& name, const Proc::ICodecFactory& codecs)
{
    return CheckAcceleratedEncoders(name, codecs);
}

bool IsAcceleratorSupported(const std::string& name, const Proc::ICodecFactory& codecs)
{
    return IsAcceleratedDecoderSupported(name, codecs) || IsAcceleratedEncoderSupported(name, codecs);
}

// Each direction of a codec counts separately: with 2 decoders and 3 encoders, 5 disabled gives 2,
// and 1 to 4 give 1. Zero stands for nothing disabled, so the result must not be read as a bool.
int IsAcceleratorEnabled(const std::string& name, const Proc::IPolicyEx& encoderPolicy,
                         const Proc::IPolicyEx& decoderPolicy, const Proc::ICodecFactory& codecs)
{
    const auto encoders = codecs.GetAcceleratedEncoderCodecs(name);
    const auto decoders = codecs.GetAcceleratedDecoderCodecs(name);
    if (encoders.empty() && decoders.empty())
        return 0;
    std::size_t disabled = 0;
    for (const auto& codec : decoders)
        disabled += decoderPolicy.IsImplementationEnabled(codec, name) ? 0 : 1;
    for (const auto& codec : encoders)
        disabled += encoderPolicy.IsImplementationEnabled(codec, name) ? 0 : 1;
    if (disabled == 0)
        return 0;
    return disabled == encoders.size() + decoders.size() ? 2 : 1;
}

}  // namespace Tavrin::App::AccelerationHelper
