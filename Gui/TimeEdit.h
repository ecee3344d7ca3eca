#pragma once
// A time edit that steps only when its owner lets the wheel reach it: with Qt::WheelFocus the
// window turns wheel turns into steps, otherwise a wheel over a scrolled page leaves it alone.
#include <QTimeEdit>

namespace Tavrin::Gui {

class TimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace Tavrin::Gui
