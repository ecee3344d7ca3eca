// Batches through the orchestrator with the real runner and the shipped presets, on files
// made at test time; what they write is read back with the ffprobe command line.
#include "Engine/MediaProbe.h"
#include "Transcoder/StreamCopy.h"
#include "Transcoder/Runner/Transcoder.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/Statistics/StatisticsFixture.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"
#include "src/Applications/Ostrane/Errors/TranscoderModelGuiErrorReporter.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/StatusWidget.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QCheckBox>
#include <QLabel>
#include <QTextDocumentFragment>

#include <algorithm>
#include <map>

namespace Tavrin::Test {
namespace {

// Only a guard against a hang: a loaded machine may take long.
constexpr int kHangGuardMs = 300000;

// Returns the path of a clip with a 25 fps test picture and a 440 Hz tone, made once and kept by
// name. A later call with the same name gets the existing file whatever length and size it asks
// for, so one name must always go with the same duration and size. A failure is recorded without
// ending the test, and the path comes back empty.
QString MakeClip(const QString& name, double seconds, const QString& size)
{
    const QString out = MediaFixture::Folder() + "/" + name;
    if (QFile::exists(out))
        return out;
    const QString d = QString::number(seconds);
    QProcess p;
    // The two lavfi inputs are the picture and the sound, both bounded by the same duration. The
    // arguments go as a list, so no shell quoting applies to the path or the filter text.
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       QString("testsrc2=size=%1:rate=25:duration=%2").arg(size, d), "-f", "lavfi", "-i",
                       QString("sine=frequency=440:duration=%1").arg(d), "-c:v", "libx264", "-preset", "ultrafast",
                       "-c:a", "aac", "-shortest", out});
    // waitForFinished is also false when ffmpeg cannot be started, so a machine without the
    // program fails here and not later on an unreadable clip.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "could not make " << name.toStdString();
        return {};
    }
    return out;
}

// What ffprobe read from one file. The defaults are what a failed probe returns, so ok has to be
// checked before the other fields, and before codecs.at, which throws for a stream type that is
// not there.
struct Probed {
    bool ok = false;
    double duration = 0;
    // One entry for each stream type: of two audio streams, the later one in ffprobe's list would
    // stay.
    std::map<QString, QString> codecs;  // stream type -> codec
    int videoFrames = 0;                // frames ffprobe decoded
};

// Runs ffprobe over the whole file and picks the values out of its JSON. It records no test
// failure itself: a missing file or a failed run gives ok = false, which the caller asserts on.
Probed FfProbe(const QString& file)
{
    QProcess p;
    // With -count_frames ffprobe decodes the streams to fill nb_read_frames, so the count shows
    // frames that really decode and not a number from the container's header.
    p.start("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                        "stream=codec_type,codec_name,nb_read_frames:format=duration", "-of", "json", file});
    Probed r;
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return r;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    r.duration = root["format"].toObject()["duration"].toString().toDouble();
    for (const QJsonValue& v : root["streams"].toArray()) {
        const QJsonObject s = v.toObject();
        r.codecs[s["codec_type"].toString()] = s["codec_name"].toString();
        if (s["codec_type"].toString() == "video")
            r.videoFrames = s["nb_read_frames"].toString().toInt();
    }
    r.ok = true;
    return r;
}

// The counterpart of MakeClip for one picture, with the same reuse by name and the same empty
// result on failure. The file has no audio stream, which is what the tests of a refused join need.
QString MakeStill(const QString& name)
{
    const QString out = MediaFixture::Folder() + "/" + name;
    if (QFile::exists(out))
        return out;
    QProcess p;
    // The source has no duration and would run on without end; -frames:v 1 stops it after one
    // picture.
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240",
                       "-frames:v", "1", out});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "could not make " << name.toStdString();
        return {};
    }
    return out;
}

