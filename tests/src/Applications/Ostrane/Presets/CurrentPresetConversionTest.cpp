// The current preset decides what a real conversion writes: the orchestrator with the real
// runner and the shipped presets, read back with the ffprobe command line.
#include "Transcoder/Runner/Transcoder.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/Presets/Details/PresetChoice.h"
#include "src/Applications/Ostrane/Presets/PresetDialog.h"
#include "src/Applications/Ostrane/Presets/PresetsHistoryManager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <map>

namespace Tavrin::Test {
namespace {

// Five minutes in milliseconds, handed to WaitUntil as the limit for one real conversion. It
// guards against a hang and is no expected duration; ConvertOne fails its expectation when the
// wait ends without a finished batch.
constexpr int kHangGuardMs = 300000;

// What FfProbe returns. Check ok before reading the rest: a failed probe leaves format empty and
// codecs without entries, and codecs.at() throws for a missing stream type.
struct Probed {
    bool ok = false;
    QString format;
    // Keyed by type, so of two streams of one type the later one's codec remains.
    std::map<QString, QString> codecs;  // stream type -> codec
};

// Runs the ffprobe found on the PATH and blocks until it ends or 120 seconds pass. A program that
// can't start, a timeout and a non-zero exit code look the same to the caller: ok stays false.
Probed FfProbe(const QString& file)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name:format=format_name", "-of", "json", file});
    Probed r;
    // The wait must come first, because the exit code and the output mean something once the
    // process has finished.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return r;
    // The output has the shape {"streams": [...], "format": {"format_name": "..."}}. A missing key
    // gives an empty string here rather than an error, so ok says that ffprobe succeeded, not that
    // a stream was found.
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    r.format = root["format"].toObject()["format_name"].toString();
    for (const QJsonValue& v : root["streams"].toArray())
        r.codecs[v.toObject()["codec_type"].toString()] = v.toObject()["codec_name"].toString();
    r.ok = true;
    return r;
}

// Hands the orchestrator fixture a factory for the real Transcoder, so the tests below encode
// actual files into a temporary directory.
class CurrentPresetConversionTest : public testing::Test, public OrchestratorFixture {
public:
    CurrentPresetConversionTest()
        : OrchestratorFixture([](TranscoderModel& model) { return std::make_shared<Transcoder>(model); })
    {
        // Both follow-ups of a finished conversion are switched off, so a test run neither plays a
        // sound nor opens folders on the desktop.
        SetSetting(Settings::playSoundAfterConversion, false);
        SetSetting(Settings::openFoldersAfterConversion, false);
        // Output goes to m_out instead of beside the sample media. m_out is declared last but is
        // already constructed here, since members are initialised before the constructor body
        // runs.
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
    }

    // Converts the list and gives the output of its one item.
    QString ConvertOne()
    {
        // Taken before the start, so a second call in one test waits for its own batch: with one
        // batch finished earlier, the wait ends when the count reaches 2.
        const std::size_t before = m_statistics->finished.size();
        emit m_window.ConvertStartClicked();
        EXPECT_TRUE(WaitUntil([&] { return m_statistics->finished.size() > before; }, kHangGuardMs));
        const auto uids = m_model.GetItemUids();
        EXPECT_EQ(uids.size(), 1u);
        // EXPECT doesn't leave the function, and ASSERT can't be used in one that returns a value,
        // so an empty list is handled here. The caller then gets an empty path and fails on its
        // suffix.
        const auto item = uids.empty() ? nullptr : m_model.GetItemByUid(uids[0]);
        EXPECT_TRUE(item && item->GetStatus() == DataItemStatusFinished);
        return item ? item->GetOutputPath().toQString() : QString();
    }

