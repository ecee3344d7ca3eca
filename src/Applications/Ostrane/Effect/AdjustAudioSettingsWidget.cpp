/*
 * Builds the audio page and keeps its controls in step with two kinds of record, volume and noise
 * gate, on the working item's audio streams. An edit ends in VolumeParametersChanged,
 * NoiseParametersChanged or EraseNoiseEffect, which change the streams, update the statistics and
 * emit ItemChanged. SetEditorActive goes the other way, from records to controls, with the page's
 * own signals blocked. Blocking the page does not stop its children's signals, so the writing
 * methods test signalsBlocked() themselves.
 */
#include "src/Applications/Ostrane/Effect/AdjustAudioSettingsWidget.h"

#include "Proc/Settings/SettingsAudioNoiseGate.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Effect/Ui_AdjustAudioSettingsWidget.h"
#include "src/Applications/Ostrane/Statistics/Editor/AudioEffectsStatisticsHandler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace Tavrin {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("AdjustAudioSettingsWidget", text); }

// The range goes in before the value: a new QSpinBox spans 0..99 and clamps, so a volume of 100
// set first would become 99 and a noise level of -30 would become 0.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(min, max);
    spin->setValue(value);
    spin->setMinimumWidth(56);
    spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spin->setProperty("maxLenght", 5);
    return spin;
}

// Sets the range first for the same reason as MakeSpin, since a QSlider also starts at 0..99.
QSlider* MakeSlider(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(min, max);
    slider->setValue(value);
    slider->setFocusPolicy(Qt::NoFocus);
    return slider;
}

}  // namespace

// The widgets get the page or one of its frames as parent, so Qt deletes them with the page. No
// handler is connected yet, so the starting values cause no writes. Retranslate comes last because
// it uses the widgets made above.
void Ui_AdjustAudioSettingsWidget::SetupUi(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    titleLabel = new QLabel(page);
    titleLabel->setObjectName("titleLabel");
    descriptionLabel = new QLabel(page);
    descriptionLabel->setObjectName("descriptionLabel");
    descriptionLabel->setWordWrap(true);
    volumeLabel = new QLabel(page);
    volumeLabel->setObjectName("volumeLabel");
    // Slider and spin box must keep the same range, because each value is copied to the other and
    // a narrower range would clamp it. The start value 100 stands for a gain of 1.0.
    volumeSlider = MakeSlider(page, "volumeSlider", 0, 400, 100);
    volumeSpinBox = MakeSpin(page, "volumeSpinBox", 0, 400, 100);
    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(volumeSlider, 1);
    volumeRow->addWidget(volumeSpinBox);
    auto* warning = new QFrame(page);
    warning->setObjectName("warningFrame");
    auto* grid = new QGridLayout(warning);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(16);
    grid->setContentsMargins(0, 0, 0, 0);
    normalizeVolumeCheckBox = new QCheckBox(warning);
    normalizeVolumeCheckBox->setObjectName("normalizeVolumeCheckBox");
    normalizeVolumeCheckBox->setFocusPolicy(Qt::NoFocus);
    tooltipButton = new QPushButton(warning);
    tooltipButton->setObjectName("tooltipButton");
    tooltipButton->setFocusPolicy(Qt::NoFocus);
    tooltipButton->setProperty("styleHint", "helpButton");
    lowVolumeWarningWidget = new QFrame(warning);
    lowVolumeWarningWidget->setObjectName("lowVolumeWarningWidget");
    auto* w = new QHBoxLayout(lowVolumeWarningWidget);
    w->setSpacing(6);
    auto* icon = new QLabel(lowVolumeWarningWidget);
    icon->setObjectName("lowVolumeIconLabel");
    lowVolumeTextLabel = new QLabel(lowVolumeWarningWidget);
    lowVolumeTextLabel->setObjectName("lowVolumeTextLabel");
    lowVolumeTextLabel->setWordWrap(true);
    w->addWidget(icon);
    w->addWidget(lowVolumeTextLabel, 1);
    lowVolumeWarningWidget->hide();
    removeNoiseCheckBox = new QCheckBox(warning);
    removeNoiseCheckBox->setObjectName("removeNoiseCheckBox");
    removeNoiseCheckBox->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(normalizeVolumeCheckBox, 0, 0);
    grid->addWidget(tooltipButton, 0, 1);
    grid->addWidget(lowVolumeWarningWidget, 1, 0, 1, 2);
    grid->addWidget(removeNoiseCheckBox, 2, 0, 1, 2);
    noiseLevelLabel = new QLabel(page);
    noiseLevelLabel->setObjectName("noiseLevelLabel");
    noiseLevelSlider = MakeSlider(page, "noiseLevelSlider", -30, 0, -30);
    noiseLevelSpinBox = MakeSpin(page, "noiseLevelSpinBox", -30, 0, -30);
    // Matches the unticked noise box; its toggled handler enables both controls later.
    noiseLevelSlider->setEnabled(false);
    noiseLevelSpinBox->setEnabled(false);
    auto* noiseRow = new QHBoxLayout;
    noiseRow->setSpacing(6);
    noiseRow->addWidget(noiseLevelSlider, 1);
    noiseRow->addWidget(noiseLevelSpinBox);
    layout->addWidget(titleLabel);
    layout->addWidget(descriptionLabel);
    layout->addWidget(volumeLabel);
    layout->addLayout(volumeRow);
    layout->addWidget(warning);
    layout->addWidget(noiseLevelLabel);
    layout->addLayout(noiseRow);
    layout->addStretch(1);
    Retranslate();
}

