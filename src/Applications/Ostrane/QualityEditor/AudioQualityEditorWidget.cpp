/*
 * Builds the audio quality form and translates between its controls and bitrates. The positions of
 * the quality slider and the bitrate box are both indexes into one list of available bitrates, so
 * SetAvailableBitrateList has to run before SetBitrate can find a value. Edits leave as signals,
 * while values set from outside are written with signals blocked, or under a guard flag, so that
 * they do not return as edits. The size has two steps: SetSizeStatus shows progress or a
 * placeholder, and SetFileSize then puts in the number.
 */
#include "src/Applications/Ostrane/QualityEditor/AudioQualityEditorWidget.h"

#include "Gui/ExtendedLabel.h"
#include "Gui/StyleHelpers.h"
#include "src/Applications/Ostrane/ProgressButton.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QMovie>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

#include <cmath>

namespace Tavrin::Converter {

namespace {

// Looks texts up in a fixed translation context instead of one named after this class; a text
// missing from that context appears untranslated.
QString Tr(const char* text) { return QCoreApplication::translate("ItemQualityEditor", text); }

}  // namespace

// Extends Controls with the widgets that only the audio editor has. The pointers own nothing, as
// the widgets belong to their Qt parents.
struct AudioQualityEditorWidget::UI : Controls {
    QComboBox* currentBitrateComboBox = nullptr;
    QLabel* topLabel = nullptr;
    QLabel* bitrateTypeLabel = nullptr;
    QLabel* currentSizeLabel = nullptr;
    QLabel* loadingIndicator = nullptr;
    QMovie* loadingAnimation = nullptr;
    QPushButton* bitrateInfo = nullptr;
    QStackedWidget* bitrateTypeStackedWidget = nullptr;
    QStackedWidget* qualityStackedWidget = nullptr;
    QTimer* sizeTimer = nullptr;
    // Kept for OnSizeTimer, which runs later and has to know whether a prediction is still going
    // on.
    IItemSizePredictor::Status lastSizeStatus = IItemSizePredictor::None;
    QString animationFile;

    void Retranslate()
    {
        topLabel->setText(Tr("Set the preferred output quality"));
        bitrateTypeLabel->setText(Tr("CBR"));
        bitrateInfo->setToolTip(QCoreApplication::translate(
            "AudioQualityEditor",
            "<b>VBR (variable bitrate)</b> can make files 2-3 times smaller with the same quality, but can't predict the "
            "exact file size<br><b>CBR (constant bitrate)</b> allows to create files with fixed size (recommended for DVD "
            "recording, streaming)"));
    }
};

AudioQualityEditorWidget::AudioQualityEditorWidget(QWidget* parent)
    : BitrateQualityEditorWidget(parent, QStringLiteral("AudioQualityEditor")), m_ui(std::make_unique<UI>())
{
    UI& ui = *m_ui;
    // Must precede the Create calls that take no target, since they put their widgets into the
    // controls bound here; ui.applyToAllLabel, for one, is used right after CreateApplyToAllLabel.
    BindControls(ui);
    // The cast is unchecked and relies on the base class having installed a vertical layout.
    auto* root = static_cast<QVBoxLayout*>(layout());

    CreateApplyAndReset();
    ui.qualitySlider = new QSlider(Qt::Horizontal, this);
    ui.qualitySlider->setObjectName("qualitySlider");
    // Holds a single position until SetAvailableBitrateList knows how many bitrates there are.
    ui.qualitySlider->setRange(0, 0);
    ui.qualitySlider->setSingleStep(1);
    ui.qualitySlider->setPageStep(1);
    CreateVBRSlider(this);
    ui.previewTimeSpin = CreateSpin(this, "previewTimeSpin", "previewTimeLineEdit", 1);
    ui.currentBitrateComboBox = new QComboBox(this);
    ui.currentBitrateComboBox->setObjectName("currentBitrateComboBox");
    CreateBitrateTypeComboBox();
    CreatePreviewAndApplyToAll();
    auto label = [this](const char* name, const QString& text = {}) { return CreateLabel(this, name, text); };
    ui.sizeSuffix = label("sizeSuffix", Tr("MB"));
    CreateWarningLabel();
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
    CreateApplyToAllLabel();
    ui.applyToAllLabel->setWordWrap(true);
    ui.previewInfo = CreateHelpButton("previewInfo");
    ui.bitrateInfo = CreateHelpButton("bitrateInfo");
    ui.bitrateTypeStackedWidget = new QStackedWidget(this);
    ui.bitrateTypeStackedWidget->setObjectName("bitrateTypeStackedWidget");
    // Page 0 offers the choice of type and page 1 is a plain CBR label;
    // SetBitrateTypeSelectionEnabled selects them by these indexes.
    ui.bitrateTypeStackedWidget->addWidget(ui.bitrateTypeComboBox);
    ui.bitrateTypeStackedWidget->addWidget(ui.bitrateTypeLabel);
    ui.qualityStackedWidget = new QStackedWidget(this);
    ui.qualityStackedWidget->setObjectName("qualityStackedWidget");
    // SetBitrateType uses the number of the bitrate type as the page index, so the order of these
    // pages has to follow the values of that enumeration.
    ui.qualityStackedWidget->addWidget(ui.qualitySlider);
    ui.qualityStackedWidget->addWidget(ui.sliderVBR);
    ui.sizeTimer = new QTimer(this);
    ui.sizeTimer->setObjectName("sizeTimer");
    ui.sizeTimer->setSingleShot(true);
    // Half a second of grace: a prediction that ends sooner shows no loading animation, which
    // avoids a flicker on quick edits.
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

    root->addWidget(CreateBottomRow());

    Retranslate();
    GUI::RoundWidgetCorners(this);
    SetLoadingAnimation(QString::fromLatin1(DEFAULT_LOADING_ANIMATION));

    // Connected after the form is complete, so the ranges and texts set during construction do not
    // reach the handlers.
    connect(ui.qualitySlider, &QSlider::valueChanged, this, &AudioQualityEditorWidget::OnQualitySliderChanged);
    connect(ui.currentBitrateComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AudioQualityEditorWidget::OnBitrateComboBoxSelected);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so the
    // call to SetBitrateType here and those from outside do not loop back. The type is read from
    // the entry's data rather than from its position.
    connect(ui.bitrateTypeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const auto type = static_cast<BitrateType>(m_ui->bitrateTypeComboBox->itemData(index, BitrateTypeRole).toUInt());
        SetBitrateType(type);
        emit BitrateTypeChanged(type);
    });
    ConnectSharedControls({ui.previewInfo, ui.bitrateInfo});
    connect(ui.sizeTimer, &QTimer::timeout, this, &AudioQualityEditorWidget::OnSizeTimer);
    RefreshLabels();
}

