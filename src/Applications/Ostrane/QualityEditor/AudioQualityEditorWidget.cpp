#include "src/Applications/Ostrane/QualityEditor/AudioQualityEditorWidget.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMovie>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace Tavrin::Converter {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("ItemQualityEditor", text); }

constexpr int kTypeRole = Qt::UserRole + 1;

}  // namespace

UnitScaler MakeFileSizeScaler(unsigned long long value)
{
    return UnitScaler({{0ULL, Tr("B")},
                       {1000ULL, Tr("KB")},
                       {1000000ULL, Tr("MB")},
                       {1000000000ULL, Tr("GB")},
                       {1000000000000ULL, Tr("TB")}},
                      value);
}

UnitScaler MakeBitrateScaler(unsigned long long value)
{
    return UnitScaler({{0ULL, Tr("b/s")}, {1000ULL, Tr("Kb/s")}, {1000000ULL, Tr("Mb/s")}, {1000000000ULL, Tr("Gb/s")}}, value);
}

struct AudioQualityEditorWidget::UI {
    QPushButton* applyButton = nullptr;
    QPushButton* resetButton = nullptr;
    QSlider* qualitySlider = nullptr;
    QSlider* sliderVBR = nullptr;
    QDoubleSpinBox* previewTimeSpin = nullptr;
    QComboBox* currentBitrateComboBox = nullptr;
    QComboBox* bitrateTypeComboBox = nullptr;
    ProgressButton* previewButton = nullptr;
    QCheckBox* applyToAllCheckBox = nullptr;
    QLabel* sizeSuffix = nullptr;
    QLabel* warningLabel = nullptr;
    QLabel* topLabel = nullptr;
    QLabel* fileSizeLabel = nullptr;
    QLabel* bitrateLabel = nullptr;
    QLabel* qualityLabel = nullptr;
    QLabel* currentQualityLabel = nullptr;
    QLabel* bitrateSuffix = nullptr;
    QLabel* timeSuffix = nullptr;
    QLabel* bitrateTypeLabel = nullptr;
    QLabel* currentSizeLabel = nullptr;
    QLabel* loadingIndicator = nullptr;
    QMovie* loadingAnimation = nullptr;
    Gui::ExtendedLabel* applyToAllLabel = nullptr;
    QPushButton* previewInfo = nullptr;
    QPushButton* bitrateInfo = nullptr;
    QStackedWidget* bitrateTypeStackedWidget = nullptr;
    QStackedWidget* qualityStackedWidget = nullptr;
    WidgetEnabledSaver enabledSaver;
    QTimer* sizeTimer = nullptr;
    IItemSizePredictor::Status lastSizeStatus = IItemSizePredictor::None;
    QString animationFile;

    void Retranslate()
    {
        applyButton->setText(Tr("Apply"));
        resetButton->setText(Tr("Reset"));
        bitrateTypeComboBox->setItemText(0, Tr("CBR"));
        bitrateTypeComboBox->setItemText(1, Tr("VBR"));
        previewButton->SetButtonText(Tr("Preview"));
        topLabel->setText(Tr("Set the preferred output quality"));
        fileSizeLabel->setText(Tr("Size:"));
        bitrateLabel->setText(Tr("Bitrate type:"));
        qualityLabel->setText(Tr("Quality:"));
        timeSuffix->setText(Tr("min."));
        bitrateTypeLabel->setText(Tr("CBR"));
        applyToAllLabel->SetOriginalText(Tr("Apply bitrate to all files"));
        previewInfo->setToolTip(Tr("Convert the selected period <br> edit the video and assess whether you are satisfied "
                                   "with the quality before converting the whole file to the whole"));
        bitrateInfo->setToolTip(QCoreApplication::translate(
            "AudioQualityEditor",
            "<b>VBR (variable bitrate)</b> can make files 2-3 times smaller with the same quality, but can't predict the "
            "exact file size<br><b>CBR (constant bitrate)</b> allows to create files with fixed size (recommended for DVD "
            "recording, streaming)"));
    }
};

