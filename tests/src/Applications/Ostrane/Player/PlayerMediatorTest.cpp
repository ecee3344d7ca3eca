// The player opened from the main window's list with the real engine on generated clips:
// it plays, switches view, goes full screen and back with Esc, keeps the volume, reports
// a missing or unreadable file and keeps files handed over while it is open.
#include "NoSoundDevice.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "Player/IAudioRenderer.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "Player/IAudioRendererControl.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerViewModeWidget.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlaybackControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerToolbar.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/FrameViewer.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <cstdlib>

namespace Tavrin::Test {
namespace {

// The toolbar's and the playback group's buttons by id, as the user presses them.
QAbstractButton* ToolbarButton(PlayerControlPanel& panel, Converter::Adapters::PlayerToolbarControl id)
{
    // The cast gives null when the control of that id is not a button. The shared pointer is a
    // temporary, so the raw pointer keeps nothing alive: it holds good while the toolbar keeps its
    // own control.
    return std::dynamic_pointer_cast<QAbstractButton>(panel.GetPlayerToolbar()->GetNativeControl(id)).get();
}

// The same cast for the playback group, with the same limits on null and lifetime. The tests use
// the result for how the button looks and press the group through ActivateControl.
QAbstractButton* PlaybackButton(PlayerControlPanel& panel, Converter::Adapters::PlaybackControl id)
{
    return std::dynamic_pointer_cast<QAbstractButton>(panel.GetPlaybackControls()->GetNativeControl(id)).get();
}

// Three seconds at 25 pictures a second, with sound. The tests' limits rest on this: 2500000 us
// counts as the end, and a snapshot has to come out at 320x240.
bool MakeClip(const QString& path)
{
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3",
                       "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:v", "libx264", "-preset", "ultrafast",
                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path});
    // The wait comes first because an exit code means something once the process has finished.
    // With no ffmpeg on the machine the wait itself fails, so the result is false.
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// Red for its first two seconds, blue for the next two.
bool MakeRedThenBlueClip(const QString& path)
{
    // Four seconds in all and no sound stream. A share of 0.3 of the length falls at 1.2 s, in the
    // red, and 0.8 at 3.2 s, in the blue, both well away from the change at 2 s.
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-filter_complex",
                       "color=c=red:s=320x240:r=25:d=2[a];color=c=blue:s=320x240:r=25:d=2[b];[a][b]concat=n=2:v=1:a=0",
                       "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// Each picture a grey one step lighter than the one before: the picture tells its frame.
bool MakeNumberedFramesClip(const QString& path)
{
    // The 75 pictures take lumas from 16 to 16 + 2 * 74 = 164, inside the video range, so no two
    // share a grey. The zero quantiser keeps the encoder from blurring steps this small.
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       "color=c=black:s=160x120:r=25:d=3,format=yuv420p,geq=lum='16+2*N':cb=128:cr=128", "-c:v",
                       "libx264", "-preset", "ultrafast", "-qp", "0", path});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// The frame a picture of that clip shows, from its grey in the middle.
int FrameOf(const QImage& picture)
{
    // No picture yet gives -1, which no frame number equals, so a wait for a frame goes on instead
    // of failing.
    if (picture.isNull())
        return -1;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // The player's conversion stretches the 219 luma steps to 255 greys; this undoes it and
    // divides by the two steps a frame takes. Frame 10 has luma 36, shown as grey 23; 23 * 219 /
    // 255 / 2 is 9.88, rounded to 10. Truncating would give 9.
    const double grey = qGray(rgb.pixel(rgb.width() / 2, rgb.height() / 2));
    return static_cast<int>(std::lround(grey * 219.0 / 255.0 / 2.0));
}

// Joins the shared window, model and settings to a real PlayerMediator whose outward services are
// replaced by recorders. A test puts a clip in the list, emits a signal of the main window as the
// user's action would, then reads the panel, the controller or the recorded calls.
class PlayerMediatorTest : public testing::Test, public OrchestratorFixture {
protected:
    PlayerMediatorTest()
    {
        // The services go in with the constructor, so they are filled before the mediator is made.
        // The lambdas hold this fixture by pointer and read its members when called, so a test can
        // change the answers between two actions.
        PlayerMediator::Services s;
        s.player.settings = m_settings;
        const auto sound = std::make_shared<NoSoundDevice>();
        // One object serves both roles, so the volume is set on the same device that refuses to
        // start.
        s.player.audioRenderer = sound;
        s.player.audioControl = sound;
        s.addFiles = [this](const QStringList& files) { added += files; };
        // The notice about sound is counted apart, so that tests can compare the whole alert list
        // with exactly what they expect, even when their clip has sound.
        s.alert = [this](const QString& title, const QString& text) {
            if (title == "No sound output")
                ++noSoundTold;  // told once, whenever the first file with sound plays
            else
                alerts << title + ": " + text;
        };
        // Takes the place of the user's choice of file: it notes the path offered and answers with
        // the test's own target, which is empty until a test sets one.
        s.askSnapshotTarget = [this](QWidget*, const QString& proposed, const QString&) {
            proposedSnapshot = proposed;
            return snapshotTarget;
        };
        mediator = std::make_unique<PlayerMediator>(m_model, s);
        // Signals of the window reach the mediator from here on, so nothing may be emitted before
        // this.
        mediator->Connect(m_window, *m_mediator);
    }
    ~PlayerMediatorTest() override
    {
        // The mediator goes first, by hand. Members are destroyed in reverse order, so left to
        // itself it would outlive the lists declared after it, and a late alert or file handover
        // would write into a destroyed one.
        mediator.reset();
        // Events still queued by the closing player are handled while the fixture's window and
        // model exist.
        QCoreApplication::processEvents();
    }

