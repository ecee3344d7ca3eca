// The runner and the capability manager on real generated media, a real model and the
// shipped preset catalogue; outputs are checked by probing and decoding them.
#include "ShippedPresetsTest.h"
#include "ClientAPI/PresetStorage.h"
#include "Core/AppLocations.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"
#include "Conf/Preset.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"
#include "Core/FileUtils.h"
#include "Engine/FrameExtractor.h"
#include "Engine/MediaProbe.h"
#include "Player/PlayerCoreImpl.h"
#include "Player/PlayerTestSupport.h"
#include "Proc/Settings/SettingsEffectColorFilter.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/ModelItemWithStreams.h"
#include "Transcoder/StreamCopy.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "Transcoder/Runner/ProgressMeter.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/Runner/TranscoderFeaturesManager.h"
#include "Transcoder/Runner/ViewStreams.h"
#include "Transcoder/Runner/WorkEstimate.h"
#include "Core/IOException.h"
#include "Transcoder/TranscoderModel.h"
#include "Transcoder/TranscodingFeatures.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>

namespace Tavrin::Test {
namespace {

using namespace std::chrono_literals;
using ItemPtr = std::shared_ptr<DataItem>;

// 4 s, 640x360, H.264 + AAC 48 kHz stereo (what the "original" presets write, so its
// packets can be copied); long enough to stop and pause a conversion in its middle.
QString LongClip()
{
    // The lambda runs once per process, when the static is first reached, and the path is kept for
    // later callers. A failed generation is kept too, as an empty string, which is why tests start
    // with a check that the path is not empty.
    static const QString path = [] {
        const QString out = MediaFixture::Folder() + "/long.mp4";
        QProcess p;
        // Both inputs are generated, so no media has to be shipped. 4 s at 25 pictures a second
        // give 100 pictures, and -y lets ffmpeg replace a clip that an earlier run left in the
        // folder.
        p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=4",
                           "-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-c:v", "libx264", "-preset", "ultrafast",
                           "-c:a", "aac", "-ar", "48000", "-ac", "2", "-shortest", out});
        p.waitForFinished(60000);
        return p.exitCode() == 0 ? out : QString();
    }();
    return path;
}

// What a plain "ffmpeg -c copy" of the file writes, for comparing packet counts.
QString PlainCopy(const QString& source, const QString& name)
{
    // ffmpeg picks the container from the extension in the name, so a caller passes the extension
    // of the output it compares with. Containers may keep a different number of audio packets from
    // the same source, so a count is fair only against a copy into the same kind.
    return MakeMedia(name, {"-i", source, "-c", "copy"});
}

// Filled by the callbacks that Run installs, under Run's mutex, and handed to the test as a copy.
// A test can then read it without a lock even if the runner still calls back.
struct RunOutcome {
    // The condition Run waits for. It stays false when the wait times out, and the other fields
    // then hold their defaults.
    bool reported = false;
    // How often the result callback came. Tests compare it with 1, so a runner that reports a stop
    // and then also a finish is caught.
    int results = 0;
    Transcoder::TranscondingResult result;
    // Pairs of percent and remaining time in the order they were reported; the last pair tells
    // whether the bar ended at 100.
    std::vector<std::pair<int, int>> progress;
};

// gtest makes a new fixture object for each test, so the model, its queue and the output folder
// start empty every time, while the preset store comes from the base class. Runners are locals of
// the test bodies and so are destroyed before the model they refer to.
class RunnerTest : public Tavrin::Test::ShippedPresetsTest {
protected:
    // The model needs its loading queue before the first Add, which waits for loading to end.
    // Outputs are sent to the temporary folder instead of the source's, so that counting the files
    // there counts what a conversion left behind.
    void SetUp() override
    {
        m_queue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_queue);
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
    }

    static Conf::IPresetPtr Preset(const std::string& id)
    {
        // An unknown id is reported with its name, but EXPECT does not end the test, so the caller
        // still gets the null pointer.
        auto p = s_store->GetPreset(id);
        EXPECT_TRUE(p) << id;
        return p;
    }

    // Adds the file and waits until it is loaded.
    ItemPtr Add(const QString& path, const std::string& presetId) { return Add(path, Preset(presetId)); }
    ItemPtr Add(const QString& path, Conf::IPresetPtr preset)
    {
        // The count is taken before the item is added. Waiting for it to change covers the time in
        // which the item is not listed yet; waiting for the loading flag to clear covers the time
        // in which it is listed but not read. Either check alone could pass too early.
        const std::size_t before = m_model.GetItemCount();
        m_model.AddItem(ioPath::from(path), std::move(preset));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline
               && (m_model.GetItemCount() == before || (m_model.GetStatus() & TranscoderModel::StatusLoading)))
            std::this_thread::sleep_for(10ms);
        // The new item is taken to be the last one, so files have to be added one after another
        // from the test's own thread. After the 10 s limit the code goes on with whatever is last,
        // and the check below reports an item that is missing or not ready.
        ItemPtr item = m_model.GetItemByIndex(m_model.GetItemCount() - 1);
        EXPECT_TRUE(item && item->IsValidForTranscoding()) << path.toStdString();
        return item;
    }

    // Starts the runner on the items and waits for its result.
    RunOutcome Run(Transcoder& runner, const std::vector<ItemPtr>& items, const std::function<void()>& whileRunning = {})
    {
        // Output paths are worked out just before the start, so that destination settings a test
        // changed after adding its items still count. Tests that give an item a name of its own
        // beforehand rely on that name surviving this call.
        m_model.UpdateDestFilePathForItems();
        // The outcome, the mutex and the condition variable are shared with the callbacks, which
        // copy the pointers. A callback that comes after Run has returned therefore still writes
        // to living memory instead of a dead stack frame.
        auto outcome = std::make_shared<RunOutcome>();
        auto mutex = std::make_shared<std::mutex>();
        auto cv = std::make_shared<std::condition_variable>();
        // This callback reaches into the fixture and reads the hook on the runner's thread. A test
        // must set the hook before calling Run and clear it after Run returns, not in between.
        runner.SetItemChangedCallback([this](std::uint32_t uid) {
            if (m_onItemChanged)
                m_onItemChanged(uid);
        });
        runner.SetTotalProgressCallback([=](int percent, int remaining) {
            std::lock_guard<std::mutex> lock(*mutex);
            outcome->progress.emplace_back(percent, remaining);
        });
        // A later result overwrites an earlier one, but the counter keeps both visible. The flag
        // is set under the mutex before the notification, so the waiting thread cannot miss it.
        runner.SetTranscondingResultCallback([=](const Transcoder::TranscondingResult& r) {
            std::lock_guard<std::mutex> lock(*mutex);
            outcome->result = r;
            outcome->reported = true;
            ++outcome->results;
            cv->notify_all();
        });
        // A runner can be used for several batches in turn; this holds the rule that it is idle
        // again before the next Start.
        EXPECT_TRUE(runner.ReadyToStart());
        runner.Start(items);
        // The hook runs on the test's thread, after Start has returned and without the mutex held.
        // Callbacks can therefore go on while it waits for progress, stops or pauses the run.
        if (whileRunning)
            whileRunning();
        // wait_for with a predicate looks at the flag before it sleeps, so a result that arrived
        // while the hook was still running is found at once.
        std::unique_lock<std::mutex> lock(*mutex);
        // Only a guard against a hang: a loaded machine may take long.
        EXPECT_TRUE(cv->wait_for(lock, 300s, [&] { return outcome->reported; }));
        lock.unlock();
        // The lock is released before this sleep; with it held, a second result callback would
        // block and not be counted.
        std::this_thread::sleep_for(50ms);  // a second result would come now
        // The copy is made under the mutex because progress or result callbacks may still be
        // writing to the outcome.
        std::lock_guard<std::mutex> again(*mutex);
        return *outcome;
    }

    // QDir::Files leaves out subfolders and, without QDir::Hidden, dot files. A hidden temporary
    // name is therefore not counted here; the test of long output names lists those separately.
    QStringList OutputFiles() const { return QDir(m_out.path()).entryList(QDir::Files); }

    static QByteArray Bytes(const QString& path)
    {
        // If the file cannot be opened the failure is recorded and an empty array comes back, so a
        // later comparison with the original bytes fails as well.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    // Copies the fixture file to the path, its folder made; returns the bytes copied.
    static QByteArray GivenCopy(Media kind, const QString& path)
    {
        // mkpath succeeds for a folder that is already there, so several files can be put side by
        // side. QFile::copy refuses an existing target, so a path can be used once per test.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(QFile::copy(MediaFixture::Path(kind), path)) << path.toStdString();
        return Bytes(path);
    }

    TranscoderModel m_model;
    MediaInfoExtractorQueue::Ptr m_queue;
    // Removes itself with its contents when the fixture goes. Sources that tests place beside it,
    // through "/../", are outside that and are deleted by the tests themselves.
    QTemporaryDir m_out;
    std::function<void(std::uint32_t)> m_onItemChanged;  // on the runner's thread
};

// --- presets of the catalogue ---------------------------------------------------------------

struct PresetRow {
    const char* name;
    Media source;
    const char* presetId;
    const char* videoCodec;  // "" = no video stream
    const char* audioCodec;
    // The frame expected in the output. Rows without video leave both at 0, as nothing compares
    // them then.
    int width, height;
};

class CataloguePresetTest : public RunnerTest, public testing::WithParamInterface<PresetRow> {};

// Takes one item from adding to probing its file. The result, the item's state and the file are
// checked against each other, so a runner that reports success with a wrong or missing output does
// not pass.
TEST_P(CataloguePresetTest, ConvertsIntoThePresetsStreams)
{
    const PresetRow& row = GetParam();
    ItemPtr item = Add(MediaFixture::Path(row.source), row.presetId);
    ASSERT_TRUE(item);
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    EXPECT_FALSE(out.result.aborted);
    EXPECT_EQ(out.results, 1);
    ASSERT_EQ(out.result.outputs.size(), 1u);
    EXPECT_EQ(item->GetStatus(), DataItemStatusFinished);
    // The item must carry the path really written, which can differ from the planned one when that
    // name was taken.
    EXPECT_EQ(item->GetOutputPath(), out.result.outputs.front());

    const ProbedFile probed = Probe(out.result.outputs.front().toQString());
    ASSERT_TRUE(probed.opened);
    // The first character tells an empty string from a codec name. An empty video codec demands
    // that there is no video stream at all, so an audio preset must drop the picture of its
    // source.
    if (*row.videoCodec) {
        const ProbedStream* v = probed.First("video");
        ASSERT_TRUE(v);
        EXPECT_EQ(v->codec, row.videoCodec);
        EXPECT_EQ(v->width, row.width);
        EXPECT_EQ(v->height, row.height);
        // The fixture clips last about a second. The margin of 0.15 s leaves room for codecs that
        // pad the end to a whole audio frame or picture.
        EXPECT_NEAR(v->durationSeconds, 1.0, 0.15);
    } else {
        EXPECT_EQ(probed.Count("video"), 0);
    }
    // Unlike the video branch this has no counterpart for an empty name: such a row would leave
    // the sound unchecked, not demand silence.
    if (*row.audioCodec) {
        const ProbedStream* a = probed.First("audio");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->codec, row.audioCodec);
        EXPECT_NEAR(a->durationSeconds, 1.0, 0.15);
    }
    ASSERT_FALSE(out.progress.empty());
    EXPECT_EQ(out.progress.back().first, 100);
}

// The 160x120 source shows how frame limits work: under "480p" and the "original" presets it keeps
// its size, as a limit does not enlarge, while the MPEG-1 preset has a fixed frame and gives
// 352x288.
INSTANTIATE_TEST_SUITE_P(Presets, CataloguePresetTest,
                         testing::Values(PresetRow{"Mp4H264", Media::Mp4, "mp4_h264_480p", "h264", "aac", 160, 120},
                                         PresetRow{"WebmVp8", Media::Mp4, "webm_vp8_original", "vp8", "vorbis", 160, 120},
                                         PresetRow{"AviMpeg4", Media::Mkv, "avi_mpeg4_original", "mpeg4", "mp3", 160, 120},
                                         PresetRow{"Mpeg1FitsInside", Media::Mp4, "mpg_mpeg1_352x288", "mpeg1video", "mp2", 352, 288},
                                         PresetRow{"Mp3Vbr", Media::Mp4, "mp3_vbr_normal", "", "mp3", 0, 0},
                                         PresetRow{"FlacFromWav", Media::Wav, "flac_lossless", "", "flac", 0, 0}),
                         [](const testing::TestParamInfo<PresetRow>& row) { return row.param.name; });

// --- picture times -----------------------------------------------------------------------

struct PictureTimesRow {
    const char* name;
    const char* sourceFile;
    QStringList source;  // the command line's arguments making it
    const char* remuxedFile;  // "" or the source copied into this file (Matroska: 1 ms ticks)
    const char* presetId;
    // For 25 pictures a second this is 0.04, which allows 20 ms; for 30 it allows about 16.7 ms.
    // The rounding of Matroska's 1 ms ticks is far below both, a picture moved by one place is
    // above.
    double frameSeconds;      // the source's frame length: times are held within half of it
};

// gtest finds this by its name and argument types. Without it a failing row would be printed as
// the raw bytes of the struct.
void PrintTo(const PictureTimesRow& row, std::ostream* os) { *os << row.name; }

class PictureTimesTest : public RunnerTest, public testing::WithParamInterface<PictureTimesRow> {};

