#pragma once
// The two event filters of the presets panel's lists and pop-ups.
#include <QObject>

namespace Tavrin {

// On the pop-up lists: a mouse press that reaches the pop-up window itself (not a row, whose
// presses go to the viewport) is a click outside; it is reported and swallowed.
class GroupListEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void mouseClickedOutside();
};

// On the group pages and the pop-ups: a context-menu request and a hide are reported and
// swallowed, so a right click opens no menu and both clear the selection.
class PresetsListEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void hided();
    void mouseRightButtonClicked();
};

}  // namespace Tavrin
