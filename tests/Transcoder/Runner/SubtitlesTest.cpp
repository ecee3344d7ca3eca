// Subtitles of an item converted for real: burnt-in lines change the picture where they
// are drawn, at the time they are due; a kept subtitle track is a stream of the output.
#include "ShippedPresetsTest.h"
#include "ClientAPI/PresetStorage.h"
#include "Core/AppLocations.h"
#include "Engine/MediaProbe.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Proc/Settings/SettingsSubtitleMixer.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/TranscoderModel.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Tavrin::Test {
namespace {

using namespace std::chrono_literals;
using ItemPtr = std::shared_ptr<DataItem>;

// Big white lines from 1 s to 2 s: the picture is flat grey, so any change is the text.
// The name has what graph text must quote.
QString SubtitleFile()
{
    // The static is filled on the first call only, so the file is written once per run and later
    // calls return the same path. A failed open yields an empty path, which is kept as well. The
    // file object closes when the lambda returns, so the text is on disk before anyone reads it.
    static const QString path = [] {
        const QString out = QDir(MediaFixture::Folder()).filePath("lines, it's: [1].srt");
        QFile f(out);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write("1\n00:00:01,000 --> 00:00:02,000\nWWWWWWWW\n\n");
        return out;
    }();
    return path;
}

// 3 s of flat grey with a tone; the MKV also carries the lines as its subtitle track.
QString GreyClip() { return MakeMedia("subtitles-grey.mp4", {"-f", "lavfi", "-i", "color=c=0x404040:s=320x240:r=10:d=3", "-f",
                                                              "lavfi", "-i", "sine=frequency=440:duration=3", "-c:v", "libx264",
                                                              "-preset", "ultrafast", "-c:a", "aac", "-shortest"}); }
QString GreyClipWithTrack()
{
    // The grey picture is input 0 and the subtitle file input 1, so the mapping gives video as
    // stream 0 and the subtitles as stream 1. There is no sound input here, unlike in the MP4.
    return MakeMedia("subtitles-grey.mkv", {"-f", "lavfi", "-i", "color=c=0x404040:s=320x240:r=10:d=3", "-i", SubtitleFile(), "-map",
                                            "0", "-map", "1", "-c:v", "libx264", "-preset", "ultrafast", "-c:s", "srt",
                                            "-metadata:s:s:0", "language=eng"});
}

// Mean absolute difference of the channels in the rows [top, bottom) of two frames.
double Difference(const QImage& a, const QImage& b, double top, double bottom)
{
    // Equal sizes are needed because the loop below reads both images at the same coordinates.
    if (a.isNull() || b.isNull() || a.size() != b.size()) {
        ADD_FAILURE() << "a frame is missing or of another size";
        return std::nan("");  // fails every comparison
    }
    double sum = 0;
    int n = 0;
    // The bounds are fractions of the height: for 240 rows, 0.6 to 1.0 covers rows 144 to 239, and
    // 0.0 to 0.4 covers rows 0 to 95.
    for (int y = static_cast<int>(top * a.height()); y < static_cast<int>(bottom * a.height()); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // A grey pixel near 64 that turns white adds about 3 * 191 to the sum and 3 to the
            // count. A mean above 8 therefore needs roughly 4 % of the compared pixels to become
            // white.
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
            n += 3;
        }
    // An empty row range gives 0 instead of a division by zero.
    return sum / std::max(n, 1);
}

// Every test gets its own model, queue and output folder, while the presets are shared by the
// suite. A test adds an item, attaches settings to it, converts it and then compares frames of the
// result with the unedited conversion.
class SubtitlesTest : public Tavrin::Test::ShippedPresetsTest {
protected:
    void SetUp() override
    {
        m_queue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_queue);
        // Outputs go to the test's temporary folder, not beside the source clips, which other
        // tests reuse.
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
    }

    ItemPtr Add(const QString& path, const std::string& presetId = "mkv_h264_original")
    {
        const std::size_t before = m_model.GetItemCount();
        m_model.AddItem(ioPath::from(path), s_store->GetPreset(presetId));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // Two things are awaited: the item must appear in the list, and the model must stop
        // loading. Running out of time is not reported here; the validity check below does that.
        while (std::chrono::steady_clock::now() < deadline
               && (m_model.GetItemCount() == before || (m_model.GetStatus() & TranscoderModel::StatusLoading)))
            std::this_thread::sleep_for(10ms);
        // The new item is taken to be the last one, which matters when Plain() has already put its
        // own item in the same model.
        ItemPtr item = m_model.GetItemByIndex(m_model.GetItemCount() - 1);
        EXPECT_TRUE(item && item->IsValidForTranscoding()) << path.toStdString();
        return item;
    }

