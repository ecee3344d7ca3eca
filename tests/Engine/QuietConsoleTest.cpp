// Encoders that print to the console by themselves keep quiet during a conversion.
#include "Engine/JobBuilder.h"
#include "Engine/TranscodePipeline.h"
#include "support/MediaFixture.h"
#include "support/StandardError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;
using Tavrin::Test::StandardErrorWhile;

namespace {

// Runs a whole conversion to libx265 while collecting what reaches standard error, then checks
// that the encoder's own info lines are missing from it.
TEST(QuietConsole, Hevc)
{
    QTemporaryDir dir;
    const QString source = MediaFixture::Path(Media::Mp4);
    ASSERT_FALSE(source.isEmpty());
    auto job = JobOf(source, QDir(dir.path()).filePath("out.mkv"), "matroska", "libx265", "");
    TranscodeResult result;
    const QByteArray printed = StandardErrorWhile([&] {
        TranscodePipeline pipeline;
        result = pipeline.Run(job, {});
    });
    // Success comes first: a conversion that failed before the encoder started would print no info
    // lines either, and the next check would pass without proving anything.
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_FALSE(printed.contains("x265 [info]")) << printed.toStdString();
}

}  // namespace
