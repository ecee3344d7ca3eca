/*
 * Loads one ONNX model and runs it with tensors paired to its input and output names. LoadModel
 * gets session options from the executor manager, creates the session in the shared environment
 * and reads the model's names; both forms of Run pass those names to the runtime as C strings, so
 * they need a successful load first. A request for CPU or GPU fails with an exception, while AUTO
 * gets a second try on the CPU.
 */
#include "Proc/Algorithms/Neurovane/NeurovaneSession.h"

#include "Proc/Algorithms/Neurovane/ExecutorManagerHolder.h"
#include "Proc/Algorithms/Neurovane/OrtEnv.h"
#include "Proc/ProcException.h"

#include <glog/logging.h>

#include <optional>

namespace Tavrin::Proc {

namespace Onnx {
std::vector<std::string> GetNames(const NameHolders& names)
{
    std::vector<std::string> result;
    result.reserve(names.size());
    for (const auto& name : names)
        result.emplace_back(name->Get());
    return result;
}
}  // namespace Onnx

namespace {

using Onnx::ExecutorInfo;

std::string Describe(const char* what, const char* cause)
{
    return std::string("Can't load a neural model: catched ") + what + ": " + cause;
}

// Appends to `names`, so the list must be empty beforehand. The runtime allocates each name with
// its default allocator, and OrtNameHolder gives it back there. The order is the model's own,
// which the vector form of Run relies on.
void ReadNames(OrtSession* session, bool inputs, Onnx::NameHolders& names)
{
    const OrtApi& api = Ort::GetApi();
    OrtAllocator* allocator = nullptr;
    Ort::ThrowOnError(api.GetAllocatorWithDefaultOptions(&allocator));
    size_t count = 0;
    Ort::ThrowOnError(inputs ? api.SessionGetInputCount(session, &count) : api.SessionGetOutputCount(session, &count));
    names.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char* name = nullptr;
        Ort::ThrowOnError(inputs ? api.SessionGetInputName(session, i, allocator, &name)
                                 : api.SessionGetOutputName(session, i, allocator, &name));
        names.push_back(std::make_unique<Onnx::OrtNameHolder>(name));
    }
}

// The caller's thread counts over the executor's own.
void ApplyThreads(const NeuralNetworkModelInfo& model, Ort::SessionOptions& options)
{
    if (model.intraOpThreads > 0)
        options.SetIntraOpNumThreads(model.intraOpThreads);
    if (model.interOpThreads > 0)
        options.SetInterOpNumThreads(model.interOpThreads);
}

// The pointers belong to the holders and are valid only as long as `names` keeps them.
std::vector<const char*> Pointers(const Onnx::NameHolders& names)
{
    std::vector<const char*> result;
    result.reserve(names.size());
    for (const auto& name : names)
        result.push_back(name->Get());
    return result;
}

}  // namespace

NeurovaneSession::~NeurovaneSession() = default;

NeurovaneSession& NeurovaneSession::operator=(NeurovaneSession&& other) noexcept
{
    if (this != &other) {
        // The old session has to go before the environment it was created in. Assigning in
        // declaration order would drop m_env first, perhaps its last reference.
        m_session = std::move(other.m_session);
        m_env = std::move(other.m_env);
        m_inputNames = std::move(other.m_inputNames);
        m_outputNames = std::move(other.m_outputNames);
        // Leaves the source with empty lists, so that a later LoadModel on it does not append to
        // old names.
        other.m_inputNames.clear();
        other.m_outputNames.clear();
    }
    return *this;
}

void NeurovaneSession::AsyncONNXManagerInitializing(ExecutorType type)
{
    Onnx::GetExecutorManager().StartAsyncInitializing(type);
}

