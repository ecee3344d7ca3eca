// Stream copies hold what the user kept, and a run that wrote less is a failure: packets
// stored with decode times only, cuts between key frames, sources cut short since loading.
#include "Engine/Details/CopyPass.h"
#include "Engine/Details/Muxer.h"
#include "Engine/Details/OutputCheck.h"
#include "Engine/Details/SourceSet.h"
#include "Engine/EngineException.h"
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::MakeMedia;
using Tavrin::Test::PacketChecksums;
using Tavrin::Test::Probe;

namespace {

// 2 s of MPEG-4 part 2 with B-frames and MP3 in AVI: the packed pictures carry no presentation time.
QString DecodeTimeOnlyAvi()
{
    return MakeMedia("dts-only.avi", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
                                      "sine=frequency=440:sample_rate=44100:duration=2", "-c:v", "mpeg4", "-bf", "2", "-c:a",
                                      "libmp3lame", "-shortest"});
}

constexpr int64_t kCutClipUs = 10160000;

// 10.16 s at 25 fps with a tone; the only key frames are at 0 s and 4.88 s. With B-frames the
// pictures are stored out of their order: every third from a key frame on is a P picture that
// the two before it refer to (the one at 3 s among them), as cameras and encoders store them.
QString SparseKeyClip(bool bFrames = false)
{
    return MakeMedia(bFrames ? "sparse-keys-b.mp4" : "sparse-keys.mp4",
                     {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10.16", "-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=44100:duration=10.16", "-c:v", "libx264", "-preset",
                      bFrames ? "medium" : "ultrafast", "-force_key_frames", "0,4.88", "-x264-params",
                      bFrames ? "keyint=1000:scenecut=0:bframes=2:b-adapt=0:b-pyramid=none" : "keyint=1000:scenecut=0",
                      "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// The presentation times of the pictures a decoder shows, in seconds, in the order shown.
std::vector<double> ShownPictureTimes(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=best_effort_timestamp_time", "-of", "csv=p=0", path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    std::vector<double> times;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        times.push_back(line.trimmed().remove(',').toDouble());
    return times;
}

// What ffprobe says about the packets of the first stream of a kind, one line each.
QStringList ProbedPackets(const QString& path, const char* stream, const char* entries)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries", QString("packet=") + entries, "-of", "csv=p=0", path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Mean absolute difference of two pictures' pixels, 0..255; 255 when they cannot be compared.
double MeanPixelDifference(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int{p[i]} - int{q[i]});
    }
    return sum / (x.width() * x.height() * 3.0);
}

class LosslessCopy : public testing::Test {
protected:
    QString Out(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QStringList Leftovers() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    static TranscodeResult Run(const TranscodeJob& job)
    {
        TranscodePipeline pipeline;
        return pipeline.Run(job);
    }

    QTemporaryDir m_dir;
};

// --- packets with decode times only ----------------------------------------------------------

struct DecodeTimeRow {
    const char* name;
    const char* file;
    const char* container;
};

class DecodeTimeOnlyPackets : public LosslessCopy, public testing::WithParamInterface<DecodeTimeRow> {};

TEST_P(DecodeTimeOnlyPackets, AreCopiedAsThePlainCopyCopiesThem)
{
    const DecodeTimeRow& row = GetParam();
    const QString source = DecodeTimeOnlyAvi();
    ASSERT_FALSE(source.isEmpty());
    ASSERT_TRUE(ProbedPackets(source, "v:0", "pts").contains("N/A")) << "the fixture has packets without a presentation time";
    const QString reference = MakeMedia(QString("dts-only-copy.") + row.file, {"-i", source, "-c", "copy"});
    ASSERT_FALSE(reference.isEmpty());

    auto job = JobOf(source, Out(QString("copy.") + row.file), row.container, "", "");
    job.video.copy = job.audio.copy = true;
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_TRUE(result.copied);
    const QString out = Out(QString("copy.") + row.file);
    const auto video = PacketChecksums(source, "video");
    ASSERT_EQ(video.size(), 50u);
    EXPECT_EQ(PacketChecksums(out, "video"), video);
    EXPECT_EQ(PacketChecksums(out, "video"), PacketChecksums(reference, "video"));
    EXPECT_EQ(PacketChecksums(out, "audio"), PacketChecksums(reference, "audio"));
    // Shown in decode order, as the plain copy shows them.
    EXPECT_EQ(ProbedPackets(out, "v:0", "dts"), ProbedPackets(reference, "v:0", "dts"));
    const auto probed = Probe(out);
    ASSERT_NE(probed.First("video"), nullptr);
    EXPECT_EQ(probed.First("video")->frames, Probe(source).First("video")->frames);
    EXPECT_NEAR(probed.durationSeconds, 2.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Containers, DecodeTimeOnlyPackets,
                         testing::Values(DecodeTimeRow{"Avi", "avi", "avi"}, DecodeTimeRow{"Mp4", "mp4", "mp4"}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- cuts between key frames -----------------------------------------------------------------

struct CutRow {
    const char* name;
    const char* file;
    const char* container;
    std::vector<TimeSpan> keep;
    bool copied;        // the packets could be kept: the cut starts on a key frame or the container hides the lead-in
    int frames;         // source frames kept
    double firstFrame;  // source time of the first frame shown, seconds
    bool bFrames = false;
};

class CutPieces : public LosslessCopy, public testing::WithParamInterface<CutRow> {};

// A piece holds the frames of its span once, from the span's first frame, whatever the key frames.
TEST_P(CutPieces, HoldTheKeptSpanAndNothingElse)
{
    const CutRow& row = GetParam();
    const QString source = SparseKeyClip(row.bFrames);
    ASSERT_FALSE(source.isEmpty());
    const QString out = Out(QString("piece.") + row.file);
    auto job = JobOf(source, out, row.container, "libx264", "aac");
    job.video.copy = job.audio.copy = true;
    job.inputs[0].filters.keep = row.keep;
    job.inputs[0].durationUs = kCutClipUs;  // as loading found it
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_EQ(result.copied, row.copied);

    const auto probed = Probe(out);
    ASSERT_NE(probed.First("video"), nullptr);
    ASSERT_NE(probed.First("audio"), nullptr);
    const double seconds = row.frames / 25.0;
    EXPECT_EQ(probed.First("video")->frames, row.frames);
    // Every picture shown once, at its own time from the piece's start: none from beyond the span.
    const std::vector<double> shown = ShownPictureTimes(out);
    ASSERT_EQ(shown.size(), static_cast<size_t>(row.frames));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_NEAR(shown[i] - shown.front(), static_cast<double>(i) / 25.0, 0.002) << "picture " << i;
    EXPECT_NEAR(probed.First("video")->durationSeconds, seconds, 0.03);
    EXPECT_NEAR(probed.First("audio")->durationSeconds, seconds, 0.1);
    EXPECT_NEAR(probed.durationSeconds, seconds, 0.1);
    // The first picture is the source's at the span's start, not the key frame's before it.
    const QImage first = Tavrin::Test::FrameAt(out, 0);
    const double same = MeanPixelDifference(first, Tavrin::Test::FrameAt(source, row.firstFrame));
    EXPECT_LT(same, 3.0);
    if (row.firstFrame > 0.5) {
        EXPECT_GT(MeanPixelDifference(first, Tavrin::Test::FrameAt(source, row.firstFrame - 0.4)), same + 1.0);
    }
    // And the last is the source's last kept one, whole.
    int64_t lastEndUs = 0;
    for (const TimeSpan& span : row.keep)
        if (span.startUs < kCutClipUs)
            lastEndUs = std::min(span.endUs, kCutClipUs);
    EXPECT_LT(MeanPixelDifference(Tavrin::Test::FrameAt(out, seconds - 0.04), Tavrin::Test::FrameAt(source, lastEndUs / 1e6 - 0.04)), 3.0);
}

// The pieces a split at 3 s and 6 s makes; a kept span from the source's end on, as the cut
// list leaves one, adds nothing.
INSTANTIATE_TEST_SUITE_P(
    SplitAtThreeAndSix, CutPieces,
    testing::Values(CutRow{"Mp4First", "mp4", "mp4", {{0, 3000000}, {kCutClipUs, kOpenEnd}}, true, 75, 0},
                    CutRow{"Mp4Second", "mp4", "mp4", {{3000000, 6000000}, {kCutClipUs, kOpenEnd}}, true, 75, 3},
                    CutRow{"Mp4Third", "mp4", "mp4", {{6000000, kOpenEnd}}, true, 104, 6},
                    CutRow{"MatroskaFirst", "mkv", "matroska", {{0, 3000000}, {kCutClipUs, kOpenEnd}}, true, 75, 0},
                    CutRow{"MatroskaSecond", "mkv", "matroska", {{3000000, 6000000}, {kCutClipUs, kOpenEnd}}, false, 75, 3},
                    CutRow{"MatroskaThird", "mkv", "matroska", {{6000000, kOpenEnd}}, false, 104, 6},
                    CutRow{"MatroskaFromTheKeyFrame", "mkv", "matroska", {{4880000, 6000000}}, true, 28, 4.88},
                    CutRow{"Mp4SecondSpanBetweenKeys", "mp4", "mp4", {{1000000, 2000000}, {6000000, 7000000}}, false, 50, 1},
                    CutRow{"Mp4FirstWithBFrames", "mp4", "mp4", {{0, 3000000}, {kCutClipUs, kOpenEnd}}, true, 75, 0, true},
                    CutRow{"Mp4SecondWithBFrames", "mp4", "mp4", {{3000000, 6000000}}, true, 75, 3, true},
                    CutRow{"MovFirstWithBFrames", "mov", "mov", {{0, 3000000}}, true, 75, 0, true},
                    // Without an edit list the picture after 3 s the last ones refer to cannot be hidden.
                    CutRow{"MatroskaFirstWithBFrames", "mkv", "matroska", {{0, 3000000}}, false, 75, 0, true},
                    CutRow{"MatroskaFromTheKeyFrameWithBFrames", "mkv", "matroska", {{4880000, 6000000}}, true, 28, 4.88, true},
                    CutRow{"Mp4TwoSpansWithBFrames", "mp4", "mp4", {{0, 3000000}, {4880000, 6000000}}, false, 103, 0, true}),
    [](const auto& p) { return std::string(p.param.name); });

// Key frames are looked up in a second view of the source. A container without a header
// (its streams appear as they are read, and a seek lands on any packet) and one with a header
// give the same answers. The packet copy to these containers moves the pictures 23 ms later
// (the sound's lead-in, which MP4 hid), so the second key frame is at 4.903 s.
struct KeyFrameRow {
    const char* name;
    const char* source;  // file name; made from the sparse-key clip by a packet copy
    TimeSpan keep;
    bool copied;
};

class KeyFrameLookup : public LosslessCopy, public testing::WithParamInterface<KeyFrameRow> {};

TEST_P(KeyFrameLookup, AcceptsOnlyCutsOnKeyFrames)
{
    const KeyFrameRow& row = GetParam();
    const QString source = MakeMedia(row.source, {"-i", SparseKeyClip(), "-c", "copy"});
    ASSERT_FALSE(source.isEmpty());
    auto job = JobOf(source, Out("piece.mkv"), "matroska", "", "");
    job.video.copy = job.audio.copy = true;
    job.inputs[0].filters.keep = {row.keep};
    auto sources = Details::OpenSources(job, AVIOInterruptCB{});
    Details::Muxer muxer("matroska", "piece.mkv", Out("piece.mkv").toStdString(), AVIOInterruptCB{});
    std::string why;
    EXPECT_EQ(Details::CanCopy(sources, {true, 1, {}, 0}, muxer, &why), row.copied) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Containers, KeyFrameLookup,
    testing::Values(KeyFrameRow{"MpegTsFromTheKeyFrame", "sparse-keys.ts", {4903222, 6000000}, true},
                    // The cut falls in the picture before the key frame: that one is the piece
                    // before's, and this piece starts at the key frame.
                    KeyFrameRow{"MpegTsInThePictureBeforeTheKeyFrame", "sparse-keys.ts", {4880000, 6000000}, true},
                    KeyFrameRow{"MpegTsAPictureBeforeTheKeyFrame", "sparse-keys.ts", {4860000, 6000000}, false},
                    KeyFrameRow{"MpegTsBetweenKeyFrames", "sparse-keys.ts", {3000000, 6000000}, false},
                    KeyFrameRow{"MatroskaFromTheKeyFrame", "sparse-keys.mkv", {4903000, 6000000}, true},
                    KeyFrameRow{"MatroskaBetweenKeyFrames", "sparse-keys.mkv", {3000000, 6000000}, false}),
    [](const auto& p) { return std::string(p.param.name); });

// What the user keeps from such a file: the whole span, converted where it is not on a key frame.
TEST_F(LosslessCopy, AFragmentOfAFileWithoutAnIndexHoldsItsWholeSpan)
{
    const QString source = MakeMedia("sparse-keys.ts", {"-i", SparseKeyClip(), "-c", "copy"});
    ASSERT_FALSE(source.isEmpty());
    auto job = JobOf(source, Out("piece.mkv"), "matroska", "libx264", "aac");
    job.video.copy = job.audio.copy = true;
    job.inputs[0].filters.keep = {{3000000, 6000000}};
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_FALSE(result.copied);
    const auto probed = Probe(Out("piece.mkv"));
    ASSERT_NE(probed.First("video"), nullptr);
    EXPECT_EQ(probed.First("video")->frames, 75);
    EXPECT_NEAR(probed.First("video")->durationSeconds, 3.0, 0.05);
}

TEST_F(LosslessCopy, SoundAloneIsCopiedFromAnyCut)
{
    const QString source = SparseKeyClip();
    ASSERT_FALSE(source.isEmpty());
    auto job = JobOf(source, Out("sound.mka"), "matroska", "", "aac");
    job.inputs[0].videoStream = kNoStream;
    job.inputs[0].filters.keep = {{3000000, 6000000}};
    job.inputs[0].durationUs = kCutClipUs;
    job.audio.copy = true;
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_TRUE(result.copied);
    const auto probed = Probe(Out("sound.mka"));
    ASSERT_NE(probed.First("audio"), nullptr);
    EXPECT_NEAR(probed.First("audio")->durationSeconds, 3.0, 0.05);
}

// --- the check of what was written ----------------------------------------------------------

struct WrittenRow {
    const char* name;
    bool video, audio;  // which of the source's streams get their packets written
    int64_t untilUs;    // packets shown from here on are read but not written
    Tavrin::Proc::TranscodingErrors code;
};

class WrittenOutput : public LosslessCopy, public testing::WithParamInterface<WrittenRow> {};

// Whatever pass wrote the file, a stream without packets or a file much shorter than the
// source fails the run.
TEST_P(WrittenOutput, IsCheckedBeforeItIsKept)
{
    const WrittenRow& row = GetParam();
    auto job = JobOf(Tavrin::Test::MediaFixture::Path(Tavrin::Test::Media::Mp4), Out("written.mkv"), "matroska", "", "");
    job.inputs[0].durationUs = 1000000;
    auto sources = Details::OpenSources(job, AVIOInterruptCB{});
    Details::OpenedSource& src = sources.front();
    Details::Muxer muxer("matroska", "written.mkv", Out("written.mkv").toStdString(), AVIOInterruptCB{});
    std::vector<int> route(src.ctx->nb_streams, -1);
    for (int index : {src.video, src.audio.front()}) {
        AVStream* st = muxer.AddStream();
        ASSERT_GE(avcodec_parameters_copy(st->codecpar, src.ctx->streams[index]->codecpar), 0);
        st->codecpar->codec_tag = 0;
        st->time_base = src.ctx->streams[index]->time_base;
        route[static_cast<size_t>(index)] = st->index;
    }
    muxer.WriteHeader();
    Details::PacketPtr pkt = Details::MakePacket();
    while (src.ReadPacket(pkt.get())) {
        const AVStream* in = src.ctx->streams[pkt->stream_index];
        const bool wanted = pkt->stream_index == src.video ? row.video : row.audio;
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (route[static_cast<size_t>(pkt->stream_index)] >= 0 && wanted && av_rescale_q(ts, in->time_base, Details::kMicro) < row.untilUs) {
            pkt->stream_index = route[static_cast<size_t>(pkt->stream_index)];
            muxer.Write(pkt.get(), in->time_base);
        }
        av_packet_unref(pkt.get());
    }
    muxer.Finish();
    const Details::WrittenLayout layout{true, 1, false};
    if (row.code == Tavrin::Proc::NO_TRANSCODING_ERROR) {
        EXPECT_NO_THROW(Details::CheckWrittenOutput(sources, layout, muxer));
        return;
    }
    try {
        Details::CheckWrittenOutput(sources, layout, muxer);
        ADD_FAILURE() << "accepted";
    } catch (const EngineException& e) {
        EXPECT_EQ(CodeOf(e), row.code) << e.GetDescription();
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, WrittenOutput,
                         testing::Values(WrittenRow{"Whole", true, true, kOpenEnd, Tavrin::Proc::NO_TRANSCODING_ERROR},
                                         WrittenRow{"WithoutSound", true, false, kOpenEnd, Tavrin::Proc::TRANSCODING_EXCEPTION},
                                         WrittenRow{"WithoutPicture", false, true, kOpenEnd, Tavrin::Proc::TRANSCODING_EXCEPTION},
                                         WrittenRow{"HalfOfIt", true, true, 500000, Tavrin::Proc::TRANSCODING_EXCEPTION},
                                         WrittenRow{"AllButTheLastFrame", true, true, 960000, Tavrin::Proc::NO_TRANSCODING_ERROR}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- sources cut short since they were loaded -------------------------------------------------

struct ShortRow {
    const char* name;
    const char* file;      // fixture made whole, then cut to 55 % of its bytes
    QStringList codecs;    // ffmpeg arguments for the fixture's streams
    bool copy;
    bool sizeKnown = false;           // the job says how large the file was when it was loaded
    const char* audioEncoder = "aac";
};

class ShortenedSources : public LosslessCopy, public testing::WithParamInterface<ShortRow> {};

TEST_P(ShortenedSources, FailWithTheSourcesReadErrorAndLeaveNoOutput)
{
    const ShortRow& row = GetParam();
    const QString whole = MakeMedia(QString("whole-") + row.file,
                                    QStringList{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
                                                "sine=frequency=440:sample_rate=44100:duration=4"}
                                        + row.codecs + QStringList{"-shortest"});
    ASSERT_FALSE(whole.isEmpty());
    const int64_t loadedUs = 4000000;
    const QString ext = QFileInfo(whole).suffix();

    // The whole file given its loaded length converts.
    auto job = JobOf(whole, Out("whole." + ext), "", "libx264", row.audioEncoder);
    job.video.copy = job.audio.copy = row.copy;
    job.inputs[0].durationUs = loadedUs;
    if (row.sizeKnown)
        job.inputs[0].sizeAtLoad = QFileInfo(whole).size();
    const auto fine = Run(job);
    ASSERT_TRUE(fine.Succeeded()) << fine.description;

    const QString cut = Out(QString("short-") + row.file);
    {
        QFile in(whole), outFile(cut);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && outFile.open(QIODevice::WriteOnly));
        outFile.write(in.read(in.size() * 55 / 100));
    }
    job.inputs[0].path = Tavrin::ioPath::from(cut);
    job.output = Tavrin::ioPath::from(Out("out." + ext));
    const auto result = Run(job);
    EXPECT_EQ(result.code, Tavrin::Proc::SOURCE_FILE_IO_ERROR) << result.description;
    EXPECT_NE(result.description.find(cut.toStdString()), std::string::npos) << result.description;
    EXPECT_FALSE(QFileInfo::exists(Out("out." + ext)));
    EXPECT_EQ(Leftovers(), QStringList({"short-" + QString(row.file), "whole." + ext}));
}

const QStringList kAviCodecs{"-c:v", "mpeg4", "-c:a", "libmp3lame"};
const QStringList kMkvCodecs{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"};
const QStringList kMp4Codecs = kMkvCodecs + QStringList{"-movflags", "+faststart"};
// Its length is the bitrate's estimate: only loading, which reads such a file to its end, knows it.
const QStringList kWavCodecs{"-map", "1:a", "-c:a", "pcm_s16le"};

INSTANTIATE_TEST_SUITE_P(Containers, ShortenedSources,
                         testing::Values(ShortRow{"AviCopied", "a.avi", kAviCodecs, true},
                                         ShortRow{"AviConverted", "a.avi", kAviCodecs, false},
                                         ShortRow{"MatroskaCopied", "m.mkv", kMkvCodecs, true},
                                         ShortRow{"MatroskaConverted", "m.mkv", kMkvCodecs, false},
                                         ShortRow{"Mp4Copied", "f.mp4", kMp4Codecs, true},
                                         ShortRow{"Mp4Converted", "f.mp4", kMp4Codecs, false},
                                         ShortRow{"MatroskaOfAKnownSize", "m.mkv", kMkvCodecs, true, true},
                                         ShortRow{"WavCopied", "w.wav", kWavCodecs, true, false, "pcm_s16le"},
                                         ShortRow{"WavConverted", "w.wav", kWavCodecs, false, false, "pcm_s16le"},
                                         ShortRow{"WavOfAKnownSize", "w.wav", kWavCodecs, false, true, "pcm_s16le"}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- streams the output leaves out -----------------------------------------------------------

struct LeftOutRow {
    const char* name;
    const char* videoSeconds;
    const char* audioSeconds;
    bool keepVideo;  // otherwise the sound alone is written
    bool copy;
    double seconds;  // what the output holds
};

class LeftOutStreams : public LosslessCopy, public testing::WithParamInterface<LeftOutRow> {};

// The source's length counts what its other streams hold beyond the ones written: an output of
// the shorter stream alone is whole.
TEST_P(LeftOutStreams, DoNotMakeTheOutputShort)
{
    const LeftOutRow& row = GetParam();
    const QString source = MakeMedia(QString("uneven-%1-%2.mp4").arg(row.videoSeconds, row.audioSeconds),
                                     {"-f", "lavfi", "-i", QString("testsrc=size=160x120:rate=25:duration=") + row.videoSeconds,
                                      "-f", "lavfi", "-i", QString("sine=sample_rate=44100:duration=") + row.audioSeconds, "-c:v",
                                      "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    ASSERT_FALSE(source.isEmpty());
    const QString out = Out(row.keepVideo ? "video.mp4" : "sound.m4a");
    auto job = JobOf(source, out, row.keepVideo ? "mp4" : "ipod", row.keepVideo ? "libx264" : "", row.keepVideo ? "" : "aac");
    if (!row.keepVideo)
        job.inputs[0].videoStream = kNoStream;
    job.video.copy = job.audio.copy = row.copy;
    job.inputs[0].durationUs = 4000000;  // the longer stream's, as loading found it
    const auto result = Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_NEAR(Probe(out).durationSeconds, row.seconds, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LeftOutStreams,
                         testing::Values(LeftOutRow{"VideoOfALongerSound", "3", "4", true, false, 3.0},
                                         LeftOutRow{"SoundOfALongerVideo", "4", "3", false, false, 3.0},
                                         LeftOutRow{"CopiedSoundOfALongerVideo", "4", "3", false, true, 3.0}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
