#include "App/Hotkeys/HotkeyManager.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace Tavrin::App {

HotkeyManager::HotkeyManager(QWidget* parent) : QObject(parent) {}

void HotkeyManager::InitHotkeysFromQWidget(QWidget* widget)
{
    if (!widget)
        return;
    for (QAction* action : widget->findChildren<QAction*>()) {
        const QString hotkey = action->property("hotkey").toString();
        if (hotkey.isEmpty())
            continue;
        action->setShortcut(QKeySequence(hotkey));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(m_enabled);
        m_actions.push_back(action);
    }
}

void HotkeyManager::Enable(bool enabled)
{
    m_enabled = enabled;
    for (const auto& action : m_actions) {
        if (action)
            action->setEnabled(enabled);
    }
}

}  // namespace Tavrin::App
