/*
 * Ties key sequences to buttons and to free actions through QShortcut objects, which are children
 * of their button or owner and are destroyed with it. The text of the keys travels in a button
 * property that the button functions write and the tooltip function reads, so a tooltip must be
 * built after the hotkeys are set.
 */
#include "GuiUtil/Hotkeys.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QVariant>

namespace Tavrin::Hotkeys {

void SetButtonHotkey(QAbstractButton* button, const HotkeyData& hotkey, const QString& secondText)
{
    if (!button || hotkey.key.isEmpty())
        return;
    auto* shortcut = new QShortcut(hotkey.key, button);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setObjectName("hotkey" + hotkey.action);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        // Checked at each key press, so the button's state at that moment counts, not the one at
        // setup.
        if (button->isEnabled() && button->isVisible())
            button->click();
    });
    // The first key text stays: a second hotkey on the same button adds a shortcut but leaves the
    // property alone. SetSeparateHotkeysString, in contrast, overwrites it.
    if (!hotkey.keyText.isEmpty() && button->property("hotkeyText").toString().isEmpty())
        button->setProperty("hotkeyText", secondText.isEmpty() ? hotkey.keyText : hotkey.keyText + " " + secondText);
}

void SetButtonHotkey(QAbstractButton* button, const HotkeyData& windows, const HotkeyData&, const QString& secondText)
{
    SetButtonHotkey(button, windows, secondText);
}

void SetAdditionalControlHotkeys(QWidget* owner, const std::vector<ControlHotkey>& hotkeys)
{
    if (!owner)
        return;
    for (const auto& h : hotkeys) {
        auto* shortcut = new QShortcut(h.key, owner);
        shortcut->setContext(Qt::WindowShortcut);
        // The action is copied into the lambda because the vector may be gone when the key is
        // pressed; an empty function is skipped.
        QObject::connect(shortcut, &QShortcut::activated, owner, [owner, action = h.action] {
            if (owner->isEnabled() && owner->isVisible() && action)
                action();
        });
    }
}

void SetSeparateHotkeysString(QAbstractButton* button, const QStringList& texts)
{
    if (button)
        button->setProperty("hotkeyText", texts.join(", "));
}

QString ToolTipWithHotkey(const QAbstractButton* button, const QString& text)
{
    const QString key = button ? button->property("hotkeyText").toString() : QString();
    return key.isEmpty() ? text : text + " (" + key + ")";
}

}  // namespace Tavrin::Hotkeys
