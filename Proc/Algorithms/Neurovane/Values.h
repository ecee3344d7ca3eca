#pragma once
// Named tensors in insertion order.
#include "Proc/Algorithms/Neurovane/OrtApi.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Proc::Onnx {

class Values {
public:
    Values() = default;
    // Names and tensors as they come; GetValue refuses a set whose counts differ.
    Values(std::vector<std::string> names, std::vector<Ort::Value> values);

    void Push(const std::string& name, Ort::Value&& value);
    // The tensor under the first equal name (byte comparison).
    Ort::Value& GetValue(const std::string& name);
    const std::vector<std::string>& GetNames() const { return m_names; }
    const std::vector<Ort::Value>& GetOrtValues() const { return *m_values; }

private:
    std::unique_ptr<std::vector<Ort::Value>> m_values = std::make_unique<std::vector<Ort::Value>>();
    std::vector<std::string> m_names;
};

}  // namespace Tavrin::Proc::Onnx
