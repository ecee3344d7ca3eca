/*
 * Keeps the picture drawn over the player's video in step with the effect being edited. Changes
 * from a page, the selection frame, the widget size or the player mode go to the current
 * presenter; then the hidden view renders the scene and the image goes to the renderer.
 * SetLinkToPlayer has to run before SetCurrentEffect, which throws without the view. Reports from
 * the video window run on the emitting thread, so they leave their data under a mutex or in atomic
 * flags and emit signals that bring the overlay work to this object's thread.
 */
#include "src/Applications/Ostrane/Effect/PlayerEffectCoordinator.h"

#include "Player/IVideoRenderer.h"
#include "Player/VideoFrame.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/CaptionsEffectPresenter.h"
#include "src/Applications/Ostrane/Effect/ImageWatermarkEffectPresenter.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameWidget.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropAreaPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerController.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropAreaControl.h"

#include <glog/logging.h>

#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <stdexcept>

namespace Tavrin {
namespace {

// Factor between logical and physical pixels, taken from the primary screen whichever screen the
// player is on; 1.0 when there is no screen.
qreal DevicePixelRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

PlayerEffectCoordinator::PlayerEffectCoordinator(QObject* parent) : QObject(parent)
{
    // Default connections: a signal emitted on another thread queues its slot to this object's
    // thread, while one emitted on the same thread runs the slot at once.
    connect(this, &PlayerEffectCoordinator::NeedUpdateWorkRect, this, &PlayerEffectCoordinator::UpdateWorkRect);
    connect(this, &PlayerEffectCoordinator::NeedUpdateOverlay, this, &PlayerEffectCoordinator::UpdateOverlayImage);
    connect(this, &PlayerEffectCoordinator::NeedRemoveOverlay, this, &PlayerEffectCoordinator::RemoveOverlayImage);
}

PlayerEffectCoordinator::~PlayerEffectCoordinator()
{
    auto& controller = Converter::Adapters::PlayerController::GetInstanse();
    // The controller is a shared instance, so it is cleared only while it still holds this
    // object's renderer; one set by somebody else stays.
    if (controller.GetRenderer() == m_renderer)
        controller.SetRenderer(nullptr);
    auto& window = Converter::Adapters::PlayerWindowPresenter::GetInstanse();
    if (IsCrop())
        window.SetCropActive(false);
    // The items leave the scene while the scene still lives.
    m_cropAreaPresenter.reset();
    m_presenter.reset();
}

void PlayerEffectCoordinator::SetLinkToPlayer(QWidget* playerWidget, Player::VideoPlaybackOpenglWindow* window,
                                              const std::shared_ptr<Player::IVideoRenderer>& renderer)
{
    if (!playerWidget)
        throw std::invalid_argument("playerWidget is NULL");
    if (!renderer)
        throw std::invalid_argument("videoRendererProxy is NULL");
    // The renderer is held by a shared pointer, so a second call throws even after both widgets
    // are gone and their QPointers read null.
    if (m_window || m_playerWidget || m_renderer)
        throw std::logic_error("SetLinkToPlayer() has been called already");
    // The window may be null: the overlay still works, but there are no picture reports, mouse
    // events or cursor changes.
    if (window) {
        // Direct connections run the handlers inside the window's own emit, on its thread, so they
        // must stay short and touch no widgets.
        connect(window, &Player::VideoPlaybackOpenglWindow::imageDrawBegin, this, &PlayerEffectCoordinator::HandleImageDrawBegin,
                Qt::DirectConnection);
        connect(window, &Player::VideoPlaybackOpenglWindow::imageSizeChange, this,
                &PlayerEffectCoordinator::HandleImageSizeChange, Qt::DirectConnection);
        window->setMouseTracking(true);  // hovering a frame shows its cursors
    }
    m_window = window;
    m_playerWidget = playerWidget;
    m_renderer = renderer;
    // The player widget is the view's parent and deletes it, which is why m_view is a QPointer and
    // is tested before use.
    m_view = new Converter::SelectionFrameWidget(playerWidget, window);
    m_view->hide();  // it only holds the scene, routes events and renders
    // The crop feature reaches the player through these two.
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetLinks(playerWidget, window, m_view);
    Converter::Adapters::PlayerController::GetInstanse().SetRenderer(renderer);
    UpdateSceeneRect();
}

void PlayerEffectCoordinator::RegisterListener(const std::string& effectId, Converter::ISelectionFrameEventListener* listener)
{
    // The listener is not owned and must outlive its entry. Registering the same id again replaces
    // it, and a null entry is skipped when a frame moves.
    m_listeners[effectId] = listener;
}

bool PlayerEffectCoordinator::IsCrop() const { return m_effectId == GUI_EFFECT_CROP; }

QRect PlayerEffectCoordinator::GetWorkRect() const
{
    std::lock_guard lock(m_workRectMutex);
    return m_workRect;
}

// Gives the view and its scene the player widget's size, so a scene position equals a widget
// position and RenderToImage yields an image of that size.
void PlayerEffectCoordinator::UpdateSceeneRect()
{
    if (IsCrop() || !m_playerWidget || !m_view)
        return;
    // The view lies over the whole video surface; scene units are its logical pixels.
    const QSize size = m_playerWidget->size();
    m_view->setFixedSize(size);
    const QRectF rect(QPointF(0, 0), QSizeF(size));
    m_view->setSceneRect(rect);
    m_view->scene()->setSceneRect(rect);
}

std::shared_ptr<IEffectPresenter> PlayerEffectCoordinator::CreateEffectPresenter(const std::string& effectId)
{
    if (effectId.empty())
        throw std::invalid_argument("effectId is empty");
    if (!m_view)
        throw std::logic_error("SetLinkToPlayer has not been called");
    using Factory = std::function<std::shared_ptr<IEffectPresenter>(QGraphicsScene*, Gui::ISelectionFrameEventHandler*)>;
    // Crop is not listed, so it gets null like an unknown id; SetCurrentEffect builds its
    // presenter separately.
    static const std::unordered_map<std::string, Factory> factories = {
        {GUI_EFFECT_WATERMARK, &ImageWatermarkEffectPresenter::CreatePresenter},
        {GUI_EFFECT_CAPTIONS, &CaptionsEffectPresenter::CreatePresenter},
    };
    const auto it = factories.find(effectId);
    return it == factories.end() ? nullptr : it->second(m_view->scene(), this);
}

void PlayerEffectCoordinator::SetCurrentEffect(const std::string& effectId)
{
    UpdateSceeneRect();
    m_presenter.reset();  // the old item leaves the scene before the new one comes
    m_presenter = CreateEffectPresenter(effectId);
    m_effectId = effectId;
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetCropActive(IsCrop());
    // SetPlayerMode may have been called before this presenter existed, so the stored mode is
    // handed over here.
    if (m_presenter)
        m_presenter->SetPlayerMode(m_outputMode);
    if (IsCrop()) {
        // Choosing crop again keeps the crop presenter already on the scene.
        if (!m_cropAreaPresenter && m_view) {
            // The crop feature drives the frame itself; its cursor and repaints come this way
            // only to be ignored.
            const std::shared_ptr<Converter::Adapters::ICropAreaControl> control =
                Converter::Details::CropAreaControl::CreateCropAreaControl(m_view->scene(), this);
            m_cropAreaPresenter = std::make_shared<Converter::Adapters::CropAreaPresenter>(control);
        }
        return;
    }
    m_cropAreaPresenter.reset();
    UpdateWorkRect();
    if (!m_presenter) {
        EnableEffectEditMode(false);
        m_needRemoveOverlay = true;
    } else {
        if (m_view)
            m_view->SetEditMode(true);
        // Withdraws a removal left pending by an earlier choice or by leaving edit mode; otherwise
        // a later redraw would take the new effect's overlay off.
        m_needRemoveOverlay = false;
    }
    // With no presenter this takes the old overlay off at once, without waiting for a redraw.
    UpdateOverlayImage();
    emit RequestEffectSettings();
}

void PlayerEffectCoordinator::UpdateCurrentEffect()
{
    UpdateSceeneRect();
    UpdateWorkRect();
    UpdateOverlayImage();
}

void PlayerEffectCoordinator::UpdateWorkRect()
{
    if (IsCrop() || !m_presenter)
        return;
    const QRect work = GetWorkRect();
    // The rectangle stays empty until the window first reports its picture size; an empty one is
    // logged and still passed on.
    if (work.isEmpty())
        LOG(WARNING) << "m_workRect is empty!";
    m_presenter->SetWorkRect(QRectF(work.left(), work.top(), work.width(), work.height()));
}

void PlayerEffectCoordinator::HandleImageSizeChange(QRect imgRect)
{
    // The report is in physical pixels and the scene in logical ones. At a ratio of 1.5 a width of
    // 1920 becomes 1280, and a left edge of 101 becomes 67 because the cast drops the fraction.
    const qreal ratio = DevicePixelRatio();
    const int left = static_cast<int>(imgRect.left() / ratio), top = static_cast<int>(imgRect.top() / ratio);
    const int width = static_cast<int>(imgRect.width() / ratio), height = static_cast<int>(imgRect.height() / ratio);
    {
        // The lock must end before the signals below: on the same thread UpdateWorkRect runs
        // inside the emit and takes this non-recursive mutex again through GetWorkRect.
        std::lock_guard lock(m_workRectMutex);
        m_workRect = QRect(left, top, width, height);
    }
    auto& presenter = Converter::Adapters::PlayerWindowPresenter::GetInstanse();
    presenter.SetCropActive(IsCrop());
    // The crop adapter gets the rectangle as reported, not divided by the pixel ratio.
    presenter.SizeChange(QRectF(imgRect.left(), imgRect.top(), imgRect.width(), imgRect.height()));
    if (!IsCrop() && m_presenter) {
        emit NeedUpdateWorkRect();
        emit RequestEffectSettings();
    }
}

void PlayerEffectCoordinator::UpdateOverlayImage()
{
    if (IsCrop() || !m_renderer)
        return;
    // A null image tells the renderer to show no overlay.
    if (!m_presenter || !m_presenter->IsActive() || !m_view) {
        m_renderer->DisplayOverlayImage(nullptr, kOverlayAlignment);
        return;
    }
    QImage image = m_view->RenderToImage();
    // The view renders in logical pixels, so the image is enlarged for the screen: 800 wide at a
    // ratio of 1.25 becomes 1000, and the height follows in proportion.
    const int width = static_cast<int>(DevicePixelRatio() * image.width());
    if (width != image.width())
        image = image.scaledToWidth(width, Qt::FastTransformation);
    // Copied into a frame of pixel format 28 (BGRA), which the renderer keeps until replaced.
    m_renderer->DisplayOverlayImage(Player::VideoFrame::FromImage(image), kOverlayAlignment);
}

void PlayerEffectCoordinator::RemoveOverlayImage()
{
    if (m_renderer)
        m_renderer->DisplayOverlayImage(nullptr, kOverlayAlignment);
}

void PlayerEffectCoordinator::HandleImageDrawBegin()
{
    // Taking the flag with exchange gives one overlay request per stream change rather than one
    // per drawn frame. Crop is tested first, so the flag survives until another effect is current.
    if (IsCrop() || !m_needRedrawOverlay.exchange(false))
        return;
    if (m_needRemoveOverlay.exchange(false))
        emit NeedRemoveOverlay();
    else
        emit NeedUpdateOverlay();
}

// Only raises a flag; the overlay is renewed when the window next begins to draw.
void PlayerEffectCoordinator::OnPlayerVideoStreamChanged() { m_needRedrawOverlay = true; }

void PlayerEffectCoordinator::OnEffectParameterChanged(std::string effectId, const Core::Property& record)
{
    if (!m_presenter || IsCrop())
        return;
    // A page may still report for an effect that is no longer current; its values must not reach
    // another effect's presenter.
    if (effectId != m_presenter->GetEffectId()) {
        LOG(WARNING) << "Presenter id not equal: " << effectId << " != " << m_presenter->GetEffectId();
        return;
    }
    m_presenter->ChangeParameters(record);
    UpdateSceeneRect();
    UpdateOverlayImage();
}

void PlayerEffectCoordinator::OnFrameChanged(std::string effectId, const Converter::SelectionFrameSettings& settings)
{
    if (!m_presenter || IsCrop())
        return;
    if (effectId != m_presenter->GetEffectId()) {
        LOG(WARNING) << "Presenter id not equal: " << effectId << " != " << m_presenter->GetEffectId();
        return;
    }
    m_presenter->ChangeSettings(settings);
    UpdateSceeneRect();
    UpdateOverlayImage();
}

// The way back from the picture to the page: the overlay is redrawn first, then the listener
// registered for the current effect gets the new relative frame.
void PlayerEffectCoordinator::OnSelectionFrameGeometryChanged(const QRectF& relativeFrame)
{
    if (!m_presenter || IsCrop())
        return;
    UpdateOverlayImage();
    const auto it = m_listeners.find(m_presenter->GetEffectId());
    if (it != m_listeners.end() && it->second)
        it->second->SettingsChanged(Converter::SelectionFrameSettings(relativeFrame));
}

void PlayerEffectCoordinator::OnNeedUpdate()
{
    if (!IsCrop())
        UpdateOverlayImage();
}

void PlayerEffectCoordinator::OnCursorChanged(Qt::CursorShape shape)
{
    // The overlay view is hidden, so the cursor its items ask for has to be set on the video
    // window.
    if (!IsCrop() && m_window)
        m_window->setCursor(QCursor(shape));
}

void PlayerEffectCoordinator::EnableEffectEditMode(bool enable)
{
    if (m_view)
        m_view->SetEditMode(enable);
    if (enable)
        return;
    if (m_window)
        m_window->setCursor(Qt::ArrowCursor);
    // Only marks the removal; HandleImageDrawBegin acts on it once the redraw flag is raised too.
    if (!IsCrop())
        m_needRemoveOverlay = true;
}

bool PlayerEffectCoordinator::IsEffectEditMode() const { return m_view && m_view->IsEditMode(); }

void PlayerEffectCoordinator::SetPlayerMode(bool outputMode)
{
    // Stored even during crop or without a presenter, so that the next presenter starts in the
    // right mode.
    m_outputMode = outputMode;
    auto& window = Converter::Adapters::PlayerWindowPresenter::GetInstanse();
    window.SetCropActive(IsCrop());
    window.PlayerModeChange(outputMode ? Converter::UseCases::IPlayerWindowPresenter::OutputMode
                                       : Converter::UseCases::IPlayerWindowPresenter::InputMode);
    if (IsCrop())
        return;
    if (m_presenter)
        m_presenter->SetPlayerMode(outputMode);
    UpdateSceeneRect();
    UpdateWorkRect();
    UpdateOverlayImage();
}

void PlayerEffectCoordinator::OnPlayerWidgetResized(QSize, QSize newSize)
{
    if (!m_view || !m_playerWidget)
        return;
    m_view->resize(newSize);
    UpdateSceeneRect();
    // This passes on the last reported picture rectangle; the new one comes with the window's next
    // size report.
    UpdateWorkRect();
    UpdateOverlayImage();
}

}  // namespace Tavrin
