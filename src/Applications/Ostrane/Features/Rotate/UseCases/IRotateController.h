#pragma once
// Writes quarter turns and mirrors into the edited item: a transpose and a flip record on
// every video edit stream, under the rotate effect id, changed in place. GUI thread.
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Features/Rotate/UseCases/IRotatePresenter.h"

#include <memory>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Converter::UseCases {

class IRotateControllerObserver {
public:
    virtual void OnEffectUpdated() = 0;
    virtual ~IRotateControllerObserver() = default;
};

class IRotateController : public Core::EventPublisher<IRotateControllerObserver> {
public:
    ~IRotateController() override = default;
    virtual void SetCurrentItem(const std::shared_ptr<DataItem>& item) = 0;
    // With on false nothing; otherwise the change, then OnEffectUpdated once.
    virtual void SetEffectState(bool on, const IRotatePresenterObserver::EffectType& type) = 0;
    virtual bool IsEffectFinded() const = 0;
};

}  // namespace Tavrin::Converter::UseCases
