#include "Core/ioPath.h"

#include <system_error>

namespace Tavrin {

std::filesystem::path ioPath::FromUtf8(const std::string& utf8)
{
    // On Linux the native encoding of paths is the byte string; we keep UTF-8 bytes.
    return std::filesystem::path(utf8);
}

std::string ioPath::utf8string() const
{
    return m_path.string();
}

bool ioPath::exists() const
{
    std::error_code ec;
    return !m_path.empty() && std::filesystem::exists(m_path, ec);
}

bool ioPath::is_directory() const
{
    std::error_code ec;
    return std::filesystem::is_directory(m_path, ec);
}

ioPath& ioPath::replace_extension(const ioPath& ext)
{
    m_path.replace_extension(ext.m_path);
    return *this;
}

ioPath& ioPath::operator/=(const ioPath& rhs)
{
    m_path /= rhs.m_path;
    return *this;
}

}  // namespace Tavrin
