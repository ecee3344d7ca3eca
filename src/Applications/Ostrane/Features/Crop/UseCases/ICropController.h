#pragma once
// Writes the crop into the edited item: relative frames in, even source pixels stored as
// the engine's crop record under the crop effect id. GUI thread; observers are told
// synchronously after each stored crop.
#include "Core/EventHandlerList.h"

#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Converter::UseCases {

class ICropControllerObserver {
public:
    virtual ~ICropControllerObserver() = default;
    virtual void OnEffectUpdated() = 0;
};

class ICropController : public Core::EventPublisher<ICropControllerObserver> {
public:
    // 1 the source (play modes 1 and 17), 2 the converted preview (2 and 18), 0 mode 3.
    enum ViewMode : int32_t { AllModes = 0, InputView = 1, OutputView = 2 };
    // 1 the resize effect; other values name no engine class.
    enum Effect : int32_t { Resize = 1 };

    ~ICropController() override = default;
    virtual void SetCurrentItem(const std::shared_ptr<DataItem>& item) = 0;
    virtual void ApplyEffect(const QRectF& relative) = 0;
    virtual void RemoveEffect() = 0;
    virtual void SetDisabledEffects(const ViewMode& mode, const std::vector<Effect>& effects) = 0;
    virtual void ClearDisabledEffects() = 0;
    virtual bool IsEffectFinded() const = 0;
    virtual bool IsAppledEffect(const QRectF& relative) const = 0;
    virtual std::optional<QRectF> GetAppliedEffectRect() = 0;
    // (width, height); (0, 0) when the item has no such frame.
    virtual std::pair<unsigned, unsigned> GetFrameSize(ViewMode mode) = 0;
    // The output preset keeps the source's frame size.
    virtual bool IsSameAsInputPreset() const = 0;
    // The item is turned a quarter (90 or 270 degrees): the output lies on its side.
    virtual bool IsQuarterTurned() const = 0;
};

}  // namespace Tavrin::Converter::UseCases
