/*
 * Shows one item's subtitle choices as a pop-up of radio buttons and carries a click through to
 * the item's subtitles manager, its output settings and the model. Refresh builds the buttons from
 * the item's tracks and ticks the stored choice, and Select stores a new one. Numbers in the
 * manager count from 1 with 0 for none, while track positions count from 0, so the code subtracts
 * 1 wherever it reaches into the tracks. Hiding the panel is also what sends off a ticked "Apply
 * to all".
 */
#include "Subtitles/Details/ItemPanel.h"

#include "Conf/FormatSupport.h"
#include "Gui/MFrame.h"
#include "Gui/StyleHelpers.h"
#include "Subtitles/Details/TrackNames.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/TranscoderMediatorProxy.h"
#include "Transcoder/TranscoderModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace Tavrin::Converter::Subtitles::Details {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("SubtitlesItemPanel", text); }

}  // namespace

ItemPanel::ItemPanel(TranscoderModel& model, std::uint32_t uid, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_model(model), m_uid(uid)
{
    setObjectName(QStringLiteral("SubtitlesItemPanel"));
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    auto* container = new GUI::MFrame(this, QStringLiteral("container"));
    auto* title = new QLabel(Tr("Subtitles"), container);
    title->setObjectName(QStringLiteral("subtitlesTitleLabel"));
    auto* box = new QVBoxLayout(container);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(title);
    // The choices have a layout of their own, so Refresh can empty it without touching the title,
    // the tick box or the save button.
    m_choices = new QVBoxLayout;
    m_choices->setContentsMargins(0, 0, 0, 0);
    m_choices->setSpacing(8);
    box->addLayout(m_choices);
    m_applyToAll = new QCheckBox(Tr("Apply to all"), container);
    m_applyToAll->setObjectName(QStringLiteral("applyToAllCheck"));
    m_applyToAll->setFocusPolicy(Qt::NoFocus);
    box->addWidget(m_applyToAll);
    m_save = new QPushButton(Tr("Save as subtitle file"), container);
    m_save->setObjectName(QStringLiteral("saveSubtitlesButton"));
    m_save->setFocusPolicy(Qt::NoFocus);
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { SaveChosenTrack(); });
    box->addWidget(m_save, 0, Qt::AlignLeft);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(container);
    GUI::SetRoundedProperty(this);
    GUI::RoundWidgetCorners(this);
    // Comes last because it fills m_choices and sets m_save, which must exist by then.
    Refresh();
}

ItemPanel::~ItemPanel() = default;

std::uint32_t ItemPanel::GetUid() const { return m_uid; }

// An item that is gone counts as one without tracks, which leaves the single "No subtitles"
// choice, ticked.
void ItemPanel::Refresh()
{
    const auto item = m_model.GetItemByUid(m_uid);
    const auto tracks = item ? item->GetSubtitleStreamsInfo() : std::vector<ModelStreamInfo>{};
    const std::uint32_t checked = item && item->GetSubtitlesManager() ? item->GetSubtitlesManager()->GetCurrentIndexChecked() : 0;
    QStringList names{Tr("No subtitles")};
    for (std::size_t i = 0; i < tracks.size(); ++i)
        names << SubtitleTrackName(tracks[i], i);
    if (!m_built || names != m_names) {
        // takeAt hands over the layout entry but does not delete the widget in it, so both are
        // deleted here.
        while (auto* child = m_choices->takeAt(0)) {
            delete child->widget();
            delete child;
        }
        delete m_group;
        m_group = new QButtonGroup(this);
        for (int i = 0; i < names.size(); ++i) {
            auto* choice = new QRadioButton(names[i], this);
            choice->setObjectName(QStringLiteral("subtitleChoice"));
            choice->setFocusPolicy(Qt::NoFocus);
            // The button's id is the manager's number: with two tracks the ids are 0 (none), 1 for
            // tracks[0] and 2 for tracks[1].
            m_group->addButton(choice, i);
            m_choices->addWidget(choice);
        }
        // A choice closes the panel, as a choice in a list does ("Apply to all" acts then).
        connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
            Select(static_cast<std::uint32_t>(id));
            hide();
        });
        m_names = names;
        m_built = true;
    }
    // setChecked does not raise idClicked, so showing the stored choice does not store it again.
    if (auto* button = m_group->button(static_cast<int>(checked)))
        button->setChecked(true);
    UpdateSaveButton();
    adjustSize();
}

