// What a conversion keeps of its source beyond the streams: the file's tags in the output
// container's own form, its chapters cut with the item, its cover art as an attached picture.
// Each output is read back by ffprobe, and its tags are held against what the ffmpeg program
// keeps for the same job.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::MakeMedia;
using Tavrin::Test::MediaFixture;

namespace {

// The seven tags a tagged album track has, as libavformat names them.
const std::map<std::string, std::string> kSevenTags = {{"title", "A Title"},       {"artist", "An Artist"}, {"album", "An Album"},
                                                       {"date", "2021"},           {"track", "3"},          {"genre", "Jazz"},
                                                       {"comment", "A comment"}};

QStringList TagArguments()
{
    // Each tag becomes its own pair of arguments, for example "-metadata" and "title=A Title".
    // Without a stream specifier ffmpeg sets them on the output file as a whole.
    QStringList args;
    for (const auto& [key, value] : kSevenTags)
        args << "-metadata" << QString::fromStdString(key + "=" + value);
    return args;
}

// A single 64x64 JPEG, used as the second input of the tagged sources that carry a cover.
QString Cover()
{
    return MakeMedia("cover.jpg", {"-f", "lavfi", "-i", "testsrc=size=64x64:rate=1", "-frames:v", "1"});
}

// Only the input part of a command line. Callers append to it, so the tone is input 0 and a cover
// added after it is input 1.
const QStringList kSecondOfTone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1"};

// An album track as rippers write it: FLAC with Vorbis comments and a front cover.
QString TaggedFlac()
{
    // The maps put the sound first and the picture second. The attached_pic disposition is what
    // makes the picture a cover rather than a video track, and the stream's own comment gives the
    // picture type, apart from the file's "A comment".
    return MakeMedia("tagged.flac", kSecondOfTone + QStringList{"-i", Cover(), "-map", "0", "-map", "1", "-c:a", "flac", "-c:v", "copy",
                                                                "-disposition:v", "attached_pic", "-metadata:s:v", "comment=Cover (front)"}
                                        + TagArguments());
}

// MP3 with ID3v2.3 tags and an APIC cover.
QString TaggedMp3()
{
    return MakeMedia("tagged.mp3", kSecondOfTone + QStringList{"-i", Cover(), "-map", "0", "-map", "1", "-c:a", "libmp3lame", "-c:v",
                                                               "copy", "-id3v2_version", "3", "-disposition:v", "attached_pic",
                                                               "-metadata:s:v", "comment=Cover (front)"}
                                       + TagArguments());
}

// AAC in M4A with iTunes atoms and a "covr" picture.
QString TaggedM4a()
{
    return MakeMedia("tagged.m4a", kSecondOfTone + QStringList{"-i", Cover(), "-map", "0", "-map", "1", "-c:a", "aac", "-c:v", "copy",
                                                               "-disposition:v", "attached_pic"}
                                       + TagArguments());
}

// Vorbis in Ogg: the comments sit on the stream.
QString TaggedOgg()
{
    // No picture goes in, which is why the rows that start from this source expect no cover.
    return MakeMedia("tagged.ogg", kSecondOfTone + QStringList{"-c:a", "libvorbis"} + TagArguments());
}

// 2 s of 25 fps H.264 (a key frame every 0.2 s) and AAC in Matroska (1 ms ticks), with a title
// and two chapters, "First" [0, 1 s) and "Second" [1 s, 2 s). The sound is encoded first, so
// that its encoder's priming does not move the pictures off the key frames' round times.
QString ChapteredMkv(const QString& name = "chapters.mkv", const QString& title = "Movie Title")
{
    // The description is named after the media file, so "chapters.mkv" and "other-chapters.mkv" do
    // not overwrite each other's titles.
    const QString description = QDir(MediaFixture::Folder()).filePath(name + ".txt");
    QFile f(description);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // With a time base of 1/1000 the chapter limits are milliseconds: END=1000 is 1 s.
    f.write((";FFMETADATA1\ntitle=" + title + "\nartist=An Artist\ncomment=A comment\n"
             "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=First\n"
             "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Second\n")
                .toUtf8());
    // Closing flushes the text to disk before ffmpeg, a separate process, reads it.
    f.close();
    const QString sound = MakeMedia("chapters-sound.mkv", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-c:a", "aac"});
    // Inputs are the pictures (0), the sound (1) and the description (2). Only 0 and 1 are mapped
    // as streams; 2 supplies tags and chapters. The close key frames let the copying rows start a
    // cut at exactly 0.2, 0.6 or 1.2 s.
    return MakeMedia(name, {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-i", sound, "-i", description, "-map", "0",
                            "-map", "1", "-map_metadata", "2", "-map_chapters", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g",
                            "5", "-pix_fmt", "yuv420p", "-c:a", "copy"});
}

// Times are in seconds on the output's own time line, both for what a test expects and for what
// ffprobe reports.
struct Chapter {
    double start = 0, end = 0;
    std::string title;
};

// What the tests compare of an output, reduced from ffprobe's answer. A default value has opened
// false, which tells a file that could not be read from one that has no tags.
struct ProbedMeta {
    bool opened = false;
    // Keys are lowered because containers differ in case: Matroska, for one, may give "ARTIST"
    // where another gives "artist".
    std::map<std::string, std::string> tags;  // lower-case keys: the file's, then its audio stream's
    int covers = 0;                           // streams marked as attached pictures
    int videoTracks = 0;                      // video streams that are not
    std::vector<Chapter> chapters;

    // A missing tag and an empty one both read as an empty string; a test that must tell them
    // apart looks in the map itself.
    std::string Tag(const std::string& key) const
    {
        const auto it = tags.find(key);
        return it == tags.end() ? std::string() : it->second;
    }
};

std::string Lower(QString s) { return s.toLower().toStdString(); }

// Runs ffprobe once for tags, stream kinds and chapters, and sorts its JSON into the struct. The
// file's tags are taken before the streams' tags, and that order decides which one wins.
ProbedMeta ProbeMeta(const QString& path)
{
    ProbedMeta m;
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_chapters", "-show_entries",
                        "format_tags:stream=codec_type:stream_tags:stream_disposition=attached_pic", "-of", "json", path});
    // A timeout after 60 s, a failed start or a non-zero exit all return the untouched result,
    // with opened still false.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return m;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    m.opened = true;
    const QJsonObject format = root["format"].toObject()["tags"].toObject();
    for (auto it = format.begin(); it != format.end(); ++it)
        m.tags[Lower(it.key())] = it.value().toString().toStdString();
    for (const auto& s : root["streams"].toArray()) {
        const QJsonObject stream = s.toObject();
        const QString type = stream["codec_type"].toString();
        if (type == "video") {
            // A cover is reported as a video stream as well, so only the disposition separates it
            // from a real video track.
            if (stream["disposition"].toObject()["attached_pic"].toInt() == 1)
                ++m.covers;
            else
                ++m.videoTracks;
        }
        if (type == "audio") {
            const QJsonObject tags = stream["tags"].toObject();
            // emplace does not replace a key that is there, so the file's value stands and the
            // audio stream fills the gaps. Formats such as Ogg, which keep their comments on the
            // stream, are read through this path.
            for (auto it = tags.begin(); it != tags.end(); ++it)
                m.tags.emplace(Lower(it.key()), it.value().toString().toStdString());
        }
    }
    for (const auto& c : root["chapters"].toArray()) {
        const QJsonObject chapter = c.toObject();
        m.chapters.push_back({chapter["start_time"].toString().toDouble(), chapter["end_time"].toString().toDouble(),
                              chapter["tags"].toObject()["title"].toString().toStdString()});
    }
    return m;
}

