// A quality chosen in the editors reaches the conversion: the same clip converted at two
// settings, measured by what ffprobe reads back from the files.
#include "QualityEditorFixture.h"

#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/SizePrediction/ItemSizePredictorFactory.h"
#include "Engine/MediaProbe.h"
#include "Gui/ComboBoxButton.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/ImageQualityEditorWidget.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorPopup.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityController.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <iostream>

namespace Tavrin::Test {
namespace {

using namespace Converter;

// The tests change an item's quality, run Convert, then measure the written file. A run that ends
// without success fails the test and also gives an empty path, so callers ASSERT on the path
// before they measure anything.
class QualityConversionTest : public QualityEditorFixture {
protected:
    // Converts the item into the file and returns its path; empty on failure.
    QString Convert(const std::shared_ptr<DataItem>& item, const QString& name)
    {
        item->SetOutputPath(ioPath::from(m_out.filePath(name)));
        // Declared before the runner, whose result callback holds a reference to it: locals die in
        // reverse order, so the promise outlives the runner, also on the early return after a
        // timeout.
        std::promise<Transcoder::TranscondingResult> done;
        Transcoder runner(m_model);
        runner.SetItemChangedCallback([](std::uint32_t) {});
        runner.SetTotalProgressCallback([](int, int) {});
        runner.SetTranscondingResultCallback([&done](const Transcoder::TranscondingResult& r) { done.set_value(r); });
        runner.Start({item});
        // Taking the future after Start loses nothing: a result set in the meantime stays in the
        // promise's shared state.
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

    // Removed with its contents when the fixture is destroyed, and new for each test, so names
    // like low.mp4 do not clash between tests but must differ within one.
    QTemporaryDir m_out;
};

TEST_F(QualityConversionTest, AVideoBitrateChosenInTheEditorIsTheOneWritten)
{
    const auto uid = GivenLoadedItem(Media::Mp4, VideoPreset("mp4", "h264", "aac"));
    // The same item goes through both rounds, so the second edit starts from the preset the first
    // one left. Accept comes before the item is looked up again, so the conversion works on what
    // the model holds after the edit.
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
    // An unreadable rate comes back as 0, and twice 0 would let almost whatever the high file
    // gives pass the comparison below.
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
        // The mode is switched before the quality is set, as the preset starts without VBR. The
        // two qualities used below lie near the ends of the editor's 1 to 100 scale.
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
        // Checks that the controller took the rate as given. EXPECT is used because an ASSERT's
        // bare return does not compile in a lambda that returns a QString.
        EXPECT_EQ(controller.GetCurrentBitrate(), bitrate);
        controller.Accept();
        return Convert(Item(uid), name);
    };
    const QString low = convertAt(64000, "low.mp3");
    const QString high = convertAt(256000, "high.mp3");
    ASSERT_FALSE(low.isEmpty());
    ASSERT_FALSE(high.isEmpty());
    // Constant-rate MP3 should land on the chosen rate, so the limits are narrow: 61000 to 67000
    // bit/s for the low file, 248000 to 264000 for the high one. A rate left at the preset's
    // 128000 fails both.
    EXPECT_NEAR(StreamBitrate(low, "a"), 64000, 3000);
    EXPECT_NEAR(StreamBitrate(high, "a"), 256000, 8000);
}

// ---- pictures ----------------------------------------------------------------------------

// The mean PSNR in dB of the first picture of the file against the first of the source.
double PictureFidelity(const QString& path, const QString& source)
{
    // The psnr filter writes its summary to the log at info level, hence -v info and the reading
    // of standard error. -nostats keeps progress lines out of that text, and the null output
    // discards the picture itself.
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "info", "-nostats", "-i", path, "-i", source, "-frames:v", "1", "-lavfi", "[0:v][1:v]psnr",
                            "-f", "null", "-"});
    ffmpeg.waitForFinished(30000);
    const auto match = QRegularExpression(QStringLiteral("average:([0-9.]+)")).match(QString::fromUtf8(ffmpeg.readAllStandardError()));
    // 0 means that no number was found, after a failed run for instance. Identical pictures give
    // it too, as ffmpeg then prints inf, which the pattern does not match.
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

// A picture's quality set in the editor that the row's button opens is the one written,
// from a still picture and from the first frame of a video alike.
class PictureQualityTest : public QualityConversionTest, public ::testing::WithParamInterface<Media> {};

TEST_P(PictureQualityTest, TheQualitySetFromTheRowChangesTheWrittenPicture)
{
    const auto uid = GivenLoadedItem(GetParam(), ImagePreset("jpg", "mjpeg"));
    MainForm window(m_model, nullptr);
    window.show();
    DataItemWidget row(m_list->GetIndexByUid(uid));
    row.resize(1000, 96);
    row.show();
    // This link carries the click: the button makes the row emit its request, and the window's
    // slot opens the pop-up that the lambda then looks for.
    QObject::connect(&row, &DataItemWidget::ItemQualityEditorRequested, &window, &MainForm::OnItemQualityEditorRequested);
    auto convertAt = [&](int quality, const QString& name) {
        row.Update();
        auto* button = row.findChild<GUI::ComboBoxButton*>(QStringLiteral("outputQualityWidget"));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->GetButtonText(), QStringLiteral("Compress file"));
        button->click();
        auto* popup = window.findChild<QualityEditorPopup*>();
        auto* editor = popup ? popup->findChild<ImageQualityEditorWidget*>() : nullptr;
        if (!editor || !popup->isVisible()) {
            ADD_FAILURE() << "the row's button opened no picture quality editor";
            return QString();
        }
        editor->findChild<QSpinBox*>(QStringLiteral("qualitySpinbox"))->setValue(quality);
        editor->findChild<QPushButton*>(QStringLiteral("applyButton"))->click();
        EXPECT_FALSE(popup->isVisible());
        // The closed editor is deleted by a later event, not at once. Without the Drain the second
        // round's findChild could return the old editor, and its spin box would be set instead of
        // the new one's.
        Drain();
        // Checked before the conversion, to tell an edit that was not stored from an encoder that
        // ignores it.
        EXPECT_EQ(Item(uid)->GetTrimmedPreset().GetVBRQuality(), quality);
        return Convert(Item(uid), name);
    };
    const QString poor = convertAt(5, "poor.jpg");
    const QString fine = convertAt(95, "fine.jpg");
    ASSERT_FALSE(poor.isEmpty());
    ASSERT_FALSE(fine.isEmpty());
    const QString source = MediaFixture::Path(GetParam());
    const double poorFidelity = PictureFidelity(poor, source);
    const double fineFidelity = PictureFidelity(fine, source);
    EXPECT_GT(QFileInfo(fine).size(), 2 * QFileInfo(poor).size()) << QFileInfo(poor).size() << " vs " << QFileInfo(fine).size();
    // PictureFidelity gives 0 when it finds no value, and a 0 for the poor picture would make the
    // 5 dB gap easy to meet. 5 dB more means that the mean squared error falls to about a third
    // (10^-0.5 = 0.32).
    EXPECT_GT(poorFidelity, 0);
    EXPECT_GT(fineFidelity, poorFidelity + 5) << poorFidelity << " vs " << fineFidelity;
    std::cout << "jpeg at quality 5: " << QFileInfo(poor).size() << " bytes, " << poorFidelity << " dB; at 95: "
              << QFileInfo(fine).size() << " bytes, " << fineFidelity << " dB\n";
}

