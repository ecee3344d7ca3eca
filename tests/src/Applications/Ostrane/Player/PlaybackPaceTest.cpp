// Clips of every common rate, and one of a variable rate on a 1/90000 clock, played from the
// start in the player and in the editor with the real engine and widgets: the pictures shown
// move on at the clip's own pace, never back, and the playback seeks nowhere by itself.
#include "NoSoundDevice.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "Player/IAudioRenderer.h"
#include "Player/IAudioRendererControl.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlaybackControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"
#include "support/LogLines.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace Tavrin::Test {
namespace {

constexpr int kPlayMs = 2000;

// Each picture tells its number: the upper half's grey is its sixteens, the lower half's
// its ones, in steps the player's colour conversion cannot blur into each other.
QString NumberedPictures() { return "format=yuv420p,geq=lum='16+13*if(lt(Y,H/2),floor(N/16),mod(N,16))':cb=128:cr=128"; }

int DigitAt(const QImage& rgb, int y)
{
    const double grey = qGray(rgb.pixel(rgb.width() / 2, y));
    return static_cast<int>(std::lround(grey * 219.0 / 255.0 / 13.0));
}

int NumberOf(const QImage& picture)
{
    if (picture.isNull())
        return -1;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    return DigitAt(rgb, rgb.height() / 4) * 16 + DigitAt(rgb, rgb.height() * 3 / 4);
}

struct ClipRow {
    const char* name;
    const char* rate;    // the source's rate
    const char* jitter;  // a setpts expression in seconds for a variable rate, or empty
};

bool MakeClip(const ClipRow& row, const QString& path, QString& error)
{
    QString video = QString("color=c=black:s=160x120:r=%1:d=3,").arg(row.rate) + NumberedPictures();
    QStringList output;
    if (*row.jitter) {
        // A phone's clock: the times of its pictures on 1/90000, kept as they are.
        video += QString(",settb=1/90000,setpts='(%1)/TB'").arg(row.jitter);
        output << "-fps_mode" << "passthrough" << "-enc_time_base" << "1/90000" << "-video_track_timescale" << "90000";
    }
    QStringList args{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", video, "-f", "lavfi", "-i",
                     "sine=frequency=440:duration=3"};
    args << output << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-qp" << "0" << "-c:a" << "aac" << "-shortest" << path;
    QProcess p;
    p.start("ffmpeg", args);
    const bool made = p.waitForFinished(120000) && p.exitCode() == 0;
    error = QString::fromUtf8(p.readAllStandardError());
    return made;
}

// The times of the clip's pictures in display order, in seconds from the first.
std::vector<double> PictureTimes(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=best_effort_timestamp_time", "-of",
                        "csv=p=0", path});
    p.waitForFinished(60000);
    std::vector<double> times;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            times.push_back(line.trimmed().toDouble());
    std::sort(times.begin(), times.end());
    for (double& t : times)
        t -= times.front();
    return times;
}

// A sound device that takes the samples at the pace a real one plays them, with a fifth of a
// second in its buffer: the player's clock follows the sound.
class PacedSoundDevice : public Player::IAudioRenderer, public Player::IAudioRendererControl {
public:
    ~PacedSoundDevice() override { Stop(); }
    bool Start(const Player::AudioFormat& format, Player::IAudioSampleSource* source) override
    {
        Stop();
        m_run = true;
        m_thread = std::thread([this, format, source] {
            constexpr int kChunkMs = 10;
            const size_t bytes = static_cast<size_t>(format.BytesPerSecond() / 1000 * kChunkMs) / 4 * 4;
            std::vector<char> data(bytes);
            auto next = std::chrono::steady_clock::now();
            while (m_run) {
                source->ReadSamples(data.data(), bytes, 200000);
                next += std::chrono::milliseconds(kChunkMs);
                std::this_thread::sleep_until(next);
            }
        });
        return true;
    }
    void Stop() override
    {
        m_run = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    void SetVolume(int volume) override { m_volume = volume; }
    int GetVolume() const override { return m_volume; }

private:
    std::atomic<bool> m_run{false};
    std::thread m_thread;
    int m_volume = 100;
};

// The editor opens on its Trim page; the colour page plays the Output view through its effects.
enum class Place { Player, Editor, ColourPage };
enum class Sound { None, Paced };

struct PaceRow {
    const char* name;
    ClipRow clip;
    Place place;
    Sound sound;
};

void PrintTo(const PaceRow& row, std::ostream* os) { *os << row.name; }

const ClipRow kFps25{"Fps25", "25", ""};
const ClipRow kFps2997{"Fps2997", "30000/1001", ""};
const ClipRow kFps30{"Fps30", "30", ""};
const ClipRow kFps60{"Fps60", "60", ""};
// Pictures 21 to 45 ms apart, 25.6 a second on average.
const ClipRow kVariable{"VariableRate", "30", "N*0.039+0.009*sin(N*1.7)"};

class PlaybackPaceTest : public testing::TestWithParam<PaceRow>, public OrchestratorFixture {
protected:
    PlaybackPaceTest()
    {
        PlayerMediator::Services s;
        s.player.settings = m_settings;
        if (GetParam().sound == Sound::Paced) {
            auto sound = std::make_shared<PacedSoundDevice>();
            s.player.audioRenderer = sound;
            s.player.audioControl = sound;
            m_sound = sound;
        } else {
            auto sound = std::make_shared<NoSoundDevice>();
            s.player.audioRenderer = sound;
            s.player.audioControl = sound;
        }
        s.alert = [](const QString&, const QString&) {};
        mediator = std::make_unique<PlayerMediator>(m_model, s);
        mediator->Connect(m_window, *m_mediator);
    }
    ~PlaybackPaceTest() override
    {
        mediator.reset();
        QCoreApplication::processEvents();
        if (m_sound)
            m_sound->Stop();
    }

