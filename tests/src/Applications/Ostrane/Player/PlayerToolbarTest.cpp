// The player's toolbar as its users reach it: the playback buttons and the toolbar's own
// buttons by id, key and click; the toolbar's cut and player states; its widgets' lives;
// and, under the Dark theme, a row where no control covers or cuts another at the player
// window's sizes.
#include "src/Applications/Ostrane/Widgets/DarkTheme.h"
#include "Gui/MSliderButton.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlaybackControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerToolbar.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerViewModeWidget.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace Tavrin {
namespace {

using Converter::Adapters::IGUIControlsObserver;
using Converter::Adapters::PlaybackControl;
using Converter::Adapters::PlayerToolbarControl;
using Converter::Details::PlaybackControls;
using Converter::Details::PlayerToolbar;

// The id type is the template parameter, so one recorder serves both the playback group and the
// toolbar. Ids are kept in the order they arrive and repeats are kept too, so comparing the whole
// list checks which control reported, how often, and that nothing else did.
template <class Control>
struct ClickRecorder : IGUIControlsObserver<Control> {
    void OnControlActivated(Control id) override { ids.push_back(id); }
    std::vector<Control> ids;
};

// The toolbar in a window of its own, active, so its keys are heard.
class ToolbarInAWindow : public testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        // The window owns the toolbar through Qt parentage and deletes it, so the fixture keeps
        // only a plain pointer.
        toolbar = new PlayerToolbar(&window);
        layout->addWidget(toolbar);
        // The playback group is reached through the toolbar by id and handed out as a shared
        // widget. The cast gives null if the widget is of another type, and the check stops the
        // set-up before that pointer is used.
        playback = std::dynamic_pointer_cast<PlaybackControls>(toolbar->GetNativeControl(PlayerToolbarControl::Playback));
        ASSERT_TRUE(playback);
        playback->RegisterEventHandler(&playbackClicks);
        toolbar->RegisterEventHandler(&toolbarClicks);
        window.show();
        QApplication::setActiveWindow(&window);
        // Activation can arrive later than the call that asks for it. Waiting here makes a window
        // that never becomes active fail at once, instead of as a missing key press in some test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        // The recorders were registered by address. Members are destroyed in reverse order, so
        // both recorders are gone before the window deletes the toolbar; unregistering first
        // leaves no control holding a dead address.
        playback->UnregisterEventHandler(&playbackClicks);
        toolbar->UnregisterEventHandler(&toolbarClicks);
    }

    // Declared first and so destroyed last: the shared hold on the playback group is released
    // before the window takes its children down.
    QWidget window;
    PlayerToolbar* toolbar = nullptr;
    std::shared_ptr<PlaybackControls> playback;
    ClickRecorder<PlaybackControl> playbackClicks;
    ClickRecorder<PlayerToolbarControl> toolbarClicks;
};

// The object name must match exactly, while the tooltip and the key text need only occur somewhere
// in the button's tooltip.
struct PlaybackKeyRow {
    const char* name;
    PlaybackControl id;
    const char* objectName;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* tooltip;
    const char* keyText;
};

// The base fixture is already a testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PlaybackKeys : public ToolbarInAWindow, public testing::WithParamInterface<PlaybackKeyRow> {};

// Each key presses its own button, which reports its own id; the tooltip names both.
TEST_P(PlaybackKeys, EachKeyPressesItsButton)
{
    const PlaybackKeyRow& row = GetParam();
    const auto button = playback->GetButton(row.id);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->objectName(), row.objectName);
    EXPECT_TRUE(button->toolTip().contains(row.tooltip)) << button->toolTip().toStdString();
    EXPECT_TRUE(button->toolTip().contains(row.keyText)) << button->toolTip().toStdString();
    // A focused Qt button takes Space as its own click. With no focus on any of these buttons,
    // Space stays free for Play/Pause whatever was clicked last.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // The key goes to the window and not to the button, so it has to find its button by itself.
    // The whole list is compared: Shift+Left must give just GotoStart, with no PrevFrame from the
    // plain Left beside it.
    QTest::keyClick(&window, row.key, row.modifiers);
    EXPECT_EQ(playbackClicks.ids, std::vector<PlaybackControl>{row.id});
    EXPECT_TRUE(toolbarClicks.ids.empty());

    // A disabled button reports nothing, by key, by mouse or by id.
    playbackClicks.ids.clear();
    // The list was emptied just before, so any id found at the end comes from one of the three
    // attempts below and not from the first press.
    playback->SetControlEnabled(row.id, false);
    EXPECT_FALSE(playback->IsControlEnabled(row.id));
    QTest::keyClick(&window, row.key, row.modifiers);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    playback->ActivateControl(row.id);
    EXPECT_TRUE(playbackClicks.ids.empty());
}

