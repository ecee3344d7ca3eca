#pragma once
// A small tool button that collapses and expands a panel and keeps itself at the right end
// of a watched widget (the line above the panel): standing on it while collapsed, hanging
// one pixel below its top while expanded. GUI thread.
#include <QToolButton>

namespace Tavrin {

class MinimizePanelButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(bool isMinimized READ isMinimized WRITE setIsMinimized NOTIFY isMinimizedChanged)
public:
    // watched and panel share the parent's coordinates.
    MinimizePanelButton(QWidget* parent, QWidget* watched, QWidget* panel);

    bool isMinimized() const { return m_minimized; }
    // The same state again changes nothing and emits nothing.
    void setIsMinimized(bool minimized);

    // The automatic first opening is used up.
    void DoNotShowAgain() { m_shownBefore = true; }
    bool IsShowedBefore() const { return m_shownBefore; }

    void UpdateMinimizePanelButtonPosition();
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void isMinimizedChanged();

private:
    void Toggle();

    QWidget* m_panel;
    QWidget* m_watched;
    bool m_minimized = false;
    bool m_shownBefore = false;
};

}  // namespace Tavrin
