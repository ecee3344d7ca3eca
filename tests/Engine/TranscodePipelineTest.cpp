// Conversions of real generated media, checked by probing and decoding the outputs.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using namespace Tavrin::Engine;
using Tavrin::ioPath;
using Tavrin::Test::InputOf;
using Tavrin::Test::JobOf;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;
using Tavrin::Test::Probe;

namespace {

// 4 s, 160x120 at 25 fps with a tone: long enough for cuts.
QString LongClip()
{
    // A group size of 25 at 25 fps puts a key frame on each full second, which the stream copy
    // cuts rely on. testsrc delivers RGB, so yuv420p is asked for by name to get ordinary H.264.
    return Tavrin::Test::MakeMedia("long.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
                                                "sine=frequency=440:sample_rate=44100:duration=4", "-c:v", "libx264", "-preset",
                                                "ultrafast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// 1 s, left half red and right half blue, 128x64.
QString TwoColourClip()
{
    // The red 64x64 square is padded at 0,0, so columns 0 to 63 are red and 64 to 127 blue.
    // Lossless coding without chroma subsampling keeps the edge sharp, so a pixel near it still
    // has a pure colour.
    return Tavrin::Test::MakeMedia("colours.mkv", {"-f", "lavfi", "-i", "color=c=red:s=64x64:r=25:d=1,pad=128:64:0:0:blue", "-c:v",
                                                   "libx264", "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "yuv444p"});
}

// gtest builds a new fixture for each test, and with it a new temporary folder. That is why
// Leftovers can be compared with an exact list: nothing from another test can be in it.
class Pipeline : public testing::Test {
protected:
    QString Out(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // Each call runs on a new pipeline object, so a test that runs two jobs does not carry object
    // state from the first into the second.
    TranscodeResult Run(const TranscodeJob& job)
    {
        TranscodePipeline pipeline;
        return pipeline.Run(job);
    }
    // QDir::Hidden matters here: without it, a working file with a leading dot would be passed
    // over and a test for an empty folder would pass wrongly. Subfolders are not listed.
    QStringList Leftovers() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
};

// The bounds are inclusive, and callers pass seconds. The default lets a one second clip at 25 fps
// be off by about two frames.
bool Near(double a, double b, double tolerance = 0.1) { return std::abs(a - b) <= tolerance; }

// --- formats --------------------------------------------------------------------------------

struct FormatRow {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    const char* file;
    // The Wav row leaves this empty and still expects a wav file.
    const char* container;
    const char* videoEncoder;
    const char* audioEncoder;
    // Looked up as a part of the probed name, because one demuxer can answer with a list such as
    // "matroska,webm". The image rows leave it empty, which matches any name.
    const char* format;  // as the demuxer names it
    // An empty string means that no such stream may be in the output. It must not be null, since
    // the test reads its first character.
    const char* videoCodec;
    const char* audioCodec;
    double duration;  // 0: a single image
};

class Formats : public Pipeline, public testing::WithParamInterface<FormatRow> {};

// One source goes through every row. The expectations follow from the row alone: an empty codec
// turns the stream checks into a check that the stream is absent.
TEST_P(Formats, ConvertIntoPlayableFiles)
{
    const FormatRow& row = GetParam();
    const QString out = Out(row.file);
    const auto result = Run(JobOf(MediaFixture::Path(Media::Mkv), out, row.container, row.videoEncoder, row.audioEncoder));
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_EQ(result.output.toQString(), out);

    const auto probed = Probe(out);
    ASSERT_TRUE(probed.opened);
    // find returns 0 for an empty search text, so rows without a format name pass here whatever
    // the probe says.
    EXPECT_NE(probed.format.find(row.format), std::string::npos) << probed.format;
    const auto* video = probed.First("video");
    const auto* audio = probed.First("audio");
    if (*row.videoCodec) {
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->codec, row.videoCodec);
        EXPECT_EQ(video->width, 160);
        EXPECT_EQ(video->height, 120);
        if (row.duration > 0) {
            EXPECT_TRUE(Near(video->durationSeconds, row.duration)) << video->durationSeconds;
            // The source has 25 frames; one may get lost on the way through a format with its own
            // timing.
            EXPECT_GE(video->frames, 24);
        } else {
            EXPECT_EQ(video->frames, 1);
        }
    } else {
        EXPECT_EQ(video, nullptr);
    }
    if (*row.audioCodec) {
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->codec, row.audioCodec);
        // Wider than for video, since audio codecs work in whole frames: an AAC frame of 1024
        // samples lasts about 23 ms at 44.1 kHz, and padding can add a few of them.
        EXPECT_TRUE(Near(audio->durationSeconds, row.duration, 0.15)) << audio->durationSeconds;
    } else {
        EXPECT_EQ(audio, nullptr);
    }
    // Exactly one file may remain. A forgotten working file fails this, and so does an image
    // written under a numbered name.
    EXPECT_EQ(Leftovers(), QStringList{QString(row.file)});
}

// The AnimatedGif row names an audio encoder but expects no audio: GIF has no sound, and the job
// must succeed without it instead of being refused.
INSTANTIATE_TEST_SUITE_P(
    All, Formats,
    testing::Values(FormatRow{"Mp4H264Aac", "a.mp4", "mp4", "libx264", "aac", "mp4", "h264", "aac", 1.0},
                    FormatRow{"MkvH264Vorbis", "a.mkv", "matroska", "libx264", "libvorbis", "matroska", "h264", "vorbis", 1.0},
                    FormatRow{"WebmVp9Opus", "a.webm", "webm", "libvpx-vp9", "libopus", "webm", "vp9", "opus", 1.0},
                    FormatRow{"WebmVp8Vorbis", "b.webm", "webm", "libvpx", "libvorbis", "webm", "vp8", "vorbis", 1.0},
                    FormatRow{"Mp3", "a.mp3", "mp3", "", "libmp3lame", "mp3", "", "mp3", 1.0},
                    FormatRow{"Wav", "a.wav", "", "", "pcm_s16le", "wav", "", "pcm_s16le", 1.0},
                    FormatRow{"AnimatedGif", "a.gif", "gif", "gif", "aac", "gif", "gif", "", 1.0},
                    FormatRow{"Png", "a.png", "image2", "png", "", "", "png", "", 0},
                    FormatRow{"Jpeg", "a.jpg", "image2", "mjpeg", "", "", "mjpeg", "", 0},
                    FormatRow{"Bmp", "a.bmp", "image2", "bmp", "", "", "bmp", "", 0},
                    FormatRow{"Tiff", "a.tiff", "image2", "tiff", "", "", "tiff", "", 0},
                    FormatRow{"WebP", "a.webp", "image2", "libwebp", "", "", "webp", "", 0}),
    [](const testing::TestParamInfo<FormatRow>& p) { return p.param.name; });

// --- edits ----------------------------------------------------------------------------------

struct EditRow {
    const char* name;
    // Applied in the order given; the last row of the table depends on it.
    std::vector<VideoStep> steps;
    // The size expected after all steps, not the size of the source.
    int width, height;
    // Chosen well away from the border between the colours, so that scaling cannot blend the two
    // at this point.
    int x, y;            // a pixel of the output
    bool red;            // red there, otherwise blue
};

class Edits : public Pipeline, public testing::WithParamInterface<EditRow> {};

TEST_P(Edits, ShapeTheDecodedFrames)
{
    const EditRow& row = GetParam();
    auto job = JobOf(TwoColourClip(), Out("edit.mkv"), "matroska", "libx264", "");
    // A lower number is finer on this scale. Together with full chroma resolution it keeps the
    // decoded colours close to the source, so the limits below can be strict.
    job.video.quality = 0;
    job.video.pixelFormat = "yuv444p";
    job.inputs[0].filters.video = row.steps;
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(Out("edit.mkv"));
    ASSERT_NE(probed.First("video"), nullptr);
    EXPECT_EQ(probed.First("video")->width, row.width);
    EXPECT_EQ(probed.First("video")->height, row.height);
    // Taken from the middle of the one second clip. The size alone would not tell a clockwise turn
    // from a counter-clockwise one; the colour does.
    const QColor c = Tavrin::Test::PixelAt(Out("edit.mkv"), 0.5, row.x, row.y);
    // The limits leave room for rounding in the colour conversion, but a blend of red and blue,
    // near 128 each, fails both ways.
    if (row.red)
        EXPECT_TRUE(c.red() > 200 && c.blue() < 50) << c.name().toStdString();
    else
        EXPECT_TRUE(c.blue() > 200 && c.red() < 50) << c.name().toStdString();
}

// TransposeStep counts clockwise quarter turns: 1 brings the red left side to the top, 3 brings it
// to the bottom, so the same pixel 32,10 is red in one row and blue in the other. In the last row
// the crop leaves a red 64x64 square, the turn keeps its size, and fitting it into 96x48 scales it
// to 48x48 with bars 24 wide at the left and right. The centre 48,24 is therefore red.
INSTANTIATE_TEST_SUITE_P(
    All, Edits,
    testing::Values(EditRow{"None", {}, 128, 64, 10, 32, true},
                    EditRow{"CropRightHalf", {CropStep{64, 0, 64, 64}}, 64, 64, 2, 32, false},
                    EditRow{"RotateClockwiseLeftGoesUp", {TransposeStep{1}}, 64, 128, 32, 10, true},
                    EditRow{"RotateCounterClockwiseLeftGoesDown", {TransposeStep{3}}, 64, 128, 32, 10, false},
                    EditRow{"FlipHorizontal", {FlipStep{true, false}}, 128, 64, 10, 32, false},
                    EditRow{"ResizeCustom", {ResizeStep{ResizeMode::Custom, 64, 32}}, 64, 32, 60, 16, false},
                    EditRow{"CropThenRotateThenFit",
                            {CropStep{0, 0, 64, 64}, TransposeStep{1}, ResizeStep{ResizeMode::FitInside, 96, 48}},
                            96, 48, 48, 24, true}),
    [](const testing::TestParamInfo<EditRow>& p) { return p.param.name; });

TEST_F(Pipeline, LetterboxesIntoTheGivenSize)
{
    auto job = JobOf(TwoColourClip(), Out("box.mkv"), "matroska", "libx264", "");
    // The 128x64 picture already has the full width, so it keeps its size and gets 32 black rows
    // above and 32 below.
    job.inputs[0].filters.video = {ResizeStep{ResizeMode::FitInside, 128, 128}};
    ASSERT_TRUE(Run(job).Succeeded());
    EXPECT_EQ(Probe(Out("box.mkv")).First("video")->height, 128);
    // Row 4 lies inside the upper bar. A picture stretched to 128x128 would have the right height
    // too, but would show a colour here.
    const QColor bar = Tavrin::Test::PixelAt(Out("box.mkv"), 0.5, 64, 4);
    EXPECT_LT(bar.red() + bar.green() + bar.blue(), 60) << bar.name().toStdString();
}

TEST_F(Pipeline, CutsKeepOnlyTheKeptSpans)
{
    auto job = JobOf(LongClip(), Out("cut.mp4"), "mp4", "libx264", "aac");
    // Start and end of each span in microseconds, both counted from the start of the source.
    job.inputs[0].filters.keep = {{500000, 1500000}, {2500000, 3000000}};
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(Out("cut.mp4"));
    ASSERT_NE(probed.First("video"), nullptr);
    // Frames lie 0.04 s apart. The first span takes frames 13 to 37, which is 25, and the second
    // 63 to 74, which is 12. Both starts fall between two frames, so one more or less is accepted.
    EXPECT_NEAR(probed.First("video")->frames, 37, 1);  // 25 + 12 frames at 25 fps
    EXPECT_TRUE(Near(probed.First("video")->durationSeconds, 1.5, 0.05)) << probed.First("video")->durationSeconds;
    EXPECT_TRUE(Near(probed.First("audio")->durationSeconds, 1.5, 0.1)) << probed.First("audio")->durationSeconds;
}

TEST_F(Pipeline, CutsLateInTheSource)
{
    auto job = JobOf(LongClip(), Out("late.mkv"), "matroska", "libx264", "libvorbis");
    // kOpenEnd keeps all up to the end of the source, here the last of its four seconds.
    job.inputs[0].filters.keep = {{3000000, kOpenEnd}};
    ASSERT_TRUE(Run(job).Succeeded());
    const auto probed = Probe(Out("late.mkv"));
    // The frame at exactly 3.00 s belongs to the span: frames 75 to 99 make 25. Leaving out the
    // first one would give 24.
    EXPECT_EQ(probed.First("video")->frames, 25);
    EXPECT_TRUE(Near(probed.First("audio")->durationSeconds, 1.0, 0.1)) << probed.First("audio")->durationSeconds;
}

TEST_F(Pipeline, ChangesVolume)
{
    auto job = JobOf(MediaFixture::Path(Media::Wav), Out("half.wav"), "wav", "", "pcm_s16le");
    // The number is a factor on the samples, not decibels; the flag asks for loudness
    // normalisation.
    job.inputs[0].filters.audio = {VolumeStep{0.5, false}};
    ASSERT_TRUE(Run(job).Succeeded());
    const double original = Tavrin::Test::PeakLevel(MediaFixture::Path(Media::Wav));
    // Guards the division below: with a silent source the ratio would say nothing.
    ASSERT_GT(original, 0.05);
    EXPECT_NEAR(Tavrin::Test::PeakLevel(Out("half.wav")) / original, 0.5, 0.02);

    auto normalized = JobOf(MediaFixture::Path(Media::Wav), Out("normalized.wav"), "wav", "", "pcm_s16le");
    // A factor of 1.0 leaves the level to normalisation alone. Only rate and length are checked
    // afterwards, not the loudness reached.
    normalized.inputs[0].filters.audio = {VolumeStep{1.0, true}};
    ASSERT_TRUE(Run(normalized).Succeeded());
    const auto probed = Probe(Out("normalized.wav"));
    EXPECT_EQ(probed.First("audio")->sampleRate, 44100);  // loudness normalisation works at 192 kHz inside
    EXPECT_TRUE(Near(probed.First("audio")->durationSeconds, 1.0, 0.05)) << probed.First("audio")->durationSeconds;
}

TEST_F(Pipeline, StillImageBecomesAVideoOfTheGivenLength)
{
    auto job = JobOf(MediaFixture::Path(Media::Png), Out("still.mp4"), "mp4", "libx264", "aac");
    // A picture has no length of its own, so the job has to give one, in microseconds.
    job.inputs[0].stillDurationUs = 2000000;
    job.video.pixelFormat = "yuv420p";
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(Out("still.mp4"));
    // Two seconds at 25 fps; the rate is not set in the job, so this also pins down the default
    // for stills.
    EXPECT_EQ(probed.First("video")->frames, 50);
    EXPECT_TRUE(Near(probed.durationSeconds, 2.0)) << probed.durationSeconds;
}

// --- stream copy, join, tracks --------------------------------------------------------------

TEST_F(Pipeline, StreamCopyKeepsTheCodecs)
{
    auto job = JobOf(MediaFixture::Path(Media::Mp4), Out("copy.mkv"), "matroska", "", "");
    // Both encoders are empty, so the job has nothing to fall back on: it can succeed only by
    // copying.
    job.video.copy = job.audio.copy = true;
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(Out("copy.mkv"));
    EXPECT_EQ(probed.First("video")->codec, "h264");
    EXPECT_EQ(probed.First("audio")->codec, "aac");
    EXPECT_EQ(probed.First("video")->frames, 25);
    EXPECT_TRUE(Near(probed.durationSeconds, 1.0)) << probed.durationSeconds;
}

// 1 s, 320x240 H.264 + AAC 48 kHz stereo, as a phone writes it (the AAC encoder's priming
// packet has a negative time).
QString PhoneClip()
{
    // The sine source is mono; "-ac 2" makes it stereo, which the settings of the copy test below
    // must match.
    return Tavrin::Test::MakeMedia("phone.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                                                 "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx264", "-preset",
                                                 "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest"});
}

TEST_F(Pipeline, StreamCopyWithTheSourcesOwnSettingsCopiesThePackets)
{
    // Stops here when the clip could not be made, so that the failure is not taken for one of the
    // pipeline.
    ASSERT_FALSE(PhoneClip().isEmpty());
    // What a preset asks for, all equal to the source: nothing needs encoding.
    auto job = JobOf(PhoneClip(), Out("same.mp4"), "mp4", "libx264", "aac");
    // The job names encoders as well, so it could succeed by encoding. Only result.copied and the
    // packet checksums show which way it went.
    job.video.copy = job.audio.copy = true;
    job.video.pixelFormat = "yuv420p";
    job.video.frameRateNum = 25;
    job.audio.sampleRate = 48000;
    job.audio.channels = 2;
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_TRUE(result.copied);
    const auto source = Tavrin::Test::PacketChecksums(PhoneClip(), "video");
    // One packet per frame for one second at 25 fps. It also keeps the next comparison from
    // passing with two empty lists.
    ASSERT_EQ(source.size(), 25u);
    EXPECT_EQ(Tavrin::Test::PacketChecksums(Out("same.mp4"), "video"), source);

    job.video.pixelFormat = "yuv444p";  // a change: encoded, and said so
    // The same job runs again with one setting changed, under a new name so that it does not meet
    // its first output.
    job.output = ioPath::from(Out("changed.mp4"));
    const auto changed = Run(job);
    ASSERT_TRUE(changed.Succeeded()) << changed.description;
    EXPECT_FALSE(changed.copied);
    EXPECT_NE(Tavrin::Test::PacketChecksums(Out("changed.mp4"), "video"), source);
}

struct CopyRow {
    const char* name;
    const char* file;
    const char* container;
    // How often the same clip is joined to itself; 1 is a plain conversion.
    int sources;
    // When false, both the reference and the job leave out the video.
    bool video;
};

class CopiedPackets : public Pipeline, public testing::WithParamInterface<CopyRow> {};

// Every packet a plain "ffmpeg -c copy" keeps, the priming packet included, for each source.
TEST_P(CopiedPackets, AreThoseOfAPlainCopy)
{
    const CopyRow& row = GetParam();
    ASSERT_FALSE(PhoneClip().isEmpty());
    QStringList copyArgs{"-i", PhoneClip(), "-c", "copy"};
    if (!row.video)
        copyArgs << "-vn";
    // The Mp4 and Join rows use the same name and the same arguments: the reference is always a
    // copy of a single clip, and the test multiplies its packet counts.
    const QString reference = Tavrin::Test::MakeMedia(QString("phone-copy.") + row.file, copyArgs);
    ASSERT_FALSE(reference.isEmpty());
    auto job = JobOf(PhoneClip(), Out(QString("out.") + row.file), row.container, "", "");
    // JobOf has already put in the first source, so only the further ones are added.
    for (int i = 1; i < row.sources; ++i)
        job.inputs.push_back(InputOf(PhoneClip()));
    // Each part has to drop its video, not just the first.
    if (!row.video)
        for (auto& in : job.inputs)
            in.videoStream = kNoStream;
    job.video.copy = job.audio.copy = true;
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_TRUE(result.copied);
    const auto audio = Tavrin::Test::PacketChecksums(reference, "audio");
    // One second at 48 kHz makes about 47 AAC packets of 1024 samples. A much lower count would
    // mean a broken reference, and the comparison below would prove little.
    ASSERT_GT(audio.size(), 40u);
    // Counts are compared, not checksums. If the reference has 48 audio packets, the join of two
    // must have 96, so a priming packet dropped from the second part shows up too.
    EXPECT_EQ(Tavrin::Test::PacketChecksums(Out(QString("out.") + row.file), "audio").size(), audio.size() * row.sources);
    if (row.video) {
        EXPECT_EQ(Tavrin::Test::PacketChecksums(Out(QString("out.") + row.file), "video").size(),
                  Tavrin::Test::PacketChecksums(reference, "video").size() * row.sources);
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, CopiedPackets,
                         testing::Values(CopyRow{"Mp4", "mp4", "mp4", 1, true}, CopyRow{"Matroska", "mkv", "matroska", 1, true},
                                         CopyRow{"Join", "mp4", "mp4", 2, true}, CopyRow{"AudioOnly", "m4a", "ipod", 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The display rotation of the first video stream as the ffprobe program reads it
// (counter-clockwise degrees: a quarter turn clockwise is -90); empty without one.
std::string ProbedRotation(const QString& path)
{
    // The ffprobe program has to be on the search path. It reads the rotation independently of the
    // Probe helper used elsewhere.
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream_side_data=rotation", "-of",
                        "default=noprint_wrappers=1:nokey=1", path});
    // A program that cannot be started ends here as well. The word keeps a failed probe apart from
    // the empty text that stands for "no rotation"; otherwise BackToUpright could pass without
    // reading anything.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return "unreadable";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
}

struct TurnRow {
    const char* name;
    // Handed to TransposeStep unchanged. With 0 the first copy is left out.
    int sourceTurns;  // clockwise quarter turns the source already shows with (made by a first copy)
    std::vector<VideoStep> steps;
    const char* probed;
};

class CopiedTurns : public Pipeline, public testing::WithParamInterface<TurnRow> {};

// A lossless rotation: the packets stay the source's, the track carries the turn.
TEST_P(CopiedTurns, BecomeTheDisplayRotationOfTheUntouchedPackets)
{
    const TurnRow& row = GetParam();
    ASSERT_FALSE(PhoneClip().isEmpty());
    QString source = PhoneClip();
    if (row.sourceTurns) {
        // Without encoders this preparing job can only copy, so the turned source still holds the
        // packets of the phone clip.
        auto first = JobOf(PhoneClip(), Out("turned.mp4"), "mp4", "", "");
        first.video.copy = first.audio.copy = first.video.turnsAsDisplayRotation = true;
        first.inputs[0].filters.video = {TransposeStep{row.sourceTurns}};
        ASSERT_TRUE(Run(first).Succeeded());
        source = Out("turned.mp4");
    }
    // Encoders are given here, so a job that encoded the turn would succeed too; the check of
    // result.copied rules that out.
    auto job = JobOf(source, Out("out.mp4"), "mp4", "libx264", "aac");
    job.video.copy = job.audio.copy = job.video.turnsAsDisplayRotation = true;
    job.inputs[0].filters.video = row.steps;
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_TRUE(result.copied) << "not re-encoded";
    // Compared with the phone clip even when the source is already a copy: two copies in a row
    // must still leave the original packets. Audio is compared with the direct source.
    EXPECT_EQ(Tavrin::Test::PacketChecksums(Out("out.mp4"), "video"), Tavrin::Test::PacketChecksums(PhoneClip(), "video"));
    EXPECT_EQ(Tavrin::Test::PacketChecksums(Out("out.mp4"), "audio"), Tavrin::Test::PacketChecksums(source, "audio"));
    EXPECT_EQ(ProbedRotation(Out("out.mp4")), row.probed);
    const auto probed = Probe(Out("out.mp4"));
    EXPECT_EQ(probed.First("video")->width, 320) << "the frames themselves are not turned";
}

// Turns add up and wrap at four. A source that shows with one turn (-90) plus one more gives -180;
// plus three more it makes four, which is upright, and then no rotation may be reported at all.
// With no steps the source's own -90 must survive the copy.
INSTANTIATE_TEST_SUITE_P(
    QuarterTurns, CopiedTurns,
    testing::Values(TurnRow{"Clockwise", 0, {TransposeStep{1}}, "-90"}, TurnRow{"HalfTurn", 0, {TransposeStep{2}}, "-180"},
                    TurnRow{"CounterClockwise", 0, {TransposeStep{3}}, "90"},
                    TurnRow{"TwoStepsMakeAHalfTurn", 0, {TransposeStep{1}, TransposeStep{1}}, "-180"},
                    TurnRow{"OnTopOfTheSourcesOwn", 1, {TransposeStep{1}}, "-180"},
                    TurnRow{"BackToUpright", 1, {TransposeStep{3}}, ""},
                    TurnRow{"TheSourcesOwnIsKept", 1, {}, "-90"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Pipeline, TurnsIntoAContainerWithoutADisplayRotationTurnTheFrames)
{
    auto job = JobOf(PhoneClip(), Out("turned.mkv"), "matroska", "libx264", "aac");
    // The same request as in the MP4 test, but here it cannot be met by a copy, so the encoder has
    // to write turned frames: 320x240 becomes 240x320.
    job.video.copy = job.audio.copy = job.video.turnsAsDisplayRotation = true;
    job.inputs[0].filters.video = {TransposeStep{1}};
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_FALSE(result.copied);
    const auto probed = Probe(Out("turned.mkv"));
    EXPECT_EQ(probed.First("video")->width, 240);
    EXPECT_EQ(probed.First("video")->height, 320);
}

TEST_F(Pipeline, StreamCopyCutsAtKeyFrames)
{
    auto job = JobOf(LongClip(), Out("copycut.mp4"), "mp4", "", "");
    job.video.copy = job.audio.copy = true;
    // A copied span can be decoded only from a key frame on, so both spans start on one, at 1 s
    // and 3 s. That makes the result exact: 25 frames from each, 50 in all.
    job.inputs[0].filters.keep = {{1000000, 2000000}, {3000000, kOpenEnd}};  // key frames every second
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(Out("copycut.mp4"));
    EXPECT_EQ(probed.First("video")->frames, 50);
    EXPECT_TRUE(Near(probed.First("video")->durationSeconds, 2.0)) << probed.First("video")->durationSeconds;
    // Audio packets are copied whole, so each cut can be off by part of a packet; hence the wider
    // tolerance.
    EXPECT_TRUE(Near(probed.First("audio")->durationSeconds, 2.0, 0.15)) << probed.First("audio")->durationSeconds;
}

TEST_F(Pipeline, StreamCopyFallsBackToEncodingWhenTheContainerRefusesTheCodec)
{
    // The encoders named here are what makes the fallback possible; the next test has the same
    // source and container without them.
    auto job = JobOf(MediaFixture::Path(Media::Avi), Out("fallback.webm"), "webm", "libvpx", "libvorbis");
    job.video.copy = job.audio.copy = true;  // WebM takes neither MPEG-4 video nor MP3
    ASSERT_TRUE(Run(job).Succeeded());
    const auto probed = Probe(Out("fallback.webm"));
    EXPECT_EQ(probed.First("video")->codec, "vp8");
    EXPECT_EQ(probed.First("audio")->codec, "vorbis");
}

TEST_F(Pipeline, StreamCopyWithoutAnEncoderFailsWhenTheContainerRefusesTheCodec)
{
    auto job = JobOf(MediaFixture::Path(Media::Avi), Out("refused.webm"), "webm", "", "");
    job.video.copy = job.audio.copy = true;
    // Same source as above but no encoders: the job must end with this code instead of writing a
    // file with streams the container does not take.
    EXPECT_EQ(Run(job).code, Tavrin::Proc::UNSUPPORTED_CODEC_BY_FORMAT);
    EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(Pipeline, JoinsByStreamCopyWhenTheSourcesMatch)
{
    auto job = JobOf(MediaFixture::Path(Media::Mp4), Out("join.mp4"), "mp4", "", "");
    // The same file twice, so codecs and parameters match for certain and the packets can simply
    // follow one another.
    job.inputs.push_back(InputOf(MediaFixture::Path(Media::Mp4)));
    job.video.copy = job.audio.copy = true;
    ASSERT_TRUE(Run(job).Succeeded());
    const auto probed = Probe(Out("join.mp4"));
    EXPECT_EQ(probed.First("video")->frames, 50);
    EXPECT_TRUE(Near(probed.durationSeconds, 2.0)) << probed.durationSeconds;
}

TEST_F(Pipeline, JoinsDifferentSourcesByEncoding)
{
    auto job = JobOf(MediaFixture::Path(Media::Mkv), Out("joined.mkv"), "matroska", "libx264", "aac");
    job.inputs.push_back(InputOf(TwoColourClip()));  // other size, no audio
    job.inputs.push_back(InputOf(MediaFixture::Path(Media::Avi)));
    job.inputs[1].audioStreams.clear();
    // A part without sound makes a join with an audio encoder fail, as the UnevenJoin tests show,
    // so this job must not name one.
    job.audio.encoder.clear();
    job.inputs[0].filters.keep = {{0, 500000}};
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(Out("joined.mkv"));
    // The joined video has the width of the first part, although the second is only 128 wide.
    EXPECT_EQ(probed.First("video")->width, 160);
    // Half a second keeps the frames at 0.00 to 0.48 s, which is 13; the other two parts give
    // their full second.
    EXPECT_EQ(probed.First("video")->frames, 13 + 25 + 25);
    EXPECT_TRUE(Near(probed.First("video")->durationSeconds, 2.5, 0.1)) << probed.First("video")->durationSeconds;
}

TEST_F(Pipeline, JoinsAudioAndVideoInStep)
{
    auto job = JobOf(MediaFixture::Path(Media::Mp4), Out("steps.mp4"), "mp4", "libx264", "aac");
    job.inputs.push_back(InputOf(MediaFixture::Path(Media::Mkv)));  // Vorbis here, AAC there: no copy
    job.inputs.push_back(InputOf(MediaFixture::Path(Media::Mp4)));
    // Copying is asked for, but the parts do not have the same audio codec, so the encoders named
    // in the job have to take over.
    job.video.copy = job.audio.copy = true;
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(Out("steps.mp4"));
    EXPECT_EQ(probed.First("video")->frames, 75);
    EXPECT_TRUE(Near(probed.First("video")->durationSeconds, 3.0)) << probed.First("video")->durationSeconds;
    // Both tracks are held to the same total. A small gap or overlap at each joint would add up
    // over three parts and pull sound and picture apart.
    EXPECT_TRUE(Near(probed.First("audio")->durationSeconds, 3.0)) << probed.First("audio")->durationSeconds;
}

// Parts that a join cannot give the same sound tracks: refused with the real reason, in
// either order, and nothing is written.
struct UnevenJoinRow {
    const char* name;
    // Functions instead of ready inputs, so that the media is made when the test runs and not
    // while gtest registers the rows.
    std::function<Tavrin::Engine::JobInput()> withSound, other;
    Tavrin::Proc::TranscodingErrors code;
};

// gtest finds this by argument lookup, so it has to stay in the namespace of the row type. Without
// it a failing row would be printed as raw bytes.
void PrintTo(const UnevenJoinRow& row, std::ostream* os) { *os << row.name; }

class UnevenJoin : public Pipeline, public testing::WithParamInterface<UnevenJoinRow> {};

TEST_P(UnevenJoin, IsRefusedInEitherOrder)
{
    const auto& row = GetParam();
    for (const bool soundFirst : {true, false}) {
        SCOPED_TRACE(soundFirst ? "the part with sound first" : "the part with sound last");
        auto job = JobOf(MediaFixture::Path(Media::Mp4), Out("uneven.mp4"), "mp4", "libx264", "aac");
        // Replaces the input that JobOf put in; only the output and the encoders of that job stay.
        job.inputs = soundFirst ? std::vector{row.withSound(), row.other()} : std::vector{row.other(), row.withSound()};
        const auto result = Run(job);
        EXPECT_EQ(result.code, row.code) << result.description;
        // Both orders share one folder, so a file left by the first run would also fail the
        // second.
        EXPECT_TRUE(Leftovers().isEmpty());
    }
}

Tavrin::Engine::JobInput StillOf(const QString& path)
{
    auto in = InputOf(path);
    in.stillDurationUs = 1000000;
    return in;
}

Tavrin::Engine::JobInput TwoTracks()
{
    auto in = InputOf(MediaFixture::Path(Media::MultiTrackMkv));
    // These are stream indexes within the file, not a count of audio tracks: in this file the
    // subtitle follows as 3.
    in.audioStreams = {1, 2};
    return in;
}

// Two different reasons are kept apart: a part with no sound at all is inconsistent, while one
// track against two is a deficit in the selection. A still counts as a part without sound even
// though it has a length.
INSTANTIATE_TEST_SUITE_P(
    All, UnevenJoin,
    testing::Values(UnevenJoinRow{"ClipWithoutSound", [] { return InputOf(MediaFixture::Path(Media::Mp4)); },
                                  [] { return InputOf(TwoColourClip()); }, Tavrin::Proc::INCONSISTENT_AUDIO_STREAMS_FOR_JOIN},
                    UnevenJoinRow{"StillPicture", [] { return InputOf(MediaFixture::Path(Media::Mp4)); },
                                  [] { return StillOf(MediaFixture::Path(Media::Png)); },
                                  Tavrin::Proc::INCONSISTENT_AUDIO_STREAMS_FOR_JOIN},
                    UnevenJoinRow{"FewerTracks", TwoTracks, [] { return InputOf(MediaFixture::Path(Media::Mp4)); },
                                  Tavrin::Proc::AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN}),
    [](const testing::TestParamInfo<UnevenJoinRow>& p) { return p.param.name; });

TEST_F(Pipeline, AnAudioJoinRefusesAPartWithoutSoundInEitherOrder)
{
    for (const bool soundFirst : {true, false}) {
        SCOPED_TRACE(soundFirst ? "the part with sound first" : "the part with sound last");
        // No video encoder, so this is a join of sound only. The same two parts joined as video
        // give INCONSISTENT_AUDIO_STREAMS_FOR_JOIN; here the answer has to be the code for audio
        // joins.
        auto job = JobOf(MediaFixture::Path(Media::Mp4), Out("uneven.m4a"), "ipod", "", "aac");
        job.inputs = soundFirst ? std::vector{InputOf(MediaFixture::Path(Media::Mp4)), InputOf(TwoColourClip())}
                                : std::vector{InputOf(TwoColourClip()), InputOf(MediaFixture::Path(Media::Mp4))};
        const auto result = Run(job);
        EXPECT_EQ(result.code, Tavrin::Proc::NO_AUDIO_STREAMS_FOR_AUDIO_JOIN) << result.description;
        EXPECT_TRUE(Leftovers().isEmpty());
    }
}

TEST_F(Pipeline, JoinsAStillPictureWithAClipWithoutSound)
{
    // An audio encoder is named although neither part has sound. Since the parts agree, that is no
    // reason to refuse: the output just has no audio track.
    auto job = JobOf(MediaFixture::Path(Media::Mp4), Out("slides.mp4"), "mp4", "libx264", "aac");
    job.inputs = {StillOf(MediaFixture::Path(Media::Png)), InputOf(TwoColourClip())};
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(Out("slides.mp4"));
    EXPECT_EQ(probed.Count("audio"), 0);
    ASSERT_NE(probed.First("video"), nullptr);
}

TEST_F(Pipeline, KeepsAudioTracksAndSubtitlesInMatroska)
{
    auto job = JobOf(MediaFixture::Path(Media::MultiTrackMkv), Out("tracks.mkv"), "matroska", "libx264", "libopus");
    job.inputs[0].audioStreams = {1, 2};
    job.inputs[0].subtitleStreams = {3};
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(Out("tracks.mkv"));
    ASSERT_EQ(probed.Count("audio"), 2);
    ASSERT_EQ(probed.Count("subtitle"), 1);
    // The output has the video first, then the audio tracks in the order asked for, then the
    // subtitle. Language tags have to travel with their tracks through the encoding.
    EXPECT_EQ(probed.streams[1].language, "eng");
    EXPECT_EQ(probed.streams[2].language, "ger");
    EXPECT_EQ(probed.streams[2].codec, "opus");
    EXPECT_EQ(probed.streams[3].codec, "subrip");
    EXPECT_EQ(probed.streams[3].frames, 1);
}

TEST_F(Pipeline, TurnsTextSubtitlesIntoMovTextForMp4)
{
    auto job = JobOf(MediaFixture::Path(Media::MultiTrackMkv), Out("tracks.mp4"), "mp4", "libx264", "aac");
    // Only the second audio track is taken, so the German tag below proves that the selection was
    // followed and not simply the first track used.
    job.inputs[0].audioStreams = {2};
    job.inputs[0].subtitleStreams = {3};
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(Out("tracks.mp4"));
    ASSERT_EQ(probed.Count("subtitle"), 1);
    // MP4 holds text subtitles as mov_text, so the SubRip track is converted here, whereas
    // Matroska above keeps it as it is.
    EXPECT_EQ(probed.First("subtitle")->codec, "mov_text");
    EXPECT_EQ(probed.First("audio")->language, "ger");
}

TEST_F(Pipeline, ReportsProgressUpToTheEnd)
{
    std::vector<TranscodeProgress> reports;
    PipelineCallbacks callbacks;
    // Collected by reference and looked at only after Run has returned.
    callbacks.onProgress = [&](const TranscodeProgress& p) { reports.push_back(p); };
    TranscodePipeline pipeline;
    ASSERT_TRUE(pipeline.Run(JobOf(LongClip(), Out("progress.mp4"), "mp4", "libx264", "aac"), callbacks).Succeeded());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().percent, 100);
    // Starts at 1 to compare each report with the one before it. Equal values are fine, a step
    // back is not.
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].percent, reports[i].percent);
}

}  // namespace

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

int VideoProfileOf(const QString& path)
{
    AVFormatContext* ctx = nullptr;
    // On failure avformat_open_input frees the context itself, so returning here without closing
    // leaks nothing.
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return -1;
    // Stays -1 when the stream info cannot be read or there is no video stream, which matches no
    // H.264 profile. With several video streams the last one counts.
    int profile = -1;
    if (avformat_find_stream_info(ctx, nullptr) >= 0)
        for (unsigned i = 0; i < ctx->nb_streams; ++i)
            if (ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                profile = ctx->streams[i]->codecpar->profile;
    // Reached whether or not the stream info could be read, so an opened file is closed on both
    // ways.
    avformat_close_input(&ctx);
    return profile;
}

TEST_F(Pipeline, PassesTheEncodersOwnOptions)
{
    auto job = JobOf(MediaFixture::Path(Media::Mp4), Out("baseline.mp4"), "mp4", "libx264", "aac");
    // Pairs of option name and value, meant for the encoder itself and not for the pipeline.
    job.video.options = {{"profile", "baseline"}};
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const int profile = VideoProfileOf(Out("baseline.mp4"));
    // Constrained baseline is the baseline profile with an extra flag, and x264 may mark its
    // baseline output that way, so both values count as success.
    EXPECT_TRUE(profile == FF_PROFILE_H264_BASELINE || profile == FF_PROFILE_H264_CONSTRAINED_BASELINE) << profile;
}

TEST_F(Pipeline, AnOptionTheEncoderDoesNotKnowFailsTheJob)
{
    auto job = JobOf(MediaFixture::Path(Media::Mp4), Out("bad-option.mp4"), "mp4", "libx264", "aac");
    // The video settings are valid, so the failure can come only from the audio option: an unknown
    // name must not be ignored.
    job.audio.options = {{"no-such-option", "1"}};
    const auto result = Run(job);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.code, Tavrin::Proc::INVALID_FRAME_PARAMETERS);
    EXPECT_TRUE(Leftovers().isEmpty());
}

}  // namespace

namespace {

struct QscaleRow {
    const char* name;
    // Only the ending; the quality is put in front of it, giving "2.avi" and "20.avi", so the two
    // runs of a test do not share a file.
    const char* file;
    const char* container;
    const char* encoder;
};

class FixedQuality : public Pipeline, public testing::WithParamInterface<QscaleRow> {};

// The MPEG-family encoders read the fixed quality from each picture: a coarser scale must
// give a clearly smaller file, not the encoder's finest one for both.
TEST_P(FixedQuality, ACoarserScaleMakesASmallerFile)
{
    const QscaleRow& row = GetParam();
    // Returns a size, so a failed job is reported with EXPECT: the ASSERT macros return without a
    // value and would not compile here.
    auto sizeAt = [&](double quality) {
        const QString out = Out(QString::number(quality) + row.file);
        auto job = JobOf(LongClip(), out, row.container, row.encoder, "");
        job.video.quality = quality;
        const auto result = Run(job);
        EXPECT_TRUE(result.Succeeded()) << result.description;
        return QFileInfo(out).size();
    };
    const qint64 fine = sizeAt(2);
    const qint64 coarse = sizeAt(20);
    // A missing file has size 0, and then the check for twice the size would hold for any fine
    // output. This stops the test first.
    ASSERT_GT(coarse, 0);
    // Asks for more than double the size, so that small differences between two runs at the same
    // real quality cannot pass.
    EXPECT_GT(fine, 2 * coarse) << fine << " vs " << coarse;
}

INSTANTIATE_TEST_SUITE_P(Encoders, FixedQuality,
                         testing::Values(QscaleRow{"Mpeg4", ".avi", "avi", "mpeg4"}, QscaleRow{"Mjpeg", ".avi", "avi", "mjpeg"},
                                         QscaleRow{"Mpeg2", ".mpg", "mpeg", "mpeg2video"}),
                         [](const testing::TestParamInfo<QscaleRow>& p) { return p.param.name; });

}  // namespace
