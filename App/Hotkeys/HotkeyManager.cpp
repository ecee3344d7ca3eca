/*
 * Keeps a list of actions with the key sequence each should have, and writes the shortcuts from
 * that list. InitHotkeysFromQWidget fills the list and must run before LoadHotkeys, which only
 * changes entries already there. Every change goes through Apply, so the enabled switch is
 * respected everywhere.
 */
#include "App/Hotkeys/HotkeyManager.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace Tavrin::App {

HotkeyManager::HotkeyManager(QWidget* parent) : QObject(parent) {}

void HotkeyManager::Apply(Entry& entry) const
{
    // The stored sequence survives disabling, so Enable(true) can restore it. The pointer is null
    // once the action has been deleted.
    if (entry.action)
        entry.action->setShortcut(m_enabled ? entry.sequence : QKeySequence());
}

void HotkeyManager::InitHotkeysFromQWidget(QWidget* widget)
{
    if (!widget)
        return;
    for (QAction* action : widget->findChildren<QAction*>()) {
        const QString hotkey = action->property("hotkey").toString();
        if (hotkey.isEmpty())
            continue;
        action->setShortcutContext(Qt::WindowShortcut);
        m_actions.push_back({action, QKeySequence(hotkey)});
        Apply(m_actions.back());
    }
}

void HotkeyManager::Enable(bool enabled)
{
    m_enabled = enabled;
    for (Entry& entry : m_actions)
        Apply(entry);
}

// A child without a value counts as not given. With replace, actions without an "actionId" lose
// their shortcut too. Sequences loaded while disabled take effect at the next Enable(true).
void HotkeyManager::LoadHotkeys(const Core::Property& table, bool replace)
{
    for (Entry& entry : m_actions) {
        if (!entry.action)
            continue;
        const std::string id = entry.action->property("actionId").toString().toStdString();
        const Core::Property* given = id.empty() ? nullptr : table.FindChild(id);
        if (given && given->HasValue())
            entry.sequence = QKeySequence(QString::fromStdString(given->GetString()));
        else if (replace)
            entry.sequence = QKeySequence();
        Apply(entry);
    }
}

QKeySequence HotkeyManager::GetHotkey(const QString& actionId) const
{
    for (const Entry& entry : m_actions) {
        if (entry.action && entry.action->property("actionId").toString() == actionId)
            return m_enabled ? entry.sequence : QKeySequence();
    }
    return {};
}

}  // namespace Tavrin::App
