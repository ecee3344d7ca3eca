/*
 * Builds the fixed-width editor panel and switches it between tools. The constructor adds each
 * settings page to a stack and records its index under the tool's id; ShowEffectSettings later
 * looks the index up. The success note depends on two inputs, the stored applied state and whether
 * Apply is enabled, so both OnApplyActiveChanged and UpdateLabelState finish in ShowAppliedNote.
 * Clicks on Reset, Apply and Done are not handled here: the buttons are handed out through
 * getters, and callers report the resulting states back.
 */
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"

#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/AdjustAudioSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/CropSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropPanelPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Details/TrimSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropPanel/CropPanel.h"
#include "src/Applications/Ostrane/Features/Rotate/Adapters/RotatePresenter.h"
#include "src/Applications/Ostrane/Features/Rotate/Details/RotatePanel.h"
#include "src/Applications/Ostrane/Effect/EffectsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/StabilizerSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/SubtitlesSettingsProxy.h"
#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

namespace Tavrin {
namespace {

// The lookup happens on each call, so running Retranslate again after a language change picks up
// the new wording.
QString Tr(const char* text) { return QCoreApplication::translate("EffectsWidget", text); }

QToolButton* MakeButton(QWidget* parent, const char* name, const char* hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // A click then leaves the keyboard focus where it was, for example in a field of the current
    // page.
    b->setFocusPolicy(Qt::NoFocus);
    b->setProperty("styleHint", QString::fromLatin1(hint));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

EffectsWidget::EffectsWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("EffectsWidget");
    // Equal minimum and maximum pin the width, so the horizontal size policy has no say. The 15
    // pixel margins on both sides leave 303 - 30 = 273 for the contents.
    setMinimumWidth(303);
    setMaximumWidth(303);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* container = new QWidget(this);
    container->setObjectName("containerWidget");
    outer->addWidget(container);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(15, 15, 15, 15);
    m_stack = new QStackedWidget(container);
    m_stack->setObjectName("effectSettingsStackedWidget");
    m_stack->setMaximumHeight(500);
    m_video = new AdjustVideoSettingsWidget(m_stack);
    m_video->setObjectName("effectAdjustVideoSettingsWidget");
    m_audio = new AdjustAudioSettingsWidget(m_stack);
    m_audio->setObjectName("effectAdjustAudioSettingsWidget");
    m_effects = new Converter::EffectsSettingsWidget(m_stack);
    m_stabilizer = new Converter::StabilizerSettingsWidget(m_stack);
    m_stabilizer->setObjectName("effectStabilizerSettingsWidget");
    m_watermark = new WatermarkWidget(m_stack);
    // The order of the addWidget calls sets the indexes. This page comes first and gets 0, which
    // is also the fallback in ShowEffectSettings, so adding another page before it would change
    // what an unknown id shows.
    m_pages[GUI_EFFECT_CAPTIONS] = m_pages[GUI_EFFECT_WATERMARK] = m_stack->addWidget(m_watermark);
    m_pages[GUI_EFFECT_ADJUST_COLORS] = m_stack->addWidget(m_video);
    m_pages[GUI_EFFECT_ADJUST_AUDIO] = m_stack->addWidget(m_audio);
    m_pages[GUI_EFFECT_STABILIZER] = m_stack->addWidget(m_stabilizer);
    m_pages[GUI_EFFECT_EFFECTS] = m_stack->addWidget(m_effects);
    m_crop = new CropSettingsWidget(m_stack);
    m_crop->setObjectName("effectCropSettingsWidget");
    // Crop and rotate are two panels of one page, so both ids get the same index. The page must
    // exist before the presenters below ask it for its panels.
    m_pages[GUI_EFFECT_CROP] = m_pages[GUI_EFFECT_ROTATE] = m_stack->addWidget(m_crop);
    // The panels belong to the page; the presenters only share them.
    m_rotatePresenter = std::make_shared<Converter::Adapters::RotatePresenter>(
        std::shared_ptr<Converter::Adapters::IRotatePanel>(m_crop->GetRotatePanel(), [](auto*) {}));
    // The empty deleter matters: with the default one, the last shared pointer would delete a
    // panel that its page deletes as well.
    m_cropPanelPresenter = std::make_shared<Converter::Adapters::CropPanelPresenter>(
        std::shared_ptr<Converter::Adapters::ICropPanel>(m_crop->GetCropPanel(), [](auto*) {}));
    auto* subtitlesPage = new QWidget(m_stack);
    subtitlesPage->setObjectName("subtitlesPage");
    auto* subtitlesLayout = new QVBoxLayout(subtitlesPage);
    subtitlesLayout->setObjectName("verticalLayout_42");
    subtitlesLayout->setContentsMargins(0, 0, 0, 0);
    m_subtitles = new Converter::SubtitlesSettingsProxy(subtitlesPage);
    m_subtitles->setObjectName("effectSubtitlesProxy");
    subtitlesLayout->addWidget(m_subtitles);
    // The stack holds the wrapper page, not the proxy inside it, so the stack's current widget is
    // never m_subtitles itself.
    m_pages[GUI_EFFECT_SUBTITLES] = m_stack->addWidget(subtitlesPage);
    connect(m_subtitles, &Converter::SubtitlesSettingsProxy::currentSubtitlesChanged, this, &EffectsWidget::SubtitlesIndexChanged);
    // The Trim tab's segments; the player's control panel presents them.
    m_trim = new TrimSettingsWidget(m_stack);
    m_trim->setObjectName("effectTrimWidget");
    m_pages[GUI_EFFECT_TRIM] = m_stack->addWidget(m_trim);
    layout->addWidget(m_stack);
    // Takes up the spare height, which keeps the note and the buttons at the bottom of the panel.
    layout->addStretch(1);
    auto* applied = new QHBoxLayout;
    applied->setSpacing(8);
    m_appliedIcon = new QLabel(container);
    m_appliedIcon->setObjectName("appliedEffectIcon");
    m_appliedLabel = new QLabel(container);
    m_appliedLabel->setObjectName("appliedEffectLabel");
    applied->addWidget(m_appliedIcon);
    applied->addWidget(m_appliedLabel, 1);
    layout->addLayout(applied);
    m_applyToAll = new QCheckBox(container);
    m_applyToAll->setObjectName("applyToAllCheckBox");
    m_applyToAll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_applyToAll);
    auto* buttons = new GUI::MFrame(container, "buttonsFrame");
    auto* bl = new QVBoxLayout(buttons);
    bl->setSpacing(16);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    m_reset = MakeButton(buttons, "effectResetButton", "rejectButton");
    m_apply = MakeButton(buttons, "effectApplyButton", "rejectButton");
    m_done = MakeButton(buttons, "doneButton", "activeButton");
    m_reset->setEnabled(false);
    m_apply->setEnabled(false);
    m_done->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_reset);
    row->addWidget(m_apply);
    bl->addLayout(row);
    bl->addWidget(m_done);
    layout->addWidget(buttons);
    // Must come after m_apply is created and disabled, because the note's visibility is worked out
    // from that button.
    UpdateLabelState(false);
    connect(m_applyToAll, &QCheckBox::toggled, this, &EffectsWidget::ApplyToAllWasTriggered);
    Retranslate();
}

