#pragma once
// Links the player's picture with the pages whose effect is placed on it with a selection
// frame (captions, image watermark). Its invisible overlay view holds the current effect's
// presenter; the scene is rendered into an image that the video renderer draws over the
// video, and in edit mode the video window's mouse goes to the frame, whose moves return to
// the page as relative frames. For crop it only puts the crop frame on the same scene and
// links the player adapters the crop feature drives the player through; its own overlay
// steps stand aside. GUI thread, except the two window reports (see HandleImage*).
#include "Gui/SelectionFrame/ISelectionFrameEventHandler.h"
#include "src/Applications/Ostrane/Effect/IEffectParameterChangeHandler.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameWidget.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Tavrin {
class IEffectPresenter;
namespace Converter::Adapters {
class CropAreaPresenter;
}
namespace Player {
class IVideoRenderer;
class VideoPlaybackOpenglWindow;
}  // namespace Player

class PlayerEffectCoordinator : public QObject, public IEffectParameterChangeHandler, public Gui::ISelectionFrameEventHandler {
    Q_OBJECT
public:
    // The renderer's overlay alignment: the picture covers the whole video window.
    static constexpr int kOverlayAlignment = 17;

    explicit PlayerEffectCoordinator(QObject* parent = nullptr);
    ~PlayerEffectCoordinator() override;

    // Once. The overlay covers playerWidget; window is the video surface whose mouse events
    // and picture reports it takes.
    void SetLinkToPlayer(QWidget* playerWidget, Player::VideoPlaybackOpenglWindow* window,
                         const std::shared_ptr<Player::IVideoRenderer>& renderer);
    void RegisterListener(const std::string& effectId, Converter::ISelectionFrameEventListener* listener);
    void SetCurrentEffect(const std::string& effectId);
    std::string GetCurrentEffect() const { return m_effectId; }
    void UpdateCurrentEffect();
    void EnableEffectEditMode(bool enable);
    bool IsEffectEditMode() const;
    void SetPlayerMode(bool outputMode);
    void OnPlayerVideoStreamChanged();
    QRect GetWorkRect() const;
    Converter::SelectionFrameWidget* GetOverlayView() const { return m_view.data(); }
    IEffectPresenter* GetPresenter() const { return m_presenter.get(); }
    // Present only while the current effect is crop.
    std::shared_ptr<Converter::Adapters::CropAreaPresenter> GetCropAreaPresenter() const { return m_cropAreaPresenter; }

    // IEffectParameterChangeHandler
    void OnEffectParameterChanged(std::string effectId, const Core::Property& record) override;
    void OnFrameChanged(std::string effectId, const Converter::SelectionFrameSettings& settings) override;
    // Gui::ISelectionFrameEventHandler
    void OnNeedUpdate() override;
    void OnSelectionFrameGeometryChanged(const QRectF& relativeFrame) override;
    void OnCursorChanged(Qt::CursorShape shape) override;

signals:
    void RequestEffectSettings();
    void NeedUpdateWorkRect();
    void NeedUpdateOverlay();
    void NeedRemoveOverlay();

public slots:
    void OnPlayerWidgetResized(QSize oldSize, QSize newSize);

private slots:
    void UpdateOverlayImage();
    void RemoveOverlayImage();
    void UpdateWorkRect();
    // From the video window, on whatever thread it draws: flags and a rectangle only.
    void HandleImageDrawBegin();
    void HandleImageSizeChange(QRect imgRect);

private:
    bool IsCrop() const;
    void UpdateSceeneRect();
    std::shared_ptr<IEffectPresenter> CreateEffectPresenter(const std::string& effectId);

    QPointer<Player::VideoPlaybackOpenglWindow> m_window;
    QPointer<QWidget> m_playerWidget;
    std::shared_ptr<Player::IVideoRenderer> m_renderer;
    std::shared_ptr<IEffectPresenter> m_presenter;
    std::shared_ptr<Converter::Adapters::CropAreaPresenter> m_cropAreaPresenter;
    QPointer<Converter::SelectionFrameWidget> m_view;
    std::unordered_map<std::string, Converter::ISelectionFrameEventListener*> m_listeners;
    mutable std::mutex m_workRectMutex;
    QRect m_workRect;
    std::atomic<bool> m_needRedrawOverlay{false};
    std::atomic<bool> m_needRemoveOverlay{false};
    std::string m_effectId;
    bool m_outputMode = true;
};

}  // namespace Tavrin
