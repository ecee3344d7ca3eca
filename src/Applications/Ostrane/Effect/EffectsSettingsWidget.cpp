#include "src/Applications/Ostrane/Effect/EffectsSettingsWidget.h"

#include "Proc/Settings/SettingsEffectColorFilter.h"
#include "Proc/Settings/SettingsEffectFishEye.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Proc/Settings/SettingsEffectRetroColors.h"
#include "Proc/Settings/SettingsEffectSharpen.h"
#include "Proc/Settings/SettingsEffectVignetteFilter.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Statistics/Editor/VideoEffectsStatisticsHandler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace Tavrin::Converter {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Tavrin::Converter::EffectsSettingsWidget", text); }

}  // namespace

EffectsSettingsWidget::EffectsSettingsWidget(QWidget* parent) : AbstractItemEditor(parent)
{
    setObjectName("effectEffectsSettingsWidget");
    SetEffectClassIds({Proc::SettingsEffectColorFilter::CLASS_ID, Proc::SettingsEffectFishEye::CLASS_ID,
                       Proc::SettingsEffectFixVertVideo::CLASS_ID, Proc::SettingsEffectSharpen::CLASS_ID,
                       Proc::SettingsEffectVignetteFilter::CLASS_ID, Proc::SettingsEffectRetroColors::CLASS_ID});
    auto* layout = new QVBoxLayout(this);
    m_header = new QLabel(this);
    m_header->setObjectName("headerTextLabel");
    layout->addWidget(m_header);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    struct Cell {
        const std::string* id;
        const char* name;
        const char* text;
        int row, column;
    };
    const Cell cells[] = {{&GUI_EFFECT_FIX_VERT_VIDEO, "previewFixVertVideo", "Fix Vert<br> Video", 0, 0},
                          {&GUI_EFFECT_FISH_EYE, "previewFishEye", "Fish<br> Eye", 0, 1},
                          {&GUI_EFFECT_OMBRELUNE, "previewOmbrelune", "Ombrelune", 0, 2},
                          {&GUI_EFFECT_WOOD, "previewWood", "Wood", 1, 0},
                          {&GUI_EFFECT_WHITE_BLACK, "previewBlackWhite", "Black White", 1, 1},
                          {&GUI_EFFECT_VIGNETTE, "previewVignette", "Vignette", 1, 2},
                          {&GUI_EFFECT_SHARPEN_HIGH, "previewSharpenHi", "Sharpen<br> Hi", 2, 0}};
    for (const Cell& c : cells) {
        auto* button = new QToolButton(this);
        button->setObjectName(c.name);
        button->setCheckable(true);
        button->setMinimumSize(96, 64);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        grid->addWidget(button, c.row, c.column);
        m_previews.push_back({*c.id, button, c.text});
        const std::string id = *c.id;
        connect(button, &QToolButton::clicked, this, [this, button, id] {
            emit EffectStateChanged(button->isChecked(), id);
            emit ItemChanged();
        });
    }
    // Until the look and feel gives the thumbnails their pictures, a checked effect shows by its frame.
    setStyleSheet(QStringLiteral("QToolButton:checked { border: 2px solid #9aa8ff; background-color: rgba(154, 168, 255, 60); }"));
    m_bottom = new QLabel(this);
    m_bottom->setObjectName("bottomTextLabel");
    m_bottom->setWordWrap(true);
    layout->addWidget(m_bottom);
    layout->addStretch(1);
    Retranslate();
}

EffectsSettingsWidget::~EffectsSettingsWidget() = default;

void EffectsSettingsWidget::Retranslate()
{
    m_header->setText(Tr("Visual Effects"));
    m_bottom->setText(Tr("Now video with the effect on your screen can slow down, but afterconverting everything will be fine"));
    for (const auto& p : m_previews)
        p.button->setText(Tr(p.text).replace("<br>", "\n"));
}

QToolButton* EffectsSettingsWidget::GetPreview(const std::string& effectId) const
{
    for (const auto& p : m_previews)
        if (p.id == effectId)
            return p.button;
    return nullptr;
}

void EffectsSettingsWidget::SetEffectChecked(const std::string& effectId, bool checked)
{
    // The controller's answer to a click or to the item's effects: what is on now, also when
    // it refused an effect or dropped a look that excludes the chosen one.
    if (QToolButton* button = GetPreview(effectId)) {
        button->setChecked(checked);
        VideoEffectsStatisticsHandler::GetInstance().SetEffectApplied(effectId, checked);
    }
    emit ChangeResetState(HasAppliedEffects());
}

bool EffectsSettingsWidget::HasAppliedEffects() const
{
    return std::any_of(m_previews.begin(), m_previews.end(), [](const Preview& p) { return p.button->isChecked(); });
}

bool EffectsSettingsWidget::IsEffectChecked(const std::string& effectId) const
{
    const QToolButton* button = GetPreview(effectId);
    return button && button->isChecked();
}

void EffectsSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    if (!WorkingItem())
        return;
    emit RequestEffectsUpdate();
    if (HasAppliedEffects())
        AbstractItemEditor::ApplyEffect();
    else
        AbstractItemEditor::ResetEffects({});
}

void EffectsSettingsWidget::ResetEffects(const std::string& tag)
{
    AbstractItemEditor::ResetEffects(tag);
    for (const auto& p : m_previews)
        p.button->setChecked(false);
    emit ResetAllEffects();
    emit ChangeApplyState(false);
    VideoEffectsStatisticsHandler::GetInstance().ResetAllEffects();
}

void EffectsSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    AbstractItemEditor::changeEvent(event);
}

}  // namespace Tavrin::Converter
