/*
 * Reads back the details attached to an engine exception, each with a fallback so that callers
 * need no null check.
 */
#include "Engine/EngineException.h"

namespace Tavrin::Engine {

Proc::TranscodingErrors CodeOf(const EngineException& e)
{
    // The pointer is null when nothing was attached.
    const Proc::TranscodingErrors* code = boost::get_error_info<ErrorCode>(e);
    return code ? *code : Proc::TRANSCODING_EXCEPTION;
}

int LibavErrorOf(const EngineException& e)
{
    const int* err = boost::get_error_info<LibavError>(e);
    return err ? *err : 0;
}

std::string FailedFileOf(const EngineException& e)
{
    const std::string* file = boost::get_error_info<FailedFile>(e);
    return file ? *file : std::string();
}

}  // namespace Tavrin::Engine
