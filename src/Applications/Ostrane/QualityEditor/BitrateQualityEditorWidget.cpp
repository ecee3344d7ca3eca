/*
 * Builds and runs the controls that the bitrate editor panels have in common. A derived panel
 * calls the Create helpers, lays the controls out and then calls ConnectSharedControls; the
 * controls live in m_controls, which must exist before the first helper runs. User input leaves as
 * signals, while the setters bring values back in, mostly with the control's own signals blocked
 * so that they aren't taken for edits. Texts are set apart from creation, so a language change can
 * repeat that step.
 */
#include "src/Applications/Ostrane/QualityEditor/BitrateQualityEditorWidget.h"

#include "Gui/ExtendedLabel.h"
#include "Gui/StyleHelpers.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/ProgressButton.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleFactory>
#include <QToolTip>

#include <cmath>

namespace Tavrin::Converter {

namespace {

// The context string is part of the key under which translations are looked up, so it has to match
// the translation files and not the class name.
QString TrBitrateQualityEditor(const char* text) { return QCoreApplication::translate("ItemQualityEditor", text); }

}  // namespace

// The unit steps are decimal, 1000 and not 1024. The tags are translated when the scaler is built,
// so a scaler has to be rebuilt after a language change.
UnitScaler MakeFileSizeScaler(unsigned long long value)
{
    return UnitScaler({{0ULL, TrBitrateQualityEditor("B")},
                       {1000ULL, TrBitrateQualityEditor("KB")},
                       {1000000ULL, TrBitrateQualityEditor("MB")},
                       {1000000000ULL, TrBitrateQualityEditor("GB")},
                       {1000000000000ULL, TrBitrateQualityEditor("TB")}},
                      value);
}

UnitScaler MakeBitrateScaler(unsigned long long value)
{
    return UnitScaler({{0ULL, TrBitrateQualityEditor("b/s")},
                       {1000ULL, TrBitrateQualityEditor("Kb/s")},
                       {1000000ULL, TrBitrateQualityEditor("Mb/s")},
                       {1000000000ULL, TrBitrateQualityEditor("Gb/s")}},
                      value);
}

BitrateQualityEditorWidget::BitrateQualityEditorWidget(QWidget* parent, const QString& name)
    : MFrame(parent, name), m_bitrateScaler(MakeBitrateScaler()), m_fileSizeScaler(MakeFileSizeScaler())
{
    RegisterQualityEditorMetaTypes();
    InitQualityEditorResources();
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Only the empty layout is made here; filling it is left to the derived panel.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    root->setSpacing(8);
}

BitrateQualityEditorWidget::~BitrateQualityEditorWidget() = default;

void BitrateQualityEditorWidget::CreateApplyAndReset()
{
    Controls& ui = *m_controls;
    ui.applyButton = new QPushButton(this);
    ui.applyButton->setObjectName("applyButton");
    Util::ApplyWidgetStyle(ui.applyButton, "activeButton");
    ui.resetButton = new QPushButton(this);
    ui.resetButton->setObjectName("resetButton");
    Util::ApplyWidgetStyle(ui.resetButton, "rejectButton");
}

void BitrateQualityEditorWidget::CreateVBRSlider(QWidget* owner)
{
    QSlider* slider = new QSlider(Qt::Horizontal, owner);
    slider->setObjectName("sliderVBR");
    // The range starts at 1, so Qt turns a value of 0 into 1.
    slider->setRange(1, 100);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    m_controls->sliderVBR = slider;
}

QDoubleSpinBox* BitrateQualityEditorWidget::CreateSpin(QWidget* owner, const char* name, const char* editName, int decimals)
{
    auto* spin = new QDoubleSpinBox(owner);
    spin->setObjectName(QString::fromLatin1(name));
    // The decimals are set before the range because Qt rounds the range limits to them.
    spin->setDecimals(decimals);
    spin->setRange(0, 4294967295.0);
    spin->setSingleStep(1);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The line edit is the spin box's inner child; a null editName leaves it the name Qt gave it.
    if (editName)
        spin->findChild<QLineEdit*>()->setObjectName(QString::fromLatin1(editName));
    return spin;
}

void BitrateQualityEditorWidget::CreateBitrateTypeComboBox()
{
    auto* box = new QComboBox(this);
    box->setObjectName("bitrateTypeComboBox");
    // The texts stay empty until RetranslateShared fills them by index, so index 0 must remain CBR
    // and index 1 VBR. The type itself is stored under BitrateTypeRole, where it can be read
    // without relying on the position.
    box->addItem(QString());
    box->setItemData(0, static_cast<int>(CBR), BitrateTypeRole);
    box->addItem(QString());
    box->setItemData(1, static_cast<int>(VBR), BitrateTypeRole);
    box->setMaxVisibleItems(2);
    m_controls->bitrateTypeComboBox = box;
}

void BitrateQualityEditorWidget::CreatePreviewAndApplyToAll()
{
    Controls& ui = *m_controls;
    ui.previewButton = new ProgressButton(this);
    ui.previewButton->setObjectName("previewButton");
    ui.applyToAllCheckBox = new QCheckBox(this);
    ui.applyToAllCheckBox->setObjectName("applyToAllCheckBox");
}

QLabel* BitrateQualityEditorWidget::CreateLabel(QWidget* owner, const char* name, const QString& text)
{
    auto* label = new QLabel(text, owner);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

void BitrateQualityEditorWidget::CreateWarningLabel()
{
    QLabel* warning = CreateLabel(this, "warningLabel");
    warning->setWordWrap(true);
    // Hidden until ShowEnabled has a reason to display.
    warning->setVisible(false);
    m_controls->warningLabel = warning;
}

void BitrateQualityEditorWidget::CreateApplyToAllLabel()
{
    m_controls->applyToAllLabel = new Gui::ExtendedLabel(this);
    m_controls->applyToAllLabel->setObjectName("applyToAllLabel");
}

QPushButton* BitrateQualityEditorWidget::CreateHelpButton(const char* name)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    Util::ApplyWidgetStyle(button, "helpButton");
    return button;
}

QFrame* BitrateQualityEditorWidget::CreateBottomRow()
{
    Controls& ui = *m_controls;
    // The pointers are passed by value, so the check box, its label and both buttons must be
    // created before this call.
    return MakeApplyRow(this, ui.applyToAllCheckBox, ui.applyToAllLabel, ui.resetButton, ui.applyButton);
}

// Call this once, after all the controls it uses exist: a second call would make each click or
// change report twice.
void BitrateQualityEditorWidget::ConnectSharedControls(const std::vector<QPushButton*>& helpButtons)
{
    Controls& ui = *m_controls;
    connect(ui.sliderVBR, &QSlider::valueChanged, this, &BitrateQualityEditorWidget::OnVBRSliderChanged);
    connect(ui.previewTimeSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &BitrateQualityEditorWidget::OnPreviewTimeChanged);
    connect(ui.previewButton, &QPushButton::clicked, this, [this] {
        // Accepted goes first so that a directly connected controller has written the edits to the
        // item before the clip is requested.
        emit Accepted();
        emit PreviewClipRequested();
    });
    connect(ui.previewButton, &ProgressButton::Canceled, this, &BitrateQualityEditorWidget::PreviewClipAborted);
    // A click shows the button's tooltip at once, at its top left corner. The text is read at the
    // time of the click, so it follows a language change.
    for (QPushButton* info : helpButtons)
        connect(info, &QPushButton::clicked, this,
                [info] { QToolTip::showText(info->mapToGlobal(QPoint(0, 0)), info->toolTip(), info); });
    connect(ui.applyButton, &QPushButton::clicked, this, [this] {
        emit Accepted();
        hide();
    });
    connect(ui.resetButton, &QPushButton::clicked, this, [this] {
        // Focus is cleared before the signal because a spin box commits typed text when it loses
        // focus, and a late commit would edit the values just reset.
        ClearEditFocus();
        emit Reset();
    });
    // Toggling the box through its label raises stateChanged too, so both ways of clicking end in
    // ApplyToAllChanged.
    connect(ui.applyToAllLabel, &Gui::ExtendedLabel::clicked, ui.applyToAllCheckBox, &QCheckBox::toggle);
    connect(ui.applyToAllCheckBox, &QCheckBox::stateChanged, this,
            [this](int state) { emit ApplyToAllChanged(state == Qt::Checked); });
}

// Sets the texts that don't depend on a value; RefreshLabels does the rest. The English strings
// double as lookup keys, so rewording one loses its translation until the translation files
// follow.
void BitrateQualityEditorWidget::RetranslateShared()
{
    Controls& ui = *m_controls;
    ui.applyButton->setText(TrBitrateQualityEditor("Apply"));
    ui.resetButton->setText(TrBitrateQualityEditor("Reset"));
    ui.bitrateTypeComboBox->setItemText(0, TrBitrateQualityEditor("CBR"));
    ui.bitrateTypeComboBox->setItemText(1, TrBitrateQualityEditor("VBR"));
    ui.previewButton->SetButtonText(TrBitrateQualityEditor("Preview"));
    ui.fileSizeLabel->setText(TrBitrateQualityEditor("Size:"));
    ui.bitrateLabel->setText(TrBitrateQualityEditor("Bitrate type:"));
    ui.qualityLabel->setText(TrBitrateQualityEditor("Quality:"));
    ui.timeSuffix->setText(TrBitrateQualityEditor("min."));
    ui.applyToAllLabel->SetOriginalText(TrBitrateQualityEditor("Apply bitrate to all files"));
    ui.previewInfo->setToolTip(
        TrBitrateQualityEditor("Convert the selected period <br> edit the video and assess whether you are satisfied "
                               "with the quality before converting the whole file to the whole"));
}

void BitrateQualityEditorWidget::RefreshLabels()
{
    Controls& ui = *m_controls;
    ui.bitrateSuffix->setText(m_bitrateScaler.GetTag());
    ui.currentQualityLabel->setText(GetQualityText(m_quality));
    // The percent sign is passed as an argument to keep it from being read as a place marker. A
    // slider at 80 gives "80%" followed by the quality text in brackets. The slider is read here,
    // so its value must be set before this runs.
    ui.sliderVBR->setToolTip(
        QStringLiteral("%1%2 (%3)").arg(ui.sliderVBR->value()).arg(QStringLiteral("%")).arg(GetQualityText(m_quality)));
}

void BitrateQualityEditorWidget::ShowEnabled(bool enabled, DisabledReason reason)
{
    QLabel* warning = m_controls->warningLabel;
    // The reason counts only when disabling; with `enabled` true the old text stays in the hidden
    // label. A reason other than NoMediaStreams gets the second text.
    if (!enabled)
        warning->setText(reason == NoMediaStreams
                             ? TrBitrateQualityEditor("<b>The are no media streams in <br>output file</b>")
                             : TrBitrateQualityEditor("<b>Sorry, You can not change output size for <br>such format</b>"));
    warning->setVisible(!enabled);
    setEnabled(enabled);
    // Showing or hiding the warning changes the space the panel needs.
    adjustSize();
}

void BitrateQualityEditorWidget::ShowPreviewClipRunning(bool running, const std::vector<QWidget*>& locked)
{
    Controls& ui = *m_controls;
    repaint();
    ui.previewButton->SetProgressEnabled(running);
    // Restore brings back the states saved at the start, so a control that was disabled before the
    // clip isn't simply switched on. Canceled comes from previewButton, so locking that button as
    // well would take away the way to stop the clip.
    if (running)
        ui.enabledSaver.SaveAndDisable(locked);
    else
        ui.enabledSaver.Restore();
}

void BitrateQualityEditorWidget::SetQuality(Quality quality)
{
    // Kept in a member because RefreshLabels needs it again when the language or the VBR value
    // changes.
    m_quality = quality;
    RefreshLabels();
}

void BitrateQualityEditorWidget::SetFileSizeBounds(unsigned long long minimum, unsigned long long maximum)
{
    // Only stored here; no control is touched.
    m_minFileSize = minimum;
    m_maxFileSize = maximum;
}

void BitrateQualityEditorWidget::SetBitrateBounds(unsigned long long current, unsigned long long minimum,
                                                  unsigned long long maximum, unsigned long long defaultBitrate)
{
    QSlider* slider = m_controls->qualitySlider;
    m_minBitrate = minimum;
    m_maxBitrate = maximum;
    // The converter must know the slider's range and the new bounds before it can turn the current
    // bitrate into a position. The blocker keeps that move from being reported like one made by
    // the user.
    m_sliderConverter.Initialize(slider->minimum(), slider->maximum(), minimum, maximum, defaultBitrate);
    const QSignalBlocker blocker(slider);
    slider->setValue(m_sliderConverter.GetPosition(current));
}

void BitrateQualityEditorWidget::SetVBRQuality(int quality)
{
    {
        // The blocker ends with this inner scope, before the labels are refreshed from the
        // slider's new value.
        const QSignalBlocker blocker(m_controls->sliderVBR);
        m_controls->sliderVBR->setValue(quality);
    }
    RefreshLabels();
}

void BitrateQualityEditorWidget::SetPreviewClipDuration(long long duration)
{
    const QSignalBlocker blocker(m_controls->previewTimeSpin);
    // Durations are in microseconds and the spin box shows minutes: 30,000,000 becomes 0.5. Qt
    // clamps the value to the current range, so the bounds have to be set first.
    m_controls->previewTimeSpin->setValue(static_cast<double>(duration) / 60000000.0);
}

void BitrateQualityEditorWidget::SetPreviewClipDurationBounds(long long minimum, long long maximum)
{
    // A new range can clamp the present value, and without the blocker that would go out as a new
    // clip length. Bounds of 30,000,000 and 90,000,000 become 0.5 and 1.5 minutes.
    const QSignalBlocker blocker(m_controls->previewTimeSpin);
    m_controls->previewTimeSpin->setRange(static_cast<double>(minimum) / 60000000.0, static_cast<double>(maximum) / 60000000.0);
}

void BitrateQualityEditorWidget::SetPreviewClipProgress(const Progress& progress)
{
    m_controls->previewButton->SetProgress(progress);
}

// The check box isn't blocked, so a change of state here also runs the ApplyToAllChanged lambda;
// it stays silent only if the caller has blocked the panel's own signals.
void BitrateQualityEditorWidget::SetApplyToAll(bool applyToAll) { m_controls->applyToAllCheckBox->setChecked(applyToAll); }
void BitrateQualityEditorWidget::SetApplyEnabled(bool enabled) { m_controls->applyButton->setEnabled(enabled); }
void BitrateQualityEditorWidget::SetResetEnabled(bool enabled) { m_controls->resetButton->setEnabled(enabled); }

// FillEditor calls this while the panel's signals are blocked. Unblocked, the Reset signal would
// reach the controller's Reset, which loads the settings and fills the panel again.
void BitrateQualityEditorWidget::ResetToDefaults()
{
    ClearEditFocus();
    emit Reset();
}

void BitrateQualityEditorWidget::OnVBRSliderChanged(int value)
{
    // A handler of VBRQualityEdited may move the slider again; the flag drops such nested changes,
    // so one user step is reported once.
    if (m_updating)
        return;
    m_updating = true;
    emit VBRQualityEdited(value);
    m_updating = false;
}

void BitrateQualityEditorWidget::OnPreviewTimeChanged(double minutes)
{
    // Back from minutes to whole microseconds, with a remaining fraction cut off: 1.25 becomes
    // 75,000,000.
    emit PreviewClipDurationChanged(static_cast<avTime>(std::trunc(minutes * 60000000.0)));
}

void BitrateQualityEditorWidget::showEvent(QShowEvent* event)
{
    MFrame::showEvent(event);
    // The content may have changed while the panel was hidden, so its size is worked out again at
    // each show.
    adjustSize();
}

void BitrateQualityEditorWidget::changeEvent(QEvent* event)
{
    // The type test matters during construction too: setStyle raises a change event of its own, at
    // a time when the controls aren't there yet.
    if (event->type() == QEvent::LanguageChange) {
        // The scalers are rebuilt first, with their last values, because the suffixes set below
        // take their translated tags from them. RefreshLabels here covers only the bitrate suffix,
        // hence the separate line for the size.
        m_bitrateScaler = MakeBitrateScaler(m_bitrateScaler.GetLastValue());
        m_fileSizeScaler = MakeFileSizeScaler(m_fileSizeScaler.GetLastValue());
        Retranslate();
        m_controls->sizeSuffix->setText(m_fileSizeScaler.GetTag());
        RefreshLabels();
    }
    MFrame::changeEvent(event);
}

}  // namespace Tavrin::Converter
