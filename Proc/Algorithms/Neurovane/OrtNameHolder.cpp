/*
 * Frees a tensor name through the runtime's default allocator, which the runtime API must still
 * offer at that point.
 */
#include "Proc/Algorithms/Neurovane/OrtNameHolder.h"

#include "Proc/Algorithms/Neurovane/OrtApi.h"

namespace Tavrin::Proc::Onnx {

OrtNameHolder::~OrtNameHolder()
{
    if (!m_name)
        return;
    OrtAllocator* allocator = nullptr;
    const OrtApi& api = Ort::GetApi();
    if (OrtStatus* status = api.GetAllocatorWithDefaultOptions(&allocator)) {
        // A status is owned by its receiver; it is released, not thrown, from a destructor.
        api.ReleaseStatus(status);
        return;
    }
    if (OrtStatus* status = api.AllocatorFree(allocator, m_name))
        api.ReleaseStatus(status);
}

}  // namespace Tavrin::Proc::Onnx
