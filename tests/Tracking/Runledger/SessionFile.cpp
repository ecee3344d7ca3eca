/*
 * Reads and writes one INI file through QSettings objects that live for a single call; only the
 * path is kept between calls.
 */
#include "SessionFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace Tracking::Test {

QString SessionFile::PathFor(const QString& dataHome, const QString& application, const QString& executableBaseName)
{
    return dataHome + "/" + application + "/Tavrin/transvelor 23.1.0/" + executableBaseName + ".ini";
}

QString SessionFile::OwnPath(const QString& dataHome)
{
    // baseName stops at the first dot, so a program called run.test gives run.ini.
    // applicationFilePath needs the application object to exist.
    return PathFor(dataHome, QCoreApplication::applicationName(),
                   QFileInfo(QCoreApplication::applicationFilePath()).baseName());
}

SessionFile::SessionFile(QString path) : m_path(std::move(path)) {}

QStringList SessionFile::Groups() const
{
    QSettings settings(m_path, QSettings::IniFormat);
    return settings.childGroups();
}

QStringList SessionFile::Keys(const QString& group) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(group);
    // The keys come back without the group prefix, and those of nested groups are included as
    // sub/key.
    return settings.allKeys();
}

QString SessionFile::Value(const QString& key) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    // A missing key reads as an empty string, just like a stored empty value; Contains tells the
    // two apart.
    return settings.value(key).toString();
}

bool SessionFile::Contains(const QString& key) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    return settings.contains(key);
}

void SessionFile::Write(const QString& group, std::initializer_list<std::pair<QString, QString>> values) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(group);
    for (const auto& [key, value] : values)
        settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
}

}  // namespace Tracking::Test