// SHA-256 of the whole content. A file that cannot be opened gives an empty array, so a source
// that a batch removed compares as different from its earlier digest.
QByteArray Digest(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs the orchestrator fixture with the real runner and an output folder for each test. Tests act
// through the window's signals or widgets, wait on the model, the statistics or the export fake,
// then probe the files written.
class BatchIntegrationTest : public testing::Test, public OrchestratorFixture {
public:
    // The base takes a factory and not a runner, because the runner needs the model that the base
    // holds. The member m_out is already built when the body runs, so its path can be set as the
    // destination here.
    BatchIntegrationTest() : OrchestratorFixture([](TranscoderModel& model) { return std::make_shared<Transcoder>(model); })
    {
        // Neither a sound nor an opened folder is wanted at the end of a batch in a test run.
        SetSetting(Settings::playSoundAfterConversion, false);
        SetSetting(Settings::openFoldersAfterConversion, false);
        // Outputs must not land beside the sources: the clips' folder is shared between tests,
        // while m_out starts empty for each one, and OutFolder counts on that.
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
        // The preset of every test that does not choose another; its H.264 and AAC output is what
        // the codec checks expect.
        ChoosePreset("mp4_h264_480p");
    }

    // Content by path, taken before and after a batch. Comparing the two maps with == finds a
    // changed or a vanished file among those named, but not a new one; OutFolder serves for that.
    std::map<QString, QByteArray> Digests(const QStringList& files) const
    {
        std::map<QString, QByteArray> d;
        for (const QString& f : files)
            d[f] = Digest(f);
        return d;
    }

    // Sorted by name, so the result can be compared with a literal list.
    QStringList OutFolder() const { return QDir(m_out.path()).entryList(QDir::Files, QDir::Name); }

    // Tests one bit of the status, as other bits may be set at the same time.
    bool BatchEnded() const { return (m_model.GetStatus() & TranscoderModel::StatusConverting) == 0; }

    // The folder and the outputs in it are deleted with the fixture, so files have to be probed
    // inside the test.
    QTemporaryDir m_out;
};

TEST_F(BatchIntegrationTest, ThreeFilesPausedAndResumedBecomeThreePlayableFiles)
{
    const QStringList sources = {MakeClip("batch-a.mp4", 3, "320x240"), MakeClip("batch-b.mp4", 2, "320x240"),
                                 MakeClip("batch-c.mp4", 4, "320x240")};
    // In the order of the sources; the loop at the end uses one index for the uids and these
    // durations.
    const std::vector<double> durations = {3, 2, 4};
    const auto before = Digests(sources);
    const auto uids = GivenLoadedItems(sources);
    ASSERT_EQ(uids.size(), 3u);

    emit m_window.ConvertStartClicked();
    // The pause must meet a batch already under way, hence the wait for the first percent.
    ASSERT_TRUE(WaitUntil([&] { return m_window.GetTotalProgress().percent > 0; }, kHangGuardMs));
    emit m_window.ConvertPauseClicked();
    EXPECT_EQ(m_model.GetStatus() & TranscoderModel::StatusPausable, 0u) << "the model shows the pause";
    // Work under way may still land, later on a loaded machine: wait until the progress has
    // held still for 300 ms (a batch that never stops fails here), then nothing may move.
    int heldAt = m_window.GetTotalProgress().percent;
    bool settled = false;
    for (int tries = 0; tries < 40 && !settled; ++tries) {
        // A condition that is never true makes WaitUntil last its full 300 ms. With readings of
        // 12, 15 and 15 the first pass moves heldAt to 15 and the second one settles; 40 passes
        // allow about 12 seconds.
        WaitUntil([] { return false; }, 300);
        const int now = m_window.GetTotalProgress().percent;
        settled = now == heldAt;
        heldAt = now;
    }
    ASSERT_TRUE(settled) << "a paused batch keeps making progress";
    WaitUntil([] { return false; }, 700);
    EXPECT_EQ(m_window.GetTotalProgress().percent, heldAt) << "a paused batch makes no progress";
    EXPECT_TRUE(m_statistics->finished.empty()) << "a paused batch does not end";
    emit m_window.ConvertResumeClicked();

    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }, kHangGuardMs));
    EXPECT_TRUE(m_statistics->finished[0].success);
    // The record tells that the batch was paused at some time, though it was resumed and ran to
    // its end.
    EXPECT_TRUE(m_statistics->finished[0].paused);
    EXPECT_FALSE(m_statistics->finished[0].stopped);
    EXPECT_EQ(m_window.GetTotalProgress().percent, 100);
    EXPECT_TRUE(BatchEnded());
    // The flush is waited for on its own, as the end in the statistics does not prove that it has
    // happened yet. The list of one number checks two things: a single flush, and three items
    // exported by then.
    ASSERT_TRUE(WaitUntil([&] { return m_export->flushes == 1; }, kHangGuardMs)) << "the batch's end flushes the exports";
    EXPECT_EQ(m_export->exportedAtFlush, std::vector<std::size_t>{3u}) << "every finished item goes to the export manager first";

    ASSERT_EQ(OutFolder().size(), 3u) << OutFolder().join(", ").toStdString();
    for (std::size_t i = 0; i < uids.size(); ++i) {
        const auto item = m_model.GetItemByUid(uids[i]);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetStatus(), DataItemStatusFinished);
        // The path is asked of the item and not built from the source's name, since the name of
        // the output is the program's choice.
        const QString output = item->GetOutputPath().toQString();
        EXPECT_EQ(QFileInfo(output).absolutePath(), QDir(m_out.path()).absolutePath());
        const Probed probed = FfProbe(output);
        ASSERT_TRUE(probed.ok) << output.toStdString();
        EXPECT_EQ(probed.codecs.at("video"), "h264");
        EXPECT_EQ(probed.codecs.at("audio"), "aac");
        EXPECT_NEAR(probed.duration, durations[i], 0.2) << output.toStdString();
        // At 25 frames a second the clips of 3, 2 and 4 seconds give 75, 50 and 100 frames, with
        // two frames of play for rounding at the ends.
        EXPECT_NEAR(probed.videoFrames, durations[i] * 25, 2) << "every frame decodes";
    }
    EXPECT_EQ(Digests(sources), before) << "sources are never written";
}