EffectsWidget::~EffectsWidget()
{
    // The presenters leave the panels before the page takes them away.
    m_rotatePresenter.reset();
    m_cropPanelPresenter.reset();
}

void EffectsWidget::Retranslate()
{
    m_appliedLabel->setText(Tr("Changes applied successfully"));
    m_applyToAll->setText(Tr("Apply to all files"));
    m_reset->setToolTip(Tr("Reset all changes for this tool."));
    m_reset->setText(Tr("Reset"));
    m_apply->setText(Tr("Apply"));
    m_done->setToolTip(Tr("Close the editing window."));
    m_done->setText(Tr("Done"));
}

// Defined here and not in the header, where WatermarkWidget is only declared and its methods
// cannot be called.
CaptionsSettingsWidget* EffectsWidget::GetCaptionsWidget() const { return m_watermark->GetCaptionsWidget(); }
WatermarkSettingsWidget* EffectsWidget::GetWatermarkSettingsWidget() const { return m_watermark->GetWatermarkWidget(); }

void EffectsWidget::ShowEffectSettings(const std::string& id)
{
    // Captions and watermark have the same stack index, so going from one to the other leaves the
    // stack as it is; only these calls change what the shared page shows.
    if (id == GUI_EFFECT_CAPTIONS)
        m_watermark->ShowCaptions();
    else if (id == GUI_EFFECT_WATERMARK)
        m_watermark->ShowWatermark();
    const auto it = m_pages.find(id);
    m_stack->setCurrentIndex(it == m_pages.end() ? 0 : it->second);
}

void EffectsWidget::OnApplyActiveChanged(bool on)
{
    // The button is set first because ShowAppliedNote reads its enabled state; in the other order
    // the note would follow the previous state.
    m_apply->setEnabled(on);
    ShowAppliedNote();
}
void EffectsWidget::OnResetActiveChanged(bool on) { m_reset->setEnabled(on); }

void EffectsWidget::UpdateLabelState(bool visible)
{
    // Kept even when the note cannot show yet. If this gets true while Apply is enabled, the note
    // stays hidden, and a later OnApplyActiveChanged(false) brings it up without another call
    // here.
    m_effectApplied = visible;
    ShowAppliedNote();
}

void EffectsWidget::ShowAppliedNote()
{
    // A change made since the last Apply is not applied: the note would say otherwise.
    const bool visible = m_effectApplied && !m_apply->isEnabled();
    m_appliedLabel->setVisible(visible);
    m_appliedIcon->setVisible(visible);
}

// Sets the visibility to the given value; it does not flip it.
void EffectsWidget::ToggleApplyToAllVisibility(bool visible) { m_applyToAll->setVisible(visible); }
// A real change of the box emits toggled, so ApplyToAllWasTriggered goes out for calls from code
// just as for a user's click. Setting the state it already has emits nothing.
void EffectsWidget::SetApplyToAll(bool on) { m_applyToAll->setCheckState(on ? Qt::Checked : Qt::Unchecked); }

void EffectsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

}  // namespace Tavrin