// Changes texts but no values or ticks, so it can run again in the middle of editing.
void Ui_AdjustAudioSettingsWidget::Retranslate()
{
    titleLabel->setText(Tr("Adjust audio"));
    descriptionLabel->setText(Tr("Make the output file louder or normalize its volume. "));
    volumeLabel->setText(Tr("Volume"));
    volumeSpinBox->setPrefix(Tr("%"));
    volumeSpinBox->setSuffix(Tr(" %"));
    normalizeVolumeCheckBox->setText(Tr("Normalize volume"));
    tooltipButton->setToolTip(Tr("Normalizing evens out the file's volume, getting rid of volume peaks and lows."));
    lowVolumeTextLabel->setText(Tr("Looks like the file is too quiet.  Normalize the audio for better performance on small speakers and "
                                   "mobile devices."));
    removeNoiseCheckBox->setText(Tr("Remove noise"));
    noiseLevelLabel->setText(Tr("Noise level"));
    noiseLevelSpinBox->setSuffix(Tr("dB"));
}

// SetupUi must run before the connections, which use the controls it creates.
AdjustAudioSettingsWidget::AdjustAudioSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent), m_ui(std::make_unique<Ui_AdjustAudioSettingsWidget>())
{
    setObjectName("AdjustAudioSettingsWidget");
    m_ui->SetupUi(this);
    SetEffectClassIds({Proc::SettingsFilterAudioVolume::CLASS_ID, Proc::SettingsAudioNoiseGate::CLASS_ID});
    auto& ui = *m_ui;
    // Slider and spin box feed each other without looping. Dragging to 150 writes the records and
    // sets the spin box, whose signal enters SetVolumeValueEdit and stops there because the slider
    // is already at 150. Typing 150 moves the slider silently and writes the records once.
    connect(ui.volumeSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, &AdjustAudioSettingsWidget::SetVolumeValueEdit);
    connect(ui.volumeSlider, &QSlider::valueChanged, this, [this] { VolumeParametersChanged(); });
    connect(ui.volumeSlider, &QSlider::valueChanged, ui.volumeSpinBox, &QSpinBox::setValue);
    connect(ui.normalizeVolumeCheckBox, &QCheckBox::toggled, this, [this] { VolumeParametersChanged(); });
    connect(ui.normalizeVolumeCheckBox, &QCheckBox::toggled, this, [this] { UpdateWarning(); });
    // The enabling also runs while the page loads, so a stored gate unlocks its level controls;
    // the two calls below it return early in that case.
    connect(ui.removeNoiseCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        m_ui->noiseLevelSpinBox->setEnabled(on);
        m_ui->noiseLevelSlider->setEnabled(on);
        if (on)
            NoiseParametersChanged();
        else
            EraseNoiseEffect();
    });
    connect(ui.noiseLevelSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, &AdjustAudioSettingsWidget::SetNoiseValueEdit);
    connect(ui.noiseLevelSlider, &QSlider::valueChanged, this, [this] { NoiseParametersChanged(); });
    connect(ui.noiseLevelSlider, &QSlider::valueChanged, ui.noiseLevelSpinBox, &QSpinBox::setValue);
    connect(ui.tooltipButton, &QPushButton::clicked, this, [this] {
        QToolTip::showText(m_ui->tooltipButton->mapToGlobal(QPoint()), m_ui->tooltipButton->toolTip(), m_ui->tooltipButton);
    });
}

