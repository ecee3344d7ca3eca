/*
 * Assembles the player's control row and registers its parts under PlayerToolbarControl values, so
 * that later access goes through GetButton and GetNativeControl instead of members. The time label
 * is the exception and is kept in m_time. The constructor order matters: widgets and layouts
 * first, then the full-screen hotkey, then SetControls, then Retranslate, which finds its buttons
 * through the registered controls, and ConnectControls at the end. On a language change
 * Retranslate sets the texts again.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerToolbar.h"

#include "Gui/IconButton.h"
#include "Gui/MSliderButton.h"
#include "Gui/StyleHelpers.h"
#include "GuiUtil/Hotkeys.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlaybackControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Player/PlayerViewModeWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace Tavrin::Converter::Details {

namespace {

using Adapters::PlayerToolbarControl;

// The icon name goes into a resource path: "snapshot" gives ":/icons/Player/snapshot.svg". The
// button gets no text or tooltip here; Retranslate sets the tooltip once the button is registered.
QToolButton* MakeToolbarIconButton(QWidget* parent, const char* name, const char* icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(QIcon(QString(":/icons/Player/%1.svg").arg(icon)));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Looks the text up in the "PlayerControlPanel" context; the comment tells equal source texts
// apart for translators.
QString ToolbarText(const char* text, const char* comment = nullptr)
{
    return QCoreApplication::translate("PlayerControlPanel", text, comment);
}

}  // namespace

PlayerToolbar::PlayerToolbar(QWidget* parent) : GUI::MFrame(parent), GUIControlsImpl(this)
{
    setObjectName("playerToolbar");
    auto* playback = new PlaybackControls(this);
    auto* cut = new PlayerCutControls(this);
    auto* viewMode = new PlayerViewModeWidget(this);
    viewMode->setObjectName("playerViewModeWidget");
    // Four levels of sound, each with its icon, silence first.
    auto* volume = new GUI::MSliderButton(this);
    volume->setObjectName("volumeControl");
    volume->Slider()->setObjectName("playerVolumeSlider");
    volume->Icon()->setObjectName("playerVolumeIcon");
    // Four levels go with the four icons below; change both together.
    volume->setVolumeLevels(4);
    volume->setLevelIcons({QIcon(":/icons/Player/volume0.svg"), QIcon(":/icons/Player/volume1.svg"),
                           QIcon(":/icons/Player/volume2.svg"), QIcon(":/icons/Player/volume3.svg")});
    volume->setValue(100);
    auto* snapshot = MakeToolbarIconButton(this, "snapshotButton", "snapshot");
    auto* fullscreen = MakeToolbarIconButton(this, "fullscreenButton", "fullscreen");
    auto* edit = new GUI::IconButton(this);
    edit->setObjectName("openEditorButton");
    edit->setCursor(Qt::PointingHandCursor);
    auto* leftFrame = new GUI::MFrame(this, QStringLiteral("leftFrame"));
    auto* rightFrame = new GUI::MFrame(this, QStringLiteral("rightFrame"));
    m_time = new QLabel(leftFrame);
    m_time->setObjectName("playerTimeLabel");

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Equal stretch on both sides and none for the middle keeps the playback buttons centred: with
    // a row of 1000 and 200 for playback, each side gets 400, as long as its controls fit in that.
    row->addWidget(leftFrame, 1);
    row->addWidget(playback, 0);
    row->addWidget(rightFrame, 1);
    auto* left = new QHBoxLayout(leftFrame);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(fullscreen);
    left->addWidget(snapshot);
    left->addSpacing(8);
    left->addWidget(volume);
    left->addSpacing(12);
    left->addWidget(m_time);
    left->addStretch(1);
    auto* right = new QHBoxLayout(rightFrame);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addStretch(1);
    right->addWidget(cut);
    right->addWidget(viewMode);
    right->addSpacing(16);
    right->addWidget(edit);
    GUI::ApplyStyleHint(edit, QStringLiteral("rejectButton"));
    // The side frames take what is left; each keeps at least what its controls need, so a
    // narrow window never draws one control over another.
    for (auto* frame : {leftFrame, rightFrame}) {
        frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        frame->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    }
    // Fixed in both directions, so spare width goes to the side frames and not to the playback
    // buttons.
    playback->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (QWidget* w : std::initializer_list<QWidget*>{viewMode, edit, cut, m_time})
        w->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);

    // Set before Retranslate, which builds this button's tooltip together with its hotkey.
    Hotkeys::SetButtonHotkey(fullscreen, {QKeySequence(Qt::ALT | Qt::Key_Enter), QStringLiteral("Alt+Enter"),
                                          QStringLiteral("GoFullscreen")});
    SetControls({
        {PlayerToolbarControl::Fullscreen, Owned<QWidget>(fullscreen)},
        {PlayerToolbarControl::Snapshot, Owned<QWidget>(snapshot)},
        {PlayerToolbarControl::Volume, Owned<QWidget>(volume)},
        {PlayerToolbarControl::Playback, Owned<QWidget>(playback)},
        {PlayerToolbarControl::Cut, Owned<QWidget>(cut)},
        {PlayerToolbarControl::ViewMode, Owned<QWidget>(viewMode)},
        {PlayerToolbarControl::OpenEditor, Owned<QWidget>(edit)},
    });
    Retranslate();
    ConnectControls();
}

PlayerToolbar::~PlayerToolbar() = default;

// The icon shows what a click would lead to: the windowed picture while full screen is on, the
// fullscreen picture otherwise.
void PlayerToolbar::SetFullscreenChecked(bool on)
{
    if (const auto b = GetButton(PlayerToolbarControl::Fullscreen))
        b->setIcon(QIcon(on ? ":/icons/Player/windowed.svg" : ":/icons/Player/fullscreen.svg"));
}

void PlayerToolbar::changeEvent(QEvent* event)
{
    // The base class sees the event first, whatever its type.
    GUI::MFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

void PlayerToolbar::Retranslate()
{
    // The cast gives null when no such control is registered or it is of another type, and the
    // text is then skipped.
    if (const auto edit = std::dynamic_pointer_cast<GUI::IconButton>(GetNativeControl(PlayerToolbarControl::OpenEditor)))
        edit->SetButtonText(ToolbarText("Edit", "открыть редактор из плеера"));
    if (const auto b = GetButton(PlayerToolbarControl::Snapshot))
        b->setToolTip(ToolbarText("Take a Snapshot"));
    if (const auto b = GetButton(PlayerToolbarControl::Fullscreen))
        b->setToolTip(Hotkeys::ToolTipWithHotkey(b.get(), ToolbarText("Fullscreen")));
}

}  // namespace Tavrin::Converter::Details
