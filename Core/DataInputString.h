/*
 * Gives the text out once: the first ReadAll returns it whole and moves m_pos to the end, so later
 * calls return an empty string.
 */
#pragma once
// Reads a text held in memory.
#include "Core/IDataInput.h"

#include <memory>
#include <string>

namespace Tavrin::Core {

class DataInputString : public IDataInput {
public:
    static std::shared_ptr<DataInputString> Create(std::string text);
    explicit DataInputString(std::string text) : m_text(std::move(text)) {}
    std::string ReadAll() override;

private:
    std::string m_text;
    std::size_t m_pos = 0;
};

}  // namespace Tavrin::Core
