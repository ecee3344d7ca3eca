#pragma once
// The conversion list as the cut editor's splitter sees it: new items go into the engine's
// list model, whose events add their rows. GUI thread.
#include "src/Applications/Ostrane/Features/Cut/Entities/IItemCollection.h"

namespace Tavrin {
class TranscoderModel;
}

namespace Tavrin::Converter::Adapters {

class ModelItemCollection : public Entities::IItemCollection {
public:
    explicit ModelItemCollection(TranscoderModel& model);

    // Fragments are appended at the end of the list.
    void AddItem(const std::shared_ptr<DataItem>& item, const std::shared_ptr<DataItem>& original) override;
    void RemoveItem(const std::shared_ptr<DataItem>& item) override;

private:
    TranscoderModel& m_model;
};

}  // namespace Tavrin::Converter::Adapters
