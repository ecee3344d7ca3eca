// One-item jobs with the real engine on files made at test time: a preview clip that plays,
// subtitle tracks of a Matroska file written as subtitle files beside it, snapshots written
// and read back. What they write is read back with ffprobe or as pictures.
#include "App/Settings/IniSettingsStore.h"
#include "Engine/MediaProbe.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/Runner/TranscoderMediatorProxy.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/SingleItemJobs/LosslessSaveJob.h"
#include "src/Applications/Ostrane/SingleItemJobs/Snapshot.h"
#include "src/Applications/Ostrane/Constants.h"
#include "Proc/Settings/SettingsEffectTranspose.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include <atomic>
#include <cstdlib>

namespace Tavrin::Test {
namespace {

using Proxy = Converter::Transcoder::Adapters::TranscoderMediatorProxy;

// Only a guard against a hang: a loaded machine may take long.
constexpr int kHangGuardMs = 300000;

// Runs ffmpeg to the end and returns true only if it finished by itself within two minutes with
// exit code 0. A program that cannot be started also gives false, as waitForFinished then fails.
// The "-y" stands ahead of the caller's arguments so that an output already there is overwritten
// without a question nobody could answer.
bool RunFfmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// True only when the file could be opened and took the whole text. An older file of that name is
// emptied first, and the file is closed on return, so ffmpeg can read it at once.
bool WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A missing file and an empty one both come back as an empty array. A test for which the
// difference matters has to check the file's existence as well.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What FfProbe found out about a file. While ok is false the other fields keep their defaults and
// mean nothing, so check it first; codecs.at() would throw on the empty map.
struct Probed {
    bool ok = false;
    double duration = 0;
    std::map<QString, QString> codecs;  // stream type -> codec
    int videoFrames = 0;
};

// Asks ffprobe for the streams and the length as JSON. With "-count_frames" the frames are really
// read and decoded, so the count does not rest on a number in the file's header.
Probed FfProbe(const QString& file)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                        "stream=codec_type,codec_name,nb_read_frames:format=duration", "-of", "json", file});
    Probed r;
    // Returns with ok still false when ffprobe hung, did not start or refused the file.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return r;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    r.duration = root["format"].toObject()["duration"].toString().toDouble();
    for (const QJsonValue& v : root["streams"].toArray()) {
        const QJsonObject s = v.toObject();
        // One entry is kept for each stream type, so of two audio streams the last would win. The
        // clips probed here have one stream of each kind.
        r.codecs[s["codec_type"].toString()] = s["codec_name"].toString();
        if (s["codec_type"].toString() == "video")
            r.videoFrames = s["nb_read_frames"].toString().toInt();
    }
    r.ok = true;
    return r;
}

// One subtitle as text. The times stay strings, so a comparison is exact to the millisecond and
// also covers the way the time is written.
struct Cue {
    QString start, end, text;
    bool operator==(const Cue& o) const { return start == o.start && end == o.end && text == o.text; }
};

// Lets a failed comparison print the cues in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Cue& c)
{
    return os << c.start.toStdString() << " --> " << c.end.toStdString() << " " << c.text.toStdString();
}

// Splits an SRT file at its blank lines into cues. The number in a block's first line is passed
// over, the second line gives the times, and the rest is the text, which may span several rows:
// "2", "00:00:01,500 --> 00:00:01,900", "Second line", "in two rows" gives a cue with the text
// "Second line\nin two rows". A malformed block is skipped without a word and then shows up as a
// missing cue in the comparison.
std::vector<Cue> ReadSrt(const QString& path)
{
    // Line ends are made uniform first, since with "\r\n" the search for "\n\n" would find no
    // block borders.
    const QString text = QString::fromUtf8(ReadFile(path)).replace("\r\n", "\n");
    std::vector<Cue> cues;
    for (const QString& block : text.split("\n\n", Qt::SkipEmptyParts)) {
        const QStringList lines = block.split('\n');
        if (lines.size() < 3)
            continue;
        const QStringList times = lines[1].split(" --> ");
        if (times.size() != 2)
            continue;
        cues.push_back({times[0], times[1], lines.mid(2).join('\n')});
    }
    return cues;
}