// Stops before any change when the manager refuses the index. Otherwise the output settings are
// updated before the model and the listeners hear of the choice, so they find it already in place.
bool ItemPanel::Select(std::uint32_t index)
{
    const auto item = m_model.GetItemByUid(m_uid);
    if (!item || !item->GetSubtitlesManager() || !item->GetSubtitlesManager()->SetStreamChecked(index))
        return false;
    item->UpdateSubtitlesSettings();
    if (auto* button = m_group->button(static_cast<int>(index)))
        button->setChecked(true);
    UpdateSaveButton();
    m_model.NotifyItemChanged(m_uid);
    emit selectChanged(QString::fromStdString(GetText()));
    return true;
}

void ItemPanel::UpdateSaveButton()
{
    const auto item = m_model.GetItemByUid(m_uid);
    const auto tracks = item ? item->GetSubtitleStreamsInfo() : std::vector<ModelStreamInfo>{};
    const std::uint32_t checked = item && item->GetSubtitlesManager() ? item->GetSubtitlesManager()->GetCurrentIndexChecked() : 0;
    // The size test guards against a stored number beyond the present tracks; choice 2 reads
    // tracks[1].
    const bool text = checked > 0 && checked <= tracks.size() && Conf::TextSubtitleFormat(tracks[checked - 1].codecId);
    m_save->setEnabled(text);
    // A picture track (DVD, Blu-ray) has no text to write.
    m_save->setToolTip(checked > 0 && !text ? Tr("This track holds pictures, not text: it cannot be saved as a subtitle file.")
                                            : QString());
}

// Tests item, choice and codec afresh instead of relying on the button's state, since the item may
// have changed after that was set.
bool ItemPanel::SaveChosenTrack()
{
    const auto item = m_model.GetItemByUid(m_uid);
    if (!item || !item->GetSubtitlesManager())
        return false;
    const auto tracks = item->GetSubtitleStreamsInfo();
    const std::uint32_t checked = item->GetSubtitlesManager()->GetCurrentIndexChecked();
    if (checked == 0 || checked > tracks.size() || !Conf::TextSubtitleFormat(tracks[checked - 1].codecId))
        return false;
    const std::size_t position = checked - 1;
    // Out of the way of what saving may show (a folder question, an error).
    hide();
    emit extractRequested(position);
    Transcoder::Adapters::TranscoderMediatorProxy::GetInstance()->ExtractSubtitlesTrack(
        m_uid, position, tracks[position].codecId, SubtitleTrackFileTitle(tracks[position], position));
    return true;
}

// Empty text means the item or its manager is missing; a choice of 0 or beyond the tracks reads
// "No subtitles".
std::string ItemPanel::GetText() const
{
    const auto item = m_model.GetItemByUid(m_uid);
    if (!item || !item->GetSubtitlesManager())
        return {};
    const auto tracks = item->GetSubtitleStreamsInfo();
    const std::uint32_t checked = item->GetSubtitlesManager()->GetCurrentIndexChecked();
    if (checked == 0 || checked > tracks.size())
        return Tr("No subtitles").toStdString();
    return SubtitleTrackName(tracks[checked - 1], checked - 1).toUtf8().toStdString();
}

// Runs however the panel is hidden, also by the hide() calls after a choice and before saving;
// after a click the choice is already stored when applyToAll goes out.
void ItemPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_applyToAll->isChecked()) {
        // Unticked before the signal, so the tick counts for one hiding only.
        m_applyToAll->setChecked(false);
        emit applyToAll();
    }
    emit hiding();
}

}  // namespace Tavrin::Converter::Subtitles::Details