AudioQualityEditorWidget::~AudioQualityEditorWidget() = default;

void AudioQualityEditorWidget::Retranslate()
{
    RetranslateShared();
    m_ui->Retranslate();
}

void AudioQualityEditorWidget::RefreshLabels()
{
    BitrateQualityEditorWidget::RefreshLabels();
    // The slider has no text of its own, so its tooltip names the quality level. It is renewed
    // here to follow both a new level and a new language.
    m_ui->qualitySlider->setToolTip(GetQualityText(m_quality));
}

void AudioQualityEditorWidget::ClearEditFocus() { m_ui->previewTimeSpin->clearFocus(); }

// Only updates the display and emits nothing. The bitrate box and its unit are greyed out for VBR,
// where the quality slider of the other page sets the output.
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
    // The scaler gets the value first because the scaled number and the unit are both read from it
    // afterwards.
    m_fileSizeScaler.SetValue(size);
    const double scaled = m_fileSizeScaler.GetScaledValue(size);
    // Fewer decimals as the number grows: none below 1000 bytes, two for a scaled value under 100
    // and one from there on. A scaled 12.5 is shown as 12.50 and 250 as 250.0, with the system's
    // decimal separator.
    const int decimals = size < 1000 ? 0 : (scaled < 100 ? 2 : 1);
    m_ui->currentSizeLabel->setText(QLocale::system().toString(scaled, 'f', decimals));
    m_ui->sizeSuffix->setText(m_fileSizeScaler.GetTag());
}

void AudioQualityEditorWidget::SetSizeStatus(IItemSizePredictor::Status status)
{
    UI& ui = *m_ui;
    ui.lastSizeStatus = status;
    if (status == IItemSizePredictor::Predicting) {
        // A running timer is left alone, so repeated reports of the same prediction do not keep
        // pushing the animation back.
        if (!ui.sizeTimer->isActive())
            ui.sizeTimer->start();
        return;
    }
    // Any other status ends the waiting display, whether or not the timer had already fired, and
    // brings the number and unit back.
    ui.loadingAnimation->stop();
    ui.loadingIndicator->setVisible(false);
    ui.sizeTimer->stop();
    ui.currentSizeLabel->setVisible(true);
    ui.sizeSuffix->setVisible(true);
    // A placeholder for statuses that bring no size. A caller that has one must call SetFileSize
    // after this method, or the placeholder remains.
    ui.currentSizeLabel->setText(GetQualityText(Undefined));
}

