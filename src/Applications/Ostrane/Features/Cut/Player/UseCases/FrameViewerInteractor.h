#pragma once
// Asks the frame-viewer controller for the frame at the time under the pointer and hands
// every delivered picture to the presenter. While an answer is outstanding only the newest
// time waits, so the thumbnail keeps up with the pointer. The controller answers on the GUI
// thread; the view mode goes to the item, whose mode the controller follows.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Entities/IFrameViewerInteractor.h"

#include <memory>

namespace Tavrin::Converter::Entities {
class IItem;
}

namespace Tavrin::Converter::UseCases {

class IFrameViewerPresenter;
class IFrameViewerController;

class FrameViewerInteractor : public Entities::IFrameViewerInteractor {
public:
    FrameViewerInteractor(std::shared_ptr<Entities::IItem> item, std::shared_ptr<IFrameViewerPresenter> presenter,
                          std::shared_ptr<IFrameViewerController> controller);
    ~FrameViewerInteractor() override;

    void Init() override;
    void SetViewMode(PlayerViewMode mode) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::UseCases
