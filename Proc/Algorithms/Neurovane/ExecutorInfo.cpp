/*
 * Makes ExecutorInfo copyable although it owns its session options through a unique_ptr: copying
 * and assigning both go through Clone, so no two entries share one options object.
 */
#include "Proc/Algorithms/Neurovane/ExecutorInfo.h"

namespace Tavrin::Proc::Onnx {

namespace {

std::unique_ptr<Ort::SessionOptions> Clone(const std::unique_ptr<Ort::SessionOptions>& options)
{
    // An entry without options, such as a default-constructed one, copies to one without options.
    if (!options)
        return {};
    return std::make_unique<Ort::SessionOptions>(options->Clone());
}

}  // namespace

ExecutorInfo::ExecutorInfo(std::string name_, NeuralNetworkModelInfo::ExecutorType type_,
                           std::unique_ptr<Ort::SessionOptions> options)
    : name(std::move(name_)), type(type_), sessionOptions(std::move(options))
{
}

ExecutorInfo::ExecutorInfo(const ExecutorInfo& other)
    : name(other.name), type(other.type), sessionOptions(Clone(other.sessionOptions)), testTime(other.testTime)
{
}

ExecutorInfo& ExecutorInfo::operator=(const ExecutorInfo& other)
{
    if (this != &other) {
        // Cloned before any member changes, so a throw here leaves the target as it was.
        auto options = Clone(other.sessionOptions);
        name = other.name;
        type = other.type;
        sessionOptions = std::move(options);
        testTime = other.testTime;
    }
    return *this;
}

}  // namespace Tavrin::Proc::Onnx
