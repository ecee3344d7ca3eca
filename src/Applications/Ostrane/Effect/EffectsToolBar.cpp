/*
 * Turns clicks on a row of tabs into tool ids for the listeners of EffectActivated. Nine ids share
 * seven buttons, captions with watermark and rotate with crop, so the id map holds those two
 * buttons twice. User clicks and ActivateEffect both end in OnClicked, which checks the tab and
 * announces it, while SetChecked and DropCheckedState move the check mark without an announcement.
 * The applied dots and the enabled states are set by separate calls and leave the checked tab
 * alone.
 */
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"

#include "src/Applications/Ostrane/Constants.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Tavrin {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("EffectsToolBar", text); }

}  // namespace

EffectsToolBarButton::EffectsToolBarButton(QWidget* parent) : QPushButton(parent)
{
    // The dot sits inside the tab's rounded corner, clear of its border.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 6, 0);
    m_indicator = new QLabel(this);
    m_indicator->setObjectName("effectsIndicator");
    m_indicator->setText(QStringLiteral("\u25CF"));  // the style sheet may give it a picture
    m_indicator->hide();
    layout->addWidget(m_indicator, 0, Qt::AlignRight | Qt::AlignTop);
}

void EffectsToolBarButton::SetEffectsIndicatorVisible(bool visible) { m_indicator->setVisible(visible); }
// isHidden reads the label's own flag, so the answer holds even while the toolbar is not on
// screen; isVisible would then give false.
bool EffectsToolBarButton::IsEffectsIndicatorVisible() const { return !m_indicator->isHidden(); }

EffectsToolBar::EffectsToolBar(QWidget* parent) : GUI::MFrame(parent, "EffectsToolBar")
{
    auto make = [this](const char* name) {
        auto* b = new EffectsToolBarButton(this);
        b->setObjectName(name);
        b->setCheckable(true);
        return b;
    };
    m_audio = make("effectAdjustAudioButton");
    m_video = make("effectAdjustVideoButton");
    m_effects = make("effectEffectsButton");
    m_subtitles = make("effectSubtitlesButton");
    m_watermark = make("effectWatermarkButton");
    m_crop = make("effectCropButton");
    m_trim = make("effectTrimButton");
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("buttonsHLayout");
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    for (auto* b : {m_audio, m_video, m_effects, m_subtitles, m_watermark, m_crop, m_trim}) {
        layout->addWidget(b);
        m_group->addButton(b);
    }
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_buttons = {{GUI_EFFECT_ADJUST_AUDIO, m_audio}, {GUI_EFFECT_ADJUST_COLORS, m_video}, {GUI_EFFECT_EFFECTS, m_effects},
                 {GUI_EFFECT_SUBTITLES, m_subtitles},  {GUI_EFFECT_CAPTIONS, m_watermark},   {GUI_EFFECT_WATERMARK, m_watermark},
                 {GUI_EFFECT_CROP, m_crop},            {GUI_EFFECT_ROTATE, m_crop},          {GUI_EFFECT_TRIM, m_trim}};
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        if (it.key() == GUI_EFFECT_WATERMARK || it.key() == GUI_EFFECT_ROTATE)
            continue;  // the shared tabs open captions and crop first
        // The lambda needs its own copy of the id, since the iterator moves on. With the two ids
        // skipped above, each button gets one connection; a second would announce two tools for a
        // single click.
        const std::string id = it.key();
        connect(it.value(), &QPushButton::clicked, this, [this, id] { OnClicked(id); });
    }
    Retranslate();
}

EffectsToolBar::~EffectsToolBar() = default;

void EffectsToolBar::Retranslate()
{
    m_audio->setText(Tr("Adjust audio"));
    m_video->setText(Tr("Adjust video"));
    m_effects->setText(Tr("Effects"));
    m_subtitles->setText(Tr("Subtitles"));
    m_watermark->setText(Tr("Watermark"));
    m_crop->setText(Tr("Crop"));
    m_trim->setText(Tr("Trim"));
}

// setChecked does not emit clicked, so this cannot call itself. An id without a tab leaves the
// whole row unchecked and is still announced; a click on the tab that is already checked announces
// it again.
void EffectsToolBar::OnClicked(const std::string& id)
{
    // An exclusive group keeps one tab checked; unchecking all needs it off for a moment.
    m_group->setExclusive(false);
    for (auto* b : m_buttons)
        b->setChecked(false);
    if (auto* b = m_buttons.value(id, nullptr))
        b->setChecked(true);
    m_group->setExclusive(true);
    emit EffectActivated(id);
}

void EffectsToolBar::ActivateEffect(const std::string& id) { OnClicked(id); }

void EffectsToolBar::SetChecked(const std::string& id)
{
    if (auto* b = m_buttons.value(id, nullptr)) {
        // Silences this tab only. The exclusive group still unchecks the previous tab, because it
        // does so directly and not through a signal.
        const QSignalBlocker block(b);
        b->setChecked(true);
    }
}

void EffectsToolBar::DropCheckedState()
{
    m_group->setExclusive(false);
    for (auto* b : m_buttons)
        b->setChecked(false);
    m_group->setExclusive(true);
}

void EffectsToolBar::SetEffectApplied(const std::string& id, bool applied)
{
    auto* b = m_buttons.value(id, nullptr);
    if (!b)
        return;
    // A shared tab has to remember both of its tools. With captions and watermark applied,
    // clearing the watermark gives false || true, so the dot stays until captions are cleared too.
    if (id == GUI_EFFECT_WATERMARK)
        m_watermarkApplied = applied;
    else if (id == GUI_EFFECT_CAPTIONS)
        m_captionsApplied = applied;
    else if (id == GUI_EFFECT_ROTATE)
        m_rotateApplied = applied;
    else if (id == GUI_EFFECT_CROP)
        m_cropApplied = applied;
    if (id == GUI_EFFECT_WATERMARK || id == GUI_EFFECT_CAPTIONS)
        b->SetEffectsIndicatorVisible(m_watermarkApplied || m_captionsApplied);
    else if (id == GUI_EFFECT_CROP || id == GUI_EFFECT_ROTATE)
        b->SetEffectsIndicatorVisible(m_cropApplied || m_rotateApplied);
    else
        b->SetEffectsIndicatorVisible(applied);
}

// The unnamed argument does not affect the result. With sound but no video, only the audio and
// trim tabs are enabled; a picture preset turns trim off whatever the tracks are.
void EffectsToolBar::UpdateEnabledButtons(bool hasVideo, bool hasAudio, bool, bool picturePreset)
{
    for (auto* b : {m_watermark, m_video, m_crop, m_subtitles, m_effects})
        b->setEnabled(hasVideo);
    m_audio->setEnabled(hasAudio);
    m_trim->setEnabled((hasVideo || hasAudio) && !picturePreset);
}

void EffectsToolBar::UpdateAvailableEffectsButtons(bool hasVideo, bool hasAudio, bool isImage, bool picturePreset)
{
    UpdateEnabledButtons(hasVideo, hasAudio, isImage, picturePreset);
    // Has to follow the enabling above, because each tooltip is chosen from the button's new
    // state.
    for (auto* b : m_buttons)
        b->setToolTip(b->isEnabled() ? QString() : Tr("Not available for the selected format"));
}

void EffectsToolBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    GUI::MFrame::changeEvent(event);
}

}  // namespace Tavrin
