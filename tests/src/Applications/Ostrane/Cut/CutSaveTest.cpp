// Saving fragments, splitting and converting a cut item with the real engine on files made
// at test time; what comes out is read back by probing and decoding it.
#include "Engine/MediaProbe.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutController.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/TranscoderController.h"
#include "src/Applications/Ostrane/Features/Cut/Entities/IItemCollection.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/CutItemSplitter.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutControllerFactory.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"
#include "support/MediaFixture.h"
#include "tests/Transcoder/Runner/ShippedPresetsTest.h"

#include "CutFakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Tavrin::Test {
namespace {

using namespace std::chrono_literals;
using namespace Tavrin::Converter;
using ItemPtr = std::shared_ptr<DataItem>;
// Interval times count in microseconds, so 4 * S is the four-second mark of the source.
constexpr std::int64_t S = 1000000;

// 10 s, 320x180 at 25 fps with a key frame every second, H.264 + AAC: what the
// "original" presets write, so a lossless save can copy its packets.
QString TenSeconds()
{
    // The static makes the file on the first call and hands the same path to later calls, so the
    // tests share one source and must not change it. Setting both -g and -keyint_min to 25 with
    // scene-cut detection off pins key frames to 25 frames, one second at 25 fps; an extra key
    // frame would upset the tolerance of the lossless test.
    static const QString path = MakeMedia(
        "holiday.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=10", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=48000:duration=10", "-c:v", "libx264", "-preset", "ultrafast", "-g",
                        "25", "-keyint_min", "25", "-sc_threshold", "0", "-c:a", "aac", "-ac", "2", "-shortest"});
    return path;
}

QString ThirtySeconds()
{
    // There is no audio here, and at 10 fps a frame lasts 0.1 s, which is where the 0.11 s
    // duration tolerances of the tests on this clip come from.
    static const QString path = MakeMedia("long30.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=30",
                                                         "-c:v", "libx264", "-preset", "ultrafast", "-g", "10"});
    return path;
}

// Records what the saver reports and on which thread.
struct SaveObserver : UseCases::ITranscoderControllerObserver {
    // done is set last, after the result fields are filled, because the wait loop in Save stops on
    // it.
    void OnSaveCompleted(bool ok, const std::map<ioPath, std::vector<ioPath>>& f) override
    {
        events.push_back("completed");
        success = ok;
        folders = f;
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
        done = true;
    }
    void OnTotalProgressChanged(const Progress& p) override
    {
        events.push_back(std::to_string(p.percent));
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    }
    void OnSaveStarted() override { events.push_back("started"); }
    void OnSaveRefused() override
    {
        events.push_back("refused");
        done = true;
    }

    std::vector<std::string> events;
    std::map<ioPath, std::vector<ioPath>> folders;
    bool success = false;
    bool done = false;
    // Starts true and is combined with &&, so one callback on a wrong thread leaves it false
    // whatever follows.
    bool onGuiThread = true;
};

// The events after the last "started", without the running percentages.
std::vector<std::string> Ending(const std::vector<std::string>& events)
{
    // Keeps "completed", "100" and "0" and then at most the last three of them. For example
    // started, 0, 40, 100, completed, 0 is filtered to 0, 100, completed, 0 and trimmed to 100,
    // completed, 0.
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e == "completed" || e == "100" || e == "0")
            out.push_back(e);
    while (out.size() > 3)
        out.erase(out.begin());
    return out;
}

