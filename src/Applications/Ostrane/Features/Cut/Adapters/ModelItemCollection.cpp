/*
 * Forwards additions and removals to a list model held by reference, which must therefore outlive
 * this object.
 */
#include "src/Applications/Ostrane/Features/Cut/Adapters/ModelItemCollection.h"

#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"

namespace Tavrin::Converter::Adapters {

ModelItemCollection::ModelItemCollection(TranscoderModel& model) : m_model(model) {}

void ModelItemCollection::AddItem(const std::shared_ptr<DataItem>& item, const std::shared_ptr<DataItem>&)
{
    m_model.AddItemCopy(item);
}

void ModelItemCollection::RemoveItem(const std::shared_ptr<DataItem>& item)
{
    // The model removes by uid; a null item is ignored.
    if (item)
        m_model.RemoveItem(item->GetUid());
}

}  // namespace Tavrin::Converter::Adapters
