/*
 * Builds the panel's controls and converts between the scaled numbers they show and plain bytes or
 * bits per second. User edits leave as signals, and the setters bring the resulting values back,
 * usually while the edit is still being handled. Two kinds of guard keep this loop stable:
 * m_updating stops a handler from answering an edit already under way, and the typing flags stop
 * the setters from rewriting a spin box the user is typing in. A typing flag is raised by the
 * box's valueChanged and lowered by its editingFinished.
 */
#include "src/Applications/Ostrane/QualityEditor/VideoQualityEditorWidget.h"

#include "Gui/ExtendedLabel.h"
#include "Gui/StyleHelpers.h"
#include "src/Applications/Ostrane/ProgressButton.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace Tavrin::Converter {

namespace {

// The context is fixed, so the texts are looked up under ItemQualityEditor and not under this
// class's name.
QString Tr(const char* text) { return QCoreApplication::translate("ItemQualityEditor", text); }

// Every grid entry sits in a frame named after its column, for the style sheet.
GUI::MFrame* Column(QWidget* widget, int column, Qt::Alignment alignment = {})
{
    // The parent must be read before the layout takes the widget in: afterwards the widget's
    // parent is this frame. Column 3 gives the name "column3".
    auto* frame = new GUI::MFrame(widget->parentWidget(), QStringLiteral("column%1").arg(column));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget, 0, alignment);
    return frame;
}

}  // namespace

// Adds the video panel's own controls to the shared ones. The pointers declared here own nothing:
// the widgets belong to their Qt parents.
struct VideoQualityEditorWidget::UI : Controls {
    QDoubleSpinBox* fileSizeSpin = nullptr;
    QDoubleSpinBox* currentBitrateSpin = nullptr;
    QLabel* topLabelCBR = nullptr;
    QLabel* topLabelVBR = nullptr;
    QLabel* minVBRQualityLabel = nullptr;
    QLabel* maxVBRQualityLabel = nullptr;
    QPushButton* hintVBR = nullptr;
    GUI::MFrame* frameCBR = nullptr;
    GUI::MFrame* frameVBR = nullptr;
    // Set while the user types a bitrate. SetBitrate then moves only the slider and leaves the box
    // and its unit alone.
    bool bitrateTyping = false;
    // The same for the size box: while it is set, SetFileSize changes nothing.
    bool sizeTyping = false;

    void Retranslate()
    {
        topLabelCBR->setText(Tr("Set the preferred output size"));
        topLabelVBR->setText(Tr("Set the preferred output quality"));
        minVBRQualityLabel->setText(Tr("Smaller size"));
        maxVBRQualityLabel->setText(Tr("Better quality"));
        hintVBR->setToolTip(Tr("<b>VBR (variable bitrate)</b> can make files 2-3 times smaller with the same quality, but "
                               "can't predict the exact file size<br><b>CBR (constant bitrate)</b> allows to create files "
                               "with fixed size (recommended for DVD recording, streaming)"));
    }
};

