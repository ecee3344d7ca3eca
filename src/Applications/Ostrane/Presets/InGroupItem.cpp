/*
 * Builds the row's widgets in code and fills them from the data roles of a list item. SetGroupItem
 * copies the texts and keeps the badge role in m_badge, which ShowTooltip later turns into the
 * help text. A click on the help button travels through OnTooltipButtonClicked and a zero timer to
 * ShowTooltip, so the bubble depends on SetGroupItem having run before.
 */
#include "src/Applications/Ostrane/Presets/InGroupItem.h"

#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace Tavrin {

// Lays out, from left to right, the picture, a column with the name above the details, the badge
// label and the help button. The widgets are children of the row, so Qt deletes them with it.
void Ui_InGroupItem::setupUi(QWidget* row)
{
    row->setObjectName(QStringLiteral("InGroupItem"));
    row->resize(408, 59);
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->setAutoFillBackground(false);
    row->setStyleSheet(QString());

    horizontalLayout = new QHBoxLayout(row);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(8);
    horizontalLayout->setContentsMargins(8, 8, 24, 8);
    presetIcon = new QLabel(row);
    presetIcon->setObjectName(QStringLiteral("presetIcon"));
    horizontalLayout->addWidget(presetIcon);

    // Created without a parent, because the row already has its layout; addLayout below hands this
    // one and the details line to their outer layouts.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(6);
    presetName = new QLabel(row);
    presetName->setObjectName(QStringLiteral("presetName"));
    presetName->setWordWrap(true);
    verticalLayout->addWidget(presetName);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(16);
    format = new QLabel(row);
    format->setObjectName(QStringLiteral("format"));
    resolution = new QLabel(row);
    resolution->setObjectName(QStringLiteral("resolution"));
    videoCodec = new QLabel(row);
    videoCodec->setObjectName(QStringLiteral("videoCodec"));
    audioCodec = new QLabel(row);
    audioCodec->setObjectName(QStringLiteral("audioCodec"));
    for (QLabel* label : {format, resolution, videoCodec, audioCodec})
        horizontalLayout_2->addWidget(label);
    // The expanding spacer takes up the spare width, which keeps the four detail labels packed to
    // the left.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_2);
    horizontalLayout->addLayout(verticalLayout);

    accelerationIcon = new QLabel(row);
    accelerationIcon->setObjectName(QStringLiteral("accelerationIcon"));
    accelerationIcon->setMaximumSize(88, 32);
    horizontalLayout->addWidget(accelerationIcon);
    tooltipButton = new QPushButton(row);
    tooltipButton->setObjectName(QStringLiteral("tooltipButton"));
    tooltipButton->setMaximumSize(16, 16);
    horizontalLayout->addWidget(tooltipButton);

    retranslateUi(row);
}

void Ui_InGroupItem::retranslateUi(QWidget*)
{
    tooltipButton->setText(QString());
    // The style hook goes through the translations so a language can choose another look.
    tooltipButton->setProperty("styleHint", QCoreApplication::translate("InGroupItem", "helpButton"));
}

InGroupItem::InGroupItem(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui_InGroupItem>())
{
    m_ui->setupUi(this);
    // Has to follow setupUi, since tooltipButton is null until then.
    connect(m_ui->tooltipButton, &QPushButton::clicked, this, &InGroupItem::OnTooltipButtonClicked);
}

InGroupItem::~InGroupItem() = default;

void InGroupItem::SetGroupItem(QListWidgetItem* item)
{
    // Checked before anything is written, so a null item or a group row leaves both the labels and
    // m_badge as they were.
    if (!item || !item->data(IPresetsWidget::PresetIdRole).isValid())
        return;
    m_ui->presetName->setText(item->data(IPresetsWidget::PresetNameRole).toString());
    m_ui->format->setText(item->data(IPresetsWidget::FormatNameRole).toString());
    m_ui->resolution->setText(item->data(IPresetsWidget::ResolutionRole).toString());
    m_ui->videoCodec->setText(item->data(IPresetsWidget::VideoCodecRole).toString());
    const QString audio = item->data(IPresetsWidget::AudioCodecRole).toString();
    // Hiding the label, rather than showing an empty one, also takes it out of the layout's
    // spacing.
    if (audio.isEmpty())
        m_ui->audioCodec->hide();
    else
        m_ui->audioCodec->setText(audio);
    // A missing role reads as 0, which matches no case in ShowTooltip, so no bubble would appear.
    m_badge = item->data(IPresetsWidget::AccelerationRole).toInt();
    // ShowTooltipButton sets the same visibility, so whichever of the two calls comes last
    // decides.
    if (m_badge == IPresetsWidget::NoAccelerationRole)
        m_ui->tooltipButton->hide();
}

// The size is an upper bound: QIcon may return a smaller pixmap but does not enlarge one.
void InGroupItem::SetPresetIcon(const QIcon& icon) { m_ui->presetIcon->setPixmap(icon.pixmap(QSize(69, 64))); }

void InGroupItem::ShowTooltipButton(bool visible) { m_ui->tooltipButton->setVisible(visible); }

// The zero timer puts the bubble off until control is back in the event loop, after the click has
// been handled. With the row as context object, the call is dropped if the row is destroyed first.
void InGroupItem::OnTooltipButtonClicked() { QTimer::singleShot(0, this, &InGroupItem::ShowTooltip); }

void InGroupItem::ShowTooltip()
{
    QString text;
    switch (m_badge) {
    case IPresetsWidget::QuickpassIconRole:
        text = tr("Tooltip in InGroupItem for Quickpass Acceleration");
        break;
    case IPresetsWidget::IntelIconRole:
        text = tr("Tooltip in InGroupItem for Intel Acceleration");
        break;
    case IPresetsWidget::NvencIconRole:
        text = tr("Tooltip in InGroupItem for Nvidia Acceleration");
        break;
    case IPresetsWidget::AmfIconRole:
        text = tr("Tooltip in InGroupItem for Amd Acceleration");
        break;
    // Covers the initial -1 and NoAccelerationRole as well, so a row without a badge shows
    // nothing.
    default:
        return;
    }
    // QToolTip expects global coordinates, hence the mapping of the button's top left corner.
    // Passing the button ties the bubble to that widget.
    QToolTip::showText(m_ui->tooltipButton->mapToGlobal(QPoint(0, 0)), text, m_ui->tooltipButton);
}

}  // namespace Tavrin
