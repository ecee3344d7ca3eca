// The low-volume flag comes from the audio itself, measured while media information loads.
#include "Transcoder/DataItem.h"
#include "Transcoder/Details/AudioLevelProbe.h"
#include "Transcoder/Details/MediaProbe.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TestPresets.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <memory>
#include <string>

namespace {

using namespace Tavrin;
using Tavrin::Test::MediaFixture;

// An audio or video file made with the ffmpeg command line once per test program.
QString MakeMedia(const QString& name, const QStringList& args)
{
    const QString out = QDir(MediaFixture::Folder()).filePath(name);
    // Files are reused by name alone, and quiet.m4a, quiet.wav and quiet-video.mp4 are asked for
    // in more than one test. Their arguments must stay the same everywhere, since whichever test
    // runs first makes the file.
    if (QFile::exists(out))
        return out;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args + QStringList{out});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed for " << name.toStdString() << ": " << p.readAll().toStdString();
        return {};
    }
    return out;
}

// Builds one ffmpeg input, without output options. Tone(1, "volume=-45dB") ends in the graph
// sine=frequency=440:sample_rate=44100:duration=1,volume=-45dB. Joining two results makes inputs 0
// and 1, which the -map options refer to.
QStringList Tone(int seconds, const QString& filter)
{
    QString graph = QString("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds);
    if (!filter.isEmpty())
        graph += "," + filter;
    return {"-f", "lavfi", "-i", graph};
}

// A file to make and the flag expected after loading it. The name becomes part of the test name,
// so it may hold only letters and digits and must not repeat.
struct LevelRow {
    std::string name;
    QString file;
    QStringList args;
    bool low;
};

// Loads the item on the calling thread, so the flag can be read as soon as this returns.
std::shared_ptr<DataItem> Loaded(const QString& path, bool detect = true)
{
    auto item = std::make_shared<DataItem>(ioPath::from(path), Tavrin::Test::VideoPreset());
    DataItem::ExtractOptions options;
    options.detectLowVolume = detect;
    item->ExtractStreamsInfo(options);
    return item;
}

class LowVolumeTest : public testing::TestWithParam<LevelRow> {};

TEST_P(LowVolumeTest, FlagFollowsTheMeasuredAudio)
{
    const LevelRow& row = GetParam();
    const QString path = MakeMedia(row.file, row.args);
    // MakeMedia has already reported why it failed; stopping here avoids a second, misleading
    // failure from the load.
    ASSERT_FALSE(path.isEmpty());
    const auto item = Loaded(path);
    ASSERT_EQ(item->GetStatus(), DataItemStatusReady);
    EXPECT_EQ(item->IsLowVolume(), row.low);
}

// An input like those from Tone. Put before a tone it becomes input 0, and without -map ffmpeg
// takes one video and one audio stream for the output.
const QStringList kVideo{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1"};

// Silence and missing audio both expect false: the flag means audible but quiet. In the lead-in
// row the first 4 s are multiplied by 0.003, about -50 dB, and the other 36 s stay at full level.
INSTANTIATE_TEST_SUITE_P(
    Sources, LowVolumeTest,
    testing::Values(
        LevelRow{"NormalTone", "tone.m4a", Tone(1, {}) + QStringList{"-c:a", "aac"}, false},
        LevelRow{"ToneAtMinus45dB", "quiet.m4a", Tone(1, "volume=-45dB") + QStringList{"-c:a", "aac"}, true},
        LevelRow{"QuietPcm", "quiet.wav", Tone(1, "volume=-45dB"), true},
        // Long enough for the sample windows to be spread over the file.
        LevelRow{"LongQuietTone", "quiet-long.m4a", Tone(40, "volume=-45dB") + QStringList{"-c:a", "aac"}, true},
        // Only the lead-in is quiet: the windows further on hear the loud part.
        LevelRow{"QuietLeadInOnly", "quiet-start.m4a",
                 Tone(40, "volume='if(lt(t,4),0.003,1)':eval=frame") + QStringList{"-c:a", "aac"}, false},
        LevelRow{"SilenceIsNotLow", "silence.m4a",
                 QStringList{"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "1", "-c:a", "aac"}, false},
        LevelRow{"QuietAudioInVideo", "quiet-video.mp4",
                 kVideo + Tone(1, "volume=-45dB") + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"},
                 true},
        LevelRow{"VideoWithoutAudio", "silent-video.mp4", kVideo + QStringList{"-c:v", "libx264", "-preset", "ultrafast"},
                 false}),
    [](const testing::TestParamInfo<LevelRow>& row) { return row.param.name; });

TEST(LowVolume, TheSelectedTrackIsMeasured)
{
    // Track 1 loud, track 2 quiet; the first is selected when loading.
    const QString path = MakeMedia("loud-then-quiet.mkv",
                                   Tone(1, {}) + Tone(1, "volume=-45dB")
                                       + QStringList{"-map", "0:a", "-map", "1:a", "-c:a", "libvorbis"});
    ASSERT_FALSE(path.isEmpty());
    // Both files hold the same two tones in opposite order, so a probe that took the quietest or
    // the loudest track would fail one of the two checks.
    EXPECT_FALSE(Loaded(path)->IsLowVolume());
    const QString swapped = MakeMedia("quiet-then-loud.mkv",
                                      Tone(1, "volume=-45dB") + Tone(1, {})
                                          + QStringList{"-map", "0:a", "-map", "1:a", "-c:a", "libvorbis"});
    ASSERT_FALSE(swapped.isEmpty());
    EXPECT_TRUE(Loaded(swapped)->IsLowVolume());
}

TEST(LowVolume, MeasuresLevelsInDecibels)
{
    const QString path = MakeMedia("quiet.wav", Tone(1, "volume=-45dB"));
    ASSERT_FALSE(path.isEmpty());
    // The arguments after the input are the stream index and the duration in microseconds, here 1
    // s to match the tone.
    const Details::AudioLevel level = Details::MeasureAudioLevel({ioPath::from(path)}, 0, 1000000, {});
    ASSERT_TRUE(level.Measured());
    // The sine source peaks at 1/8 of full scale (-18 dBFS); an RMS 3 dB below its peak.
    EXPECT_NEAR(level.peakDb, -18.1 - 45, 0.5);
    ASSERT_TRUE(level.activeRmsDb);
    EXPECT_NEAR(*level.activeRmsDb, -18.1 - 45 - 3.0, 0.5);
    // A stream index that does not exist, or a file that cannot be opened, gives an unmeasured
    // result and no exception.
    EXPECT_FALSE(Details::MeasureAudioLevel({ioPath::from(path)}, 3, 1000000, {}).Measured());
    EXPECT_FALSE(Details::MeasureAudioLevel({ioPath("/no/such/file.wav")}, 0, 1000000, {}).Measured());
}

TEST(LowVolume, DetectionCanBeSwitchedOff)
{
    const QString path = MakeMedia("quiet.m4a", Tone(1, "volume=-45dB") + QStringList{"-c:a", "aac"});
    ASSERT_FALSE(path.isEmpty());
    // The same file sets the flag in the ToneAtMinus45dB row, so false here is due to the option
    // alone.
    EXPECT_FALSE(Loaded(path, false)->IsLowVolume());

    // Serves a single item to the queue, which asks for items by uid; any other uid gets null.
    class OneItem : public IDataItemSource {
    public:
        explicit OneItem(std::shared_ptr<DataItem> item) : m_item(std::move(item)) {}
        std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
        {
            return uid == m_item->GetUid() ? m_item : nullptr;
        }
        std::shared_ptr<DataItem> m_item;
    };
    for (const bool enabled : {false, true}) {
        // A new item for each pass, so that no flag is left over from the one before. The source
        // is declared ahead of the queue and is therefore destroyed after it.
        OneItem source(std::make_shared<DataItem>(ioPath::from(path), Tavrin::Test::VideoPreset()));
        auto queue = MediaInfoExtractorQueue::Create(source);
        // Set before Enqueue, so that the choice is in place when the item's turn comes.
        queue->SetLowVolumeDetectionEnabled(enabled);
        queue->Enqueue(source.m_item->GetUid(), {});
        QElapsedTimer timer;
        timer.start();
        // Waits at most 10 s. Running out of time is no failure in itself; the status check below
        // catches an item that did not finish.
        while (queue->IsBusy() && timer.elapsed() < 10000)
            QThread::msleep(5);
        queue->Shutdown();
        EXPECT_EQ(source.m_item->GetStatus(), DataItemStatusReady);
        EXPECT_EQ(source.m_item->IsLowVolume(), enabled);
    }
}

TEST(LowVolume, TheProbedSourceMeasuresLikeAFreshOne)
{
    // A long file read in windows, and a video whose preview the probe decoded first.
    const QString files[] = {MakeMedia("quiet-60s.wav", Tone(60, "volume=-30dB")),
                             MakeMedia("quiet-video.mp4", kVideo + Tone(1, "volume=-45dB")
                                                              + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"})};
    for (const QString& path : files) {
        ASSERT_FALSE(path.isEmpty());
        Details::ProbeOptions options;
        // Asks the probe to hand over its opened input, which the second measurement uses again
        // instead of opening the path.
        options.keepInput = true;
        Details::ProbeResult probed = Details::ProbeFile(ioPath::from(path), options);
        ASSERT_TRUE(probed.Ok()) << probed.description;
        ASSERT_TRUE(probed.input);
        // Stays -1 if there is no audio; with several audio streams the last would win.
        // sourceIndex is used because the measurement takes an index over all streams, not just
        // the audio ones.
        int audio = -1;
        for (const auto& s : probed.info.streams)
            if (s.kind == MediaStreamKind::Audio)
                audio = static_cast<int>(s.sourceIndex);
        const Details::AudioLevel fresh = Details::MeasureAudioLevel({ioPath::from(path)}, audio, probed.info.durationUs, {});
        const Details::AudioLevel reused = Details::MeasureAudioLevel(*probed.input, audio, probed.info.durationUs, {});
        ASSERT_TRUE(fresh.Measured()) << path.toStdString();
        // Equal sample counts show that the reused input was read over as much audio as the fresh
        // one, though the probe had already moved its position. The levels may differ slightly,
        // the counts may not.
        EXPECT_EQ(reused.samples, fresh.samples) << path.toStdString();
        // Decoders settle within their first frames after a seek: a fraction of a dB.
        EXPECT_NEAR(reused.peakDb, fresh.peakDb, 0.5) << path.toStdString();
        // Both optionals are dereferenced next, so an empty one has to end the test here.
        ASSERT_TRUE(reused.activeRmsDb && fresh.activeRmsDb);
        EXPECT_NEAR(*reused.activeRmsDb, *fresh.activeRmsDb, 0.5) << path.toStdString();
    }
}

}  // namespace