    // Makes the clip, loads it and makes it the current item, the one ShowPlayer opens. A second
    // call moves the current item to the new clip. It returns a value, so it cannot use ASSERT: on
    // failure the test is marked failed and goes on with uid 0.
    uint32_t GivenClipInTheList(const QString& name = "Holiday.mp4")
    {
        const QString path = m_sources.filePath(name);
        EXPECT_TRUE(MakeClip(path));
        const auto uids = GivenLoadedItems({path});
        EXPECT_FALSE(uids.empty());
        const uint32_t uid = uids.empty() ? 0 : uids.back();
        mediator->OnCurrentItemChanged(uid);
        return uid;
    }

    PlayerWidget& Window() { return *mediator->GetPlayerWindow(); }
    PlayerControlPanel& Panel() { return *Window().GetPlayerPlaybackControlPanelFromPlayer(); }

    // Declared before the mediator, so the clips stay on disk until the player that may hold them
    // open is gone.
    QTemporaryDir m_sources;
    std::unique_ptr<PlayerMediator> mediator;
    QStringList added;
    // One entry for an alert, as "title: text".
    QStringList alerts;
    int noSoundTold = 0;
    // The answer to give when a snapshot asks for its file, and the path it last proposed.
    QString snapshotTarget, proposedSnapshot;
};

TEST_F(PlayerMediatorTest, WithoutASoundOutputTheClockRunsAndTheUserIsToldOnce)
{
    GivenClipInTheList();
    // The second round opens the same clip again after a real close, which is where a repeated
    // notice would show up as a count of 2.
    for (int round = 0; round < 2; ++round) {
        emit m_window.ShowPlayer();
        // Times are in microseconds, so this waits for 0.3 s of playback. With the sound device
        // refusing to start, the position can move on just by the system clock.
        ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > 300000; })) << round << ": the position moves on";
        EXPECT_LT(Panel().GetCurrentPlaybackTime(), 3000000) << round << ": it does not jump to the end";
        Window().close();
    }
    EXPECT_EQ(noSoundTold, 1);
}

TEST_F(PlayerMediatorTest, ADoubleClickOpensThePlayerAndItPlays)
{
    GivenClipInTheList();
    // The signal is emitted directly, so the list's own handling of the mouse is not part of this
    // test.
    emit m_window.ShowPlayer();
    ASSERT_TRUE(Window().isVisible());
    EXPECT_GE(Window().width(), 1100);
    EXPECT_GE(Window().height(), 680);
    EXPECT_EQ(Window().windowTitle(), "Holiday.mp4");
    EXPECT_EQ(mediator->GetPlayerController()->GetPlayerViewMode(), PlayerViewModeOutput);
    // The time shown moves on.
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > 500000; }));
    EXPECT_EQ(mediator->GetPlayerController()->GetStatus(), PlayerController::Playing);
    EXPECT_TRUE(mediator->GetPlayerController()->IsVideoShown());
    EXPECT_EQ(Window().GetPlayerStackedWidgetFromPlayer()->currentIndex(), 1);

    // Pausing holds the time.
    Panel().ClickPlayPause();
    ASSERT_TRUE(WaitUntil([&] { return mediator->GetPlayerController()->GetStatus() == PlayerController::Paused; }));
    // A position update already under way when the pause came may still arrive; it is let through
    // before the time is noted. The 300 ms that follow are more than seven frames at 25 a second,
    // so a clock still running would be seen.
    QTest::qWait(100);
    const int64_t held = Panel().GetCurrentPlaybackTime();
    QTest::qWait(300);
    EXPECT_EQ(Panel().GetCurrentPlaybackTime(), held);
}

