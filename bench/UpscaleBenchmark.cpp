// Frames per second of a whole x2 upscaling of a 10 s 480p clip (decode, our x2 model,
// libx264, mux) through the conversion engine, beside the ffmpeg command line with
// libswscale's lanczos x2 and the same encoder settings, in the same run.
//
//   UpscaleBenchmark [--seconds N] [--preset P]
#include "Engine/TranscodePipeline.h"
#include "Proc/Algorithms/Neurovane/ExecutorManagerHolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace Tavrin;
using Clock = std::chrono::steady_clock;

namespace {

bool Run(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

double Seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 10;
    std::string preset = "veryfast";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--preset"))
            preset = argv[i + 1];
    }
    QTemporaryDir dir;
    const QString source = dir.filePath("clip480.mp4");
    if (!Run({"-v", "error", "-f", "lavfi", "-i", QString("testsrc2=size=854x480:rate=25:duration=%1").arg(seconds), "-c:v", "libx264",
              "-preset", "ultrafast", "-pix_fmt", "yuv420p", source})) {
        std::fprintf(stderr, "could not make the clip with ffmpeg\n");
        return 1;
    }
    QFile modelFile(QStringLiteral(TRANSVELOR_SOURCE_DIR "/resources/neurovaneTestModel/ecbsr_x2_v1.0.0.onnx"));
    if (!modelFile.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = modelFile.readAll();
    const int frames = seconds * 25;

    Proc::Onnx::InitializeExecutorManager();
    Engine::TranscodeJob job;
    Engine::JobInput in;
    in.path = ioPath::from(source);
    in.filters.video = {Engine::SuperResolutionStep{std::make_shared<const std::string>(bytes.constData(), bytes.size())}};
    job.inputs.push_back(in);
    job.output = ioPath::from(dir.filePath("ours.mp4"));
    job.container = "mp4";
    job.video.encoder = "libx264";
    job.video.preset = preset;
    const auto t0 = Clock::now();
    Engine::TranscodePipeline pipeline;
    const auto result = pipeline.Run(job);
    const double ours = Seconds(t0);
    Proc::Onnx::DeinitializeExecutorManager();
    if (!result.Succeeded()) {
        std::fprintf(stderr, "the upscaling failed: %s\n", result.description.c_str());
        return 1;
    }

    const auto t1 = Clock::now();
    if (!Run({"-v", "error", "-y", "-i", source, "-vf", "scale=iw*2:ih*2:flags=lanczos", "-c:v", "libx264", "-preset",
              QString::fromStdString(preset), dir.filePath("ffmpeg.mp4")}))
        return 1;
    const double theirs = Seconds(t1);

    std::printf("cores %u, %d frames 854x480 -> 1708x960, libx264 %s\n", std::thread::hardware_concurrency(), frames, preset.c_str());
    std::printf("ours, x2 model end to end: %.1f fps (%.2f s)\n", frames / ours, ours);
    std::printf("ffmpeg, lanczos x2:        %.1f fps (%.2f s)\n", frames / theirs, theirs);
    return 0;
}
