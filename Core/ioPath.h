/*
 * Wraps std::filesystem::path so that text comes in and goes out as UTF-8. The constructors and
 * from fill the wrapped path; the getters for its parts return new objects, while
 * replace_extension and /= change the object itself. Only exists and is_directory ask the file
 * system; the other methods work on the path's text.
 */
#pragma once
// A file-system path that holds UTF-8 text whatever the platform's own encoding.
#include <filesystem>
#include <ostream>
#include <string>

#include <QString>

namespace Tavrin {

class ioPath {
public:
    ioPath() = default;
    // The text becomes a std::string first, so the pointer must not be null.
    ioPath(const char* utf8) : m_path(FromUtf8(utf8)) {}
    ioPath(const std::string& utf8) : m_path(FromUtf8(utf8)) {}
    explicit ioPath(const std::filesystem::path& p) : m_path(p) {}

    // Defined below for QString and std::string; another type needs its own specialisation to
    // link.
    template <class T>
    static ioPath from(const T& value);

    std::string utf8string() const;
    QString toQString() const { return QString::fromStdString(utf8string()); }
    const std::filesystem::path& native() const { return m_path; }

    bool empty() const { return m_path.empty(); }
    bool exists() const;
    bool is_directory() const;
    bool is_absolute() const { return m_path.is_absolute(); }

    ioPath filename() const { return ioPath(m_path.filename()); }
    ioPath stem() const { return ioPath(m_path.stem()); }
    // With the leading dot, as std::filesystem gives it (".mp4"); empty when none.
    ioPath extension() const { return ioPath(m_path.extension()); }
    ioPath parent_path() const { return ioPath(m_path.parent_path()); }
    ioPath root_path() const { return ioPath(m_path.root_path()); }
    // The default argument, an empty path, takes the extension off.
    ioPath& replace_extension(const ioPath& ext = ioPath());
    ioPath lexically_normal() const { return ioPath(m_path.lexically_normal()); }

    // An absolute right side replaces the left: "a" / "/b" gives "/b".
    ioPath& operator/=(const ioPath& rhs);
    friend ioPath operator/(const ioPath& lhs, const ioPath& rhs)
    {
        ioPath r(lhs);
        r /= rhs;
        return r;
    }
    // Compares the written form, so "a/./b" and "a/b" differ until lexically_normal is applied.
    friend bool operator==(const ioPath& a, const ioPath& b) { return a.m_path == b.m_path; }
    friend bool operator!=(const ioPath& a, const ioPath& b) { return !(a == b); }
    friend bool operator<(const ioPath& a, const ioPath& b) { return a.m_path < b.m_path; }
    friend std::ostream& operator<<(std::ostream& os, const ioPath& p) { return os << p.utf8string(); }

private:
    static std::filesystem::path FromUtf8(const std::string& utf8);
    std::filesystem::path m_path;
};

template <>
inline ioPath ioPath::from<QString>(const QString& value)
{
    return ioPath(value.toUtf8().toStdString());
}

template <>
inline ioPath ioPath::from<std::string>(const std::string& value)
{
    return ioPath(value);
}

}  // namespace Tavrin