TEST_F(PlayerMediatorTest, TheSwitchChangesTheView)
{
    GivenClipInTheList();
    emit m_window.ShowPlayer();
    // The two sides of the switch are labels, found by object name. Renaming them in the panel
    // makes the lookup return null here.
    QTest::mouseClick(Panel().findChild<QLabel*>("viewModeInputLabel"), Qt::LeftButton);
    EXPECT_EQ(mediator->GetPlayerController()->GetPlayerViewMode(), PlayerViewModeInput);
    EXPECT_EQ(m_settings->GetInt(Settings::playerViewMode, 0), PlayerViewModeInput);
    // The playback has to go on in the view switched to, not just the mode change.
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > 300000; }));
    QTest::mouseClick(Panel().findChild<QLabel*>("viewModeOutputLabel"), Qt::LeftButton);
    EXPECT_EQ(mediator->GetPlayerController()->GetPlayerViewMode(), PlayerViewModeOutput);
}

TEST_F(PlayerMediatorTest, FullScreenAndBackWithEsc)
{
    GivenClipInTheList();
    emit m_window.ShowPlayer();
    ToolbarButton(Panel(), Converter::Adapters::PlayerToolbarControl::Fullscreen)->click();
    EXPECT_TRUE(mediator->IsFullscreen());
    EXPECT_TRUE(Window().isFullScreen());
    // Qt matches shortcuts against the active window, so the player window is made active before
    // the key is sent to it.
    QApplication::setActiveWindow(&Window());
    QTest::keyClick(&Window(), Qt::Key_Escape);
    EXPECT_FALSE(mediator->IsFullscreen());
    EXPECT_FALSE(Window().isFullScreen());
    QTest::keyClick(&Window(), Qt::Key_Escape);  // windowed already: nothing
    EXPECT_FALSE(Window().isFullScreen());
}

TEST_F(PlayerMediatorTest, TheVolumeIsKept)
{
    GivenClipInTheList();
    emit m_window.ShowPlayer();
    Panel().VolumeSlider()->setValue(35);
    // The fallback of -1 is no volume at all, so a setting that was not written cannot pass for a
    // kept one.
    EXPECT_EQ(m_settings->GetInt(Settings::audioVolume, -1), 35);
}

TEST_F(PlayerMediatorTest, AMissingFileIsReportedAndTheRowGoes)
{
    const uint32_t uid = GivenClipInTheList();
    // The file goes after it was loaded, so the row still stands in the list and the loss is found
    // on opening.
    ASSERT_TRUE(QFile::remove(m_sources.filePath("Holiday.mp4")));
    // The spy is set before the signal is emitted, since the removal is expected by the time the
    // emit returns.
    QSignalSpy remove(mediator.get(), &PlayerMediator::RemoveItemFromModel);
    emit m_window.ShowPlayer();
    EXPECT_FALSE(Window().isVisible());
    // Comparing the whole list also shows that the user was told once.
    EXPECT_EQ(alerts, QStringList{"File access error: The file has been moved or deleted"});
    // An ASSERT, because the next line reads the first recorded call and there must be one.
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(remove[0][0].toUInt(), uid);
}

TEST_F(PlayerMediatorTest, AnUnreadableFileIsReportedAndThePlayerStaysUsable)
{
    // A proper clip at first, so that it gets into the list; its content is overwritten below. The
    // file is then present but unreadable, a different message from the missing one.
    GivenClipInTheList("Broken.mp4");
    {
        // The inner scope closes the file, which puts the text on disk before the player opens it.
        QFile f(m_sources.filePath("Broken.mp4"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a video any more");
    }
    emit m_window.ShowPlayer();
    // Unlike a missing file, this is found while the engine opens it, so the alert is waited for.
    ASSERT_TRUE(WaitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts.front(), "File access error: The file cannot be read");
    Window().close();

    // The same mediator and window go on with a good clip: the failure must leave nothing behind
    // that stops it from playing.
    GivenClipInTheList("Good.mp4");
    emit m_window.ShowPlayer();
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > 300000; }));
    EXPECT_EQ(Window().windowTitle(), "Good.mp4");
}