// Every picture of the source is in the output at its own time, whatever container held it.
TEST_P(PictureTimesTest, EveryPictureKeepsItsTime)
{
    const PictureTimesRow& row = GetParam();
    QString source = MakeMedia(row.sourceFile, row.source);
    ASSERT_FALSE(source.isEmpty());
    // A stream copy changes the container and its time stamps but not the pictures, so the two
    // camera rows differ only in how exactly the source's times are stored.
    if (*row.remuxedFile)
        source = MakeMedia(row.remuxedFile, {"-i", source, "-c", "copy"});
    ASSERT_FALSE(source.isEmpty());
    ItemPtr item = Add(source, row.presetId);
    ASSERT_TRUE(item);
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();

    // The expected times are read from the file that was really converted, after the remux if
    // there is one. Rounding done by the source's container is then part of the expectation and
    // not counted against the conversion.
    const std::vector<double> expected = FrameTimes(source), written = FrameTimes(item->GetOutputPath().toQString());
    ASSERT_FALSE(expected.empty());
    // A dropped or doubled picture fails here. Going on would compare pictures that do not belong
    // together.
    ASSERT_EQ(written.size(), expected.size());
    // Both sides are measured from their own first picture, because a file may start later than
    // zero, as the DVD clip does. In the camera clip one picture is missing, which leaves a gap of
    // 2/30 s; a conversion that spaced pictures evenly at 30 a second would put the following ones
    // 33 ms early, twice the allowed distance.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(written[i] - written[0], expected[i] - expected[0], row.frameSeconds / 2) << "picture " << i;
}

// A PAL DVD clip: MPEG-2 with MP2 sound in MPEG-PS, starting half a second in, its sound ending first.
const QStringList kPalDvdClip = {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i",
                                 "sine=frequency=440:duration=0.9", "-frames:v", "24", "-target", "pal-dvd", "-c:a", "mp2",
                                 "-b:a", "224k", "-aspect", "16:9"};
// A 30 fps camera clip with one picture missing: its average rate is not 30.
const QStringList kCameraClip = {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30", "-f", "lavfi", "-i", "sine=frequency=440",
                                 "-frames:v", "91", "-t", "3.03", "-vf", "select=not(eq(n\\,40))", "-fps_mode", "passthrough",
                                 "-enc_time_base", "1/90000", "-video_track_timescale", "90000", "-c:v", "libx264", "-preset",
                                 "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"};

// Both camera rows start from the same source arguments; the Matroska one adds the remux. The last
// number is the source's frame length, not the output's.
INSTANTIATE_TEST_SUITE_P(
    Presets, PictureTimesTest,
    testing::Values(PictureTimesRow{"DvdIntoDvd", "times-dvd.mpg", kPalDvdClip, "", "mpg_mpeg2_dvd", 0.04},
                    PictureTimesRow{"DvdIntoMpeg1", "times-dvd.mpg", kPalDvdClip, "", "mpg_mpeg1_352x288", 0.04},
                    PictureTimesRow{"CameraMkvIntoMp4", "times-camera.mp4", kCameraClip, "times-camera.mkv", "mp4_h264_480p", 1 / 30.0},
                    PictureTimesRow{"CameraMp4IntoMp4", "times-camera.mp4", kCameraClip, "", "mp4_h264_480p", 1 / 30.0}),
    [](const testing::TestParamInfo<PictureTimesRow>& row) { return row.param.name; });

// --- bitrate ------------------------------------------------------------------------------

// The 480p preset's 1.5 Mbit/s CBR on a 10 s 720p clip that is still after its first seconds,
// which an encoder aiming at an average undershoots by far: the file has that rate.
TEST_F(RunnerTest, AConstantBitrateIsTheFilesRate)
{
    // tpad repeats the last picture for 7 s after 3 s of motion, which makes the 10 s. Repeated
    // pictures cost an encoder almost nothing, so the rate can only be met by filling up the
    // stream.
    const QString source = MakeMedia("cbr-source.mp4", {"-f", "lavfi", "-i",
                                                        "testsrc2=size=1280x720:rate=30:duration=3,tpad=stop_mode=clone:stop_duration=7",
                                                        "-c:v", "libx264", "-preset", "ultrafast", "-crf", "18", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(source.isEmpty());
    ItemPtr item = Add(source, "mp4_h264_480p");
    ASSERT_TRUE(item);
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    // The quotient must lie between 0.95 and 1.05, that is 1.425 to 1.575 Mbit/s.
    EXPECT_NEAR(VideoBitrate(item->GetOutputPath().toQString()) / 1.5e6, 1.0, 0.05);
}

// --- stills -------------------------------------------------------------------------------

struct StillRow {
    const char* name;
    const char* still;  // fixture file name
    const char* presetId;
};

// A camera's photograph: full-range 4:2:2 JPEG; and a PNG with transparency.
QString StillPicture(const QString& name)
{
    // The extension decides both the format and the pixel layout, and a single picture is written.
    // A name with another ending gets the layout with an alpha channel.
    if (name.endsWith(".jpg"))
        return MakeMedia(name, {"-f", "lavfi", "-i", "testsrc2=size=640x480", "-frames:v", "1", "-pix_fmt", "yuvj422p"});
    return MakeMedia(name, {"-f", "lavfi", "-i", "testsrc2=size=640x480", "-frames:v", "1", "-pix_fmt", "rgba"});
}

void PrintTo(const StillRow& row, std::ostream* os) { *os << row.name; }

class StillPresetTest : public RunnerTest, public testing::WithParamInterface<StillRow> {};

// A photograph converts with every video preset into a file that shows it.
TEST_P(StillPresetTest, ConvertsAPhotograph)
{
    const StillRow& row = GetParam();
    const QString still = StillPicture(row.still);
    ASSERT_FALSE(still.isEmpty());
    ItemPtr item = Add(still, row.presetId);
    ASSERT_TRUE(item);
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    const ProbedFile probed = Probe(item->GetOutputPath().toQString());
    // The presets of this test range from films to single images, so the check is limited to what
    // they share: a video stream with at least one picture in it.
    ASSERT_TRUE(probed.First("video"));
    EXPECT_GE(probed.First("video")->frames, 1);
}

std::vector<StillRow> StillRows()
{
    static const char* const kPresets[] = {
        "mp4_h264_original", "mp4_h264_480p",      "mp4_mpeg4_original", "mp4_h265_original", "mkv_h265_original",
        "mkv_h264_original", "mkv_vp9_original",   "avi_mpeg4_original", "avi_mpeg4_480p",    "mov_h264_original",
        "mov_prores_original", "webm_vp8_original", "webm_vp9_original", "flv_h264_original", "flv_flv1_480p",
        "mpg_mpeg1_352x288", "mpg_mpeg2_dvd",      "mpg_mpeg2_original", "wmv_original",      "3gp_h263_176x144",
        "3gp_mpeg4_320x240", "gif_animated_240p",  "jpg",                "png",               "bmp",
        "tiff",              "webp",               "android_phone_720p", "basic_phone_3gp"};
    std::vector<StillRow> rows;
    // The rows hold bare pointers into these strings, and gtest keeps the rows until the tests
    // run, long after this function has returned. The strings therefore need static storage.
    static std::vector<std::string> names;
    // Room for the two sources of each preset, 58 names, is set aside first. Without it a growing
    // vector would move its strings and leave the pointers in earlier rows dangling. For the same
    // reason the function must be called once only.
    names.reserve(2 * std::size(kPresets));
    for (const char* preset : kPresets)
        for (const auto& [file, label] : {std::pair{"photo.jpg", "Jpeg"}, std::pair{"picture.png", "Png"}}) {
            std::string name = std::string(label) + "_";
            // gtest accepts letters, digits and underscores in a test name, so other characters
            // become underscores; "Png" with "mp4_h264_480p" gives "Png_mp4_h264_480p". The cast
            // is needed because isalnum is undefined for negative char values.
            for (const char* c = preset; *c; ++c)
                name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
            names.push_back(name);
            rows.push_back(StillRow{names.back().c_str(), file, preset});
        }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Presets, StillPresetTest, testing::ValuesIn(StillRows()),
                         [](const testing::TestParamInfo<StillRow>& row) { return std::string(row.param.name); });

// --- edits ----------------------------------------------------------------------------------

TEST_F(RunnerTest, CropRotationAndCutTakeEffect)
{
    ItemPtr item = Add(MediaFixture::Path(Media::Mp4), "mp4_h264_original");
    ASSERT_TRUE(item);
    auto video = item->GetVideoEditStreams();
    ASSERT_FALSE(video.empty());
    // The order of the two settings decides the frame: the crop leaves 80x60, and the quarter turn
    // after it makes that 60 wide and 80 high, which is what the probe has to find.
    video.front()->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(0, 0, 80, 60));
    video.front()->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(90));
    auto cut = std::make_shared<Proc::SettingsFilterCutController>();
    // A cut is built in layers. The first interval, flagged true, erases the whole item; the
    // second, flagged false, takes the first 500000 microseconds back. What remains is half a
    // second, and the checks below want it for the sound as well as for the picture.
    cut->AddInterval(0, Proc::SettingsFilterCutController::WHOLE_ITEM, 0, true);
    cut->AddInterval(0, 500000, 0, false);
    item->SetItemSettings(cut);

    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    const ProbedFile probed = Probe(out.result.outputs.front().toQString());
    const ProbedStream* v = probed.First("video");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->width, 60);
    EXPECT_EQ(v->height, 80);
    EXPECT_NEAR(v->durationSeconds, 0.5, 0.1);
    ASSERT_TRUE(probed.First("audio"));
    EXPECT_NEAR(probed.First("audio")->durationSeconds, 0.5, 0.1);
}

TEST_F(RunnerTest, ResizersBecomeTheLanczosScalerOrTheSuperResolutionModel)
{
    ItemPtr item = Add(MediaFixture::Path(Media::Mp4), "mp4_h264_original");
    ASSERT_TRUE(item);
    auto stream = item->GetVideoEditStreams().front();
    auto scaler = std::make_shared<Proc::SettingsResizer>();
    scaler->SetMode(Proc::SettingsResizer::MODE_CUSTOM_SCALE);
    scaler->SetCustomScale(4.0);
    // Both settings are of the same class, so the tags "scale" and "model" are what keeps them
    // apart; the removal further down uses class and tag together.
    stream->AddSettings(scaler, "scale", 0);
    auto model = std::make_shared<Proc::SettingsResizer>();
    model->SetImplName(Proc::ImplNames::NEUROVANE);
    model->SetModelData("model bytes");
    stream->AddSettings(model, "model", 0);

    // The steps are asked for directly, with the source frame given as 160x120, so no conversion
    // is needed. They come in the order in which the settings were added: a custom scale of 4
    // gives 640x480 by Lanczos, then the model step carries the bytes it was given.
    const auto steps = Runner::ItemVideoSteps(*item, 160, 120);
    ASSERT_EQ(steps.size(), 2u);
    const auto* resize = std::get_if<Engine::ResizeStep>(&steps[0]);
    ASSERT_TRUE(resize);
    EXPECT_EQ(resize->width, 640);
    EXPECT_EQ(resize->height, 480);
    EXPECT_TRUE(resize->lanczos);
    const auto* sr = std::get_if<Engine::SuperResolutionStep>(&steps[1]);
    ASSERT_TRUE(sr && sr->model);
    EXPECT_EQ(*sr->model, "model bytes");

    // Without bytes and without a scale a NEUROVANE resizer changes nothing.
    stream->RemoveSettings(Proc::SettingsResizer::CLASS_ID, "scale");
    stream->RemoveSettings(Proc::SettingsResizer::CLASS_ID, "model");
    auto empty = std::make_shared<Proc::SettingsResizer>();
    empty->SetImplName(Proc::ImplNames::NEUROVANE);
    stream->AddSettings(empty, "", 0);
    EXPECT_TRUE(Runner::ItemVideoSteps(*item, 160, 120).empty());
}

TEST_F(RunnerTest, AnInterlacedSourceIsMadeProgressive)
{
    const QString source = MediaFixture::Folder() + "/interlaced.mp4";
    QProcess p;
    // The interlace filter weaves the lines of two pictures into one, and the encoder flags mark
    // the stream as interlaced, top field first. Both matter: the lines must be mixed and the file
    // must say so.
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1",
                       "-vf", "interlace", "-c:v", "libx264", "-preset", "ultrafast", "-flags", "+ildct+ilme", "-x264opts", "tff=1", source});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);

    const auto firstVideo = [](const ItemPtr& it) {
        for (const auto& s : it->GetMediaInfo().streams)
            if (s.kind == MediaStreamKind::Video)
                return s.video;
        return VideoStreamDetails{};
    };
    // Checking the flag on the source first proves that the generated file is recognised as
    // interlaced; otherwise the last check of the test would pass without anything having been
    // done.
    ItemPtr item = Add(source, "mp4_h264_original");
    ASSERT_TRUE(item);
    EXPECT_TRUE(firstVideo(item).interlaced);
    // The job is built only to look at its filters, and the path given for its output is not
    // written here. Deinterlacing has to be the first step, because a scaler running before it
    // would blend lines of two different moments.
    const Runner::BuiltJob built = Runner::BuildJob({item}, item->GetTrimmedPreset(), ioPath::from(m_out.filePath("x.mp4")), {});
    ASSERT_TRUE(built.Ok());
    ASSERT_FALSE(built.job.inputs.front().filters.video.empty());
    EXPECT_TRUE(std::holds_alternative<Engine::DeinterlaceStep>(built.job.inputs.front().filters.video.front()));

    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    // The output is loaded as a new item so that its flag is read the same way as the source's.
    ItemPtr converted = Add(out.result.outputs.front().toQString(), "mp4_h264_original");
    ASSERT_TRUE(converted);
    EXPECT_FALSE(firstVideo(converted).interlaced);
}

// --- join and lossless ----------------------------------------------------------------------

TEST_F(RunnerTest, JoinModeWritesOneFileOfAllCheckedItems)
{
    ItemPtr a = Add(MediaFixture::Path(Media::Mp4), "mkv_h264_original");
    ItemPtr b = Add(MediaFixture::Path(Media::Mp4), "mkv_h264_original");
    ASSERT_TRUE(a && b);
    m_model.SetJoinModeEnabled(true);
    // Turning join mode on gives the model one more item that stands for the joined output. The
    // runner is still given the ordinary checked items, but status and errors of the run appear on
    // the joined one.
    ItemPtr joined = m_model.GetItemByUid(m_model.GetJoinedItemUid());
    ASSERT_TRUE(joined);
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, m_model.GetValidCheckedItems());
    ASSERT_TRUE(out.result.success) << joined->GetProcessingError().GetErrorDescription();
    ASSERT_EQ(out.result.outputs.size(), 1u);
    EXPECT_EQ(joined->GetStatus(), DataItemStatusFinished);
    EXPECT_EQ(OutputFiles().size(), 1);
    const ProbedFile probed = Probe(out.result.outputs.front().toQString());
    ASSERT_TRUE(probed.First("video"));
    // Two clips of about a second each add up to 2 s; one of them alone would miss the margin.
    EXPECT_NEAR(probed.First("video")->durationSeconds, 2.0, 0.2);
}