void AudioQualityEditorWidget::OnSizeTimer()
{
    UI& ui = *m_ui;
    // Checks the latest status, so the animation cannot replace a size that has arrived in the
    // meantime.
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
        // Entries are found by their text, so scaling and number format must be the same as in
        // SetAvailableBitrateList. With this format 128.0 reads 128, while 1411.2 keeps its
        // fraction.
        const int found = m_ui->currentBitrateComboBox->findText(QString::number(m_bitrateScaler.GetScaledValue(bitrate), 'g', 6));
        if (found >= 0)
            m_ui->currentBitrateComboBox->setCurrentIndex(found);
    }
    // Read back from the box, so the slider follows it even if no entry matched and the old
    // selection stayed. An empty box gives -1, which the slider limits to its minimum of 0.
    const int index = m_ui->currentBitrateComboBox->currentIndex();
    {
        const QSignalBlocker blocker(m_ui->qualitySlider);
        m_ui->qualitySlider->setValue(index);
    }
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
}

void AudioQualityEditorWidget::SetAvailableBitrateList(const std::vector<unsigned long long>& bitrates)
{
    // An empty list is ignored and the previous entries remain, so box, slider and stored list
    // keep matching.
    if (bitrates.empty())
        return;
    m_availableBitrates = bitrates;
    {
        const QSignalBlocker blocker(m_ui->currentBitrateComboBox);
        // Clearing and refilling moves the current index, and each move would otherwise be
        // reported as a bitrate chosen by the user.
        m_ui->currentBitrateComboBox->clear();
        for (const unsigned long long b : bitrates) {
            m_bitrateScaler.SetValue(b);
            m_ui->currentBitrateComboBox->addItem(QString::number(m_bitrateScaler.GetScaledValue(b), 'g', 6));
        }
    }
    // The slider counts from 0, so five bitrates give positions 0 to 4. A lower maximum can move
    // the slider and start an edit from here; the controller blocks this widget's signals while it
    // fills the list.
    m_ui->qualitySlider->setMaximum(static_cast<int>(bitrates.size()) - 1);
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
}

void AudioQualityEditorWidget::SetPreviewClipStatus(bool running)
{
    UI& ui = *m_ui;
    ShowPreviewClipRunning(running, {ui.previewTimeSpin, ui.topLabel, ui.bitrateLabel, ui.bitrateTypeComboBox, ui.sizeSuffix,
                                     ui.timeSuffix, ui.bitrateSuffix, ui.previewInfo, ui.bitrateInfo,
                                     ui.currentBitrateComboBox, ui.applyButton, ui.resetButton, ui.applyToAllCheckBox,
                                     ui.applyToAllLabel});
}

void AudioQualityEditorWidget::SetEnabled(bool enabled, DisabledReason reason)
{
    UI& ui = *m_ui;
    if (!enabled) {
        ui.currentSizeLabel->setText(QLocale::system().toString(0.0, 'f', 2));
        // Selecting entry 0 would otherwise be taken as an edit to the first available bitrate.
        // The blocker lasts to the end of this block.
        const QSignalBlocker blocker(ui.currentBitrateComboBox);
        ui.currentBitrateComboBox->insertItem(0, QStringLiteral("0"));
        ui.currentBitrateComboBox->setCurrentIndex(0);
    }
    ShowEnabled(enabled, reason);
}

QString AudioQualityEditorWidget::GetLoadingAnimation() const { return m_ui->animationFile; }

void AudioQualityEditorWidget::SetLoadingAnimation(const QString& fileName)
{
    m_ui->animationFile = fileName;
    // Stopped before the file is changed. The new animation does not start here but the next time
    // OnSizeTimer fires during a prediction.
    m_ui->loadingAnimation->stop();
    m_ui->loadingAnimation->setFileName(fileName);
}

// Turns a slider position into a bitrate: with 128000, 192000 and 256000 available, position 1
// emits 192000. Positions outside the list are ignored.
void AudioQualityEditorWidget::OnQualitySliderChanged(int value)
{
    if (m_updating)
        return;
    // Held while the signal is delivered, so a slot that sets values on this widget in reply
    // cannot set off a second edit. Both bitrate handlers share the flag, which also keeps slider
    // and box from triggering each other.
    m_updating = true;
    if (!m_availableBitrates.empty() && value >= 0 && static_cast<std::size_t>(value) < m_availableBitrates.size()) {
        m_ui->currentBitrateComboBox->clearFocus();
        m_ui->currentSizeLabel->clearFocus();
        emit BitrateEdited(m_availableBitrates[static_cast<std::size_t>(value)]);
    }
    m_updating = false;
}

void AudioQualityEditorWidget::OnBitrateComboBoxSelected(int index)
{
    // An index of -1, which an empty box reports, is rejected before the conversion to an unsigned
    // type would turn it into a huge number.
    if (m_updating || m_availableBitrates.empty() || index < 0 || static_cast<std::size_t>(index) >= m_availableBitrates.size())
        return;
    m_updating = true;
    emit BitrateEdited(m_availableBitrates[static_cast<std::size_t>(index)]);
    m_updating = false;
}

}  // namespace Tavrin::Converter