TEST_F(PlayerMediatorTest, FilesHandedOverWhileThePlayerIsOpenWaitForItToClose)
{
    GivenClipInTheList();
    emit m_window.ShowPlayer();
    // The path alone is handed over; no such file is made, and the test needs none.
    mediator->OnAddFiles({ioPath::from(m_sources.filePath("later.mp4"))});
    // Gives a handover that was merely queued the chance to happen, so that the empty list below
    // shows the files are really held back.
    QCoreApplication::processEvents();
    EXPECT_TRUE(added.isEmpty());
    Window().close();
    ASSERT_TRUE(WaitUntil([&] { return !added.isEmpty(); }));
    EXPECT_EQ(added, QStringList{m_sources.filePath("later.mp4")});
}

TEST_F(PlayerMediatorTest, SnapshotsAreNumberedAndAFailedOneIsReported)
{
    GivenClipInTheList();
    const QString folder = m_temp.filePath("Shots");
    QDir().mkpath(folder);
    m_settings->SetString(Settings::snapshotDestinationPath, folder.toStdString());
    EXPECT_EQ(mediator->ProposedSnapshotPath(), QDir::toNativeSeparators(folder + "/Holiday.png"));
    // Opening for writing creates an empty file, and the temporary closes at once. That is enough
    // to take the name, and the next proposal has to move on to (1).
    QFile(folder + "/Holiday.png").open(QIODevice::WriteOnly);
    EXPECT_EQ(mediator->ProposedSnapshotPath(), QDir::toNativeSeparators(folder + "/Holiday (1).png"));

    emit m_window.ShowPlayer();
    // Set before the click, because the target is asked for during it. The results are checked
    // straight after the click with no wait, so the picture has to be saved by the time it
    // returns.
    snapshotTarget = folder + "/Holiday (1).png";
    ToolbarButton(Panel(), Converter::Adapters::PlayerToolbarControl::Snapshot)->click();
    EXPECT_EQ(proposedSnapshot, QDir::toNativeSeparators(folder + "/Holiday (1).png"));
    // The size is the clip's own, not that of the window showing it.
    EXPECT_EQ(QImage(snapshotTarget).size(), QSize(320, 240));
    EXPECT_TRUE(alerts.isEmpty());
    snapshotTarget = m_temp.filePath("gone/shot.png");  // a folder that is not there
    // The empty alert list checked just before makes this failure the single entry expected.
    ToolbarButton(Panel(), Converter::Adapters::PlayerToolbarControl::Snapshot)->click();
    EXPECT_EQ(alerts, QStringList{"Snapshot error: The snapshot could not be saved"});
}

TEST_F(PlayerMediatorTest, TheKeyboardDrivesThePlayerAndAStepWhilePlayingPausesFirst)
{
    GivenClipInTheList();
    emit m_window.ShowPlayer();
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    PlayerController* player = mediator->GetPlayerController();
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > 300000; }));
    // Sent while the clip plays, so the key has to pause before it can step.
    QTest::keyClick(&Window(), Qt::Key_Right);
    ASSERT_TRUE(WaitUntil([&] { return player->GetStatus() != PlayerController::Playing; })) << "paused by the step";
    const int64_t paused = Panel().GetCurrentPlaybackTime();
    QTest::keyClick(&Window(), Qt::Key_Right, Qt::ShiftModifier);
    // One frame is 40000 us, so gaining more than a second cannot be a step; it takes the jump to
    // the end.
    EXPECT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > paused + 1000000; })) << "Shift+Right: to the end";
    QTest::keyClick(&Window(), Qt::Key_Left, Qt::ShiftModifier);
    // Under 100000 us means one of the first three frames, at 0, 40000 or 80000.
    EXPECT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() < 100000; })) << "Shift+Left: to the beginning";
    QTest::keyClick(&Window(), Qt::Key_Space);
    EXPECT_TRUE(WaitUntil([&] { return player->GetStatus() == PlayerController::Playing; })) << "Space plays";
    EXPECT_TRUE(PlaybackButton(Panel(), Converter::Adapters::PlaybackControl::PlayPause)->toolTip().contains("Space"));
    Window().close();
}

