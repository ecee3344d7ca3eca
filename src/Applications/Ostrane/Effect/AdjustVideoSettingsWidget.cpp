/*
 * Builds the video page and turns its controls into a colour record and a denoise record on the
 * working item's video streams, filed under GetEffectTag(). ChangeAdjustValues gathers the sliders
 * and automatic corrections, ChangeDenoiseValues derives four strengths from one noise level, and
 * ResetDenoise takes the denoise record away. SetEditorActive fills the controls from the records
 * with the page's signals blocked; the writers and the statistics handlers check that block,
 * because child signals still arrive. Statistics travel over connections of their own, apart from
 * the record writing.
 */
#include "src/Applications/Ostrane/Effect/AdjustVideoSettingsWidget.h"

#include "Proc/Settings/SettingsEffectDenoiseChromaLuma.h"
#include "Proc/Settings/SettingsEffectMagicEnhance.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Effect/PageControls.h"
#include "src/Applications/Ostrane/Effect/Ui_AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Statistics/Editor/ColorCorrectionStatisticsHandler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace Tavrin {
namespace {

// The context name is fixed here; translations are looked up under it, so changing it would detach
// the page from its existing ones.
QString Tr(const char* text) { return QCoreApplication::translate("AdjustVideoSettingsWidget", text); }

}  // namespace

// The vertical layout shows the rows in the order they are added, so moving a call moves the row
// on screen. Retranslate must stay last, since it uses the widgets created here.
void Ui_AdjustVideoSettingsWidget::SetupUi(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    titleLabel = Effects::AddLabel(layout, page, "titleLabel");
    layout->addSpacing(9);
    briNameLabel = Effects::AddLabel(layout, page, "briNameLabel");
    // The slider's number goes into the record unchanged here and for contrast, while hue and
    // saturation are converted on the way.
    Effects::AddSliderRow(layout, page, "widget", -255, 255, brightnessSlider, brightnessValueEdit, "brightnessSlider", "brightnessValueEdit");
    contrastNameLabel = Effects::AddLabel(layout, page, "contrastNameLabel");
    Effects::AddSliderRow(layout, page, "widget_2", -127, 127, contrastSlider, contrastValueEdit, "contrastSlider", "contrastValueEdit");
    hueNameLabel = Effects::AddLabel(layout, page, "hueNameLabel");
    Effects::AddSliderRow(layout, page, "widget_3", -180, 180, hueSlider, hueValueEdit, "hueSlider", "hueValueEdit");
    saturationNameLabel = Effects::AddLabel(layout, page, "saturationNameLabel");
    Effects::AddSliderRow(layout, page, "widget_4", -100, 100, saturationSlider, saturationValueEdit, "saturationSlider",
                          "saturationValueEdit");
    layout->addSpacing(14);
    auto* me = new QWidget(page);
    me->setObjectName("meWidget");
    me->setMinimumHeight(88);
    auto* grid = new QGridLayout(me);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    autoContrastCheckBox = Effects::MakeCheckBox(me, "autoContrastCheckBox");
    autoWhiteBalanceCheckBox = Effects::MakeCheckBox(me, "autoWhiteBalanceCheckBox");
    magicEnhanceCheckBox = Effects::MakeCheckBox(me, "magicEnhanceCheckBox");
    denoiseCheckBox = Effects::MakeCheckBox(me, "denoiseCheckBox");
    tooltip = Effects::MakeHelpButton(me, "tooltip");
    denoiseTooltip = Effects::MakeHelpButton(me, "denoiseTooltip");
    grid->addWidget(autoContrastCheckBox, 0, 0);
    // Grid spacing is 0, so the spacers in the odd rows make the gaps between the check boxes. A
    // further box would need a spacer row too.
    grid->addItem(new QSpacerItem(16, 16), 1, 0);
    grid->addWidget(autoWhiteBalanceCheckBox, 2, 0);
    grid->addItem(new QSpacerItem(16, 16), 3, 0);
    grid->addWidget(magicEnhanceCheckBox, 4, 0);
    grid->addWidget(tooltip, 4, 1);
    grid->addItem(new QSpacerItem(16, 16), 5, 0);
    grid->addWidget(denoiseCheckBox, 6, 0);
    grid->addWidget(denoiseTooltip, 6, 1);
    layout->addWidget(me);
    layout->addSpacing(20);
    auto* denoise = new QWidget(page);
    denoise->setObjectName("denoiseWidget");
    auto* row = new QHBoxLayout(denoise);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    denoiseLabel = new QLabel(denoise);
    denoiseLabel->setObjectName("denoiseLabel");
    row->addWidget(denoiseLabel);
    auto* sliderBox = new QVBoxLayout;
    row->addLayout(sliderBox);
    Effects::AddSliderRow(sliderBox, denoise, "denoiseSliderWidget", 0, 100, noiseSlider, noiseSpin, "noiseSlider", "noiseSpin");
    // The page's handlers are not connected yet, so this writes no record. ResetToDefaults uses
    // the same 40, and the two places have to agree.
    noiseSlider->setValue(40);
    noiseSlider->setEnabled(false);
    noiseSpin->setEnabled(false);
    layout->addWidget(denoise);
    layout->addStretch(1);
    Retranslate();
}