// A still picture has no sound: joined with a clip that has, in either order, the join is
// refused with that reason and writes nothing, rather than a file without the clip's sound.
TEST_F(RunnerTest, AJoinOfAStillAndAClipWithSoundIsRefusedInEitherOrder)
{
    for (const bool stillFirst : {true, false}) {
        SCOPED_TRACE(stillFirst ? "the picture first" : "the clip first");
        // The second round starts from an empty list and with join mode off, so that neither the
        // items nor the joined item of the first round take part in it.
        m_model.SetJoinModeEnabled(false);
        m_model.RemoveAllItems();
        const QString still = MediaFixture::Path(Media::Png), clip = MediaFixture::Path(Media::Mp4);
        ASSERT_TRUE(Add(stillFirst ? still : clip, "mp4_h264_original"));
        ASSERT_TRUE(Add(stillFirst ? clip : still, "mp4_h264_original"));
        m_model.SetJoinModeEnabled(true);
        ItemPtr joined = m_model.GetItemByUid(m_model.GetJoinedItemUid());
        ASSERT_TRUE(joined);
        Transcoder runner(m_model);
        const RunOutcome out = Run(runner, m_model.GetValidCheckedItems());
        EXPECT_FALSE(out.result.success);
        EXPECT_EQ(joined->GetStatus(), DataItemStatusConversionError);
        // Add has already accepted both files as valid on their own, so the refusal comes from
        // their combination. The exact code is checked because the user is told the reason through
        // it.
        EXPECT_EQ(joined->GetProcessingError().GetErrorCode(), Proc::INCONSISTENT_AUDIO_STREAMS_FOR_JOIN)
            << joined->GetProcessingError().GetErrorDescription();
        EXPECT_TRUE(OutputFiles().isEmpty()) << OutputFiles().join(", ").toStdString();
    }
}

TEST_F(RunnerTest, ALosslessJoinOfEqualFilesCopiesThePackets)
{
    ASSERT_FALSE(LongClip().isEmpty());
    m_model.SetLosslessConversionEnabled(true);
    ItemPtr a = Add(LongClip(), "mkv_h264_original");
    ItemPtr b = Add(LongClip(), "mkv_h264_original");
    ASSERT_TRUE(a && b);
    m_model.SetJoinModeEnabled(true);
    // The same file twice trivially has equal formats. This is asserted first so that a wrong
    // comparison is reported as such and not as a failed copy later.
    ASSERT_TRUE(m_model.AreAllInputFormatsEqual());
    ItemPtr joined = m_model.GetItemByUid(m_model.GetJoinedItemUid());
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, m_model.GetValidCheckedItems());
    ASSERT_TRUE(out.result.success) << joined->GetProcessingError().GetErrorDescription();
    // Throughout these tests a used acceleration of 1 marks an item whose packets were copied;
    // items that had to be encoded must show another value.
    EXPECT_EQ(joined->GetUsedAcceleration(), 1u);
    const ProbedFile probed = Probe(out.result.outputs.front().toQString());
    ASSERT_TRUE(probed.First("video"));
    EXPECT_EQ(probed.First("video")->width, 640);
    EXPECT_NEAR(probed.First("video")->durationSeconds, 8.0, 0.3);
    // The packets of both, unchanged, and every audio packet a plain copy keeps.
    const std::vector<std::string> once = PacketChecksums(LongClip(), "video");
    // The expected list is the source's video checksums written twice in a row, so the comparison
    // catches re-encoded, missing and reordered packets alike.
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(PacketChecksums(out.result.outputs.front().toQString(), "video"), twice);
    // Sound is compared by number only, with twice what a plain copy into Matroska holds, since
    // the muxer may treat audio packets at the ends differently from the source's container.
    EXPECT_EQ(PacketChecksums(out.result.outputs.front().toQString(), "audio").size(),
              2 * PacketChecksums(PlainCopy(LongClip(), "long-copy.mkv"), "audio").size());
}

struct LosslessRow {
    const char* name;
    const char* presetId;
    // Names the container for the plain copy that the audio packets are counted against; it has to
    // be the one the preset writes.
    const char* extension;
};

class LosslessTest : public RunnerTest, public testing::WithParamInterface<LosslessRow> {};

