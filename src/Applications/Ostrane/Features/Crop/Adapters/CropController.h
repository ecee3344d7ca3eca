#pragma once
// Stores the crop of the edited item: a frame relative to the picture becomes the engine's
// crop record in source pixels, rounded down to even numbers, on the item's last video edit
// stream under the crop effect id. Sizes come from the item's own frame descriptions: the
// source's, and the one its output preset gives without the crop. GUI thread.
#include "src/Applications/Ostrane/Features/Crop/UseCases/ICropController.h"

namespace Tavrin::Converter::Adapters {

class CropController : public UseCases::ICropController {
public:
    CropController();
    ~CropController() override;

    void RegisterEventHandler(UseCases::ICropControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::ICropControllerObserver* observer) override;

    void SetCurrentItem(const std::shared_ptr<DataItem>& item) override;
    void ApplyEffect(const QRectF& relative) override;
    void RemoveEffect() override;
    void SetDisabledEffects(const ViewMode& mode, const std::vector<Effect>& effects) override;
    void ClearDisabledEffects() override;
    bool IsEffectFinded() const override;
    bool IsAppledEffect(const QRectF& relative) const override;
    std::optional<QRectF> GetAppliedEffectRect() override;
    std::pair<unsigned, unsigned> GetFrameSize(ViewMode mode) override;
    bool IsSameAsInputPreset() const override;
    bool IsQuarterTurned() const override;

private:
    bool HasVideo() const;
    // Output size and source-to-output scale from the item; false when a size is missing.
    bool UpdateScale();

    Core::EventHandlerList<UseCases::ICropControllerObserver> m_observers;
    double m_scaleX = 0, m_scaleY = 0;
    double m_outputWidth = 0, m_outputHeight = 0;
    std::shared_ptr<DataItem> m_item;
    std::optional<QRectF> m_appliedRect;
};

}  // namespace Tavrin::Converter::Adapters