TEST_F(BatchIntegrationTest, TwoFilesGivenToTheWindowConvertWithItsOwnButtonAndShowProgressOnTheWay)
{
    const QStringList sources = {MakeClip("window-a.mp4", 3, "320x240"), MakeClip("window-b.mp4", 2, "320x240")};
    const auto uids = GivenLoadedItems(sources);
    ASSERT_EQ(uids.size(), 2u);
    const Ui_MainFormClass& ui = m_window.GetUi();
    // A click on a disabled button does nothing, so clicking before the files are read would start
    // no batch.
    ASSERT_TRUE(WaitUntil([&] { return ui.start->isEnabled(); }, kHangGuardMs)) << "CONVERT once the files are read";
    ASSERT_EQ(ui.filePanel->currentWidget(), ui.nonemptyPage);

    ui.start->click();
    // The second half of the condition covers a batch that ends before the page is seen: the wait
    // then returns at once, and the check of progressPageShown fails instead of the test sitting
    // out the hang guard.
    EXPECT_TRUE(WaitUntil([&] { return ui.bottomPanel->currentWidget() == ui.stopPage || !m_statistics->finished.empty(); },
                          kHangGuardMs));
    // Noted now, because the panel goes back to the start page once the batch is over.
    const bool progressPageShown = ui.bottomPanel->currentWidget() == ui.stopPage;
    int seenProgress = 0;
    ASSERT_TRUE(WaitUntil([&] {
        // The condition doubles as a sampler of the bar on each poll. A value of 100 counts as 0,
        // so a bar that jumps from 0 straight to 100 leaves seenProgress at 0 and fails the check
        // below.
        seenProgress = std::max(seenProgress, ui.progressBar->value() < 100 ? ui.progressBar->value() : 0);
        return !m_statistics->finished.empty();
    }, kHangGuardMs));
    EXPECT_TRUE(m_statistics->finished[0].success);
    EXPECT_TRUE(progressPageShown) << "progress shows while the batch converts";
    EXPECT_GT(seenProgress, 0) << "the progress bar moved on the way";
    EXPECT_TRUE(WaitUntil([&] { return ui.bottomPanel->currentWidget() == ui.startPage; }, kHangGuardMs));

    const std::vector<double> durations = {3, 2};
    for (std::size_t i = 0; i < uids.size(); ++i) {
        const QString output = m_model.GetItemByUid(uids[i])->GetOutputPath().toQString();
        EXPECT_EQ(QFileInfo(output).absolutePath(), QDir(m_out.path()).absolutePath());
        const Probed probed = FfProbe(output);
        ASSERT_TRUE(probed.ok) << output.toStdString();
        EXPECT_EQ(probed.codecs.at("video"), "h264");
        EXPECT_EQ(probed.codecs.at("audio"), "aac");
        EXPECT_NEAR(probed.duration, durations[i], 0.2) << output.toStdString();
    }
}

TEST_F(BatchIntegrationTest, AStoppedBatchLeavesNoPartialOutputAndTouchesNoEarlierFile)
{
    // The lengths set the timing: the first clip is short enough to be finished, while the second
    // has 20 seconds of a larger picture and should still be converting when the stop arrives. The
    // third is there to show that nothing starts after it.
    const QStringList sources = {MakeClip("stop-a.mp4", 1, "320x240"), MakeClip("stop-b.mp4", 20, "640x360"),
                                 MakeClip("stop-c.mp4", 1, "320x240")};
    // A file of the user's where the long item's output would go.
    const QString users = m_out.filePath("stop-b.mp4");
    // The content is that of the third clip, so it differs from anything the second item would
    // write, and an overwrite shows in the digest.
    ASSERT_TRUE(QFile::copy(sources[2], users));
    const auto before = Digests(QStringList(sources) << users);
    const auto uids = GivenLoadedItems(sources);
    ASSERT_EQ(uids.size(), 3u);
    const auto first = m_model.GetItemByUid(uids[0]);
    const auto second = m_model.GetItemByUid(uids[1]);
    const auto third = m_model.GetItemByUid(uids[2]);

    emit m_window.ConvertStartClicked();
    // Progress on the second item, and not just its status, shows that its conversion is really
    // running, so there is partial work for the stop to clear away.
    ASSERT_TRUE(WaitUntil([&] { return second->GetStatus() == DataItemStatusConverting && second->GetProgress() > 0; },
                          kHangGuardMs));
    emit m_window.ConvertStopClicked();
    // Both conditions are needed: the flush tells that the exports were handled, the status bit
    // that the model has left the converting state. Only then is the folder's content final.
    ASSERT_TRUE(WaitUntil([&] { return m_export->flushes == 1 && BatchEnded(); }, kHangGuardMs))
        << "the stopped batch ends as aborted";
    ASSERT_EQ(m_statistics->finished.size(), 1u);
    EXPECT_TRUE(m_statistics->finished[0].stopped);

    EXPECT_EQ(first->GetStatus(), DataItemStatusFinished);
    EXPECT_NE(second->GetStatus(), DataItemStatusFinished);
    EXPECT_NE(third->GetStatus(), DataItemStatusFinished);
    // Only the user's file and the complete output of the item finished before the stop.
    const QString firstOutput = first->GetOutputPath().toQString();
    // The exact list rules out a partial file under another name as well as any output of the
    // third item.
    EXPECT_EQ(OutFolder(), (QStringList{QFileInfo(firstOutput).fileName(), "stop-b.mp4"}));
    const Probed probed = FfProbe(firstOutput);
    ASSERT_TRUE(probed.ok);
    EXPECT_EQ(probed.codecs.at("video"), "h264");
    EXPECT_NEAR(probed.duration, 1.0, 0.2);
    EXPECT_NEAR(probed.videoFrames, 25, 2);
    EXPECT_EQ(Digests(QStringList(sources) << users), before) << "sources and the user's file are untouched";
}

// One case of the comparison between the told and the written size. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct TotalRow {
    const char* name;
    const char* presetId;
    // The test indexes this with the number of the file, so each row needs two entries, one for
    // each clip.
    std::vector<std::int64_t> videoBitrates;  // per file, asked through its quality; 0 keeps the preset's
    double within;                            // the written total within this factor of the told range
    // Set for rows whose size comes from a quality or a GIF; the rows that follow rates alone
    // leave it out and are held only to the range.
    bool nearShown = false;                   // and within a quarter of the figure the header shows
};