// Shared base of the tag and chapter tests: it runs jobs and writes ffmpeg's reference files.
// GoogleTest builds a new object for each test, so every test has its own folder and output names
// can repeat between tests.
class Tags : public testing::Test {
protected:
    QString Out(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    static TranscodeResult Run(const TranscodeJob& job)
    {
        TranscodePipeline pipeline;
        return pipeline.Run(job);
    }
    // What the ffmpeg program writes for the job, into the test's folder.
    QString Reference(const QString& name, const QStringList& args) const
    {
        // The prefix keeps the reference beside the output under test without overwriting it:
        // "flac.mp3" becomes "reference-flac.mp3".
        const QString out = Out("reference-" + name);
        QProcess p;
        // Merging the channels puts ffmpeg's error messages into what readAll returns for the
        // failure text.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The caller's arguments stand before the output path, since ffmpeg applies options to the
        // next file named. Without -nostdin the program could wait on the terminal.
        p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args + QStringList{out});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << "ffmpeg failed for " << out.toStdString() << ": " << p.readAll().toStdString();
            // The failure is already recorded here; the empty path lets the caller stop instead of
            // probing a file that does not exist.
            return {};
        }
        return out;
    }

    QTemporaryDir m_dir;
};

// --- the file's tags and its cover art -----------------------------------------------------------