class CutSaveTest : public ShippedPresetsTest {
protected:
    void SetUp() override
    {
        m_queue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_queue);
        // Output goes to the temporary folder of this fixture instead of next to the shared
        // source. Since gtest builds a new fixture for each test, a name such as holiday_3.mp4 is
        // free again at the start of the next one.
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
    }

    ItemPtr Add(const QString& path, const std::string& presetId)
    {
        // Loading goes on after AddItem returns, so the count taken before the call is what shows
        // that the item has arrived.
        const std::size_t before = m_model.GetItemCount();
        m_model.AddItem(ioPath::from(path), s_store->GetPreset(presetId));
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // Both conditions are needed: the count alone could let through an item that is still
        // loading, and the status alone could be read before loading has begun. After 20 s the
        // wait gives up and the check below reports the file.
        while (std::chrono::steady_clock::now() < deadline
               && (m_model.GetItemCount() == before || (m_model.GetStatus() & TranscoderModel::StatusLoading)))
            std::this_thread::sleep_for(10ms);
        ItemPtr item = m_model.GetItemByIndex(m_model.GetItemCount() - 1);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value; the tests therefore assert on the returned item themselves.
        EXPECT_TRUE(item && item->IsValidForTranscoding()) << path.toStdString();
        m_model.UpdateDestFilePathForItems();
        return item;
    }

    // Saves the fragments through a saver of its own and waits for the end.
    SaveObserver Save(const ItemPtr& item, const std::vector<CutInterval>& fragments, bool starts = true)
    {
        Adapters::TranscoderController saver(std::make_shared<Transcoder>(m_model));
        SaveObserver observer;
        // Registered before the save begins, so that a report made during SaveIntervals is not
        // missed.
        saver.RegisterEventHandler(&observer);
        auto proxy = std::make_shared<Entities::DataItemProxy>();
        proxy->SetActiveItem(item);
        saver.SetItem(proxy);
        saver.SetIntervals(fragments);
        saver.SaveIntervals();
        // Read before any events are pumped here, so it shows whether SaveIntervals itself got
        // work going. A caller that expects the save to fail at once passes starts as false.
        EXPECT_EQ(saver.IsProcessing(), starts);
        QElapsedTimer guard;  // only against a hang
        guard.start();
        // The reports are expected on the GUI thread, which is this one, so the loop has to run
        // the event queue; merely sleeping would hold back queued callbacks. The limit is 300000
        // ms, five minutes.
        while (!observer.done && guard.elapsed() < 300000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(observer.done);
        EXPECT_FALSE(saver.IsProcessing());
        // The saver holds a pointer to a local object, so it is taken back before the function
        // returns.
        saver.UnregisterEventHandler(&observer);
        return observer;
    }

    ioPath OnlyOutput(const SaveObserver& o) const
    {
        // Anything but one folder with one file gives an empty path, which keeps front() from
        // being called on an empty container and makes the callers' name checks fail.
        EXPECT_EQ(o.folders.size(), 1u);
        if (o.folders.empty() || o.folders.begin()->second.size() != 1)
            return {};
        return o.folders.begin()->second.front();
    }

    TranscoderModel m_model;
    MediaInfoExtractorQueue::Ptr m_queue;
    QTemporaryDir m_out;
};

// True when part is a contiguous run of whole.
bool IsRunOf(const std::vector<std::string>& part, const std::vector<std::string>& whole)
{
    // std::search finds an empty sequence at the start of any other, so without the first test an
    // output with no packets would count as copied.
    return !part.empty() && std::search(whole.begin(), whole.end(), part.begin(), part.end()) != whole.end();
}

TEST_F(CutSaveTest, ALosslessFragmentSaveCopiesTheSourcePacketsOfThatSpan)
{
    ASSERT_FALSE(TenSeconds().isEmpty());
    m_model.SetLosslessConversionEnabled(true);
    ItemPtr item = Add(TenSeconds(), "mp4_h264_original");
    ASSERT_TRUE(item);
    // The fields are the fragment's number, its start, its end and whether it is deleted. The
    // number returns in the file name, here as holiday_3.mp4.
    const SaveObserver saved = Save(item, {{3, 4 * S, 7 * S, false}});

    EXPECT_TRUE(saved.success);
    EXPECT_TRUE(saved.onGuiThread);
    // Save stops pumping once "completed" is seen, so the closing 0 has to be delivered in the
    // same processEvents call.
    EXPECT_EQ(Ending(saved.events), (std::vector<std::string>{"100", "completed", "0"}));
    const ioPath output = OnlyOutput(saved);
    EXPECT_EQ(output.filename().utf8string(), "holiday_3.mp4");
    EXPECT_EQ(output.parent_path(), item->GetOutputPath().parent_path());

    const auto packets = PacketChecksums(output.toQString(), "video");
    EXPECT_TRUE(IsRunOf(packets, PacketChecksums(TenSeconds(), "video"))) << "copied, not encoded";
    const ProbedFile probed = Probe(output.toQString());
    ASSERT_TRUE(probed.First("video"));
    // The span is 7 - 4 = 3 s, but copied video can start cleanly only at a key frame, and the
    // source has one per second.
    EXPECT_NEAR(probed.First("video")->durationSeconds, 3.0, 1.0) << "within one key-frame interval";
    EXPECT_TRUE(QFile::exists(TenSeconds())) << "the source stays";
}