class HeaderTotalFixture : public BatchIntegrationTest {
public:
    // The size as the header reads after "Output size:".
    QString TotalShown() const
    {
        // Found by object name. A missing label gives an empty text, which fails the comparison
        // with a message instead of crashing.
        const auto* label = m_window.GetItemListHeader()->findChild<QLabel*>("textOutputSizeNormalModeLabel");
        // The label holds rich text, so the markup is removed before the text is cut at the first
        // colon: "Output size: 12 MB" becomes "12 MB".
        const QString text = label ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : QString();
        return text.section(':', 1).trimmed();
    }
};

// The parameter is added here and not in the fixture above, so that the plain test below can use
// TotalShown without being parameterized.
class HeaderTotalTest : public HeaderTotalFixture, public testing::WithParamInterface<TotalRow> {};

// The header's total before converting against what the batch writes: one that follows known
// rates, and one of outputs at a quality or of GIF pictures, sized from the codec's measured rate.
TEST_P(HeaderTotalTest, HoldsWhatIsWritten)
{
    const TotalRow& row = GetParam();
    const QStringList sources = {MakeClip("total-a.mp4", 3, "640x360"), MakeClip("total-b.mp4", 2, "640x360")};
    const auto uids = GivenLoadedItems(sources);
    ASSERT_EQ(uids.size(), 2u);
    // Chosen after loading, so the change has to reach items that are already in the list.
    ChoosePreset(row.presetId);
    for (std::size_t i = 0; i < uids.size(); ++i) {
        if (row.videoBitrates[i] <= 0)
            continue;
        const auto item = m_model.GetItemByUid(uids[i]);
        // The preset is edited in a local variable and set back on the item. The notification then
        // announces the change, which the setter alone is not relied on to do, and must come
        // before the total is read.
        TrimmedPreset preset = item->GetTrimmedPreset();
        preset.SetCBR(row.videoBitrates[i]);
        item->SetTrimmedPreset(preset);
        m_model.NotifyItemChanged(uids[i]);
    }
    // Read before the conversion: first is the low end and second the high end of the range in
    // bytes.
    const SizePair total = m_mediator->GetListModel()->GetTotalFileSize();
    ASSERT_GT(total.first, 0u);
    // The label may follow the model a little later, so it is waited for and not compared at once.
    EXPECT_TRUE(WaitUntil([&] { return TotalShown() == ToString(total); }))
        << TotalShown().toStdString() << " for " << total.first << ".." << total.second;

    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }, kHangGuardMs));
    ASSERT_TRUE(m_statistics->finished[0].success);
    double written = 0;
    for (const auto uid : uids)
        written += static_cast<double>(QFileInfo(m_model.GetItemByUid(uid)->GetOutputPath().toQString()).size());
    // The range is widened at both ends by the row's factor. With 1.3, a told range of 100 to 130
    // kB accepts a written total from about 77 to 169 kB.
    EXPECT_GE(written, static_cast<double>(total.first) / row.within) << TotalShown().toStdString();
    EXPECT_LE(written, static_cast<double>(total.second) * row.within) << TotalShown().toStdString();
    if (row.nearShown) {  // the figure shown is the range's high end
        // Measured against what was written: for 1,000,000 bytes the high end must lie between
        // 750,000 and 1,250,000.
        EXPECT_NEAR(static_cast<double>(total.second), written, written * 0.25) << TotalShown().toStdString();
    }
}

