#include "Subtitles/Details/ItemPanel.h"

#include "Subtitles/Details/TrackNames.h"
#include "Gui/MFrame.h"
#include "Gui/StyleHelpers.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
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
    m_choices = new QVBoxLayout;
    m_choices->setContentsMargins(0, 0, 0, 0);
    m_choices->setSpacing(8);
    box->addLayout(m_choices);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(container);
    GUI::SetRoundedProperty(this);
    GUI::RoundWidgetCorners(this);
    Refresh();
}

ItemPanel::~ItemPanel() = default;

std::uint32_t ItemPanel::GetUid() const { return m_uid; }

void ItemPanel::Refresh()
{
    while (auto* child = m_choices->takeAt(0)) {
        delete child->widget();
        delete child;
    }
    delete m_group;
    m_group = new QButtonGroup(this);
    const auto item = m_model.GetItemByUid(m_uid);
    const auto tracks = item ? item->GetSubtitleStreamsInfo() : std::vector<ModelStreamInfo>{};
    const std::uint32_t checked = item && item->GetSubtitlesManager() ? item->GetSubtitlesManager()->GetCurrentIndexChecked() : 0;
    for (std::size_t i = 0; i <= tracks.size(); ++i) {
        auto* choice = new QRadioButton(i == 0 ? Tr("No subtitles") : SubtitleTrackName(tracks[i - 1], i - 1), this);
        choice->setObjectName(QStringLiteral("subtitleChoice"));
        choice->setFocusPolicy(Qt::NoFocus);
        choice->setChecked(i == checked);
        m_group->addButton(choice, static_cast<int>(i));
        m_choices->addWidget(choice);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { Select(static_cast<std::uint32_t>(id)); });
    adjustSize();
}

bool ItemPanel::Select(std::uint32_t index)
{
    const auto item = m_model.GetItemByUid(m_uid);
    if (!item || !item->GetSubtitlesManager() || !item->GetSubtitlesManager()->SetStreamChecked(index))
        return false;
    item->UpdateSubtitlesSettings();
    if (auto* button = m_group->button(static_cast<int>(index)))
        button->setChecked(true);
    m_model.NotifyItemChanged(m_uid);
    emit selectChanged(QString::fromStdString(GetText()));
    return true;
}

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

void ItemPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit hiding();
}

}  // namespace Tavrin::Converter::Subtitles::Details