// Right while playing pauses, then shows the next frame: the picture and the time shown are
// one frame on from where the pause held them.
TEST_F(PlayerMediatorTest, RightWhilePlayingShowsTheFrameAfterThePause)
{
    const QString path = m_sources.filePath("Numbered.mp4");
    ASSERT_TRUE(MakeNumberedFramesClip(path));
    // Loaded by hand, because GivenClipInTheList makes its own kind of clip, whose pictures do not
    // tell their number.
    const auto uids = GivenLoadedItems({path});
    ASSERT_FALSE(uids.empty());
    mediator->OnCurrentItemChanged(uids.back());
    emit m_window.ShowPlayer();
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    PlayerController* player = mediator->GetPlayerController();
    Player::VideoPlaybackOpenglWindow* video = player->GetVideoWindow();
    ASSERT_TRUE(video);
    // By 0.3 s the clip is past frame 0, which lets the check on the paused frame tell a real
    // number from no picture.
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > 300000; }));
    ASSERT_EQ(player->GetStatus(), PlayerController::Playing);

    // The picture on screen at the moment the pause holds the player.
    int paused = -1;
    // The direct connection runs the lambda inside the signal, during the key press and before the
    // step can change the picture. A queued one would run later and might read the frame after the
    // step, making the expected number one too high.
    const auto seen = QObject::connect(player, &PlayerController::PausePlbck, player,
                              [&] { paused = FrameOf(video->CurrentPicture()); }, Qt::DirectConnection);
    QTest::keyClick(&Window(), Qt::Key_Right);
    // A later pause, such as one made by closing the window, must not change the number noted.
    QObject::disconnect(seen);
    // It stays -1 if the pause signal did not come or no picture was there.
    ASSERT_GT(paused, 0) << "the key paused the player";
    EXPECT_TRUE(WaitUntil([&] { return FrameOf(video->CurrentPicture()) == paused + 1; }, 5000))
        << "frame " << FrameOf(video->CurrentPicture()) << " after the pause at " << paused;
    // Time enough for more than seven frames, so a step that went on playing would be seen to
    // overshoot.
    QTest::qWait(300);
    EXPECT_EQ(FrameOf(video->CurrentPicture()), paused + 1) << "one frame, then it holds";
    EXPECT_NE(player->GetStatus(), PlayerController::Playing);
    // A frame lasts 40000 us and the margin is half of one. Paused at frame 7, the time must be
    // near 8 * 40000 = 320000, between 300000 and 340000, which shuts out the neighbours at 280000
    // and 360000.
    EXPECT_TRUE(WaitUntil([&] { return std::llabs(Panel().GetCurrentPlaybackTime() - (paused + 1) * 40000LL) < 20000; }, 5000))
        << "the time shown is that frame's: " << Panel().GetCurrentPlaybackTime();
    Window().close();
}

// The playback buttons pressed by id, as the keys and the mouse press them, drive the
// player, and the buttons follow where it is: a jump while playing pauses first.
TEST_F(PlayerMediatorTest, ThePlaybackButtonsByIdDriveThePlayerAndFollowIt)
{
    GivenClipInTheList();
    emit m_window.ShowPlayer();
    PlayerController* player = mediator->GetPlayerController();
    const auto playback = Panel().GetPlaybackControls();
    QAbstractButton* play = PlaybackButton(Panel(), Converter::Adapters::PlaybackControl::PlayPause);
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > 300000; }));
    // The property tells which look the button has: true for play, false for pause. It shows what
    // a press would do, so it is the opposite of the player's state.
    EXPECT_FALSE(play->property("isPlay").toBool()) << "the pause look while it plays";

    playback->ActivateControl(Converter::Adapters::PlaybackControl::GotoEnd);
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > 2500000; })) << "at the end";
    ASSERT_TRUE(WaitUntil([&] { return player->GetStatus() != PlayerController::Playing; })) << "paused by the jump";
    // The button follows the player's state with a delay of its own, so it is waited for apart
    // from the status.
    EXPECT_TRUE(WaitUntil([&] { return play->property("isPlay").toBool(); })) << "the play look again";
    EXPECT_TRUE(playback->IsControlEnabled(Converter::Adapters::PlaybackControl::PrevFrame));
    EXPECT_TRUE(playback->IsControlEnabled(Converter::Adapters::PlaybackControl::GotoStart));

    playback->ActivateControl(Converter::Adapters::PlaybackControl::GotoStart);
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() < 100000; })) << "at the beginning";
    // With nothing before the first frame to go to, the button switches off once the panel has
    // caught up.
    EXPECT_TRUE(WaitUntil([&] { return !playback->IsControlEnabled(Converter::Adapters::PlaybackControl::GotoStart); }));
    playback->ActivateControl(Converter::Adapters::PlaybackControl::NextFrame);
    EXPECT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > 0; })) << "one frame on";
    EXPECT_NE(player->GetStatus(), PlayerController::Playing) << "a step does not start playback";

    playback->ActivateControl(Converter::Adapters::PlaybackControl::PlayPause);
    EXPECT_TRUE(WaitUntil([&] { return player->GetStatus() == PlayerController::Playing; }));
    Window().close();
}