// The H.265 preset appears with both files at a bitrate, with neither, and with one of each, since
// a mixed batch has to add the two kinds of estimate together.
INSTANTIATE_TEST_SUITE_P(
    Presets, HeaderTotalTest,
    testing::Values(TotalRow{"H264AtABitrate", "mp4_h264_480p", {0, 0}, 1.3},
                    TotalRow{"H264AtItsAutomaticRate", "mp4_h264_original", {0, 0}, 1.35},
                    TotalRow{"H265AtABitrate", "mp4_h265_original", {400000, 400000}, 1.3},
                    TotalRow{"H265AtAQuality", "mp4_h265_original", {0, 0}, 1.25, true},
                    TotalRow{"H265OneAtABitrateOneAtAQuality", "mp4_h265_original", {400000, 0}, 1.3, true},
                    TotalRow{"Gif", "gif_animated_480p", {0, 0}, 1.25, true},
                    TotalRow{"GifShrunk", "gif_animated_240p", {0, 0}, 1.25, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HeaderTotalFixture, FollowsThePresetAndShowsForAGif)
{
    ASSERT_EQ(GivenLoadedItems({MakeClip("total-a.mp4", 3, "640x360"), MakeClip("total-b.mp4", 2, "640x360")}).size(), 2u);
    const auto* label = m_window.GetItemListHeader()->findChild<QLabel*>("textOutputSizeNormalModeLabel");
    ASSERT_TRUE(label);
    // The presets follow each other on the same loaded files, so each pass checks that the header
    // leaves the total of the preceding one.
    for (const char* id : {"gif_animated_240p", "mp4_h265_original", "mp4_h264_480p"}) {
        ChoosePreset(id);
        const SizePair total = m_mediator->GetListModel()->GetTotalFileSize();
        ASSERT_GT(total.first, 0u) << id;
        EXPECT_TRUE(WaitUntil([&] { return TotalShown() == ToString(total); })) << id << ": " << TotalShown().toStdString();
        // isHidden tells whether the label itself was hidden, and unlike isVisible it does not
        // depend on the window being on screen.
        EXPECT_FALSE(label->isHidden()) << id;
    }
}

// The statistics hub as the program builds it, but over a local usage file of the test's own,
// hearing the list's item reports the way the orchestrator wires them.
TEST_F(BatchIntegrationTest, TheUsageFileGetsEachConvertedFileWithItsCodecsDurationsAndErrorCode)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath("custom.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Product]\nModuleName=TestModule\n[Features]\nIsStatisticsDisabled=false\n");
    // Closing writes the buffered text to disk, which must happen before the customization manager
    // is given the path.
    ini.close();
    StatisticsHandler::Services services;
    services.customization = std::make_shared<App::CustomizationManager>(ioPath::from(dir.filePath("custom.ini")));
    services.applicationSettings = std::make_shared<MapSettings>();
    services.productSettings = std::make_shared<MapSettings>();
    services.tracker = std::make_shared<Tracking::LocalEventRecorder>(dir.filePath("usage-events.jsonl"));
    services.runledger = std::make_shared<FakeRunledger>();
    // Locale, hardware id and monitor size are fixed values, so the events do not depend on the
    // machine running the test.
    services.locale = [] { return std::string("en"); };
    services.hardwareId = [] { return QString("hashed-id"); };
    services.mainMonitorSize = [] { return QSize(1920, 1080); };
    StatisticsHandler hub(m_model, ioPath(), std::make_shared<FixedLaunchType>(App::ILaunchTypeProcessor::Regular), services);
    // The context object of the connection below. The lambda holds a reference to hub, and as
    // wiring is declared after it, it is destroyed first and cuts the connection while hub still
    // exists.
    QObject wiring;
    // Connected before any file is loaded; otherwise the reports of the added files would pass the
    // hub by.
    QObject::connect(m_mediator->GetListModel(), &MediaFileListModel::ItemChanged, &wiring,
                     [&hub](std::uint32_t uid, bool join, bool joined) { hub.TrackItemChanged(uid, join, joined); });

    const QString gone = dir.filePath("gone.mp4");
    // A copy in the test's own folder, because this file is deleted below and the clips are shared
    // by name.
    ASSERT_TRUE(QFile::copy(MakeClip("usage-a.mp4", 2, "320x240"), gone));
    const auto uids = GivenLoadedItems({MakeClip("usage-b.mp4", 2, "320x240"), gone});
    ASSERT_EQ(uids.size(), 2u);
    // The item was read while the file existed, so its input codec is known and can still be
    // reported with the failure.
    ASSERT_TRUE(QFile::remove(gone)) << "loaded, then gone before its conversion";
    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }, kHangGuardMs));
    WaitUntil([] { return false; }, 200);  // the last item reports reach the list

    const auto failedItem = m_model.GetItemByUid(uids[1]);
    ASSERT_TRUE(failedItem);
    ASSERT_EQ(failedItem->GetStatus(), DataItemStatusConversionError);
    std::map<std::string, Event> byName;
    // A later event of the same name replaces the earlier one, so the counts below tell that an
    // event was written, not how often.
    for (const Event& e : ReadEvents(dir.filePath("usage-events.jsonl")))
        byName[e.name] = e;
    ASSERT_EQ(byName.count("FILE_ADDED"), 1u);
    ASSERT_EQ(byName.count("CONVERTING_SUCCESS"), 1u);
    const Event& success = byName["CONVERTING_SUCCESS"];
    EXPECT_EQ(success.Param("INPUT_VIDEO_CODEC_0"), "h264");
    EXPECT_EQ(success.Param("INPUT_AUDIO_CODEC_0"), "aac");
    EXPECT_EQ(success.Param("OUTPUT_VIDEO_CODEC"), "h264");
    EXPECT_EQ(success.Param("PRESET_ID"), "mp4_h264_480p");
    EXPECT_EQ(success.Param("INPUT_DURATION"), "2");
    EXPECT_EQ(success.Param("OUTPUT_DURATION"), "2");
    EXPECT_EQ(success.Param("INPUT_FRAME_RATE"), "25.000000");
    EXPECT_EQ(success.Param("EFFECT_CROP"), "NO");
    ASSERT_EQ(byName.count("CONVERTING_FAILED"), 1u);
    const Event& failed = byName["CONVERTING_FAILED"];
    // The expected code is worked out from the item's own error by the function the hub offers.
    // The check that it is not empty keeps two missing codes from passing as equal.
    const std::string expected = StatisticsHandler::GetErrorCode(failedItem->GetProcessingError().GetErrorCode());
    EXPECT_FALSE(expected.empty()) << "the engine names why the item failed";
    EXPECT_EQ(failed.Param("ERROR_CODE"), expected);
    EXPECT_EQ(failed.Param("INPUT_VIDEO_CODEC_0"), "h264");
    EXPECT_EQ(failed.Param("OUTPUT_DURATION"), "<absent>") << "no output file";
}

