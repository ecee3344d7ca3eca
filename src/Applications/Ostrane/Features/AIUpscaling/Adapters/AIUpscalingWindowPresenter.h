/*
 * Lets the use-case side drive the upscaling window through a single interface, so that it need
 * not know the panels. Orders come in through the setters and go out to the window or to one of
 * the panel presenters given to the constructor. User actions travel the other way, from a panel's
 * observer call to the observers registered here. The timeline speaks in fractions, so the bounds
 * set last decide which time a moved marker stands for.
 */
#pragma once
// Between the interactor and the upscaling window's panels: passes orders on, turns each
// view state into the enabled and shown controls, the timeline's fraction into a time,
// and every panel's user action into its own observers' calls.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingTimeScalePresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingWindow.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingWindowPresenter.h"

namespace Tavrin::Converter::AIUpscaling::Adapters {

// t = (max - min) * fraction + min, truncated, within the bounds.
std::int64_t TimeOfFraction(std::int64_t minUs, std::int64_t maxUs, double fraction);

class AIUpscalingWindowPresenter : public UseCases::IAIUpscalingWindowPresenter {
public:
    // The timeline, frame viewer, settings, buttons, actions and progress types are also what the
    // window's own getters return. The time scale and the drop area differ: the window hands out
    // the bare views, and the presenters taken here sit in front of them.
    AIUpscalingWindowPresenter(std::shared_ptr<IAIUpscalingWindow> window, std::shared_ptr<IAIUpscalingTimelinePresenter> timeline,
                               std::shared_ptr<IAIUpscalingFrameViewerPresenter> frameViewer,
                               std::shared_ptr<IAIUpscalingTimeScalePresenter> timeScale,
                               std::shared_ptr<IAIUpscalingDragAndDropPresenter> dragAndDrop,
                               std::shared_ptr<IAIUpscalingEffectSettingsWindowPresenter> settings,
                               std::shared_ptr<IAIUpscalingEffectButtonsPresenter> buttons,
                               std::shared_ptr<IAIUpscalingEffectPanelPresenter> actions,
                               std::shared_ptr<IAIUpscalingProgressPresenter> progress);
    ~AIUpscalingWindowPresenter() override;

    void RegisterEventHandler(UseCases::IAIUpscalingWindowPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IAIUpscalingWindowPresenterObserver* observer) override;
    void SetViewState(Entity::ViewState state) override;
    // These bounds are what a timeline fraction is measured against. With 1000000 and 5000000, a
    // fraction of 0.25 gives 4000000 * 0.25 + 1000000 = 2000000 us.
    void SetTimeBounds(std::int64_t minUs, std::int64_t maxUs) override;
    void SetPlaybackPosition(std::int64_t timeUs) override;
    // The settings panel's setter sends nothing, so a factor passed on to it does not come back as
    // an upscale request.
    void SetSelectedScaleFactor(Entity::ScaleFactor factor) override;
    void ShowBigResolutionWarning(bool show) override;
    void SetInputFileDir(const ioPath& folder) override;
    void SetInputFrame(const QImage& image) override;
    void SetOutputFrame(const QImage& image) override;
    void ClearOutputFrame() override;
    void SetInputResolution(const Resolution& resolution) override;
    void SetOutputResolution(const Resolution& resolution) override;
    void StartProgressAnimation() override;
    void StopProgressAnimation() override;
    // The buttons presenter gives this folder as a UTF-8 string, empty while outputs go beside the
    // source, so the text must be read as UTF-8 when the path is made.
    ioPath GetSelectedDestinationDirectory() const override;
    void SetUpscalingProgress(const Entity::Progress& progress) override;
    void SetGroups(const std::vector<std::string>& groups) override;
    void SetTranslateFunctor(const Utils::TranslateFunctor& functor) override;
    void SetFormatExtensionListFunctor(const Utils::FormatExtensionListFunctor& functor) override;
    void SetFormatExtensionTipFunctor(const Utils::FormatExtensionTipFunctor& functor) override;
    void Show() override;
    void Close() override;
    void SetCloseBlock(bool block) override;
    bool IsCloseBlocked() const override;

private:
    struct Impl;
    // Impl is incomplete here, so code that needs its members, the destructor included, belongs in
    // the source file that defines it.
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