AudioQualityEditorWidget::AudioQualityEditorWidget(QWidget* parent)
    : MFrame(parent, QStringLiteral("AudioQualityEditor")),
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
    ui.qualitySlider = new QSlider(Qt::Horizontal, this);
    ui.qualitySlider->setObjectName("qualitySlider");
    ui.qualitySlider->setRange(0, 0);
    ui.qualitySlider->setSingleStep(1);
    ui.qualitySlider->setPageStep(1);
    ui.sliderVBR = new QSlider(Qt::Horizontal, this);
    ui.sliderVBR->setObjectName("sliderVBR");
    ui.sliderVBR->setRange(1, 100);
    ui.sliderVBR->setSingleStep(1);
    ui.sliderVBR->setPageStep(10);
    ui.previewTimeSpin = new QDoubleSpinBox(this);
    ui.previewTimeSpin->setObjectName("previewTimeSpin");
    ui.previewTimeSpin->setDecimals(1);
    ui.previewTimeSpin->setRange(0, 4294967295.0);
    ui.previewTimeSpin->setSingleStep(1);
    ui.previewTimeSpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ui.previewTimeSpin->findChild<QLineEdit*>()->setObjectName("previewTimeLineEdit");
    ui.currentBitrateComboBox = new QComboBox(this);
    ui.currentBitrateComboBox->setObjectName("currentBitrateComboBox");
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
    auto label = [this](const char* name, const QString& text = {}) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    ui.sizeSuffix = label("sizeSuffix", Tr("MB"));
    ui.warningLabel = label("warningLabel");
    ui.warningLabel->setWordWrap(true);
    ui.warningLabel->setVisible(false);
    ui.topLabel = label("topLabel");
    ui.fileSizeLabel = label("fileSizeLabel");
    ui.bitrateLabel = label("bitrateLabel");
    ui.qualityLabel = label("qualityLabel");
    ui.currentQualityLabel = label("currentQualityLabel");
    ui.bitrateSuffix = label("bitrateSuffix", Tr("Kb/s"));
    ui.timeSuffix = label("timeSuffix");
    ui.bitrateTypeLabel = label("bitrateTypeLabel");
    ui.currentSizeLabel = label("currentSizeLabel");
    ui.loadingIndicator = label("loadingIndicator");
    ui.loadingIndicator->setScaledContents(true);
    ui.loadingIndicator->setFixedSize(16, 16);
    ui.loadingIndicator->setVisible(false);
    ui.loadingAnimation = new QMovie(this);
    ui.loadingAnimation->setObjectName("loadingAnimation");
    ui.loadingIndicator->setMovie(ui.loadingAnimation);
    ui.applyToAllLabel = new Gui::ExtendedLabel(this);
    ui.applyToAllLabel->setObjectName("applyToAllLabel");
    ui.applyToAllLabel->setWordWrap(true);
    ui.previewInfo = new QPushButton(this);
    ui.previewInfo->setObjectName("previewInfo");
    Util::ApplyWidgetStyle(ui.previewInfo, "helpButton");
    ui.bitrateInfo = new QPushButton(this);
    ui.bitrateInfo->setObjectName("bitrateInfo");
    Util::ApplyWidgetStyle(ui.bitrateInfo, "helpButton");
    ui.bitrateTypeStackedWidget = new QStackedWidget(this);
    ui.bitrateTypeStackedWidget->setObjectName("bitrateTypeStackedWidget");
    ui.bitrateTypeStackedWidget->addWidget(ui.bitrateTypeComboBox);
    ui.bitrateTypeStackedWidget->addWidget(ui.bitrateTypeLabel);
    ui.qualityStackedWidget = new QStackedWidget(this);
    ui.qualityStackedWidget->setObjectName("qualityStackedWidget");
    ui.qualityStackedWidget->addWidget(ui.qualitySlider);
    ui.qualityStackedWidget->addWidget(ui.sliderVBR);
    ui.sizeTimer = new QTimer(this);
    ui.sizeTimer->setObjectName("sizeTimer");
    ui.sizeTimer->setSingleShot(true);
    ui.sizeTimer->setInterval(500);

    // Rows, top to bottom.
    root->addWidget(ui.warningLabel);
    root->addWidget(ui.topLabel);
    QFrame* qualityFrame = MakeRowFrame("qualityFrame", this, true);
    QFrame* sliderRow = MakeRowFrame("qualitySliderFrame", qualityFrame);
    sliderRow->layout()->setSpacing(8);
    sliderRow->layout()->addWidget(ui.qualityLabel);
    sliderRow->layout()->addWidget(GUI::CreateTableCell(ui.qualityStackedWidget, "qualitySliderCell"));
    QFrame* levelRow = MakeRowFrame("qualityLabelFrame", qualityFrame);
    static_cast<QBoxLayout*>(levelRow->layout())->addStretch();
    levelRow->layout()->addWidget(ui.currentQualityLabel);
    qualityFrame->layout()->addWidget(sliderRow);
    qualityFrame->layout()->addWidget(levelRow);
    root->addWidget(qualityFrame);

    QFrame* sizeRow = MakeRowFrame("fileSizeFrame", this);
    auto* sizeLayout = static_cast<QBoxLayout*>(sizeRow->layout());
    sizeLayout->setSpacing(4);
    sizeLayout->addWidget(ui.fileSizeLabel);
    sizeLayout->addWidget(ui.currentSizeLabel);
    sizeLayout->addWidget(ui.loadingIndicator);
    sizeLayout->addWidget(ui.sizeSuffix);
    sizeLayout->addStretch();
    root->addWidget(sizeRow);

    QFrame* bitrateRow = MakeRowFrame("bitrateFrame", this);
    auto* bitrateLayout = static_cast<QBoxLayout*>(bitrateRow->layout());
    bitrateLayout->setSpacing(8);
    bitrateLayout->addWidget(ui.bitrateLabel);
    bitrateLayout->addWidget(ui.bitrateTypeStackedWidget);
    bitrateLayout->addWidget(GUI::CreateTableCell(ui.currentBitrateComboBox, "currentBitrateComboBoxFrame"));
    bitrateLayout->addWidget(ui.bitrateSuffix);
    bitrateLayout->addStretch();
    bitrateLayout->addWidget(ui.bitrateInfo);
    root->addWidget(bitrateRow);

    QFrame* previewRow = MakeRowFrame("previewFrame", this);
    auto* previewLayout = static_cast<QBoxLayout*>(previewRow->layout());
    previewLayout->setSpacing(8);
    previewLayout->addWidget(GUI::CreateTableCell(ui.previewButton, "previewButtonFrame"));
    previewLayout->addWidget(GUI::CreateTableCell(ui.previewTimeSpin, "previewTimeSpinFrame"));
    previewLayout->addWidget(ui.timeSuffix);
    previewLayout->addStretch();
    previewLayout->addWidget(ui.previewInfo);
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
    SetLoadingAnimation(QString::fromLatin1(DEFAULT_LOADING_ANIMATION));

    connect(ui.qualitySlider, &QSlider::valueChanged, this, &AudioQualityEditorWidget::OnQualitySliderChanged);
    connect(ui.sliderVBR, &QSlider::valueChanged, this, &AudioQualityEditorWidget::OnVBRSliderChanged);
    connect(ui.currentBitrateComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AudioQualityEditorWidget::OnBitrateComboBoxSelected);
    connect(ui.previewTimeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &AudioQualityEditorWidget::OnPreviewTimeChanged);
    connect(ui.bitrateTypeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const auto type = static_cast<BitrateType>(m_ui->bitrateTypeComboBox->itemData(index, kTypeRole).toUInt());
        SetBitrateType(type);
        emit BitrateTypeChanged(type);
    });
    connect(ui.previewButton, &QPushButton::clicked, this, [this] {
        emit Accepted();
        emit PreviewClipRequested();
    });
    connect(ui.previewButton, &ProgressButton::Canceled, this, &AudioQualityEditorWidget::PreviewClipAborted);
    for (QPushButton* info : {ui.previewInfo, ui.bitrateInfo})
        connect(info, &QPushButton::clicked, this,
                [info] { QToolTip::showText(info->mapToGlobal(QPoint(0, 0)), info->toolTip(), info); });
    connect(ui.applyButton, &QPushButton::clicked, this, [this] {
        emit Accepted();
        hide();
    });
    connect(ui.resetButton, &QPushButton::clicked, this, [this] {
        m_ui->previewTimeSpin->clearFocus();
        emit Reset();
    });
    connect(ui.applyToAllLabel, &Gui::ExtendedLabel::clicked, ui.applyToAllCheckBox, &QCheckBox::toggle);
    connect(ui.applyToAllCheckBox, &QCheckBox::stateChanged, this,
            [this](int state) { emit ApplyToAllChanged(state == Qt::Checked); });
    connect(ui.sizeTimer, &QTimer::timeout, this, &AudioQualityEditorWidget::OnSizeTimer);
    RefreshLabels();
}