struct TagRow {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters and digits.
    const char* name;
    // A function and not a path, so the media is made when the test runs rather than while the
    // static list of rows is built.
    QString (*source)();
    const char* file;
    // The muxer's name in libavformat, which can differ from the file extension: "ipod" is the one
    // for .m4a.
    const char* container;
    const char* audioEncoder;  // empty: a copy
    bool cover;                // the output holds the source's cover art
};

// GoogleTest finds this by argument type and prints the row's name; without it the struct would
// appear as raw bytes.
void PrintTo(const TagRow& row, std::ostream* os) { *os << row.name; }

class FileTags : public Tags, public testing::WithParamInterface<TagRow> {};

TEST_P(FileTags, AreKeptInTheOutputsOwnForm)
{
    const TagRow& row = GetParam();
    const QString source = row.source();
    ASSERT_FALSE(source.isEmpty());
    const QString out = Out(row.file);
    TranscodeJob job = JobOf(source, out, row.container, "", row.audioEncoder);
    // The empty encoder name in a row is turned into the copy flag here; the same flag later picks
    // "copy" for the reference.
    job.audio.copy = std::string(row.audioEncoder).empty();
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    // The pipeline's own report must agree, so a copy row that was quietly encoded again fails.
    EXPECT_EQ(result.copied, job.audio.copy);

    const ProbedMeta ours = ProbeMeta(out);
    ASSERT_TRUE(ours.opened);
    for (const auto& [key, value] : kSevenTags) {
        const auto it = ours.tags.find(key);
        // This stops the test before the iterator is dereferenced, and names the missing tag
        // rather than comparing with an empty value.
        ASSERT_NE(it, ours.tags.end()) << "no " << key;
        EXPECT_EQ(it->second, value) << key;
    }
    // The MP4 family names its own brands; elsewhere they are the source's, wrong there.
    const bool mp4Family = std::string(row.container) == "ipod" || std::string(row.container) == "mp4";
    EXPECT_TRUE(mp4Family || !ours.tags.count("major_brand")) << ours.Tag("major_brand");
    // The row decides between exactly one cover and none, so a picture written twice fails as
    // well.
    EXPECT_EQ(ours.covers, row.cover ? 1 : 0);
    EXPECT_EQ(ours.videoTracks, 0) << "the cover art became a video track";

    // Whatever the ffmpeg program keeps of the seven, with the value it has there.
    const QString reference =
        Reference(row.file, {"-i", source, "-vn", "-c:a", job.audio.copy ? "copy" : row.audioEncoder, "-f", row.container});
    ASSERT_FALSE(reference.isEmpty());
    // The reference is made with -vn, so only its tags are of use here, not its cover count.
    const ProbedMeta theirs = ProbeMeta(reference);
    for (const auto& [key, value] : theirs.tags) {
        // Other keys, such as the encoder name each program writes for itself, are left out of the
        // comparison.
        if (kSevenTags.count(key)) {
            EXPECT_EQ(ours.Tag(key), value) << key << " as the ffmpeg program keeps it";
        }
    }
}