// On the Trim tab the player plays the whole source; running into a deleted last fragment
// stops it there, through the trim editor's pause of the player.
TEST_F(PlayerMediatorTest, PlayingIntoADeletedLastFragmentStopsThePlayer)
{
    GivenClipInTheList();
    emit m_window.ShowEditor();
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_TRIM)->click();
    PlayerController* player = mediator->GetPlayerController();
    // The pause makes sure that the position set next is not carried on by playback before the
    // cut.
    player->PausePlayback();
    ASSERT_TRUE(WaitUntil([&] { return player->GetStatus() != PlayerController::Playing; }));
    Panel().SeekTo(1500000);
    // Waits on the timeline's own position, so the scissors are not pressed while it still stands
    // at the start. The cut is meant for about 1.5 s, the middle of the clip.
    ASSERT_TRUE(WaitUntil([&] { return Panel().Timeline()->GetPlaybackPosition() > 1400000; })) << "the player went there";
    mediator->GetCutPanel()->GetCutControls()->Button(1)->click();  // the scissors
    auto rows = mediator->GetCutPanel()->GetSegmentPanel()->Rows();
    // Checked before the second row is used: the cut must have left exactly two fragments.
    ASSERT_EQ(rows.size(), 2u);
    rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Delete)->click();
    const auto playback = Panel().GetPlaybackControls();
    playback->ActivateControl(Converter::Adapters::PlaybackControl::GotoStart);
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() < 100000; }));
    playback->ActivateControl(Converter::Adapters::PlaybackControl::PlayPause);
    // Playback has to be seen running first; without this the next wait would pass at once on a
    // player that is still paused.
    ASSERT_TRUE(WaitUntil([&] { return player->GetStatus() == PlayerController::Playing; }));
    // About 1.5 s must be played to reach the cut, so this wait is given ten seconds.
    ASSERT_TRUE(WaitUntil([&] { return player->GetStatus() != PlayerController::Playing; }, 10000)) << "stopped before the deleted end";
    // The cut lies near 1.5 s and the clip ends at 3 s. Stopping below 2.2 s leaves room for a
    // late reaction but not for playing through to the end.
    EXPECT_LT(Panel().GetCurrentPlaybackTime(), 2200000);
    EXPECT_TRUE(PlaybackButton(Panel(), Converter::Adapters::PlaybackControl::PlayPause)->property("isPlay").toBool());
    Window().close();
}

// One kind of file and what the toolbar must offer for it: the last two fields are the expected
// enabled states of the snapshot and volume buttons.
struct PlayedFileRow {
    const char* name;
    QStringList ffmpegInputs;  // lavfi sources
    const char* file;
    bool snapshot;
    bool volume;
};

// The base fixture is already a testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second testing::Test.
class ToolbarFollowsTheFile : public PlayerMediatorTest, public testing::WithParamInterface<PlayedFileRow> {};

// A picture to take a snapshot of, a sound to set the volume of: the toolbar offers what the
// played file has.
TEST_P(ToolbarFollowsTheFile, TheToolbarOffersWhatTheFileHas)
{
    const PlayedFileRow& row = GetParam();
    const QString path = m_sources.filePath(row.file);
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    for (const QString& input : row.ffmpegInputs)
        args << "-f" << "lavfi" << "-i" << input;
    // These come after the inputs, as ffmpeg applies them to the output that follows. The output's
    // extension picks the container.
    args << "-pix_fmt" << "yuv420p" << "-shortest" << path;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args);
    ASSERT_TRUE(ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
    const auto uids = GivenLoadedItems({path});
    ASSERT_FALSE(uids.empty());
    mediator->OnCurrentItemChanged(uids.back());
    emit m_window.ShowPlayer();
    // The file's streams are known once it plays, so the buttons are read after 0.2 s of playback.
    ASSERT_TRUE(WaitUntil([&] { return Panel().GetCurrentPlaybackTime() > 200000; }));
    const auto toolbar = Panel().GetPlayerToolbar();
    EXPECT_EQ(toolbar->IsControlEnabled(Converter::Adapters::PlayerToolbarControl::Snapshot), row.snapshot);
    EXPECT_EQ(toolbar->IsControlEnabled(Converter::Adapters::PlayerToolbarControl::Volume), row.volume);
    EXPECT_TRUE(toolbar->IsControlEnabled(Converter::Adapters::PlayerToolbarControl::Fullscreen));
    EXPECT_TRUE(toolbar->IsControlVisible(Converter::Adapters::PlayerToolbarControl::ViewMode)) << "the player state";
    EXPECT_FALSE(toolbar->IsControlVisible(Converter::Adapters::PlayerToolbarControl::Cut));
    Window().close();
}

