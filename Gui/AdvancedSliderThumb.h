#pragma once
// One draggable handle of an AdvancedSlider. Its value is in the slider's range; the slider
// places it. valueChanged comes for every change, from code or from a drag; stepped only
// for a change the user made. A press and release that does not move the pointer is a click:
// it leaves the value alone and emits clicked(). A drag's move that does not change the value
// is left to the slider.
#include <QAbstractButton>
#include <QPointer>

namespace Tavrin::Gui {

class AdvancedSlider;

class AdvancedSliderThumb : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString styleTag READ styleTag WRITE setStyleTag)
public:
    AdvancedSliderThumb(const QString& name, AdvancedSlider* slider);

    QString name() const { return m_name; }
    int value() const { return m_value; }
    void setValue(int value);
    QString styleTag() const { return m_styleTag; }
    void setStyleTag(const QString& tag);
    bool isDragged() const { return m_dragged; }
    QSize sizeHint() const override;

signals:
    void valueChanged(int value);
    void stepped(int value);
    void dragStarted();
    void dragFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Follows the pointer while dragged; true when the value changed.
    bool DragTo(QMouseEvent* event);

    QPointer<AdvancedSlider> m_slider;
    QString m_name;
    QString m_styleTag;
    int m_value = 0;
    bool m_dragged = false;
    int m_grabOffset = 0;
    int m_pressX = 0;  // in the slider
    bool m_moved = false;
};

}  // namespace Tavrin::Gui
