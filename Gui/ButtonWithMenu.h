#pragma once
// A push button that opens a menu of checkable entries, one of them checked at a time,
// with fixed commands below them. Entries are found by their text, which the menu shows
// as it is (an ampersand is no shortcut mark); EntryText gives it back for an entry.
// When no entry is left checked (the checked one was unchecked or removed), the default
// entry is checked again.
#include <QPointer>
#include <QPushButton>

class QAction;
class QActionGroup;
class QMenu;

namespace Tavrin::GUI {

class ButtonWithMenu : public QPushButton {
    Q_OBJECT
public:
    explicit ButtonWithMenu(QWidget* parent = nullptr);

    // Appends a checkable entry after the other entries; the button owns it.
    QAction* AddAction(const QString& text);
    // The first entry in the menu with that text, or null.
    QAction* FindAction(const QString& text) const;
    // Puts an entry into the menu before another entry (at the end of the entries when
    // before is null or not in the menu). Nothing happens for an entry already there.
    void InsertAction(QAction* before, QAction* action);
    // Takes an entry out of the menu; it stays alive, so it can be inserted again.
    void RemoveAction(QAction* action);
    void SetCheckedAction(const QString& text, bool checked);
    void SetDefaultAction(QAction* action);
    QAction* GetDefaultAction() const;
    QAction* GetCheckedAction() const;
    // Deletes every entry in the menu; the commands stay.
    void Clear();
    // The entries in menu order.
    QList<QAction*> GetActions() const;

    // A command below the entries (not checkable, never cleared).
    QAction* AddCommand(const QString& text);

    // The text an entry was given.
    static QString EntryText(const QAction* action);

private:
    bool IsEntry(const QAction* action) const;
    void CheckDefaultWhenNoneChecked();

    QMenu* m_menu = nullptr;
    QActionGroup* m_group = nullptr;
    QAction* m_separator = nullptr;
    QPointer<QAction> m_default;
};

}  // namespace Tavrin::GUI