// Picture and sound, picture alone, sound alone: the two mixed rows show that each button follows
// its own stream. The names become part of the test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, ToolbarFollowsTheFile,
    testing::Values(PlayedFileRow{"ClipWithSound", {"testsrc2=size=160x120:rate=25:duration=2", "sine=duration=2"}, "sound.mp4",
                                  true, true},
                    PlayedFileRow{"SilentClip", {"testsrc2=size=160x120:rate=25:duration=2"}, "silent.mp4", true, false},
                    PlayedFileRow{"SongOnly", {"sine=duration=2"}, "song.m4a", false, true}),
    [](const auto& r) { return std::string(r.param.name); });

TEST_F(PlayerMediatorTest, ThePlayersEditButtonOpensTheEditorOnThePlayedItem)
{
    GivenClipInTheList();
    emit m_window.ShowPlayer();
    ASSERT_TRUE(Window().isVisible());
    QAbstractButton* edit = ToolbarButton(Panel(), Converter::Adapters::PlayerToolbarControl::OpenEditor);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "Edit");
    EXPECT_TRUE(edit->isVisible());
    ASSERT_TRUE(edit->isEnabled());
    // The same window changes over to the editor, and the pointer to the button is used again
    // afterwards to see it hidden.
    edit->click();
    ASSERT_TRUE(Window().isVisible());
    EXPECT_EQ(Window().GetState(), PlayerStateEditor);
    EXPECT_FALSE(edit->isVisible()) << "the editor has its own tools";
    // An id that is not empty shows that an editor was activated, not just that the window changed
    // its state.
    EXPECT_FALSE(mediator->GetEffectMediator()->GetEffectController()->GetActivatedEditorId().empty());
    EXPECT_EQ(mediator->GetPlayerController()->GetPlayerViewMode(), PlayerViewModeOutput);
    Window().close();
}