// A phone's clip saved losslessly with a preset of its own codecs and pixel format.
TEST_P(LosslessTest, CopiesEveryPacketUnchanged)
{
    const QString clip = MakeMedia("phone.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                                                 "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx264", "-preset",
                                                 "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest"});
    ASSERT_FALSE(clip.isEmpty());
    m_model.SetLosslessConversionEnabled(true);
    ItemPtr item = Add(clip, GetParam().presetId);
    ASSERT_TRUE(item);
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    const QString output = item->GetOutputPath().toQString();
    const auto source = PacketChecksums(clip, "video");
    // One second at 25 pictures a second gives 25 packets, one per picture. Fixing the number
    // first keeps the comparison below from passing on two empty lists.
    ASSERT_EQ(source.size(), 25u);
    EXPECT_EQ(PacketChecksums(output, "video"), source);
    EXPECT_EQ(PacketChecksums(output, "audio").size(),
              PacketChecksums(PlainCopy(clip, QString("phone-copy.") + GetParam().extension), "audio").size());
    EXPECT_EQ(item->GetUsedAcceleration(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Presets, LosslessTest,
                         testing::Values(LosslessRow{"Mp4", "mp4_h264_original", "mp4"},
                                         LosslessRow{"Matroska", "mkv_h264_original", "mkv"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RunnerTest, LosslessSaveCopiesThePacketsWhenNothingChangesThem)
{
    m_model.SetLosslessConversionEnabled(true);
    ASSERT_FALSE(LongClip().isEmpty());
    ItemPtr plain = Add(LongClip(), "mkv_h264_original");
    ItemPtr cropped = Add(LongClip(), "mkv_h264_original");
    ASSERT_TRUE(plain && cropped);
    cropped->GetVideoEditStreams().front()->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(0, 0, 80, 60));
    // A copy needs two things: edits that leave the pictures alone, and a preset whose codecs are
    // those of the source. The three answers show the plain case, a crop, and a preset with
    // another video codec.
    EXPECT_TRUE(CanCopyStreams(*plain, plain->GetTrimmedPreset()));
    EXPECT_FALSE(CanCopyStreams(*cropped, cropped->GetTrimmedPreset()));
    EXPECT_FALSE(CanCopyStreams(*plain, TrimmedPreset(*Preset("webm_vp8_original"))));

    Transcoder runner(m_model);
    // Both items go through one batch, so the choice between copying and encoding has to be made
    // per item although the lossless option is on for the whole model.
    const RunOutcome out = Run(runner, {plain, cropped});
    ASSERT_TRUE(out.result.success);
    EXPECT_EQ(plain->GetUsedAcceleration(), 1u);
    EXPECT_NE(cropped->GetUsedAcceleration(), 1u);
    EXPECT_EQ(PacketChecksums(plain->GetOutputPath().toQString(), "video"), PacketChecksums(LongClip(), "video"));
    const ProbedFile copied = Probe(plain->GetOutputPath().toQString());
    ASSERT_TRUE(copied.First("video"));
    EXPECT_EQ(copied.First("video")->codec, "h264");
    EXPECT_EQ(copied.First("video")->width, 640);
    EXPECT_NEAR(copied.First("video")->durationSeconds, 4.0, 0.2);
    // The width of the crop shows that the edit was carried out and not sacrificed to the lossless
    // option.
    EXPECT_EQ(Probe(cropped->GetOutputPath().toQString()).First("video")->width, 80);
}

// A clip stored on its side plays upright only where the container carries its display
// rotation: elsewhere the packets are not what the user sees, and the lossless save encodes.
TEST_F(RunnerTest, LosslessSaveOfASidewaysClipCopiesOnlyWhereTheRotationIsCarried)
{
    m_model.SetLosslessConversionEnabled(true);
    const QString upright = MakeMedia("sideways-source.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-c:v",
                                                      "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(upright.isEmpty());
    // The packets are copied and a tag for a quarter turn is added: the stored frame stays 320x240
    // while a player shows 240x320.
    const QString clip = MakeMedia("sideways.mp4", {"-i", upright, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
    ASSERT_FALSE(clip.isEmpty());
    ItemPtr intoMp4 = Add(clip, "mp4_h264_original");
    ItemPtr intoMkv = Add(clip, "mkv_h264_original");
    ASSERT_TRUE(intoMp4 && intoMkv);
    // The same clip with the same codecs gives two answers, so what decides is the container of
    // the preset and not the streams.
    EXPECT_TRUE(CanCopyStreams(*intoMp4, intoMp4->GetTrimmedPreset()));
    EXPECT_FALSE(CanCopyStreams(*intoMkv, intoMkv->GetTrimmedPreset()));

    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {intoMp4, intoMkv});
    ASSERT_TRUE(out.result.success);
    EXPECT_EQ(intoMp4->GetUsedAcceleration(), 1u);
    EXPECT_NE(intoMkv->GetUsedAcceleration(), 1u);
    for (const ItemPtr& item : {intoMp4, intoMkv}) {
        // The picture is taken as a player would show it. For MP4 it is upright through the
        // rotation carried along, for Matroska because the turned pixels were encoded; the user
        // must see 240x320 either way.
        const QImage shown = ShownPicture(item->GetOutputPath().toQString());
        EXPECT_EQ(shown.width(), 240);
        EXPECT_EQ(shown.height(), 320);
    }
}

// --- what the user asked of the output -------------------------------------------------------

// 4 s, 640x360 H.264 with a key frame every second + AAC, in the container named.
QString KeyedClip(const QString& extension, const QString& frame = "640x360")
{
    // Frames other than the default get a file name of their own, such as "keyed-320x240.mp4".
    // With one name for all sizes, clips of different frames would share a file.
    const QString name = frame == "640x360" ? "keyed." + extension : QString("keyed-%1.%2").arg(frame, extension);
    // "-g 25" at 25 pictures a second sets a key frame at each full second. A piece that starts at
    // 1 s can therefore be copied from exactly there.
    return MakeMedia(name, {"-f", "lavfi", "-i", QString("testsrc2=size=%1:rate=25:duration=4").arg(frame), "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=48000:duration=4", "-c:v", "libx264", "-preset", "ultrafast",
                            "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest"});
}

// What the capability manager tells the item: the kind the row and the estimate read.
void TellKind(DataItem& item, bool lossless)
{
    item.SetTranscodingFeatures(CopiesStreams(item, item.GetTrimmedPreset(), lossless) ? TranscodingFeatureNoReencoding
                                                                                       : TranscodingFeatureNone,
                                false);
}

// The row's size: the estimated bitrate range over the output's length, in bytes.
std::pair<double, double> RowSize(DataItem& item)
{
    // The length is in microseconds, so bits per second times length must be divided by 8 bits and
    // by a million. At 592000 bit/s and 4 s this is 592000 * 4000000 / 8000000 = 296000 bytes.
    const double d = static_cast<double>(item.GetDestinationDuration(true));
    const auto [low, high] = item.GetModelItemWithStreams()->EstimateBitrate(item.GetTrimmedPreset(), false,
                                                                             item.IsTranscodingFeaturesEstimated(), d);
    return {static_cast<double>(low) * d / 8e6, static_cast<double>(high) * d / 8e6};
}

// One thing the user may ask of the output and what has to follow from it: a copy or an encode
// and, for a wanted bitrate, the size of the file.
struct AskedRow {
    const char* name;
    const char* presetId;
    // Left empty when the user asks nothing; the test then runs with the preset as it came.
    std::function<void(TrimmedPreset&)> ask;  // as the quality editor applies it
    bool copies;
    std::int64_t targetBitrate;  // total bit/s the size should follow; 0: not checked
};

class AskedOutputTest : public RunnerTest, public testing::WithParamInterface<AskedRow> {};

// With the lossless option on, a copy is taken only when the user asked nothing of the
// output; a bitrate or quality of their own is encoded, and every answer agrees.
TEST_P(AskedOutputTest, CopiesOnlyWhatTheUserLeftAsItIs)
{
    const AskedRow& row = GetParam();
    const QString clip = KeyedClip("mp4");
    ASSERT_FALSE(clip.isEmpty());
    m_model.SetLosslessConversionEnabled(true);
    ItemPtr item = Add(clip, row.presetId);
    ASSERT_TRUE(item);
    // The changes are made on a copy of the item's preset and take effect with SetTrimmedPreset.
    // TellKind has to come after that, as the kind depends on the settings the item then has.
    TrimmedPreset preset = item->GetTrimmedPreset();
    if (row.ask)
        row.ask(preset);
    item->SetTrimmedPreset(preset);
    TellKind(*item, true);
    // The question asked before converting, the kind told to the row and, after the run, the
    // acceleration really used must all agree. If they differed, the row would promise a copy and
    // the file would be encoded, or the other way round.
    EXPECT_EQ(CanCopyStreams(*item, item->GetTrimmedPreset()), row.copies);
    EXPECT_EQ(item->GetTranscodingFeatures() == TranscodingFeatureNoReencoding, row.copies);

    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    const QString output = item->GetOutputPath().toQString();
    EXPECT_EQ(item->GetUsedAcceleration() == 1u, row.copies);
    if (row.copies)
        EXPECT_EQ(PacketChecksums(output, "video"), PacketChecksums(clip, "video"));
    else
        EXPECT_NE(PacketChecksums(output, "video"), PacketChecksums(clip, "video"));
    if (row.targetBitrate > 0) {
        const double written = static_cast<double>(QFileInfo(output).size());
        // The clip lasts 4 s, so 592000 bit/s mean 296000 bytes; with a quarter either way the
        // file may have 222000 to 370000 bytes.
        EXPECT_NEAR(written, row.targetBitrate * 4.0 / 8, row.targetBitrate * 4.0 / 8 * 0.25);
        const auto [low, high] = RowSize(*item);
        // The estimate is a range. Its lower end may not lie more than a quarter above the written
        // size, nor its upper end more than a quarter below it.
        EXPECT_LE(low, written * 1.25);
        EXPECT_GE(high, written * 0.75);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quality, AskedOutputTest,
    testing::Values(AskedRow{"NothingAsked", "mp4_h264_original", {}, true, 0},
                    AskedRow{"AutomaticBitrate", "mp4_h264_original", [](TrimmedPreset& p) { p.SetAutoBitrate(); }, true, 0},
                    // 400 kbit/s of video and the preset's 192 kbit/s of audio.
                    AskedRow{"TargetBitrate", "mp4_h264_original", [](TrimmedPreset& p) { p.SetCBR(400000); }, false, 592000},
                    AskedRow{"Quality", "mp4_h264_original", [](TrimmedPreset& p) { p.SetVBR(20); }, false, 0},
                    AskedRow{"ResetToThePreset", "mp4_h264_original",
                             [](TrimmedPreset& p) {
                                 // Setting a bitrate and resetting it must count as having asked
                                 // nothing. If a trace of the first call remained, the item would
                                 // be encoded for no reason.
                                 p.SetCBR(400000);
                                 p.ResetBitrateSettings();
                             },
                             true, 0}),
    [](const auto& p) { return std::string(p.param.name); });

struct EstimateRow {
    const char* name;
    const char* extension;  // of the source
    const char* presetId;
    bool lossless;
    // Applied to the item before its kind is determined, because a crop or a quality of its own
    // can turn a copy into an encode.
    std::function<void(DataItem&)> edit;
    double tolerance;  // the written size within the row's range widened by this share; below 0: the
                       // size follows no known rate and the row tells none
    const char* frame = "640x360";  // of the source
};

class SizeEstimateTest : public RunnerTest, public testing::WithParamInterface<EstimateRow> {};

// The size the row shows before converting, against the size the conversion writes.
TEST_P(SizeEstimateTest, TheRowsSizeHoldsWhatIsWritten)
{
    const EstimateRow& row = GetParam();
    const QString clip = KeyedClip(row.extension, row.frame);
    ASSERT_FALSE(clip.isEmpty());
    // The option is set on the model for the run and passed on to TellKind for the estimate; with
    // two different values the estimate would describe another conversion than the one that runs.
    m_model.SetLosslessConversionEnabled(row.lossless);
    ItemPtr item = Add(clip, row.presetId);
    ASSERT_TRUE(item);
    if (row.edit)
        row.edit(*item);
    TellKind(*item, row.lossless);
    // Asks whether there is a rate to estimate from at all. A row with a negative tolerance
    // expects none, and the test then ends without converting, as there is no size to compare.
    const bool rated = item->GetModelItemWithStreams()->HasRateToEstimateFrom(item->GetTrimmedPreset());
    EXPECT_EQ(rated, row.tolerance >= 0);
    if (!rated)
        return;
    // The size is read before the run, because a conversion can correct the item's length and the
    // estimate would then no longer be the one the user saw.
    const auto [low, high] = RowSize(*item);

    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    const double written = static_cast<double>(QFileInfo(item->GetOutputPath().toQString()).size());
    // The tolerance widens the range at both ends: with 0.25 an estimate of 100 to 200 kB accepts
    // files from 75 to 250 kB.
    EXPECT_GE(written, low * (1 - row.tolerance)) << "estimate " << low << ".." << high;
    EXPECT_LE(written, high * (1 + row.tolerance)) << "estimate " << low << ".." << high;
}

void KeepSecondsOneToThree(DataItem& item)
{
    auto cut = std::make_shared<Proc::SettingsFilterCutController>();
    // Erases the whole item and then takes 1 s to 3 s back, so 2 of the clip's 4 s remain. The
    // piece begins on a key frame, which lets the trimmed row still be copied.
    cut->AddInterval(0, Proc::SettingsFilterCutController::WHOLE_ITEM, 0, true);
    cut->AddInterval(1000000, 3000000, 0, false);
    item.SetItemSettings(cut);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SizeEstimateTest,
    testing::Values(EstimateRow{"CopyIntoMp4", "mp4", "mp4_h264_original", true, {}, 0.1},
                    // Matroska stores no stream bitrates: the streams' share of the file.
                    EstimateRow{"CopyOfMatroska", "mkv", "mkv_h264_original", true, {}, 0.1},
                    EstimateRow{"TrimmedCopy", "mp4", "mp4_h264_original", true, KeepSecondsOneToThree, 0.15},
                    EstimateRow{"TrimmedAndCropped", "mp4", "mp4_h264_original", true,
                                [](DataItem& item) {
                                    KeepSecondsOneToThree(item);
                                    // The crop makes copying impossible even though the lossless
                                    // option is on, so this row checks the estimate for an encoded
                                    // piece instead of a copied one.
                                    item.GetVideoEditStreams().front()->AddSettings(
                                        std::make_shared<Proc::SettingsEffectCrop>(0, 0, 160, 120));
                                },
                                0.35},
                    EstimateRow{"EncodedAtAnAutomaticRate", "mp4", "mp4_h264_original", false, {}, 0.35},
                    EstimateRow{"EncodedAtABitrate", "mp4", "mp4_h264_480p", true, {}, 0.25},
                    // At a quality: the measured rate of the codec at that quality and frame.
                    // Vorbis at a quality takes a fraction of its usual rate for a plain tone.
                    EstimateRow{"Vp8AtAQuality", "mp4", "webm_vp8_original", false, {}, 0.35},
                    EstimateRow{"Vp8AtAQualitySmall", "mp4", "webm_vp8_original", false, {}, 0.35, "320x240"},
                    EstimateRow{"Vp9AtAQuality", "mp4", "webm_vp9_original", false, {}, 0.25, "320x240"},
                    EstimateRow{"H265AtAQuality", "mp4", "mp4_h265_original", false, {}, 0.25},
                    EstimateRow{"H265AtAQualitySmall", "mp4", "mkv_h265_original", false, {}, 0.25, "320x240"},
                    EstimateRow{"H264AtAQuality", "mp4", "mp4_h264_original", false,
                                [](DataItem& item) {
                                    TrimmedPreset preset = item.GetTrimmedPreset();
                                    // A quality of its own replaces the preset's automatic rate,
                                    // so the size has to come from what the codec takes at that
                                    // quality and frame instead of from a wanted bitrate.
                                    preset.SetVBR(16);
                                    item.SetTrimmedPreset(preset);
                                },
                                0.25},
                    EstimateRow{"H264AtAQualitySmall", "mp4", "mp4_h264_original", false,
                                [](DataItem& item) {
                                    TrimmedPreset preset = item.GetTrimmedPreset();
                                    preset.SetVBR(16);
                                    item.SetTrimmedPreset(preset);
                                },
                                0.25, "320x240"},
                    EstimateRow{"Mpeg4AtAQuality", "mp4", "mp4_mpeg4_original", false, {}, 0.25},
                    EstimateRow{"Flv1AtAQuality", "mp4", "flv_flv1_480p", false, {}, 0.25, "320x240"},
                    EstimateRow{"ProRes", "mp4", "mov_prores_original", false, {}, 0.25, "320x240"},
                    // Pictures times pixels times the bytes a GIF pixel takes.
                    EstimateRow{"AnimatedGif", "mp4", "gif_animated_240p", true, {}, 0.25},
                    EstimateRow{"AnimatedGifLarge", "mp4", "gif_animated_480p", true, {}, 0.25},
                    EstimateRow{"AnimatedGifSmall", "mp4", "gif_animated_480p", true, {}, 0.25, "320x240"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- the remaining time of a batch ----------------------------------------------------------

struct PaceRow {
    const char* name;
    const char* presetId;
    // Seconds of work per second of media of the four clips below, as the encoder at its
    // "medium" took them on four cores (noisy 720p, a 1080p fractal, 480p cells, a 360p test
    // pattern): dearer per second the more pixels, and the content's share on top.
    std::array<double, 4> secondsPerSecond;
    // A factor of 1.5 with 12 s left accepts told times between 8 s and 18 s, both ends excluded.
    double within;  // the told time within this factor of the time left
};

class BatchRemainingTimeTest : public RunnerTest, public testing::WithParamInterface<PaceRow> {};

// Four items of unequal lengths and frames, fed unit after unit the progress a real batch
// reports: the remaining time of the whole batch stays near the time really left.
TEST_P(BatchRemainingTimeTest, StaysNearTheTimeReallyLeft)
{
    struct Clip {
        const char* size;
        int seconds;
    };
    const Clip clips[] = {{"1280x720", 60}, {"1920x1080", 20}, {"854x480", 40}, {"640x360", 30}};
    const PaceRow& row = GetParam();
    // Time in which an item costs something but reports nothing. It is added once per item, so the
    // meter has to cope with gaps between the items.
    constexpr double kStartUp = 0.4;  // opening an item, before its first progress
    std::vector<double> weights, spans;
    for (std::size_t i = 0; i < std::size(clips); ++i) {
        const QString seconds = QString::number(clips[i].seconds);
        // A plain grey picture is quick to generate. The content does not matter, because the
        // encoder's pace comes from the row; the clip supplies only the length and frame that the
        // work is estimated from.
        const QString clip = MakeMedia(QString("pace-%1.mp4").arg(clips[i].size),
                                       {"-f", "lavfi", "-i", QString("color=c=gray:size=%1:rate=30:duration=%2").arg(clips[i].size, seconds),
                                        "-f", "lavfi", "-i", "sine=frequency=440:duration=" + seconds, "-c:v", "libx264",
                                        "-preset", "ultrafast", "-c:a", "aac", "-shortest"});
        ASSERT_FALSE(clip.isEmpty());
        ItemPtr item = Add(clip, row.presetId);
        ASSERT_TRUE(item);
        // The weights are the runner's own estimate of the work, while the spans are the measured
        // truth. The test is about how well the meter corrects the first with the help of the
        // progress it sees.
        weights.push_back(Runner::EstimateWork({item}, item->GetTrimmedPreset(), false));
        // For the H264 row the spans are 60 * 0.18 = 10.8 s, 20 * 0.39 = 7.8 s, 40 * 0.10 = 4 s
        // and 30 * 0.06 = 1.8 s. Together with four start-ups of 0.4 s the batch takes 26 s.
        spans.push_back(clips[i].seconds * row.secondsPerSecond[i]);
    }
    const double batch = std::accumulate(spans.begin(), spans.end(), 0.0) + kStartUp * static_cast<double>(spans.size());

    using Clock = Runner::ProgressMeter::Clock;
    const Clock::time_point t0{};
    // Turns seconds since the start of the batch into time points of the meter's clock. The meter
    // gets its time from the caller, so the whole batch is played through without waiting and the
    // result does not depend on the machine.
    const auto at = [&](double s) { return t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
    Runner::ProgressMeter meter;
    meter.Begin(weights, t0);
    double start = 0;
    int checked = 0;
    for (std::size_t u = 0; u < spans.size(); ++u) {
        // The clock moves on before the first progress of the item, so its start-up is time the
        // meter sees pass without work being done.
        start += kStartUp;
        for (double done = 0; done < spans[u]; done += 0.5) {
            // The percentage is rounded down and held at 99, as the loop ends before the item is
            // done: 5 s into a span of 10.8 s gives 46. Progress comes every half second of the
            // simulated time.
            const auto report = meter.ItemProgress(std::min(99, static_cast<int>(100 * done / spans[u])), at(start + done));
            const double left = batch - start - done;
            // Moments without a report or with a negative time are skipped, as no estimate is told
            // then. So are the last 5 s, where an error of a second or two would already be a
            // large factor.
            if (!report || report->remainingSeconds < 0 || left < 5)
                continue;
            const double told = report->remainingSeconds;
            // The larger of the two quotients is used so that telling too much and telling too
            // little are judged alike: 12 s told for 8 s left and 8 s told for 12 s left both give
            // 1.5.
            EXPECT_LT(std::max(told / left, left / told), row.within)
                << "item " << u << " at " << done << " s of " << spans[u] << ": told " << told << " s, left " << left << " s";
            ++checked;
        }
        start += spans[u];
        // Tells the meter that the current item is over, after the clock has moved past its span.
        // Progress starts again at 0 with the next item and must then be weighed with that item's
        // work.
        meter.NextUnit();
    }
    // Guards against a meter that hardly tells anything, since the skipped moments would otherwise
    // let the test pass without a comparison.
    EXPECT_GT(checked, 30);
}

INSTANTIATE_TEST_SUITE_P(Encoders, BatchRemainingTimeTest,
                         // x265 spends nearly twice as long per pixel on the 480p cells and the 360p
                         // frames as on the larger ones, which no item's frame tells beforehand.
                         testing::Values(PaceRow{"H264", "mp4_h264_original", {0.18, 0.39, 0.10, 0.06}, 1.5},
                                         PaceRow{"H265", "mp4_h265_original", {0.68, 1.20, 0.54, 0.29}, 2.0}),
                         [](const auto& p) { return std::string(p.param.name); });

struct FrameRow {
    const char* name;
    const char* extension;  // of the source, made from a test picture
    const char* size;
    QStringList encoding;  // of the source
    const char* presetId;
    // Compared with what the row shows before converting; the written frame is then compared with
    // the shown one, so both are held to this value.
    const char* expected;  // the row's output resolution
    const char* oddSizeMode = nullptr;  // when set, the preset asks for 853x479 in this resize mode ("" = exactly)
    const char* rotate = nullptr;       // when set, the source is stored on its side with this "rotate" tag, as a phone does
};

// The preset with its video resized to 853x479 in the mode.
Conf::IPresetPtr WithOddSize(const Conf::IPresetPtr& preset, const std::string& mode)
{
    Core::Property root = preset->GetRoot();
    // The changed preset gets an id of its own so that it cannot be mistaken for the one in the
    // catalogue.
    root.SetChildT(Conf::IPreset::KEY_ID, preset->GetId() + "-odd");
    for (Core::Property& stream : root[Conf::IFormatFile::TAG_CONTAINER][Conf::IPreset::KEY_STREAMS]) {
        const Core::Property* type = stream.FindChild(Conf::IPreset::KEY_TYPE_ID);
        // Streams without a type or of another type are left as they are; a resize entry makes
        // sense for video only.
        if (!type || type->GetString() != Conf::IPreset::STREAM_TYPE_VIDEO)
            continue;
        Core::Property& resize = stream.GetOrAddChild(Proc::IFilterResize::CLASS_ID).GetOrAddChild(Proc::IResize::CLASS_ID);
        resize.SetChildT(Proc::IResize::FRAME_SIZE_MODE, std::string(Proc::IResize::FRAME_SIZE_CUSTOM));
        resize.SetChildT(Conf::IFormatCodecVideo::TAG_WIDTH, std::int64_t{853});
        resize.SetChildT(Conf::IFormatCodecVideo::TAG_HEIGHT, std::int64_t{479});
        // Removing the preset's own mode first is what gives an empty argument its meaning: no
        // mode is left and the size is taken exactly.
        resize.RemoveChild(Proc::IResize::MODE);
        if (!mode.empty())
            resize.SetChildT(Proc::IResize::MODE, mode);
    }
    return Conf::Preset::Create(root);
}

class OutputFrameTest : public RunnerTest, public testing::WithParamInterface<FrameRow> {};

// The resolution the row shows before converting is the frame the file gets: encoders fed
// subsampled chroma take even sides only, others keep odd ones.
TEST_P(OutputFrameTest, TheRowsResolutionIsTheWrittenFrame)
{
    const FrameRow& row = GetParam();
    const bool still = QString(row.extension) == "png";
    QStringList args{"-f", "lavfi", "-i", QString("testsrc=size=%1:rate=25:duration=1").arg(row.size)};
    if (still)
        args << "-frames:v" << "1";
    // The row's name is part of the file name because several rows use the same frame with
    // different encodings.
    QString clip = MakeMedia(QString("frame-%1-%2.%3").arg(row.name, row.size, row.extension), args + row.encoding);
    ASSERT_FALSE(clip.isEmpty());
    if (row.rotate)
        clip = MakeMedia(QString("frame-%1-sideways.%2").arg(row.name, row.extension),
                         {"-i", clip, "-c", "copy", "-metadata:s:v:0", QString("rotate=") + row.rotate});
    ASSERT_FALSE(clip.isEmpty());
    // A null mode and an empty one mean different things: null takes the preset as it is, an empty
    // string asks for exactly 853x479. The pointer is therefore tested, not the text.
    ItemPtr item = row.oddSizeMode ? Add(clip, WithOddSize(Preset(row.presetId), row.oddSizeMode)) : Add(clip, row.presetId);
    ASSERT_TRUE(item);
    QString shown;
    // Reads the frame from the output codecs the row would show, after the preset's limits and the
    // encoder's rules. If no entry matches, the text stays empty and the comparison with the
    // expected frame fails.
    for (const auto& codec : item->GetModelItemWithStreams()->GetOutputCodecs(item->GetTrimmedPreset(), true))
        if (Proc::ModelItem::MediaTypeOf(*codec) == 1) {
            const Core::Property& p = codec->GetProperty();
            shown = QString("%1x%2")
                        .arg(p.ChildByPath(Conf::IFormatCodecVideo::TAG_WIDTH).GetInt64())
                        .arg(p.ChildByPath(Conf::IFormatCodecVideo::TAG_HEIGHT).GetInt64());
        }
    EXPECT_EQ(shown.toStdString(), row.expected);

    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    const ProbedFile probed = Probe(item->GetOutputPath().toQString());
    const ProbedStream* v = probed.First("video");
    ASSERT_TRUE(v);
    // The file is compared with the shown text and not with the expected one again, so the message
    // names the promise that was broken.
    EXPECT_EQ(QString("%1x%2").arg(v->width).arg(v->height).toStdString(), shown.toStdString());
}

// Fitting 1280x720 into a height of 480 gives a width of 853.3, which H.264 with 4:2:0 chroma
// writes as 854. In the same way 321x181 becomes 322x182 and the odd 853x479 becomes 854x480,
// while PNG and BMP keep the odd numbers. The clip stored sideways turns the box, so 854x480
// becomes 480x854.
INSTANTIATE_TEST_SUITE_P(
    Frames, OutputFrameTest,
    testing::Values(FrameRow{"WideIntoUpTo480", "mp4", "1280x720", {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"},
                             "mp4_h264_480p", "854x480"},
                    // Smaller than the box: kept, but 4:2:0 H.264 takes the next even sides.
                    FrameRow{"OddIntoUpTo480", "mkv", "321x181", {"-c:v", "ffv1", "-pix_fmt", "yuv444p"}, "mp4_h264_480p", "322x182"},
                    // RGB pictures take any size.
                    FrameRow{"OddPicture", "png", "161x121", {}, "png", "161x121"},
                    FrameRow{"OddBitmapFromAClip", "mkv", "321x181", {"-c:v", "ffv1", "-pix_fmt", "yuv444p"}, "bmp", "321x181"},
                    FrameRow{"OddExactSize", "mp4", "640x360", {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"},
                             "mp4_h264_480p", "854x480", ""},
                    FrameRow{"OddFitInside", "mp4", "640x360", {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"},
                             "mp4_h264_480p", "854x480", Proc::IResize::MODE_SMART_FIT},
                    FrameRow{"OddExactPicture", "png", "640x360", {}, "png", "853x479", ""},
                    FrameRow{"OddFitInsideFromAClipIntoAPicture", "mp4", "640x360",
                             {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}, "png", "853x479",
                             Proc::IResize::MODE_SMART_FIT},
                    // A phone clip shot upright, stored lying on its side: the box turns with the upright picture.
                    FrameRow{"UprightPhoneIntoUpTo480", "mp4", "1920x1080",
                             {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}, "mp4_h264_480p", "480x854", nullptr,
                             "90"}),
    [](const auto& p) { return std::string(p.param.name); });

// 10.16 s at 25 fps, 48 kHz stereo AAC (the "original" presets' audio); the only key frames
// are at 0 s and 4.88 s.
QString SparseKeyClip()
{
    // The large key frame distance and the switched-off scene detection leave the forced key
    // frames as the ones in the stream. 4.88 s is picture 122 at 25 a second, so neither 3 s nor 6
    // s falls on a key frame.
    return MakeMedia("sparse-keys.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10.16", "-f", "lavfi", "-i",
                                         "sine=frequency=440:sample_rate=48000:duration=10.16", "-c:v", "libx264", "-preset",
                                         "ultrafast", "-force_key_frames", "0,4.88", "-x264-params", "keyint=1000:scenecut=0",
                                         "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest"});
}

// Mean absolute difference of two pictures' pixels, 0..255; 255 when they cannot be compared.
double PictureDifference(const QImage& a, const QImage& b)
{
    // The largest difference is returned when there is nothing to compare, so that a missing
    // picture fails a check for a small difference.
    if (a.isNull() || a.size() != b.size())
        return 255;
    // Both pictures are brought to three bytes per pixel. Rows are then fetched one by one,
    // because QImage pads them to a multiple of four bytes and the data cannot be walked through
    // as one block.
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int{x.constScanLine(row)[i]} - int{y.constScanLine(row)[i]});
    return sum / (x.width() * x.height() * 3.0);
}

struct PieceRow {
    const char* name;
    const char* presetId;
    std::int64_t startUs, endUs;  // the kept piece; the rest is erased as a split erases it
    bool copied;
    // The pictures a player shows: the length of the piece times 25. From 3 s to 6 s that is 75,
    // from 6 s to the end at 10.16 s it is 104.
    int frames;
};

class LosslessPieceTest : public RunnerTest, public testing::WithParamInterface<PieceRow> {};

// A piece of a split, saved losslessly, is its span: copied where the container hides the
// frames from the key frame before it, converted where it cannot.
TEST_P(LosslessPieceTest, HoldsItsSpanOnly)
{
    const PieceRow& row = GetParam();
    ASSERT_FALSE(SparseKeyClip().isEmpty());
    m_model.SetLosslessConversionEnabled(true);
    ItemPtr item = Add(SparseKeyClip(), row.presetId);
    ASSERT_TRUE(item);
    // The end of the last piece is compared with the length found at loading, so that length is
    // checked first; if it were wrong, the cut would erase the wrong part.
    const std::int64_t duration = item->GetSourceDuration();
    ASSERT_NEAR(static_cast<double>(duration), 10.16e6, 0.05e6);
    auto cut = std::make_shared<Proc::SettingsFilterCutController>();
    // The piece is described by what is erased around it. The first piece has nothing before it,
    // so an empty interval is avoided by adding none.
    if (row.startUs > 0)
        cut->AddInterval(0, row.startUs, 0, true);
    if (row.endUs < duration)
        cut->AddInterval(row.endUs, duration, 0, true);
    item->SetItemSettings(cut);

    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    EXPECT_EQ(item->GetStatus(), DataItemStatusFinished);
    EXPECT_EQ(item->GetUsedAcceleration() == 1u, row.copied);
    const QString output = item->GetOutputPath().toQString();
    const ProbedFile probed = Probe(output);
    ASSERT_TRUE(probed.First("video"));
    // A copy has to begin at a key frame. For the piece from 3 s that is the one at 0 s, for the
    // piece from 6 s the one at 4.88 s, so 75 and 28 earlier pictures are carried along and must
    // be hidden. Were they visible, the number here would be too high.
    EXPECT_EQ(probed.First("video")->frames, row.frames);
    EXPECT_NEAR(probed.durationSeconds, row.frames / 25.0, 0.1);
    // The first picture is the source's at the piece's start, not one from before it.
    const QImage first = FrameAt(output, 0);
    // Compares the first picture of the output with the source's at the start of the piece. The
    // limit of 6 out of 255 leaves room for the loss of the converted row.
    const double same = PictureDifference(first, FrameAt(SparseKeyClip(), row.startUs / 1e6));
    EXPECT_LT(same, 6.0);
    // Neighbouring pictures of the test pattern are much alike, so a small difference alone proves
    // little. The picture must also be closer to the right one than to the one 0.4 s, or 10
    // pictures, earlier; the first piece has no earlier one.
    if (row.startUs > 0) {
        EXPECT_LT(same, PictureDifference(first, FrameAt(SparseKeyClip(), row.startUs / 1e6 - 0.4)));
    }
}

// The three MP4 rows are copied although two of them start between key frames. In Matroska the
// first piece starts on a key frame and is copied, the second does not and has to be converted.
INSTANTIATE_TEST_SUITE_P(
    SplitAtThreeAndSix, LosslessPieceTest,
    testing::Values(PieceRow{"Mp4First", "mp4_h264_original", 0, 3000000, true, 75},
                    PieceRow{"Mp4Second", "mp4_h264_original", 3000000, 6000000, true, 75},
                    PieceRow{"Mp4Third", "mp4_h264_original", 6000000, 10160000, true, 104},
                    PieceRow{"MatroskaFirst", "mkv_h264_original", 0, 3000000, true, 75},
                    PieceRow{"MatroskaSecond", "mkv_h264_original", 3000000, 6000000, false, 75}),
    [](const auto& p) { return std::string(p.param.name); });

// --- stop, pause, faults --------------------------------------------------------------------

struct ShortenedRow {
    const char* name;
    const char* file;
    QStringList codecs;  // ffmpeg arguments for the source's streams
    const char* preset;
    bool lossless;
};

class ShortenedSourceTest : public RunnerTest, public testing::WithParamInterface<ShortenedRow> {};

// Cut short after it was loaded, as when it is truncated while the batch waits: the item
// fails with the source's read error instead of finishing with what was left. A WAV's length
// is only the bitrate's estimate to the demuxer: what loading found is held against it.
TEST_P(ShortenedSourceTest, FailsTheItemWithTheSourcesReadError)
{
    const ShortenedRow& row = GetParam();
    const QString whole = MakeMedia(QString("long.") + row.file,
                                    QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
                                                "sine=frequency=440:sample_rate=48000:duration=4"}
                                        + row.codecs + QStringList{"-shortest"});
    ASSERT_FALSE(whole.isEmpty());
    // The source lies beside the temporary folder, so that it does not count as an output. The
    // process id keeps test processes that run at the same time from using the same file.
    const QString source = m_out.path() + "/../shortened-" + QString::number(QCoreApplication::applicationPid()) + "." + row.file;
    // QFile::copy does not overwrite, so a file left by an interrupted run has to go first.
    QFile::remove(source);
    ASSERT_TRUE(QFile::copy(whole, source));
    m_model.SetLosslessConversionEnabled(row.lossless);
    ItemPtr item = Add(source, row.preset);
    ASSERT_TRUE(item);
    // The order matters: the item is loaded from the whole file and knows its full length, and
    // only then is half of the file cut off. A file that was short from the start would simply be
    // a shorter clip.
    ASSERT_TRUE(QFile::resize(source, QFileInfo(source).size() / 2));

    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    QFile::remove(source);
    EXPECT_FALSE(out.result.success);
    EXPECT_TRUE(out.result.outputs.empty());
    EXPECT_EQ(item->GetStatus(), DataItemStatusConversionError);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::SOURCE_FILE_IO_ERROR) << item->GetProcessingError().GetErrorDescription();
    EXPECT_TRUE(OutputFiles().isEmpty());
}

const QStringList kShortenedMkv{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2"};
// The first input is the picture, so the sound is picked from the second one; a WAV holds no
// video.
const QStringList kShortenedWav{"-map", "1:a", "-c:a", "pcm_s16le", "-ac", "2"};

INSTANTIATE_TEST_SUITE_P(All, ShortenedSourceTest,
                         testing::Values(ShortenedRow{"MatroskaCopied", "mkv", kShortenedMkv, "mkv_h264_original", true},
                                         ShortenedRow{"MatroskaConverted", "mkv", kShortenedMkv, "mkv_h264_original", false},
                                         ShortenedRow{"WavIntoMp3", "wav", kShortenedWav, "mp3_128", false},
                                         ShortenedRow{"WavIntoWav", "wav", kShortenedWav, "wav_pcm16", true}),
                         [](const auto& p) { return std::string(p.param.name); });


TEST_F(RunnerTest, StopReportsAnAbortedResultAndLeavesNoPartialFile)
{
    ASSERT_FALSE(LongClip().isEmpty());
    ItemPtr item = Add(LongClip(), "webm_vp8_original");
    ASSERT_TRUE(item);
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item}, [&] {
        // Stopping waits for some progress, so that the encoder is at work when the stop comes.
        // Without it the stop could arrive before there is anything unfinished to clean up.
        EXPECT_TRUE(WaitFor([&] { return item->GetProgress() > 0; }, 120s));
        runner.Stop();
    });
    EXPECT_TRUE(out.result.aborted);
    EXPECT_FALSE(out.result.success);
    EXPECT_EQ(out.results, 1);
    EXPECT_TRUE(OutputFiles().isEmpty()) << OutputFiles().join(", ").toStdString();
    // A stopped item is neither done nor broken, so the user can start it again; the runner must
    // be ready for that as well.
    EXPECT_NE(item->GetStatus(), DataItemStatusFinished);
    EXPECT_NE(item->GetStatus(), DataItemStatusConversionError);
    EXPECT_TRUE(runner.ReadyToStart());
}

// What a row says belongs to this batch: items that a batch will convert lose the earlier
// batch's "Finished" (or error) when it starts; items outside it keep theirs.
TEST_F(RunnerTest, ANewBatchSetsItsItemsBackToReadyWhenItStarts)
{
    ItemPtr first = Add(MediaFixture::Path(Media::Mp4), "mp4_h264_480p");
    ItemPtr second = Add(MediaFixture::Path(Media::Mkv), "mp4_h264_480p");
    ItemPtr outside = Add(MediaFixture::Path(Media::Avi), "mp4_h264_480p");
    ASSERT_TRUE(first && second && outside);
    Transcoder runner(m_model);
    ASSERT_TRUE(Run(runner, {first, second, outside}).result.success);
    ASSERT_EQ(second->GetStatus(), DataItemStatusFinished);
    // Leaves an error on the item as a failed earlier batch would, in addition to its finished
    // state. The next batch has to clear both.
    second->SetProcessingError(Proc::ProcessingError(Proc::CAN_NOT_CREATE_OUTPUT_FILE, "from before"));

    std::mutex mutex;
    std::vector<DataItemStatus> secondWhileFirstConverts;
    // Runs on the runner's thread and notes the second item's state while the first one converts.
    // The list is shared between two threads and therefore locked.
    m_onItemChanged = [&](std::uint32_t uid) {
        if (uid == first->GetUid() && first->GetStatus() == DataItemStatusConverting) {
            std::lock_guard<std::mutex> lock(mutex);
            secondWhileFirstConverts.push_back(second->GetStatus());
        }
    };
    const RunOutcome again = Run(runner, {first, second});
    // The hook refers to locals of this test, so it is taken away before they go out of scope.
    m_onItemChanged = {};
    EXPECT_TRUE(again.result.success);
    ASSERT_FALSE(secondWhileFirstConverts.empty());
    // The first note counts: the waiting item has to be reset when the batch starts, not when its
    // own turn comes.
    EXPECT_EQ(secondWhileFirstConverts.front(), DataItemStatusReady) << "the waiting row shows no earlier result";
    EXPECT_EQ(second->GetStatus(), DataItemStatusFinished);
    EXPECT_EQ(outside->GetStatus(), DataItemStatusFinished) << "not in this batch";
}

TEST_F(RunnerTest, StopWithoutRunningItemStillReportsAborted)
{
    ItemPtr item = Add(MediaFixture::Path(Media::Mp4), "mp4_h264_original");
    Transcoder runner(m_model);
    // The pause comes before the start, so the stop meets a run that has been held from the
    // beginning. A result must still come; otherwise Run would wait until its time limit.
    runner.Pause();
    const RunOutcome out = Run(runner, {item}, [&] { runner.Stop(); });
    EXPECT_TRUE(out.result.aborted);
    EXPECT_EQ(out.results, 1);
}

TEST_F(RunnerTest, PauseHoldsTheRunAndResumeFinishesIt)
{
    ASSERT_FALSE(LongClip().isEmpty());
    ItemPtr item = Add(LongClip(), "webm_vp8_original");
    ASSERT_TRUE(item);
    // The second item is loaded before the run begins, because Add waits for loading to end and
    // should not do so in the middle of a held conversion.
    ItemPtr other = Add(MediaFixture::Path(Media::Mp4), "webm_vp8_original");
    ASSERT_TRUE(other);
    Transcoder runner(m_model);
    int heldAt = -1, afterPause = -1;
    const RunOutcome out = Run(runner, {item}, [&] {
        // ASSERT leaves the lambda, not the test. The run then goes on without a pause, and the
        // failure is already recorded.
        ASSERT_TRUE(WaitFor([&] { return item->GetProgress() > 0; }, 120s));
        runner.Pause();
        EXPECT_TRUE(runner.IsPaused());
        // The held run is watched over whole conversions of another item beside it, which a
        // loaded machine slows as much as it would slow the held one: the first lets the pause
        // reach the run, over the second its progress stands still.
        Transcoder beside(m_model);
        EXPECT_TRUE(Run(beside, {other}).result.success);
        heldAt = item->GetProgress();
        EXPECT_TRUE(Run(beside, {other}).result.success);
        afterPause = item->GetProgress();
        EXPECT_EQ(item->GetStatus(), DataItemStatusConverting);
        // Without this the held run would have no result and Run would wait until its time limit.
        runner.Resume();
    });
    EXPECT_EQ(heldAt, afterPause);
    EXPECT_TRUE(out.result.success);
    EXPECT_EQ(item->GetStatus(), DataItemStatusFinished);
    // That paused time stays out of the estimate is shown on the meter with a fixed clock;
    // here the wall clock would make it a test of the machine's speed.
}

TEST_F(RunnerTest, AFailingItemGetsItsErrorWhileTheOthersFinish)
{
    const QString copy = m_out.path() + "/../vanishing-" + QString::number(QCoreApplication::applicationPid()) + ".mp4";
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), copy));
    ItemPtr first = Add(MediaFixture::Path(Media::Mp4), "mp4_h264_480p");
    ItemPtr bad = Add(copy, "mp4_h264_480p");
    // The broken item stands between two good ones, so the test sees both that earlier work is
    // kept and that the batch goes on afterwards.
    ItemPtr last = Add(MediaFixture::Path(Media::Mkv), "mp4_h264_480p");
    ASSERT_TRUE(first && bad && last);
    {
        // The file is replaced after loading, so the item counts as valid and the fault shows
        // itself during the conversion. The enclosing block closes the stream, which puts the text
        // on disk before the runner reads it.
        std::ofstream garbage(copy.toStdString(), std::ios::trunc);
        garbage << "no longer a video";
    }
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {first, bad, last});
    QFile::remove(copy);
    EXPECT_FALSE(out.result.success);
    EXPECT_FALSE(out.result.aborted);
    // Two outputs in the result and two files in the folder: the failed item must neither be
    // listed nor leave an unfinished file.
    EXPECT_EQ(out.result.outputs.size(), 2u);
    EXPECT_EQ(first->GetStatus(), DataItemStatusFinished);
    EXPECT_EQ(last->GetStatus(), DataItemStatusFinished);
    EXPECT_EQ(bad->GetStatus(), DataItemStatusConversionError);
    EXPECT_NE(bad->GetProcessingError().GetErrorCode(), Proc::NO_TRANSCODING_ERROR);
    EXPECT_FALSE(bad->GetProcessingError().GetErrorDescription().empty());
    EXPECT_EQ(OutputFiles().size(), 2);
}

TEST_F(RunnerTest, AnUnwritableFolderFailsTheItem)
{
    // An ordinary file is set as the destination folder. Nothing can be created below it, whatever
    // rights the user has, whereas a write-protected folder would not stop an administrator.
    QFile blocker(m_out.path() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_model.SetDestinationDirectoryPath(ioPath::from(blocker.fileName()), false);
    ItemPtr item = Add(MediaFixture::Path(Media::Mp4), "mp4_h264_480p");
    ASSERT_TRUE(item);
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    EXPECT_FALSE(out.result.success);
    EXPECT_EQ(item->GetStatus(), DataItemStatusConversionError);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::CAN_NOT_CREATE_OUTPUT_FILE);
}

// A name the file system takes is converted under that name, however long: the hidden name
// written meanwhile must fit too, and no unfinished file stays behind.
TEST_F(RunnerTest, AnOutputNameNearTheFileSystemsLimitIsWritten)
{
    const std::string accented = "\xC3\xA9";  // two bytes: the hidden name must not split it
    std::string multiByte;
    // Adds two bytes at a time up to 246, that is 123 characters. With ".mp4" the name has 250
    // bytes, which leaves too little room for a longer hidden name unless that one is shortened.
    while (multiByte.size() + accented.size() <= 246)
        multiByte += accented;
    // 246 and 251 bytes become 250 and 255 with the extension; 255 is the usual limit for a file
    // name. A name that is allowed must come out whole, so the comparison below covers all of it.
    for (const std::string& stem : {std::string(246, 'a'), multiByte, std::string(251, 'b')}) {
        SCOPED_TRACE(stem.size());
        ItemPtr item = Add(MediaFixture::Path(Media::Mp4), "mp4_h264_480p");
        ASSERT_TRUE(item);
        m_model.UpdateDestFilePathForItem(item->GetUid(), ioPath(stem + ".mp4"));
        Transcoder runner(m_model);
        const RunOutcome out = Run(runner, {item});
        ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
        ASSERT_EQ(out.result.outputs.size(), 1u);
        EXPECT_EQ(out.result.outputs.front().filename().utf8string(), stem + ".mp4");
        EXPECT_TRUE(Probe(out.result.outputs.front().toQString()).First("video"));
        // Takes the finished item away before the next name is tried, so the model holds one item
        // per round.
        m_model.RemoveItem(item->GetUid());
    }
    const QStringList hidden = QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(", ").toStdString();
}

TEST_F(RunnerTest, AnExistingFileIsKeptAndTheOutputTakesAFreeName)
{
    ItemPtr item = Add(MediaFixture::Path(Media::Mp4), "mp4_h264_480p");
    ASSERT_TRUE(item);
    // The path is worked out early to learn which name the conversion would take, and a file is
    // put there before the run. The runner must then give way to it and report the name it really
    // used.
    m_model.UpdateDestFilePathForItems();
    const ioPath taken = item->GetOutputPath();
    {
        std::ofstream user(taken.utf8string());
        user << "the user's own file";
    }
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success);
    EXPECT_NE(out.result.outputs.front(), taken);
    std::ifstream user(taken.utf8string());
    std::string text;
    std::getline(user, text);
    EXPECT_EQ(text, "the user's own file");
}

TEST_F(RunnerTest, AFailureWithOverwriteOnLeavesTheExistingFileAndPointsElsewhere)
{
    // Whoever reacts to a failed item removes its output path; it must not name the user's file.
    const QString copy = m_out.path() + "/../breaking-" + QString::number(QCoreApplication::applicationPid()) + ".mp4";
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), copy));
    ItemPtr item = Add(copy, "mp4_h264_480p");
    ASSERT_TRUE(item);
    m_model.UpdateDestFilePathForItems();
    const ioPath taken = item->GetOutputPath();
    {
        // Two files are written: one of the user's at the planned output path, and text over the
        // source, so that the conversion fails. The closing of the block puts both on disk before
        // the run.
        std::ofstream user(taken.utf8string());
        user << "the user's own file";
        std::ofstream garbage(copy.toStdString(), std::ios::trunc);
        garbage << "no longer a video";
    }
    Transcoder runner(m_model);
    runner.SetOverwriteExistingFiles(true);
    const RunOutcome out = Run(runner, {item});
    QFile::remove(copy);
    EXPECT_EQ(item->GetStatus(), DataItemStatusConversionError);
    // After a failure the item's path has to be another one, and no file may exist there. Code
    // that cleans up after failed items then finds nothing to delete and cannot hit the user's
    // file.
    EXPECT_NE(item->GetOutputPath(), taken);
    EXPECT_FALSE(item->GetOutputPath().exists());
    std::ifstream user(taken.utf8string());
    std::string text;
    std::getline(user, text);
    EXPECT_EQ(text, "the user's own file");
}

