#pragma once
// The invisible view over the player's picture that holds the overlay scene: in edit mode it
// takes the video window's mouse presses, moves and releases for the selection frames, and
// it renders the scene into the overlay picture with each frame's transparency applied.
#include <QGraphicsView>
#include <QImage>

namespace Tavrin::Converter {

// Scales the alpha of the pixels of rect (both edges included) by alpha / 255, keeping
// their colour values. Throws std::invalid_argument when alpha is outside 0..255.
void FillAlphaCahnnel(QImage& image, const QRect& rect, int alpha);

class SelectionFrameWidget : public QGraphicsView {
public:
    // The view watches the events of window (the player's video surface).
    SelectionFrameWidget(QWidget* parent, QObject* window);
    ~SelectionFrameWidget() override;

    void SetEditMode(bool on) { m_editMode = on; }
    bool IsEditMode() const { return m_editMode; }
    // The scene at the view's size, straight (not premultiplied) ARGB.
    QImage RenderToImage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGraphicsScene* m_scene;
    bool m_editMode = false;
};

}  // namespace Tavrin::Converter
