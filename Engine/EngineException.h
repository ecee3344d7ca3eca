#pragma once
// Failures of the conversion engine. Each carries the result code the caller reports.
#include "Core/Exception.h"
#include "Proc/TranscodingErrors.h"

namespace Tavrin::Engine {

using ErrorCode = boost::error_info<struct TagTranscodingError, Proc::TranscodingErrors>;

TAVRIN_DECLARE_EXCEPTION(EngineException, ::Tavrin::Exception);

// The code attached to the exception, TRANSCODING_EXCEPTION when none was.
Proc::TranscodingErrors CodeOf(const EngineException& e);

}  // namespace Tavrin::Engine

// Throws an EngineException with a result code and a description.
#define ENGINE_FAIL(code, description)                                                      \
    BOOST_THROW_EXCEPTION(::Tavrin::Engine::EngineException()                               \
                          << ::Tavrin::ErrorDescription(std::string(description))           \
                          << ::Tavrin::Engine::ErrorCode(code)                              \
                          << ::Tavrin::ErrorCallStack(::Tavrin::Core::StackDebugInfo::Descr()))
