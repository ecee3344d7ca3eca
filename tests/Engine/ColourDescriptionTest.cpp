// A conversion keeps the source's colour description, read back by ffprobe: an SDR source
// keeps its tags in every encode and copy; an HDR source (PQ or HLG) stays HDR with its
// mastering data where the output can hold it in 10 bits, and is otherwise tone-mapped to
// BT.709 like the ffmpeg command line does with the same filters.
#include "Engine/HdrOutput.h"
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/FilterGraph.h"
#include "Engine/TranscodePipeline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::MakeMedia;

namespace {

// Hdr10 is PQ with mastering display and light level data, while Hlg has the HDR transfer alone,
// so the HLG rows have no mastering data to look for.
enum class Source { Sdr709, Hdr10, Hlg };

// 0.5 s, 160x90 at 30 fps, 10-bit H.265 as phones record HDR; SDR as 8-bit H.264 in Matroska.
QString SourceClip(Source kind)
{
    // All three kinds encode the same 15 generated frames, so they differ only in codec, bit depth
    // and colour description.
    const QStringList picture{"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=30:duration=0.5"};
    switch (kind) {
    case Source::Sdr709:
        // Every colour field is set on purpose, the chroma location too, so that a field lost on
        // the way shows up as a difference.
        return MakeMedia("sdr709.mkv", picture + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                                            "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace",
                                                            "bt709", "-color_range", "tv", "-chroma_sample_location", "left"});
    case Source::Hdr10:
        // x265 takes chromaticities in steps of 1/50000 and luminances in steps of 1/10000 cd/m2:
        // R(34000,...) is a red x of 0.68 and L(10000000,1) is 1000 down to 0.0001. The mastering
        // checks of the test expect these numbers, so change both together.
        return MakeMedia("hdr10.mp4", picture + QStringList{"-c:v", "libx265", "-pix_fmt", "yuv420p10le", "-x265-params",
                                                           "log-level=error:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc:"
                                                           "range=limited:master-display=G(13250,34500)B(7500,3000)R(34000,16000)"
                                                           "WP(15635,16450)L(10000000,1):max-cll=1000,400"});
    case Source::Hlg:
        return MakeMedia("hlg.mkv", picture + QStringList{"-c:v", "libx265", "-pix_fmt", "yuv420p10le", "-x265-params",
                                                         "log-level=error:colorprim=bt2020:transfer=arib-std-b67:colormatrix=bt2020nc:"
                                                         "range=limited"});
    }
    // Reached only with a value outside the enum; the empty path then stops the test at its first
    // assertion.
    return {};
}

// The command line's tone-mapping to BT.709 SDR.
const QString kToneMap = "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
                         "zscale=t=bt709:m=bt709:r=tv,format=yuv420p";

