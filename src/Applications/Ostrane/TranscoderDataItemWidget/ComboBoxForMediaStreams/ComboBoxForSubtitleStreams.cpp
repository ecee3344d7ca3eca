/*
 * Binds a button to the subtitles panel of one item at a time. UpdateSubtitlesPanel() fetches the
 * shared panel for an item, borrows it as a child of the row's parent and connects its signals;
 * the panel's text then becomes the button's text and tooltip. A change of item or the button's
 * destruction hands the panel back by clearing its Qt parent. Notices from the item controller are
 * filtered by the current item's uid.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForSubtitleStreams.h"

#include "Items/Adapters/ItemControllerProxy.h"
#include "Items/Details/ItemViewProxy.h"
#include "Subtitles/Details/ItemPanel.h"

#include <QEvent>

namespace Tavrin {

using Converter::Items::Adapters::ItemControllerProxy;
using Converter::Items::Details::ItemViewProxy;

ComboBoxForSubtitleStreams::ComboBoxForSubtitleStreams(std::uint32_t uid, QWidget* parent)
    : GUI::ComboBoxButton(parent), m_panelParent(parent)
{
    UpdateSubtitlesPanel(uid);
}

// Qt deletes a widget's children with it, while this panel is held by shared_ptr; left attached,
// it could be deleted under its other holders.
ComboBoxForSubtitleStreams::~ComboBoxForSubtitleStreams()
{
    // The panel outlives the row.
    if (m_panel)
        m_panel->setParent(nullptr, m_panel->windowFlags());
}

// Moves the button to another item. The old connections must go first: the drop-down one is on
// this button's own signal and captures the raw panel pointer, so it would outlast the old panel.
// On the first call the handles are empty, and disconnecting them does nothing.
void ComboBoxForSubtitleStreams::UpdateSubtitlesPanel(std::uint32_t uid)
{
    // The previous item's panel tells this button nothing more.
    for (auto* connection : {&m_dropDownConnection, &m_panelConnection, &m_hidingConnection, &m_extractConnection,
                             &m_applyConnection})
        disconnect(*connection);
    // The flags are passed along because setParent() without them resets the window flags, and a
    // pop-up would become an embedded child.
    if (m_panel)
        m_panel->setParent(nullptr, m_panel->windowFlags());
    m_panel = ItemViewProxy::GetInstance()->GetSubtitlesPanel(uid);
    // Stored even when the item has no panel, so that SetNewItem() and the uid filter refer to the
    // item now shown.
    m_uid = uid;
    if (!m_panel) {
        OnSubtitlesChanged(QString());
        return;
    }
    if (m_panelParent)
        m_panel->setParent(m_panelParent, m_panel->windowFlags());
    // Made once, for the first item with a panel, and kept across later items:
    // RefreshSubtitleSettings() compares with m_uid, so no new registration is needed.
    if (!m_registration)
        m_registration.emplace(*ItemControllerProxy::GetInstance(), this);
    auto* panel = m_panel.get();
    m_dropDownConnection = connect(this, &GUI::DropDownButton::DropDownRequested, this, [this, panel] {
        SetDropDownDefaultOffset(QSize(0, 4));
        ShowDropDown(panel, true);
        emit onPopupShown();
    });
    m_panelConnection = connect(panel, &Converter::Subtitles::Details::ItemPanel::selectChanged, this,
                                &ComboBoxForSubtitleStreams::OnSubtitlesChanged);
    m_hidingConnection =
        connect(panel, &Converter::Subtitles::Details::ItemPanel::hiding, this, &GUI::DropDownButton::OnHideDropDown);
    m_extractConnection = connect(panel, &Converter::Subtitles::Details::ItemPanel::extractRequested, this,
                                  &ComboBoxForSubtitleStreams::ExtractSubtitles);
    m_applyConnection = connect(panel, &Converter::Subtitles::Details::ItemPanel::applyToAll, this,
                                &ComboBoxForSubtitleStreams::ApplySubtitlesToAll);
    OnSubtitlesChanged(QString::fromStdString(panel->GetText()));
}

void ComboBoxForSubtitleStreams::Refresh()
{
    if (!m_panel)
        return;
    // An open panel is the user's: it is not rebuilt under the pointer.
    if (!m_panel->isVisible())
        m_panel->Refresh();
    // Read after the rebuild so the button shows its result; with an open panel, the text is taken
    // as it stands.
    OnSubtitlesChanged(QString::fromStdString(m_panel->GetText()));
}

bool ComboBoxForSubtitleStreams::HasPanel() const { return static_cast<bool>(m_panel); }

void ComboBoxForSubtitleStreams::ApplySubtitleSettings(std::uint32_t) {}

// Announces the change without touching the button's text; Refresh() does that.
void ComboBoxForSubtitleStreams::RefreshSubtitleSettings(std::uint32_t uid)
{
    if (uid == m_uid)
        emit subtitlesChanged();
}

void ComboBoxForSubtitleStreams::OnSubtitlesChanged(QString text)
{
    m_text = text;
    SetButtonText(text);
    setToolTip(text);
}

// The same uid is a no-op, which leaves an open panel and its connections alone.
void ComboBoxForSubtitleStreams::SetNewItem(std::uint32_t uid)
{
    if (uid != m_uid)
        UpdateSubtitlesPanel(uid);
}

void ComboBoxForSubtitleStreams::HideDropDown()
{
    if (m_panel)
        m_panel->hide();
}

void ComboBoxForSubtitleStreams::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_panel)
        OnSubtitlesChanged(QString::fromStdString(m_panel->GetText()));
    GUI::ComboBoxButton::changeEvent(event);
}

void ComboBoxForSubtitleStreams::resizeEvent(QResizeEvent* event)
{
    HideDropDown();
    GUI::ComboBoxButton::resizeEvent(event);
}

}  // namespace Tavrin
