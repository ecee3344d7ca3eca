// Frames per second of a whole AI upscaling of a 480p clip through the conversion engine
// (decode, our x2 or x4 model in the super-resolution step, libx264, mux), beside the ffmpeg
// command line with libswscale's lanczos of the same factor and the same encoder settings,
// interleaved in rounds (medians).
//
// With --clip, the picture quality of a whole video instead: the 1080p clip reduced to 540p (bicubic) and
// encoded as users get it (libx264, --crf, 23 unless told), enlarged x2 through the engine by the model and by
// lanczos (and by the ffmpeg program's lanczos), written losslessly; PSNR on Y of every frame against the clip's.
//
//   UpscaleBenchmark [--seconds N] [--preset P] [--rounds R] [--factors 2,4]
//   UpscaleBenchmark --clip ORIGINAL_1080p [--crf Q]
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

// Runs the ffmpeg found on the PATH and blocks until it ends, with no time limit (-1). False
// covers both a program that could not be started and a non-zero exit code, so callers need a
// single test.
bool RunFfmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

double Seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

// Takes its own copy, so sorting leaves the caller's order alone. An odd count gives the middle
// value, {3, 1, 2} giving 2; an even count gives the mean of the middle two, {4, 1, 3, 2} giving
// 2.5; an empty list gives 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Reads the whole ONNX file into memory; a file that can't be opened gives a null pointer, which
// both callers test before building a job.
std::shared_ptr<const std::string> Model(int factor)
{
    QFile file(factor == 2 ? QStringLiteral(TRANSVELOR_SOURCE_DIR "/resources/neurovaneTestModel/ecbsr_x2_v1.0.0.onnx")
                           : QStringLiteral(TRANSVELOR_SOURCE_DIR "/resources/AI/Upscaling/ecbsr_x4.onnx"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::make_shared<const std::string>(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Per-frame PSNR on Y of a clip against the reference, from the ffmpeg program's psnr filter.
std::vector<double> FramePsnrY(const QString& clip, const QString& reference, const QString& statsFile)
{
    std::vector<double> psnr;
    // Both streams are brought to yuv420p first, so that psnr compares planes of the same layout.
    // The null muxer throws the pictures away; the stats file is the result wanted. A failed run
    // returns an empty list.
    if (!RunFfmpeg({"-v", "error", "-i", clip, "-i", reference, "-lavfi",
                    QString("[0:v]format=yuv420p[a];[1:v]format=yuv420p[b];[a][b]psnr=stats_file=%1").arg(statsFile),
                    "-f", "null", "-"}))
        return psnr;
    QFile stats(statsFile);
    if (!stats.open(QIODevice::ReadOnly))
        return psnr;
    // A stats line holds fields such as "psnr_y:34.56 psnr_u:40.10". Skipping the 7 characters of
    // the key and cutting at the next space leaves 34.56. Lines without the key, such as the empty
    // piece after the last newline, add nothing.
    for (const QByteArray& line : stats.readAll().split('\n')) {
        const int at = line.indexOf("psnr_y:");
        if (at >= 0)
            psnr.push_back(line.mid(at + 7).split(' ').first().toDouble());
    }
    return psnr;
}

double Mean(const std::vector<double>& v)
{
    double sum = 0;
    for (const double x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// Returns the process exit status. The model runs inside the engine here, so main brings the
// executor manager up before this call and takes it down afterwards.
int MeasureClip(const QString& original, int crf, QTemporaryDir& dir)
{
    const auto model = Model(2);
    const QString small = dir.filePath("small.mp4");
    if (!model || !RunFfmpeg({"-v", "error", "-i", original, "-vf", "scale=iw/2:ih/2:flags=bicubic", "-c:v", "libx264",
                              "-preset", "medium", "-crf", QString::number(crf), "-pix_fmt", "yuv420p", small})) {
        std::fprintf(stderr, "could not reduce and encode %s\n", qPrintable(original));
        return 1;
    }
    // Lossless output, so that the figures are the enlargement's alone.
    const auto enlarge = [&](const Engine::VideoStep& step, const QString& name) {
        Engine::TranscodeJob job;
        Engine::JobInput in;
        in.path = ioPath::from(small);
        in.filters.video = {step};
        job.inputs.push_back(in);
        job.output = ioPath::from(dir.filePath(name));
        job.container = "matroska";
        job.video.encoder = "ffv1";
        job.video.pixelFormat = "yuv420p";
        job.overwrite = true;
        // The clock starts before the pipeline is built, so its construction counts; it is read in
        // the return statement, before the pipeline is destroyed.
        const auto t0 = Clock::now();
        Engine::TranscodePipeline pipeline;
        const auto result = pipeline.Run(job);
        if (!result.Succeeded())
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(name), result.description.c_str());
        return result.Succeeded() ? Seconds(t0) : -1.0;
    };
    Engine::ResizeStep lanczos;
    lanczos.mode = Engine::ResizeMode::Custom;
    lanczos.lanczos = true;
    {
        QProcess probe;
        // Asks for the first video stream's size as a bare "1920x1080", which splits at the x into
        // width and height. Enlarging to the original's own size, not to twice the small clip's,
        // gives psnr pictures of equal dimensions.
        probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                                "-of", "csv=p=0:s=x", original});
        probe.waitForFinished(-1);
        const QStringList size = QString(probe.readAllStandardOutput()).trimmed().split('x');
        lanczos.width = size.value(0).toInt();
        lanczos.height = size.value(1).toInt();
    }
    const double tModel = enlarge(Engine::SuperResolutionStep{model}, "model.mkv");
    const double tLanczos = enlarge(lanczos, "lanczos.mkv");
    // A negative time marks a failed run, and the short circuit then skips the ffmpeg enlargement.
    if (tModel < 0 || tLanczos < 0 ||
        !RunFfmpeg({"-v", "error", "-y", "-i", small, "-vf",
                    QString("scale=%1:%2:flags=lanczos").arg(lanczos.width).arg(lanczos.height), "-c:v", "ffv1",
                    "-pix_fmt", "yuv420p", dir.filePath("ffmpeg.mkv")}))
        return 1;
    // Here ref is the engine's lanczos, the baseline for the model; the pictures of all three
    // files are scored against the original. Each call has its own stats file.
    const auto ref = FramePsnrY(dir.filePath("lanczos.mkv"), original, dir.filePath("lanczos.txt"));
    const auto ours = FramePsnrY(dir.filePath("model.mkv"), original, dir.filePath("model.txt"));
    const auto ff = FramePsnrY(dir.filePath("ffmpeg.mkv"), original, dir.filePath("ffmpeg.txt"));
    // The loop below pairs frames by index, so the two lists must be equally long, and the
    // worst-frame lookup needs at least one entry.
    if (ours.empty() || ours.size() != ref.size()) {
        std::fprintf(stderr, "the enlargements have %zu and %zu frames\n", ours.size(), ref.size());
        return 1;
    }
    int worse = 0;
    size_t worst = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        // The comparison adds 1 for a frame the model does worse on. With ours {38, 40} and ref
        // {37, 41} the differences are +1 and -1, so worse is 1 and worst is index 1. Ties keep
        // the earlier frame, and indexes count from 0.
        worse += ours[i] < ref[i];
        if (ours[i] - ref[i] < ours[worst] - ref[worst])
            worst = i;
    }
    std::printf("%zu frames %dx%d, reduced to 540p and encoded with libx264 crf %d, enlarged x2, PSNR on Y "
                "against the original frames (means over the frames)\n",
                ours.size(), lanczos.width, lanczos.height, crf);
    // The rate covers the whole job, with decoding and FFV1 encoding: 300 frames in 6 s print as
    // 50 fps. The ffmpeg row below has no rate because that run isn't timed.
    std::printf("x2 model:                 %6.2f dB  %6.1f fps\n", Mean(ours), static_cast<double>(ours.size()) / tModel);
    std::printf("x2 lanczos (engine):      %6.2f dB  %6.1f fps\n", Mean(ref), static_cast<double>(ref.size()) / tLanczos);
    std::printf("x2 lanczos (ffmpeg):      %6.2f dB\n", Mean(ff));
    std::printf("model over lanczos:       %+6.2f dB, %d of %zu frames worse, the worst %+.2f dB (frame %zu)\n",
                Mean(ours) - Mean(ref), worse, ours.size(), ours[worst] - ref[worst], worst);
    return 0;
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
    QString clip;
    int crf = 23;
    // Options come as name and value pairs. A last name without a value ends the loop unread, and
    // an unknown name is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--preset"))
            preset = argv[i + 1];
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--clip"))
            clip = argv[i + 1];
        else if (!std::strcmp(argv[i], "--crf"))
            crf = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--factors")) {
            // The list starts as {2, 4}, so it is emptied first; otherwise the given factors would
            // be added to the defaults.
            factors.clear();
            for (const QString& f : QString(argv[i + 1]).split(','))
                factors.push_back(f.toInt());
        }
    }
    // The directory and the files in it are deleted when this object goes out of scope, so no
    // output video outlives the run.
    QTemporaryDir dir;
    // Clip mode ends here; the seconds, rounds, preset and factors have no effect on it.
    if (!clip.isEmpty()) {
        Proc::Onnx::InitializeExecutorManager();
        const int status = MeasureClip(clip, crf, dir);
        Proc::Onnx::DeinitializeExecutorManager();
        return status;
    }
    const QString source = dir.filePath("clip480.mp4");
    if (!RunFfmpeg({"-v", "error", "-f", "lavfi", "-i", QString("testsrc2=size=854x480:rate=25:duration=%1").arg(seconds),
                    "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", source})) {
        std::fprintf(stderr, "could not make the clip with ffmpeg\n");
        return 1;
    }
    // Must follow the rate=25 in the filter string above, since the printed rates divide this
    // count by the time: 10 seconds make 250 frames.
    const int frames = seconds * 25;
    std::printf("%d frames 854x480, libx264 %s, %d rounds, medians\n", frames, preset.c_str(), rounds);

    Proc::Onnx::InitializeExecutorManager();
    for (const int factor : factors) {
        // Loaded once per factor and outside the timed span, so reading the file from disk doesn't
        // count against the engine.
        const auto model = Model(factor);
        if (!model) {
            std::fprintf(stderr, "no x%d model\n", factor);
            return 1;
        }
        std::vector<double> ours, theirs;
        // Each round times the engine and then ffmpeg, so a slow spell of the machine tends to
        // touch both sides rather than one.
        for (int r = 0; r < rounds; ++r) {
            // Unlike the jobs of the clip mode, this one doesn't set overwrite, so the previous
            // round's output is removed first, before the clock starts. In the first round there
            // is nothing to remove, and the result is ignored.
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
            // The time is taken before the outcome is checked; a failed run ends the program, so
            // its figure never reaches a median.
            ours.push_back(Seconds(t0));
            if (!result.Succeeded()) {
                std::fprintf(stderr, "the upscaling failed: %s\n", result.description.c_str());
                return 1;
            }
            // This span includes starting the ffmpeg process, as the engine's includes building
            // its pipeline. The -y matters from the second round on, when ffmpeg.mp4 already
            // exists.
            const auto t1 = Clock::now();
            if (!RunFfmpeg({"-v", "error", "-y", "-i", source, "-vf",
                            QString("scale=iw*%1:ih*%1:flags=lanczos").arg(factor), "-c:v", "libx264", "-preset",
                            QString::fromStdString(preset), dir.filePath("ffmpeg.mp4")}))
                return 1;
            theirs.push_back(Seconds(t1));
        }
        // The rate comes from the median time, not from a median of rates: 250 frames at a median
        // of 2.5 s print as 100 fps.
        std::printf("x%d ours, model end to end: %6.1f fps (%.2f s)\n", factor, frames / Median(ours), Median(ours));
        std::printf("x%d ffmpeg, lanczos:        %6.1f fps (%.2f s)\n", factor, frames / Median(theirs), Median(theirs));
    }
    Proc::Onnx::DeinitializeExecutorManager();
    return 0;
}
