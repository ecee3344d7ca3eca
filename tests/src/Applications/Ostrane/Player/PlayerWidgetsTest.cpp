// The player's switch and panel logic on real widgets, headless.
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlaybackControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerToolbar.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Player/ControlPanelLogic.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerViewModeWidget.h"
#include "Gui/MSliderButton.h"
#include "src/Applications/Ostrane/MediaListResources.h"

#include <QIcon>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace Tavrin;
using Tavrin::Converter::PlayerViewModeWidget;
using Tavrin::Converter::Adapters::PlaybackControl;
using Tavrin::Converter::Adapters::PlayerToolbarControl;
using Tavrin::Converter::Details::PlayerControl;

namespace {

// The spy counts reports rather than states, so asking again for the mode already shown must add
// nothing. The setter, a click on a label and a click on the check box all lead to the same
// signal. A ticked box stands for output, an unticked one for input.
TEST(PlayerViewModeWidget, ReportsTheChosenModeOnce)
{
    PlayerViewModeWidget w;
    QSignalSpy changed(&w, &PlayerViewModeWidget::ViewModeChanged);
    w.SetViewModeChecked(PlayerViewModeOutput);
    w.SetViewModeChecked(PlayerViewModeOutput);  // already so: nothing
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<PlayerViewMode>(), PlayerViewModeOutput);
    EXPECT_TRUE(w.findChild<QCheckBox*>("viewModeSwitcherCheckBox")->isChecked());

    // Clicking the label of the other side works like the switch itself: output becomes input, the
    // count goes from 1 to 2 and the box loses its tick.
    QTest::mouseClick(w.findChild<QLabel*>("viewModeInputLabel"), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].value<PlayerViewMode>(), PlayerViewModeInput);
    EXPECT_FALSE(w.findChild<QCheckBox*>("viewModeSwitcherCheckBox")->isChecked());
    // click() toggles the box as a user would; from unticked it lands on output, which is the
    // third report.
    w.findChild<QCheckBox*>("viewModeSwitcherCheckBox")->click();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(w.GetViewMode(), PlayerViewModeOutput);
}

TEST(PlayerViewModeWidget, ADisabledSwitchIgnoresClicksAndExplainsWhy)
{
    PlayerViewModeWidget w;
    w.SetViewModeChecked(PlayerViewModeInput);
    QSignalSpy changed(&w, &PlayerViewModeWidget::ViewModeChanged);
    // The reason given when a mode is disabled shows up as a tooltip. The same reason is passed
    // again on enabling, yet the tooltip must then be empty, so the enabled flag decides and not
    // the reason.
    w.SetViewModeEnabled(PlayerViewModeOutput, false, PlayerViewModeDisabledInvalidFormat);
    EXPECT_FALSE(w.toolTip().isEmpty());
    QTest::mouseClick(w.findChild<QLabel*>("viewModeOutputLabel"), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0);
    w.SetViewModeEnabled(PlayerViewModeOutput, true, PlayerViewModeDisabledInvalidFormat);
    EXPECT_TRUE(w.toolTip().isEmpty());
}

// Keeps what the panel logic reports in order of arrival, one list per kind of event, so a test
// can compare whole sequences and notice missing, extra or reordered reports. The callbacks left
// empty are required by the interface, but no test here looks at them.
class RecordingPanelObserver : public IControlPanelEventObserver {
public:
    void OnMouseEnteredPanel() override {}
    void OnMouseLeftPanel() override {}
    void OnStartPositionChange() override {}
    void OnStopPositionChange() override {}
    void OnPositionChanged(int64_t position) override { positions.push_back(position); }
    void OnButtonClicked(BtnCode code) override { codes.push_back(code); }
    void OnCheckboxSwitched(BtnCode code, bool on) override { switches.emplace_back(code, on); }
    void OnAudioVolumeChanged(int volume) override { volumes.push_back(volume); }
    std::vector<int64_t> positions;
    std::vector<int> codes;
    std::vector<std::pair<int, bool>> switches;
    std::vector<int> volumes;
};

