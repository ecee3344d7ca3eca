/*
 * Turns four sliders and a zoom list into stabilisation records on the working item's video
 * streams, and reads such a record back when the page is activated. Each change of a control runs
 * WriteRecord, which builds a fresh record, puts clones of it on the streams and announces the
 * change; a second handler passes the new value to the statistics. SetEditorActive and
 * ResetToDefaults move the same controls from code, so they raise m_loading first, which silences
 * both handlers. m_settings holds the page's latest record, and HasDefaultSettings judges by it
 * alone.
 */
#include "src/Applications/Ostrane/Effect/StabilizerSettingsWidget.h"

#include "Proc/Settings/SettingsEffectStabilizer.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Effect/PageControls.h"
#include "src/Applications/Ostrane/Statistics/Editor/StabilizationStatisticsHandler.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace Tavrin::Converter {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("StabilizerSettingsWidget", text); }

}  // namespace

StabilizerSettingsWidget::StabilizerSettingsWidget(QWidget* parent)
    : AbstractItemEditor(parent), m_settings(std::make_shared<Proc::SettingsEffectStabilizer>())
{
    setObjectName("StabilizerSettingsWidget");
    SetEffectClassIds({Proc::SettingsEffectStabilizer::CLASS_ID});
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = Effects::AddLabel(layout, this, "titleLabel");
    m_clarification = Effects::AddLabel(layout, this, "clarificationLabel");
    m_clarification->setWordWrap(true);
    // The page keeps pointers to the sliders only; this one variable takes the spin box of each
    // row in turn.
    QSpinBox* spin = nullptr;
    m_labels[0] = Effects::AddLabel(layout, this, "accuracyLabel");
    Effects::AddSliderRow(layout, this, "accuracyFrame", 1, 15, m_accuracy, spin, "accuracySlider", "accuracySpinBox");
    m_labels[1] = Effects::AddLabel(layout, this, "shakinessLabel");
    Effects::AddSliderRow(layout, this, "shakinessFrame", 1, 10, m_shakiness, spin, "shakinessSlider", "shakinessSpinBox");
    m_labels[2] = Effects::AddLabel(layout, this, "stepsizeLabel");
    Effects::AddSliderRow(layout, this, "stepsizeFrame", 1, 32, m_stepSize, spin, "stepsizeSlider", "stepsizeSpinBox");
    m_labels[3] = Effects::AddLabel(layout, this, "smoothingLabel");
    Effects::AddSliderRow(layout, this, "smoothingFrame", 1, 1000, m_smoothing, spin, "smoothingSlider", "smoothingSpinBox");
    m_labels[4] = Effects::AddLabel(layout, this, "optzoomLabel");
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName("optzoomComboBox");
    m_zoom->setFocusPolicy(Qt::NoFocus);
    // Three blank entries must exist before Retranslate, because setItemText does nothing for an
    // index that has no entry.
    m_zoom->addItems({QString(), QString(), QString()});
    layout->addWidget(m_zoom);
    layout->addStretch(1);
    // Texts and start values are set before the connections below, so building the page writes no
    // record and reports nothing to the statistics.
    Retranslate();
    ResetToDefaults();
    for (QSlider* s : {m_accuracy, m_shakiness, m_stepSize, m_smoothing})
        connect(s, &QSlider::valueChanged, this, [this] { WriteRecord(); });
    connect(m_zoom, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { WriteRecord(); });
    using Statistics = StabilizationStatisticsHandler;
    // Pairs each slider with the statistics setter for its value, so one loop can connect all
    // four.
    const std::pair<QSlider*, void (Statistics::*)(int)> marks[] = {{m_accuracy, &Statistics::SetAccuracy},
                                                                    {m_shakiness, &Statistics::SetShaking},
                                                                    {m_stepSize, &Statistics::SetRadius},
                                                                    {m_smoothing, &Statistics::SetSmoothing}};
    for (const auto& [slider, mark] : marks)
        connect(slider, &QSlider::valueChanged, this, [this, mark = mark](int v) {
            // Only changes made by the user count; values loaded from a record or from the
            // defaults are skipped.
            if (!m_loading)
                (Statistics::GetInstance().*mark)(v);
        });
    // An emptied combo box reports index -1, which is passed on as 0, the first entry.
    connect(m_zoom, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (!m_loading)
            Statistics::GetInstance().SetEdgeCropping(std::max(0, index));
    });
}

StabilizerSettingsWidget::~StabilizerSettingsWidget() = default;