TEST_F(CutSaveTest, ASecondSaveOfTheFragmentTakesAFreeName)
{
    ASSERT_FALSE(TenSeconds().isEmpty());
    m_model.SetLosslessConversionEnabled(true);
    ItemPtr item = Add(TenSeconds(), "mp4_h264_original");
    ASSERT_TRUE(item);
    const ioPath first = OnlyOutput(Save(item, {{3, 4 * S, 5 * S, false}}));
    // Same number and same span as the first save, so both ask for the same name.
    const ioPath second = OnlyOutput(Save(item, {{3, 4 * S, 5 * S, false}}));
    EXPECT_EQ(first.filename().utf8string(), "holiday_3.mp4");
    EXPECT_NE(second, first);
    EXPECT_TRUE(first.exists());
    // Also needed because the inequality above would hold for the empty path that OnlyOutput
    // returns when there is no single file.
    EXPECT_TRUE(second.exists());
}

TEST_F(CutSaveTest, AFragmentOfAnotherSizeIsEncodedToItsExactSpan)
{
    ASSERT_FALSE(TenSeconds().isEmpty());
    ItemPtr item = Add(TenSeconds(), "mp4_h264_480p");
    ASSERT_TRUE(item);
    const SaveObserver saved = Save(item, {{2, 4 * S, 7 * S, false}});
    ASSERT_TRUE(saved.success);
    const QString output = OnlyOutput(saved).toQString();
    const ProbedFile probed = Probe(output);
    ASSERT_TRUE(probed.First("video"));
    // A frame at 25 fps lasts 0.04 s; the remaining 0.001 leaves room for rounding.
    EXPECT_NEAR(probed.First("video")->durationSeconds, 3.0, 0.041) << "within one frame";
    EXPECT_FALSE(IsRunOf(PacketChecksums(output, "video"), PacketChecksums(TenSeconds(), "video")));
    // The first picture is the source's at 4 s, not at 0 s.
    const QImage first = FrameAt(output, 0).scaled(32, 18);
    // Mean grey difference per pixel on a scale of 0 to 255, over 32 x 18 = 576 pixels. Shrinking
    // both pictures to one size makes them comparable although the preset changes the resolution,
    // and evens out compression noise.
    const auto difference = [&](double at) {
        const QImage source = FrameAt(TenSeconds(), at).scaled(32, 18);
        double sum = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 32; ++x)
                sum += std::abs(qGray(first.pixel(x, y)) - qGray(source.pixel(x, y)));
        return sum / (32 * 18);
    };
    EXPECT_LT(difference(4.0), difference(0.0));
    // An absolute limit as well, since a wrong picture could still happen to be slightly nearer to
    // 4 s than to 0 s.
    EXPECT_LT(difference(4.0), 12.0);
}

