/*
 * Stores an error's code and texts and compares them by value.
 */
#include "Proc/ProcessingError.h"

#include <utility>

namespace Tavrin::Proc {

ProcessingError::ProcessingError(TranscodingErrors code, std::string description, std::string codecId, std::string filePath)
    : m_code(code), m_description(std::move(description)), m_codecId(std::move(codecId)), m_filePath(std::move(filePath))
{
}

bool ProcessingError::operator==(const ProcessingError& other) const
{
    // All four fields count, so the same failure on another file is a different error.
    return m_code == other.m_code && m_description == other.m_description && m_codecId == other.m_codecId
        && m_filePath == other.m_filePath;
}

}  // namespace Tavrin::Proc
