#pragma once
// The outcome of the last conversion or load of an item: a code (0 = none), the
// engine's own description and, where a codec was at fault, its id.
#include "Proc/TranscodingErrors.h"

#include <string>

namespace Tavrin::Proc {

class ProcessingError {
public:
    ProcessingError() = default;
    ProcessingError(TranscodingErrors code, std::string description, std::string codecId = {}, std::string filePath = {});

    TranscodingErrors GetErrorCode() const { return m_code; }
    const std::string& GetErrorDescription() const { return m_description; }
    // Codec id of the stream that caused the error (Conf codec id text); empty when none.
    const std::string& GetCodecID() const { return m_codecId; }
    // The file (UTF-8 path) the failure is about where that is not the item's source (a
    // subtitle file); empty otherwise.
    const std::string& GetFilePath() const { return m_filePath; }

    bool operator==(const ProcessingError& other) const;
    bool operator!=(const ProcessingError& other) const { return !(*this == other); }

private:
    TranscodingErrors m_code = NO_TRANSCODING_ERROR;
    std::string m_description;
    std::string m_codecId;
    std::string m_filePath;
};

}  // namespace Tavrin::Proc