// The suffix becomes part of the test name, which googletest wants unique within a suite. Whatever
// is not Png is called Video here, so a third source needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Sources, PictureQualityTest, ::testing::Values(Media::Png, Media::Mp4),
                         [](const auto& row) { return row.param == Media::Png ? std::string("Picture") : std::string("Video"); });

// ---- predicted sizes ---------------------------------------------------------------------

// 10 s of moving picture and tone: long enough for the predictor to sample it.
ioPath TenSecondClip()
{
    // The length is used again where the restarted prediction is compared with 10 * 256000 / 8
    // bytes, so a change here has to be made there too.
    return ioPath::from(MakeMedia("ten.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=10", "-f", "lavfi", "-i",
                                              "sine=frequency=440:sample_rate=44100:duration=10", "-c:v", "libx264", "-preset",
                                              "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}));
}

// Keeps the last answer and counts them, so a test can wait for count to leave 0 and later tell
// one answer from two. The tests declare it after the predictor, so it is destroyed first; that is
// why they unregister it at the end.
class Answer : public IItemSizePredictorObserver {
public:
    void OnSizePredicted(bool success, unsigned long size) override
    {
        ++count;
        ok = success;
        bytes = size;
    }
    int count = 0;
    bool ok = false;
    unsigned long bytes = 0;
};

// One row of the prediction table. videoCodec selects the branch by its first character, so it may
// be empty, for sound only, but not null.
struct PredictionCase {
    const char* name;
    const char* container;
    const char* videoCodec;
    const char* audioCodec;
    int quality;  // the editor's VBR quality
};

class PredictionTest : public QualityConversionTest, public ::testing::WithParamInterface<PredictionCase> {};

TEST_P(PredictionTest, IsNearTheSizeOfTheConversion)
{
    const PredictionCase& c = GetParam();
    const auto uid = GivenLoadedItem(TenSecondClip(), *c.videoCodec ? VideoPreset(c.container, c.videoCodec, c.audioCodec)
                                                                    : AudioPreset(c.container, c.audioCodec));
    if (*c.videoCodec) {
        VideoQualityController controller(m_model, nullptr);
        controller.SetItem(uid);
        controller.SetBitrateType(VBR);
        controller.SetVBRQuality(c.quality);
        controller.Accept();
    } else {
        AudioQualityController controller(m_model, nullptr);
        controller.SetItem(uid);
        controller.SetBitrateType(VBR);
        controller.SetVBRQuality(c.quality);
        controller.Accept();
    }
    const auto item = Item(uid);
    item->SetOutputPath(ioPath::from(m_out.filePath(QString("out.") + c.container)));
    const auto predictor = ItemSizePredictorFactory::CreateStreamSizePredictor();
    Answer answer;
    predictor->RegisterObserver(&answer);
    predictor->SetItem(item->Clone(true));
    predictor->Start();
    // Read before WaitFor first runs, so Start has to return with the work still going on.
    EXPECT_EQ(predictor->GetStatus(), IItemSizePredictor::Predicting);
    ASSERT_TRUE(WaitFor([&] { return answer.count > 0; }, 120000));
    ASSERT_TRUE(answer.ok);
    EXPECT_EQ(predictor->GetStatus(), IItemSizePredictor::Ready);

    const QString out = Convert(item, QString("real.") + c.container);
    ASSERT_FALSE(out.isEmpty());
    const double real = static_cast<double>(QFileInfo(out).size());
    // A signed share of the real size: 110000 predicted for 100000 converted gives 0.1, printed as
    // 10 %. The test accepts less than 20 % in either direction.
    const double error = (static_cast<double>(answer.bytes) - real) / real;
    std::cout << c.name << ": predicted " << answer.bytes << ", converted " << real << " (" << error * 100 << " %)\n";
    EXPECT_LT(std::abs(error), 0.2) << answer.bytes << " vs " << real;
    predictor->UnregisterObserver(&answer);
}

INSTANTIATE_TEST_SUITE_P(Settings, PredictionTest,
                         ::testing::Values(PredictionCase{"H264", "mp4", "h264", "aac", 60},
                                           PredictionCase{"Mpeg4", "avi", "mpeg4", "mp3", 40},
                                           PredictionCase{"Mp3", "mp3", "", "mp3", 30}),
                         [](const auto& row) { return std::string(row.param.name); });

// Only the newest request is answered: an earlier one still encoding is dropped.
TEST_F(QualityConversionTest, APredictionStartedAgainAnswersOnceForTheNewestSettings)
{
    const auto uid = GivenLoadedItem(TenSecondClip(), AudioPreset("mp3", "mp3", 64000));
    const auto predictor = ItemSizePredictorFactory::CreateStreamSizePredictor();
    Answer answer;
    predictor->RegisterObserver(&answer);
    predictor->SetItem(Item(uid)->Clone(true));
    predictor->Start();
    const auto high = Item(uid)->Clone(true);
    TrimmedPreset preset = high->GetTrimmedPreset();
    // At 256000 bit/s ten seconds make 320000 bytes, at 64000 they make 80000. The check at the
    // end allows 288000 to 352000, so the first request's result cannot pass for the second's.
    preset.SetCBR(256000);
    high->SetTrimmedPreset(preset);
    predictor->SetItem(high);
    predictor->Start();
    ASSERT_TRUE(WaitFor([&] { return answer.count > 0; }, 120000));
    // WaitFor returns at the first answer; the Drain gives a late second one the chance to arrive
    // before the count is compared with 1.
    Drain();
    EXPECT_EQ(answer.count, 1);
    ASSERT_TRUE(answer.ok);
    // 256 kbit/s over 10 s, not 64.
    EXPECT_NEAR(static_cast<double>(answer.bytes), 10 * 256000 / 8, 10 * 256000 / 8 * 0.1);
    predictor->UnregisterObserver(&answer);
}

}  // namespace
}  // namespace Tavrin::Test
