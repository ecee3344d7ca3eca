/*
 * Creates subtitles panels on demand and shares one per item uid.
 */
#include "Items/Details/ItemViewProxy.h"

#include "Items/Adapters/ItemControllerProxy.h"
#include "Subtitles/Details/ItemPanel.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"

namespace Tavrin::Converter::Items::Details {

ItemViewProxy* ItemViewProxy::GetInstance()
{
    static ItemViewProxy* instance = new ItemViewProxy;  // lives until exit, like the GUI
    return instance;
}

void ItemViewProxy::SetTranscoderModel(TranscoderModel* model)
{
    // Panels are built on a reference to the model, so the old ones go first.
    m_panels.clear();
    m_model = model;
}

std::shared_ptr<Subtitles::Details::ItemPanel> ItemViewProxy::GetSubtitlesPanel(std::uint32_t uid)
{
    if (!m_model || !m_model->GetItemByUid(uid))
        return nullptr;
    // operator[] adds an entry for a new uid; the item check above keeps unknown uids out of the
    // map.
    auto& panel = m_panels[uid];
    if (!panel) {
        panel = std::make_shared<Subtitles::Details::ItemPanel>(*m_model, uid);
        // The panel is its own context object, so the connection ends with it. Capturing the
        // shared pointer instead would keep the panel alive.
        QObject::connect(panel.get(), &Subtitles::Details::ItemPanel::selectChanged, panel.get(), [uid] {
            Adapters::ItemControllerProxy::GetInstance()->RefreshSubtitleSettings(uid);
        });
    }
    return panel;
}

void ItemViewProxy::ReleaseSubtitlesPanel(std::uint32_t uid) { m_panels.erase(uid); }

void ItemViewProxy::EditButtonClick() { emit EditButtonClicked(); }

}  // namespace Tavrin::Converter::Items::Details
