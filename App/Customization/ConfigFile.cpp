/*
 * Reads an INI file through QSettings and hands out its values as standard C++ types. The
 * constructor refuses a path that is not a readable file, then one that QSettings reports an error
 * for, so the getters do no such check. Each lookup goes to QSettings, and a missing key gives the
 * caller's default.
 */
#include "App/Customization/ConfigFile.h"

#include <QFileInfo>
#include <QSettings>

namespace Tavrin::App {

struct ConfigFile::Impl {
    explicit Impl(const ioPath& p) : path(p), settings(p.toQString(), QSettings::IniFormat) {}
    ioPath path;
    // Mutable because GetKeys is const, yet beginGroup and endGroup change the object.
    mutable QSettings settings;
};

ConfigFile::ConfigFile(const ioPath& path)
{
    const QFileInfo info(path.toQString());
    // Checked first because QSettings takes a missing file for an empty one and reports no error.
    if (path.empty() || !info.isFile() || !info.isReadable())
        TAVRIN_THROW(OpenFileError, "Cannot open configuration file: " + path.utf8string());
    m_impl = MakePropagateConst<Impl>(path);
    if (m_impl->settings.status() != QSettings::NoError)
        TAVRIN_THROW(OpenFileError, "Cannot read configuration file: " + path.utf8string());
}

ConfigFile::~ConfigFile() = default;

const ioPath& ConfigFile::GetPath() const { return m_impl->path; }

bool ConfigFile::HasKey(const std::string& key) const
{
    return m_impl->settings.contains(QString::fromStdString(key));
}

std::string ConfigFile::GetString(const std::string& key, const std::string& defaultValue) const
{
    const QVariant v = m_impl->settings.value(QString::fromStdString(key));
    if (!v.isValid())
        return defaultValue;
    // A value with commas comes back as a list; the file means the text as written.
    if (v.type() == QVariant::StringList)
        return v.toStringList().join(",").toStdString();
    return v.toString().toStdString();
}

bool ConfigFile::GetBool(const std::string& key, bool defaultValue) const
{
    const QVariant v = m_impl->settings.value(QString::fromStdString(key));
    // Text is false when it is empty, "0" or "false", and true otherwise, so "no" reads as true.
    return v.isValid() ? v.toBool() : defaultValue;
}

int ConfigFile::GetInt(const std::string& key, int defaultValue) const
{
    bool ok = false;
    // toInt clears ok for a missing key as well as for text such as "abc", so both give the
    // default.
    const int v = m_impl->settings.value(QString::fromStdString(key)).toInt(&ok);
    return ok ? v : defaultValue;
}

std::vector<std::string> ConfigFile::GetKeys(const std::string& group) const
{
    std::vector<std::string> keys;
    // Inside the group childKeys gives bare names; without endGroup later lookups would be
    // prefixed too.
    m_impl->settings.beginGroup(QString::fromStdString(group));
    for (const QString& k : m_impl->settings.childKeys())
        keys.push_back(k.toStdString());
    m_impl->settings.endGroup();
    return keys;
}

}  // namespace Tavrin::App
