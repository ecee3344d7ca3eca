/*
 * Keeps one menu in two parts around a separator: checkable entries above, commands below.
 * Membership of the exclusive action group is what marks an entry, so searching, removing and
 * clearing pass over the commands.
 */
#include "Gui/ButtonWithMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace Tavrin::GUI {
namespace {

// Property holding an entry's text as given: for "R&D" the menu text is "R&&D" while this stays
// "R&D", so FindAction can compare plain texts.
const char* const kEntryText = "entryText";

// A menu takes "&" as the mark of a shortcut letter; "&&" shows one ampersand.
QString MenuText(const QString& text)
{
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

ButtonWithMenu::ButtonWithMenu(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
    m_menu = new QMenu(this);
    m_menu->setObjectName("buttonMenu");
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    m_separator = m_menu->addSeparator();
    // Hidden until AddCommand is called, but present from the start because entries are inserted
    // before it.
    m_separator->setVisible(false);
    setMenu(m_menu);
}

bool ButtonWithMenu::IsEntry(const QAction* action) const
{
    return action && action != m_separator && action->actionGroup() == m_group;
}

QAction* ButtonWithMenu::AddAction(const QString& text)
{
    auto* action = new QAction(MenuText(text), this);
    action->setProperty(kEntryText, text);
    action->setCheckable(true);
    m_group->addAction(action);
    m_menu->insertAction(m_separator, action);
    return action;
}

QAction* ButtonWithMenu::FindAction(const QString& text) const
{
    for (QAction* action : GetActions())
        if (EntryText(action) == text)
            return action;
    return nullptr;
}

void ButtonWithMenu::InsertAction(QAction* before, QAction* action)
{
    if (!action || m_menu->actions().contains(action))
        return;
    // A command counts as no valid place either; falling back to the separator puts the entry
    // last.
    if (!before || !m_menu->actions().contains(before) || !IsEntry(before))
        before = m_separator;
    m_group->addAction(action);
    m_menu->insertAction(before, action);
}

// m_default is kept even when its entry is removed, so that entry is the default again once
// reinserted.
void ButtonWithMenu::RemoveAction(QAction* action)
{
    if (!IsEntry(action) || !m_menu->actions().contains(action))
        return;
    const bool wasChecked = action->isChecked();
    m_menu->removeAction(action);
    // Out of the group, so it cannot hold the check for the entries still shown.
    m_group->removeAction(action);
    if (wasChecked) {
        action->setChecked(false);
        CheckDefaultWhenNoneChecked();
    }
}

void ButtonWithMenu::SetCheckedAction(const QString& text, bool checked)
{
    if (QAction* action = FindAction(text)) {
        // Checking an entry unchecks the previous one through the group. Unchecking the default
        // entry gets it checked again at once.
        action->setChecked(checked);
        if (!checked)
            CheckDefaultWhenNoneChecked();
    }
}

void ButtonWithMenu::SetDefaultAction(QAction* action)
{
    // An action must be an entry before it can become the default; null or a command clears the
    // default.
    m_default = IsEntry(action) ? action : nullptr;
    m_menu->setDefaultAction(m_default);
}

QAction* ButtonWithMenu::GetDefaultAction() const { return m_default; }

QAction* ButtonWithMenu::GetCheckedAction() const
{
    QAction* checked = m_group->checkedAction();
    return checked && m_menu->actions().contains(checked) ? checked : nullptr;
}

void ButtonWithMenu::Clear()
{
    // GetActions returns a separate list, so the menu can change during the loop. Entries taken
    // out earlier by RemoveAction are not in it and stay alive.
    for (QAction* action : GetActions()) {
        m_menu->removeAction(action);
        m_group->removeAction(action);
        // Later: the entry may be the one whose trigger is being handled.
        action->deleteLater();
    }
    m_default = nullptr;
    m_menu->setDefaultAction(nullptr);
}

QList<QAction*> ButtonWithMenu::GetActions() const
{
    QList<QAction*> entries;
    for (QAction* action : m_menu->actions())
        if (IsEntry(action))
            entries << action;
    return entries;
}

QAction* ButtonWithMenu::AddCommand(const QString& text)
{
    m_separator->setVisible(true);
    return m_menu->addAction(MenuText(text));
}

QString ButtonWithMenu::EntryText(const QAction* action)
{
    if (!action)
        return QString();
    const QVariant text = action->property(kEntryText);
    // An action made elsewhere and passed to InsertAction lacks the property, so its own text is
    // used.
    return text.isValid() ? text.toString() : action->text();
}

void ButtonWithMenu::CheckDefaultWhenNoneChecked()
{
    // A default entry currently out of the menu is not checked, which leaves no entry checked.
    if (!GetCheckedAction() && m_default && IsEntry(m_default) && m_menu->actions().contains(m_default))
        m_default->setChecked(true);
}

}  // namespace Tavrin::GUI
