/*
 * Builds a row of tool buttons from one static table and keeps their icons and tooltips in step
 * with playback and language. The constructor creates the buttons, hands them to the control map
 * of GUIControlsImpl and then connects their clicks, which reach the registered observers through
 * that base. Later updates find a button again through GetButton, so they rely on the map being
 * filled first.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlaybackControls.h"

#include "GuiUtil/Hotkeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVariant>

#include <vector>

namespace Tavrin::Converter::Details {

namespace {

using Adapters::PlaybackControl;

// What sets one button apart from the others. The icon is a bare file name, so "play" becomes
// ":/icons/Player/play.svg", and the tooltip is the untranslated source text.
struct PlaybackButtonRow {
    PlaybackControl id;
    const char* objectName;
    const char* icon;
    const char* tooltip;
    Hotkeys::HotkeyData key;
};

// In the order they are made; the row shows them as GotoStart, PrevFrame, PlayPause,
// NextFrame, GotoEnd.
const std::vector<PlaybackButtonRow>& PlaybackButtonRows()
{
    // QT_TRANSLATE_NOOP only marks the text for translation, so this table can outlive a language
    // change. Its context must stay the same as the one Retranslate passes to translate, or the
    // lookup finds nothing.
    static const std::vector<PlaybackButtonRow> rows = {
        {PlaybackControl::PlayPause, "playPause", "play", QT_TRANSLATE_NOOP("PlayerControlPanel", "Play/Pause"),
         {QKeySequence(Qt::Key_Space), QStringLiteral("Space"), QStringLiteral("Play/Pause")}},
        {PlaybackControl::PrevFrame, "prevFrame", "prev", QT_TRANSLATE_NOOP("PlayerControlPanel", "Previous frame"),
         {QKeySequence(Qt::Key_Left), QStringLiteral("Left"), QStringLiteral("PrevFrame")}},
        {PlaybackControl::NextFrame, "nextFrame", "next", QT_TRANSLATE_NOOP("PlayerControlPanel", "Next frame"),
         {QKeySequence(Qt::Key_Right), QStringLiteral("Right"), QStringLiteral("NextFrame")}},
        {PlaybackControl::GotoStart, "gotoStart", "first", QT_TRANSLATE_NOOP("PlayerControlPanel", "Jump to beginning"),
         {QKeySequence(Qt::SHIFT | Qt::Key_Left), QStringLiteral("Shift+Left"), QStringLiteral("GotoStart")}},
        {PlaybackControl::GotoEnd, "gotoEnd", "last", QT_TRANSLATE_NOOP("PlayerControlPanel", "Jump to end"),
         {QKeySequence(Qt::SHIFT | Qt::Key_Right), QStringLiteral("Shift+Right"), QStringLiteral("GotoEnd")}},
    };
    return rows;
}

}  // namespace

// The order of the bases matters: GUIControlsImpl is destroyed before MFrame, so it detaches and
// releases the buttons before the widget deletes its remaining children. The other way round each
// button would be deleted twice.
PlaybackControls::PlaybackControls(QWidget* parent) : GUI::MFrame(parent), GUIControlsImpl(this)
{
    setObjectName("playbackControls");
    std::map<PlaybackControl, std::shared_ptr<QWidget>> controls;
    std::map<PlaybackControl, QToolButton*> buttons;
    for (const PlaybackButtonRow& row : PlaybackButtonRows()) {
        auto* b = new QToolButton(this);
        b->setObjectName(row.objectName);
        b->setIcon(QIcon(QString(":/icons/Player/%1.svg").arg(row.icon)));
        b->setIconSize(row.id == PlaybackControl::PlayPause ? QSize(32, 32) : QSize(24, 24));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        Hotkeys::SetButtonHotkey(b, row.key);
        buttons[row.id] = b;
        controls[row.id] = Owned<QWidget>(b);
    }
    // Matches the "play" icon from the table: the state before any playback is reported.
    buttons[PlaybackControl::PlayPause]->setProperty("isPlay", true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto id : {PlaybackControl::GotoStart, PlaybackControl::PrevFrame, PlaybackControl::PlayPause, PlaybackControl::NextFrame,
                    PlaybackControl::GotoEnd})
        layout->addWidget(buttons[id]);
    // The map must be filled before the next two calls, since Retranslate looks the buttons up in
    // it and ConnectControls walks it.
    SetControls(std::move(controls));
    Retranslate();
    ConnectControls();
}

PlaybackControls::~PlaybackControls() = default;

void PlaybackControls::SetPlaybackInProgress(bool inProgress)
{
    const auto b = GetButton(PlaybackControl::PlayPause);
    if (!b)
        return;
    // The property tells what a click would do, not what is going on: with inProgress true it is
    // false and the pause icon shows.
    b->setProperty("isPlay", !inProgress);
    b->setIcon(QIcon(inProgress ? ":/icons/Player/pause.svg" : ":/icons/Player/play.svg"));
}

void PlaybackControls::changeEvent(QEvent* event)
{
    GUI::MFrame::changeEvent(event);
    // Tooltips are set as finished strings, so they have to be built anew for the new language.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

void PlaybackControls::Retranslate()
{
    for (const PlaybackButtonRow& row : PlaybackButtonRows())
        if (const auto b = GetButton(row.id))
            b->setToolTip(Hotkeys::ToolTipWithHotkey(b.get(), QCoreApplication::translate("PlayerControlPanel", row.tooltip)));
}

}  // namespace Tavrin::Converter::Details