TEST_F(CutSaveTest, ASaveWhoseFolderCannotBeMadeStillEnds)
{
    ASSERT_FALSE(TenSeconds().isEmpty());
    ItemPtr item = Add(TenSeconds(), "mp4_h264_original");
    ASSERT_TRUE(item);
    // A plain file stands where the output path needs a folder, so file/sub cannot be created.
    QFile blocker(m_out.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    item->SetOutputPath(ioPath::from(m_out.filePath("file/sub/holiday.mp4")));
    const SaveObserver saved = Save(item, {{1, 0, 1 * S, false}}, false);
    EXPECT_FALSE(saved.success);
    // The first event is already the completion: no start and no progress come before it, yet the
    // listener still learns that the save has ended.
    EXPECT_EQ(saved.events.front(), "completed");
}

TEST_F(CutSaveTest, AConvertedItemWithADeletedMiddleLastsTwentySeconds)
{
    ASSERT_FALSE(ThirtySeconds().isEmpty());
    ItemPtr item = Add(ThirtySeconds(), "mp4_h264_480p");
    ASSERT_TRUE(item);
    auto proxy = std::make_shared<Entities::DataItemProxy>();
    proxy->SetActiveItem(item);
    // The controller is a temporary that is gone after this statement, so the cut has to live in
    // the item, where the next line reads it.
    Adapters::CutController(proxy).IntervalsErased({{10 * S, 20 * S, CutInterval::NOPTS}});
    // Measured against the probed duration, as a container need not report exactly 30 s.
    EXPECT_EQ(item->GetDestinationDuration(false), item->GetSourceDuration() - 10 * S);

    Transcoder runner(m_model);
    // This test sleeps without pumping events, so the callback has to come from another thread.
    // The result is written before the atomic flag is set, so whoever sees done as true also sees
    // the whole result.
    std::atomic<bool> done{false};
    Transcoder::TranscondingResult result;
    runner.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& r) {
        result = r;
        done = true;
    });
    runner.Start({item});
    for (int i = 0; i < 30000 && !done; ++i)  // only against a hang
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(result.success);
    const QString output = result.outputs.front().toQString();
    const ProbedFile probed = Probe(output);
    ASSERT_TRUE(probed.First("video"));
    EXPECT_NEAR(probed.First("video")->durationSeconds, 20.0, 0.11);
    // testsrc2 moves over time: the picture at output 10 s is the source's at 20 s.
    const QImage after = FrameAt(output, 10.0).scaled(32, 18);
    // If the cut were ignored, the output at 10 s would match the source at 10 s and d10 would be
    // the smaller sum. The sums stay undivided because both cover the same 576 pixels.
    const QImage at20 = FrameAt(ThirtySeconds(), 20.0).scaled(32, 18);
    const QImage at10 = FrameAt(ThirtySeconds(), 10.0).scaled(32, 18);
    double d20 = 0, d10 = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 32; ++x) {
            d20 += std::abs(qGray(after.pixel(x, y)) - qGray(at20.pixel(x, y)));
            d10 += std::abs(qGray(after.pixel(x, y)) - qGray(at10.pixel(x, y)));
        }
    EXPECT_LT(d20, d10);
}

// Collects the items the splitter adds so that they can be passed to the transcoder; removals are
// ignored.
struct ModelCollection : Entities::IItemCollection {
    void AddItem(const ItemPtr& item, const ItemPtr&) override { added.push_back(item); }
    void RemoveItem(const ItemPtr&) override {}
    std::vector<ItemPtr> added;
};

TEST_F(CutSaveTest, SplitItemsConvertToTheirKeptSpans)
{
    ASSERT_FALSE(ThirtySeconds().isEmpty());
    ItemPtr item = Add(ThirtySeconds(), "mp4_h264_480p");
    ASSERT_TRUE(item);
    const std::int64_t d = item->GetSourceDuration();
    // The middle interval is flagged as deleted, which leaves two spans of about 10 s. The last
    // one ends at the probed duration instead of at 30 * S.
    item->SetCutIntervals({{1, 0, 10 * S, false}, {2, 10 * S, 20 * S, true}, {3, 20 * S, d, false}});
    auto proxy = std::make_shared<Entities::DataItemProxy>();
    proxy->SetActiveItem(item);
    auto presenter = std::make_shared<FakeCutPresenter>();
    presenter->mode = UseCases::CutIntervalsSaveMode::SeparateFiles;
    ModelCollection list;
    UseCases::CutItemSplitter(proxy, presenter, std::make_shared<UseCases::CutControllerFactory>(), list).SplitCutIntervals();
    ASSERT_EQ(list.added.size(), 2u);

    Transcoder runner(m_model);
    std::atomic<bool> done{false};
    Transcoder::TranscondingResult result;
    runner.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& r) {
        result = r;
        done = true;
    });
    runner.Start(list.added);
    for (int i = 0; i < 30000 && !done; ++i)  // only against a hang
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(result.success);
    // Asserted, not just expected, because the lines below index both outputs.
    ASSERT_EQ(result.outputs.size(), 2u);
    EXPECT_EQ(result.outputs[0].filename().utf8string(), "long30_01.mp4");
    // The second file is 03, not 02: a kept span carries its own interval number, and the deleted
    // one leaves a gap.
    EXPECT_EQ(result.outputs[1].filename().utf8string(), "long30_03.mp4");
    for (const auto& output : result.outputs) {
        const ProbedFile probed = Probe(output.toQString());
        ASSERT_TRUE(probed.First("video"));
        EXPECT_NEAR(probed.First("video")->durationSeconds, 10.0, 0.11) << output;
    }
}

}  // namespace
}  // namespace Tavrin::Test