// Joins a real panel, its logic and a recording observer. Tests push player state in through the
// logic's signals and user actions in through the widgets, then look at the controls or at what
// the observer received.
class PanelLogic : public testing::Test {
protected:
    void SetUp() override
    {
        // The trim editor drives the strip's timeline, as in the player window.
        Converter::Details::CutPanel::Services services;
        // These tests neither save nor reveal a file, so both callbacks do nothing.
        services.reveal = [](const QString&, const QStringList&) {};
        services.saveFailed = [] {};
        // One object fills both roles that AttachCutPanel asks for. It is attached before the
        // logic gets the panel.
        auto* cut = new Converter::Details::CutPanel(&panel, services);
        panel.AttachCutPanel(cut, cut);
        logic.SetWidget(&panel);
        logic.SetObserver(&observer);
    }
    // Gives the logic a clip with picture and sound. Durations and positions are in microseconds,
    // so 2000000 is two seconds.
    void GivenSource(int64_t duration)
    {
        emit logic.SetSourceSignal("clip.mp4", duration);
        logic.OnFileChanged(true, true);
    }
    bool Enabled(PlaybackControl c) const { return panel.GetPlaybackControls()->IsControlEnabled(c); }
    bool Enabled(PlayerToolbarControl c) const { return panel.GetPlayerToolbar()->IsControlEnabled(c); }
    // The shared pointer from GetNativeControl is gone when this returns, so the raw pointer
    // relies on the panel keeping the control alive. A control that is not a QAbstractButton gives
    // null.
    QAbstractButton* Button(PlaybackControl c) const
    {
        return std::dynamic_pointer_cast<QAbstractButton>(panel.GetPlaybackControls()->GetNativeControl(c)).get();
    }
    QAbstractButton* Button(PlayerToolbarControl c) const
    {
        return std::dynamic_pointer_cast<QAbstractButton>(panel.GetPlayerToolbar()->GetNativeControl(c)).get();
    }

    // Declared before the logic, so that the logic is destroyed first, while the widget it was
    // given still exists.
    PlayerControlPanel panel;
    ControlPanelLogic logic;
    RecordingPanelObserver observer;
};

// Walks one clip through start, middle and end. At 0 nothing lies behind, so the backward buttons
// are off; at 1000000 of 2000000 both directions work; at the end the forward buttons are off.
TEST_F(PanelLogic, ButtonsFollowThePosition)
{
    GivenSource(2000000);
    EXPECT_TRUE(Enabled(PlaybackControl::PlayPause));
    EXPECT_FALSE(Enabled(PlaybackControl::PrevFrame));
    EXPECT_FALSE(Enabled(PlaybackControl::GotoStart));
    EXPECT_TRUE(Enabled(PlaybackControl::NextFrame));
    emit logic.SetPositionSignal(1000000);
    EXPECT_TRUE(Enabled(PlaybackControl::PrevFrame));
    EXPECT_TRUE(Enabled(PlaybackControl::NextFrame));
    EXPECT_EQ(panel.GetCurrentPlaybackTime(), 1000000);
    emit logic.SetPositionSignal(2000000);
    EXPECT_FALSE(Enabled(PlaybackControl::NextFrame));
    EXPECT_FALSE(Enabled(PlaybackControl::GotoEnd));
    emit logic.SetPositionSignal(2000000 - 1000);  // the engine's report after the end
    // A report 1000 microseconds short of the end does not pull the position back from 2000000.
    EXPECT_EQ(logic.GetPosition(), 2000000);
}

// With no length there is nowhere to go, so the controls are off even though the file is announced
// as having picture and sound.
TEST_F(PanelLogic, NoDurationDisablesEverything)
{
    GivenSource(0);
    for (auto c : {PlaybackControl::PlayPause, PlaybackControl::PrevFrame, PlaybackControl::NextFrame, PlaybackControl::GotoStart,
                   PlaybackControl::GotoEnd})
        EXPECT_FALSE(Enabled(c)) << static_cast<int>(c);
    EXPECT_FALSE(panel.GetUI()->IsControlEnabled(PlayerControl::Timeline));
}