// Creates the controls, then lays them out, then sets texts and the starting type, and connects
// this panel's own handlers after that, so building the panel does not look like a user edit.
VideoQualityEditorWidget::VideoQualityEditorWidget(QWidget* parent)
    : BitrateQualityEditorWidget(parent, QStringLiteral("VideoQualityEditor")), m_ui(std::make_unique<UI>())
{
    UI& ui = *m_ui;
    // Has to precede the Create calls, which put their controls into this structure: sliderVBR,
    // for one, is used right after CreateVBRSlider.
    BindControls(ui);
    // The cast is unchecked and relies on the base class having installed a vertical box layout.
    auto* root = static_cast<QVBoxLayout*>(layout());

    CreateApplyAndReset();
    ui.frameCBR = new GUI::MFrame(this, QStringLiteral("frameCBR"));
    ui.frameVBR = new GUI::MFrame(this, QStringLiteral("frameVBR"));
    ui.qualitySlider = new QSlider(Qt::Horizontal, ui.frameCBR);
    ui.qualitySlider->setObjectName("qualitySlider");
    // Positions, not bitrates: m_sliderConverter translates in both directions.
    ui.qualitySlider->setRange(0, 1000);
    CreateVBRSlider(ui.frameVBR);
    ui.sliderVBR->setValue(80);
    ui.fileSizeSpin = CreateSpin(ui.frameCBR, "fileSizeSpin", "fileSizeLineEdit", 0);
    ui.previewTimeSpin = CreateSpin(this, "previewTimeSpin", "previewTimeLineEdit", 1);
    ui.currentBitrateSpin = CreateSpin(this, "currentBitrateSpin", nullptr, 0);
    CreateBitrateTypeComboBox();
    CreatePreviewAndApplyToAll();
    auto label = [](QWidget* owner, const char* name, const QString& text = {}) { return CreateLabel(owner, name, text); };
    ui.sizeSuffix = label(ui.frameCBR, "sizeSuffix", Tr("MB"));
    CreateWarningLabel();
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
    CreateApplyToAllLabel();
    ui.previewInfo = CreateHelpButton("previewInfo");
    ui.hintVBR = CreateHelpButton("hintVBR");

    root->addWidget(ui.warningLabel);
    // Both headings are in the layout, and SetBitrateType shows one of them; a hidden widget takes
    // no room in a layout.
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
    // Spans the slider's column and the size box's column of the row above.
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
    // The suffix column takes the spare width, which pushes the hint button to the right edge.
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

    root->addWidget(CreateBottomRow());

    // Called from a constructor, this virtual method runs this class's version. It sets text on
    // the labels without a null check, so they must all exist by now.
    Retranslate();
    GUI::RoundWidgetCorners(this);
    SetBitrateType(CBR);

    connect(ui.qualitySlider, &QSlider::valueChanged, this, &VideoQualityEditorWidget::OnQualitySliderChanged);
    connect(ui.fileSizeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &VideoQualityEditorWidget::OnFileSizeSpinBoxChanged);
    connect(ui.currentBitrateSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &VideoQualityEditorWidget::OnBitrateSpinBoxChanged);
    // The flag is lowered before the signal goes out. The controller answers with SetFileSize,
    // which would return at once while the flag is set, and the box would not show the limited and
    // reformatted size.
    connect(ui.fileSizeSpin, &QDoubleSpinBox::editingFinished, this, [this] {
        m_ui->sizeTyping = false;
        emit FileSizeEdited(m_fileSizeScaler.GetValue(m_ui->fileSizeSpin->value()));
    });
    // Same order as for the size: with the flag still set, SetBitrate would leave the box as it
    // was typed.
    connect(ui.currentBitrateSpin, &QDoubleSpinBox::editingFinished, this, [this] {
        m_ui->bitrateTyping = false;
        emit BitrateEdited(m_bitrateScaler.GetValue(m_ui->currentBitrateSpin->value()));
    });
    // The activated signal comes from a user's choice only, so setCurrentIndex in SetBitrateType
    // does not return as an edit. The type is taken from the item's data, not from its row.
    connect(ui.bitrateTypeComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        emit BitrateTypeChanged(static_cast<BitrateType>(m_ui->bitrateTypeComboBox->itemData(index, BitrateTypeRole).toUInt()));
    });
    ConnectSharedControls({ui.previewInfo, ui.hintVBR});
    RefreshLabels();
}

VideoQualityEditorWidget::~VideoQualityEditorWidget() = default;

void VideoQualityEditorWidget::Retranslate()
{
    RetranslateShared();
    m_ui->Retranslate();
}

// A spin box that loses focus emits editingFinished, so this also ends typing in the size or
// bitrate box and lowers its flag.
void VideoQualityEditorWidget::ClearEditFocus()
{
    m_ui->fileSizeSpin->clearFocus();
    m_ui->currentBitrateSpin->clearFocus();
    m_ui->previewTimeSpin->clearFocus();
}

void VideoQualityEditorWidget::SetBitrateType(BitrateType type)
{
    const bool cbr = type == CBR;
    m_ui->frameCBR->setVisible(cbr);
    m_ui->topLabelCBR->setVisible(cbr);
    m_ui->frameVBR->setVisible(!cbr);
    m_ui->topLabelVBR->setVisible(!cbr);
    // In VBR mode the bitrate box stays visible but cannot be edited.
    m_ui->currentBitrateSpin->setEnabled(cbr);
    m_ui->bitrateSuffix->setEnabled(cbr);
    // Uses the enum value as the row, so the combo box must list CBR first and VBR second.
    m_ui->bitrateTypeComboBox->setCurrentIndex(static_cast<int>(type));
    // The two frames differ in content, so the panel is fitted again after the switch.
    adjustSize();
}

void VideoQualityEditorWidget::SetBitrateTypeSelectionEnabled(bool enabled) { m_ui->bitrateTypeComboBox->setEnabled(enabled); }

