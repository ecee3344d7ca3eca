#pragma once
// Collects the written bytes in memory.
#include "Core/IDataOutput.h"

#include <string>

namespace Tavrin::Core {

class DataOutputString : public IDataOutput {
public:
    void Write(std::string_view bytes) override { m_text.append(bytes); }
    void Flush() override {}
    const std::string& GetString() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace Tavrin::Core