class SingleItemJobIntegrationTest : public testing::Test, public OrchestratorFixture {
public:
    // The third factory hands out real Transcoder objects, so these jobs write real files. The
    // output goes to a folder apart from the sources, which lets a test list that folder and see
    // only what the job wrote. Tests that need the files beside the source switch this over
    // themselves.
    SingleItemJobIntegrationTest()
        : OrchestratorFixture({}, {}, [](TranscoderModel& model) { return std::make_shared<Transcoder>(model); })
    {
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
        ChoosePreset("mp4_h264_480p");
    }

    QTemporaryDir m_out;
    QTemporaryDir m_sources;
};

// Cuts a one-second clip out of a three-second source and checks the file itself, the reveal in
// the file manager, and that neither the source nor the list's item changed.
TEST_F(SingleItemJobIntegrationTest, APreviewClipIsTheFirstSecondsOfTheItemAndPlays)
{
    const QString source = m_sources.filePath("Holiday.mp4");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
                           "sine=frequency=440:duration=3", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                           "-shortest", source}));
    // Taken before the job runs and compared at the end, to show that the source file kept its
    // bytes.
    const QByteArray before = QCryptographicHash::hash(ReadFile(source), QCryptographicHash::Sha256);
    const auto uid = GivenLoadedItems({source}).at(0);
    // The spy has to be there before the request, since the first status signal is sent when the
    // job starts.
    QSignalSpy status(&m_window, &MainForm::PreviewClipStatusUpdated);

    // The duration is in microseconds: 1000000 is the one second expected of the clip below.
    emit m_window.PreviewClipRequested(uid, 1000000);
    // Two signals are awaited, one for the start and one for the end of the job.
    ASSERT_TRUE(WaitUntil([&] { return status.count() == 2; }, kHangGuardMs)) << "the clip ends";

    const QString clip = QDir(m_out.path()).filePath("Preview Holiday.mp4");
    // Comparing the whole listing also shows that no temporary or partial file stayed behind.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files), QStringList{"Preview Holiday.mp4"});
    const Probed probed = FfProbe(clip);
    ASSERT_TRUE(probed.ok) << clip.toStdString();
    EXPECT_EQ(probed.codecs.at("video"), "h264");
    EXPECT_EQ(probed.codecs.at("audio"), "aac");
    // The length may be off by 0.15 s, since audio and video end on whole packets and not exactly
    // at the cut. One second at 25 frames a second makes 25 frames, with two either way allowed.
    EXPECT_NEAR(probed.duration, 1.0, 0.15);
    EXPECT_NEAR(probed.videoFrames, 25, 2) << "every frame of the clip decodes";
    // The size is asserted first, because the next line reads the first element.
    ASSERT_EQ(m_desktop->revealed.size(), 1u);
    EXPECT_EQ(m_desktop->revealed[0].second, QStringList{clip});
    EXPECT_EQ(QCryptographicHash::hash(ReadFile(source), QCryptographicHash::Sha256), before);
    EXPECT_NE(m_model.GetItemByUid(uid)->GetStatus(), DataItemStatusFinished) << "the list's item was not converted";
}