// The hover thumbnail on the player's own timeline, as the player opened from the list has
// it: the frame at the hovered time, again at another time, hidden over the playback marker
// and when the pointer leaves.
TEST_F(PlayerMediatorTest, HoveringThePlayersTimelineShowsTheFrameAtThatTime)
{
    const QString path = m_sources.filePath("RedThenBlue.mp4");
    ASSERT_TRUE(MakeRedThenBlueClip(path));
    const auto uids = GivenLoadedItems({path});
    ASSERT_FALSE(uids.empty());
    mediator->OnCurrentItemChanged(uids.back());
    emit m_window.ShowPlayer();
    ASSERT_TRUE(Window().isVisible());
    // Paused near the start, the marker stays clear of the places hovered below and does not move
    // between reading its position and hovering over it.
    mediator->GetPlayerController()->PausePlayback();
    Converter::Details::Timeline* timeline = mediator->GetCutPanel()->GetTimeline();
    ASSERT_TRUE(timeline->isVisible()) << "the player's timeline in the player mode";
    // The span comes with the loaded item; before that, a share of the width would not stand for
    // the right time.
    ASSERT_TRUE(WaitUntil([&] { return timeline->GetZoomEnd() > 3000000; })) << "the timeline spans the item";
    Converter::Details::FrameViewer* viewer = mediator->GetFrameViewer();
    ASSERT_TRUE(viewer);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(timeline, &enter);
    // Turns a share of the clip into a point on the track. With 1000 usable pixels, 0.8 is 800 to
    // the right of the track's left edge, about 3.2 s into the four. The event is sent directly,
    // so the machine's real pointer plays no part.
    const auto hoverAt = [&](double r) {
        const QPoint at(timeline->trackLeft() + static_cast<int>(r * timeline->UsableTrackWidth()), timeline->height() / 2);
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(timeline, &move);
    };
    // Before a thumbnail has arrived the image is null, which the wait below checks before looking
    // at its colour.
    const auto shown = [&] { return viewer->Picture()->pixmap(Qt::ReturnByValue).toImage(); };
    // Encoding and scaling shift the colours, so the limits are loose, yet no pixel can count as
    // both blue and red.
    const auto isBlue = [](const QImage& i) {
        const QColor c = i.pixelColor(i.width() / 2, i.height() / 2);
        return c.blue() > 150 && c.red() < 100;
    };
    const auto isRed = [](const QImage& i) {
        const QColor c = i.pixelColor(i.width() / 2, i.height() / 2);
        return c.red() > 150 && c.blue() < 100;
    };
    struct Row {
        double r;
        bool blue;
    };
    // Blue comes first, so the red row has to replace a picture already shown; a thumbnail stuck
    // on the first one fails there.
    for (const Row row : {Row{0.8, true}, Row{0.3, false}}) {
        // The picture comes later; the next move shows it.
        ASSERT_TRUE(WaitUntil([&] {
            hoverAt(row.r);
            const QImage i = shown();
            return !i.isNull() && (row.blue ? isBlue(i) : isRed(i));
        })) << "at " << row.r;
        EXPECT_EQ(shown().size(), QSize(142, 85));
        EXPECT_TRUE(viewer->isVisible());
        // The viewer's geometry is compared in screen coordinates, so the timeline's rectangle is
        // mapped to the screen first.
        const QRect onScreen(timeline->mapToGlobal(QPoint(0, 0)), timeline->size());
        // QRect's bottom is its last row inside, hence the + 1. With the timeline's top at 600 the
        // viewer's last row is 587, leaving a gap of 12 pixels.
        EXPECT_EQ(viewer->geometry().bottom() + 1, onScreen.top() - 12) << "just above the timeline";
        EXPECT_GE(viewer->geometry().left(), onScreen.left());
        EXPECT_LE(viewer->geometry().right(), onScreen.right());
    }
    // Over the playback marker the thumbnail gives way.
    const auto* marker = timeline->GetPlaybackMarker();
    ASSERT_TRUE(marker);
    // The marker's time as a share of the span, the form hoverAt takes. Both are cast first, as
    // whole-number division would give 0 for a marker short of the end.
    const double atMarker = static_cast<double>(marker->GetPosition()) / static_cast<double>(timeline->GetZoomEnd());
    hoverAt(atMarker);
    EXPECT_FALSE(viewer->isVisible());
    // Brings the thumbnail back away from the marker; otherwise it would be hidden already and the
    // leave event would prove nothing.
    hoverAt(0.5);
    EXPECT_TRUE(viewer->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(timeline, &leave);
    EXPECT_FALSE(viewer->isVisible());
}

// With the player open, a row's play/pause action loads that row's item and plays it, and
// pauses it on the next press; the main window's start and pause reach the player too.
TEST_F(PlayerMediatorTest, ARowsPlayPauseActionPlaysAndPausesThatItem)
{
    const uint32_t first = GivenClipInTheList("First.mp4");
    const uint32_t second = GivenClipInTheList("Second.mp4");
    // Loading the second clip made it the current one. Going back to the first makes the action
    // below switch items.
    mediator->OnCurrentItemChanged(first);
    emit m_window.ShowPlayer();
    ASSERT_TRUE(Window().isVisible());
    PlayerController& player = *mediator->GetPlayerController();
    const auto playing = [&] { return player.GetStatus() == PlayerController::Playing; };
    // Opening starts the playback, so it is stopped first; what plays afterwards was started by
    // the row's action.
    emit m_window.PausePlayback();
    ASSERT_TRUE(WaitUntil([&] { return !playing(); }));
    emit m_window.ItemPlayPauseAction(second);
    EXPECT_TRUE(WaitUntil(playing)) << "the other row's item plays";
    // The controller and the mediator each report a current item, and both must have moved to the
    // second row.
    EXPECT_EQ(player.GetCurrentUid(), second);
    EXPECT_EQ(mediator->GetCurrentUid(), second);
    emit m_window.ItemPlayPauseAction(second);
    // Checked with no wait: the pause has to be in force when the signal returns, whereas starting
    // is given time.
    EXPECT_FALSE(playing()) << "the same row again pauses";
    emit m_window.StartPlayback();
    EXPECT_TRUE(WaitUntil(playing));
    Window().close();
}

}  // namespace
}  // namespace Tavrin::Test