TEST_F(PanelLogic, ClicksBecomeButtonCodes)
{
    GivenSource(2000000);
    // click() does nothing on a disabled button, and at the start PrevFrame and GotoStart are
    // disabled. The middle of the clip makes all five buttons usable.
    emit logic.SetPositionSignal(1000000);
    Button(PlaybackControl::PlayPause)->click();
    Button(PlaybackControl::NextFrame)->click();
    Button(PlaybackControl::PrevFrame)->click();
    Button(PlaybackControl::GotoStart)->click();
    Button(PlaybackControl::GotoEnd)->click();
    EXPECT_EQ(observer.codes, (std::vector<int>{BtnPlayPause, BtnNextFrame, BtnPrevFrame, BtnFirstFrame, BtnLastFrame}));
    // Fullscreen reports its new state and not just a click: two clicks arrive at
    // OnCheckboxSwitched as true and then false.
    Button(PlayerToolbarControl::Fullscreen)->click();
    Button(PlayerToolbarControl::Fullscreen)->click();
    EXPECT_EQ(observer.switches, (std::vector<std::pair<int, bool>>{{BtnFullscreen, true}, {BtnFullscreen, false}}));
}

TEST_F(PanelLogic, TheTimelineSeeksButIgnoresReportsWhileDragged)
{
    GivenSource(2000000);
    Converter::Details::Timeline* timeline = panel.Timeline();
    // Emitted by hand in place of a real mouse press; it marks the start of the drag.
    emit timeline->sliderPressed();
    timeline->setValue(timeline->ValueOfTime(1500));  // ms
    // The slider is set from milliseconds but the observer gets microseconds, so 1500 arrives as
    // 1500000.
    EXPECT_EQ(observer.positions, std::vector<int64_t>{1500000});
    emit logic.SetPositionSignal(400000);  // playing on meanwhile: not shown under the finger
    EXPECT_EQ(panel.GetCurrentPlaybackTime(), 1500000);
    // Releasing ends the drag. The report of 400000 during it left the display alone, while 440000
    // after it is shown.
    emit timeline->sliderReleased();
    emit logic.SetPositionSignal(440000);
    EXPECT_EQ(panel.GetCurrentPlaybackTime(), 440000);
}

TEST_F(PanelLogic, AClickOnTheTimelineGoesWhereItIsClicked)
{
    GivenSource(20000000);
    Converter::Details::Timeline* timeline = panel.Timeline();
    // A fixed width lets a pixel be turned into a share of the clip: x = 300 should give about
    // 15000000 and x = 100 about 5000000. The tolerance of 4 per cent, 800000, leaves room for the
    // slider's edges.
    timeline->resize(400, 52);
    for (const double at : {0.75, 0.25}) {
        // Emptied for each click, so that back() cannot be left over from the one before.
        observer.positions.clear();
        QTest::mouseClick(timeline, Qt::LeftButton, Qt::NoModifier, QPoint(static_cast<int>(400 * at), 12));
        ASSERT_FALSE(observer.positions.empty()) << at;
        EXPECT_NEAR(static_cast<double>(observer.positions.back()), 20000000 * at, 20000000 * 0.04) << at;
    }
}

TEST_F(PanelLogic, AudioOnlyEnablesTheVolumeAndNotTheSnapshot)
{
    emit logic.SetSourceSignal("song.mp3", 1000000);
    // The first flag is for the picture, the second for the sound.
    logic.OnFileChanged(false, true);
    EXPECT_TRUE(Enabled(PlayerToolbarControl::Volume));
    EXPECT_FALSE(Enabled(PlayerToolbarControl::Snapshot));
    logic.OnFileChanged(true, false);
    EXPECT_FALSE(Enabled(PlayerToolbarControl::Volume));
    EXPECT_TRUE(Enabled(PlayerToolbarControl::Snapshot));
    // The volume is disabled at this point, but setValue works on a disabled widget too, so the
    // new value still reaches the observer and the tooltip.
    panel.VolumeSlider()->setValue(40);
    EXPECT_EQ(observer.volumes, std::vector<int>{40});
    EXPECT_EQ(panel.VolumeSlider()->toolTip(), "40%");
}