// The join bar over the list, for a join converted by the real runner: what the joined file
// will take, what it is doing, and why it failed.
class JoinHeaderTest : public BatchIntegrationTest {
public:
    // Ticks the box as a user would. The click toggles, so the box must be unticked beforehand;
    // the last assertion catches the opposite. A failed assertion leaves only this helper, and the
    // calling test goes on.
    void Join()
    {
        auto* box = m_window.findChild<QCheckBox*>("joinCheckBox");
        ASSERT_TRUE(box);
        ASSERT_TRUE(WaitUntil([&] { return box->isEnabled(); }, kHangGuardMs)) << "join is offered for two files";
        box->click();
        ASSERT_TRUE(m_model.IsJoinModeEnabled());
    }

    // The size as the header reads after "Output size:".
    QString JoinSize() const
    {
        // Join mode has a label of its own; the text is taken apart as in TotalShown.
        const auto* label = m_window.GetItemListHeader()->findChild<QLabel*>("textOutputSizeJoinModeLabel");
        const QString text = label ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : QString();
        return text.section(':', 1).trimmed();
    }

    Converter::StatusWidget* JoinStatus() const
    {
        return m_window.GetItemListHeader()->findChild<Converter::StatusWidget*>("statusWidget");
    }

    // Asks the list model through the role that views use. In join mode row 0 is the joined file
    // and its parts follow from row 1.
    SizePair RowSize(int row) const
    {
        return m_mediator->GetListModel()->index(row, 0).data(OutputSizeRole).value<SizePair>();
    }
};

TEST_F(JoinHeaderTest, TheJoinedSizeIsItsPartsEstimateBeforeAndAfterTheJoin)
{
    const QStringList sources = {MakeClip("join-size-a.mp4", 3, "320x240"), MakeClip("join-size-b.mp4", 2, "320x240")};
    ASSERT_EQ(GivenLoadedItems(sources).size(), 2u);
    Join();
    EXPECT_NE(JoinStatus()->GetMode(), Converter::StatusWidget::Error) << "two clips with sound join";
    // Rows 1 and 2 are the parts, each with its own estimate.
    const SizePair a = RowSize(1), b = RowSize(2);
    ASSERT_GT(a.second, 0u);
    ASSERT_GT(b.second, 0u);
    // Low ends and high ends are added separately: parts of 100 to 120 kB and 60 to 80 kB make a
    // joined file of 160 to 200 kB.
    const SizePair parts(a.first + b.first, a.second + b.second);
    EXPECT_TRUE(WaitUntil([&] { return JoinSize() == ToString(parts); })) << JoinSize().toStdString();
    EXPECT_NE(JoinSize(), "0 B");
    EXPECT_EQ(JoinSize(), ToString(parts)) << "the parts converted with the joined file's preset";
    EXPECT_EQ(RowSize(0), parts) << "the joined row answers the same";

    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }, kHangGuardMs));
    ASSERT_TRUE(m_statistics->finished[0].success);
    // The joined file is an item with its own uid, and the output path belongs to it and not to
    // the parts.
    const auto joined = m_model.GetItemByUid(m_model.GetJoinedItemUid());
    const QFileInfo written(joined->GetOutputPath().toQString());
    ASSERT_TRUE(written.exists());
    // The parts last 3 and 2 seconds, so a join that dropped or repeated one would be well outside
    // the tolerance.
    EXPECT_NEAR(FfProbe(written.filePath()).duration, 5.0, 0.3);
    EXPECT_EQ(JoinStatus()->GetText(), "Finished");
    EXPECT_NE(JoinSize(), "0 B") << "a finished join keeps its size";
    // An estimate, not a measure: the written file is of its order.
    const auto bytes = static_cast<qulonglong>(written.size());
    // The bounds are wide on purpose: with a high end of 200,000 bytes, anything above 50,000 and
    // below 800,000 passes.
    EXPECT_GT(bytes, parts.second / 4) << JoinSize().toStdString();
    EXPECT_LT(bytes, parts.second * 4) << JoinSize().toStdString();
}

TEST_F(JoinHeaderTest, AJoinEncodedAtAQualityShowsNearWhatItWrites)
{
    const QStringList sources = {MakeClip("join-size-a.mp4", 3, "320x240"), MakeClip("join-size-b.mp4", 2, "320x240")};
    ASSERT_EQ(GivenLoadedItems(sources).size(), 2u);
    ChoosePreset("mp4_h265_original");
    Join();
    // Kept from before the conversion, so the final check compares a forecast with the result.
    const SizePair told = RowSize(0);
    ASSERT_GT(told.first, 0u);
    EXPECT_TRUE(WaitUntil([&] { return JoinSize() == ToString(told); })) << JoinSize().toStdString();
    EXPECT_TRUE(JoinSize().startsWith("~")) << "a size at a quality is told as about";

    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }, kHangGuardMs));
    ASSERT_TRUE(m_statistics->finished[0].success);
    const double written =
        static_cast<double>(QFileInfo(m_model.GetItemByUid(m_model.GetJoinedItemUid())->GetOutputPath().toQString()).size());
    EXPECT_NEAR(static_cast<double>(told.second), written, written * 0.25) << JoinSize().toStdString();
}