// The cover is expected except where the source has none (the Ogg rows) or the output is Ogg
// (FlacToOgg). Rows with an empty encoder name copy the sound, so tags are checked on both the
// encoding and the copying path.
INSTANTIATE_TEST_SUITE_P(
    All, FileTags,
    testing::Values(TagRow{"FlacToMp3", TaggedFlac, "flac.mp3", "mp3", "libmp3lame", true},
                    TagRow{"FlacToM4a", TaggedFlac, "flac.m4a", "ipod", "aac", true},
                    TagRow{"FlacToOgg", TaggedFlac, "flac.ogg", "ogg", "libvorbis", false},
                    TagRow{"FlacToFlac", TaggedFlac, "flac.flac", "flac", "flac", true},
                    TagRow{"FlacToFlacCopy", TaggedFlac, "copy.flac", "flac", "", true},
                    TagRow{"FlacToMkv", TaggedFlac, "flac.mkv", "matroska", "libvorbis", true},
                    TagRow{"FlacToMp4", TaggedFlac, "flac.mp4", "mp4", "aac", true},
                    TagRow{"Mp3ToMp3", TaggedMp3, "mp3.mp3", "mp3", "libmp3lame", true},
                    TagRow{"Mp3ToMp3Copy", TaggedMp3, "copy.mp3", "mp3", "", true},
                    TagRow{"Mp3ToM4a", TaggedMp3, "mp3.m4a", "ipod", "aac", true},
                    TagRow{"Mp3ToMkvCopy", TaggedMp3, "mp3.mkv", "matroska", "", true},
                    TagRow{"M4aToMp3", TaggedM4a, "m4a.mp3", "mp3", "libmp3lame", true},
                    TagRow{"M4aToM4aCopy", TaggedM4a, "copy.m4a", "ipod", "", true},
                    TagRow{"M4aToMkvCopy", TaggedM4a, "m4a.mkv", "matroska", "", true},
                    TagRow{"M4aToFlac", TaggedM4a, "m4a.flac", "flac", "flac", true},
                    TagRow{"OggToMp3", TaggedOgg, "ogg.mp3", "mp3", "libmp3lame", false},
                    TagRow{"OggToOggCopy", TaggedOgg, "copy.ogg", "ogg", "", false},
                    TagRow{"OggToM4a", TaggedOgg, "ogg.m4a", "ipod", "aac", false}),
    [](const testing::TestParamInfo<TagRow>& p) { return p.param.name; });

// A cover in Matroska is a picture attachment that comes back as the cover of the next output.
TEST_F(Tags, MatroskaCoverArtIsAnAttachmentThatConvertsOn)
{
    const QString mkv = Out("cover.mkv");
    // The sound is encoded to Vorbis; the JPEG has to arrive in the Matroska file next to it.
    ASSERT_TRUE(Run(JobOf(TaggedFlac(), mkv, "matroska", "", "libvorbis")).Succeeded());
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name:stream_tags=filename,mimetype", "-of", "csv=p=0", mkv});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString streams = QString::fromUtf8(p.readAllStandardOutput());
    // Either order is accepted because ffprobe lists the stream's tags in the order they are
    // stored, and that order does not matter here.
    EXPECT_TRUE(streams.contains("mjpeg,video,image/jpeg,cover.jpg") || streams.contains("mjpeg,video,cover.jpg,image/jpeg")) << streams.toStdString();

    const QString mp3 = Out("from-mkv.mp3");
    // The Matroska file is now the source, so this passes only if its attachment is recognised as
    // a cover on reading.
    ASSERT_TRUE(Run(JobOf(mkv, mp3, "mp3", "", "libmp3lame")).Succeeded());
    const ProbedMeta back = ProbeMeta(mp3);
    EXPECT_EQ(back.covers, 1);
    EXPECT_EQ(back.Tag("title"), "A Title");
    EXPECT_EQ(back.Tag("track"), "3");
}