AudioQualityEditorWidget::~AudioQualityEditorWidget() = default;

void AudioQualityEditorWidget::RefreshLabels()
{
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
    m_ui->currentQualityLabel->setText(GetQualityText(m_quality));
    m_ui->qualitySlider->setToolTip(GetQualityText(m_quality));
    m_ui->sliderVBR->setToolTip(QStringLiteral("%1%2 (%3)").arg(m_ui->sliderVBR->value()).arg(QStringLiteral("%")).arg(GetQualityText(m_quality)));
}

void AudioQualityEditorWidget::SetQuality(Quality quality)
{
    m_quality = quality;
    RefreshLabels();
}

void AudioQualityEditorWidget::SetBitrateType(BitrateType type)
{
    const bool cbr = type == CBR;
    m_ui->currentBitrateComboBox->setEnabled(cbr);
    m_ui->bitrateSuffix->setEnabled(cbr);
    m_ui->bitrateTypeComboBox->setCurrentIndex(static_cast<int>(type));
    m_ui->qualityStackedWidget->setCurrentIndex(static_cast<int>(type));
}

void AudioQualityEditorWidget::SetBitrateTypeSelectionEnabled(bool enabled)
{
    m_ui->bitrateTypeStackedWidget->setCurrentIndex(enabled ? 0 : 1);
}