// Makes a Matroska file with one SubRip and one ASS track, extracts both in turn and compares
// their cues with what was put in.
TEST_F(SingleItemJobIntegrationTest, SubtitleTracksOfAMatroskaFileBecomeSubtitleFilesBesideIt)
{
    const QString srt = m_sources.filePath("cues.srt");
    ASSERT_TRUE(WriteFile(srt, "1\n00:00:00,500 --> 00:00:01,200\nHello there\n\n"
                               "2\n00:00:01,500 --> 00:00:01,900\nSecond line\nin two rows\n\n"));
    const QString ass = m_sources.filePath("signs.ass");
    ASSERT_TRUE(WriteFile(ass, "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n"
                               "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                               "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, "
                               "Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                               "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,"
                               "2,10,10,10,1\n\n"
                               "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                               "Dialogue: 0,0:00:00.20,0:00:01.00,Default,,0,0,0,,Exit left\n"));
    const QString movie = m_sources.filePath("Movie.mkv");
    // The order of the "-map" options fixes the track numbers: the SubRip cues become subtitle
    // track 0 and the ASS script track 1. Naming a codec for each keeps the two formats apart; the
    // extraction calls below rely on both.
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-i", srt, "-i", ass,
                           "-map", "0:v", "-map", "1:s", "-map", "2:s", "-c:v", "libx264", "-preset", "ultrafast",
                           "-c:s:0", "srt", "-c:s:1", "ass", "-metadata:s:s:0", "title=eng", movie}));
    // Overrides the folder set in the constructor, so the subtitle files land in m_sources beside
    // Movie.mkv.
    m_model.SetDestinationTheSameAsSource(true);
    const auto uid = GivenLoadedItems({movie}).at(0);
    const auto tracks = m_model.GetItemByUid(uid)->GetSubtitleStreamsInfo();
    ASSERT_EQ(tracks.size(), 2u);
    QSignalSpy completed(Proxy::GetInstance(), &Proxy::SubtitlesExtracted);

    // The last argument goes into the file name: "Movie" and "eng" give Movie_eng.srt. The codec
    // is passed as the item reports it for that track.
    Proxy::GetInstance()->ExtractSubtitlesTrack(uid, 0, tracks[0].codecId, "eng");
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }, kHangGuardMs));
    const QString srtOut = m_sources.filePath("Movie_eng.srt");
    EXPECT_EQ(completed[0][0].toString(), srtOut);
    EXPECT_EQ(ReadSrt(srtOut), (std::vector<Cue>{{"00:00:00,500", "00:00:01,200", "Hello there"},
                                                 {"00:00:01,500", "00:00:01,900", "Second line\nin two rows"}}));
    ASSERT_EQ(m_desktop->revealed.size(), 1u);
    EXPECT_EQ(m_desktop->revealed[0].second, QStringList{srtOut});

    Proxy::GetInstance()->ExtractSubtitlesTrack(uid, 1, tracks[1].codecId, "signs");
    // The spy goes on counting from the first extraction, so the second one is done at a count of
    // 2 and its arguments are at index 1.
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 2; }, kHangGuardMs));
    const QString assOut = m_sources.filePath("Movie_signs.ass");
    EXPECT_EQ(completed[1][0].toString(), assOut);
    const QString script = QString::fromUtf8(ReadFile(assOut));
    EXPECT_TRUE(script.contains("[Events]")) << script.toStdString();
    // Times, style and text have to come out as they went in, from 0.20 s to 1.00 s. The dots in
    // the times are escaped because they would otherwise match any character.
    EXPECT_TRUE(script.contains(QRegularExpression("Dialogue: 0,0:00:00\\.20,0:00:01\\.00,Default,,0,0,0,,Exit left")))
        << script.toStdString();
    EXPECT_TRUE(QFile::exists(movie));
}

// The display rotation of the first video stream as ffprobe reads it (counter-clockwise
// degrees: a quarter turn clockwise is -90); empty without one.
std::string ProbedRotation(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream_side_data=rotation", "-of",
                        "default=noprint_wrappers=1:nokey=1", path});
    // A failed probe gets a word of its own, so that it cannot be mistaken for a track without
    // rotation, which gives an empty string.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return "unreadable";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
}

