/*
 * Carries pointer times from the presenter to the controller as frame requests, and finished
 * pictures back to the presenter. Impl observes both sides and holds one pending time, which is
 * requested once a frame is done and the controller is no longer busy.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/UseCases/FrameViewerInteractor.h"

#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IFrameViewerController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/UseCases/IFrameViewerPresenter.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItem.h"

#include <optional>

namespace Tavrin::Converter::UseCases {

struct FrameViewerInteractor::Impl : IFrameViewerPresenterObserver, IFrameViewerControllerObserver {
    std::shared_ptr<Entities::IItem> item;
    std::shared_ptr<IFrameViewerPresenter> presenter;
    std::shared_ptr<IFrameViewerController> controller;
    std::optional<std::int64_t> waiting;

    Impl(std::shared_ptr<Entities::IItem> i, std::shared_ptr<IFrameViewerPresenter> p, std::shared_ptr<IFrameViewerController> c)
        : item(std::move(i)), presenter(std::move(p)), controller(std::move(c))
    {
        // Both are used without a null check, so a presenter and a controller are required.
        presenter->RegisterEventHandler(static_cast<IFrameViewerPresenterObserver*>(this));
        controller->RegisterEventHandler(static_cast<IFrameViewerControllerObserver*>(this));
    }
    ~Impl() override
    {
        // The observers are raw pointers to this object, and the shared presenter and controller
        // may outlive it.
        controller->UnregisterEventHandler(static_cast<IFrameViewerControllerObserver*>(this));
        presenter->UnregisterEventHandler(static_cast<IFrameViewerPresenterObserver*>(this));
    }

    void OnFrameTimeChanged(std::int64_t time) override
    {
        if (controller->IsBusy())
            waiting = time;
        else
            controller->RequestFrame(time, FRAME_SOURCE);
    }
    void OnFrameDone(const QImage& image, FrameType, std::int64_t) override
    {
        // If 1 s is being fetched while the pointer passes 2 s and 3 s, 3 s replaces 2 s; when 1 s
        // arrives, 3 s is requested and the picture for 1 s is still shown.
        if (waiting && !controller->IsBusy()) {
            controller->RequestFrame(*waiting, FRAME_SOURCE);
            waiting.reset();
        }
        presenter->SetImage(image);
    }
};

FrameViewerInteractor::FrameViewerInteractor(std::shared_ptr<Entities::IItem> item, std::shared_ptr<IFrameViewerPresenter> presenter,
                                             std::shared_ptr<IFrameViewerController> controller)
    : m_impl(MakePropagateConst<Impl>(std::move(item), std::move(presenter), std::move(controller)))
{
}

// Defined here because Impl is complete only in this file.
FrameViewerInteractor::~FrameViewerInteractor() = default;

void FrameViewerInteractor::Init()
{
    auto& d = *m_impl;
    // Dropped first, so a time left from before is not requested for the new start.
    d.waiting.reset();
    d.presenter->ResetToDefault();
    d.controller->Reset();
    d.controller->SetItem(d.item);
}

void FrameViewerInteractor::SetViewMode(PlayerViewMode mode) { m_impl->item->SetViewMode(mode); }

}  // namespace Tavrin::Converter::UseCases