void Ui_AdjustVideoSettingsWidget::Retranslate()
{
    titleLabel->setText(Tr("Adjust video"));
    briNameLabel->setText(Tr("Brightness"));
    contrastNameLabel->setText(Tr("Contrast"));
    hueNameLabel->setText(Tr("Hue"));
    saturationNameLabel->setText(Tr("Saturation"));
    autoContrastCheckBox->setText(Tr("Auto Contrast"));
    autoWhiteBalanceCheckBox->setText(Tr("Auto White Balance"));
    magicEnhanceCheckBox->setText(Tr("Magic Enhance"));
    tooltip->setToolTip(Tr("Automatically enhance the brightness, contrast, and saturation."));
    denoiseCheckBox->setText(Tr("Denoise"));
    denoiseTooltip->setToolTip(Tr("Noise reduction can help remove grain defects from videos and photos shot in low light. Set a higher "
                                  "Noise level value to remove more noise until you're happy with the result."));
    denoiseLabel->setText(Tr("Noise"));
}

// The controls must exist before they are connected. Direct connections of one signal run in the
// order they were made, so a change is written to the streams first and reported to the statistics
// after that.
AdjustVideoSettingsWidget::AdjustVideoSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent), m_ui(std::make_unique<Ui_AdjustVideoSettingsWidget>())
{
    setObjectName("AdjustVideoSettingsWidget");
    m_ui->SetupUi(this);
    SetEffectClassIds({Proc::SettingsEffectMagicEnhance::CLASS_ID, Proc::SettingsEffectDenoiseChromaLuma::CLASS_ID});
    auto& ui = *m_ui;
    // The button pointer is captured by value: the loop variable is gone by the time of a click,
    // while the button lives on as a child of the page.
    for (QToolButton* help : {ui.tooltip, ui.denoiseTooltip})
        connect(help, &QToolButton::clicked, this, [help] { QToolTip::showText(help->mapToGlobal(QPoint()), help->toolTip(), help); });
    using Statistics = Converter::ColorCorrectionStatisticsHandler;
    // Each control tells its own mark; loading the item's records (page signals blocked) does not.
    const auto report = [this](void (Statistics::*mark)(int)) {
        // The returned closure copies the member pointer, so it still works after the constructor
        // has ended and report is gone. For example, report(&Statistics::SetHue) gives a slot that
        // passes the slider's value to SetHue.
        return [this, mark](int v) {
            if (!signalsBlocked())
                (Statistics::GetInstance().*mark)(v);
        };
    };
    const auto reportChecked = [this](void (Statistics::*mark)(bool)) {
        // stateChanged delivers a Qt::CheckState number, 0 for unticked and 2 for ticked, and the
        // comparison turns it into the bool that the mark expects.
        return [this, mark](int state) {
            if (!signalsBlocked())
                (Statistics::GetInstance().*mark)(state != 0);
        };
    };
    // One handler serves these sliders and the three check boxes below, because it rebuilds the
    // whole colour record from the present state of the controls.
    for (QSlider* s : {ui.brightnessSlider, ui.contrastSlider, ui.hueSlider, ui.saturationSlider})
        connect(s, &QSlider::valueChanged, this, [this] { ChangeAdjustValues(); });
    connect(ui.brightnessSlider, &QSlider::valueChanged, this, report(&Statistics::SetBrightness));
    connect(ui.contrastSlider, &QSlider::valueChanged, this, report(&Statistics::SetContrast));
    connect(ui.hueSlider, &QSlider::valueChanged, this, report(&Statistics::SetHue));
    connect(ui.saturationSlider, &QSlider::valueChanged, this, report(&Statistics::SetSaturation));
    for (QCheckBox* c : {ui.autoContrastCheckBox, ui.magicEnhanceCheckBox, ui.autoWhiteBalanceCheckBox})
        connect(c, &QCheckBox::stateChanged, this, [this] { ChangeAdjustValues(); });
    connect(ui.autoContrastCheckBox, &QCheckBox::stateChanged, this, reportChecked(&Statistics::SetAutoContrast));
    connect(ui.magicEnhanceCheckBox, &QCheckBox::stateChanged, this, reportChecked(&Statistics::SetMagicEnhance));
    connect(ui.autoWhiteBalanceCheckBox, &QCheckBox::stateChanged, this, reportChecked(&Statistics::SetAutoWhiteBalance));
    connect(ui.noiseSlider, &QSlider::valueChanged, this, [this] { ChangeDenoiseValues(); });
    connect(ui.noiseSlider, &QSlider::valueChanged, this, report(&Statistics::SetNoiseLevel));
    // Enabling comes before the writing calls and runs during loading too, so a stored denoise
    // record also unlocks the level controls. Ticking the box stores a record at the current level
    // even if the slider has not moved.
    connect(ui.denoiseCheckBox, &QCheckBox::stateChanged, this, [this](int state) {
        m_ui->noiseSlider->setEnabled(state != 0);
        m_ui->noiseSpin->setEnabled(state != 0);
        if (state != 0)
            ChangeDenoiseValues();
        else
            ResetDenoise();
    });
    connect(ui.denoiseCheckBox, &QCheckBox::stateChanged, this, reportChecked(&Statistics::SetRemoveNoise));
}

