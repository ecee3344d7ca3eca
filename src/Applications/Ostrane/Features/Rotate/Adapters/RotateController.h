#pragma once
// Quarter turns and mirrors as the engine's transpose and flip records on every video edit
// stream of the edited item, under the rotate effect id. GUI thread.
#include "src/Applications/Ostrane/Features/Rotate/UseCases/IRotateController.h"

namespace Tavrin::Converter::Adapters {

class RotateController : public UseCases::IRotateController {
public:
    RotateController();
    ~RotateController() override;

    void RegisterEventHandler(UseCases::IRotateControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::IRotateControllerObserver* observer) override;
    void SetCurrentItem(const std::shared_ptr<DataItem>& item) override;
    void SetEffectState(bool on, const UseCases::IRotatePresenterObserver::EffectType& type) override;
    bool IsEffectFinded() const override;

private:
    Core::EventHandlerList<UseCases::IRotateControllerObserver> m_observers;
    std::shared_ptr<DataItem> m_item;
};

}  // namespace Tavrin::Converter::Adapters
