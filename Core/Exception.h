#pragma once
// Base of every engine and library exception. Context travels as boost error_info:
// the description, the call stack and (through BOOST_THROW_EXCEPTION) the source
// file, function and line. Print with boost::diagnostic_information.
#include <boost/exception/all.hpp>

#include <exception>
#include <string>

namespace Tavrin {

using ErrorDescription = boost::error_info<struct TagErrorDescription, std::string>;
using ErrorCallStack = boost::error_info<struct TagErrorCallStack, std::string>;

class Exception : public virtual std::exception, public virtual boost::exception {
public:
    Exception() = default;
    explicit Exception(const std::string& description);

    // The description, or the class name when none was given.
    const char* what() const noexcept override;
    std::string GetDescription() const;
    std::string GetCallStack() const;
    std::string GetSourceFile() const;
    std::string GetFunction() const;
    int GetLine() const;

private:
    mutable std::string m_what;
};

}  // namespace Tavrin

// Throws ExceptionType with the description, the call stack, the file, the function and the line.
#define TAVRIN_THROW(ExceptionType, description)                                            \
    BOOST_THROW_EXCEPTION(ExceptionType()                                                   \
                          << ::Tavrin::ErrorDescription(std::string(description))           \
                          << ::Tavrin::ErrorCallStack(::Tavrin::Core::StackDebugInfo::Descr()))

// Declares a leaf exception that adds only a name. The description is attached in the
// body because virtual bases are built by the most derived class alone.
#define TAVRIN_DECLARE_EXCEPTION(Name, Base)                                         \
    class Name : public virtual Base {                                               \
    public:                                                                          \
        Name() = default;                                                            \
        explicit Name(const std::string& description)                                \
        {                                                                            \
            *this << ::Tavrin::ErrorDescription(description);                        \
        }                                                                            \
    }

#include "Core/StackDebugInfo.h"
