#include "src/Applications/Ostrane/QualityEditor/VideoQualityEditorWidget.h"

#include "Gui/ExtendedLabel.h"
#include "Gui/StyleHelpers.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/ProgressButton.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleFactory>
#include <QToolTip>

#include <cmath>

namespace Tavrin::Converter {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("ItemQualityEditor", text); }

constexpr int kTypeRole = Qt::UserRole + 1;

// Every grid entry sits in a frame named after its column, for the style sheet.
GUI::MFrame* Column(QWidget* widget, int column, Qt::Alignment alignment = {})
{
    auto* frame = new GUI::MFrame(widget->parentWidget(), QStringLiteral("column%1").arg(column));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget, 0, alignment);
    return frame;
}

}  // namespace

struct VideoQualityEditorWidget::UI {
    QPushButton* applyButton = nullptr;
    QPushButton* resetButton = nullptr;
    QSlider* qualitySlider = nullptr;
    QSlider* sliderVBR = nullptr;
    QDoubleSpinBox* fileSizeSpin = nullptr;
    QDoubleSpinBox* previewTimeSpin = nullptr;
    QDoubleSpinBox* currentBitrateSpin = nullptr;
    QComboBox* bitrateTypeComboBox = nullptr;
    ProgressButton* previewButton = nullptr;
    QCheckBox* applyToAllCheckBox = nullptr;
    QLabel* sizeSuffix = nullptr;
    QLabel* warningLabel = nullptr;
    QLabel* topLabelCBR = nullptr;
    QLabel* topLabelVBR = nullptr;
    QLabel* fileSizeLabel = nullptr;
    QLabel* bitrateLabel = nullptr;
    QLabel* qualityLabel = nullptr;
    QLabel* minVBRQualityLabel = nullptr;
    QLabel* maxVBRQualityLabel = nullptr;
    QLabel* currentQualityLabel = nullptr;
    QLabel* bitrateSuffix = nullptr;
    QLabel* timeSuffix = nullptr;
    Gui::ExtendedLabel* applyToAllLabel = nullptr;
    QPushButton* previewInfo = nullptr;
    QPushButton* hintVBR = nullptr;
    GUI::MFrame* frameCBR = nullptr;
    GUI::MFrame* frameVBR = nullptr;
    WidgetEnabledSaver enabledSaver;
    bool bitrateTyping = false;
    bool sizeTyping = false;

    void Retranslate()
    {
        applyButton->setText(Tr("Apply"));
        resetButton->setText(Tr("Reset"));
        bitrateTypeComboBox->setItemText(0, Tr("CBR"));
        bitrateTypeComboBox->setItemText(1, Tr("VBR"));
        previewButton->SetButtonText(Tr("Preview"));
        topLabelCBR->setText(Tr("Set the preferred output size"));
        topLabelVBR->setText(Tr("Set the preferred output quality"));
        fileSizeLabel->setText(Tr("Size:"));
        bitrateLabel->setText(Tr("Bitrate type:"));
        qualityLabel->setText(Tr("Quality:"));
        minVBRQualityLabel->setText(Tr("Smaller size"));
        maxVBRQualityLabel->setText(Tr("Better quality"));
        timeSuffix->setText(Tr("min."));
        applyToAllLabel->SetOriginalText(Tr("Apply bitrate to all files"));
        previewInfo->setToolTip(Tr("Convert the selected period <br> edit the video and assess whether you are satisfied "
                                   "with the quality before converting the whole file to the whole"));
        hintVBR->setToolTip(Tr("<b>VBR (variable bitrate)</b> can make files 2-3 times smaller with the same quality, but "
                               "can't predict the exact file size<br><b>CBR (constant bitrate)</b> allows to create files "
                               "with fixed size (recommended for DVD recording, streaming)"));
    }
};

