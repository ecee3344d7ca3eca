#pragma once
// A thumbnail button of the effects page: a tool button that draws a frame with a check
// mark over itself while checked and a hover frame while the mouse is over it. The two
// images come from paths set as properties (the look and feel can set them).
#include <QImage>
#include <QString>
#include <QToolButton>

namespace Tavrin {

class VisualEffectPreset : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString pathToFrameAndCheckmark READ GetPathToFrameAndCheckmark WRITE SetPathToFrameAndCheckmark)
    Q_PROPERTY(QString pathToFrameHover READ GetPathToFrameHover WRITE SetPathToFrameHover)
public:
    explicit VisualEffectPreset(QWidget* parent = nullptr);

    QString GetPathToFrameAndCheckmark() const { return m_frameAndCheckmarkPath; }
    void SetPathToFrameAndCheckmark(const QString& path);
    QString GetPathToFrameHover() const { return m_frameHoverPath; }
    void SetPathToFrameHover(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintOverlay(const QImage& image);

    QImage m_frameAndCheckmark;
    QImage m_frameHover;
    QString m_frameAndCheckmarkPath;
    QString m_frameHoverPath;
};

}  // namespace Tavrin
