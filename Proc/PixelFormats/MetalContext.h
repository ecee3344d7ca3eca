#pragma once
// Stands for the GPU device. This platform has none, so conversions run on the CPU either
// way; the switch picks which family of converters the factory makes (default: off).
namespace Tavrin::Proc::Metal {

class MetalContext {
public:
    static bool IsAvailable();
    static void SetAvailable(bool available);
};

}  // namespace Tavrin::Proc::Metal