// Runs ffprobe with JSON output and gives the root object. Any failure gives an empty object, in
// which each lookup finds nothing, so callers need no error path of their own.
QJsonObject FfprobeJson(const QStringList& args)
{
    QProcess p;
    p.start("ffprobe", QStringList{"-v", "error", "-of", "json"} + args);
    // The wait also returns false when the program could not be started, not only after the 60
    // seconds.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Values are kept as the text ffprobe prints, with "unset" for a field it does not report, so two
// files can be compared without knowing each name.
struct ColourTags {
    std::string pixelFormat, primaries, transfer, matrix, range, chromaLocation;
};

// Prints all the fields at once, so a failed check on one of them shows the whole description
// around it.
std::ostream& operator<<(std::ostream& os, const ColourTags& t)
{
    return os << t.pixelFormat << " primaries " << t.primaries << ", transfer " << t.transfer << ", matrix " << t.matrix << ", range "
              << t.range << ", chroma " << t.chromaLocation;
}

// Reads the first video stream. Without one, at(0) gives an undefined value that turns into an
// empty object, and all six fields come out as "unset".
ColourTags TagsOf(const QString& path)
{
    const QJsonObject s = FfprobeJson({"-select_streams", "v:0", "-show_streams", path})["streams"].toArray().at(0).toObject();
    auto text = [&](const char* key) { return s[key].toString("unset").toStdString(); };
    return {text("pix_fmt"), text("color_primaries"), text("color_transfer"), text("color_space"), text("color_range"),
            text("chroma_location")};
}

// The side data of one kind on the first video stream, or on its first frame.
QJsonObject SideData(const QString& path, bool frame, const QString& type)
{
    // The interval "%+#1" stops ffprobe after one packet, which is enough for the first frame and
    // avoids decoding the whole clip.
    const QJsonObject json = frame ? FfprobeJson({"-select_streams", "v:0", "-show_frames", "-read_intervals", "%+#1", path})
                                   : FfprobeJson({"-select_streams", "v:0", "-show_streams", path});
    const QJsonArray list = json[frame ? "frames" : "streams"].toArray().at(0).toObject()["side_data_list"].toArray();
    for (const auto& sd : list)
        if (sd.toObject()["side_data_type"].toString() == type)
            return sd.toObject();
    // With no match the empty object makes Ratio give -1 and toInt give 0, so the checks on the
    // values fail instead of passing by accident.
    return {};
}

// The mean of the first picture's luma, 0..255, as the command line turns it into gray.
double MeanLuma(const QString& path)
{
    // Decodes one picture to raw gray on standard output, one byte a pixel without row padding:
    // 160x90 gives 14400 bytes to average. A failed run or an empty output gives -1, which no real
    // mean can be.
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    const QByteArray y = p.readAllStandardOutput();
    double sum = 0;
    // Plain char may be signed, and a bright 200 would then count as -56.
    for (char c : y)
        sum += static_cast<unsigned char>(c);
    return y.isEmpty() ? -1 : sum / y.size();
}

// ffprobe's "num/den", reduced or not as the container stored it.
double Ratio(const QJsonValue& v)
{
    // Dividing makes "34000/50000" and "17/25" the same 0.68. A missing value splits into one part
    // and gives -1, as does a zero denominator.
    const QStringList parts = v.toString().split('/');
    return parts.size() == 2 && parts[1].toDouble() != 0 ? parts[0].toDouble() / parts[1].toDouble() : -1;
}

// Selects what the test checks on top of the comparison with the command line's file.
enum class Outcome { TagsKept, ToneMapped, HdrKept };

// One conversion and the command line options that do the same job. The pixel format is what the
// job asks for, not always what comes out: the H.265 rows that keep HDR from an HDR10 source ask
// for yuv420p and must still end in 10 bits.
struct ColourRow {
    const char* name;
    Source source;
    const char* file;       // output name
    const char* container;  // muxer
    const char* encoder;    // empty with copy
    const char* pixelFormat;
    bool copy;
    bool toneMapHdr;        // the job asks for SDR (device presets)
    QStringList reference;  // the command line's options for the same job
    Outcome outcome;
    const char* mastering;  // where the mastering display and light levels are read: "frame", "stream", "" none
};

// GoogleTest finds this by its argument type and shows the row's name in place of a dump of its
// bytes.
void PrintTo(const ColourRow& row, std::ostream* os) { *os << row.name; }

class ColourDescription : public testing::TestWithParam<ColourRow> {};

// Converts one source twice, with the ffmpeg command line and with the pipeline, and compares the
// tags of the two files. The row's outcome then adds checks against the source, because a tag
// dropped by both converters would pass the first comparison.
TEST_P(ColourDescription, IsKeptOrToneMappedLikeTheCommandLine)
{
    const ColourRow& row = GetParam();
    const QString source = SourceClip(row.source);
    ASSERT_FALSE(source.isEmpty());
    // The last part after a dot, "mp4" for "a.mp4", lets ffmpeg choose the container of the
    // reference by its extension.
    const QString ext = QString(row.file).section('.', -1);
    // The row's name keeps the references apart, since several rows use the same output name.
    const QString reference = MakeMedia(QString(row.name) + "-reference." + ext, QStringList{"-i", source} + row.reference);
    ASSERT_FALSE(reference.isEmpty());

    // The folder is removed with this object, so the output has to be read before the test body
    // ends.
    QTemporaryDir dir;
    auto job = JobOf(source, QDir(dir.path()).filePath(row.file), row.container, row.encoder, "");
    job.video.pixelFormat = row.pixelFormat;
    job.video.copy = row.copy;
    job.video.toneMapHdr = row.toneMapHdr;
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, {});
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const QString output = result.output.toQString();

    // The pixel format is read as well but not compared with the reference; only the rows that
    // keep HDR check it.
    const ColourTags src = TagsOf(source), out = TagsOf(output), ref = TagsOf(reference);
    // What the command line keeps, we keep: every field it writes for the same job.
    EXPECT_EQ(out.primaries, ref.primaries) << "ours: " << out << "; the command line's: " << ref;
    EXPECT_EQ(out.transfer, ref.transfer) << "ours: " << out << "; the command line's: " << ref;
    EXPECT_EQ(out.matrix, ref.matrix) << "ours: " << out << "; the command line's: " << ref;
    EXPECT_EQ(out.range, ref.range) << "ours: " << out << "; the command line's: " << ref;
    EXPECT_EQ(out.chromaLocation, ref.chromaLocation) << "ours: " << out << "; the command line's: " << ref;

    // From here on the output is held against the source or against fixed values.
    switch (row.outcome) {
    case Outcome::TagsKept:
        EXPECT_EQ(out.primaries, src.primaries) << out;
        EXPECT_EQ(out.transfer, src.transfer) << out;
        EXPECT_EQ(out.matrix, src.matrix) << out;
        break;
    case Outcome::ToneMapped: {
        if (ref.transfer != "unset") {  // where the format stores it
            EXPECT_EQ(out.primaries, "bt709") << out;
            EXPECT_EQ(out.transfer, "bt709") << out;
        }
        // Tags alone cannot prove tone-mapping, as a file may be tagged BT.709 with its PQ values
        // left untouched. The brightness of the picture tells the two apart.
        const double luma = MeanLuma(output), expected = MeanLuma(reference), untouched = MeanLuma(source);
        EXPECT_NEAR(luma, expected, 2.5) << "the PQ or HLG values shown as they are give " << untouched;
        // Keeps the check above meaningful. With an expected mean of 100 the output must lie
        // within 97.5 and 102.5, while the untouched picture must be below 80 or above 120.
        EXPECT_GT(std::abs(untouched - expected), 20.0) << "the fixture must tell a tone-mapped picture from one that is not";
        break;
    }
    case Outcome::HdrKept:
        EXPECT_EQ(out.primaries, src.primaries) << out;
        EXPECT_EQ(out.transfer, src.transfer) << out;
        EXPECT_EQ(out.matrix, src.matrix) << out;
        EXPECT_EQ(out.range, src.range) << out;
        // Matches names such as yuv420p10le: HDR tags on an 8-bit picture would not do.
        EXPECT_NE(out.pixelFormat.find("10le"), std::string::npos) << out;
        break;
    }
    // Among the rows that keep HDR only the HLG one skips this, as its source is made without
    // mastering data.
    if (*row.mastering) {
        // The same data can sit in the video itself, where ffprobe lists it on a frame, or in the
        // container, where it is listed on the stream. The row says which of them is read.
        const bool frame = std::string(row.mastering) == "frame";
        const QJsonObject display = SideData(output, frame, "Mastering display metadata");
        EXPECT_NEAR(Ratio(display["max_luminance"]), 1000, 0.01) << "no mastering display on the " << row.mastering;
        // The tolerance is a tenth of the value: with the 0.0001 used for the chromaticities a
        // minimum of zero would pass.
        EXPECT_NEAR(Ratio(display["min_luminance"]), 0.0001, 0.00001);
        // One coordinate of each primary and of the white point, all different, so primaries
        // stored in the wrong order are noticed.
        EXPECT_NEAR(Ratio(display["red_x"]), 0.68, 0.0001);
        EXPECT_NEAR(Ratio(display["green_y"]), 0.69, 0.0001);
        EXPECT_NEAR(Ratio(display["blue_x"]), 0.15, 0.0001);
        EXPECT_NEAR(Ratio(display["white_point_x"]), 0.3127, 0.0001);
        const QJsonObject light = SideData(output, frame, "Content light level metadata");
        EXPECT_EQ(light["max_content"].toInt(), 1000) << "no content light levels on the " << row.mastering;
        EXPECT_EQ(light["max_average"].toInt(), 400);
    }
}

