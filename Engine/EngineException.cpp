#include "Engine/EngineException.h"

namespace Tavrin::Engine {

Proc::TranscodingErrors CodeOf(const EngineException& e)
{
    const Proc::TranscodingErrors* code = boost::get_error_info<ErrorCode>(e);
    return code ? *code : Proc::TRANSCODING_EXCEPTION;
}

}  // namespace Tavrin::Engine