VideoQualityEditorWidget::VideoQualityEditorWidget(QWidget* parent)
    : MFrame(parent, QStringLiteral("VideoQualityEditor")),
      m_bitrateScaler(MakeBitrateScaler()),
      m_fileSizeScaler(MakeFileSizeScaler()),
      m_ui(std::make_unique<UI>())
{
    RegisterQualityEditorMetaTypes();
    InitQualityEditorResources();
    UI& ui = *m_ui;
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    root->setSpacing(8);

    ui.applyButton = new QPushButton(this);
    ui.applyButton->setObjectName("applyButton");
    Util::ApplyWidgetStyle(ui.applyButton, "activeButton");
    ui.resetButton = new QPushButton(this);
    ui.resetButton->setObjectName("resetButton");
    Util::ApplyWidgetStyle(ui.resetButton, "rejectButton");
    ui.frameCBR = new GUI::MFrame(this, QStringLiteral("frameCBR"));
    ui.frameVBR = new GUI::MFrame(this, QStringLiteral("frameVBR"));
    ui.qualitySlider = new QSlider(Qt::Horizontal, ui.frameCBR);
    ui.qualitySlider->setObjectName("qualitySlider");
    ui.qualitySlider->setRange(0, 1000);
    ui.sliderVBR = new QSlider(Qt::Horizontal, ui.frameVBR);
    ui.sliderVBR->setObjectName("sliderVBR");
    ui.sliderVBR->setRange(1, 100);
    ui.sliderVBR->setValue(80);
    ui.sliderVBR->setSingleStep(1);
    ui.sliderVBR->setPageStep(10);
    auto spin = [](QWidget* owner, const char* name, const char* editName, int decimals) {
        auto* s = new QDoubleSpinBox(owner);
        s->setObjectName(QString::fromLatin1(name));
        s->setDecimals(decimals);
        s->setRange(0, 4294967295.0);
        s->setSingleStep(1);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        if (editName)
            s->findChild<QLineEdit*>()->setObjectName(QString::fromLatin1(editName));
        return s;
    };
    ui.fileSizeSpin = spin(ui.frameCBR, "fileSizeSpin", "fileSizeLineEdit", 0);
    ui.previewTimeSpin = spin(this, "previewTimeSpin", "previewTimeLineEdit", 1);
    ui.currentBitrateSpin = spin(this, "currentBitrateSpin", nullptr, 0);
    ui.bitrateTypeComboBox = new QComboBox(this);
    ui.bitrateTypeComboBox->setObjectName("bitrateTypeComboBox");
    ui.bitrateTypeComboBox->addItem(QString());
    ui.bitrateTypeComboBox->setItemData(0, static_cast<int>(CBR), kTypeRole);
    ui.bitrateTypeComboBox->addItem(QString());
    ui.bitrateTypeComboBox->setItemData(1, static_cast<int>(VBR), kTypeRole);
    ui.bitrateTypeComboBox->setMaxVisibleItems(2);
    ui.previewButton = new ProgressButton(this);
    ui.previewButton->setObjectName("previewButton");
    ui.applyToAllCheckBox = new QCheckBox(this);
    ui.applyToAllCheckBox->setObjectName("applyToAllCheckBox");
    auto label = [](QWidget* owner, const char* name, const QString& text = {}) {
        auto* l = new QLabel(text, owner);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    ui.sizeSuffix = label(ui.frameCBR, "sizeSuffix", Tr("MB"));
    ui.warningLabel = label(this, "warningLabel");
    ui.warningLabel->setWordWrap(true);
    ui.warningLabel->setVisible(false);
    ui.topLabelCBR = label(this, "topLabelCBR");
    ui.topLabelVBR = label(this, "topLabelVBR");
    ui.fileSizeLabel = label(ui.frameCBR, "fileSizeLabel");
    ui.bitrateLabel = label(this, "bitrateLabel");
    ui.qualityLabel = label(ui.frameCBR, "qualityLabel");
    ui.minVBRQualityLabel = label(ui.frameVBR, "minVBRQualityLabel");
    ui.maxVBRQualityLabel = label(ui.frameVBR, "maxVBRQualityLabel");
    ui.currentQualityLabel = label(ui.frameCBR, "currentQualityLabel");
    ui.bitrateSuffix = label(this, "bitrateSuffix", Tr("Kb/s"));
    ui.timeSuffix = label(this, "timeSuffix");
    ui.applyToAllLabel = new Gui::ExtendedLabel(this);
    ui.applyToAllLabel->setObjectName("applyToAllLabel");
    ui.previewInfo = new QPushButton(this);
    ui.previewInfo->setObjectName("previewInfo");
    Util::ApplyWidgetStyle(ui.previewInfo, "helpButton");
    ui.hintVBR = new QPushButton(this);
    ui.hintVBR->setObjectName("hintVBR");
    Util::ApplyWidgetStyle(ui.hintVBR, "helpButton");

    root->addWidget(ui.warningLabel);
    root->addWidget(ui.topLabelCBR);
    root->addWidget(ui.topLabelVBR);

    auto* cbrGrid = new QGridLayout(ui.frameCBR);
    cbrGrid->setContentsMargins(0, 0, 0, 0);
    cbrGrid->setHorizontalSpacing(8);
    cbrGrid->setVerticalSpacing(4);
    cbrGrid->addWidget(Column(ui.fileSizeLabel, 1), 0, 0);
    cbrGrid->addWidget(Column(ui.qualitySlider, 2), 0, 1);
    cbrGrid->addWidget(Column(ui.fileSizeSpin, 3), 0, 2);
    cbrGrid->addWidget(Column(ui.sizeSuffix, 4), 0, 3, 1, 2);
    cbrGrid->addWidget(Column(ui.qualityLabel, 1), 1, 0);
    cbrGrid->addWidget(GUI::CreateTableCell(ui.currentQualityLabel, "qualityTableCell"), 1, 1, 1, 2);
    cbrGrid->setColumnStretch(1, 1);

    auto* vbrGrid = new QGridLayout(ui.frameVBR);
    vbrGrid->setContentsMargins(0, 0, 0, 0);
    vbrGrid->setHorizontalSpacing(8);
    vbrGrid->setVerticalSpacing(4);
    vbrGrid->addWidget(Column(ui.sliderVBR, 1), 0, 0, 1, 2);
    vbrGrid->addWidget(Column(ui.minVBRQualityLabel, 1, Qt::AlignLeft), 1, 0);
    vbrGrid->addWidget(Column(ui.maxVBRQualityLabel, 2, Qt::AlignRight), 1, 1);

    QFrame* gridFrame = new QFrame(this);
    gridFrame->setObjectName("gridFrame");
    auto* grid = new QGridLayout(gridFrame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(GUI::CreateTableCell(ui.frameCBR, "cbrTableCell"), 0, 0, 1, 5);
    grid->addWidget(GUI::CreateTableCell(ui.frameVBR, "vbrTableCell"), 1, 0, 1, 5);
    grid->addWidget(Column(ui.bitrateLabel, 1), 2, 0);
    grid->addWidget(Column(ui.bitrateTypeComboBox, 2), 2, 1);
    grid->addWidget(Column(ui.currentBitrateSpin, 3), 2, 2);
    grid->addWidget(Column(ui.bitrateSuffix, 4), 2, 3);
    grid->addWidget(Column(ui.hintVBR, 5, Qt::AlignRight), 2, 4);
    grid->setColumnStretch(3, 1);
    root->addWidget(gridFrame);

    QFrame* previewRow = MakeRowFrame("previewFrame", this);
    auto* previewLayout = static_cast<QBoxLayout*>(previewRow->layout());
    previewLayout->setSpacing(8);
    previewLayout->addWidget(ui.previewButton);
    previewLayout->addWidget(GUI::CreateTableCell(ui.previewTimeSpin, "previewTimeSpinFrame"));
    previewLayout->addWidget(ui.timeSuffix);
    previewLayout->addWidget(ui.previewInfo);
    previewLayout->addStretch();
    root->addWidget(previewRow);

    QFrame* bottom = MakeRowFrame("bottomFrame", this);
    auto* bottomLayout = static_cast<QBoxLayout*>(bottom->layout());
    bottomLayout->setSpacing(8);
    bottomLayout->addWidget(ui.applyToAllCheckBox);
    bottomLayout->addWidget(ui.applyToAllLabel, 1);
    QFrame* buttons = MakeRowFrame("applyAndResetFrame", bottom);
    auto* buttonsLayout = static_cast<QBoxLayout*>(buttons->layout());
    buttonsLayout->setSpacing(8);
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(ui.resetButton);
    buttonsLayout->addWidget(ui.applyButton);
    bottomLayout->addWidget(buttons);
    root->addWidget(bottom);

    ui.Retranslate();
    GUI::RoundWidgetCorners(this);
    SetBitrateType(CBR);

    connect(ui.qualitySlider, &QSlider::valueChanged, this, &VideoQualityEditorWidget::OnQualitySliderChanged);
    connect(ui.sliderVBR, &QSlider::valueChanged, this, &VideoQualityEditorWidget::OnVBRSliderChanged);
    connect(ui.fileSizeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &VideoQualityEditorWidget::OnFileSizeSpinBoxChanged);
    connect(ui.currentBitrateSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &VideoQualityEditorWidget::OnBitrateSpinBoxChanged);
    connect(ui.fileSizeSpin, &QDoubleSpinBox::editingFinished, this, [this] {
        m_ui->sizeTyping = false;
        emit FileSizeEdited(m_fileSizeScaler.GetValue(m_ui->fileSizeSpin->value()));
    });
    connect(ui.currentBitrateSpin, &QDoubleSpinBox::editingFinished, this, [this] {
        m_ui->bitrateTyping = false;
        emit BitrateEdited(m_bitrateScaler.GetValue(m_ui->currentBitrateSpin->value()));
    });
    connect(ui.previewTimeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &VideoQualityEditorWidget::OnPreviewTimeChanged);
    connect(ui.bitrateTypeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        emit BitrateTypeChanged(static_cast<BitrateType>(m_ui->bitrateTypeComboBox->itemData(index, kTypeRole).toUInt()));
    });
    connect(ui.previewButton, &QPushButton::clicked, this, [this] {
        emit Accepted();
        emit PreviewClipRequested();
    });
    connect(ui.previewButton, &ProgressButton::Canceled, this, &VideoQualityEditorWidget::PreviewClipAborted);
    for (QPushButton* info : {ui.previewInfo, ui.hintVBR})
        connect(info, &QPushButton::clicked, this,
                [info] { QToolTip::showText(info->mapToGlobal(QPoint(0, 0)), info->toolTip(), info); });
    connect(ui.applyButton, &QPushButton::clicked, this, [this] {
        emit Accepted();
        hide();
    });
    connect(ui.resetButton, &QPushButton::clicked, this, [this] {
        ClearSpinFocus();
        emit Reset();
    });
    connect(ui.applyToAllLabel, &Gui::ExtendedLabel::clicked, ui.applyToAllCheckBox, &QCheckBox::toggle);
    connect(ui.applyToAllCheckBox, &QCheckBox::stateChanged, this,
            [this](int state) { emit ApplyToAllChanged(state == Qt::Checked); });
    RefreshLabels();
}

VideoQualityEditorWidget::~VideoQualityEditorWidget() = default;

void VideoQualityEditorWidget::ClearSpinFocus()
{
    m_ui->fileSizeSpin->clearFocus();
    m_ui->currentBitrateSpin->clearFocus();
    m_ui->previewTimeSpin->clearFocus();
}

void VideoQualityEditorWidget::RefreshLabels()
{
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
    m_ui->currentQualityLabel->setText(GetQualityText(m_quality));
    m_ui->sliderVBR->setToolTip(
        QStringLiteral("%1%2 (%3)").arg(m_ui->sliderVBR->value()).arg(QStringLiteral("%")).arg(GetQualityText(m_quality)));
}

void VideoQualityEditorWidget::SetQuality(Quality quality)
{
    m_quality = quality;
    RefreshLabels();
}

void VideoQualityEditorWidget::SetBitrateType(BitrateType type)
{
    const bool cbr = type == CBR;
    m_ui->frameCBR->setVisible(cbr);
    m_ui->topLabelCBR->setVisible(cbr);
    m_ui->frameVBR->setVisible(!cbr);
    m_ui->topLabelVBR->setVisible(!cbr);
    m_ui->currentBitrateSpin->setEnabled(cbr);
    m_ui->bitrateSuffix->setEnabled(cbr);
    m_ui->bitrateTypeComboBox->setCurrentIndex(static_cast<int>(type));
    adjustSize();
}

void VideoQualityEditorWidget::SetBitrateTypeSelectionEnabled(bool enabled) { m_ui->bitrateTypeComboBox->setEnabled(enabled); }

void VideoQualityEditorWidget::SetFileSize(unsigned long long size)
{
    if (m_ui->sizeTyping)
        return;
    m_fileSizeScaler.SetValue(size);
    const double scaled = m_fileSizeScaler.GetScaledValue(size);
    const QSignalBlocker blocker(m_ui->fileSizeSpin);
    m_ui->fileSizeSpin->setDecimals(size < 1000 ? 0 : (scaled < 100 ? 2 : 1));
    m_ui->fileSizeSpin->setRange(m_fileSizeScaler.GetScaledValue(m_minFileSize), m_fileSizeScaler.GetScaledValue(m_maxFileSize));
    m_ui->fileSizeSpin->setValue(scaled);
    m_ui->sizeSuffix->setText(m_fileSizeScaler.GetTag());
}

void VideoQualityEditorWidget::SetFileSizeBounds(unsigned long long minimum, unsigned long long maximum)
{
    m_minFileSize = minimum;
    m_maxFileSize = maximum;
}

void VideoQualityEditorWidget::SetBitrate(unsigned long long bitrate)
{
    m_ui->qualitySlider->setValue(m_sliderConverter.GetPosition(bitrate));
    if (m_ui->bitrateTyping)
        return;
    m_bitrateScaler.SetValue(bitrate);
    const double scaled = m_bitrateScaler.GetScaledValue(bitrate);
    const QSignalBlocker blocker(m_ui->currentBitrateSpin);
    m_ui->currentBitrateSpin->setDecimals(bitrate < 1000000 ? 0 : (scaled < 100 ? 2 : 1));
    m_ui->currentBitrateSpin->setRange(m_bitrateScaler.GetScaledValue(m_minBitrate), m_bitrateScaler.GetScaledValue(m_maxBitrate));
    m_ui->currentBitrateSpin->setValue(scaled);
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
}

void VideoQualityEditorWidget::SetBitrateBounds(unsigned long long current, unsigned long long minimum,
                                                unsigned long long maximum, unsigned long long defaultBitrate)
{
    m_minBitrate = minimum;
    m_maxBitrate = maximum;
    m_sliderConverter.Initialize(m_ui->qualitySlider->minimum(), m_ui->qualitySlider->maximum(), minimum, maximum,
                                 defaultBitrate);
    const QSignalBlocker blocker(m_ui->qualitySlider);
    m_ui->qualitySlider->setValue(m_sliderConverter.GetPosition(current));
}

void VideoQualityEditorWidget::SetVBRQuality(int quality)
{
    {
        const QSignalBlocker blocker(m_ui->sliderVBR);
        m_ui->sliderVBR->setValue(quality);
    }
    RefreshLabels();
}

void VideoQualityEditorWidget::SetPreviewClipDuration(long long duration)
{
    const QSignalBlocker blocker(m_ui->previewTimeSpin);
    m_ui->previewTimeSpin->setValue(static_cast<double>(duration) / 60000000.0);
}

void VideoQualityEditorWidget::SetPreviewClipDurationBounds(long long minimum, long long maximum)
{
    const QSignalBlocker blocker(m_ui->previewTimeSpin);
    m_ui->previewTimeSpin->setRange(static_cast<double>(minimum) / 60000000.0, static_cast<double>(maximum) / 60000000.0);
}

void VideoQualityEditorWidget::SetPreviewClipStatus(bool running)
{
    UI& ui = *m_ui;
    repaint();
    ui.previewButton->SetProgressEnabled(running);
    if (running)
        ui.enabledSaver.SaveAndDisable({ui.previewTimeSpin, ui.bitrateLabel, ui.bitrateTypeComboBox, ui.sizeSuffix,
                                        ui.currentBitrateSpin, ui.applyToAllCheckBox, ui.applyToAllLabel, ui.frameCBR,
                                        ui.frameVBR, ui.topLabelCBR, ui.topLabelVBR, ui.bitrateSuffix, ui.timeSuffix,
                                        ui.previewInfo, ui.hintVBR, ui.applyButton, ui.resetButton});
    else
        ui.enabledSaver.Restore();
}

void VideoQualityEditorWidget::SetPreviewClipProgress(const Progress& progress) { m_ui->previewButton->SetProgress(progress); }

void VideoQualityEditorWidget::SetEnabled(bool enabled, DisabledReason reason)
{
    if (!enabled)
        m_ui->warningLabel->setText(reason == NoMediaStreams
                                        ? Tr("<b>The are no media streams in <br>output file</b>")
                                        : Tr("<b>Sorry, You can not change output size for <br>such format</b>"));
    m_ui->warningLabel->setVisible(!enabled);
    setEnabled(enabled);
    adjustSize();
}

void VideoQualityEditorWidget::SetApplyToAll(bool applyToAll) { m_ui->applyToAllCheckBox->setChecked(applyToAll); }
void VideoQualityEditorWidget::SetApplyEnabled(bool enabled) { m_ui->applyButton->setEnabled(enabled); }
void VideoQualityEditorWidget::SetResetEnabled(bool enabled) { m_ui->resetButton->setEnabled(enabled); }

void VideoQualityEditorWidget::ResetToDefaults()
{
    ClearSpinFocus();
    emit Reset();
}

void VideoQualityEditorWidget::OnQualitySliderChanged(int value)
{
    if (m_updating)
        return;
    m_updating = true;
    m_ui->currentBitrateSpin->clearFocus();
    m_ui->fileSizeSpin->clearFocus();
    emit BitrateEdited(m_sliderConverter.GetBitrate(value));
    m_updating = false;
}

void VideoQualityEditorWidget::OnVBRSliderChanged(int value)
{
    if (m_updating)
        return;
    m_updating = true;
    emit VBRQualityEdited(value);
    m_updating = false;
}

void VideoQualityEditorWidget::OnBitrateSpinBoxChanged(double value)
{
    m_ui->bitrateTyping = true;
    if (m_updating)
        return;
    m_updating = true;
    emit BitrateEdited(m_bitrateScaler.GetValue(value));
    m_updating = false;
}

void VideoQualityEditorWidget::OnFileSizeSpinBoxChanged(double value)
{
    m_ui->sizeTyping = true;
    if (m_updating)
        return;
    // Under the guard too: the slider then follows the typed size without answering with
    // a bitrate of its own, which would replace the size the user is typing.
    m_updating = true;
    emit FileSizeEdited(m_fileSizeScaler.GetValue(value));
    m_updating = false;
}

void VideoQualityEditorWidget::OnPreviewTimeChanged(double minutes)
{
    emit PreviewClipDurationChanged(static_cast<avTime>(std::trunc(minutes * 60000000.0)));
}

void VideoQualityEditorWidget::showEvent(QShowEvent* event)
{
    MFrame::showEvent(event);
    adjustSize();
}

void VideoQualityEditorWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_bitrateScaler = MakeBitrateScaler(m_bitrateScaler.GetLastValue());
        m_fileSizeScaler = MakeFileSizeScaler(m_fileSizeScaler.GetLastValue());
        m_ui->Retranslate();
        m_ui->sizeSuffix->setText(m_fileSizeScaler.GetTag());
        RefreshLabels();
    }
    MFrame::changeEvent(event);
}

}  // namespace Tavrin::Converter