// A join takes the first item's tags and cover.
TEST_F(Tags, JoinTakesTheFirstItems)
{
    // Has a title and an artist but no album, no other tags of the seven and no picture, so
    // anything borrowed from the other item in the reversed join would show.
    const QString other = MakeMedia("other.flac", kSecondOfTone + QStringList{"-c:a", "flac", "-metadata", "title=Other Title",
                                                                              "-metadata", "artist=Other Artist"});
    const QString out = Out("joined.mp3");
    TranscodeJob job = JobOf(TaggedFlac(), out, "mp3", "", "libmp3lame");
    // The order of inputs is the order of the join; the tagged file is in front here and second in
    // the reversed job.
    job.inputs.push_back(Tavrin::Test::InputOf(other));
    ASSERT_TRUE(Run(job).Succeeded());
    const ProbedMeta joined = ProbeMeta(out);
    for (const auto& [key, value] : kSevenTags)
        EXPECT_EQ(joined.Tag(key), value) << key;
    EXPECT_EQ(joined.covers, 1);

    const QString reversed = Out("reversed.mp3");
    job = JobOf(other, reversed, "mp3", "", "libmp3lame");
    job.inputs.push_back(Tavrin::Test::InputOf(TaggedFlac()));
    ASSERT_TRUE(Run(job).Succeeded());
    const ProbedMeta second = ProbeMeta(reversed);
    EXPECT_EQ(second.Tag("title"), "Other Title");
    EXPECT_EQ(second.Tag("artist"), "Other Artist");
    // Checks that the album is absent, not merely empty: gaps in the first item's tags are not
    // filled from the second.
    EXPECT_EQ(second.tags.count("album"), 0u);
    // The second item does have a cover, and it is not used either.
    EXPECT_EQ(second.covers, 0);
}

// --- a film's title and chapters -------------------------------------------------------------------

struct ChapterRow {
    const char* name;
    const char* file;
    const char* container;
    bool copy;
    // The spans of the source that are kept, in microseconds; an empty list keeps everything.
    std::vector<TimeSpan> keep;
    // Chapters in seconds of the output, after the dropped parts have been closed up.
    std::vector<Chapter> expected;
};

void PrintTo(const ChapterRow& row, std::ostream* os) { *os << row.name; }

class Chapters : public Tags, public testing::WithParamInterface<ChapterRow> {};

TEST_P(Chapters, FollowTheCut)
{
    const ChapterRow& row = GetParam();
    const QString source = ChapteredMkv();
    ASSERT_FALSE(source.isEmpty());
    const QString out = Out(row.file);
    TranscodeJob job = JobOf(source, out, row.container, "libx264", "aac");
    // Both streams are switched together, since result.copied is compared with this one flag
    // below.
    job.video.copy = job.audio.copy = row.copy;
    job.inputs[0].filters.keep = row.keep;
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_EQ(result.copied, row.copy);

    const ProbedMeta probed = ProbeMeta(out);
    EXPECT_EQ(probed.Tag("title"), "Movie Title");
    EXPECT_EQ(probed.Tag("artist"), "An Artist");
    EXPECT_EQ(probed.Tag("comment"), "A comment");
    // A wrong count ends the test here, so the loop below cannot index past the probed chapters.
    ASSERT_EQ(probed.chapters.size(), row.expected.size());
    for (size_t i = 0; i < row.expected.size(); ++i) {
        EXPECT_EQ(probed.chapters[i].title, row.expected[i].title) << i;
        // The tolerance leaves room for rounding to Matroska's 1 ms ticks, but not for an error of
        // a whole 40 ms frame.
        EXPECT_NEAR(probed.chapters[i].start, row.expected[i].start, 0.0015) << row.expected[i].title;
        EXPECT_NEAR(probed.chapters[i].end, row.expected[i].end, 0.0015) << row.expected[i].title;
    }

    // One kept span is what the ffmpeg program's -ss and -t do: the same chapters.
    if (row.keep.size() == 1) {
        const TimeSpan span = row.keep.front();
        QStringList args{"-i", source, "-ss", QString::number(span.startUs / 1e6)};
        // The span {600000, 1400000} gives "-ss 0.6 -t 0.8": -t takes a length, not an end. An
        // open end leaves -t out, so ffmpeg runs to the end of the file.
        if (span.endUs != kOpenEnd)
            args << "-t" << QString::number((span.endUs - span.startUs) / 1e6);
        // The reference copies the streams even for rows that encode, because only its chapters
        // are compared.
        const QString reference = Reference(row.file, args + QStringList{"-c", "copy", "-f", row.container});
        ASSERT_FALSE(reference.isEmpty());
        const ProbedMeta theirs = ProbeMeta(reference);
        ASSERT_EQ(theirs.chapters.size(), probed.chapters.size());
        for (size_t i = 0; i < theirs.chapters.size(); ++i) {
            EXPECT_EQ(probed.chapters[i].title, theirs.chapters[i].title);
            EXPECT_NEAR(probed.chapters[i].start, theirs.chapters[i].start, 0.0015) << theirs.chapters[i].title;
            EXPECT_NEAR(probed.chapters[i].end, theirs.chapters[i].end, 0.0015) << theirs.chapters[i].title;
        }
    }
}

