// Encoders that print to the console by themselves keep quiet during a conversion.
#include "Engine/JobBuilder.h"
#include "Engine/TranscodePipeline.h"
#include "support/MediaFixture.h"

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

namespace {

// What the process writes to its standard error while the call runs.
template <class F>
QByteArray StandardErrorOf(const QString& capture, F&& call)
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE* file = std::fopen(QFile::encodeName(capture).constData(), "w");
    if (saved < 0 || !file)
        return "cannot capture";
    dup2(fileno(file), STDERR_FILENO);
    call();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    QFile read(capture);
    read.open(QIODevice::ReadOnly);
    return read.readAll();
}

TEST(QuietConsole, Hevc)
{
    QTemporaryDir dir;
    const QString source = MediaFixture::Path(Media::Mp4);
    ASSERT_FALSE(source.isEmpty());
    auto job = JobOf(source, QDir(dir.path()).filePath("out.mkv"), "matroska", "libx265", "");
    TranscodeResult result;
    const QByteArray printed = StandardErrorOf(QDir(dir.path()).filePath("stderr.txt"), [&] {
        TranscodePipeline pipeline;
        result = pipeline.Run(job, {});
    });
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_FALSE(printed.contains("x265 [info]")) << printed.toStdString();
}

}  // namespace