TEST_F(RunnerTest, OverwriteOnReplacesTheExistingFile)
{
    ItemPtr item = Add(MediaFixture::Path(Media::Mp4), "mp3_128");
    ASSERT_TRUE(item);
    m_model.UpdateDestFilePathForItems();
    const ioPath taken = item->GetOutputPath();
    {
        std::ofstream old(taken.utf8string());
        old << "an earlier output";
    }
    Transcoder runner(m_model);
    runner.SetOverwriteExistingFiles(true);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success);
    EXPECT_EQ(out.result.outputs.front(), taken);
    // An audio stream can be found only if the text was really replaced by the converted file.
    EXPECT_EQ(Probe(taken.toQString()).Count("audio"), 1);
}

struct SameFolderRow {
    const char* name;
    // Points the model's output at the source folder (or a listed file) written another way.
    void (*aim)(TranscoderModel& model, const DataItem& item, const QString& folder);
};

void AimAtALinkToTheFolder(TranscoderModel& model, const DataItem&, const QString& folder)
{
    const QString link = folder + "-link";
    // The link stands next to the folder inside the temporary directory and leads to it. Two
    // different paths then name the same files, which a comparison of the path texts would not
    // notice.
    ASSERT_TRUE(QFile::link(folder, link));
    model.SetDestinationDirectoryPath(ioPath::from(link), false);
}

