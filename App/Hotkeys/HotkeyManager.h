#pragma once
// Keyboard shortcuts of a window's actions: an action with the dynamic property "hotkey"
// (a key sequence text) gets it as its shortcut. Enable(false) switches them all off.
#include <QObject>
#include <QPointer>
#include <QVector>

class QAction;
class QWidget;

namespace Tavrin::App {

class HotkeyManager : public QObject {
    Q_OBJECT
public:
    explicit HotkeyManager(QWidget* parent = nullptr);
    void InitHotkeysFromQWidget(QWidget* widget);
    void Enable(bool enabled);
    bool IsEnabled() const { return m_enabled; }

private:
    QVector<QPointer<QAction>> m_actions;
    bool m_enabled = true;
};

}  // namespace Tavrin::App