    PlayerWidget& Window() { return *mediator->GetPlayerWindow(); }
    PlayerControlPanel& Panel() { return *Window().GetPlayerPlaybackControlPanelFromPlayer(); }

    // The clip open where the row plays it, paused on its first picture.
    void GivenPausedOnTheFirstPicture(const QString& path, Place place)
    {
        const auto uids = GivenLoadedItems({path});
        ASSERT_FALSE(uids.empty());
        mediator->OnCurrentItemChanged(uids.back());
        PlayerController* player = mediator->GetPlayerController();
        if (place == Place::Player) {
            emit m_window.ShowPlayer();
            player->PausePlayback();
        } else {
            emit m_window.ShowEditor();
            if (place == Place::ColourPage)
                Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
        }
        ASSERT_TRUE(Window().isVisible());
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        ASSERT_TRUE(WaitUntil([&] { return player->GetStatus() != PlayerController::Playing; }));
        Player::VideoPlaybackOpenglWindow* video = player->GetVideoWindow();
        ASSERT_TRUE(video);
        Panel().GetPlaybackControls()->ActivateControl(Converter::Adapters::PlaybackControl::GotoStart);
        ASSERT_TRUE(WaitUntil([&] { return NumberOf(video->CurrentPicture()) == 0; })) << "the first picture";
        QTest::qWait(200);  // whatever the opening asked for has settled
        ASSERT_EQ(NumberOf(video->CurrentPicture()), 0);
    }

    QTemporaryDir m_sources;
    std::unique_ptr<PlayerMediator> mediator;
    std::shared_ptr<PacedSoundDevice> m_sound;
};

struct Sample {
    qint64 atMs;
    int picture;
    int64_t shownUs;  // the time the panel shows
};

TEST_P(PlaybackPaceTest, ThePicturesMoveOnAtTheClipsPaceAndNothingSeeks)
{
    const PaceRow& row = GetParam();
    const QString path = m_sources.filePath(QString(row.clip.name) + ".mp4");
    QString error;
    ASSERT_TRUE(MakeClip(row.clip, path, error)) << error.toStdString();
    const std::vector<double> times = PictureTimes(path);
    ASSERT_GT(times.size(), 60u);
    ASSERT_NO_FATAL_FAILURE(GivenPausedOnTheFirstPicture(path, row.place));
    PlayerController* player = mediator->GetPlayerController();
    Player::VideoPlaybackOpenglWindow* video = player->GetVideoWindow();

    // From here on every seek is one the playback made by itself.
    QSignalSpy seeks(&Panel(), &PlayerControlPanel::PlaybackTimeChanged);
    LogLines log;
    QTest::keyClick(&Window(), Qt::Key_Space);
    QElapsedTimer clock;
    clock.start();
    std::vector<Sample> samples;
    while (clock.elapsed() < kPlayMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        samples.push_back({clock.elapsed(), NumberOf(video->CurrentPicture()), Panel().GetCurrentPlaybackTime()});
    }
    const double played = static_cast<double>(samples.back().atMs) / 1000.0;
    EXPECT_EQ(player->GetStatus(), PlayerController::Playing);
    player->PausePlayback();

    EXPECT_EQ(seeks.count(), 0) << "the playback asked the player to seek";
    const auto lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Setting the playback position", 0) == 0; }),
              0);

