/*
 * Lends the shared subtitle panel to this page while the page is active and turns the controller's
 * notices into the page's own signals. SetEditorActive calls Fill, which gives the panel the
 * working item and moves it into the page's layout; SetEditorInactive takes the item away again.
 * Apply and Reset go to the panel's proxy, and RefreshSubtitleSettings then reports what the item
 * holds. m_refresh links these paths: Apply and Reset clear it, and the next Fill skips one
 * refresh and sets it again.
 */
#include "src/Applications/Ostrane/Effect/SubtitlesSettingsProxy.h"

#include "Editor/Details/SubtitleEditorPanelProxy.h"
#include "Items/Adapters/IItemControllerProxyEventObserver.h"
#include "Items/Adapters/ItemControllerProxy.h"
#include "Proc/Settings/SettingsSubtitleMixer.h"
#include "Subtitles/Details/TrackEditorPanel.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Statistics/Editor/SubtitlesStatisticsHandler.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStyleFactory>

namespace Tavrin::Converter {

class SubtitlesSettingsProxy::Impl : public Items::Adapters::IItemControllerProxyEventObserver {
public:
    explicit Impl(SubtitlesSettingsProxy* page)
        : m_page(page),
          m_statistics(SubtitlesStatisticsHandler::GetInstance()),
          m_proxy(Editor::Details::SubtitleEditorPanelProxy::GetInstance()),
          m_items(Items::Adapters::ItemControllerProxy::GetInstance())
    {
        m_items->RegisterEventHandler(this);
    }

    ~Impl() override
    {
        // The panel is shared: it leaves the page before the page goes.
        if (m_panel) {
            m_panel->UnregisterEventHandler(&m_statistics);
            // As a child of the page, the panel would otherwise be deleted by the QWidget
            // destructor, which runs after this one.
            m_panel->setParent(nullptr);
        }
        m_items->UnregisterEventHandler(this);
    }

    void ApplySubtitleSettings(std::uint32_t) override {}

    // Notices for other items are dropped by comparing uids. For the working item, the signals
    // depend on whether it still contains this page's effect.
    void RefreshSubtitleSettings(std::uint32_t uid) override
    {
        if (!m_page)
            return;
        const auto& item = m_page->WorkingItem();
        if (!item || item->GetUid() != uid)
            return;
        if (!m_page->ItemContainsEffects(item, m_page->GetEffectClassIds())) {
            m_page->SetApplied(false);
            emit m_page->ChangeResetState(false);
            emit m_page->ChangeAppliedState(false);
            // A track kept as a stream or none at all is a change of the item too: the
            // controller weighs Apply and the output view follows.
            emit m_page->ItemChanged();
            return;
        }
        emit m_page->ItemChanged();
        emit m_page->currentSubtitlesChanged(uid);
        emit m_page->ChangeResetState(true);
        emit m_page->ChangeApplyState(true);
    }

    // Puts the shared panel into the page, and does nothing if there is no panel. The item is set
    // before the refresh, so the refresh works on the new item.
    void Fill()
    {
        const auto panel = m_proxy->GetEditingPanel();
        m_panel = panel.get();
        if (!m_panel)
            return;
        m_proxy->SetEditedItem(m_page->WorkingItem());
        if (m_refresh)
            m_proxy->Refresh();
        m_refresh = true;
        m_panel->setParent(m_page);
        // The first call builds the layout and registers the statistics handler, so registration
        // happens once. Later calls only put the panel back if it has left the layout in the
        // meantime.
        if (!m_page->layout()) {
            auto* layout = new QHBoxLayout;
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            layout->addWidget(m_panel);
            m_page->setLayout(layout);
            m_panel->RegisterEventHandler(&m_statistics);
        } else if (m_page->layout()->indexOf(m_panel) < 0) {
            m_page->layout()->addWidget(m_panel);
        }
        // QWidget::setParent hides a widget when it gives it a new parent, so the panel has to be
        // shown again.
        m_panel->show();
    }

    QPointer<SubtitlesSettingsProxy> m_page;
    QPointer<Subtitles::Details::TrackEditorPanel> m_panel;
    bool m_refresh = true;
    SubtitlesStatisticsHandler& m_statistics;
    Editor::Details::SubtitleEditorPanelProxy* m_proxy;
    Items::Adapters::ItemControllerProxy* m_items;
};

SubtitlesSettingsProxy::SubtitlesSettingsProxy(QWidget* parent) : AbstractItemEditor(parent), m_impl(std::make_unique<Impl>(this))
{
    SetEffectClassIds({Proc::SettingsSubtitleMixer::CLASS_ID});
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

SubtitlesSettingsProxy::~SubtitlesSettingsProxy() = default;

void SubtitlesSettingsProxy::OnActiveItemChanged(unsigned int uid) { AbstractItemEditor::OnActiveItemChanged(uid); }

void SubtitlesSettingsProxy::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    m_impl->Fill();
    emit ChangeResetState(IsAppliedEffect());
}

void SubtitlesSettingsProxy::SetEditorInactive()
{
    // The parent test matters because the panel is shared: if it now sits in another parent, its
    // item is no longer this page's to clear.
    AbstractItemEditor::SetEditorInactive();
    // The panel writes into no copy that the editor has dropped.
    if (m_impl->m_panel && m_impl->m_panel->parent() == this)
        m_impl->m_proxy->SetEditedItem(nullptr);
}

void SubtitlesSettingsProxy::ResetEffects(const std::string&)
{
    m_impl->m_proxy->ResetEffect();
    AbstractItemEditor::ResetEffects({});
    m_impl->m_refresh = false;
}

// The panel applies first, since that can decide whether the item contains the effect; the base
// class applies only if it does.
void SubtitlesSettingsProxy::ApplyEffect()
{
    m_impl->m_proxy->ApplyEffect();
    if (ItemContainsEffects(WorkingItem(), GetEffectClassIds()))
        AbstractItemEditor::ApplyEffect();
    m_impl->m_refresh = false;
}

}  // namespace Tavrin::Converter
