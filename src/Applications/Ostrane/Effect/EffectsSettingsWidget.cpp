/*
 * Runs the visual effects page: a grid of checkable thumbnails, each bound to an effect id. A
 * click only announces the cell's state and that the item changed; what is really applied comes
 * back through SetEffectChecked, which sets the cell, passes the state to the statistics and
 * reports whether any effect is on. The cells' checked states are thus the page's own record of
 * the applied effects. Activating the page first asks for that record to be refreshed, then puts
 * the base class into the matching state.
 */
#include "src/Applications/Ostrane/Effect/EffectsSettingsWidget.h"

#include "src/Applications/Ostrane/Effect/ContentMargins.h"
#include "Proc/Settings/SettingsEffectColorFilter.h"
#include "Proc/Settings/SettingsEffectFishEye.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Proc/Settings/SettingsEffectRetroColors.h"
#include "Proc/Settings/SettingsEffectSharpen.h"
#include "Proc/Settings/SettingsEffectVignetteFilter.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Statistics/Editor/VideoEffectsStatisticsHandler.h"

#include "Gui/MFrame.h"
#include "Gui/MLabel.h"
#include "src/Applications/Ostrane/Effect/VisualEffectPreset.h"
#include "src/Applications/Ostrane/Effect/VisualEffectPreview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

// The thumbnails live in this library's resources, which a static link would leave out
// unless something names them.
static void InitVisualEffectsResourcesOnce()
{
    // Q_INIT_RESOURCE has to be used outside any namespace, or its function would not be found
    // when linking, so this helper stays global. The flag makes further pages skip the
    // registration.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(VisualEffects); });
}

