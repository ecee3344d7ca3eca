/*
 * Keeps tensors and their names in two lists matched by index.
 */
#include "Proc/Algorithms/Neurovane/Values.h"

#include "Proc/ProcException.h"

namespace Tavrin::Proc::Onnx {

Values::Values(std::vector<std::string> names, std::vector<Ort::Value> values)
    : m_values(std::make_unique<std::vector<Ort::Value>>(std::move(values))), m_names(std::move(names))
{
}

void Values::Push(const std::string& name, Ort::Value&& value)
{
    // May move the stored tensors, which ends references from GetValue.
    m_values->push_back(std::move(value));
    m_names.push_back(name);
}

Ort::Value& Values::GetValue(const std::string& name)
{
    // The constructor accepts lists of different lengths, so an index into one may not exist in
    // the other.
    if (m_names.size() != m_values->size())
        TAVRIN_THROW(AnalyzerException, "Tensors count not equal names count");
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name)
            return (*m_values)[i];
    TAVRIN_THROW(AnalyzerException, "Invalid tensor name: " + name);
}

}  // namespace Tavrin::Proc::Onnx
