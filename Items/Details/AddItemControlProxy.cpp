/*
 * Hands the same model pointer to its callers from one shared instance; it stores the pointer
 * without deleting the model.
 */
#include "Items/Details/AddItemControlProxy.h"

namespace Tavrin::Converter::Items::Details {

AddItemControlProxy* AddItemControlProxy::GetInstance()
{
    static AddItemControlProxy instance;
    return &instance;
}

void AddItemControlProxy::SetTranscoderModel(TranscoderModel* model)
{
    m_model = model;
}

TranscoderModel* AddItemControlProxy::GetTranscoderModel() const
{
    return m_model;
}

}  // namespace Tavrin::Converter::Items::Details
