/*
 * Keeps one crop rectangle in step between the edited item, the frame over the player and the crop
 * panel. Update pulls the item's crop and the player's view and pushes them to the presenter,
 * while frame moves come back through OnSelectionFrameGeometryChanged and are stored in the item.
 * m_updateDone tells these two directions apart, and m_outputView remembers which view the last
 * Update served. Until a first Update has finished, no reported frame is stored.
 */
#include "src/Applications/Ostrane/Features/Crop/UseCases/CropInteractor.h"

#include "src/Applications/Ostrane/Features/Crop/UseCases/CropConstants.h"

namespace Tavrin::Converter::UseCases {

CropInteractor::CropInteractor(std::shared_ptr<ICropPresenter> presenter, std::shared_ptr<ICropController> controller,
                               IPlayerController& playerController, IPlayerWindowPresenter& playerWindowPresenter)
    : m_presenter(std::move(presenter)),
      m_controller(std::move(controller)),
      m_playerController(playerController),
      m_playerWindowPresenter(playerWindowPresenter),
      m_relativeRect(DEFAULT_POSITION_IN_SCENE)
{
    m_presenter->RegisterEventHandler(this);
    m_controller->RegisterEventHandler(this);
    m_playerWindowPresenter.RegisterEventHandler(this);
}

// The presenter and controller are shared and the window presenter is only referenced, so they can
// outlive this object; unregistering keeps them from calling a destroyed observer.
CropInteractor::~CropInteractor()
{
    m_presenter->UnregisterEventHandler(this);
    m_controller->UnregisterEventHandler(this);
    m_playerWindowPresenter.UnregisterEventHandler(this);
}

void CropInteractor::RegisterEventHandler(ICropInteractorObserver* observer) { m_observers.Add(observer); }
void CropInteractor::UnregisterEventHandler(ICropInteractorObserver* observer) { m_observers.Remove(observer); }

bool CropInteractor::IsOutputView() const { return m_playerWindowPresenter.GetPlayerMode() == IPlayerWindowPresenter::OutputMode; }

void CropInteractor::Update()
{
    // The setters below can report frame changes back synchronously; while this is false,
    // OnSelectionFrameGeometryChanged does not write them into the item.
    m_updateDone = false;
    m_presenter->SetWorkRect(m_playerWindowPresenter.GetOverlayImageRect());
    m_playerWindowPresenter.UpdateSceeneRect();
    m_relativeRect = m_controller->GetAppliedEffectRect().value_or(DEFAULT_POSITION_IN_SCENE);
    // Must be set before the frame is placed: with the output shown, the reported full frame is
    // then ignored and m_relativeRect keeps the real crop for UpdateResolutionSize.
    m_outputView = IsOutputView();
    m_presenter->SetCropAreaEnabled(!m_outputView);
    m_presenter->SetRelativeFrame(m_outputView ? FULL_FRAME : m_relativeRect);
    const auto input = m_controller->GetFrameSize(ICropController::InputView);
    if (!m_outputView) {
        // A ratio already held wins over the source's own, such as 1920 / 1080 = 1.78; a source
        // without a size sets none, which also avoids dividing by zero.
        if (m_aspectRatio)
            m_presenter->SetAspectRatio(*m_aspectRatio);
        else if (input.first > 0 && input.second > 0)
            m_presenter->SetAspectRatio(static_cast<double>(input.first) / input.second);
    }
    m_presenter->SetKeepAspectRatio(m_keepAspectRatio.value_or(true));
    m_presenter->UpdateOriginalAspectRatio(input);
    UpdateResolutionSize();
    if (m_outputView)
        UpdateOverlay();  // takes a frame drawn before off the picture
    m_updateDone = true;
}

void CropInteractor::UpdateResolutionSize()
{
    const auto in = m_controller->GetFrameSize(ICropController::InputView);
    const auto out = m_controller->GetFrameSize(ICropController::OutputView);
    // Fractions are cut off by the cast: a 1919x1080 source with a half-size frame gives 959x540.
    const std::pair<unsigned, unsigned> crop{static_cast<unsigned>(in.first * m_relativeRect.width()),
                                             static_cast<unsigned>(in.second * m_relativeRect.height())};
    const bool cropped = m_controller->IsEffectFinded();
    std::pair<unsigned, unsigned> shown = out;
    if (cropped && m_controller->IsSameAsInputPreset())
        shown = crop;
    else if (cropped && out.second > out.first)
        shown = {out.second, out.first};
    // A quarter turn after the crop lays the picture on its side (a preset's own frame stays).
    if (m_controller->IsQuarterTurned() && m_controller->IsSameAsInputPreset())
        std::swap(shown.first, shown.second);
    // With a preset that keeps the source size, a 960x540 crop on a quarter-turned item is shown
    // as 540x960, while the frame orientation below still gets 960x540, as the frame lies over the
    // unturned source.
    m_presenter->UpdateResolutionSize(shown);
    m_presenter->UpdateFrameOrientation(crop);
}

void CropInteractor::UpdateOverlay()
{
    // The output view shows the picture already cropped (and turned): a frame over it would
    // stand for a second crop. The frame is drawn over the source only.
    m_playerController.UpdateOverlayImage(IsOutputView() ? QImage() : m_playerWindowPresenter.GetOverlayImage());
}

void CropInteractor::Init()
{
    // Raised before Update, so the flag is already set when UpdateSceeneRect is called.
    m_playerWindowPresenter.SetSizeChanged(true);
    Update();
    m_controller->SetDisabledEffects(ICropController::InputView, {ICropController::Resize});
}

void CropInteractor::DeInit()
{
    m_aspectRatio.reset();
    m_keepAspectRatio.reset();
    Update();
    // Has to follow Update, which enables the crop area again whenever the source is shown.
    m_presenter->SetCropAreaEnabled(false);
    m_controller->ClearDisabledEffects();
}

void CropInteractor::ResetToDefault()
{
    m_aspectRatio.reset();
    m_keepAspectRatio.reset();
    // The stored crop goes before Update reads it back, so the frame falls to
    // DEFAULT_POSITION_IN_SCENE.
    m_controller->RemoveEffect();
    Update();
}

void CropInteractor::SetCallBack(const std::function<void()>& callBack) { m_callBack = callBack; }

void CropInteractor::OnEffectUpdated()
{
    if (m_callBack)
        m_callBack();
}

// Only asks for the mode; the frame and panel are refreshed when the change returns through
// OnPlayerModeChange, which sees the view differ from m_outputView and runs Update.
void CropInteractor::BackToInputView()
{
    if (m_outputView)
        m_playerWindowPresenter.SetPlayerMode(IPlayerWindowPresenter::InputMode);
}

void CropInteractor::OnNeedUpdateOverlay()
{
    UpdateOverlay();
    BackToInputView();
}

void CropInteractor::OnAreaCursorChanged(Qt::CursorShape shape) { m_playerWindowPresenter.UpdateCursor(shape); }

void CropInteractor::OnSelectionFrameGeometryChanged(const QRectF& relativeFrame, double aspectRatio)
{
    if (!m_outputView) {
        m_relativeRect = relativeFrame;
        m_aspectRatio = aspectRatio;
        // Moves made while Update places the frame are its own, not the user's.
        if (m_updateDone && !m_controller->IsAppledEffect(m_relativeRect))
            m_controller->ApplyEffect(m_relativeRect);
    }
    UpdateOverlay();
    UpdateResolutionSize();
}

void CropInteractor::OnAspectRatioChanged(double ratio)
{
    m_aspectRatio = ratio;
    BackToInputView();
}

void CropInteractor::OnKeepProportionsAspectRatioChanged(bool keep)
{
    m_keepAspectRatio = keep;
    BackToInputView();
}

// The rectangle passed in is not needed, since Update asks the window presenter for the current
// one.
void CropInteractor::OnSizeChange(const QRectF&) { Update(); }

void CropInteractor::OnPlayerModeChange(PlayerMode)
{
    if (IsOutputView() != m_outputView)
        Update();
}

}  // namespace Tavrin::Converter::UseCases