// Sets the scaler first, because the number, the range and the unit text must all be in the same
// unit. Decimals come before the range and the value, since the spin box rounds both to them, and
// the range comes before the value, which would otherwise be cut to the old range.
void VideoQualityEditorWidget::SetFileSize(unsigned long long size)
{
    if (m_ui->sizeTyping)
        return;
    m_fileSizeScaler.SetValue(size);
    const double scaled = m_fileSizeScaler.GetScaledValue(size);
    // Without this, setValue would reach OnFileSizeSpinBoxChanged and be taken for typing.
    const QSignalBlocker blocker(m_ui->fileSizeSpin);
    // Sizes under 1000 bytes are shown whole. Above that a scaled 45.678 becomes 45.68 and a
    // scaled 450.26 becomes 450.3.
    m_ui->fileSizeSpin->setDecimals(size < 1000 ? 0 : (scaled < 100 ? 2 : 1));
    m_ui->fileSizeSpin->setRange(m_fileSizeScaler.GetScaledValue(m_minFileSize), m_fileSizeScaler.GetScaledValue(m_maxFileSize));
    m_ui->fileSizeSpin->setValue(scaled);
    m_ui->sizeSuffix->setText(m_fileSizeScaler.GetTag());
}

void VideoQualityEditorWidget::SetBitrate(unsigned long long bitrate)
{
    // Moved even while a bitrate is being typed. The slider's signal is not blocked here; during
    // an edit m_updating keeps its handler from replying.
    m_ui->qualitySlider->setValue(m_sliderConverter.GetPosition(bitrate));
    if (m_ui->bitrateTyping)
        return;
    m_bitrateScaler.SetValue(bitrate);
    const double scaled = m_bitrateScaler.GetScaledValue(bitrate);
    const QSignalBlocker blocker(m_ui->currentBitrateSpin);
    // Whole numbers below 1000000 bits per second, then two decimals for a scaled value under 100
    // and one from there on.
    m_ui->currentBitrateSpin->setDecimals(bitrate < 1000000 ? 0 : (scaled < 100 ? 2 : 1));
    m_ui->currentBitrateSpin->setRange(m_bitrateScaler.GetScaledValue(m_minBitrate), m_bitrateScaler.GetScaledValue(m_maxBitrate));
    m_ui->currentBitrateSpin->setValue(scaled);
    m_ui->bitrateSuffix->setText(m_bitrateScaler.GetTag());
}

void VideoQualityEditorWidget::SetPreviewClipStatus(bool running)
{
    UI& ui = *m_ui;
    // A new control on this panel has to be added here if the shared routine is to handle it while
    // a clip runs. The preview button is not on the list.
    ShowPreviewClipRunning(running, {ui.previewTimeSpin, ui.bitrateLabel, ui.bitrateTypeComboBox, ui.sizeSuffix,
                                     ui.currentBitrateSpin, ui.applyToAllCheckBox, ui.applyToAllLabel, ui.frameCBR,
                                     ui.frameVBR, ui.topLabelCBR, ui.topLabelVBR, ui.bitrateSuffix, ui.timeSuffix,
                                     ui.previewInfo, ui.hintVBR, ui.applyButton, ui.resetButton});
}

void VideoQualityEditorWidget::SetEnabled(bool enabled, DisabledReason reason) { ShowEnabled(enabled, reason); }

// Clearing the focus can make a spin box finish its edit and send its old value, which moves the
// slider again. That happens under the guard, so the nested call stops at once. The chosen
// position was passed in as an argument and is sent last, so it wins.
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

void VideoQualityEditorWidget::OnBitrateSpinBoxChanged(double value)
{
    // Raised before the signal, because the controller's answer arrives in SetBitrate during the
    // emit and must already find it set.
    m_ui->bitrateTyping = true;
    if (m_updating)
        return;
    m_updating = true;
    emit BitrateEdited(m_bitrateScaler.GetValue(value));
    m_updating = false;
}

void VideoQualityEditorWidget::OnFileSizeSpinBoxChanged(double value)
{
    // Set ahead of the guard and the signal, so the answering SetFileSize leaves the typed text
    // and cursor alone.
    m_ui->sizeTyping = true;
    if (m_updating)
        return;
    // Under the guard too: the slider then follows the typed size without answering with
    // a bitrate of its own, which would replace the size the user is typing.
    m_updating = true;
    emit FileSizeEdited(m_fileSizeScaler.GetValue(value));
    m_updating = false;
}

}  // namespace Tavrin::Converter
