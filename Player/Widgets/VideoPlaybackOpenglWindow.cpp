#include "Player/Widgets/VideoPlaybackOpenglWindow.h"

#include <QPainter>

#include <mutex>
#include <tuple>

namespace Tavrin::Player {

// Keeps the newest picture for the next paint; called on the engine's thread.
class VideoPlaybackOpenglWindow::Renderer : public IVideoRenderer {
public:
    explicit Renderer(QObject* window) : m_window(window) {}

    void DisplayImage(const VideoFramePtr& frame) override
    {
        std::lock_guard lock(m_mutex);
        m_frame = frame;
        RequestPaint();
    }
    void DisplayOverlayImage(const VideoFramePtr& frame, int alignment) override
    {
        std::lock_guard lock(m_mutex);
        m_overlay = frame;
        m_overlayAlignment = alignment;
        RequestPaint();
    }
    void PrepareForRender(int, int) override {}

    void Detach()
    {
        std::lock_guard lock(m_mutex);
        m_window = nullptr;
    }
    VideoFramePtr Current()
    {
        std::lock_guard lock(m_mutex);
        return m_frame;
    }
    VideoFramePtr CurrentOverlay()
    {
        std::lock_guard lock(m_mutex);
        return m_overlay;
    }
    std::tuple<VideoFramePtr, VideoFramePtr, int> Take()
    {
        std::lock_guard lock(m_mutex);
        return {m_frame, m_overlay, m_overlayAlignment};
    }

private:
    void RequestPaint()
    {
        // One queued repaint at a time: pictures that come faster than paints replace each
        // other. The request is over once it has run, painted or not: a hidden window does
        // not paint, and a flag left for the paint to clear would keep every later picture
        // of the shown window from it.
        if (m_window && !m_paintAsked) {
            m_paintAsked = true;
            QMetaObject::invokeMethod(m_window, [this] {
                {
                    std::lock_guard lock(m_mutex);
                    m_paintAsked = false;
                }
                if (auto* widget = qobject_cast<QWidget*>(m_window))
                    widget->update();
            }, Qt::QueuedConnection);
        }
    }

    std::mutex m_mutex;
    QObject* m_window;
    bool m_paintAsked = false;
    VideoFramePtr m_frame, m_overlay;
    int m_overlayAlignment = 0;
};

VideoPlaybackOpenglWindow::VideoPlaybackOpenglWindow(QWidget* parent)
    : QOpenGLWidget(parent), m_renderer(std::make_shared<Renderer>(this))
{
    setObjectName("videoPlaybackWindow");
    setMinimumSize(16, 16);
}

VideoPlaybackOpenglWindow::~VideoPlaybackOpenglWindow() { m_renderer->Detach(); }

std::shared_ptr<IVideoRenderer> VideoPlaybackOpenglWindow::GetRenderer() const { return m_renderer; }

void VideoPlaybackOpenglWindow::SetResizeMode(int) {}

void VideoPlaybackOpenglWindow::SetBackgroundColor(int red, int green, int blue)
{
    m_background = QColor(red, green, blue);
    update();
}

void VideoPlaybackOpenglWindow::showEvent(QShowEvent* event)
{
    // Pictures that came while hidden were not painted: the kept framebuffer is older.
    update();
    QOpenGLWidget::showEvent(event);
}

QRect VideoPlaybackOpenglWindow::ImageRect() const { return m_lastRect; }

namespace {

// An image over the frame's pixels that holds the frame: once the engine hands the next
// picture the renderer lets this one go, and its buffer goes back to the decoder's pool.
QImage HoldingImage(VideoFramePtr frame)
{
    if (!frame)
        return {};
    const QImage view = frame->Image();
    return QImage(view.constBits(), view.width(), view.height(), view.bytesPerLine(), view.format(),
                  [](void* held) { delete static_cast<VideoFramePtr*>(held); }, new VideoFramePtr(std::move(frame)));
}

}  // namespace

QImage VideoPlaybackOpenglWindow::CurrentPicture() const { return HoldingImage(m_renderer->Current()); }

QImage VideoPlaybackOpenglWindow::CurrentOverlay() const { return HoldingImage(m_renderer->CurrentOverlay()); }

void VideoPlaybackOpenglWindow::paintGL()
{
    const auto [frame, overlay, overlayAlignment] = m_renderer->Take();
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (!frame) {
        m_lastRect = {};
        return;
    }
    emit imageDrawBegin();
    const double aspect = frame->Width() * frame->PixelAspect() / std::max(1, frame->Height());
    QSizeF size(width(), width() / aspect);
    if (size.height() > height())
        size = QSizeF(height() * aspect, height());
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame->Image());
    if (overlay)
        painter.drawImage(overlayAlignment == kOverlayWholeWindow ? QRectF(rect()) : target, overlay->Image());
    const qreal dpr = devicePixelRatioF();
    const QRect device(QPointF(target.topLeft() * dpr).toPoint(), QSizeF(target.size() * dpr).toSize());
    if (device != m_lastRect) {
        m_lastRect = device;
        emit imageSizeChange(device);
    }
}

}  // namespace Tavrin::Player
