// A phone clip shot upright is stored lying on its side with a display rotation. Whatever
// the job does with it, the converted file must show the picture as the source plays: an
// encode turns the frames, a copy carries the rotation where the container holds one and
// is turned by an encode where it cannot.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::MakeMedia;
using Tavrin::Test::Probe;
using Tavrin::Test::ShownPicture;

namespace {

struct RotationRow {
    std::string name;
    int rotate = 0;  // the "rotate" tag the source is made with
    bool copy = false;
    std::string container, extension;
    bool vp9 = false;     // the source codec: VP9 (for WebM) or H.264
    std::string encoder;  // what the job encodes with, also when a copy is not possible
};

void PrintTo(const RotationRow& row, std::ostream* os) { *os << row.name; }

// A blue picture with a red block in its top-left corner, tagged with the rotation.
QString RotatedSource(int rotate, bool vp9)
{
    const QString codec = vp9 ? "vp9" : "h264";
    const QStringList encode = vp9 ? QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"}
                                   : QStringList{"-c:v", "libx264", "-preset", "ultrafast"};
    const QString upright = MakeMedia("marked-" + codec + ".mp4",
                                      QStringList{"-f", "lavfi", "-i",
                                                  "color=c=blue:size=192x108:rate=25:duration=1,"
                                                  "drawbox=x=0:y=0:w=64:h=36:color=red:t=fill",
                                                  "-pix_fmt", "yuv420p"}
                                          + encode);
    if (upright.isEmpty())
        return {};
    return MakeMedia(QString("phone-%1-rot%2.mp4").arg(codec).arg(rotate),
                     {"-i", upright, "-c", "copy", "-metadata:s:v:0", "rotate=" + QString::number(rotate)});
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 60 && std::abs(qGreen(a) - qGreen(b)) < 60 && std::abs(qBlue(a) - qBlue(b)) < 60;
}

class DisplayRotation : public testing::TestWithParam<RotationRow> {};

TEST_P(DisplayRotation, OutputShowsThePictureAsTheSourcePlays)
{
    const RotationRow& row = GetParam();
    const QString source = RotatedSource(row.rotate, row.vp9);
    ASSERT_FALSE(source.isEmpty());
    QTemporaryDir dir;
    auto job = JobOf(source, QDir(dir.path()).filePath(QString::fromStdString(row.name + "." + row.extension)), row.container,
                     row.encoder, "");
    job.video.copy = row.copy;
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, {});
    ASSERT_TRUE(result.Succeeded()) << result.description;

    // Only the mov family carries a display rotation: elsewhere a turned source is encoded.
    const bool carried = row.container == "mp4";
    EXPECT_EQ(result.copied, row.copy && (row.rotate % 360 == 0 || carried));

    const QImage expected = ShownPicture(source);
    const QImage shown = ShownPicture(result.output.toQString());
    ASSERT_FALSE(expected.isNull());
    ASSERT_FALSE(shown.isNull());
    ASSERT_EQ(shown.size(), expected.size()) << "the source plays " << expected.width() << "x" << expected.height();
    // The red block stays in the corner the source shows it in.
    const int w = shown.width(), h = shown.height();
    for (const QPoint p : {QPoint(6, 6), QPoint(w - 7, 6), QPoint(6, h - 7), QPoint(w - 7, h - 7)})
        EXPECT_TRUE(Near(shown.pixel(p), expected.pixel(p))) << "at " << p.x() << "," << p.y();

    if (!result.copied) {
        // The command line encodes the same job into upright frames of this size.
        const QString reference = MakeMedia(QString::fromStdString(row.name + "-reference." + row.extension),
                                            {"-i", source, "-c:v", QString::fromStdString(row.encoder)});
        ASSERT_FALSE(reference.isEmpty());
        const auto ours = Probe(result.output.toQString()), theirs = Probe(reference);
        ASSERT_NE(ours.First("video"), nullptr);
        ASSERT_NE(theirs.First("video"), nullptr);
        EXPECT_EQ(ours.First("video")->width, theirs.First("video")->width);
        EXPECT_EQ(ours.First("video")->height, theirs.First("video")->height);
    }
}

std::vector<RotationRow> RotationRows()
{
    struct Target {
        const char* name;
        const char* container;
        const char* extension;
        bool vp9;
        const char* encoder;
    };
    static constexpr Target kTargets[] = {{"Mp4", "mp4", "mp4", false, "libx264"},
                                          {"Mkv", "matroska", "mkv", false, "libx264"},
                                          {"WebM", "webm", "webm", true, "libvpx"},
                                          {"Gif", "gif", "gif", false, "gif"}};
    std::vector<RotationRow> rows;
    for (const int rotate : {0, 90, 180, 270})
        for (const bool copy : {true, false})
            for (const Target& t : kTargets)
                if (!copy || std::string(t.encoder) != "gif")  // a GIF is always drawn anew
                    rows.push_back({"Rot" + std::to_string(rotate) + (copy ? "CopyInto" : "EncodeInto") + t.name, rotate, copy, t.container,
                                t.extension, t.vp9, t.encoder});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(All, DisplayRotation, testing::ValuesIn(RotationRows()),
                         [](const testing::TestParamInfo<RotationRow>& p) { return p.param.name; });

}  // namespace