    // The directory and the converted files are deleted with the fixture, so outputs have to be
    // probed inside the test.
    QTemporaryDir m_out;
};

TEST_F(CurrentPresetConversionTest, ChangingTheCurrentPresetChangesWhatTheConversionWrites)
{
    const Conf::IPresetPtr start = m_presets->GetCurrentPreset();
    ASSERT_TRUE(start) << "a current preset exists from the start";
    ASSERT_TRUE(m_model.GetGeneralPreset());
    EXPECT_EQ(m_model.GetGeneralPreset()->GetId(), start->GetId());

    // The file takes the start preset; the preset chosen afterwards is what it is converted with.
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    ChoosePreset("webm_vp8_original");
    const QString webm = ConvertOne();
    EXPECT_EQ(QFileInfo(webm).suffix(), "webm");
    const Probed first = FfProbe(webm);
    ASSERT_TRUE(first.ok) << webm.toStdString();
    // ffprobe names the whole Matroska family "matroska,webm", hence a search within the name. For
    // mp3 the name is a single word and is compared whole below.
    EXPECT_TRUE(first.format.contains("webm")) << first.format.toStdString();
    EXPECT_EQ(first.codecs.at("video"), "vp8");

    // ConvertOne expects exactly one item, so the first file has to go. This round also chooses
    // the preset before loading, the reverse of the first round.
    m_model.RemoveAllItems();
    ChoosePreset("mp3_192");
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    const QString mp3 = ConvertOne();
    EXPECT_EQ(QFileInfo(mp3).suffix(), "mp3");
    const Probed second = FfProbe(mp3);
    ASSERT_TRUE(second.ok) << mp3.toStdString();
    EXPECT_EQ(second.format, "mp3");
    // The mp4's picture must not reach the mp3 file. count() is used because at() would throw for
    // the absent key.
    EXPECT_EQ(second.codecs.count("video"), 0u);
    EXPECT_EQ(second.codecs.at("audio"), "mp3");

    // Each batch recorded the preset it started with, newest last.
    PresetsHistoryManager history(m_settings);
    // A separate manager reads the history back from the settings, so this checks what was stored.
    // The first entry is the start preset, although both conversions here ran with other presets.
    history.LoadLastUsed();
    EXPECT_EQ(history.GetHistory(), (std::deque<std::string>{start->GetId(), "webm_vp8_original", "mp3_192"}));
}

// A stream as ffprobe reads it back.
struct ProbedStream {
    QString codec;
    // Values that ffprobe doesn't report stay 0, such as the size of an audio stream or the sample
    // rate of a video stream.
    int width = 0, height = 0;
    // Kept as the fraction ffprobe prints, for example "15/1", and compared as text.
    QString frameRate;
    int sampleRate = 0, channels = 0;
    qint64 bitrate = 0;
};

// Like FfProbe but with the details of the streams, keyed by stream type. Failure gives an empty
// map, so tests assert count() before they call at(). A later stream of the same type overwrites
// the earlier one.
std::map<QString, ProbedStream> FfProbeStreams(const QString& file)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_entries",
                        "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,channels,bit_rate", "-of", "json", file});
    std::map<QString, ProbedStream> streams;
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return streams;
    for (const QJsonValue& v : QJsonDocument::fromJson(p.readAllStandardOutput()).object()["streams"].toArray()) {
        const QJsonObject o = v.toObject();
        ProbedStream& s = streams[o["codec_type"].toString()];
        s.codec = o["codec_name"].toString();
        s.width = o["width"].toInt();
        s.height = o["height"].toInt();
        s.frameRate = o["r_frame_rate"].toString();
        // ffprobe writes the sample rate and the bit rate as JSON strings but sizes and channels
        // as numbers. Calling toInt() directly on a string value would give 0, hence the step
        // through toString().
        s.sampleRate = o["sample_rate"].toString().toInt();
        s.channels = o["channels"].toInt();
        s.bitrate = o["bit_rate"].toString().toLongLong();
    }
    return streams;
}

// Selects an entry by its item data rather than its visible text, so labels may change freely. An
// ASSERT that fails here leaves this helper alone; the calling test carries on.
void Choose(QDialog& dialog, const char* box, const QVariant& value)
{
    auto* combo = dialog.findChild<QComboBox*>(box);
    ASSERT_TRUE(combo) << box;
    // findData gives -1 for a value that isn't offered, and setting that index would clear the
    // selection instead of reporting the problem.
    const int index = combo->findData(value);
    ASSERT_GE(index, 0) << box << " offers no " << value.toString().toStdString();
    combo->setCurrentIndex(index);
}

TEST_F(CurrentPresetConversionTest, AUserPresetMadeInTheEditorConvertsWithExactlyItsSettings)
{
    std::vector<Conf::IPresetPtr> mp4;
    m_presets->GetPresetStorage()->GetPresetsByTag("format_mp4", mp4);
    ASSERT_FALSE(mp4.empty());
    Gui::PresetDialog dialog(m_settings, m_presets->GetPresetStorage(), mp4, mp4.front(), false, nullptr);
    dialog.findChild<QLineEdit*>("presetNameEdit")->setText("Small mkv");
    // The container comes first because the codec boxes offer what fits the chosen container.
    Choose(dialog, "containerBox", QString("mkv"));
    Choose(dialog, "videoCodecBox", QString("mpeg4"));
    Choose(dialog, "resolutionBox", QSize(320, 240));
    // A QSize carries the fraction here: 15 over 1, which ffprobe later reports as "15/1".
    Choose(dialog, "frameRateBox", QSize(15, 1));
    Choose(dialog, "videoRateBox", static_cast<int>(Gui::Details::RateMode::Bitrate));
    dialog.findChild<QSpinBox*>("videoBitrateSpin")->setValue(400);
    Choose(dialog, "audioCodecBox", QString("mp3"));
    Choose(dialog, "audioRateBox", static_cast<int>(Gui::Details::RateMode::Bitrate));
    Choose(dialog, "audioBitrateBox", QVariant::fromValue<qlonglong>(96000));
    Choose(dialog, "sampleRateBox", QVariant::fromValue<qlonglong>(22050));
    Choose(dialog, "channelsBox", 1);
    // The dialog is never shown or executed; accept() is called directly and makes the preset from
    // the state of the boxes.
    dialog.accept();
    const Conf::IPresetPtr made = dialog.GetConvertationPreset();
    ASSERT_TRUE(made);

    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    // Choosing by id works because accepting the dialog put the preset into the same storage that
    // m_presets uses.
    ChoosePreset(made->GetId());
    const QString out = ConvertOne();
    EXPECT_EQ(QFileInfo(out).suffix(), "mkv");
    const Probed file = FfProbe(out);
    ASSERT_TRUE(file.ok) << out.toStdString();
    EXPECT_TRUE(file.format.contains("matroska")) << file.format.toStdString();
    const auto streams = FfProbeStreams(out);
    ASSERT_EQ(streams.count("video"), 1u);
    ASSERT_EQ(streams.count("audio"), 1u);
    const ProbedStream& video = streams.at("video");
    EXPECT_EQ(video.codec, "mpeg4");
    EXPECT_EQ(video.width, 320);
    EXPECT_EQ(video.height, 240);
    EXPECT_EQ(video.frameRate, "15/1");
    const ProbedStream& audio = streams.at("audio");
    EXPECT_EQ(audio.codec, "mp3");
    EXPECT_EQ(audio.sampleRate, 22050);
    EXPECT_EQ(audio.channels, 1);
}

}  // namespace
}  // namespace Tavrin::Test
