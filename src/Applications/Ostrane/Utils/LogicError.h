#pragma once
// Throws std::logic_error with the call stack, the file, the function and the line attached,
// as the house exceptions carry them.
#include "Core/Exception.h"
#include "Core/StackDebugInfo.h"

#include <stdexcept>
#include <string>

#define TAVRIN_THROW_LOGIC_ERROR(message)                                                 \
    BOOST_THROW_EXCEPTION(::boost::enable_error_info(::std::logic_error(std::string(message))) \
                          << ::Tavrin::ErrorCallStack(::Tavrin::Core::StackDebugInfo::Descr()))