// A lossless save for the rotate tool, run by the engine: a copy whose track shows the turn.
TEST_F(SingleItemJobIntegrationTest, ALosslessRotationKeepsThePacketsAndTurnsTheTrack)
{
    const QString source = m_sources.filePath("Holiday.mp4");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx264", "-preset", "ultrafast",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest", source}));
    const QByteArray before = QCryptographicHash::hash(ReadFile(source), QCryptographicHash::Sha256);
    // Replaces the 480p preset chosen in the constructor, before the item is loaded.
    ChoosePreset("mp4_h264_original");
    const auto item = m_model.GetItemByUid(GivenLoadedItems({source}).at(0));
    ASSERT_TRUE(item);
    ASSERT_FALSE(item->GetVideoEditStreams().empty());
    // The turn is put on the listed item's first video stream; the job then builds the copy to be
    // run from that item.
    item->GetVideoEditStreams()[0]->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(90), GUI_EFFECT_ROTATE);
    Converter::LosslessSaveJob job;
    job.SetRequesterTab(GUI_EFFECT_ROTATE);
    // The job and the runner are used directly here, without the mediator: PrepareItem gives the
    // item that Start receives.
    const auto prepared = job.PrepareItem(item);

    Transcoder runner(m_model);
    // Atomic because the callback may come on another thread than the one waiting below.
    std::atomic<bool> done{false};
    ITranscoder::TranscondingResult result;
    runner.SetTranscondingResultCallback([&](const ITranscoder::TranscondingResult& r) {
        // The result is stored before the flag is set, so whoever sees done as true also sees the
        // complete result. The other order could let the test read it half written.
        result = r;
        done = true;
    });
    runner.Start({prepared});
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }, kHangGuardMs));

    ASSERT_TRUE(result.success) << prepared->GetProcessingError().GetErrorDescription();
    ASSERT_EQ(result.outputs.size(), 1u);
    const QString output = result.outputs.front().toQString();
    EXPECT_EQ(QFileInfo(output).fileName(), "Single Holiday");
    EXPECT_EQ(PacketChecksums(output, "video"), PacketChecksums(source, "video")) << "not re-encoded";
    // One second at 25 frames a second is 25 packets. Without this count two empty lists would
    // compare as equal and prove nothing.
    EXPECT_EQ(PacketChecksums(output, "video").size(), 25u);
    EXPECT_EQ(ProbedRotation(output), "-90") << "a quarter turn clockwise";
    EXPECT_EQ(QCryptographicHash::hash(ReadFile(source), QCryptographicHash::Sha256), before);
}

// Extracting a track again when its file is there: kept unless overwriting is on.
struct ReextractRow {
    const char* name;
    bool overwrite;
    const char* written;  // the file the cues go to
};

class SubtitleReextractTest : public SingleItemJobIntegrationTest, public testing::WithParamInterface<ReextractRow> {};

// Puts a file where the extraction wants to write and follows where the cues go with overwriting
// off and on.
TEST_P(SubtitleReextractTest, AnExistingSubtitleFileIsReplacedOnlyWhenOverwritingIsOn)
{
    const QString srt = m_sources.filePath("cues.srt");
    ASSERT_TRUE(WriteFile(srt, "1\n00:00:00,500 --> 00:00:01,200\nHello there\n\n"));
    const QString movie = m_sources.filePath("Movie.mkv");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-i", srt, "-map", "0:v",
                           "-map", "1:s", "-c:v", "libx264", "-preset", "ultrafast", "-c:s", "srt", movie}));
    const QByteArray movieBefore = QCryptographicHash::hash(ReadFile(movie), QCryptographicHash::Sha256);
    const QString existing = m_sources.filePath("Movie_eng.srt");
    // These cues differ from the one in the track, so the contents tell which of the two a file
    // holds.
    const QByteArray earlier = "1\n00:00:00,000 --> 00:00:00,100\nkept by the user\n\n";
    ASSERT_TRUE(WriteFile(existing, earlier));
    m_settings->SetBool(Settings::overWriteExistingFiles, GetParam().overwrite);
    m_model.SetDestinationTheSameAsSource(true);
    const auto uid = GivenLoadedItems({movie}).at(0);
    const auto tracks = m_model.GetItemByUid(uid)->GetSubtitleStreamsInfo();
    ASSERT_EQ(tracks.size(), 1u);
    QSignalSpy completed(Proxy::GetInstance(), &Proxy::SubtitlesExtracted);

    Proxy::GetInstance()->ExtractSubtitlesTrack(uid, 0, tracks[0].codecId, "eng");
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }, kHangGuardMs));

    const QString written = m_sources.filePath(GetParam().written);
    EXPECT_EQ(completed[0][0].toString(), written);
    // With overwriting on this is the same file that held the earlier cues, so the comparison also
    // proves that they were replaced and not added to.
    EXPECT_EQ(ReadSrt(written), (std::vector<Cue>{{"00:00:00,500", "00:00:01,200", "Hello there"}}));
    ASSERT_EQ(m_desktop->revealed.size(), 1u);
    EXPECT_EQ(m_desktop->revealed[0].second, QStringList{written});
    if (!GetParam().overwrite) {
        EXPECT_EQ(ReadFile(existing), earlier) << "the file that was there is untouched";
    }
    EXPECT_EQ(QCryptographicHash::hash(ReadFile(movie), QCryptographicHash::Sha256), movieBefore);
}