    // Converts the item alone; the path of its output, empty after a failure.
    QString Convert(const ItemPtr& item, bool expectSuccess = true)
    {
        m_model.UpdateDestFilePathForItems();
        Transcoder runner(m_model);
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        Transcoder::TranscondingResult result;
        runner.SetItemChangedCallback([](std::uint32_t) {});
        runner.SetTotalProgressCallback([](int, int) {});
        runner.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& r) {
            std::lock_guard<std::mutex> lock(mutex);
            result = r;
            done = true;
            // Notifying while the mutex is held keeps the waiting thread from leaving and
            // destroying the condition variable during the call.
            cv.notify_all();
        });
        runner.Start({item});
        // The lock is taken only after the start, so the callback is free to finish first. The
        // wait checks the flag before sleeping, so an early result is not missed.
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(cv.wait_for(lock, 300s, [&] { return done; }));  // a guard against a hang only
        if (expectSuccess) {
            EXPECT_TRUE(result.success) << item->GetProcessingError().GetErrorDescription();
        }
        return result.success && !result.outputs.empty() ? result.outputs.front().toQString() : QString();
    }

    static std::shared_ptr<Proc::SettingsSubtitleMixer> BurnFile()
    {
        // A new mixer is made on each call, so a test can change its file, place, time or colours
        // without affecting another.
        auto mixer = std::make_shared<Proc::SettingsSubtitleMixer>();
        mixer->SetFilePath(SubtitleFile().toStdString());
        mixer->SetFontSize(40);
        return mixer;
    }

    static void Burn(const ItemPtr& item, std::shared_ptr<Proc::SettingsSubtitleMixer> mixer)
    {
        // The same mixer object goes to each video stream of the item, so callers finish setting
        // it up before this call.
        for (const auto& stream : item->GetVideoEditStreams())
            stream->AddSettings(mixer, "$$GUI_EFFECT_SUBTITLES");
    }

    // The unedited conversion of the grey clip, made once.
    QString Plain()
    {
        // Shared by all tests of the process, including the SubtitleStyle cases, so only the first
        // caller pays for the conversion.
        static QString plain;
        if (plain.isEmpty()) {
            const QString out = Convert(Add(GreyClip()));
            // The output lies in the calling test's temporary folder, which is deleted with the
            // fixture, so a copy is kept in the media folder for later tests.
            plain = QDir(MediaFixture::Folder()).filePath("subtitles-plain.mkv");
            // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
            QFile::remove(plain);
            QFile::copy(out, plain);
        }
        return plain;
    }

    TranscoderModel m_model;
    MediaInfoExtractorQueue::Ptr m_queue;
    QTemporaryDir m_out;
};

TEST_F(SubtitlesTest, BurntInLinesFromAFileAreDrawnLowInThePictureWhileTheyAreDue)
{
    const QString plain = Plain();
    const ItemPtr item = Add(GreyClip());
    ASSERT_TRUE(item);
    Burn(item, BurnFile());
    const QString out = Convert(item);
    ASSERT_FALSE(out.isEmpty());
    // Comparing with a plain conversion, not with the source, cancels the change made by encoding
    // itself. The times 0.5, 1.5 and 2.5 s lie half a second from the edges of the line, so
    // rounding to a frame of 0.1 s cannot matter.
    const QImage due = FrameAt(out, 1.5), plainDue = FrameAt(plain, 1.5);
    EXPECT_GT(Difference(due, plainDue, 0.6, 1.0), 8.0) << "no text at the bottom";
    EXPECT_LT(Difference(due, plainDue, 0.0, 0.4), 1.5) << "the top changed";
    EXPECT_LT(Difference(FrameAt(out, 0.5), FrameAt(plain, 0.5), 0.0, 1.0), 1.5) << "text before its time";
    EXPECT_LT(Difference(FrameAt(out, 2.5), FrameAt(plain, 2.5), 0.0, 1.0), 1.5) << "text after its time";
    const ProbedFile probed = Probe(out);
    EXPECT_EQ(probed.Count("subtitle"), 0);
    EXPECT_EQ(probed.Count("video"), 1);
    EXPECT_EQ(probed.Count("audio"), 1);
}

