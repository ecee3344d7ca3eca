#pragma once
// A push button whose hover and pressed looks are a dynamic property ("buttonState":
// "normal", "hover" or "pressed") for the style sheet, so a button whose menu is open can
// keep its pressed look and a button can be put back to normal by its owner.
#include <QPushButton>

class QMenu;

namespace Tavrin::GUI {

class StylizedButton : public QPushButton {
    Q_OBJECT
public:
    explicit StylizedButton(QWidget* parent = nullptr);

    // The button looks pressed while the menu is open and normal once it closes.
    void ConnectMenuEvent(QMenu* menu);
    // Drops a hover or pressed look left over, for example after the button was covered.
    void ResetNormalState();
    QString GetButtonState() const;

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetButtonState(const QString& state);
};

}  // namespace Tavrin::GUI