TEST_F(JoinHeaderTest, ARefusedJoinNamesItsCause)
{
    // A still picture has no sound for the clip's: the engine refuses the join.
    const QStringList sources = {MakeStill("join-still.png"), MakeClip("join-sound.mp4", 2, "320x240")};
    ASSERT_EQ(GivenLoadedItems(sources).size(), 2u);
    Join();
    // Told as soon as Join is ticked, with the message the conversion will fail with.
    const QString expected = TranscoderModelGuiErrorReporter::GetJoinMismatchMessage(
        m_model.GetItemByUid(m_model.GetJoinedItemUid()), m_model.GetValidItems(true));
    // Ties the expected text to a fixed phrase. The later checks compare texts from the same
    // reporter, and without this they could agree on a wrong message.
    ASSERT_TRUE(expected.contains("missing an audio stream")) << expected.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return JoinStatus()->GetMode() == Converter::StatusWidget::Error; }))
        << JoinStatus()->GetText().toStdString();
    EXPECT_TRUE(JoinStatus()->toolTip().contains(expected)) << JoinStatus()->toolTip().toStdString();
    {
        AlertSeen before;
        // The watch must be in place before the click, as the result is read right after click
        // returns.
        WatchForAlert(before);
        JoinStatus()->findChild<QAbstractButton*>()->click();
        ASSERT_TRUE(before.shown);
        EXPECT_EQ(before.text, expected);
    }
    // The refusal shown in the header does not block the start: the batch runs, ends without
    // success and leaves its error on the joined item.
    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }, kHangGuardMs));
    EXPECT_FALSE(m_statistics->finished[0].success);
    const auto joined = m_model.GetItemByUid(m_model.GetJoinedItemUid());
    ASSERT_EQ(joined->GetStatus(), DataItemStatusConversionError);
    const QString cause = TranscoderModelGuiErrorReporter::GetErrorMessage(joined);
    ASSERT_EQ(cause, expected);

    Converter::StatusWidget* status = JoinStatus();
    EXPECT_EQ(status->GetMode(), Converter::StatusWidget::Error);
    EXPECT_EQ(status->GetText(), "Transcoding error");
    EXPECT_TRUE(status->toolTip().contains(cause)) << "the cause is told at the status";
    EXPECT_NE(JoinSize(), "0 B");

    AlertSeen seen;
    WatchForAlert(seen);
    auto* button = status->findChild<QAbstractButton*>();
    ASSERT_TRUE(button);
    // The header takes clicks again once the window is unblocked after the batch.
    ASSERT_TRUE(WaitUntil([&] { return button->isEnabled(); }));
    button->click();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, cause) << "a click shows the whole message";
}

// One kind of sound for the whole file and whether joining its halves should copy the packets. The
// channel count is text because it goes straight to ffmpeg's -ac.
struct HalvesRow {
    const char* name;
    const char* channels;  // of the whole file's sound
    bool copied;           // the "original" preset's sound is stereo
};

class HalvesJoinTest : public JoinHeaderTest, public testing::WithParamInterface<HalvesRow> {};

// The two halves the ffmpeg program cut from one H.264 and AAC file, joined again with the
// lossless conversion on: the halves' packets one after the other, or, where the preset asks
// for other sound, a conversion whose reason the log and the join's status tell.
TEST_P(HalvesJoinTest, AreCopiedOrSayWhyNot)
{
    const QString tag = QString::fromLatin1(GetParam().name);
    // The tag keeps the stereo and the mono files apart in the shared folder.
    const QString whole = MediaFixture::Folder() + "/halves-" + tag + ".mp4";
    const QString first = MediaFixture::Folder() + "/halves-" + tag + "-1.mp4";
    const QString second = MediaFixture::Folder() + "/halves-" + tag + "-2.mp4";
    // The order matters, as both cuts read the file made by the first run. A copied cut has to
    // begin at a keyframe: -g 25 at 25 fps puts one at least every second, so the cut at 2 seconds
    // falls on one and each half gets 50 of the 100 frames.
    for (const QStringList& args :
         {QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4", "-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=48000:duration=4", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25",
                      "-c:a", "aac", "-ac", GetParam().channels, "-shortest", whole},
          QStringList{"-i", whole, "-t", "2", "-c", "copy", first}, QStringList{"-ss", "2", "-i", whole, "-c", "copy", second}}) {
        QProcess p;
        p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
        ASSERT_TRUE(p.waitForFinished(120000) && p.exitCode() == 0);
    }
    // The stored setting and the model's own switch are both turned on, before the files are
    // loaded and the badge is worked out.
    SetSetting(Settings::losslessConversion, true);
    m_model.SetLosslessConversionEnabled(true);
    ChoosePreset("mp4_h264_original");
    // A tile of the preset, as the panel shows it: its badge says whether the files would be copied.
    auto* tile = new QListWidgetItem("MP4 H.264 (Original Size)",
                                     m_window.GetPresetsPanel()->GetListWidgetByGroup(TypeVideo));
    tile->setData(IPresetsWidget::PresetIdRole, QStringLiteral("mp4_h264_original"));
    // Starts without a badge, so the icon awaited below can only come from the program's own
    // update.
    tile->setData(IPresetsWidget::AccelerationRole, static_cast<int>(IPresetsWidget::NoAccelerationRole));
    ASSERT_EQ(GivenLoadedItems({first, second}).size(), 2u);
    const auto badge = [&] { return tile->data(IPresetsWidget::AccelerationRole).toInt(); };
    if (GetParam().copied) {
        EXPECT_TRUE(WaitUntil([&] { return badge() == IPresetsWidget::QuickpassIconRole; })) << badge();
    }
    Join();
    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }, kHangGuardMs));
    ASSERT_TRUE(m_statistics->finished[0].success);
    const auto joined = m_model.GetItemByUid(m_model.GetJoinedItemUid());
    // A value of 1 is expected exactly when the halves are copied; the mono row must give another.
    EXPECT_EQ(joined->GetUsedAcceleration() == 1u, GetParam().copied);
    // The checksums of the two halves in playing order. Equal lists show that the video packets
    // went through unchanged, while encoding again would give others, so the comparison must come
    // out as copied says.
    std::vector<std::string> halves = PacketChecksums(first, "video");
    const auto rest = PacketChecksums(second, "video");
    halves.insert(halves.end(), rest.begin(), rest.end());
    EXPECT_EQ(PacketChecksums(joined->GetOutputPath().toQString(), "video") == halves, GetParam().copied);
    ASSERT_TRUE(WaitUntil([&] { return JoinStatus()->GetText() == "Finished"; }));
    if (GetParam().copied)
        EXPECT_TRUE(JoinStatus()->toolTip().isEmpty()) << JoinStatus()->toolTip().toStdString();
    else
        EXPECT_EQ(JoinStatus()->toolTip(), "Converted, not copied: the preset's audio has 2 channel(s), the source's 1");
}