// Left and Right each appear twice, with and without Shift, so a button that ignored the modifier
// would fail its row. The row name becomes part of the test name, where gtest accepts no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlaybackKeys,
    testing::Values(
        PlaybackKeyRow{"PlayPause", PlaybackControl::PlayPause, "playPause", Qt::Key_Space, Qt::NoModifier, "Play/Pause", "Space"},
        PlaybackKeyRow{"PrevFrame", PlaybackControl::PrevFrame, "prevFrame", Qt::Key_Left, Qt::NoModifier, "Previous frame", "Left"},
        PlaybackKeyRow{"NextFrame", PlaybackControl::NextFrame, "nextFrame", Qt::Key_Right, Qt::NoModifier, "Next frame", "Right"},
        PlaybackKeyRow{"GotoStart", PlaybackControl::GotoStart, "gotoStart", Qt::Key_Left, Qt::ShiftModifier, "Jump to beginning",
                       "Shift+Left"},
        PlaybackKeyRow{"GotoEnd", PlaybackControl::GotoEnd, "gotoEnd", Qt::Key_Right, Qt::ShiftModifier, "Jump to end",
                       "Shift+Right"}),
    [](const auto& r) { return std::string(r.param.name); });

// The buttons stand left to right as beginning, previous, play, next, end.
TEST_F(ToolbarInAWindow, PlaybackButtonsStandInTheirOrder)
{
    // Starting at -1 lets a first button at x = 0 pass. After that each left edge must be strictly
    // greater than the last, so two buttons at the same x fail.
    int left = -1;
    for (auto id : {PlaybackControl::GotoStart, PlaybackControl::PrevFrame, PlaybackControl::PlayPause, PlaybackControl::NextFrame,
                    PlaybackControl::GotoEnd}) {
        // geometry() is relative to the parent widget, so comparing these values relies on the
        // five buttons sharing one parent.
        const int x = playback->GetButton(id)->geometry().left();
        EXPECT_GT(x, left) << static_cast<int>(id);
        left = x;
    }
}

TEST_F(ToolbarInAWindow, ThePlayButtonShowsWhetherPlaybackRuns)
{
    const auto play = playback->GetButton(PlaybackControl::PlayPause);
    // The property tells what the button offers, not what is happening: it is true while playback
    // is stopped and false while it runs.
    EXPECT_TRUE(play->property("isPlay").toBool());
    playback->SetPlaybackInProgress(true);
    EXPECT_FALSE(play->property("isPlay").toBool());
    // Asking a QObject for a property that was never set gives an invalid QVariant, which counts
    // as null. A false value would not pass here.
    EXPECT_TRUE(playback->GetButton(PlaybackControl::NextFrame)->property("isPlay").isNull()) << "only the play button";
    playback->SetPlaybackInProgress(false);
    EXPECT_TRUE(play->property("isPlay").toBool());
}

// The last field settles two expectations at once: whether GetButton finds something for the id,
// and whether activating the id reports it.
struct ToolbarControlRow {
    const char* name;
    PlayerToolbarControl id;
    const char* objectName;
    bool button;
};

class ToolbarControls : public ToolbarInAWindow, public testing::WithParamInterface<ToolbarControlRow> {};

