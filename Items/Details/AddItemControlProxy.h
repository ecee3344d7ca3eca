#pragma once
// The process-wide door through which the feature editors put items into the engine's model.
// Start-up gives it the model before any window exists. GUI thread.
namespace Tavrin {
class TranscoderModel;
}

namespace Tavrin::Converter::Items::Details {

class AddItemControlProxy {
public:
    static AddItemControlProxy* GetInstance();

    void SetTranscoderModel(TranscoderModel* model);
    // Null until start-up has set it.
    TranscoderModel* GetTranscoderModel() const;

private:
    AddItemControlProxy() = default;
    TranscoderModel* m_model = nullptr;
};

}  // namespace Tavrin::Converter::Items::Details