// Defaulted here and not in the header, where Ui_AdjustVideoSettingsWidget is incomplete and
// unique_ptr could not delete it.
AdjustVideoSettingsWidget::~AdjustVideoSettingsWidget() = default;

// The record keeps the angle in 0..359; -180 and 180 are the same turn of the colour wheel.
int AdjustVideoSettingsWidget::HueToRecord(int v) { return ((v % 360) + 360) % 360; }
// Stored angles above 180 are the negative half of the slider: -30 is stored as 330 and comes back
// as 330 - 360 = -30. The one value that does not survive the round trip is -180, which is stored
// as 180 and returns as 180.
int AdjustVideoSettingsWidget::HueFromRecord(int stored) { return stored <= 180 ? stored : stored - 360; }

// Magic enhance locks auto contrast, brightness, contrast and saturation; auto contrast alone
// locks just brightness and contrast. Hue and white balance stay free in both cases. Locked
// controls keep their values, which still go into the record, so switching the correction off
// brings the manual settings back.
void AdjustVideoSettingsWidget::UpdateCheckBoxStates()
{
    auto& ui = *m_ui;
    const bool magic = ui.magicEnhanceCheckBox->isChecked();
    const bool manual = !magic && !ui.autoContrastCheckBox->isChecked();
    ui.autoContrastCheckBox->setEnabled(!magic);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.brightnessSlider, ui.brightnessValueEdit, ui.contrastSlider, ui.contrastValueEdit})
        w->setEnabled(manual);
    ui.saturationSlider->setEnabled(!magic);
    ui.saturationValueEdit->setEnabled(!magic);
}

