#pragma once
// The empty list's invitation: a large add sign over a line of text; a click anywhere on
// it is Clicked(). Drops are taken by an event filter installed by the owner.
#include <QFrame>

class QLabel;

namespace Tavrin::Converter::Gui::Details {

class DragAndDropArea : public QFrame {
    Q_OBJECT
public:
    explicit DragAndDropArea(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString GetText() const;

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetState(const char* state);

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    bool m_pressed = false;
};

}  // namespace Tavrin::Converter::Gui::Details