TEST_F(SubtitlesTest, AnEmptySubtitleFileFailsTheItemNamingTheFile)
{
    const ItemPtr item = Add(GreyClip());
    ASSERT_TRUE(item);
    const QString empty = QDir(m_out.path()).filePath("empty.srt");
    QFile file(empty);
    // Opening for writing creates the file with no content, so it exists and can be read but holds
    // no lines.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto mixer = BurnFile();
    mixer->SetFilePath(empty.toStdString());
    Burn(item, mixer);
    // Passing false drops only the check for success; a conversion that never reports back still
    // fails the test.
    EXPECT_TRUE(Convert(item, false).isEmpty());
    EXPECT_EQ(item->GetStatus(), DataItemStatusConversionError);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::SOURCE_FILE_IO_ERROR);
    EXPECT_EQ(item->GetProcessingError().GetFilePath(), empty.toStdString());
}

struct StyleRow {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::function<void(Proc::SettingsSubtitleMixer&)> set;
    double shownAt;               // seconds of the output
    // Rows are fractions of the height, from 0 at the top to 1 at the bottom. The space between
    // the two ranges is not checked, which leaves room for the edges of the text.
    double changedTop, changedBottom;  // rows where the text must be
    double keptTop, keptBottom;        // rows that must stay as they were
};

class SubtitleStyle : public SubtitlesTest, public testing::WithParamInterface<StyleRow> {};

TEST_P(SubtitleStyle, MovesTheLinesInPlaceAndTime)
{
    const StyleRow& row = GetParam();
    const QString plain = Plain();
    const ItemPtr item = Add(GreyClip());
    ASSERT_TRUE(item);
    auto mixer = BurnFile();
    // Applied after the defaults of BurnFile(), so the row changes one property and keeps the
    // rest.
    row.set(*mixer);
    Burn(item, mixer);
    const QString out = Convert(item);
    ASSERT_FALSE(out.isEmpty());
    const QImage edited = FrameAt(out, row.shownAt), unedited = FrameAt(plain, row.shownAt);
    EXPECT_GT(Difference(edited, unedited, row.changedTop, row.changedBottom), 8.0);
    EXPECT_LT(Difference(edited, unedited, row.keptTop, row.keptBottom), 1.5);
}

