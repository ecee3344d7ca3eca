#pragma once
// The player's video surface: an OpenGL widget that draws the engine's latest picture
// (uploaded as a texture and scaled on the GPU by Qt's OpenGL paint engine) inside the
// widget keeping its aspect, on a fixed background, with an overlay picture over it.
// A QOpenGLWidget embeds in widget layouts on X11 without a native child window.
#include "Player/IVideoRenderer.h"

#include <QColor>
#include <QImage>
#include <QOpenGLWidget>

#include <memory>

namespace Tavrin::Player {

class VideoPlaybackOpenglWindow : public QOpenGLWidget {
    Q_OBJECT
public:
    // An overlay given with this alignment covers the whole window (it is drawn at the
    // window's size); with any other it covers the picture.
    static constexpr int kOverlayWholeWindow = 17;

    explicit VideoPlaybackOpenglWindow(QWidget* parent = nullptr);
    ~VideoPlaybackOpenglWindow() override;

    // What the engine draws into; it outlives the window safely (pictures then go nowhere).
    std::shared_ptr<IVideoRenderer> GetRenderer() const;
    // 0: fit the picture into the window keeping its aspect (the only mode).
    void SetResizeMode(int mode);
    void SetBackgroundColor(int red, int green, int blue);
    // The rectangle the picture takes in the window, in device pixels; empty without one.
    QRect ImageRect() const;
    // The engine's latest picture at its own size, without the overlay; null before the first.
    // Both keep their pixels whatever the engine shows next.
    QImage CurrentPicture() const;
    // The overlay drawn over the picture (a frame being edited, say); null without one.
    QImage CurrentOverlay() const;

signals:
    void imageDrawBegin();
    void imageSizeChange(const QRect& deviceRect);

protected:
    void paintGL() override;
    void showEvent(QShowEvent* event) override;

private:
    class Renderer;
    std::shared_ptr<Renderer> m_renderer;
    QColor m_background{18, 19, 22};
    QRect m_lastRect;
};

}  // namespace Tavrin::Player
