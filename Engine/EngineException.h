#pragma once
// Failures of the conversion engine. Each carries the result code the caller reports.
#include "Core/Exception.h"
#include "Proc/TranscodingErrors.h"

namespace Tavrin::Engine {

using ErrorCode = boost::error_info<struct TagTranscodingError, Proc::TranscodingErrors>;
// libav's own error code behind the failure, where one is (a stream that does not decode).
using LibavError = boost::error_info<struct TagLibavError, int>;
// The file the failure is about where that is not a source (a subtitle file), UTF-8.
using FailedFile = boost::error_info<struct TagFailedFile, std::string>;

TAVRIN_DECLARE_EXCEPTION(EngineException, ::Tavrin::Exception);

// The code attached to the exception, TRANSCODING_EXCEPTION when none was.
Proc::TranscodingErrors CodeOf(const EngineException& e);
// The attached libav error, 0 when none was.
int LibavErrorOf(const EngineException& e);
// The attached file, empty when none was.
std::string FailedFileOf(const EngineException& e);

}  // namespace Tavrin::Engine

// Throws an EngineException with a result code and a description.
#define ENGINE_FAIL(code, description)                                                      \
    BOOST_THROW_EXCEPTION(::Tavrin::Engine::EngineException()                               \
                          << ::Tavrin::ErrorDescription(std::string(description))           \
                          << ::Tavrin::Engine::ErrorCode(code)                              \
                          << ::Tavrin::ErrorCallStack(::Tavrin::Core::StackDebugInfo::Descr()))