    int distinct = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const Sample& before = samples[i - 1];
        const Sample& s = samples[i];
        ASSERT_GE(s.picture, before.picture) << "the picture went back at " << s.atMs << " ms";
        ASSERT_GE(s.shownUs, before.shownUs) << "the time shown went back at " << s.atMs << " ms";
        if (s.picture != before.picture)
            ++distinct;
    }

    // Where the clip's own times put the playback after that long.
    const auto due = static_cast<int>(
        std::upper_bound(times.begin(), times.end(), played) - times.begin()) - 1;
    const int reached = samples.back().picture;
    ASSERT_LT(reached, static_cast<int>(times.size()));
    const double reachedAt = times[static_cast<size_t>(std::max(0, reached))];
    // A busy machine may decode late, never early.
    EXPECT_GT(reachedAt, played - std::max(0.35, played / 4)) << "picture " << reached << " of " << due << " due";
    EXPECT_LT(reachedAt, played + 0.1) << "picture " << reached << " of " << due << " due";
    EXPECT_GE(distinct, due / 2) << "pictures seen on the way";
    EXPECT_NEAR(static_cast<double>(samples.back().shownUs) / 1e6, reachedAt, 0.1) << "the time shown is the picture's";
    Window().close();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlaybackPaceTest,
    testing::Values(PaceRow{"Player25", kFps25, Place::Player, Sound::None},
                    PaceRow{"Player2997", kFps2997, Place::Player, Sound::None},
                    PaceRow{"Player30", kFps30, Place::Player, Sound::None},
                    PaceRow{"Player60", kFps60, Place::Player, Sound::None},
                    PaceRow{"PlayerVariable", kVariable, Place::Player, Sound::None},
                    PaceRow{"Player30WithSound", kFps30, Place::Player, Sound::Paced},
                    PaceRow{"PlayerVariableWithSound", kVariable, Place::Player, Sound::Paced},
                    PaceRow{"Editor25", kFps25, Place::Editor, Sound::None},
                    PaceRow{"Editor2997", kFps2997, Place::Editor, Sound::None},
                    PaceRow{"Editor30", kFps30, Place::Editor, Sound::None},
                    PaceRow{"Editor60", kFps60, Place::Editor, Sound::None},
                    PaceRow{"EditorVariable", kVariable, Place::Editor, Sound::None},
                    PaceRow{"ColourPage30", kFps30, Place::ColourPage, Sound::None},
                    PaceRow{"ColourPageVariable", kVariable, Place::ColourPage, Sound::None}),
    [](const auto& r) { return std::string(r.param.name); });

class TimelineClick : public PlaybackPaceTest {};

// A click on the timeline between two pictures seeks once; the player shows the picture of
// that moment and stays there, however far from a whole millisecond its time is.
TEST_P(TimelineClick, SeeksOnceAndStays)
{
    const PaceRow& row = GetParam();
    const QString path = m_sources.filePath(QString(row.clip.name) + ".mp4");
    QString error;
    ASSERT_TRUE(MakeClip(row.clip, path, error)) << error.toStdString();
    const std::vector<double> times = PictureTimes(path);
    ASSERT_NO_FATAL_FAILURE(GivenPausedOnTheFirstPicture(path, row.place));
    Player::VideoPlaybackOpenglWindow* video = mediator->GetPlayerController()->GetVideoWindow();
    Converter::Details::Timeline* timeline = Panel().Timeline();
    ASSERT_TRUE(WaitUntil([&] { return timeline->GetZoomEnd() > 2000000; })) << "the timeline spans the clip";

    QSignalSpy seeks(&Panel(), &PlayerControlPanel::PlaybackTimeChanged);
    const QPoint at(timeline->valueToPixel(timeline->ValueOfTime(801)), timeline->height() / 2);
    QTest::mouseClick(timeline, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(seeks.count(), 1);
    const int64_t clicked = Panel().GetCurrentPlaybackTime();
    ASSERT_GT(clicked, 700000);
    ASSERT_LT(clicked, 900000);
    // The picture on screen at the clicked moment: the last one that starts at or before it.
    const int picture =
        static_cast<int>(std::upper_bound(times.begin(), times.end(), static_cast<double>(clicked) / 1e6) - times.begin()) - 1;
    EXPECT_TRUE(WaitUntil([&] { return NumberOf(video->CurrentPicture()) == picture; }, 5000))
        << "picture " << NumberOf(video->CurrentPicture()) << " for " << clicked << " us, " << picture << " expected";
    QTest::qWait(1000);
    EXPECT_EQ(NumberOf(video->CurrentPicture()), picture) << "it stays";
    EXPECT_EQ(seeks.count(), 1) << "the player went on seeking by itself";
    EXPECT_NEAR(static_cast<double>(Panel().GetCurrentPlaybackTime()) / 1e6, times[static_cast<size_t>(picture)], 0.002)
        << "the time shown is the picture's";
    Window().close();
}

INSTANTIATE_TEST_SUITE_P(Rows, TimelineClick,
                         testing::Values(PaceRow{"Player30", kFps30, Place::Player, Sound::None},
                                         PaceRow{"PlayerVariable", kVariable, Place::Player, Sound::None},
                                         PaceRow{"EditorVariable", kVariable, Place::Editor, Sound::None},
                                         PaceRow{"ColourPageVariable", kVariable, Place::ColourPage, Sound::None}),
                         [](const auto& r) { return std::string(r.param.name); });

}  // namespace
}  // namespace Tavrin::Test
