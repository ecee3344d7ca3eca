#pragma once
// The state of an image item's quality editor: one quality 1 .. 100, kept in the edited
// copy of the item's output settings both as the user's number and on the engine's scale,
// and the predicted size of the picture. It does not know its widget: the image mediator
// reads it and fills the widget.
#include "App/NotNull.h"
#include "Transcoder/SizePrediction/IItemSizePredictor.h"
#include "Transcoder/TrimmedPreset.h"
#include "src/Applications/Ostrane/QualityEditor/IQualityController.h"

#include <QObject>

#include <cstdint>
#include <memory>

namespace Tavrin {
class DataItem;
class IDataItemSourceChangeable;
}  // namespace Tavrin

namespace Tavrin::Converter {

class ImageQualityController : public QObject, public IQualityController, public IItemSizePredictorObserver {
    Q_OBJECT
public:
    ImageQualityController(IDataItemSourceChangeable& source, const NotNull<std::shared_ptr<DataItem>>& item, QObject* parent);
    ~ImageQualityController() override;

    void SetSizePredictor(const std::shared_ptr<IItemSizePredictor>& predictor);
    void PredictOutputSize();

    void SetQuality(int quality);
    int GetQuality() const { return m_quality; }
    Quality GetQualityLevel() const override;
    bool IsCustomQuality() const;
    void SetApplyQualityToAll(bool applyToAll);

    void Accept() override;
    void Reset();
    void OnSizePredicted(bool success, unsigned long size) override;

    // A predictor must have been set.
    IItemSizePredictor::Status GetOutputSizeStatus() const;
    unsigned long GetOutputSize() const;

    const TrimmedPreset& GetPreset() const { return m_preset; }
    bool IsEditable() const { return m_editable; }
    bool IsSizePredictionWanted() const { return m_sizePredictionWanted; }

signals:
    void OutputSizeStatusChanged();
    void ApplyQualityToAll(std::uint32_t itemUid);

private:
    void LoadItemSettings();

    IDataItemSourceChangeable& m_source;
    NotNull<std::shared_ptr<DataItem>> m_item;
    TrimmedPreset m_preset;
    bool m_editable = true;
    int m_quality = 80;
    std::shared_ptr<IItemSizePredictor> m_sizePredictor;
    bool m_sizePredictionWanted = false;
    bool m_applyToAll = false;
};

}  // namespace Tavrin::Converter
