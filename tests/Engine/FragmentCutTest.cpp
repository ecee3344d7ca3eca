// Fragments of a file split at a cut hold every picture once between them: the picture the
// cut falls in belongs to one of them, the same whether the fragments are copied or encoded.
#include "Engine/JobBuilder.h"
#include "Engine/TranscodePipeline.h"
#include "Engine/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::MakeMedia;

namespace {

// The checksum of every picture a player shows, in the order shown.
QStringList PictureChecksums(const QString& path)
{
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", path, "-map", "0:v:0", "-f", "framemd5", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList sums;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith('#'))
            sums.push_back(line.section(',', -1).trimmed());
    return sums;
}

struct FragmentRow {
    const char* name;
    const char* file;
    const char* container;
    int64_t cutUs;
    int firstPictures;  // the pictures of the first fragment: those that start before the cut
};

void PrintTo(const FragmentRow& row, std::ostream* os) { *os << row.name; }

class Fragments : public testing::TestWithParam<FragmentRow> {
protected:
    TranscodeResult Save(const QString& source, const QString& name, const TimeSpan& span, bool copy)
    {
        auto job = JobOf(source, QDir(m_dir.path()).filePath(name), GetParam().container, "libx264", "aac");
        job.video.copy = job.audio.copy = copy;
        job.inputs[0].filters.keep = {span};
        TranscodePipeline pipeline;
        return pipeline.Run(job, {});
    }

    QTemporaryDir m_dir;
};

TEST_P(Fragments, HoldEveryPictureOnce)
{
    const FragmentRow& row = GetParam();
    // 4 s at 25 fps with key frames at 0 and 2 s, B-frames among them, as a camera stores them.
    const QString source = MakeMedia(QString("fragments-source.") + row.file,
                                     {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-f", "lavfi", "-i",
                                      "sine=frequency=440:duration=4", "-c:v", "libx264", "-preset", "medium", "-x264-params",
                                      "keyint=50:min-keyint=50:scenecut=0:bframes=2", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    ASSERT_FALSE(source.isEmpty());
    const QStringList pictures = PictureChecksums(source);
    ASSERT_EQ(pictures.size(), 100);

    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copied" : "encoded");
        const QString kind = copy ? "copied" : "encoded";
        const auto first = Save(source, kind + "-1." + row.file, {0, row.cutUs}, copy);
        const auto second = Save(source, kind + "-2." + row.file, {row.cutUs, kOpenEnd}, copy);
        ASSERT_TRUE(first.Succeeded()) << first.description;
        ASSERT_TRUE(second.Succeeded()) << second.description;
        if (copy) {
            EXPECT_TRUE(first.copied);
            EXPECT_TRUE(second.copied);
        }
        const QStringList a = PictureChecksums(first.output.toQString()), b = PictureChecksums(second.output.toQString());
        EXPECT_EQ(a.size(), row.firstPictures);
        EXPECT_EQ(a.size() + b.size(), pictures.size());
        if (copy) {
            // The packets are the source's: the pictures are too, each in one fragment only.
            EXPECT_TRUE(a + b == pictures);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, Fragments,
    testing::Values(FragmentRow{"InTheMiddleOfAPictureMp4", "mp4", "mp4", 2420000, 61},
                    FragmentRow{"OnAPictureMp4", "mp4", "mp4", 2400000, 60},
                    // Matroska keeps the pictures 23 ms after the sound's start (its priming): a
                    // cut at 2 s falls in the picture before the key frame, and the second
                    // fragment starts at the key frame.
                    FragmentRow{"InThePictureBeforeAKeyFrameMatroska", "mkv", "matroska", 2000000, 50},
                    FragmentRow{"OnAKeyFrameMatroska", "mkv", "matroska", 2023000, 50}),
    [](const testing::TestParamInfo<FragmentRow>& p) { return p.param.name; });

}  // namespace
