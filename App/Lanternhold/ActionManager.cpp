/*
 * Stores actions in an ini file, one group per id with its data and an executed flag. Each method
 * opens the file afresh, so no state is held in memory besides the path.
 */
#include "App/Lanternhold/ActionManager.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Lanternhold {

ActionManager::ActionManager()
    : m_path(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                 .filePath("Tavrin/Lanternhold/Actions.ini"))
{
}

bool ActionManager::IsActionSettingsExists() const { return QFileInfo::exists(m_path); }

// Adding an existing id overwrites its data and resets it to not executed.
void ActionManager::AddAction(const std::string& id, const std::string& data)
{
    QSettings settings(m_path, QSettings::IniFormat);
    const QString group = QString::fromStdString(id);
    settings.setValue(group + "/data", QString::fromStdString(data));
    settings.setValue(group + "/executed", false);
    settings.sync();
}

bool ActionManager::IsExecutedAction(const std::string& id) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    // An unknown id reads as not executed.
    return settings.value(QString::fromStdString(id) + "/executed", false).toBool();
}

void ActionManager::RemoveAction(const std::string& id)
{
    QSettings settings(m_path, QSettings::IniFormat);
    // Removing the group name drops all keys below it.
    settings.remove(QString::fromStdString(id));
    settings.sync();
}

}  // namespace Lanternhold