// Defined here because unique_ptr needs the complete Ui_AdjustAudioSettingsWidget to delete it,
// and the header only declares that type.
AdjustAudioSettingsWidget::~AdjustAudioSettingsWidget() = default;

// The hint needs both a quiet item and normalising switched off, so this has to run when either of
// them changes.
void AdjustAudioSettingsWidget::UpdateWarning()
{
    m_ui->lowVolumeWarningWidget->setVisible(m_lowVolume && !m_ui->normalizeVolumeCheckBox->isChecked());
}

void AdjustAudioSettingsWidget::SetVolumeValueEdit(int v)
{
    if (m_ui->volumeSlider->value() == v)
        return;
    {
        // Without the block the slider's signal would run VolumeParametersChanged in addition to
        // the call below and write twice. The braces end the block before that call.
        const QSignalBlocker block(m_ui->volumeSlider);
        m_ui->volumeSlider->setValue(v);
    }
    VolumeParametersChanged();
}

// Works like SetVolumeValueEdit: typing -20 moves the silent slider and writes once, while the
// echo of a dragged slider finds equal values and returns.
void AdjustAudioSettingsWidget::SetNoiseValueEdit(int v)
{
    if (m_ui->noiseLevelSlider->value() == v)
        return;
    {
        const QSignalBlocker block(m_ui->noiseLevelSlider);
        m_ui->noiseLevelSlider->setValue(v);
    }
    NoiseParametersChanged();
}

// One record holds both gain and normalising, so a change to either control stores the present
// state of both.
void AdjustAudioSettingsWidget::VolumeParametersChanged()
{
    const auto& item = WorkingItem();
    // While the page loads the item's records (its signals blocked) the controls only show them:
    // each stream keeps its own.
    if (!item || signalsBlocked())
        return;
    for (const auto& stream : item->GetAudioEditStreams()) {
        // Made inside the loop so that the streams do not share one record object.
        auto record = std::make_shared<Proc::SettingsFilterAudioVolume>();
        // Percent becomes a factor: 250 gives 2.5. Dividing by 100.0 rather than 100 avoids
        // integer division, which would give 2.
        record->SetGain(m_ui->volumeSlider->value() / 100.0);
        record->SetNormalize(m_ui->normalizeVolumeCheckBox->isChecked());
        stream->AddSettings(record, {});
    }
    {
        auto& statistics = Converter::AudioEffectsStatisticsHandler::GetInstance();
        // The statistics take the slider's percent, not the gain factor.
        statistics.SetVolume(m_ui->volumeSlider->value());
        statistics.SetNormalize(m_ui->normalizeVolumeCheckBox->isChecked());
    }
    emit ItemChanged();
    emit ChangeResetState(true);
}

// Runs for a moved level and for a newly ticked box, so ticking with the level still at its
// default stores a gate at -30.
void AdjustAudioSettingsWidget::NoiseParametersChanged()
{
    const auto& item = WorkingItem();
    if (!item || signalsBlocked())
        return;
    for (const auto& stream : item->GetAudioEditStreams())
        stream->AddSettings(std::make_shared<Proc::SettingsAudioNoiseGate>(m_ui->noiseLevelSlider->value(), 0.03, 0.08, 0.01, 1.0f), {});
    {
        auto& statistics = Converter::AudioEffectsStatisticsHandler::GetInstance();
        statistics.SetRemoveNoise(m_ui->removeNoiseCheckBox->isChecked());
        statistics.SetNoiseLevel(m_ui->noiseLevelSlider->value());
    }
    emit ItemChanged();
    emit ChangeResetState(true);
}