const std::vector<Chapter> kBoth = {{0, 1, "First"}, {1, 2, "Second"}};

INSTANTIATE_TEST_SUITE_P(
    All, Chapters,
    testing::Values(ChapterRow{"MkvCopy", "copy.mkv", "matroska", true, {}, kBoth},
                    ChapterRow{"MkvEncode", "encode.mkv", "matroska", false, {}, kBoth},
                    ChapterRow{"Mp4Copy", "copy.mp4", "mp4", true, {}, kBoth},
                    ChapterRow{"Mp4Encode", "encode.mp4", "mp4", false, {}, kBoth},
                    ChapterRow{"MovEncode", "encode.mov", "mov", false, {}, kBoth},
                    ChapterRow{"CutAcrossBothCopy", "across.mkv", "matroska", true, {{600000, 1400000}},
                               {{0, 0.4, "First"}, {0.4, 0.8, "Second"}}},
                    ChapterRow{"CutAcrossBothEncodeMp4", "across.mp4", "mp4", false, {{600000, 1400000}},
                               {{0, 0.4, "First"}, {0.4, 0.8, "Second"}}},
                    ChapterRow{"CutDropsFirstCopy", "second.mkv", "matroska", true, {{1200000, kOpenEnd}}, {{0, 0.8, "Second"}}},
                    ChapterRow{"CutDropsSecondEncode", "first.mkv", "matroska", false, {{200000, 800000}}, {{0, 0.6, "First"}}},
                    ChapterRow{"TwoSpansEncode", "spans.mkv", "matroska", false, {{0, 400000}, {800000, 1600000}},
                               {{0, 0.6, "First"}, {0.6, 1.2, "Second"}}},
                    ChapterRow{"TwoSpansInOneChapterCopy", "inone.mkv", "matroska", true, {{200000, 400000}, {600000, 800000}},
                               {{0, 0.4, "First"}}}),
    [](const testing::TestParamInfo<ChapterRow>& p) { return p.param.name; });

// A join's chapters are its items', each where its item starts, cut with it; the title is the first item's.
TEST_F(Tags, JoinedChaptersFollowEachOther)
{
    const QString first = ChapteredMkv();
    // Its own file name and title, so the title check below can tell which item the output took it
    // from.
    const QString second = ChapteredMkv("other-chapters.mkv", "Other Title");
    const QString out = Out("joined.mkv");
    TranscodeJob job = JobOf(first, out, "matroska", "libx264", "aac");
    JobInput next = Tavrin::Test::InputOf(second);
    // Starting at 1 s removes this item's "First", so its "Second" begins right at the join.
    next.filters.keep = {{1000000, kOpenEnd}};
    job.inputs.push_back(next);
    ASSERT_TRUE(Run(job).Succeeded());
    const ProbedMeta probed = ProbeMeta(out);
    EXPECT_EQ(probed.Tag("title"), "Movie Title");
    // The second item starts where the first one's length ends, as its container gives it.
    const double length = Tavrin::Test::Probe(first).durationSeconds;
    // The length is measured because encoded AAC can end a little after the pictures' 2 s; the
    // check rules out a missing or far too short duration.
    ASSERT_GT(length, 1.9);
    // With a measured length of 2.02 s, for example, the last chapter would run from 2.02 to 3.02
    // s. Two chapters named "Second" remain separate entries, as they come from different items.
    const std::vector<Chapter> expected = {{0, 1, "First"}, {1, 2, "Second"}, {length, length + 1, "Second"}};
    // Stops before the loop if a chapter is missing or extra, which keeps the indexing in range.
    ASSERT_EQ(probed.chapters.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(probed.chapters[i].title, expected[i].title) << i;
        EXPECT_NEAR(probed.chapters[i].start, expected[i].start, 0.0015) << i;
        EXPECT_NEAR(probed.chapters[i].end, expected[i].end, 0.0015) << i;
    }
}

}  // namespace
