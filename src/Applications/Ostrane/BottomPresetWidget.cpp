/*
 * Builds the preset bar by hand and fills it from the data roles of a presets list entry.
 * SetCurrentPresetWidget copies the entry's values into the labels and remembers the entry; a
 * language change blanks the labels, then reads the same entry again. The Customize button only
 * forwards its click as a signal, leaving the reaction to whoever is connected.
 */
#include "src/Applications/Ostrane/BottomPresetWidget.h"

#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSpacerItem>

namespace Tavrin {

void Ui_BottomPresetWidget::setupUi(QWidget* widget)
{
    // A name given by the creator is kept, so style rules or lookups that use it still match.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("BottomPresetWidget"));
    widget->resize(1120, 47);
    auto* outer = new QHBoxLayout(widget);
    outer->setObjectName(QStringLiteral("horizontalLayout_1"));
    outer->setSpacing(16);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QHBoxLayout;
    inner->setObjectName(QStringLiteral("horizontalLayout_2"));
    inner->setSpacing(16);
    inner->setContentsMargins(16, 8, 16, 8);
    // Creation order is display order, left to right. The widget is the parent of each label and
    // deletes it; the Ui struct holds plain pointers.
    const auto label = [widget, inner](const char* name) {
        auto* l = new QLabel(widget);
        l->setObjectName(QLatin1String(name));
        inner->addWidget(l);
        return l;
    };
    presetIconLabel = label("presetIconLabel");
    presetNameLabel = label("presetNameLabel");
    formatLabel = label("formatLabel");
    resolutionLabel = label("resolutionLabel");
    videoCodecLabel = label("videoCodecLabel");
    audioCodecLabel = label("audioCodecLabel");
    customizeButton = new QPushButton(widget);
    customizeButton->setObjectName(QStringLiteral("customizeButton"));
    inner->addWidget(customizeButton);
    // The expanding spacer takes the spare width, which keeps the labels and the button together
    // at the left.
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addLayout(inner);
    retranslateUi(widget);
}

void Ui_BottomPresetWidget::retranslateUi(QWidget*)
{
    // Labels hold preset data, not translatable text, so they are blanked here; a caller with a
    // preset on show must refill them afterwards, as changeEvent does.
    for (QLabel* l : {presetIconLabel, presetNameLabel, formatLabel, resolutionLabel, videoCodecLabel, audioCodecLabel})
        l->setText(QString());
    customizeButton->setText(QCoreApplication::translate("BottomPresetWidget", "Customize"));
}

BottomPresetWidget::BottomPresetWidget(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui_BottomPresetWidget>())
{
    m_ui->setupUi(this);
    // Signal connected to signal: the click is passed on with no slot in between.
    connect(m_ui->customizeButton, &QPushButton::clicked, this, &BottomPresetWidget::SettingsButtonClicked);
}

BottomPresetWidget::~BottomPresetWidget() = default;

void BottomPresetWidget::SetCurrentPresetWidget(QListWidgetItem* item)
{
    // An entry without the role returns an invalid QVariant. Returning here leaves both the labels
    // and the remembered entry as they were, so a later refill shows the previous preset.
    if (!item || !item->data(IPresetsWidget::PresetIdRole).isValid())
        return;
    SetPresetIcon(item->data(IPresetsWidget::PresetIconRole).value<QIcon>());
    SetPresetName(item->data(IPresetsWidget::PresetNameRole).toString());
    SetFormatName(item->data(IPresetsWidget::FormatNameRole).toString());
    SetResolution(item->data(IPresetsWidget::ResolutionRole).toString());
    SetVideoCodecName(item->data(IPresetsWidget::VideoCodecRole).toString());
    SetAudioCodecName(item->data(IPresetsWidget::AudioCodecRole).toString());
    m_current = item;
}

void BottomPresetWidget::RefillCurrentPresetItem()
{
    // The values are read from the entry anew, so changes made to its data since the last call
    // show up too. Before the first preset is set there is nothing to do.
    if (m_current)
        SetCurrentPresetWidget(m_current);
}

void BottomPresetWidget::SetPresetIcon(const QIcon& icon)
{
    // 32 by 32 is an upper bound: QIcon may return a smaller pixmap but does not enlarge one. An
    // entry without an icon gives a null pixmap, which leaves the label empty.
    m_ui->presetIconLabel->setPixmap(icon.pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off));
}

void BottomPresetWidget::SetPresetName(const QString& name) { m_ui->presetNameLabel->setText(name); }

void BottomPresetWidget::SetFormatName(const QString& name) { m_ui->formatLabel->setText(name); }

void BottomPresetWidget::SetResolution(const QString& resolution) { m_ui->resolutionLabel->setText(resolution); }

void BottomPresetWidget::SetVideoCodecName(const QString& name) { m_ui->videoCodecLabel->setText(name); }

void BottomPresetWidget::SetAudioCodecName(const QString& name) { m_ui->audioCodecLabel->setText(name); }

void BottomPresetWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The order matters: retranslateUi empties the labels, so refilling first would leave the
        // bar blank.
        m_ui->retranslateUi(this);
        RefillCurrentPresetItem();
    }
    QWidget::changeEvent(event);
}

}  // namespace Tavrin
