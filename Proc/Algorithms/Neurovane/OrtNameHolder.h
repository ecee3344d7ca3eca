#pragma once
// Owns one tensor name that the runtime allocated with its default allocator.
namespace Tavrin::Proc::Onnx {

class OrtNameHolder {
public:
    explicit OrtNameHolder(char* name) : m_name(name) {}
    ~OrtNameHolder();
    OrtNameHolder(const OrtNameHolder&) = delete;
    OrtNameHolder& operator=(const OrtNameHolder&) = delete;

    const char* Get() const { return m_name; }

private:
    char* m_name;
};

}  // namespace Tavrin::Proc::Onnx
