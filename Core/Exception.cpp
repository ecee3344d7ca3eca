/*
 * Each getter looks up one boost error_info and turns a missing one into an empty string or 0, so
 * handlers can call them on an exception that carries no context.
 */
#include "Core/Exception.h"

#include <typeinfo>

namespace Tavrin {

Exception::Exception(const std::string& description)
{
    *this << ErrorDescription(description);
}

const char* Exception::what() const noexcept
{
    // Building the text may allocate and throw, and an exception leaving a noexcept function ends
    // the program.
    try {
        // Kept in a member because the returned pointer must outlive this call; the next what()
        // rewrites it.
        m_what = GetDescription();
        if (m_what.empty())
            m_what = typeid(*this).name();
        return m_what.c_str();
    } catch (...) {
        return "Tavrin::Exception";
    }
}

std::string Exception::GetDescription() const
{
    const std::string* d = boost::get_error_info<ErrorDescription>(*this);
    return d ? *d : std::string();
}

std::string Exception::GetCallStack() const
{
    const std::string* s = boost::get_error_info<ErrorCallStack>(*this);
    return s ? *s : std::string();
}

std::string Exception::GetSourceFile() const
{
    const char* const* f = boost::get_error_info<boost::throw_file>(*this);
    return f && *f ? std::string(*f) : std::string();
}

std::string Exception::GetFunction() const
{
    const char* const* f = boost::get_error_info<boost::throw_function>(*this);
    return f && *f ? std::string(*f) : std::string();
}

int Exception::GetLine() const
{
    const int* l = boost::get_error_info<boost::throw_line>(*this);
    return l ? *l : 0;
}

}  // namespace Tavrin