void StabilizerSettingsWidget::Retranslate()
{
    m_title->setText(Tr("Video stabilization"));
    m_clarification->setText(Tr("Removes camera shake"));
    m_labels[0]->setText(Tr("Accuracy"));
    m_labels[1]->setText(Tr("Shakiness"));
    m_labels[2]->setText(Tr("Stepsize"));
    m_labels[3]->setText(Tr("Smoothing"));
    m_labels[4]->setText(Tr("Optzoom"));
    // The zoom entries are looked up under the class name with its namespaces, unlike the texts
    // above, which go through Tr. Under the wrong context translate finds nothing and returns the
    // source text.
    const char* context = "Tavrin::Converter::StabilizerSettingsWidget";
    m_zoom->setItemText(0, QCoreApplication::translate(context, "Disabled"));
    m_zoom->setItemText(1, QCoreApplication::translate(context, "Static"));
    m_zoom->setItemText(2, QCoreApplication::translate(context, "Adaptive"));
}

// Stores the controls' values as a new enabled record, both in m_settings and on the working item.
// Without an item only m_settings changes and no signal goes out.
void StabilizerSettingsWidget::WriteRecord()
{
    if (m_loading)
        return;
    auto record = std::make_shared<Proc::SettingsEffectStabilizer>();
    record->SetEnabled(true);
    record->SetAccuracy(m_accuracy->value());
    record->SetShakiness(m_shakiness->value());
    record->SetStepSize(m_stepSize->value());
    record->SetSmoothing(m_smoothing->value());
    record->SetOptimalZooming(static_cast<Proc::SettingsEffectStabilizer::OptimalZooming>(std::max(0, m_zoom->currentIndex())));
    m_settings = record;
    const auto& item = WorkingItem();
    if (!item)
        return;
    // Each stream gets its own clone, so that no stream shares an object with another or with
    // m_settings.
    for (const auto& stream : item->GetVideoEditStreams())
        stream->AddSettings(record->Clone(), {});
    emit ItemChanged();
    emit ChangeResetState(true);
    emit ChangeApplyState(true);
}

// Shows the record found on the working item's streams. If several streams carry one, the last
// decides what the controls show. With none, the controls stay as they are and both signals carry
// false.
void StabilizerSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    bool found = false;
    if (const auto& item = WorkingItem()) {
        for (const auto& stream : item->GetVideoEditStreams())
            if (const auto s = std::dynamic_pointer_cast<Proc::SettingsEffectStabilizer>(
                    stream->GetSettings(Proc::SettingsEffectStabilizer::CLASS_ID, {}))) {
                // Without the flag the first setValue would run WriteRecord and overwrite the
                // item's record with a mix of one loaded value and four old ones.
                m_loading = true;
                m_accuracy->setValue(s->GetAccuracy());
                m_shakiness->setValue(s->GetShakiness());
                m_stepSize->setValue(s->GetStepSize());
                m_smoothing->setValue(s->GetSmoothing());
                m_zoom->setCurrentIndex(s->GetOptimalZooming());
                m_loading = false;
                // A clone, so that the page's copy does not change along with the stream's record.
                m_settings = std::dynamic_pointer_cast<Proc::SettingsEffectStabilizer>(s->Clone());
                found = true;
            }
    }
    emit ChangeAppliedState(found);
    emit ChangeResetState(found);
}

// The base class handles the item's side first; then the controls go back to their defaults
// without writing a new record.
void StabilizerSettingsWidget::ResetEffects(const std::string& tag)
{
    AbstractItemEditor::ResetEffects(tag);
    ResetToDefaults();
}

void StabilizerSettingsWidget::ResetToDefaults()
{
    // The defaults come from a newly constructed record, so they are defined in one place, outside
    // this page.
    m_settings = std::make_shared<Proc::SettingsEffectStabilizer>();
    m_loading = true;  // the value edits follow their sliders, but nothing is written
    m_accuracy->setValue(m_settings->GetAccuracy());
    m_shakiness->setValue(m_settings->GetShakiness());
    m_stepSize->setValue(m_settings->GetStepSize());
    m_smoothing->setValue(m_settings->GetSmoothing());
    m_zoom->setCurrentIndex(m_settings->GetOptimalZooming());
    m_loading = false;
}

// The enabled flag is copied into the defaults first, so the comparison turns on the other values,
// and the flag is then tested on its own. A record made by WriteRecord is enabled, so the answer
// is false for it even if every slider stands at its default.
bool StabilizerSettingsWidget::HasDefaultSettings()
{
    Proc::SettingsEffectStabilizer defaults;
    defaults.SetEnabled(m_settings->IsEnabled());
    return m_settings->IsEqualTo(defaults) && !m_settings->IsEnabled();
}

void StabilizerSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    AbstractItemEditor::changeEvent(event);
}

}  // namespace Tavrin::Converter