class OutputOntoSourceTest : public RunnerTest, public testing::WithParamInterface<SameFolderRow> {};

TEST_P(OutputOntoSourceTest, OverwriteOnKeepsTheSource)
{
    // The preset writes MP4 as well, so an output aimed at this folder would by default carry the
    // very name of the source. With overwriting on, nothing but a check for the same file protects
    // it.
    const QString in = m_out.filePath("in");
    const QString source = in + "/clip.mp4";
    const QByteArray original = GivenCopy(Media::Mp4, source);
    ItemPtr item = Add(source, "mp4_h264_original");
    ASSERT_TRUE(item);
    GetParam().aim(m_model, *item, in);
    Transcoder runner(m_model);
    runner.SetOverwriteExistingFiles(true);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    // Comparing inside EXPECT_TRUE keeps gtest from printing both files byte by byte when they
    // differ.
    EXPECT_TRUE(Bytes(source) == original) << "the source was written over";
    ASSERT_EQ(out.result.outputs.size(), 1u);
    // The output is compared by file and not by path, because the rows reach the folder through
    // dots and links.
    EXPECT_FALSE(Core::IsSameFile(out.result.outputs.front(), ioPath::from(source)));
    EXPECT_EQ(Probe(out.result.outputs.front().toQString()).Count("video"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OutputOntoSourceTest,
    testing::Values(SameFolderRow{"DotFolder",
                                  [](TranscoderModel& m, const DataItem&, const QString& dir) {
                                      m.SetDestinationDirectoryPath(ioPath::from(dir + "/."), false);
                                  }},
                    SameFolderRow{"UpAndBack",
                                  [](TranscoderModel& m, const DataItem&, const QString& dir) {
                                      // Goes up from the folder and back into it by its name,
                                      // which gives ".../in/../in".
                                      m.SetDestinationDirectoryPath(ioPath::from(dir + "/../" + QDir(dir).dirName()), false);
                                  }},
                    SameFolderRow{"LinkedFolder", AimAtALinkToTheFolder},
                    SameFolderRow{"CustomNameOfTheSource",
                                  [](TranscoderModel& m, const DataItem& item, const QString&) {
                                      // Here not the folder but the item's own output name is set
                                      // to the path of its source.
                                      m.UpdateDestFilePathForItem(item.GetUid(), item.GetSourcePath());
                                  }}),
    [](const auto& p) { return std::string(p.param.name); });

class OtherItemsSourceTest : public RunnerTest, public testing::WithParamInterface<SameFolderRow> {};

// x.mkv and x.mp4 side by side, both listed: the first item's output must not replace the
// second item's source before it is read, whatever the overwrite setting.
TEST_P(OtherItemsSourceTest, IsReadIntactAndBothItemsAreConverted)
{
    const QString in = m_out.filePath("in");
    GivenCopy(Media::Mkv, in + "/x.mkv");
    const QString second = in + "/x.mp4";
    // The bytes are kept from before the first run, so damage to the second source in either round
    // is found.
    const QByteArray original = GivenCopy(Media::Mp4, second);
    ItemPtr a = Add(in + "/x.mkv", "mp4_h264_original");
    ItemPtr b = Add(second, "mp4_h264_original");
    ASSERT_TRUE(a && b);
    // The output is aimed once, and the same items are then converted twice. In the second round
    // the files of the first are already in the folder, so free names have to be found beside
    // them.
    GetParam().aim(m_model, *a, in);
    for (const bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "rename");
        Transcoder runner(m_model);
        runner.SetOverwriteExistingFiles(overwrite);
        const RunOutcome out = Run(runner, {a, b});
        EXPECT_TRUE(out.result.success) << a->GetProcessingError().GetErrorDescription() << " / "
                                        << b->GetProcessingError().GetErrorDescription();
        EXPECT_EQ(a->GetStatus(), DataItemStatusFinished);
        EXPECT_EQ(b->GetStatus(), DataItemStatusFinished);
        // The first item would by default become x.mp4, which is the second item's source. If it
        // were replaced, the second conversion might even succeed, but with the pictures of the
        // first; therefore the bytes are compared and not only the states.
        EXPECT_TRUE(Bytes(second) == original) << "the second source was written over";
        ASSERT_EQ(out.result.outputs.size(), 2u);
        for (const ioPath& output : out.result.outputs) {
            EXPECT_FALSE(Core::IsSameFile(output, ioPath::from(second))) << output;
            EXPECT_EQ(Probe(output.toQString()).Count("video"), 1) << output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OtherItemsSourceTest,
    testing::Values(SameFolderRow{"SameFolderAsTheSource",
                                  [](TranscoderModel& m, const DataItem&, const QString&) { m.SetDestinationTheSameAsSource(true); }},
                    SameFolderRow{"LinkedFolder", AimAtALinkToTheFolder},
                    SameFolderRow{"CustomNameOfTheOtherSource",
                                  [](TranscoderModel& m, const DataItem& first, const QString& dir) {
                                      m.UpdateDestFilePathForItem(first.GetUid(), ioPath::from(dir + "/x.mp4"));
                                  }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RunnerTest, ExtractsASubtitleTrackIntoATextFile)
{
    ItemPtr item = Add(MediaFixture::Path(Media::MultiTrackMkv), "mp4_h264_480p");
    ASSERT_TRUE(item);
    ASSERT_FALSE(item->GetSubtitleStreamsInfo().empty());
    const ioPath target = ioPath::from(m_out.filePath("clip_eng.srt"));
    Transcoder runner(m_model);
    // Extraction does not go through Start, so the result is awaited here without Run. The
    // callback holds the promise by a shared pointer, and since a promise can be fulfilled once,
    // the result may come one time only.
    auto done = std::make_shared<std::promise<Transcoder::TranscondingResult>>();
    runner.SetTranscondingResultCallback([done](const Transcoder::TranscondingResult& r) { done->set_value(r); });
    runner.ExtractSubtitles(item, 0, target, "srt");
    // Fetching the future after the call is fine: a result that has already been set stays in the
    // promise.
    auto future = done->get_future();
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    const auto result = future.get();
    EXPECT_TRUE(result.success);
    ASSERT_EQ(result.outputs.size(), 1u);
    EXPECT_EQ(result.outputs.front(), target);
    QFile file(target.toQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The arrow between start and end time appears in each SRT entry, so it shows that timed text
    // was written.
    EXPECT_TRUE(file.readAll().contains("-->"));
}

TEST_F(RunnerTest, TheSizeEstimateFollowsTheDuration)
{
    ItemPtr item = Add(MediaFixture::Path(Media::Mp4), "mp3_128");
    ASSERT_TRUE(item);
    const auto whole = Runner::EstimateOutputSize(*item, item->GetTrimmedPreset());
    // 128 kbit/s for about a second.
    EXPECT_GT(whole, 12000u);
    // At 128 kbit/s one second takes 16000 bytes. The range leaves room for the real length of the
    // clip and the container's overhead.
    EXPECT_LT(whole, 24000u);
    auto cut = std::make_shared<Proc::SettingsFilterCutController>();
    cut->AddInterval(0, Proc::SettingsFilterCutController::WHOLE_ITEM, 0, true);
    cut->AddInterval(0, 500000, 0, false);
    item->SetItemSettings(cut);
    // Half a second is kept of about one, so the estimate must halve, give or take a tenth of the
    // whole; an estimate that ignored the cut would be off by half.
    EXPECT_NEAR(static_cast<double>(Runner::EstimateOutputSize(*item, item->GetTrimmedPreset())), whole / 2.0, whole * 0.1);
}

TEST_F(RunnerTest, AnItemTakesTheLengthItsConversionFound)
{
    // 5.4 s of MPEG-1 video whose header bitrate makes the length estimated from it 0.012 s.
    const QString source = Tavrin::Test::MakeMedia("understated.m1v", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=5.4", "-c:v",
                                                                "mpeg1video", "-b:v", "200k", "-maxrate", "100M", "-bufsize", "2M",
                                                                "-f", "mpeg1video"});
    ItemPtr item = Add(source, "mp4_h264_original");
    ASSERT_TRUE(item);
    EXPECT_NEAR(static_cast<double>(item->GetSourceDuration()), 5.4e6, 0.05e6);  // small enough to be read through
    // Puts back the far too small value, 12384 microseconds, so that the conversion meets a source
    // about 436 times longer than expected.
    item->UpdateSourceDuration(12384);  // as a source too long to read through keeps the estimate

    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    EXPECT_NEAR(Probe(out.result.outputs.front().toQString()).First("video")->durationSeconds, 5.4, 0.05);
    // The length found while converting replaces the wrong one on the item, which the row and
    // later estimates then use.
    EXPECT_NEAR(static_cast<double>(item->GetSourceDuration()), 5.4e6, 0.05e6);
    EXPECT_EQ(item->GetProgress(), 100);
    ASSERT_FALSE(out.progress.empty());
    // With so short an expected length the first pictures would already be past the end. The
    // percentage has to stay within its range all the same.
    for (const auto& [percent, remaining] : out.progress) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
    }
}

TEST_F(RunnerTest, DestroyingARunningRunnerStopsItWithoutCallingBack)
{
    ASSERT_FALSE(LongClip().isEmpty());
    ItemPtr item = Add(LongClip(), "webm_vp8_original");
    // The counter is shared with the callback, so that a call coming after the runner is gone
    // would still count instead of touching freed memory.
    auto called = std::make_shared<std::atomic<int>>(0);
    {
        // The block ends while the item is converting, so the destructor has to end the run
        // itself. The checks after it want no callback and no unfinished file, so the work must be
        // over when the destructor returns.
        Transcoder runner(m_model);
        runner.SetTranscondingResultCallback([called](const Transcoder::TranscondingResult&) { ++*called; });
        runner.Start({item});
        EXPECT_TRUE(WaitFor([&] { return item->GetProgress() > 0; }, 120s));
    }
    EXPECT_EQ(*called, 0);
    EXPECT_TRUE(OutputFiles().isEmpty());
}

TEST_F(RunnerTest, ASecondRunnerWorksBesideTheBatch)
{
    ASSERT_FALSE(LongClip().isEmpty());
    ItemPtr longItem = Add(LongClip(), "webm_vp8_original");
    ItemPtr shortItem = Add(MediaFixture::Path(Media::Mp4), "mp3_128");
    Transcoder batch(m_model), single(m_model);
    batch.Start({longItem});
    const RunOutcome out = Run(single, {shortItem});
    EXPECT_TRUE(out.result.success);
    // The batch must still be running after the single item is done. That shows the two worked
    // side by side and that one runner's end is not taken for the other's.
    EXPECT_FALSE(batch.ReadyToStart());
    batch.Stop();
}

// --- capabilities ---------------------------------------------------------------------------

class RecordingHandler : public ITranscoderFeaturesHandler {
public:
    void SetPresetsCapabilities(std::map<std::string, TranscodingFeatures> c) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A new report replaces the whole map, so a preset that is no longer told disappears;
        // items are updated one by one.
        presets = std::move(c);
    }
    void SetItemCapabilities(std::uint32_t uid, TranscodingFeatures f, bool) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        items[uid] = f;
    }
    std::mutex mutex;
    std::map<std::string, TranscodingFeatures> presets;
    std::map<std::uint32_t, TranscodingFeatures> items;
};

TEST_F(RunnerTest, CapabilitiesTellNoReencodingWhereStreamCopyIsPossible)
{
    m_model.SetLosslessConversionEnabled(true);
    ASSERT_FALSE(LongClip().isEmpty());
    ItemPtr item = Add(LongClip(), "mkv_h264_original");
    ASSERT_TRUE(item);
    auto manager = TranscoderFeaturesManager::Create(m_model, s_store);
    RecordingHandler handler;
    manager->RegisterEventHandler(&handler);
    std::promise<void> done;
    // The update is posted to the manager's executor, where its work belongs, and the promise
    // tells the test when it is done. Calling it directly would run it on a second thread beside
    // the manager's own work.
    boost::asio::post(manager->GetExecutor(), [&] {
        manager->DoUpdateCapabilities();
        done.set_value();
    });
    ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
    {
        std::lock_guard<std::mutex> lock(handler.mutex);
        // The clip's codecs are those of the Matroska preset, so both the item and that preset
        // tell a copy. The other two presets have another video codec or no video.
        EXPECT_EQ(handler.items[item->GetUid()], TranscodingFeatureNoReencoding);
        EXPECT_EQ(handler.presets["mkv_h264_original"], TranscodingFeatureNoReencoding);
        EXPECT_EQ(handler.presets["webm_vp8_original"], TranscodingFeatureNone);
        EXPECT_EQ(handler.presets["mp3_128"], TranscodingFeatureNone);
    }
    m_model.SetLosslessConversionEnabled(false);
    // A second promise is needed because the first has been fulfilled. The same item must now lose
    // its kind, although nothing about it but the model's option has changed.
    std::promise<void> reread;
    boost::asio::post(manager->GetExecutor(), [&] {
        manager->DoRereadSettings();
        reread.set_value();
    });
    ASSERT_EQ(reread.get_future().wait_for(10s), std::future_status::ready);
    {
        std::lock_guard<std::mutex> lock(handler.mutex);
        EXPECT_EQ(handler.items[item->GetUid()], TranscodingFeatureNone);
        EXPECT_EQ(handler.presets["mkv_h264_original"], TranscodingFeatureNone);
    }
    // The manager holds a plain pointer to the handler, and the handler is declared later and so
    // destroyed first. It has to be taken out before the test ends.
    manager->UnregisterEventHandler(&handler);
}

// Files that load one after another each take part in the presets' kinds as they come, a
// removed one no longer does.
TEST_F(RunnerTest, ThePresetsKindsFollowTheFilesAsTheyLoadAndGo)
{
    m_model.SetLosslessConversionEnabled(true);
    ASSERT_FALSE(LongClip().isEmpty());
    auto manager = TranscoderFeaturesManager::Create(m_model, s_store);
    RecordingHandler handler;
    manager->RegisterEventHandler(&handler);
    // Subscribes the manager to the model's events, so that here adding and removing files drives
    // the updates and not a direct call. The optional lets the test end the subscription before
    // the handler is taken out.
    std::optional<Core::ScopedEventRegistration<TranscoderModel, ITranscoderModelEvent>> events;
    events.emplace(m_model, manager.get());
    // The updates come at a time the test does not know, so it looks every 10 ms until the wanted
    // kind appears or 10 s have passed. The lock is held only while looking; held during the sleep
    // it would keep the handler from writing.
    const auto reaches = [&](TranscodingFeatures kind) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(handler.mutex);
                // find is used instead of the index operator, which would insert a default value
                // and could make a preset that was not told yet look like an answer.
                const auto it = handler.presets.find("mkv_h264_original");
                if (it != handler.presets.end() && it->second == kind)
                    return true;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
    };
    Add(LongClip(), "mkv_h264_original");
    EXPECT_TRUE(reaches(TranscodingFeatureNoReencoding));
    Add(LongClip(), "mkv_h264_original");
    ItemPtr picture = Add(MediaFixture::Path(Media::Png), "mkv_h264_original");
    ASSERT_TRUE(picture);
    // A preset tells a copy only while it can copy the files in the list. One picture among the
    // clips therefore takes the kind away, and removing that picture has to bring it back.
    EXPECT_TRUE(reaches(TranscodingFeatureNone)) << "a still picture is encoded";
    m_model.RemoveItem(picture->GetUid());
    EXPECT_TRUE(reaches(TranscodingFeatureNoReencoding));
    events.reset();
    manager->UnregisterEventHandler(&handler);
}

// --- the player's views -----------------------------------------------------------------------

// The mean difference of two RGBA pictures of one size, per channel value; 255 when they differ in size.
double MeanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888), y = b.convertToFormat(QImage::Format_RGBA8888);
    double sum = 0;
    // Walks over four bytes per pixel and leaves out the last, the alpha value. Hence the division
    // by three values per pixel and not four.
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 4; ++i)
            if (i % 4 != 3)
                sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    return sum / (x.width() * x.height() * 3.0);
}