// The isPlay property runs opposite to the playing state: false after OnPlay, true after OnPause.
// Read it as what the next click offers.
TEST_F(PanelLogic, PlayingStateShowsOnThePlayButton)
{
    GivenSource(2000000);
    QAbstractButton* play = Button(PlaybackControl::PlayPause);
    logic.OnPlay();
    EXPECT_FALSE(play->property("isPlay").toBool());
    logic.OnPause();
    EXPECT_TRUE(play->property("isPlay").toBool());
}

// The name becomes part of the test's name, so it must be unique among the rows and use only
// letters, digits and underscores.
struct VolumeRow {
    const char* name;
    int value;
    int level;
};

class VolumeLevels : public testing::TestWithParam<VolumeRow> {};

// The player's volume control shows one of four icons: silence, then three equal thirds of
// the range, the icon changing at 1, 34 and 67; its tooltip is the value in per cent.
TEST_P(VolumeLevels, TheIconFollowsTheLevelTheValueFallsIn)
{
    // The icons come from Qt resources, the ":/" path, so this runs before the panel and the
    // expected image are built.
    InitMediaListResources();
    PlayerControlPanel panel;
    GUI::MSliderButton* volume = panel.VolumeButton();
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->volumeLevels(), 4);
    volume->Slider()->setValue(GetParam().value);
    EXPECT_EQ(volume->Level(), GetParam().level);
    EXPECT_EQ(volume->property("volumeLevel").toInt(), GetParam().level) << "the style sheet's hook";
    // Icons are compared as pixels drawn at the same size. The null check below matters because
    // two null images compare equal, so a missing icon could otherwise pass.
    const QImage expected = QIcon(QString(":/icons/Player/volume%1.svg").arg(GetParam().level)).pixmap(24, 24).toImage();
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(volume->Icon()->pixmap(Qt::ReturnByValue).toImage(), expected);
    EXPECT_EQ(volume->toolTip(), QString("%1%").arg(GetParam().value));
}

// The rows sit on both sides of each threshold, 0 and 1, 33 and 34, 66 and 67, so a boundary moved
// by one fails a named row.
INSTANTIATE_TEST_SUITE_P(Rows, VolumeLevels,
                         testing::Values(VolumeRow{"Silent", 0, 0}, VolumeRow{"Faintest", 1, 1}, VolumeRow{"TopOfLow", 33, 1},
                                         VolumeRow{"BottomOfMiddle", 34, 2}, VolumeRow{"TopOfMiddle", 66, 2},
                                         VolumeRow{"BottomOfLoud", 67, 3}, VolumeRow{"Loudest", 100, 3}),
                         [](const auto& r) { return std::string(r.param.name); });

// A level change is reported once, when the value crosses into another level.
TEST(VolumeLevelsTest, ALevelChangeIsReportedOnlyAcrossAThreshold)
{
    GUI::MSliderButton volume;
    volume.setVolumeLevels(4);
    // Set before the spies exist, so level 2 is the starting point and reaching it is not counted.
    volume.setValue(50);
    QSignalSpy levels(&volume, &GUI::MSliderButton::LevelChanged);
    QSignalSpy values(&volume, &GUI::MSliderButton::valueChanged);
    // 51, 60 and 66 stay in level 2, 67 enters level 3 and 80 stays there: five value changes but
    // one level change.
    for (int v : {51, 60, 66, 67, 80})
        volume.setValue(v);
    EXPECT_EQ(values.count(), 5);
    ASSERT_EQ(levels.count(), 1);
    EXPECT_EQ(levels[0][0].toInt(), 3);
}

}  // namespace
