// Frames per second of a whole AI upscaling of a 480p clip through the conversion engine
// (decode, our x2 or x4 model in the super-resolution step, libx264, mux), beside the ffmpeg
// command line with libswscale's lanczos of the same factor and the same encoder settings,
// interleaved in rounds (medians).
//
//   UpscaleBenchmark [--seconds N] [--preset P] [--rounds R] [--factors 2,4]
#include "MachineLine.h"

#include "Engine/TranscodePipeline.h"
#include "Proc/Algorithms/Neurovane/ExecutorManagerHolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Tavrin;
using Clock = std::chrono::steady_clock;

namespace {

bool RunFfmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

double Seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::shared_ptr<const std::string> Model(int factor)
{
    QFile file(factor == 2 ? QStringLiteral(TRANSVELOR_SOURCE_DIR "/resources/neurovaneTestModel/ecbsr_x2_v1.0.0.onnx")
                           : QStringLiteral(TRANSVELOR_SOURCE_DIR "/resources/AI/Upscaling/ecbsr_x4.onnx"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::make_shared<const std::string>(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::PrintMachineLine();
    int seconds = 10;
    int rounds = 3;
    std::string preset = "veryfast";
    std::vector<int> factors{2, 4};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--preset"))
            preset = argv[i + 1];
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--factors")) {
            factors.clear();
            for (const QString& f : QString(argv[i + 1]).split(','))
                factors.push_back(f.toInt());
        }
    }
    QTemporaryDir dir;
    const QString source = dir.filePath("clip480.mp4");
    if (!RunFfmpeg({"-v", "error", "-f", "lavfi", "-i", QString("testsrc2=size=854x480:rate=25:duration=%1").arg(seconds),
                    "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", source})) {
        std::fprintf(stderr, "could not make the clip with ffmpeg\n");
        return 1;
    }
    const int frames = seconds * 25;
    std::printf("%d frames 854x480, libx264 %s, %d rounds, medians\n", frames, preset.c_str(), rounds);

    Proc::Onnx::InitializeExecutorManager();
    for (const int factor : factors) {
        const auto model = Model(factor);
        if (!model) {
            std::fprintf(stderr, "no x%d model\n", factor);
            return 1;
        }
        std::vector<double> ours, theirs;
        for (int r = 0; r < rounds; ++r) {
            QFile::remove(dir.filePath("ours.mp4"));
            Engine::TranscodeJob job;
            Engine::JobInput in;
            in.path = ioPath::from(source);
            in.filters.video = {Engine::SuperResolutionStep{model}};
            job.inputs.push_back(in);
            job.output = ioPath::from(dir.filePath("ours.mp4"));
            job.container = "mp4";
            job.video.encoder = "libx264";
            job.video.preset = preset;
            const auto t0 = Clock::now();
            Engine::TranscodePipeline pipeline;
            const auto result = pipeline.Run(job);
            ours.push_back(Seconds(t0));
            if (!result.Succeeded()) {
                std::fprintf(stderr, "the upscaling failed: %s\n", result.description.c_str());
                return 1;
            }
            const auto t1 = Clock::now();
            if (!RunFfmpeg({"-v", "error", "-y", "-i", source, "-vf",
                            QString("scale=iw*%1:ih*%1:flags=lanczos").arg(factor), "-c:v", "libx264", "-preset",
                            QString::fromStdString(preset), dir.filePath("ffmpeg.mp4")}))
                return 1;
            theirs.push_back(Seconds(t1));
        }
        std::printf("x%d ours, model end to end: %6.1f fps (%.2f s)\n", factor, frames / Median(ours), Median(ours));
        std::printf("x%d ffmpeg, lanczos:        %6.1f fps (%.2f s)\n", factor, frames / Median(theirs), Median(theirs));
    }
    Proc::Onnx::DeinitializeExecutorManager();
    return 0;
}
