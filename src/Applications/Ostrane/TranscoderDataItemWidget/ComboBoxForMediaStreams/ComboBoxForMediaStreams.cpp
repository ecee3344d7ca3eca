/*
 * Keeps a button's text in step with the tracks checked in its pop-up. Setters hand their values
 * to the owned panel or keep them here, and RefreshText() builds the text from both. A user's
 * choice comes back when the panel hides: the panel's signal is re-emitted as this class's own,
 * which also rebuilds the text. Checks and button names are matched by track position, so the
 * track list is set before the choice.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForMediaStreams.h"

#include "src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/StreamsPanel.h"

#include <QCoreApplication>
#include <QEvent>

namespace Tavrin {

// The panel gets no Qt parent here; the unique_ptr owns it. Its hiding signal goes to the base
// class because a pop-up can close on a click elsewhere, without any call through the button.
ComboBoxForMediaStreams::ComboBoxForMediaStreams(QWidget* parent)
    : GUI::ComboBoxButton(parent), m_panel(std::make_unique<StreamsPanel>())
{
    SetDropDownDefaultOffset(QSize(1, 4));
    connect(this, &GUI::DropDownButton::DropDownRequested, this, [this] { ShowDropDown(m_panel.get(), false); });
    connect(m_panel.get(), &StreamsPanel::hiding, this, &GUI::DropDownButton::OnHideDropDown);
    connect(m_panel.get(), &StreamsPanel::currentIndexesChanged, this, &ComboBoxForMediaStreams::currentIndexesChanged);
    connect(m_panel.get(), &StreamsPanel::ApplyAudioToAll, this, &ComboBoxForMediaStreams::ApplyAudioToAll);
    // Connected before any outside receiver can be, so the text is already up to date when they
    // hear of the choice.
    connect(this, &ComboBoxForMediaStreams::currentIndexesChanged, this, [this] { RefreshText(); });
    RefreshText();
}

// Defined here because the unique_ptr needs the complete StreamsPanel type to delete it, and the
// header only declares that type.
ComboBoxForMediaStreams::~ComboBoxForMediaStreams() = default;

StreamsPanel* ComboBoxForMediaStreams::GetPanel() const { return m_panel.get(); }

void ComboBoxForMediaStreams::setItems(const QStringList& names)
{
    m_panel->setItems(names);
    RefreshText();
}

// The panel reports choices from its hide event, not when code sets them, so the text is refreshed
// here.
void ComboBoxForMediaStreams::setCurrentIndexes(const QList<QVariant>& indexes)
{
    m_panel->setCurrentIndexes(indexes);
    RefreshText();
}

bool ComboBoxForMediaStreams::setLimitOfStreams(int limit) { return m_panel->setLimitOfStreams(limit); }
void ComboBoxForMediaStreams::setPresetName(const QString& name) { m_panel->setPresetName(name); }
void ComboBoxForMediaStreams::setOnlyAudioAvailable(bool onlyAudio) { m_panel->setOnlyAudioAvailable(onlyAudio); }
void ComboBoxForMediaStreams::setCurrentIndex(int index) { m_panel->setCurrentIndex(index); }

void ComboBoxForMediaStreams::setButtonNames(const QStringList& names)
{
    m_buttonNames = names;
    RefreshText();
}

void ComboBoxForMediaStreams::SetAudioEnabled(bool enabled)
{
    if (m_audioEnabled == enabled)
        return;
    m_audioEnabled = enabled;
    RefreshText();
}

void ComboBoxForMediaStreams::HideDropDown() { m_panel->hide(); }

// Holds are not counted: a single release ends them and rebuilds the text.
void ComboBoxForMediaStreams::HoldText(bool hold)
{
    m_textHeld = hold;
    if (!hold)
        RefreshText();
}

void ComboBoxForMediaStreams::RefreshText()
{
    if (m_textHeld)
        return;
    QStringList names;
    // Names are matched by position, which works only for equal counts. With names A, B, C for
    // three tracks and positions 0 and 2 checked, the list is A, C; if a fourth track appears
    // before its name does, the panel's names serve.
    if (m_buttonNames.size() == m_panel->GetStreams().size()) {
        for (int i : m_panel->GetCheckedIndexes())
            if (i >= 0 && i < m_buttonNames.size())
                names << m_buttonNames[i];
    } else {
        for (const auto& s : m_panel->getSelectedItems())
            names << s.name;
    }
    QString text = m_audioEnabled && !names.isEmpty()
                       ? names.join(QStringLiteral(", "))
                       : QCoreApplication::translate("Tavrin::ComboBoxForMediaStreams", "No audio");
    if (names.size() >= 2)
        text = QStringLiteral("(%1) ").arg(names.size()) + text;
    SetButtonText(text);
    setToolTip(text);
}

void ComboBoxForMediaStreams::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && !isEnabled())
        RefreshText();
    GUI::ComboBoxButton::changeEvent(event);
}

// Hiding an open panel also commits it: its hide event reports a choice the user has already
// clicked.
void ComboBoxForMediaStreams::resizeEvent(QResizeEvent* event)
{
    HideDropDown();
    GUI::ComboBoxButton::resizeEvent(event);
}

}  // namespace Tavrin