// The locks are refreshed before the guard, so they also follow the ticks while records are being
// loaded or when there is no item.
void AdjustVideoSettingsWidget::ChangeAdjustValues()
{
    UpdateCheckBoxStates();
    const auto& item = WorkingItem();
    // While the page loads the item's records (its signals blocked) the controls only show them.
    if (!item || signalsBlocked())
        return;
    auto& ui = *m_ui;
    for (const auto& stream : item->GetVideoEditStreams()) {
        // A fresh object for each stream, so that the streams do not share one record.
        auto record = std::make_shared<Proc::SettingsEffectMagicEnhance>();
        record->SetBrightness(ui.brightnessSlider->value());
        record->SetContrast(ui.contrastSlider->value());
        record->SetHue(HueToRecord(ui.hueSlider->value()));
        // Maps -100..100 to a factor of 0.0..2.0 with 1.0 in the middle: 50 becomes 1.5 and -100
        // becomes 0.
        record->SetSaturation(ui.saturationSlider->value() / 100.0 + 1.0);
        record->SetAutoContrast(ui.autoContrastCheckBox->isChecked() ? 1 : 0);
        record->SetMagicEnhance(ui.magicEnhanceCheckBox->isChecked() ? 1 : 0);
        record->SetAutoWhiteBalance(ui.autoWhiteBalanceCheckBox->isChecked() ? 1 : 0);
        stream->AddSettings(record, GetEffectTag());
    }
    emit ItemChanged();
    emit ChangeResetState(true);
}

// Derives the four strengths from one level in fixed proportions. Level 40 gives s = 4.0, chroma
// 3.0, temporal 6.0 and chromaTemporal 6.0 * 3.0 / 4.0 = 4.5.
void AdjustVideoSettingsWidget::ChangeDenoiseValues()
{
    const auto& item = WorkingItem();
    if (!item || signalsBlocked())
        return;
    // Dividing by 10.0 keeps the tenths, so level 45 gives 4.5. SetEditorActive multiplies by 10
    // again, and the two factors must match.
    const double s = m_ui->noiseSlider->value() / 10.0;
    const double chroma = s * 3.0 / 4.0, temporal = s * 6.0 / 4.0;
    const double chromaTemporal = s > 0 ? temporal * chroma / s : 0.0;  // 0/0 at level 0
    for (const auto& stream : item->GetVideoEditStreams()) {
        auto record = std::make_shared<Proc::SettingsEffectDenoiseChromaLuma>();
        record->SetStrengths(s, chroma, temporal, chromaTemporal);
        stream->AddSettings(record, GetEffectTag());
    }
    emit ItemChanged();
    emit ChangeResetState(true);
}

// The record has to go, not just drop to level 0, because SetEditorActive ticks the box for a
// stored record whatever its strength.
void AdjustVideoSettingsWidget::ResetDenoise()
{
    const auto& item = WorkingItem();
    if (!item || signalsBlocked())
        return;
    for (const auto& stream : item->GetVideoEditStreams())
        stream->RemoveSettings(Proc::SettingsEffectDenoiseChromaLuma::CLASS_ID, GetEffectTag());
    emit ItemChanged();
    emit ChangeResetState(true);
}