// The picture the player shows at the position of the view.
QImage PlayerPictureAt(const Engine::ViewStreams& streams, int64_t position)
{
    Player::PlayerCoreImpl player;
    auto renderer = std::make_shared<RecordingRenderer>();
    player.SetVideoRenderer(renderer);
    player.SetStreams(streams.video, streams.audio.empty() ? nullptr : streams.audio.front());
    EXPECT_TRUE(WaitFor([&] { return renderer->Count() > 0; }));
    // The count is taken once the first picture has been shown. The wait after the seek is then
    // for a further picture, and the last one in the renderer is returned.
    const size_t shown = renderer->Count();
    player.Seek(position);
    EXPECT_TRUE(WaitFor([&] { return renderer->Count() > shown; }));
    return renderer->LastImage();
}

TEST_F(RunnerTest, TheOutputViewShowsWhatTheConversionWrites)
{
    ItemPtr item = Add(LongClip(), "mp4_h264_original");
    ASSERT_TRUE(item);
    auto video = item->GetVideoEditStreams();
    ASSERT_FALSE(video.empty());
    // The tags given here are the handles by which the views below leave single effects out. The
    // crop gives 320x240 and the turn makes it 240x320.
    video.front()->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(40, 20, 320, 240), "$$GUI_EFFECT_CROP$$");
    video.front()->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(90), "$$GUI_EFFECT_ROTATE$$");
    video.front()->AddSettings(std::make_shared<Proc::SettingsEffectColorFilter>(Proc::SettingsEffectColorFilter::FILTER_WOOD));
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
    ASSERT_EQ(out.result.outputs.size(), 1u);

    Engine::FrameExtractor converted;
    converted.Open(out.result.outputs.front());
    // The written file is decoded at 2 s, the same position at which the player is asked for its
    // picture, so that both show the same moment.
    const QImage written = converted.ExtractFrame(2000000);
    const QImage shown = PlayerPictureAt(Runner::GetViewStreams(*item, Proc::PLAY_MODE_OUTPUT_VIEW, {}), 2000000);
    EXPECT_EQ(shown.size(), QSize(240, 320));
    EXPECT_LT(MeanDifference(shown, written), 4.0);  // the encoder's loss only

    // The input view is the source as it is; an ignored tag leaves its effect out.
    EXPECT_EQ(PlayerPictureAt(Runner::GetViewStreams(*item, Proc::PLAY_MODE_INPUT_VIEW, {}), 0).size(), QSize(640, 360));
    // With the turn ignored, the crop still applies, so the picture is 320x240 lying on its side.
    EXPECT_EQ(PlayerPictureAt(Runner::GetViewStreams(*item, Proc::PLAY_MODE_OUTPUT_VIEW, {"$$GUI_EFFECT_ROTATE$$"}), 0).size(),
              QSize(320, 240));
    // A class the preview skips in this mode is left out too.
    video.front()->SetSkippedSettings(Proc::PLAY_MODE_OUTPUT_VIEW, {Proc::SettingsEffectCrop::CLASS_ID});
    // With the crop skipped, the turn works on the full source: 640x360 becomes 360x640.
    EXPECT_EQ(PlayerPictureAt(Runner::GetViewStreams(*item, Proc::PLAY_MODE_OUTPUT_VIEW, {}), 0).size(), QSize(360, 640));
}

