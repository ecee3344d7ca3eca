/*
 * Connects the crop feature with the player window: it sizes the overlay view to the video
 * surface, renders the view to a picture and relays the picture's rectangle and the view mode.
 * SetLinks has to come first, since without links the drawing and cursor calls do nothing. Reports
 * from the player are stored in any case but reach the observers only while crop is active. The
 * mutex guards this stored state, and observers and the mode callback are called after it is
 * released.
 */
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerWindowPresenter.h"

#include "src/Applications/Ostrane/Effect/SelectionFrameWidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QtGlobal>

namespace Tavrin::Converter::Adapters {
namespace {

using Observer = UseCases::IPlayerWindowPresenterObserver;

bool Same(double a, double b)
{
    // Relative precision 1e-12; zero equals only zero.
    return a == b || qAbs(a - b) <= 1e-12 * qMax(qAbs(a), qAbs(b));
}

// Tolerant on purpose: a rectangle reported again with mere rounding noise counts as the same one.
bool SameRect(const QRectF& a, const QRectF& b)
{
    return Same(a.left(), b.left()) && Same(a.top(), b.top()) && Same(a.width(), b.width()) && Same(a.height(), b.height());
}

}  // namespace

PlayerWindowPresenter& PlayerWindowPresenter::GetInstanse()
{
    static PlayerWindowPresenter instance;
    return instance;
}

void PlayerWindowPresenter::RegisterEventHandler(Observer* observer) { m_observers.Add(observer); }
void PlayerWindowPresenter::UnregisterEventHandler(Observer* observer) { m_observers.Remove(observer); }

void PlayerWindowPresenter::SetLinks(QWidget* playerWidget, QWidget* window, SelectionFrameWidget* view)
{
    m_playerWidget = playerWidget;
    m_window = window;
    m_view = view;
    // A new player: nothing it reported before holds for it.
    std::lock_guard lock(m_mutex);
    // The installed mode callback and the registered observers are kept across a relink.
    m_cropActive = false;
    m_playerMode = static_cast<PlayerMode>(0);
    m_overlayImageRect = QRectF(0, 0, 0, 0);
    m_sizeChanged = false;
}

void PlayerWindowPresenter::UpdateCursor(Qt::CursorShape shape)
{
    if (m_window)
        m_window->setCursor(QCursor(shape));
}

void PlayerWindowPresenter::UpdateSceeneRect()
{
    if (!m_playerWidget || !m_view)
        return;
    // Scene units are the video surface's logical pixels, as its mouse events give them.
    const QSize size = m_playerWidget->size();
    // View and scene get the same size with the origin at 0, 0, so one scene unit stays one pixel
    // of the view.
    m_view->setFixedSize(size);
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    m_view->setSceneRect(rect);
    m_view->scene()->setSceneRect(rect);
}

QImage PlayerWindowPresenter::GetOverlayImage()
{
    if (!m_view)
        return {};
    QImage image = m_view->RenderToImage();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Logical width to device width: 800 at a ratio of 1.5 gives 1200, and the height follows in
    // proportion. An empty image has width 0 and is returned as it is.
    const int width = static_cast<int>((screen ? screen->devicePixelRatio() : 1.0) * image.width());
    if (width != image.width() && width > 0)
        image = image.scaledToWidth(width, Qt::FastTransformation);
    return image;
}

QRectF PlayerWindowPresenter::GetOverlayImageRect()
{
    std::lock_guard lock(m_mutex);
    return m_overlayImageRect;
}

PlayerWindowPresenter::PlayerMode PlayerWindowPresenter::GetPlayerMode() const
{
    std::lock_guard lock(m_mutex);
    return m_playerMode;
}

void PlayerWindowPresenter::SetPlayerMode(PlayerMode mode)
{
    ModeCallback callback;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that the call runs unlocked: the player may answer with PlayerModeChange at
        // once, which takes the same non-recursive mutex.
        callback = m_modeCallback;
    }
    if (callback)
        callback(mode);
}

bool PlayerWindowPresenter::IsSizeChanged() const
{
    std::lock_guard lock(m_mutex);
    return m_sizeChanged;
}

void PlayerWindowPresenter::SetSizeChanged(bool changed)
{
    std::lock_guard lock(m_mutex);
    m_sizeChanged = changed;
}

void PlayerWindowPresenter::SetCropActive(bool active)
{
    std::lock_guard lock(m_mutex);
    m_cropActive = active;
}

bool PlayerWindowPresenter::IsCropActive() const
{
    std::lock_guard lock(m_mutex);
    return m_cropActive;
}

void PlayerWindowPresenter::SizeChange(const QRectF& rect)
{
    // Observers render the scene and resize widgets: a report from another thread waits for
    // the GUI thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // The rectangle is captured by value, as the caller's is gone when the queued call runs.
        QMetaObject::invokeMethod(app, [this, rect] { SizeChange(rect); }, Qt::QueuedConnection);
        return;
    }
    bool notify = false;
    {
        std::lock_guard lock(m_mutex);
        // Stops repeated reports of one rectangle before any observer renders again.
        if (SameRect(rect, m_overlayImageRect))
            return;
        m_overlayImageRect = rect;
        // Stays true while the observers run, so IsSizeChanged tells them that a new size is being
        // handled; it is cleared after the last one.
        m_sizeChanged = true;
        notify = m_cropActive;
    }
    // Observers run without our lock: they read the rectangle and the mode back.
    if (notify)
        m_observers.Execute(&Observer::OnSizeChange, rect);
    SetSizeChanged(false);
}

void PlayerWindowPresenter::PlayerModeChange(PlayerMode mode)
{
    bool notify = false;
    {
        std::lock_guard lock(m_mutex);
        // Stored even while crop is inactive, so GetPlayerMode is right when crop starts.
        m_playerMode = mode;
        notify = m_cropActive;
    }
    if (notify)
        m_observers.Execute(&Observer::OnPlayerModeChange, mode);
}

void PlayerWindowPresenter::SetPlayerModeCallback(ModeCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_modeCallback = std::move(callback);
}

}  // namespace Tavrin::Converter::Adapters
