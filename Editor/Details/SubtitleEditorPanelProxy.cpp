/*
 * Holds the one shared subtitle panel and forwards the item, refresh, apply and reset calls to it;
 * with no panel set they do nothing. SetEditingPanel swaps the panel and moves the signal
 * connection with it, so a settings change in the current panel reaches ItemControllerProxy with
 * the uid it concerns.
 */
#include "Editor/Details/SubtitleEditorPanelProxy.h"

#include "Items/Adapters/ItemControllerProxy.h"
#include "Subtitles/Details/TrackEditorPanel.h"
#include "Transcoder/DataItem.h"

#include <QCoreApplication>

namespace Tavrin::Converter::Editor::Details {

namespace {
// A widget must go before the application object does, not at the end of the process.
void ReleasePanel() { SubtitleEditorPanelProxy::GetInstance()->SetEditingPanel(nullptr); }
}  // namespace

SubtitleEditorPanelProxy* SubtitleEditorPanelProxy::GetInstance()
{
    static SubtitleEditorPanelProxy instance;
    return &instance;
}

std::shared_ptr<Subtitles::Details::TrackEditorPanel> SubtitleEditorPanelProxy::GetEditingPanel() const { return m_panel; }

void SubtitleEditorPanelProxy::SetEditingPanel(std::shared_ptr<Subtitles::Details::TrackEditorPanel> panel)
{
    static bool releaseRegistered = false;
    // Registered once, at the first non-null panel set while an application object exists; the
    // null that ReleasePanel passes does not register it again.
    if (panel && !releaseRegistered && QCoreApplication::instance()) {
        qAddPostRoutine(ReleasePanel);
        releaseRegistered = true;
    }
    // Without this, setting the same panel twice would refresh twice for each change. The two
    // nulls drop all connections of this signal, not just the one made below.
    if (m_panel)
        QObject::disconnect(m_panel.get(), &Subtitles::Details::TrackEditorPanel::SubtitleSettingsChanged, nullptr, nullptr);
    m_panel = std::move(panel);
    if (m_panel)
        QObject::connect(m_panel.get(), &Subtitles::Details::TrackEditorPanel::SubtitleSettingsChanged, m_panel.get(),
                         [](std::uint32_t uid) { Items::Adapters::ItemControllerProxy::GetInstance()->RefreshSubtitleSettings(uid); });
}

void SubtitleEditorPanelProxy::SetEditedItem(const std::shared_ptr<DataItem>& item)
{
    if (m_panel)
        m_panel->SetItem(item);
}

void SubtitleEditorPanelProxy::Refresh()
{
    if (m_panel)
        m_panel->Refresh();
}

void SubtitleEditorPanelProxy::ApplyEffect()
{
    if (m_panel)
        m_panel->WriteToItem();
}

void SubtitleEditorPanelProxy::ResetEffect()
{
    if (m_panel)
        m_panel->Reset();
}

}  // namespace Tavrin::Converter::Editor::Details