// The buttons report their own id, by mouse or by id; the containers report nothing and are
// reached through GetNativeControl.
TEST_P(ToolbarControls, ButtonsReportTheirIdAndContainersNothing)
{
    const ToolbarControlRow& row = GetParam();
    const auto control = toolbar->GetNativeControl(row.id);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->objectName(), row.objectName);
    // Both sides are booleans, so this fails in either direction: a button that GetButton misses,
    // or a container that it returns as a button.
    EXPECT_EQ(toolbar->GetButton(row.id) != nullptr, row.button);
    toolbar->ActivateControl(row.id);
    // For Snapshot the expected list is {Snapshot}; for Volume it is empty, although the same
    // ActivateControl call was made.
    EXPECT_EQ(toolbarClicks.ids, row.button ? std::vector<PlayerToolbarControl>{row.id} : std::vector<PlayerToolbarControl>{});
    EXPECT_TRUE(playbackClicks.ids.empty());
    if (row.button) {
        toolbar->SetControlEnabled(row.id, false);
        toolbar->ActivateControl(row.id);
        // The list is not cleared in this test, so the first activation still counts: the size
        // stays 1 if the second adds nothing.
        EXPECT_EQ(toolbarClicks.ids.size(), 1u) << "a disabled button ignores the click";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ToolbarControls,
    testing::Values(ToolbarControlRow{"Fullscreen", PlayerToolbarControl::Fullscreen, "fullscreenButton", true},
                    ToolbarControlRow{"Snapshot", PlayerToolbarControl::Snapshot, "snapshotButton", true},
                    ToolbarControlRow{"Volume", PlayerToolbarControl::Volume, "volumeControl", false},
                    ToolbarControlRow{"Playback", PlayerToolbarControl::Playback, "playbackControls", false},
                    ToolbarControlRow{"Cut", PlayerToolbarControl::Cut, "playerCutControls", false},
                    ToolbarControlRow{"ViewMode", PlayerToolbarControl::ViewMode, "playerViewModeWidget", false},
                    ToolbarControlRow{"OpenEditor", PlayerToolbarControl::OpenEditor, "openEditorButton", true}),
    [](const auto& r) { return std::string(r.param.name); });