void AudioQualityEditorWidget::SetFileSize(unsigned long long size)
{
    m_fileSizeScaler.SetValue(size);
    const double scaled = m_fileSizeScaler.GetScaledValue(size);
    const int decimals = size < 1000 ? 0 : (scaled < 100 ? 2 : 1);
    m_ui->currentSizeLabel->setText(QLocale::system().toString(scaled, 'f', decimals));
    m_ui->sizeSuffix->setText(m_fileSizeScaler.GetTag());
}

void AudioQualityEditorWidget::SetFileSizeBounds(unsigned long long minimum, unsigned long long maximum)
{
    m_minFileSize = minimum;
    m_maxFileSize = maximum;
}

void AudioQualityEditorWidget::SetSizeStatus(IItemSizePredictor::Status status)
{
    UI& ui = *m_ui;
    ui.lastSizeStatus = status;
    if (status == IItemSizePredictor::Predicting) {
        if (!ui.sizeTimer->isActive())
            ui.sizeTimer->start();
        return;
    }
    ui.loadingAnimation->stop();
    ui.loadingIndicator->setVisible(false);
    ui.sizeTimer->stop();
    ui.currentSizeLabel->setVisible(true);
    ui.sizeSuffix->setVisible(true);
    ui.currentSizeLabel->setText(GetQualityText(Undefined));
}

void AudioQualityEditorWidget::OnSizeTimer()
{
    UI& ui = *m_ui;
    if (ui.lastSizeStatus != IItemSizePredictor::Predicting)
        return;
    ui.currentSizeLabel->setVisible(false);
    ui.sizeSuffix->setVisible(false);
    ui.loadingIndicator->setVisible(true);
    ui.loadingAnimation->start();
}

void AudioQualityEditorWidget::SetBitrate(unsigned long long bitrate)
{
    m_bitrateScaler.SetValue(bitrate);
    {
        const QSignalBlocker blocker(m_ui->currentBitrateComboBox);
        const int found = m_ui->currentBitrateComboBox->findText(QString::number(m_bitrateScaler.GetScaledValue(bitrate), 'g', 6));
        if (found >= 0)
            m_ui->currentBitrateComboBox->setCurrentIndex(found);
    }
    const int index = m_ui->currentBitrateComboBox->currentIndex();
    {
        const QSignalBlocker blocker(m_ui->qualitySlider);
        m_ui->qualitySlider->setValue(index);
    }
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
}

void AudioQualityEditorWidget::SetAvailableBitrateList(const std::vector<unsigned long long>& bitrates)
{
    if (bitrates.empty())
        return;
    m_availableBitrates = bitrates;
    {
        const QSignalBlocker blocker(m_ui->currentBitrateComboBox);
        m_ui->currentBitrateComboBox->clear();
        for (const unsigned long long b : bitrates) {
            m_bitrateScaler.SetValue(b);
            m_ui->currentBitrateComboBox->addItem(QString::number(m_bitrateScaler.GetScaledValue(b), 'g', 6));
        }
    }
    m_ui->qualitySlider->setMaximum(static_cast<int>(bitrates.size()) - 1);
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
}

void AudioQualityEditorWidget::SetBitrateBounds(unsigned long long current, unsigned long long minimum,
                                                unsigned long long maximum, unsigned long long defaultBitrate)
{
    m_minBitrate = minimum;
    m_maxBitrate = maximum;
    m_sliderConverter.Initialize(m_ui->qualitySlider->minimum(), m_ui->qualitySlider->maximum(), minimum, maximum,
                                 defaultBitrate);
    const QSignalBlocker blocker(m_ui->qualitySlider);
    m_ui->qualitySlider->setValue(m_sliderConverter.GetPosition(current));
}

void AudioQualityEditorWidget::SetVBRQuality(int quality)
{
    {
        const QSignalBlocker blocker(m_ui->sliderVBR);
        m_ui->sliderVBR->setValue(quality);
    }
    RefreshLabels();
}