std::tuple<std::string, NeurovaneSession::ExecutorType> NeurovaneSession::LoadModel(const NeuralNetworkModelInfo& model)
{
    if (m_session)
        TAVRIN_THROW(AlgorithmException, "Can't twice load a model.");
    // Outside the try: a runtime that cannot be opened throws from here for AUTO too, with no CPU
    // fallback.
    m_env = Onnx::SharedOrtEnv();

    std::optional<ExecutorInfo> chosen;
    std::string message;
    try {
        if (model.executorType == ExecutorType::CPU)
            chosen = Onnx::GetExecutorManager().GetCPUExecutor();
        else
            chosen = Onnx::GetExecutorManager().GetBestExecutor(model.executorType);
        if (!chosen)
            TAVRIN_THROW(AnalyzerException, "Could not found valid executor with specified type.");
        ApplyThreads(model, *chosen->sessionOptions);
        Onnx::TryLoadModel(model, *chosen->sessionOptions, m_session);
    } catch (const AlgorithmException& e) {
        message = Describe("AlgorithmException", e.what());
    } catch (const Ort::Exception& e) {
        message = Describe("Ort::Exception", e.what());
    } catch (const std::exception& e) {
        message = Describe("std::exception", e.what());
    } catch (...) {
        message = "Can't load a neural model: catched unknown exception";
    }

    // Each catch branch leaves a non-empty text, so the text itself marks a failure. CPU and GPU
    // requests end here with AlgorithmException, whatever was caught; AUTO logs the cause and goes
    // on.
    if (!message.empty()) {
        if (model.executorType == ExecutorType::CPU || model.executorType == ExecutorType::GPU)
            TAVRIN_THROW(AlgorithmException, message);
        VLOG(31) << message;
    }

    // After a failed AUTO try `chosen` is empty if no executor was found, or holds the one that
    // could not load the model. This second load is not wrapped: an Ort::Exception from it reaches
    // the caller unchanged.
    if (!m_session) {
        if (chosen)
            LOG(INFO) << "Can't load a neural model to executor in AUTO mode. Switching a model to using a CPU executor.";
        chosen = Onnx::GetExecutorManager().GetCPUExecutor();
        ApplyThreads(model, *chosen->sessionOptions);
        Onnx::TryLoadModel(model, *chosen->sessionOptions, m_session);
        if (!m_session)
            TAVRIN_THROW(AlgorithmException, "loading a NN model failed");
    }

    ReadNames(*m_session, true, m_inputNames);
    ReadNames(*m_session, false, m_outputNames);
    return {chosen->name, chosen->type};
}

void NeurovaneSession::LoadModelWithExecutorCheck(const NeuralNetworkModelInfo& model,
                                                  const std::function<bool()>& check)
{
    auto [name, type] = LoadModel(model);
    if (type == ExecutorType::GPU) {
        NeuralNetworkModelInfo copy = model;
        // Called while the first session is still loaded, so the check can run the model through
        // this object.
        if (!check()) {
            LOG(INFO) << "Failed validation of GPU executor with current model. Switching to using a CPU executor.";
            copy.executorType = ExecutorType::CPU;
        }
        // LoadModel refuses to run while m_session is set, and ReadNames appends, so all three are
        // emptied first. A passed check also leads here: the model is then loaded again with the
        // type first asked for.
        m_session.reset();
        m_inputNames.clear();
        m_outputNames.clear();
        std::tie(name, type) = LoadModel(copy);
    }
    LOG(INFO) << "ONNX neural model will be use: " << name;
}

std::vector<Ort::Value> NeurovaneSession::Run(const std::vector<Ort::Value>& inputs)
{
    const size_t count = m_session->GetInputCount();
    if (inputs.size() > count)
        TAVRIN_THROW(AnalyzerException, "Too more input params for current model");
    Ort::RunOptions options;
    std::vector<const char*> inputNames = Pointers(m_inputNames);
    // Fewer tensors than inputs are let through and take the first names in model order: with
    // three inputs and two tensors, the third name is cut off.
    inputNames.resize(inputs.size());
    const std::vector<const char*> outputNames = Pointers(m_outputNames);
    return m_session->Run(options, inputNames.data(), inputs.data(), inputs.size(), outputNames.data(),
                          outputNames.size());
}

Onnx::Values NeurovaneSession::Run(const Onnx::Values& inputs)
{
    Ort::RunOptions options;
    std::vector<const char*> inputNames;
    for (const std::string& name : inputs.GetNames()) {
        // Matching by name lets the caller give the inputs in any order.
        const char* found = GetNamePtr(m_inputNames, name);
        if (!found)
            TAVRIN_THROW(AnalyzerException, "Invalid tensor input name: " + name);
        inputNames.push_back(found);
    }
    const std::vector<Ort::Value>& values = inputs.GetOrtValues();
    // The runtime gets one count for both arrays, so lists of different lengths must not reach it.
    if (inputNames.size() != values.size())
        TAVRIN_THROW(AnalyzerException, "Tensors count not equal names count");
    const std::vector<const char*> outputNames = Pointers(m_outputNames);
    std::vector<Ort::Value> outputs = m_session->Run(options, inputNames.data(), values.data(), values.size(),
                                                     outputNames.data(), outputNames.size());
    Onnx::Values result;
    for (size_t i = 0; i < outputs.size(); ++i)
        result.Push(outputNames[i], std::move(outputs[i]));
    return result;
}

// Returns the session's own string, not the caller's, or null when no name is equal.
const char* NeurovaneSession::GetNamePtr(const Onnx::NameHolders& names, const std::string& name)
{
    for (const auto& held : names)
        if (name == held->Get())
            return held->Get();
    return nullptr;
}

}  // namespace Tavrin::Proc