// For "Top", rows 0 to 83 must change and rows 132 to 239 must not. The time shift is in
// microseconds: 1000000 moves the line from 1-2 s to 2-3 s, so 2.5 s is its new middle.
INSTANTIATE_TEST_SUITE_P(
    Rows, SubtitleStyle,
    testing::Values(StyleRow{"Top", [](auto& m) { m.SetAlign(1); }, 1.5, 0.0, 0.35, 0.55, 1.0},
                    StyleRow{"Centre", [](auto& m) { m.SetAlign(2); }, 1.5, 0.35, 0.65, 0.8, 1.0},
                    StyleRow{"RaisedByTheShift", [](auto& m) { m.SetPositionShift(100); }, 1.5, 0.3, 0.75, 0.85, 1.0},
                    // Shown a second later: due at 2.5 s, not yet at 1.5 s.
                    StyleRow{"LaterBySynchronisation", [](auto& m) { m.SetTimeShift(1000000); }, 2.5, 0.6, 1.0, 0.0, 0.4}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SubtitlesTest, NotYetWhenSynchronisedLaterAndTheColourIsTheChosenOne)
{
    const QString plain = Plain();
    const ItemPtr item = Add(GreyClip());
    ASSERT_TRUE(item);
    auto mixer = BurnFile();
    mixer->SetTimeShift(1000000);
    mixer->SetTextColor(0xFFFF0000);  // opaque red
    // The outline is red too, so the edges of the letters count as red pixels.
    mixer->SetOutlineColor(0xFFFF0000);
    Burn(item, mixer);
    const QString out = Convert(item);
    ASSERT_FALSE(out.isEmpty());
    EXPECT_LT(Difference(FrameAt(out, 1.5), FrameAt(plain, 1.5), 0.0, 1.0), 1.5) << "drawn before its shifted time";
    const QImage shown = FrameAt(out, 2.5);
    int red = 0;
    for (int y = shown.height() / 2; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // Adds 1 for a clearly red pixel. The limits leave room for colours blurred by
            // encoding, yet the grey background fails on red and white text fails on green and
            // blue.
            red += c.red() > 160 && c.green() < 90 && c.blue() < 90;
        }
    // The lower half has 320 * 120 = 38400 pixels, so about 0.5 % is enough. A missing frame has
    // no pixels, leaves the count at 0 and fails here.
    EXPECT_GT(red, 200) << "no red text";
}

TEST_F(SubtitlesTest, TheSourcesOwnTrackIsBurntInAndNotKeptAsAStream)
{
    const ItemPtr item = Add(GreyClipWithTrack());
    ASSERT_TRUE(item);
    ASSERT_EQ(item->GetSubtitleStreamsInfo().size(), 1u);
    auto mixer = std::make_shared<Proc::SettingsSubtitleMixer>();
    mixer->SetStreamIndex(0);
    mixer->SetFontSize(40);
    Burn(item, mixer);
    const QString out = Convert(item);
    ASSERT_FALSE(out.isEmpty());
    // Made from the MP4, but its picture has the same grey, size and frame rate, so the frames can
    // be compared.
    const QString plain = Plain();
    EXPECT_GT(Difference(FrameAt(out, 1.5), FrameAt(plain, 1.5), 0.6, 1.0), 8.0);
    EXPECT_LT(Difference(FrameAt(out, 0.5), FrameAt(plain, 0.5), 0.0, 1.0), 1.5);
    EXPECT_EQ(Probe(out).Count("subtitle"), 0);
}

TEST_F(SubtitlesTest, AChosenTrackIsKeptAsASubtitleStream)
{
    const ItemPtr item = Add(GreyClipWithTrack());
    ASSERT_TRUE(item);
    // The subtitles are stream 1 of this clip, after the video at 0. The choice is then carried
    // into the item's settings by the next call, before the conversion.
    ASSERT_TRUE(item->GetSubtitlesManager()->SetStreamChecked(1));
    item->UpdateSubtitlesSettings();
    const QString out = Convert(item);
    ASSERT_FALSE(out.isEmpty());
    const ProbedFile probed = Probe(out);
    ASSERT_EQ(probed.Count("subtitle"), 1);
    EXPECT_EQ(probed.First("subtitle")->language, "eng");
    // The track holds a single line, which is stored as one packet.
    EXPECT_EQ(probed.First("subtitle")->frames, 1);
    EXPECT_LT(Difference(FrameAt(out, 1.5), FrameAt(Plain(), 1.5), 0.0, 1.0), 1.5) << "a kept track is not drawn";
}

TEST_F(SubtitlesTest, BurntInLinesKeepTheirSourceTimeThroughACut)
{
    const QString plain = Plain();
    const ItemPtr item = Add(GreyClip());
    ASSERT_TRUE(item);
    Burn(item, BurnFile());
    // Keep [1.2 s, 3 s): the line, due from 1 s to 2 s of the source, shows in the first 0.8 s.
    auto cut = std::make_shared<Proc::SettingsFilterCutController>();
    // Times are in microseconds. Together the two intervals leave 1.2 s to 3 s of the source, so
    // output time is source time minus 1.2 s.
    cut->AddInterval(0, Proc::SettingsFilterCutController::WHOLE_ITEM, 0, true);
    cut->AddInterval(1200000, 3000000, 0, false);
    item->SetItemSettings(cut);
    const QString out = Convert(item);
    ASSERT_FALSE(out.isEmpty());
    // Output 0.3 s is source 1.5 s, when the line is due, and output 1.2 s is source 2.4 s, when
    // it is over. Had the line followed output time, it would show from 1 s to 2 s and both checks
    // would fail. The uncut clip serves for comparison because its picture is the same grey
    // throughout.
    EXPECT_GT(Difference(FrameAt(out, 0.3), FrameAt(plain, 0.3), 0.6, 1.0), 8.0) << "the line is missing";
    EXPECT_LT(Difference(FrameAt(out, 1.2), FrameAt(plain, 1.2), 0.0, 1.0), 1.5) << "the line outlived its time";
}

}  // namespace
}  // namespace Tavrin::Test
