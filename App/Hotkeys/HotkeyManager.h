#pragma once
// Keyboard shortcuts of a window's actions: an action with the dynamic property "hotkey"
// (a key sequence text) gets it as its shortcut. A table can give other sequences by the
// actions' "actionId". Enable(false) takes the shortcuts away without touching whether the
// actions themselves are enabled.
#include "Core/Property.h"

#include <QKeySequence>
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
    // The table's children are named by action id and hold a key sequence text. With replace
    // false, actions the table does not name keep theirs; with true they lose them.
    void LoadHotkeys(const Core::Property& table, bool replace);
    // The sequence in force for the action id; empty when none.
    QKeySequence GetHotkey(const QString& actionId) const;
    bool IsEnabled() const { return m_enabled; }

private:
    struct Entry {
        QPointer<QAction> action;
        QKeySequence sequence;
    };
    void Apply(Entry& entry) const;

    QVector<Entry> m_actions;
    bool m_enabled = true;
};

}  // namespace Tavrin::App
