// A crop, turns and mirrors made through the crop and rotate controllers, converted by the
// runner: ffprobe reads the output size back and the decoded picture shows the chosen part
// of the source the right way round.
#include "CropRotateMedia.h"

#include "Engine/MediaProbe.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropController.h"
#include "src/Applications/Ostrane/Features/Rotate/Adapters/RotateController.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Tavrin::Test {
namespace {

using namespace std::chrono_literals;
using Type = Converter::UseCases::IRotatePresenterObserver::EffectType;

// Which of the source's four colours a decoded pixel is.
std::string ColourName(const QColor& c)
{
    // Video encoding and the colour conversion shift pixels away from the pure values, so the
    // nearest of the four colours is taken instead of an exact match.
    const std::vector<std::pair<std::string, QColor>> named{
        {"red", QColor(255, 0, 0)}, {"lime", QColor(0, 255, 0)}, {"blue", QColor(0, 0, 255)}, {"yellow", QColor(255, 255, 0)}};
    std::string best;
    // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075, so the first
    // colour is always accepted and the result is never left empty.
    int bestDistance = 1 << 30;
    for (const auto& [name, n] : named) {
        const int d = (c.red() - n.red()) * (c.red() - n.red()) + (c.green() - n.green()) * (c.green() - n.green())
                      + (c.blue() - n.blue()) * (c.blue() - n.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

// Reads the size with a tool separate from the converter. A timeout, a failed start or a non-zero
// exit gives a default QSize, which is -1 by -1 and equals no expected size.
QSize FfprobeSize(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "csv=p=0:s=x", path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // The output is one line such as "160x240"; trimming removes the line end before the split,
    // and anything but two parts counts as a failure.
    const QStringList wh = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split('x');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// Positions are fractions, so the same kind of point works for outputs of different sizes. They
// must stay below 1, or the pixel would fall outside the picture.
struct Sample {
    double x, y;  // fractions of the output picture
    const char* colour;
};

// One edit, applied in the order before, crop, after, with the output size and the colours it must
// give.
struct EditRow {
    const char* name;
    std::vector<Type> before;  // clicks before the crop
    // In fractions of the source: (0.5, 0, 0.5, 1) is the right half, 160x240 out of 320x240.
    QRectF crop;               // empty: no crop
    std::vector<Type> after;   // clicks after the crop
    QSize size;
    std::vector<Sample> samples;
};

class CropRotateConversion : public testing::TestWithParam<EditRow> {
protected:
    // The extraction queue is in place before an item is added, because Add waits for the loading
    // to finish. Outputs go to the fixture's own folder and not beside the source clip, which
    // other tests share.
    void SetUp() override
    {
        m_queue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_queue);
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
    }

    // Adds the file and polls until it has loaded, for at most 10 seconds. An item count above
    // zero is not enough, since the item may still be loading. After a timeout the item is
    // returned as it is, so the caller has to check that it can be converted.
    std::shared_ptr<DataItem> Add(const QString& path, const std::string& presetId)
    {
        m_model.AddItem(ioPath::from(path), CataloguePreset(presetId));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline
               && (m_model.GetItemCount() == 0 || (m_model.GetStatus() & TranscoderModel::StatusLoading)))
            std::this_thread::sleep_for(10ms);
        return m_model.GetItemCount() ? m_model.GetItemByIndex(0) : nullptr;
    }

    // Turns the runner's callback into a blocking call. The result is written and read under the
    // mutex.
    Transcoder::TranscondingResult Convert(const std::shared_ptr<DataItem>& item)
    {
        m_model.UpdateDestFilePathForItems();
        Transcoder runner(m_model);
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Transcoder::TranscondingResult> result;
        runner.SetItemChangedCallback([](std::uint32_t) {});
        runner.SetTotalProgressCallback([](int, int) {});
        runner.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& r) {
            std::lock_guard<std::mutex> lock(mutex);
            result = r;
            done.notify_all();
        });
        runner.Start({item});
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate makes this return at once if the result came before the wait began, and it
        // ignores spurious wake-ups. After 120 seconds without a result, a default-constructed one
        // is returned.
        done.wait_for(lock, 120s, [&] { return result.has_value(); });
        return result.value_or(Transcoder::TranscondingResult{});
    }

    // Declared first so that the folder is removed last, after the members below it have been
    // destroyed.
    QTemporaryDir m_out;
    TranscoderModel m_model;
    MediaInfoExtractorQueue::Ptr m_queue;
};

TEST_P(CropRotateConversion, TheOutputHasTheChosenPartTheRightWayRound)
{
    const EditRow& row = GetParam();
    const auto item = Add(QuadrantClip(), "mp4_h264_original");
    ASSERT_TRUE(item && item->IsValidForTranscoding());
    // Both controllers work on the same item, so the crop and the turns meet in a single
    // conversion.
    Converter::Adapters::CropController crop;
    Converter::Adapters::RotateController rotate;
    crop.SetCurrentItem(item);
    rotate.SetCurrentItem(item);
    for (const Type t : row.before)
        rotate.SetEffectState(true, t);
    // An empty rectangle stands for a row without a crop, and the crop controller is then not
    // called at all.
    if (!row.crop.isEmpty())
        crop.ApplyEffect(row.crop);
    // A quarter turn swaps the sides of what was cut: the right half, 160x240, turned clockwise
    // comes out as 240x160. A top half of 320x120 turned counter-clockwise comes out as 120x320
    // with its right side, lime, on top.
    for (const Type t : row.after)
        rotate.SetEffectState(true, t);

    const auto result = Convert(item);
    ASSERT_TRUE(result.success) << item->GetProcessingError().GetErrorDescription();
    // Required before front() is called on the list below.
    ASSERT_EQ(result.outputs.size(), 1u);
    const QString output = QString::fromStdString(result.outputs.front().utf8string());
    EXPECT_EQ(FfprobeSize(output), row.size);
    const QImage picture = FrameAt(output, 0.5);
    // The sample points are computed from the picture's size, so a wrong size ends the test here
    // and does not go on to report misleading colours.
    ASSERT_EQ(picture.size(), row.size);
    for (const Sample& s : row.samples) {
        // For the right half, (0.5, 0.25) of 160x240 is pixel (80, 60), which is 60 rows above the
        // lime and yellow border. The samples keep this far from the borders because compression
        // blends colours there.
        const QPoint at(static_cast<int>(s.x * picture.width()), static_cast<int>(s.y * picture.height()));
        EXPECT_EQ(ColourName(picture.pixelColor(at)), s.colour) << "at " << s.x << ", " << s.y;
    }
}

// The source: red top-left, lime top-right, blue bottom-left, yellow bottom-right, 320x240.
INSTANTIATE_TEST_SUITE_P(
    Edits, CropRotateConversion,
    testing::Values(
        EditRow{"RightHalf", {}, QRectF(0.5, 0, 0.5, 1), {}, QSize(160, 240), {{0.5, 0.25, "lime"}, {0.5, 0.75, "yellow"}}},
        // A clockwise turn takes the top to the right.
        EditRow{"RightHalfTurnedClockwise", {}, QRectF(0.5, 0, 0.5, 1), {Type::RotateClockwise}, QSize(240, 160),
                {{0.25, 0.5, "yellow"}, {0.75, 0.5, "lime"}}},
        // The frame is drawn on the source, so a turn made first does not move what it cuts out.
        EditRow{"TurnedCounterClockwiseBeforeTheTopHalfWasCut", {Type::RotateCounterClockwise}, QRectF(0, 0, 1, 0.5), {},
                QSize(120, 320), {{0.5, 0.25, "lime"}, {0.5, 0.75, "red"}}},
        EditRow{"MirroredLeftToRight", {Type::FlipHorizontally}, QRectF(), {}, QSize(320, 240),
                {{0.25, 0.25, "lime"}, {0.75, 0.25, "red"}, {0.25, 0.75, "yellow"}, {0.75, 0.75, "blue"}}},
        EditRow{"LeftHalfUpsideDown", {}, QRectF(0, 0, 0.5, 1), {Type::FlipVertically}, QSize(160, 240),
                {{0.5, 0.25, "blue"}, {0.5, 0.75, "red"}}},
        EditRow{"HalfTurnIsBothMirrors", {Type::RotateClockwise, Type::RotateClockwise}, QRectF(), {}, QSize(320, 240),
                {{0.25, 0.25, "yellow"}, {0.75, 0.75, "red"}}}),
    [](const testing::TestParamInfo<EditRow>& row) { return row.param.name; });

}  // namespace
}  // namespace Tavrin::Test