// Shows stored records without writing them back. With several streams the last record read wins
// on screen, and the first edit afterwards puts the shown values on the whole set of video
// streams.
void AdjustVideoSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    bool found = false;
    const auto& item = WorkingItem();
    auto& ui = *m_ui;
    if (item) {
        // Marks the load for the handlers. The sliders and boxes still send their signals, so the
        // locks and enabled states follow the loaded values.
        const bool blocked = blockSignals(true);
        for (const auto& stream : item->GetVideoEditStreams()) {
            if (const auto c = std::dynamic_pointer_cast<Proc::SettingsEffectMagicEnhance>(
                    stream->GetSettings(Proc::SettingsEffectMagicEnhance::CLASS_ID, GetEffectTag()))) {
                ui.brightnessSlider->setValue(c->GetBrightness());
                ui.contrastSlider->setValue(c->GetContrast());
                ui.hueSlider->setValue(HueFromRecord(c->GetHue()));
                // Reverses the mapping in ChangeAdjustValues. Rounding is needed because (1.15 -
                // 1.0) * 100 falls just short of 15 in double arithmetic, and a cast would show
                // 14.
                ui.saturationSlider->setValue(static_cast<int>(std::lround((c->GetSaturation() - 1.0) * 100)));
                ui.magicEnhanceCheckBox->setChecked(c->GetMagicEnhance() != 0);
                ui.autoContrastCheckBox->setChecked(c->GetAutoContrast() != 0);
                ui.autoWhiteBalanceCheckBox->setChecked(c->GetAutoWhiteBalance() != 0);
                found = true;
            }
        }
        for (const auto& stream : item->GetVideoEditStreams()) {
            if (const auto d = std::dynamic_pointer_cast<Proc::SettingsEffectDenoiseChromaLuma>(
                    stream->GetSettings(Proc::SettingsEffectDenoiseChromaLuma::CLASS_ID, GetEffectTag()))) {
                // A stored record means the denoiser is on: the box shows it, so unticking removes it.
                ui.noiseSlider->setValue(static_cast<int>(std::lround(d->GetLumaSpatial() * 10)));
                ui.denoiseCheckBox->setChecked(true);
                found = true;
            }
        }
        // Puts back the earlier state instead of false, so a block set by a caller stays. It must
        // come before the signals below, which a blocked page would not send.
        blockSignals(blocked);
    }
    emit ChangeAppliedState(found);
    emit ChangeResetState(found);
}

// ResetToDefaults keeps the child widgets silent, so the cleared applied and reset states are
// announced here explicitly.
void AdjustVideoSettingsWidget::ResetEffects(const std::string& tag)
{
    AbstractItemEditor::ResetEffects(tag);
    ResetToDefaults();
    emit ChangeAppliedState(false);
    emit ChangeResetState(false);
}

// Puts the controls back without touching records or statistics: the handlers hang on child
// signals, which are blocked meanwhile.
void AdjustVideoSettingsWidget::ResetToDefaults()
{
    auto& ui = *m_ui;
    const auto children = findChildren<QWidget*>();
    for (QWidget* w : children)
        w->blockSignals(true);
    for (QSlider* s : {ui.brightnessSlider, ui.contrastSlider, ui.hueSlider, ui.saturationSlider})
        s->setValue(0);
    // The spin boxes are set separately, because blocked sliders cannot pass their values on.
    for (QSpinBox* s : {ui.brightnessValueEdit, ui.contrastValueEdit, ui.hueValueEdit, ui.saturationValueEdit})
        s->setValue(0);
    for (QCheckBox* c : {ui.magicEnhanceCheckBox, ui.autoContrastCheckBox, ui.autoWhiteBalanceCheckBox, ui.denoiseCheckBox})
        c->setChecked(false);
    ui.noiseSpin->setValue(40);
    ui.noiseSlider->setValue(40);
    ui.noiseSpin->setEnabled(false);
    ui.noiseSlider->setEnabled(false);
    // Called by hand since the check boxes were silent, and after they were unticked, so that
    // controls locked by magic enhance or auto contrast become usable again.
    UpdateCheckBoxStates();
    for (QWidget* w : children)
        w->blockSignals(false);
}

// The texts are stored in the widgets as translated strings, so a language change has to set them
// anew; the control values are not touched.
void AdjustVideoSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->Retranslate();
    AbstractItemEditor::changeEvent(event);
}

}  // namespace Tavrin
