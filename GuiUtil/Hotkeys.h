#pragma once
// Hot keys of buttons: the key presses the button (click, so its clicked observers run) while
// the button's window is active and the button is enabled and shown. The key's text goes
// into the button's "hotkeyText" property for its tooltip.
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace Tavrin::Hotkeys {

struct HotkeyData {
    QKeySequence key;
    QString keyText;
    QString action;  // a name for logs and settings
};

struct ControlHotkey {
    QKeySequence key;
    QString keyText;
    std::function<void()> action;
};

// secondText: shown after the key text when not empty.
void SetButtonHotkey(QAbstractButton* button, const HotkeyData& hotkey, const QString& secondText = {});
// A Windows and a macOS form; this system takes the Windows form.
void SetButtonHotkey(QAbstractButton* button, const HotkeyData& windows, const HotkeyData& mac,
                     const QString& secondText = {});
// Further keys that run their own action while the owner's window is active and the owner is enabled.
void SetAdditionalControlHotkeys(QWidget* owner, const std::vector<ControlHotkey>& hotkeys);
// The key texts a button shows when it has more than one key.
void SetSeparateHotkeysString(QAbstractButton* button, const QStringList& texts);
// The tooltip text with the button's key texts appended, e.g. "Undo (Ctrl+Z)".
QString ToolTipWithHotkey(const QAbstractButton* button, const QString& text);

}  // namespace Tavrin::Hotkeys