TEST_F(ToolbarInAWindow, AltEnterGoesFullScreenAndEditIsARejectButton)
{
    // Qt::Key_Enter is the keypad's Enter, which Qt delivers with KeypadModifier; the main key is
    // Qt::Key_Return. The press therefore carries both modifiers.
    QTest::keyClick(&window, Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(toolbarClicks.ids, std::vector<PlayerToolbarControl>{PlayerToolbarControl::Fullscreen});
    const auto edit = toolbar->GetButton(PlayerToolbarControl::OpenEditor);
    EXPECT_EQ(edit->text(), "Edit");
    EXPECT_EQ(edit->property("styleHint").toString(), "rejectButton");
    EXPECT_EQ(toolbar->GetButton(PlayerToolbarControl::Snapshot)->toolTip(), "Take a Snapshot");
    EXPECT_TRUE(toolbar->GetButton(PlayerToolbarControl::Fullscreen)->toolTip().contains("Fullscreen"));
    EXPECT_EQ(std::dynamic_pointer_cast<GUI::MSliderButton>(toolbar->GetNativeControl(PlayerToolbarControl::Volume))->volumeLevels(), 4);
}

TEST_F(ToolbarInAWindow, AnIdWithoutAControlGivesNothing)
{
    // RowControls below reaches the five playback buttons with the values 0 to 4, so 9 names none
    // of them. Queries must answer false or null for it, and the setters and the activation must
    // pass without effect.
    const auto none = static_cast<PlaybackControl>(9);
    EXPECT_FALSE(playback->IsControlEnabled(none));
    EXPECT_FALSE(playback->IsControlVisible(none));
    playback->SetControlEnabled(none, true);
    playback->SetControlVisible(none, true);
    playback->ActivateControl(none);
    EXPECT_FALSE(playback->GetNativeControl(none));
    EXPECT_FALSE(playback->GetButton(none));
    EXPECT_TRUE(playbackClicks.ids.empty());
}

TEST_F(ToolbarInAWindow, AnObserverRegisteredTwiceHearsEachClickOnce)
{
    // SetUp has already registered this recorder, so this is the second time. With the null
    // observer added as well, one activation must still leave exactly one id: no double entry, and
    // no call through null.
    playback->RegisterEventHandler(&playbackClicks);
    playback->RegisterEventHandler(nullptr);
    playback->ActivateControl(PlaybackControl::NextFrame);
    EXPECT_EQ(playbackClicks.ids.size(), 1u);
}

// A widget still held by someone outlives the strip, taken out of the window; the window's
// own end does not delete it under its holder.
TEST(PlayerStrip, AWidgetStillHeldOutlivesTheStripDetachedAndHidden)
{
    // Declared outside the block, so this hold lasts beyond both the strip and the parent window.
    std::shared_ptr<QWidget> kept;
    {
        QWidget parent;
        // The strip has two owners, the pointer and its Qt parent. That works because the pointer
        // is reset while the parent lives, and a deleted child removes itself from its parent's
        // list.
        auto strip = std::make_unique<Converter::Details::PlayerControlPanel>(&parent);
        kept = strip->GetNativeControl(Converter::Details::PlayerControl::Timeline);
        ASSERT_TRUE(kept);
        parent.show();
        // Checked while the strip still lives, so that finding the widget hidden later shows a
        // change and not a widget that never appeared.
        EXPECT_TRUE(kept->isVisible());
        strip.reset();
        // A QWidget deletes its remaining children when it is destroyed. Were the timeline still a
        // child of the window, the end of this block would delete it while the shared pointer
        // still held it.
        EXPECT_EQ(kept->parentWidget(), nullptr);
        EXPECT_FALSE(kept->isVisible());
    }
    EXPECT_EQ(kept->objectName(), "timeline");
}

// The playback marker's time field floats in the window just under the timeline. The strip
// moves in the window when the picture above it or the zoom row below changes; the field
// moves with it.
TEST(PlayerStrip, TheTimeFieldFollowsTheTimelineWhenTheStripMoves)
{
    QWidget window;
    window.resize(900, 500);
    auto* layout = new QVBoxLayout(&window);
    auto* above = new QWidget(&window);
    above->setFixedHeight(100);
    layout->addWidget(above);
    auto* panel = new PlayerControlPanel(&window);
    layout->addWidget(panel);
    // The stretch takes up the spare height, so the strip is pushed up and down by the widget
    // above it: going from 100 to 160 moves it down by 60.
    layout->addStretch();
    panel->SetTimeBounds(0, 10000000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* field = window.findChild<QAbstractSpinBox*>("cutMarkerTimeEdit");
    ASSERT_TRUE(field);
    Converter::Details::Timeline* timeline = panel->Timeline();
    // The first height equals the starting one and checks the initial place; the next moves the
    // strip down and the last moves it up.
    for (const int height : {100, 160, 40}) {
        above->setFixedHeight(height);
        // Qt layouts react to a size change through posted events, so the new positions exist only
        // after these have run.
        QApplication::processEvents();
        // y() is relative to the field's parent, so this holds for a field placed directly in the
        // window. The timeline's bottom edge is mapped to the window and 2 pixels are added: a
        // bottom at 230 puts the field at 232.
        EXPECT_EQ(field->y(), timeline->mapTo(&window, QPoint(0, timeline->height())).y() + 2) << height;
    }
}

// The two flags are separate because they are not opposites: with index 2 both are false.
struct ControlIndexRow {
    const char* name;
    int index;
    bool cutShown;
    bool switchShown;
};

class ToolbarStates : public testing::TestWithParam<ControlIndexRow> {};

// The cut state shows the cut buttons, the player state the Input/Output switch.
TEST_P(ToolbarStates, TheStateChoosesCutButtonsOrTheSwitch)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new PlayerControlPanel(&window);
    layout->addWidget(panel);
    // isVisible() stays false until the whole chain of parents is shown, so the window must be
    // shown before the states are compared.
    window.show();
    panel->SwitchControlIndex(GetParam().index);
    const auto toolbar = panel->GetPlayerToolbar();
    EXPECT_EQ(toolbar->IsControlVisible(PlayerToolbarControl::Cut), GetParam().cutShown);
    EXPECT_EQ(toolbar->IsControlVisible(PlayerToolbarControl::ViewMode), GetParam().switchShown);
    EXPECT_EQ(panel->GetViewModeWidget()->isVisible(), GetParam().switchShown);
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolbarStates,
                         testing::Values(ControlIndexRow{"Cut", 0, true, false}, ControlIndexRow{"Player", 1, false, true},
                                         ControlIndexRow{"Neither", 2, false, false}),
                         [](const auto& r) { return std::string(r.param.name); });

// "Edit" asks for the output view once, before the mediator opens the editor.
TEST(PlayerStrip, EditAsksForTheOutputView)
{
    PlayerControlPanel panel;
    QSignalSpy modes(&panel, &PlayerControlPanel::PlayerViewModeChanged);
    panel.GetPlayerToolbar()->ActivateControl(PlayerToolbarControl::OpenEditor);
    // An assertion and not an expectation, since the next line reads the first recorded signal and
    // needs it to exist.
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes[0][0].value<PlayerViewMode>(), PlayerViewModeOutput);
}

