/*
 * Splits the window into two directions: the interactor pushes state through the presenter's
 * setters, and the window reports user actions through the observer. Times cross in both
 * directions as 64-bit integers and resolutions as number pairs. Little is read back: the chosen
 * destination folder and whether closing is blocked.
 */
#pragma once
// The upscaling window as the interactor drives it, and the user's actions in it.
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Entities/ViewState.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Utils/AIUpscalingUtils.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin::Converter::AIUpscaling::UseCases {

// Each handler but the destructor is pure virtual, so a class that listens must implement them
// all, even for actions it ignores.
class IAIUpscalingWindowPresenterObserver {
public:
    virtual void OnFrameTimeChanged(std::int64_t timeUs) = 0;
    virtual void OnAddFile(const ioPath& path) = 0;
    // The three scale requests carry no argument, while SetSelectedScaleFactor takes the enum; a
    // further factor would need a new handler here and in every observer.
    virtual void OnX2UpscaleRequested() = 0;
    virtual void OnX4UpscaleRequested() = 0;
    virtual void OnX8UpscaleRequested() = 0;
    virtual void OnUpscaleStartRequested() = 0;
    virtual void OnUpscaleStopRequested() = 0;
    virtual void OnChangeOutputDirectoryRequested(const ioPath& path) = 0;
    virtual void OnDeleteClicked() = 0;
    virtual void OnShowWindow() = 0;
    virtual void OnCloseWindowRequested() = 0;
    virtual void OnCloseWindow() = 0;
    virtual ~IAIUpscalingWindowPresenterObserver() = default;
};

class IAIUpscalingWindowPresenter : public Core::EventPublisher<IAIUpscalingWindowPresenterObserver> {
public:
    using Resolution = std::pair<std::uint32_t, std::uint32_t>;

    ~IAIUpscalingWindowPresenter() override = default;
    virtual void SetViewState(Entity::ViewState state) = 0;
    virtual void SetTimeBounds(std::int64_t minUs, std::int64_t maxUs) = 0;
    virtual void SetPlaybackPosition(std::int64_t timeUs) = 0;
    virtual void SetSelectedScaleFactor(Entity::ScaleFactor factor) = 0;
    virtual void ShowBigResolutionWarning(bool show) = 0;
    virtual void SetInputFileDir(const ioPath& folder) = 0;
    virtual void SetInputFrame(const QImage& image) = 0;
    virtual void SetOutputFrame(const QImage& image) = 0;
    virtual void ClearOutputFrame() = 0;
    // The pair has the same type as IFrameViewerController::Resolution, whose order is width,
    // height, so values pass over without conversion. Both halves share one type, so the compiler
    // does not catch a swap.
    virtual void SetInputResolution(const Resolution& resolution) = 0;
    virtual void SetOutputResolution(const Resolution& resolution) = 0;
    virtual void StartProgressAnimation() = 0;
    virtual void StopProgressAnimation() = 0;
    virtual ioPath GetSelectedDestinationDirectory() const = 0;
    // Takes the same Progress type that OnTotalProgressChanged of the upscaling controller
    // delivers.
    virtual void SetUpscalingProgress(const Entity::Progress& progress) = 0;
    // The groups and the three functors below have the types that the getters of
    // IAIUpscalingMediaInfoController return, so they can be handed on unchanged.
    virtual void SetGroups(const std::vector<std::string>& groups) = 0;
    virtual void SetTranslateFunctor(const Utils::TranslateFunctor& functor) = 0;
    virtual void SetFormatExtensionListFunctor(const Utils::FormatExtensionListFunctor& functor) = 0;
    virtual void SetFormatExtensionTipFunctor(const Utils::FormatExtensionTipFunctor& functor) = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    virtual void SetCloseBlock(bool block) = 0;
    virtual bool IsCloseBlocked() const = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::UseCases