namespace Tavrin::Converter {
namespace {

// Names the context by hand because it must equal the one in the QT_TRANSLATE_NOOP marks below;
// with another context the lookup finds nothing and the English text stays.
QString VisualEffectsText(const char* text) { return QCoreApplication::translate("Tavrin::Converter::EffectsSettingsWidget", text); }

// The thumbnail and its button: the overlays cover the button from its top left corner.
constexpr QSize kThumbnailSize(80, 56);
// Leaves a rim of 2 pixels around the thumbnail: (84 - 80) / 2 across and (60 - 56) / 2 down.
constexpr QSize kThumbnailButtonSize(84, 60);

}  // namespace

EffectsSettingsWidget::EffectsSettingsWidget(QWidget* parent) : AbstractItemEditor(parent)
{
    // Comes before the cells are built, since their icons are loaded from these resources.
    InitVisualEffectsResourcesOnce();
    setObjectName("effectEffectsSettingsWidget");
    SetEffectClassIds({Proc::SettingsEffectColorFilter::CLASS_ID, Proc::SettingsEffectFishEye::CLASS_ID,
                       Proc::SettingsEffectFixVertVideo::CLASS_ID, Proc::SettingsEffectSharpen::CLASS_ID,
                       Proc::SettingsEffectVignetteFilter::CLASS_ID, Proc::SettingsEffectRetroColors::CLASS_ID});
    m_layout = new QHBoxLayout(this);
    m_mainFrame = new GUI::MFrame(this, "mainFrame");
    m_layout->addWidget(m_mainFrame);
    m_mainLayout = new QVBoxLayout(m_mainFrame);
    m_headerFrame = new GUI::MFrame(m_mainFrame, "headerTextFrame");
    m_mainLayout->addWidget(m_headerFrame);
    m_headerLayout = new QHBoxLayout(m_headerFrame);
    m_header = new QLabel(m_headerFrame);
    m_header->setObjectName("headerTextLabel");
    m_headerLayout->addWidget(m_header);
    m_gridFrame = new GUI::MFrame(m_mainFrame, "mainGridFrame");
    m_mainLayout->addWidget(m_gridFrame);
    m_grid = new QGridLayout(m_gridFrame);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(6);
    struct Place {
        const std::string* id;
        const char* name;
        const char* text;
        const char* picture;
        int row, column;
    };
    // In the order of the form's fields; the grid places them otherwise.
    const Place places[] = {
        {&GUI_EFFECT_WHITE_BLACK, "previewBlackWhite", QT_TRANSLATE_NOOP("Tavrin::Converter::EffectsSettingsWidget", "Black White"), "BlackWhite", 1, 1},
        {&GUI_EFFECT_OMBRELUNE, "previewOmbrelune", QT_TRANSLATE_NOOP("Tavrin::Converter::EffectsSettingsWidget", "Ombrelune"), "Ombrelune", 0, 2},
        {&GUI_EFFECT_FISH_EYE, "previewFishEye", QT_TRANSLATE_NOOP("Tavrin::Converter::EffectsSettingsWidget", "Fish<br> Eye"), "FishEye", 0, 1},
        {&GUI_EFFECT_FIX_VERT_VIDEO, "previewFixVertVideo", QT_TRANSLATE_NOOP("Tavrin::Converter::EffectsSettingsWidget", "Fix Vert<br> Video"), "FixVertVideo", 0, 0},
        {&GUI_EFFECT_SHARPEN_HIGH, "previewSharpenHi", QT_TRANSLATE_NOOP("Tavrin::Converter::EffectsSettingsWidget", "Sharpen<br> Hi"), "SharpenHigh", 2, 0},
        {&GUI_EFFECT_VIGNETTE, "previewVignette", QT_TRANSLATE_NOOP("Tavrin::Converter::EffectsSettingsWidget", "Vignette"), "Vignette", 1, 2},
        {&GUI_EFFECT_WOOD, "previewWood", QT_TRANSLATE_NOOP("Tavrin::Converter::EffectsSettingsWidget", "Wood"), "Wood", 1, 0}};
    for (const Place& p : places) {
        auto* preview = new VisualEffectPreview(m_gridFrame, *p.id);
        preview->setObjectName(p.name);
        VisualEffectPreset* button = preview->GetButton();
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(QIcon(QStringLiteral(":/icons/VisualEffects/%1.png").arg(p.picture)));
        button->setIconSize(kThumbnailSize);
        button->setFixedSize(kThumbnailButtonSize);
        button->SetPathToFrameAndCheckmark(QStringLiteral(":/icons/VisualEffects/FrameAndCheckmark.png"));
        button->SetPathToFrameHover(QStringLiteral(":/icons/VisualEffects/FrameHover.png"));
        m_grid->addWidget(preview, p.row, p.column);
        // Keeps the untranslated literal, which outlives the local table, so that Retranslate can
        // look it up again in another language.
        m_previews.push_back({preview, p.text});
        // The pointer is captured by value: the loop variable is gone by the time of a click,
        // while the cell lives on as a child of the grid frame.
        connect(preview, &VisualEffectPreview::PresetClicked, this, [this, preview] { OnEffectClicked(preview); });
    }
    m_link = new GUI::MLabel(m_gridFrame);
    m_link->setObjectName("linkToGBX");
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setTextFormat(Qt::RichText);
    m_link->setOpenExternalLinks(true);
    m_link->setWordWrap(true);
    m_link->SetEliding(false);
    // Spans columns 1 and 2 of row 2, the two places the table leaves free; a new cell put there
    // would overlap the link.
    m_grid->addWidget(m_link, 2, 1, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    connect(m_link, &GUI::MLabel::clicked, this, &EffectsSettingsWidget::MoreEffectsClicked);
    m_bottomFrame = new GUI::MFrame(m_mainFrame, "bottomFrame");
    m_mainLayout->addWidget(m_bottomFrame);
    // Takes up the spare height, so the header, grid and note stay together at the top.
    m_mainLayout->addStretch(1);
    m_bottomLayout = new QHBoxLayout(m_bottomFrame);
    m_bottomIcon = new QLabel(m_bottomFrame);
    m_bottomIcon->setObjectName("bottomIconLabel");
    m_bottomIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    m_bottomLayout->addWidget(m_bottomIcon, 0, Qt::AlignLeft | Qt::AlignTop);
    m_bottomText = new QLabel(m_bottomFrame);
    m_bottomText->setObjectName("bottomTextLabel");
    m_bottomText->setWordWrap(true);
    // The note takes the row's width: beside a stretch a wrapped text would be squeezed.
    m_bottomLayout->addWidget(m_bottomText, 1);
    // Both calls come last because they reach into the layouts, labels and cells created above.
    ApplyMargins();
    Retranslate();
}

EffectsSettingsWidget::~EffectsSettingsWidget() = default;

// Sets the texts from their English sources each time, so it serves the first fill as well as
// later language changes.
void EffectsSettingsWidget::Retranslate()
{
    m_header->setText(VisualEffectsText("Visual Effects"));
    m_bottomText->setText(VisualEffectsText("Now video with the effect on your screen can slow down, but afterconverting everything will be fine"));
    for (const auto& c : m_previews)
        c.preview->SetText(VisualEffectsText(c.text));
    // Looked up under a context without the namespaces, unlike the other texts, and so not through
    // VisualEffectsText.
    m_link->SetOriginalText(QCoreApplication::translate("EffectsSettingsWidget", "More effects?<br>Get Tavrin Glimmerbox"));
}

void EffectsSettingsWidget::SetMoreEffectsAvailable(bool available) { m_link->setVisible(available); }

// Passes on the state the cell shows at this moment, with the effect's change announced before the
// item's. Statistics are not touched here, since the effect may still be refused; they wait for
// SetEffectChecked.
void EffectsSettingsWidget::OnEffectClicked(VisualEffectPreview* preview)
{
    emit EffectStateChanged(preview->IsChecked(), preview->GetEffectId());
    emit ItemChanged();
}

// Resolves the margins anew from the stored values and gives the same result to the five layouts.
// The setters below each store one value and call this, so a change shows at once.
void EffectsSettingsWidget::ApplyMargins()
{
    SetContentMargins({m_layout, m_mainLayout, m_headerLayout, m_grid, m_bottomLayout},
                      ResolveContentMargins(m_left, m_top, m_right, m_bottom, m_margin));
}

void EffectsSettingsWidget::SetLeftContentMargin(int v)
{
    m_left = v;
    ApplyMargins();
}
void EffectsSettingsWidget::SetRightContentMargin(int v)
{
    m_right = v;
    ApplyMargins();
}
void EffectsSettingsWidget::SetTopContentMargin(int v)
{
    m_top = v;
    ApplyMargins();
}
void EffectsSettingsWidget::SetBottomContentMargin(int v)
{
    m_bottom = v;
    ApplyMargins();
}
void EffectsSettingsWidget::SetMargin(int v)
{
    m_margin = v;
    ApplyMargins();
}

// Returns null for an id without a cell, which callers have to check.
VisualEffectPreview* EffectsSettingsWidget::GetPreviewCell(const std::string& effectId) const
{
    for (const auto& c : m_previews)
        if (c.preview->GetEffectId() == effectId)
            return c.preview;
    return nullptr;
}

QToolButton* EffectsSettingsWidget::GetPreview(const std::string& effectId) const
{
    VisualEffectPreview* cell = GetPreviewCell(effectId);
    return cell ? cell->GetButton() : nullptr;
}

void EffectsSettingsWidget::SetEffectChecked(const std::string& effectId, bool checked)
{
    // The controller's answer to a click or to the item's effects: what is on now, also when
    // it refused an effect or dropped a look that excludes the chosen one.
    if (VisualEffectPreview* cell = GetPreviewCell(effectId)) {
        cell->SetChecked(checked);
        VideoEffectsStatisticsHandler::GetInstance().SetEffectApplied(effectId, checked);
    }
    // Sent for an unknown id too, and computed over the whole grid: with two effects on, switching
    // one off still reports true, and only switching off the second reports false.
    emit ChangeResetState(HasAppliedEffects());
}

bool EffectsSettingsWidget::HasAppliedEffects() const
{
    return std::any_of(m_previews.begin(), m_previews.end(), [](const Cell& c) { return c.preview->IsChecked(); });
}

bool EffectsSettingsWidget::IsEffectChecked(const std::string& effectId) const
{
    const VisualEffectPreview* cell = GetPreviewCell(effectId);
    return cell && cell->IsChecked();
}

// Brings the page into line with the item when it is shown. Without a working item it stops after
// the base class's part, leaving the cells as they are.
void EffectsSettingsWidget::SetEditorActive()
{
    AbstractItemEditor::SetEditorActive();
    if (!WorkingItem())
        return;
    // Has to come before the test below: directly connected listeners can correct the cells
    // through SetEffectChecked during this call, and HasAppliedEffects then reads the fresh
    // states.
    emit RequestEffectsUpdate();
    // The base versions are named explicitly. This class's own ResetEffects would also announce a
    // reset of all effects and clear the statistics, merely because the page was opened with
    // nothing applied.
    if (HasAppliedEffects())
        AbstractItemEditor::ApplyEffect();
    else
        AbstractItemEditor::ResetEffects({});
}

// Clears the whole grid whatever the tag, which only the base class receives. The cells are
// switched off directly rather than through SetEffectChecked, so the statistics get one reset at
// the end instead of an entry for each cell.
void EffectsSettingsWidget::ResetEffects(const std::string& tag)
{
    AbstractItemEditor::ResetEffects(tag);
    for (const auto& c : m_previews)
        c.preview->SetChecked(false);
    // Emitted once the cells are off, so a listener that asks HasAppliedEffects gets false.
    emit ResetAllEffects();
    emit ChangeApplyState(false);
    VideoEffectsStatisticsHandler::GetInstance().ResetAllEffects();
}

// Renews the texts on a language change and still hands each event on to the base class.
void EffectsSettingsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    AbstractItemEditor::changeEvent(event);
}

}  // namespace Tavrin::Converter