// The volume's tooltip tells the level whoever set it: the user (reported) or the player
// (the remembered volume, not reported back).
TEST(PlayerStrip, TheVolumeTooltipFollowsTheVolumeWhoeverSetsIt)
{
    PlayerControlPanel panel;
    QSignalSpy reported(&panel, &PlayerControlPanel::VolumeValueChanged);
    EXPECT_EQ(panel.VolumeButton()->toolTip(), "100%");
    // This is the player's route: both tooltips change to 35% while the spy still counts nothing.
    panel.SetVolume(35);
    EXPECT_EQ(panel.VolumeButton()->toolTip(), "35%");
    EXPECT_EQ(panel.VolumeSlider()->toolTip(), "35%");
    EXPECT_EQ(reported.count(), 0);
    // Moving the slider itself stands for the user. 70 differs from the 35 set above, so there is
    // a change to report, and it must come out exactly once with the value 70.
    panel.VolumeSlider()->setValue(70);
    EXPECT_EQ(panel.VolumeButton()->toolTip(), "70%");
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported[0][0].toInt(), 70);
}

// --- The row under the Dark theme, in the player window at its sizes. ---

struct NoItems : IDataItemSourceChangeable {
    // Every lookup finds nothing, so the mediator runs with no items behind it.
    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t) const override { return nullptr; }
    void NotifyItemChanged(std::uint32_t) override {}
};

struct LayoutRow {
    const char* name;
    QSize windowSize;
    PlayerState state;
    int controlIndex;  // 0 the Trim tab's cut buttons, 1 the Input/Output switch
};

class ToolbarLayout : public testing::TestWithParam<LayoutRow> {
protected:
    // The theme is applied once before the suite's first row and cleared after its last, so all
    // the rows share it.
    static void SetUpTestSuite() { ::Tavrin::Test::ApplyDarkTheme(); }
    static void TearDownTestSuite() { ::Tavrin::Test::ClearTheme(); }
};

// The controls a user sees in the row: the toolbar's own and those inside its groups.
std::vector<QWidget*> RowControls(PlayerToolbar& toolbar)
{
    // The list holds 15 widgets, hidden ones included, and the caller skips those. They are plain
    // pointers whose shared holds end within this function, so they are valid only as long as the
    // toolbar keeps its widgets.
    std::vector<QWidget*> out;
    for (auto id : {PlayerToolbarControl::Fullscreen, PlayerToolbarControl::Snapshot, PlayerToolbarControl::Volume,
                    PlayerToolbarControl::OpenEditor, PlayerToolbarControl::ViewMode})
        out.push_back(toolbar.GetNativeControl(id).get());
    out.push_back(toolbar.TimeLabel());
    const auto playback = std::dynamic_pointer_cast<PlaybackControls>(toolbar.GetNativeControl(PlayerToolbarControl::Playback));
    // The ids are made from the numbers 0 to 4, so this depends on the enum keeping those values
    // for its five buttons; the result is dereferenced without a check.
    for (int id = 0; id < 5; ++id)
        out.push_back(playback->GetButton(static_cast<PlaybackControl>(id)).get());
    const auto cut = std::dynamic_pointer_cast<Converter::Details::PlayerCutControls>(toolbar.GetNativeControl(PlayerToolbarControl::Cut));
    // The cut buttons are asked for by plain numbers that start at 1, unlike the playback ids
    // above.
    for (int key = 1; key <= 4; ++key)
        out.push_back(cut->Button(key));
    return out;
}

