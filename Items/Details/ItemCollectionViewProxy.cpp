/*
 * Keeps one selected uid and announces its changes. Both setters go through Select, which stores
 * the value before it emits, so a slot that reads the selection back finds the new one.
 */
#include "Items/Details/ItemCollectionViewProxy.h"

#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"

namespace Tavrin::Converter::Items::Details {

ItemCollectionViewProxy* ItemCollectionViewProxy::GetInstance()
{
    static ItemCollectionViewProxy* instance = new ItemCollectionViewProxy;  // lives until exit, like the GUI
    return instance;
}

void ItemCollectionViewProxy::SetTranscoderModel(TranscoderModel* model)
{
    m_model = model;
    Select(std::nullopt);
}

void ItemCollectionViewProxy::SetSelectedItem(std::uint32_t uid)
{
    Select(m_model && m_model->GetItemByUid(uid) ? std::optional<std::uint32_t>(uid) : std::nullopt);
}

std::optional<std::uint32_t> ItemCollectionViewProxy::GetSelectedItem() const
{
    return m_selected;
}

void ItemCollectionViewProxy::Select(std::optional<std::uint32_t> uid)
{
    // Selecting the same uid again ends here, so a slot that repeats the selection does not
    // recurse.
    if (uid == m_selected)
        return;
    m_selected = uid;
    emit SelectedItemChanged(uid);
}

}  // namespace Tavrin::Converter::Items::Details
