// A quality chosen in the editors reaches the conversion: the same clip converted at two
// settings, measured by what ffprobe reads back from the files.
#include "QualityEditorFixture.h"

#include "Transcoder/Runner/Transcoder.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityController.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <iostream>

namespace Tavrin::Test {
namespace {

using namespace Converter;

class QualityConversionTest : public QualityEditorFixture {
protected:
    // Converts the item into the file and returns its path; empty on failure.
    QString Convert(const std::shared_ptr<DataItem>& item, const QString& name)
    {
        item->SetOutputPath(ioPath::from(m_out.filePath(name)));
        std::promise<Transcoder::TranscondingResult> done;
        Transcoder runner(m_model);
        runner.SetItemChangedCallback([](std::uint32_t) {});
        runner.SetTotalProgressCallback([](int, int) {});
        runner.SetTranscondingResultCallback([&done](const Transcoder::TranscondingResult& r) { done.set_value(r); });
        runner.Start({item});
        auto result = done.get_future();
        if (result.wait_for(std::chrono::seconds(120)) != std::future_status::ready)
            return {};
        const auto outcome = result.get();
        EXPECT_TRUE(outcome.success) << item->GetProcessingError().GetErrorDescription();
        return outcome.success && outcome.outputs.size() == 1 ? outcome.outputs.front().toQString() : QString();
    }

    // ffprobe's bit_rate of the first stream of the kind ("v" or "a"), bit/s.
    static double StreamBitrate(const QString& path, const char* kind)
    {
        QProcess probe;
        probe.start("ffprobe", {"-v", "error", "-select_streams", QString::fromLatin1(kind) + ":0", "-show_entries",
                                "stream=bit_rate", "-of", "default=noprint_wrappers=1:nokey=1", path});
        probe.waitForFinished(30000);
        return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
    }

    QTemporaryDir m_out;
};

TEST_F(QualityConversionTest, AVideoBitrateChosenInTheEditorIsTheOneWritten)
{
    const auto uid = GivenLoadedItem(Media::Mp4, VideoPreset("mp4", "h264", "aac"));
    auto convertAt = [&](std::uint64_t bitrate, const QString& name) {
        VideoQualityController controller(m_model, nullptr);
        controller.SetItem(uid);
        controller.SetBitrate(bitrate);
        controller.Accept();
        return Convert(Item(uid), name);
    };
    const QString low = convertAt(150000, "low.mp4");
    const QString high = convertAt(1500000, "high.mp4");
    ASSERT_FALSE(low.isEmpty());
    ASSERT_FALSE(high.isEmpty());
    const double lowRate = StreamBitrate(low, "v");
    const double highRate = StreamBitrate(high, "v");
    ASSERT_GT(lowRate, 0);
    // The tiny test picture needs far less than 1.5 Mbit/s, so x264 lands near 3x, and how near
    // depends on its threads; a bitrate that is not honoured gives about 1x.
    EXPECT_GT(highRate, 2 * lowRate) << lowRate << " vs " << highRate;
    // The audio stream is the same in both, so the files differ by the video's share.
    EXPECT_GT(QFileInfo(high).size(), QFileInfo(low).size());
    std::cout << "video bit_rate at 150 kbit/s: " << lowRate << ", at 1.5 Mbit/s: " << highRate << "\n";
}

TEST_F(QualityConversionTest, AVideoVbrQualityChosenInTheEditorMakesTheFileSmallerOrLarger)
{
    const auto uid = GivenLoadedItem(Media::Mp4, VideoPreset("mp4", "h264", "aac"));
    auto convertAt = [&](int quality, const QString& name) {
        VideoQualityController controller(m_model, nullptr);
        controller.SetItem(uid);
        controller.SetBitrateType(VBR);
        controller.SetVBRQuality(quality);
        controller.Accept();
        return Convert(Item(uid), name);
    };
    const QString poor = convertAt(5, "poor.mp4");
    const QString fine = convertAt(95, "fine.mp4");
    ASSERT_FALSE(poor.isEmpty());
    ASSERT_FALSE(fine.isEmpty());
    EXPECT_GT(StreamBitrate(fine, "v"), 2 * StreamBitrate(poor, "v"));
    std::cout << "video bit_rate at VBR 5: " << StreamBitrate(poor, "v") << ", at VBR 95: " << StreamBitrate(fine, "v") << "\n";
}

TEST_F(QualityConversionTest, AnAudioBitrateFromTheListIsTheOneWritten)
{
    const auto uid = GivenLoadedItem(Media::Wav, AudioPreset("mp3", "mp3", 128000));
    auto convertAt = [&](std::uint64_t bitrate, const QString& name) {
        AudioQualityController controller(m_model, nullptr);
        controller.SetItem(uid);
        controller.SetBitrate(bitrate);
        EXPECT_EQ(controller.GetCurrentBitrate(), bitrate);
        controller.Accept();
        return Convert(Item(uid), name);
    };
    const QString low = convertAt(64000, "low.mp3");
    const QString high = convertAt(256000, "high.mp3");
    ASSERT_FALSE(low.isEmpty());
    ASSERT_FALSE(high.isEmpty());
    EXPECT_NEAR(StreamBitrate(low, "a"), 64000, 3000);
    EXPECT_NEAR(StreamBitrate(high, "a"), 256000, 8000);
}

}  // namespace
}  // namespace Tavrin::Test