const QStringList kX264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
// No pixel format is given here: the rows add one, take it from the end of the tone-mapping chain,
// or leave the choice to ffmpeg.
const QStringList kX265{"-c:v", "libx265", "-x265-params", "log-level=error"};

INSTANTIATE_TEST_SUITE_P(
    Sdr, ColourDescription,
    testing::Values(ColourRow{"SdrIntoMp4H264", Source::Sdr709, "a.mp4", "mp4", "libx264", "yuv420p", false, false, kX264,
                              Outcome::TagsKept, ""},
                    ColourRow{"SdrIntoMkvH264", Source::Sdr709, "a.mkv", "matroska", "libx264", "yuv420p", false, false, kX264,
                              Outcome::TagsKept, ""},
                    ColourRow{"SdrIntoMp4H265", Source::Sdr709, "a.mp4", "mp4", "libx265", "yuv420p", false, false,
                              kX265 + QStringList{"-pix_fmt", "yuv420p"}, Outcome::TagsKept, ""},
                    ColourRow{"SdrIntoWebmVp9", Source::Sdr709, "a.webm", "webm", "libvpx-vp9", "yuv420p", false, false,
                              {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-pix_fmt", "yuv420p"}, Outcome::TagsKept, ""},
                    ColourRow{"SdrIntoMpeg2", Source::Sdr709, "a.mpg", "mpeg", "mpeg2video", "yuv420p", false, false,
                              {"-c:v", "mpeg2video"}, Outcome::TagsKept, ""},
                    ColourRow{"SdrCopiedIntoMp4", Source::Sdr709, "a.mp4", "mp4", "libx264", "", true, false, {"-c:v", "copy"},
                              Outcome::TagsKept, ""}));

// The encoder, the 8-bit format asked of it or the still picture output leads to SDR here. The
// device row has the same source, container, encoder and pixel format as Hdr10IntoMp4H265 below;
// only toneMapHdr differs, and it alone turns the expected outcome round.
INSTANTIATE_TEST_SUITE_P(
    ToSdr, ColourDescription,
    testing::Values(ColourRow{"Hdr10IntoMp4H264", Source::Hdr10, "a.mp4", "mp4", "libx264", "yuv420p", false, false,
                              QStringList{"-vf", kToneMap} + kX264, Outcome::ToneMapped, ""},
                    ColourRow{"HlgIntoMkvH264", Source::Hlg, "a.mkv", "matroska", "libx264", "yuv420p", false, false,
                              QStringList{"-vf", kToneMap} + kX264, Outcome::ToneMapped, ""},
                    ColourRow{"Hdr10IntoAviMpeg4", Source::Hdr10, "a.avi", "avi", "mpeg4", "yuv420p", false, false,
                              {"-vf", kToneMap, "-c:v", "mpeg4", "-q:v", "2"}, Outcome::ToneMapped, ""},
                    ColourRow{"Hdr10IntoWebmVp8", Source::Hdr10, "a.webm", "webm", "libvpx", "yuv420p", false, false,
                              {"-vf", kToneMap, "-c:v", "libvpx", "-deadline", "realtime", "-b:v", "1M"}, Outcome::ToneMapped, ""},
                    ColourRow{"Hdr10IntoJpeg", Source::Hdr10, "a.jpg", "image2", "mjpeg", "", false, false,
                              {"-vf", kToneMap, "-frames:v", "1", "-q:v", "2"}, Outcome::ToneMapped, ""},
                    ColourRow{"Hdr10IntoPng", Source::Hdr10, "a.png", "image2", "png", "", false, false,
                              {"-vf", kToneMap, "-frames:v", "1"}, Outcome::ToneMapped, ""},
                    ColourRow{"Hdr10IntoDeviceH265", Source::Hdr10, "a.mp4", "mp4", "libx265", "yuv420p", false, true,
                              QStringList{"-vf", kToneMap} + kX265, Outcome::ToneMapped, ""}));

// Where these rows expect the mastering data depends on the container and on copying: on the frame
// for MP4 and for the copy, on the stream for encodes into Matroska and WebM.
INSTANTIATE_TEST_SUITE_P(
    KeptHdr, ColourDescription,
    testing::Values(ColourRow{"Hdr10IntoMp4H265", Source::Hdr10, "a.mp4", "mp4", "libx265", "yuv420p", false, false,
                              kX265 + QStringList{"-pix_fmt", "yuv420p10le"}, Outcome::HdrKept, "frame"},
                    ColourRow{"Hdr10IntoMkvH265", Source::Hdr10, "a.mkv", "matroska", "libx265", "yuv420p", false, false,
                              kX265 + QStringList{"-pix_fmt", "yuv420p10le"}, Outcome::HdrKept, "stream"},
                    ColourRow{"HlgIntoMkvH265", Source::Hlg, "a.mkv", "matroska", "libx265", "", false, false, kX265,
                              Outcome::HdrKept, ""},
                    ColourRow{"Hdr10IntoWebmVp9", Source::Hdr10, "a.webm", "webm", "libvpx-vp9", "yuv420p", false, false,
                              {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-pix_fmt", "yuv420p10le"}, Outcome::HdrKept, "stream"},
                    ColourRow{"Hdr10CopiedIntoMkv", Source::Hdr10, "a.mkv", "matroska", "libx265", "", true, false, {"-c:v", "copy"},
                              Outcome::HdrKept, "frame"}));

// Without zimg the tone-mapping falls back on libavfilter's own filters; the frames still
// come out tagged BT.709 in the consumer's format.
TEST(ToneMapWithoutZimg, GivesBt709Frames)
{
    const std::string text = "[in]" + ToneMapToSdrText("yuv420p", false) + "[out]";
    // The graph is built for this description, so the frame below takes its size and pixel format
    // from the same object.
    VideoSourceFormat in;
    in.width = 64;
    in.height = 36;
    in.pixelFormat = AV_PIX_FMT_YUV420P10LE;
    in.timeBase = AVRational{1, 30};
    auto graph = FilterGraph::CreateVideo(text, in);
    AVFrame* f = av_frame_alloc();
    f->width = in.width;
    f->height = in.height;
    f->format = in.pixelFormat;
    // The frame is tagged as PQ in BT.2020, so the BT.709 tags checked at the end cannot simply be
    // those of the input passed through.
    f->color_primaries = AVCOL_PRI_BT2020;
    f->color_trc = AVCOL_TRC_SMPTE2084;
    f->colorspace = AVCOL_SPC_BT2020_NCL;
    f->color_range = AVCOL_RANGE_MPEG;
    // Size and format must be set before this call, as libavutil works out the planes from them.
    ASSERT_GE(av_frame_get_buffer(f, 0), 0);
    // Plane 0 is luma at 64x36, planes 1 and 2 are chroma at 32x18. The line size counts bytes, so
    // the row is found before the cast to 16-bit samples. In 10 bits 512 is neutral chroma, which
    // makes the picture an even gray.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p ? in.height / 2 : in.height); ++y)
            for (int x = 0; x < (p ? in.width / 2 : in.width); ++x)
                reinterpret_cast<uint16_t*>(f->data[p] + y * f->linesize[p])[x] = p ? 512 : 600;
    f->pts = 0;
    ASSERT_GE(graph->Push(f), 0);
    // The test still owns its frame after Push and frees it itself.
    av_frame_free(&f);
    ASSERT_GE(graph->Push(nullptr), 0);
    AVFrame* out = av_frame_alloc();
    ASSERT_GE(graph->Pull(out), 0);
    // Only the format and the tags are checked here, not the brightness of the result.
    EXPECT_EQ(out->format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(out->color_primaries, AVCOL_PRI_BT709);
    EXPECT_EQ(out->color_trc, AVCOL_TRC_BT709);
    EXPECT_EQ(out->colorspace, AVCOL_SPC_BT709);
    av_frame_free(&out);
}

}  // namespace
