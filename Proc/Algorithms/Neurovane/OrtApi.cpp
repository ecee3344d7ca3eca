#include "Proc/Algorithms/Neurovane/OrtApi.h"

#include <mutex>
#include <stdexcept>

namespace Tavrin::Proc::Onnx {

void EnsureOrtApi()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const OrtApi* api = OrtGetApiBase()->GetApi(10);
        if (!api)
            throw std::runtime_error("ONNX Runtime does not offer API version 10");
        Ort::InitApi(api);
    });
}

}  // namespace Tavrin::Proc::Onnx