// With overwriting off, Movie_eng.srt is taken and the cues go to Movie_eng_1.srt; with it on they
// go to Movie_eng.srt itself.
INSTANTIATE_TEST_SUITE_P(Overwrite, SubtitleReextractTest,
                         testing::Values(ReextractRow{"Off", false, "Movie_eng_1.srt"},
                                         ReextractRow{"On", true, "Movie_eng.srt"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Snapshots of the fixture clip (160x120, 25 fps).
class SnapshotTest : public testing::Test {
public:
    // The frame ffmpeg itself decodes at the time, as the reference.
    QImage Reference(const QString& source, double seconds)
    {
        const QString ref = m_dir.filePath("reference.png");
        // With "-ss" ahead of "-i" ffmpeg seeks in the input and writes the one frame found there.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
        // failed run the picture is null and the caller's size check stops the test.
        EXPECT_TRUE(RunFfmpeg({"-ss", QString::number(seconds), "-i", source, "-frames:v", "1", ref}));
        return QImage(ref).convertToFormat(QImage::Format_RGB888);
    }

    // Mean absolute difference per colour channel, from 0 for equal pictures to 255. If only red
    // differs, by 6 in each pixel, the result is 6 / 3 = 2. Both pictures must be RGB888, not
    // empty and of the same size, since the second is read by the width and height of the first.
    static double MeanDifference(const QImage& a, const QImage& b)
    {
        double sum = 0;
        for (int y = 0; y < a.height(); ++y) {
            // Goes row by row through the scan lines, because QImage may pad the end of a row; x
            // counts bytes, three to a pixel, and stops before any padding.
            const uchar* p = a.constScanLine(y);
            const uchar* q = b.constScanLine(y);
            for (int x = 0; x < a.width() * 3; ++x)
                sum += std::abs(p[x] - q[x]);
        }
        return sum / (a.width() * a.height() * 3.0);
    }

    QTemporaryDir m_dir;
};

struct SnapshotFormatRow {
    const char* name;
    const char* target;
    double allowedDifference;  // mean per channel against ffmpeg's own frame
};

class SnapshotFormat : public SnapshotTest, public testing::WithParamInterface<SnapshotFormatRow> {};

TEST_P(SnapshotFormat, TheFrameAtThePositionIsWrittenAsThePictureOfTheSuffix)
{
    const QString source = MediaFixture::Path(Media::Mp4);
    const QString target = m_dir.filePath(GetParam().target);
    // 480000 microseconds are 0.48 s, which at 25 frames a second is frame 12 counted from 0. The
    // reference below is taken at the same time, given in seconds.
    ASSERT_TRUE(Converter::Snapshot::SaveSnapshot(ioPath::from(source), 480000, target));
    const QImage written(target);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(160, 120));
    const QImage reference = Reference(source, 0.48);
    // Has to come before MeanDifference, which would read past the end of a smaller reference.
    ASSERT_EQ(reference.size(), written.size());
    EXPECT_LE(MeanDifference(written.convertToFormat(QImage::Format_RGB888), reference), GetParam().allowedDifference);
}

// Lossless pictures hold exactly the frame ffmpeg decodes; JPEG only close to it.
INSTANTIATE_TEST_SUITE_P(Rows, SnapshotFormat,
                         testing::Values(SnapshotFormatRow{"Png", "shot.png", 0.0}, SnapshotFormatRow{"Bmp", "shot.bmp", 0.0},
                                         SnapshotFormatRow{"Jpeg", "shot.jpg", 12.0}),
                         [](const auto& row) { return std::string(row.param.name); });

struct SnapshotFailureRow {
    const char* name;
    Media source;
    const char* target;  // in the test's folder
};

class SnapshotFailure : public SnapshotTest, public testing::WithParamInterface<SnapshotFailureRow> {};

// Checks that a snapshot that could not be written returns false, leaves no file at the target and
// does not touch the remembered format and folder.
TEST_P(SnapshotFailure, IsReportedAndLeavesTheSettingsAsTheyWere)
{
    App::IniSettingsStore settings(m_dir.filePath("settings.ini"));
    // The remembered values are set to ones that no row's target would produce, so that a wrongful
    // update would be seen.
    settings.SetString(Settings::snapshotFormat, "bmp");
    settings.SetString(Settings::snapshotDestinationPath, "/earlier");
    const QString target = m_dir.filePath(GetParam().target);

    EXPECT_FALSE(Converter::Snapshot::SaveSnapshotAndRemember(settings, ioPath::from(MediaFixture::Path(GetParam().source)),
                                                              480000, target));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(settings.GetString(Settings::snapshotFormat, ""), "bmp");
    EXPECT_EQ(settings.GetString(Settings::snapshotDestinationPath, ""), "/earlier");
}

// The first two rows spoil the target of a good clip, by a folder that does not exist and a suffix
// that is no picture format. The last two name a good target but give a source without a video.
INSTANTIATE_TEST_SUITE_P(Rows, SnapshotFailure,
                         testing::Values(SnapshotFailureRow{"FolderMissing", Media::Mp4, "missing/shot.png"},
                                         SnapshotFailureRow{"NoPictureFormat", Media::Mp4, "shot.xyz"},
                                         SnapshotFailureRow{"NotAVideo", Media::TextAsMp4, "shot.png"},
                                         SnapshotFailureRow{"EmptySource", Media::ZeroByte, "shot.png"}),
                         [](const auto& row) { return std::string(row.param.name); });

// The counterpart to SnapshotFailure: after a success both settings follow the picture just
// written.
TEST_F(SnapshotTest, AWrittenSnapshotIsRememberedForTheNextOne)
{
    App::IniSettingsStore settings(m_dir.filePath("settings.ini"));
    // The folder is made first, since a snapshot into a missing folder fails.
    QDir(m_dir.path()).mkdir("pictures");
    const QString target = m_dir.filePath("pictures/frame.jpg");
    ASSERT_TRUE(Converter::Snapshot::SaveSnapshotAndRemember(settings, ioPath::from(MediaFixture::Path(Media::Mp4)), 0, target));
    EXPECT_FALSE(QImage(target).isNull());
    // The format is kept as the suffix without its dot, and the destination as the folder without
    // the file name: pictures/frame.jpg gives "jpg" and "pictures".
    EXPECT_EQ(settings.GetString(Settings::snapshotFormat, ""), "jpg");
    EXPECT_EQ(QString::fromStdString(settings.GetString(Settings::snapshotDestinationPath, "")), m_dir.filePath("pictures"));
}

}  // namespace
}  // namespace Tavrin::Test
