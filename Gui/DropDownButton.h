#pragma once
// A button that opens a pop-up next to itself. A click asks for the pop-up
// (DropDownRequested); the receiver hands it to ShowDropDown and, when it hides,
// calls OnHideDropDown. While the pop-up is open the button carries the dynamic property
// "dropDownShown" = true for the style sheet.
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace Tavrin::GUI {

class DropDownButton : public QPushButton {
    Q_OBJECT
public:
    // Moves the pop-up where it belongs; replaces the default placement below the button.
    using Positioner = std::function<void(QWidget* popup)>;

    explicit DropDownButton(QWidget* parent = nullptr);

    // Shows popup below the button, shifted by the default offset; with alignRight its
    // right edge lines up with the button's.
    void ShowDropDown(QWidget* popup, bool alignRight);
    void SetDropDownDefaultOffset(const QSize& offset);
    QSize GetDropDownDefaultOffset() const;
    void SetPositioner(Positioner positioner);
    bool IsDropDownShown() const;

public slots:
    void OnHideDropDown();

signals:
    void DropDownRequested();

private:
    void SetShown(bool shown);

    QSize m_offset;
    Positioner m_positioner;
    QPointer<QWidget> m_popup;
    bool m_shown = false;
};

}  // namespace Tavrin::GUI