// Removes the record rather than storing a neutral level, because SetEditorActive takes the mere
// presence of a gate as noise removal being on.
void AdjustAudioSettingsWidget::EraseNoiseEffect()
{
    const auto& item = WorkingItem();
    if (!item || signalsBlocked())
        return;
    for (const auto& stream : item->GetAudioEditStreams())
        stream->RemoveSettings(Proc::SettingsAudioNoiseGate::CLASS_ID, {});
    // The noise box was touched in this session, also when it was unticked.
    Converter::AudioEffectsStatisticsHandler::GetInstance().SetRemoveNoise(true);
    emit ItemChanged();
}

// Loads the stored records into the controls and reports through found whether there were any. If
// several streams have a record, the last one read decides what is shown, as each overwrites the
// controls.
void AdjustAudioSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    bool found = false;
    const auto& item = WorkingItem();
    auto& ui = *m_ui;
    if (item) {
        // Child signals still run during the load, which is how the spin boxes follow the sliders.
        // The former state is kept so that a block set by a caller survives.
        const bool blocked = blockSignals(true);
        for (const auto& stream : item->GetAudioEditStreams())
            if (const auto v = std::dynamic_pointer_cast<Proc::SettingsFilterAudioVolume>(
                    stream->GetSettings(Proc::SettingsFilterAudioVolume::CLASS_ID, {}))) {
                // Rounding matters: in double arithmetic 0.29 * 100 comes out just under 29, and a
                // plain cast would show 28. The slider clamps a gain above 4.0 to 400.
                ui.volumeSlider->setValue(static_cast<int>(std::lround(v->GetGain() * 100)));
                ui.normalizeVolumeCheckBox->setChecked(v->GetNormalize());
                found = true;
            }
        for (const auto& stream : item->GetAudioEditStreams())
            if (const auto g = std::dynamic_pointer_cast<Proc::SettingsAudioNoiseGate>(
                    stream->GetSettings(Proc::SettingsAudioNoiseGate::CLASS_ID, {}))) {
                ui.noiseLevelSlider->setValue(static_cast<int>(std::lround(g->GetLevel())));
                // A stored gate is on: the box shows it, so unticking removes it.
                ui.removeNoiseCheckBox->setChecked(true);
                found = true;
            }
        blockSignals(blocked);
        // Has to follow the unblocking, so that the toggled signal writes the records and not just
        // the tick. If the box is ticked already, no signal comes and nothing is written. Clearing
        // the flag limits it to one activation; without an item it stays set for the next one.
        if (m_normalizeMode) {
            ui.normalizeVolumeCheckBox->setChecked(true);
            m_normalizeMode = false;
            emit ChangeApplyState(true);
        }
        m_lowVolume = item->IsLowVolume();
    }
    emit ChangeAppliedState(found);
    emit ChangeResetState(found);
    UpdateWarning();
}

// The tag passed in is ignored, because this page stores and reads its records with {} as the tag.
void AdjustAudioSettingsWidget::ResetEffects(const std::string&)
{
    AbstractItemEditor::ResetEffects({});
    ResetToDefaults();
}

// Blocks the signals of the child widgets, nested ones included, so that going back to defaults
// writes no records or statistics. With the links silent, both halves of each pair and their
// enabled state must be set by hand.
void AdjustAudioSettingsWidget::ResetToDefaults()
{
    auto& ui = *m_ui;
    const auto children = findChildren<QWidget*>();
    for (QWidget* w : children)
        w->blockSignals(true);
    ui.normalizeVolumeCheckBox->setChecked(false);
    ui.removeNoiseCheckBox->setChecked(false);
    ui.noiseLevelSlider->setEnabled(false);
    ui.noiseLevelSpinBox->setEnabled(false);
    ui.noiseLevelSlider->setValue(-30);
    ui.noiseLevelSpinBox->setValue(-30);
    ui.volumeSpinBox->setValue(100);
    ui.volumeSlider->setValue(100);
    for (QWidget* w : children)
        w->blockSignals(false);
}

// Qt sends LanguageChange when a translator is installed or removed; the labels hold already
// translated copies, so they must be fetched again.
void AdjustAudioSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->Retranslate();
    AbstractItemEditor::changeEvent(event);
}

}  // namespace Tavrin