INSTANTIATE_TEST_SUITE_P(Sound, HalvesJoinTest,
                         testing::Values(HalvesRow{"Stereo", "2", true}, HalvesRow{"Mono", "1", false}),
                         [](const testing::TestParamInfo<HalvesRow>& row) { return std::string(row.param.name); });

TEST_F(JoinHeaderTest, APausedJoinSaysSoUntilItResumes)
{
    // The long clip comes first, so there is plenty left to convert when the pause arrives.
    const QStringList sources = {MakeClip("join-pause-a.mp4", 20, "640x360"), MakeClip("join-pause-b.mp4", 1, "320x240")};
    ASSERT_EQ(GivenLoadedItems(sources).size(), 2u);
    Join();
    const auto joined = m_model.GetItemByUid(m_model.GetJoinedItemUid());
    emit m_window.ConvertStartClicked();
    // Waits for progress on the joined item, so that the pause meets a running conversion and not
    // its preparation.
    ASSERT_TRUE(WaitUntil([&] { return joined->GetStatus() == DataItemStatusConverting && joined->GetProgress() > 0; },
                          kHangGuardMs));
    EXPECT_EQ(JoinStatus()->GetText(), "Converting...");
    emit m_window.ConvertPauseClicked();
    EXPECT_TRUE(WaitUntil([&] { return JoinStatus()->GetText() == "Paused"; }, kHangGuardMs))
        << JoinStatus()->GetText().toStdString();
    // A pause changes the text only; the widget stays in its processing mode.
    EXPECT_EQ(JoinStatus()->GetMode(), Converter::StatusWidget::Processing);
    emit m_window.ConvertResumeClicked();
    // The text may have moved on to converting or already to finished, so only the end of the
    // pause is awaited here.
    EXPECT_TRUE(WaitUntil([&] { return JoinStatus()->GetText() != "Paused"; }, kHangGuardMs));
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }, kHangGuardMs));
    EXPECT_TRUE(m_statistics->finished[0].success);
    EXPECT_EQ(JoinStatus()->GetText(), "Finished");
}

// A finished batch's states belong to that batch: a new join or preset shows the new state.
TEST_F(JoinHeaderTest, AChangedJoinOrPresetForgetsTheLastBatchesStates)
{
    const QStringList clips = {MakeClip("forget-a.mp4", 1, "320x240"), MakeClip("forget-b.mp4", 1, "320x240")};
    ASSERT_EQ(GivenLoadedItems(clips).size(), 2u);
    Join();
    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }, kHangGuardMs));
    ASSERT_TRUE(m_statistics->finished[0].success);
    ASSERT_EQ(JoinStatus()->GetText(), "Finished");

    // Unticked, a still added, ticked again: the still has no sound for the clips'.
    auto* box = m_window.findChild<QCheckBox*>("joinCheckBox");
    // The box has to be usable again after the batch before a click can untick it.
    ASSERT_TRUE(WaitUntil([&] { return box->isEnabled(); }, kHangGuardMs));
    box->click();
    ASSERT_FALSE(m_model.IsJoinModeEnabled());
    // The returned list covers the two clips loaded earlier as well as the still, hence 3.
    ASSERT_EQ(GivenLoadedItems({MakeStill("forget-still.png")}).size(), 3u);
    Join();
    EXPECT_TRUE(WaitUntil([&] { return JoinStatus()->GetText() == "Cannot be joined"; }))
        << JoinStatus()->GetText().toStdString();

    // Each file on its own, then another preset: no row keeps the state the batch left.
    box->click();
    ASSERT_FALSE(m_model.IsJoinModeEnabled());
    emit m_window.ConvertStartClicked();
    // The record of the joined batch is still the first entry, so the end of the second batch
    // shows as a second one.
    ASSERT_TRUE(WaitUntil([&] { return m_statistics->finished.size() > 1; }, kHangGuardMs));
    const auto statusOf = [&](int row) { return m_mediator->GetListModel()->index(row, 0).data(StatusRole).toInt(); };
    // First makes sure that every row carries an end state from the batch; without that, the
    // return to ready below would prove nothing.
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(statusOf(row) == DataItemStatusFinished || statusOf(row) == DataItemStatusConversionError) << row;
    ChoosePreset("mp4_h265_original");
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(WaitUntil([&] { return statusOf(row) == DataItemStatusReady; })) << "row " << row << ": " << statusOf(row);
}

}  // namespace
}  // namespace Tavrin::Test