TEST_P(ToolbarLayout, NoControlCoversOrCutsAnother)
{
    // The items and services are declared before the mediator that receives them, so they are
    // destroyed after it.
    NoItems items;
    EffectController::Services services;
    // Both callbacks return at once, so no question or message can leave the test waiting for a
    // user.
    services.askApply = [] { return 1; };
    services.alert = [](const QString&, const QString&) {};
    EffectMediator editor(items, services);
    PlayerWidget* window = editor.GetEffectController()->GetPlayerWidget();
    window->ShowPlayerWindow(GetParam().state);
    window->resize(GetParam().windowSize);
    PlayerControlPanel* panel = window->GetPlayerPlaybackControlPanelFromPlayer();
    panel->SwitchControlIndex(GetParam().controlIndex);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Showing, resizing and switching the state all leave layout work in the event queue. The
    // positions below mean something only once it has been done.
    QApplication::processEvents();
    PlayerToolbar& toolbar = *panel->GetUI()->Toolbar();
    ASSERT_TRUE(toolbar.isVisible());

    std::vector<std::pair<QWidget*, QRect>> shown;
    for (QWidget* control : RowControls(toolbar)) {
        // The state hides part of the row: the cut buttons with index 1, the switch with index 0.
        // A hidden widget may keep an old geometry, so it must not take part in the comparison.
        if (!control->isVisible())
            continue;
        // Some controls sit inside groups with coordinates of their own, so each is mapped to the
        // toolbar first. A button at x = 10 in a group at x = 200 counts as standing at 210.
        const QRect place(control->mapTo(&toolbar, QPoint()), control->size());
        const std::string name = control->objectName().toStdString();
        EXPECT_TRUE(toolbar.rect().contains(place)) << name << " leaves the row";
        EXPECT_GE(control->width(), control->minimumSizeHint().width()) << name << " is squeezed";
        if (auto* label = qobject_cast<QLabel*>(control)) {
            // The text is measured in the label's own font, so a theme that changes the font
            // changes the width required here.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name << " cuts its text";
        }
        // Buttons without text have nothing to cut and are passed over; the pointer is tested
        // first because the cast gives null for other widgets.
        if (auto* button = qobject_cast<QAbstractButton*>(control); button && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << name << " cuts its text";
        }
        // Each control is compared with those already accepted and added only afterwards, so every
        // pair is checked once and none with itself. Neighbours that merely touch pass: pixels 0
        // to 9 and 10 to 19 do not intersect.
        for (const auto& [other, otherPlace] : shown)
            EXPECT_FALSE(place.intersects(otherPlace)) << name << " covers " << other->objectName().toStdString();
        shown.emplace_back(control, place);
    }
    // The switch's own words.
    for (const char* labelName : {"viewModeInputLabel", "viewModeOutputLabel"})
        if (auto* label = panel->GetViewModeWidget()->findChild<QLabel*>(labelName); label && label->isVisible()) {
            // These labels lie inside the switch, which the loop above measured only as a whole,
            // so their own widths are checked here.
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << labelName;
        }
    // Keeps the loop from passing because little was visible. With everything in place there are
    // 11 controls when the switch shows and 14 when the cut buttons do.
    EXPECT_GE(shown.size(), 9u);
    if (HasFailure())
        for (const auto& [control, place] : shown)
            ADD_FAILURE() << control->objectName().toStdString() << " at " << place.x() << "," << place.y() << " "
                          << place.width() << "x" << place.height() << ", at least " << control->minimumSizeHint().width();
    // The checks in the loops do not end the test when they fail, so a row with overlaps still
    // reaches this line and hides its window.
    window->hide();
}

// The player state is paired only with the switch, while the editor state is tried with both the
// switch and the cut buttons. The cut buttons make the fuller row, and it is laid out at both
// window sizes.
INSTANTIATE_TEST_SUITE_P(
    Dark, ToolbarLayout,
    testing::Values(LayoutRow{"PlayerAtItsSize", QSize(1100, 680), PlayerStatePlayer, 1},
                    LayoutRow{"EditorAtItsSize", QSize(1100, 680), PlayerStateEditor, 1},
                    LayoutRow{"EditorOnTheTrimTabAtItsSize", QSize(1100, 680), PlayerStateEditor, 0},
                    LayoutRow{"PlayerWide", QSize(1600, 1000), PlayerStatePlayer, 1},
                    LayoutRow{"EditorOnTheTrimTabWide", QSize(1600, 1000), PlayerStateEditor, 0}),
    [](const auto& r) { return std::string(r.param.name); });

}  // namespace
}  // namespace Tavrin