TEST_F(RunnerTest, TheCropPagesInputViewIsTheEditedItemBeforeItsCropAndTurnAtTheSourcesSize)
{
    ItemPtr item = Add(LongClip(), "mp4_h264_original");
    ASSERT_TRUE(item);
    auto video = item->GetVideoEditStreams();
    ASSERT_FALSE(video.empty());
    video.front()->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(40, 20, 320, 240), "$$GUI_EFFECT_CROP$$");
    video.front()->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(90), "$$GUI_EFFECT_ROTATE$$");
    video.front()->AddSettings(std::make_shared<Proc::SettingsEffectColorFilter>(Proc::SettingsEffectColorFilter::FILTER_WOOD));
    auto fill = std::make_shared<Proc::SettingsEffectFixVertVideo>();
    fill->SetFrameInfo({1280, 720, 1, 1});
    video.front()->AddSettings(fill);
    // The page names its own two effects to be left out. The side fill carries no such tag and
    // must be dropped all the same, because it would change the frame on which the user draws the
    // crop.
    const auto streams = Runner::GetViewStreams(*item, Proc::PLAY_MODE_INPUT_VIEW, {"$$GUI_EFFECT_CROP$$", "$$GUI_EFFECT_ROTATE$$"});
    ASSERT_TRUE(streams.video);
    // The colour stays; the crop, the turn and the side fill, which would move the frame off
    // the source's pixels, do not.
    const auto& steps = streams.video->filters.video;
    // Exactly one colour step has to remain: with none the edit would be lost, with two it would
    // be applied twice.
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](const auto& s) { return std::holds_alternative<Engine::ColorLookStep>(s); }), 1);
    for (const auto& s : steps)
        EXPECT_TRUE(!std::holds_alternative<Engine::CropStep>(s) && !std::holds_alternative<Engine::TransposeStep>(s)
                    && !std::holds_alternative<Engine::SideFillStep>(s) && !std::holds_alternative<Engine::ResizeStep>(s));
    EXPECT_EQ(PlayerPictureAt(streams, 0).size(), QSize(640, 360));
    // Without a page's tags the input view is the source as it is.
    EXPECT_TRUE(Runner::GetViewStreams(*item, Proc::PLAY_MODE_INPUT_VIEW, {}).video->filters.video.empty());
}

TEST_F(RunnerTest, AnUnreadableSourceHasNoViewStreams)
{
    const QString copy = m_out.filePath("gone.mp4");
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), copy));
    ItemPtr item = Add(copy, "mp4_h264_original");
    ASSERT_TRUE(item);
    // The item was loaded while the file was there and still counts as valid. Asking for its
    // streams afterwards must throw instead of returning empty ones.
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_THROW(Runner::GetViewStreams(*item, Proc::PLAY_MODE_OUTPUT_VIEW, {}), Core::IOException);
}

struct DvdRow {
    const char* name;
    const char* source;  // the source's picture: size and pixel shape
    // The shape of one pixel, width to height. A 720x576 frame with 64:45 is shown like 1024x576,
    // that is 16:9; with 16:15 it is shown like 768x576, that is 4:3.
    const char* aspect;
    const char* expectedAspect;  // of the DVD written
};

void PrintTo(const DvdRow& row, std::ostream* os) { *os << row.name; }

class DvdAspectTest : public RunnerTest, public testing::WithParamInterface<DvdRow> {};

// The DVD preset's 720x576 frame is shown 4:3 or 16:9 by the shape of its pixels: a DVD
// keeps its own, a square-pixel source takes the nearer one, and the picture fills the frame
// as the command line's own DVD target writes it.
TEST_P(DvdAspectTest, WritesTheDvdPixelShapeOfThePicture)
{
    const DvdRow& row = GetParam();
    const QString source = MakeMedia(QString("dvd-%1.mpg").arg(row.name),
                                     {"-f", "lavfi", "-i", QString("testsrc=size=%1:rate=25:duration=1").arg(row.source), "-vf",
                                      QString("setsar=%1").arg(row.aspect), "-c:v", "mpeg2video", "-q:v", "2"});
    ASSERT_FALSE(source.isEmpty());
    // ffmpeg's own PAL DVD target made from the same source serves as the model for the shape and
    // the picture.
    const QString reference = MakeMedia(QString("dvd-%1-reference.mpg").arg(row.name), {"-i", source, "-target", "pal-dvd"});
    ASSERT_FALSE(reference.isEmpty());
    ItemPtr item = Add(source, "mpg_mpeg2_dvd");
    ASSERT_TRUE(item);
    Transcoder runner(m_model);
    const RunOutcome out = Run(runner, {item});
    ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();

    const ProbedFile ours = Probe(item->GetOutputPath().toQString()), theirs = Probe(reference);
    ASSERT_TRUE(ours.First("video") && theirs.First("video"));
    const ProbedStream& v = *ours.First("video");
    EXPECT_EQ(QString("%1x%2 %3:%4").arg(v.width).arg(v.height).arg(v.aspectNum).arg(v.aspectDen).toStdString(),
              std::string("720x576 ") + row.expectedAspect);
    // The fractions are compared by multiplying crosswise, so equal shapes match even if one file
    // stores them unreduced.
    EXPECT_EQ(v.aspectNum * theirs.First("video")->aspectDen, v.aspectDen * theirs.First("video")->aspectNum);
    // A picture from the middle of the clip is compared over the whole frame, which would show
    // black bars or a shifted picture. The limit is wide because two lossy encodes are compared.
    EXPECT_LT(PictureDifference(FrameAt(item->GetOutputPath().toQString(), 0.5), FrameAt(reference, 0.5)), 12);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DvdAspectTest,
                         testing::Values(DvdRow{"WideDvd", "720x576", "64/45", "64:45"},
                                         DvdRow{"StandardDvd", "720x576", "16/15", "16:15"},
                                         DvdRow{"WideSquarePixels", "1280x720", "1", "64:45"},
                                         DvdRow{"StandardSquarePixels", "640x480", "1", "16:15"}),
                         [](const auto& p) { return std::string(p.param.name); });


// The pixel format and transfer of a file's first video stream, as ffprobe reads them.
std::string ProbedColour(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=pix_fmt,color_transfer", "-of",
                        "csv=p=0", path});
    // A failure gives an empty text, which matches none of the expected values.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QStringList fields = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(',');
    return fields.mid(0, 2).join(',').toStdString();  // side data lists follow
}

// The mean brightness on a scale of 0 to 255, weighted by how strongly red, green and blue count
// in BT.709. A null picture gives -1, a value no real picture has.
double MeanLuma(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGBA8888);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const uchar* p = rgb.constScanLine(y) + 4 * x;
            sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        }
    return rgb.isNull() ? -1 : sum / (rgb.width() * rgb.height());
}

TEST_F(RunnerTest, AnHdrSourceIsToneMappedWhereThePresetCannotKeepItAndThePreviewShowsIt)
{
    // Ten-bit HEVC marked as HDR10: BT.2020 colours with the SMPTE 2084 transfer and metadata
    // about the mastering display. The transfer is what the output checks look for.
    const QString clip = MakeMedia("hdr10-phone.mp4",
                                   {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=1", "-c:v", "libx265", "-pix_fmt",
                                    "yuv420p10le", "-x265-params",
                                    "log-level=error:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc:range=limited:"
                                    "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1):max-cll=1000,400"});
    ASSERT_FALSE(clip.isEmpty());
    struct Row {
        const char* preset;
        const char* written;  // transfer and pixel format of the output
        bool toneMapped;
    };
    // An HDR picture is kept by the one preset whose output stays at ten bits; the eight-bit
    // outputs have to be BT.709, and that includes an HEVC one. The codec alone therefore does not
    // decide.
    for (const Row& row : {Row{"mp4_h264_480p", "yuv420p,bt709", true}, Row{"mkv_h264_original", "yuv420p,bt709", true},
                           Row{"smartphone_4k_hevc", "yuv420p,bt709", true}, Row{"mp4_h265_original", "yuv420p10le,smpte2084", false}}) {
        SCOPED_TRACE(row.preset);
        ItemPtr item = Add(clip, row.preset);
        ASSERT_TRUE(item);
        Transcoder runner(m_model);
        const RunOutcome out = Run(runner, {item});
        ASSERT_TRUE(out.result.success) << item->GetProcessingError().GetErrorDescription();
        ASSERT_EQ(out.result.outputs.size(), 1u);
        const QString output = QString::fromStdString(out.result.outputs.front().utf8string());
        EXPECT_EQ(ProbedColour(output), row.written);

        // Both views are taken at 0.3 s, the position used for the written file as well, so that
        // differences in brightness come from the tone mapping and not from the motion.
        const QImage shown = PlayerPictureAt(Runner::GetViewStreams(*item, Proc::PLAY_MODE_OUTPUT_VIEW, {}), 300000);
        const QImage source = PlayerPictureAt(Runner::GetViewStreams(*item, Proc::PLAY_MODE_INPUT_VIEW, {}), 300000);
        if (row.toneMapped) {
            Engine::FrameExtractor converted;
            converted.Open(out.result.outputs.front());
            const QImage written = converted.ExtractFrame(300000);
            // The preview must be as bright as the file. The next check wants the input view to
            // differ from it by more than 20, as otherwise two pictures that were both left
            // unmapped would pass.
            EXPECT_NEAR(MeanLuma(shown), MeanLuma(written), 3.0);
            EXPECT_GT(std::abs(MeanLuma(source) - MeanLuma(written)), 20.0) << "the file holds the picture tone-mapped";
        } else {
            // Kept HDR: the preview shows the frames as the input view does.
            EXPECT_NEAR(MeanLuma(shown), MeanLuma(source), 3.0);
        }
    }
}

}  // namespace
}  // namespace Tavrin::Test