void AudioQualityEditorWidget::SetPreviewClipDuration(long long duration)
{
    const QSignalBlocker blocker(m_ui->previewTimeSpin);
    m_ui->previewTimeSpin->setValue(static_cast<double>(duration) / 60000000.0);
}

void AudioQualityEditorWidget::SetPreviewClipDurationBounds(long long minimum, long long maximum)
{
    const QSignalBlocker blocker(m_ui->previewTimeSpin);
    m_ui->previewTimeSpin->setRange(static_cast<double>(minimum) / 60000000.0, static_cast<double>(maximum) / 60000000.0);
}

void AudioQualityEditorWidget::SetPreviewClipStatus(bool running)
{
    UI& ui = *m_ui;
    repaint();
    ui.previewButton->SetProgressEnabled(running);
    if (running)
        ui.enabledSaver.SaveAndDisable({ui.previewTimeSpin, ui.topLabel, ui.bitrateLabel, ui.bitrateTypeComboBox,
                                        ui.sizeSuffix, ui.timeSuffix, ui.bitrateSuffix, ui.previewInfo, ui.bitrateInfo,
                                        ui.currentBitrateComboBox, ui.applyButton, ui.resetButton, ui.applyToAllCheckBox,
                                        ui.applyToAllLabel});
    else
        ui.enabledSaver.Restore();
}

void AudioQualityEditorWidget::SetPreviewClipProgress(const Progress& progress) { m_ui->previewButton->SetProgress(progress); }

void AudioQualityEditorWidget::SetEnabled(bool enabled, DisabledReason reason)
{
    UI& ui = *m_ui;
    if (!enabled) {
        ui.warningLabel->setText(reason == NoMediaStreams ? Tr("<b>The are no media streams in <br>output file</b>")
                                                          : Tr("<b>Sorry, You can not change output size for <br>such format</b>"));
        ui.currentSizeLabel->setText(QLocale::system().toString(0.0, 'f', 2));
        const QSignalBlocker blocker(ui.currentBitrateComboBox);
        ui.currentBitrateComboBox->insertItem(0, QStringLiteral("0"));
        ui.currentBitrateComboBox->setCurrentIndex(0);
    }
    ui.warningLabel->setVisible(!enabled);
    setEnabled(enabled);
    adjustSize();
}

void AudioQualityEditorWidget::SetApplyToAll(bool applyToAll) { m_ui->applyToAllCheckBox->setChecked(applyToAll); }
void AudioQualityEditorWidget::SetApplyEnabled(bool enabled) { m_ui->applyButton->setEnabled(enabled); }
void AudioQualityEditorWidget::SetResetEnabled(bool enabled) { m_ui->resetButton->setEnabled(enabled); }

void AudioQualityEditorWidget::ResetToDefaults()
{
    m_ui->previewTimeSpin->clearFocus();
    emit Reset();
}

QString AudioQualityEditorWidget::GetLoadingAnimation() const { return m_ui->animationFile; }

void AudioQualityEditorWidget::SetLoadingAnimation(const QString& fileName)
{
    m_ui->animationFile = fileName;
    m_ui->loadingAnimation->stop();
    m_ui->loadingAnimation->setFileName(fileName);
}

void AudioQualityEditorWidget::OnQualitySliderChanged(int value)
{
    if (m_updating)
        return;
    m_updating = true;
    if (!m_availableBitrates.empty() && value >= 0 && static_cast<std::size_t>(value) < m_availableBitrates.size()) {
        m_ui->currentBitrateComboBox->clearFocus();
        m_ui->currentSizeLabel->clearFocus();
        emit BitrateEdited(m_availableBitrates[static_cast<std::size_t>(value)]);
    }
    m_updating = false;
}

void AudioQualityEditorWidget::OnVBRSliderChanged(int value)
{
    if (m_updating)
        return;
    m_updating = true;
    emit VBRQualityEdited(value);
    m_updating = false;
}

void AudioQualityEditorWidget::OnBitrateComboBoxSelected(int index)
{
    if (m_updating || m_availableBitrates.empty() || index < 0 || static_cast<std::size_t>(index) >= m_availableBitrates.size())
        return;
    m_updating = true;
    emit BitrateEdited(m_availableBitrates[static_cast<std::size_t>(index)]);
    m_updating = false;
}

void AudioQualityEditorWidget::OnPreviewTimeChanged(double minutes)
{
    emit PreviewClipDurationChanged(static_cast<avTime>(std::trunc(minutes * 60000000.0)));
}

void AudioQualityEditorWidget::showEvent(QShowEvent* event)
{
    MFrame::showEvent(event);
    adjustSize();
}

void AudioQualityEditorWidget::changeEvent(QEvent* event)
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
