// Times the conversion pipeline against the ffmpeg command line on the same 1080p
// clip with the same codec, preset, quality, pixel format and threads, in one run.
// Each conversion runs in a freshly started process (ours re-executes this program),
// so wall time includes the same start-up on both sides and peak memory is its own.
// Both sides inherit this program's CPU affinity, and the thread counts come from the
// CPUs it may run on, so `taskset -c 0,1 EngineBenchmark` compares two cores with two.
//
//   EngineBenchmark [--runs N] [--work DIR] [--case INDEX]
#include "ChildProcess.h"
#include "MachineLine.h"

#include "Engine/FilterGraphBuilder.h"
#include "Engine/TranscodePipeline.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/cpu.h>
}

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Tavrin::Engine;
namespace fs = std::filesystem;

namespace {

using Sample = Bench::ChildSample;

// Starts this program again to run one case in a new process.
int ExecOurs(const fs::path& work, size_t index)
{
    std::string self = fs::read_symlink("/proc/self/exe").string(), flag = "--child", dir = work.string(),
                number = std::to_string(index);
    char* argv[] = {self.data(), flag.data(), number.data(), dir.data(), nullptr};
    execv(self.c_str(), argv);
    return 127;
}

// Runs one job and leaves the pipeline's own time (without process start-up) in timeFile.
int RunOurs(const TranscodeJob& job, const fs::path& timeFile)
{
    fs::remove(job.output.native());
    const auto start = std::chrono::steady_clock::now();
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.Succeeded())
        std::fprintf(stderr, "pipeline failed: %s\n", result.description.c_str());
    if (FILE* f = std::fopen(timeFile.c_str(), "w")) {
        std::fprintf(f, "%f\n", seconds);
        std::fclose(f);
    }
    return result.Succeeded() ? 0 : 1;
}

double ReadSeconds(const fs::path& file)
{
    double seconds = 0;
    if (FILE* f = std::fopen(file.c_str(), "r")) {
        if (std::fscanf(f, "%lf", &seconds) != 1)
            seconds = 0;
        std::fclose(f);
    }
    return seconds;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Case {
    const char* name;
    TranscodeJob job;
    std::vector<std::string> ffmpegArgs;
    double goal;  // at most this ratio
    double peakGoal = 0;  // at most this ratio of peak memory, when set
};

}  // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    int runs = 3;
    fs::path work = fs::temp_directory_path() / "transvelor-bench";
    int child = -1;
    int only = -1;
    if (argc == 4 && std::string(argv[1]) == "--child") {
        child = std::atoi(argv[2]);
        work = argv[3];
    } else {
        Bench::PrintMachineLine();
    }
    for (int i = 1; child < 0 && i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--work")
            work = argv[i + 1];
        else if (a == "--case")
            only = std::atoi(argv[i + 1]);
    }
    // The CPUs this process may run on (its affinity, not the machine's count), the
    // same count the engine's automatic thread settings start from.
    const int cores = av_cpu_count();
    fs::create_directories(work);
    const std::string source = (work / "source-1080p-10s.mp4").string();
    if (child < 0 && !fs::exists(source)) {
        std::printf("making %s\n", source.c_str());
        const Sample made = Bench::InChild([&] {
            return Bench::ExecFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=10", "-f", "lavfi", "-i",
                              "sine=frequency=440:sample_rate=48000:duration=10", "-c:v", "libx264", "-preset", "fast", "-crf", "20",
                              "-pix_fmt", "yuv420p", "-g", "50", "-c:a", "aac", "-b:a", "192k", "-shortest", source});
        });
        if (!made.ok) {
            std::fprintf(stderr, "cannot make the source clip\n");
            return 1;
        }
    }
    const std::string ours = (work / "ours.mp4").string();
    const std::string theirs = (work / "theirs.mp4").string();

    auto baseJob = [&] {
        TranscodeJob job;
        JobInput in;
        in.path = source;
        job.inputs.push_back(in);
        job.output = ours;
        job.container = "mp4";
        job.overwrite = true;
        return job;
    };
    // "medium", yuv420p and AAC, as every re-encoding row has them.
    auto encodeJob = [&](const char* encoder, double quality, int64_t audioBitrate) {
        TranscodeJob job = baseJob();
        job.video.encoder = encoder;
        job.video.preset = "medium";
        job.video.quality = quality;
        job.video.pixelFormat = "yuv420p";
        job.audio.encoder = "aac";
        job.audio.bitrate = audioBitrate;
        return job;
    };
    std::vector<Case> cases;
    {
        TranscodeJob job = encodeJob("libx264", 23, 128000);
        cases.push_back({"re-encode x264 medium crf 23 + AAC 128k", job,
                         // The engine's set-up for frames above 720p into libx264: 2 decoder threads, at most 6
                         // encoder frame threads and 8 frames of look-ahead (Engine/Details/Encoders.cpp).
                         {"-threads", "2", "-i", source, "-c:v", "libx264", "-preset", "medium", "-crf", "23", "-pix_fmt", "yuv420p",
                          "-threads", std::to_string(std::min(cores, 6)), "-x264-params", "rc-lookahead=8",
                          "-c:a", "aac", "-b:a", "128k", theirs},
                         1.05});
    }
    {
        TranscodeJob job = baseJob();
        job.video.copy = job.audio.copy = true;
        cases.push_back({"stream copy", job, {"-i", source, "-c", "copy", theirs}, 1.2});
    }
    {
        TranscodeJob job = encodeJob("libx264", 23, 128000);
        job.inputs[0].filters.video = {CropStep{320, 180, 1280, 720}, TransposeStep{1}, ResizeStep{ResizeMode::Custom, 360, 640}};
        // Frames of 720p and below keep the automatic threads on our side (decoder, filters and
        // libx264 each count the CPUs of the affinity), so the ffmpeg side asks for "auto" too.
        cases.push_back({"crop + rotate + resize, x264 medium + AAC", job,
                         {"-threads", "0", "-i", source, "-vf", "crop=1280:720:320:180:exact=1,transpose=clock,scale=360:640,setsar=1", "-c:v", "libx264",
                          "-preset", "medium", "-crf", "23", "-pix_fmt", "yuv420p", "-threads", "0", "-c:a", "aac", "-b:a", "128k",
                          theirs},
                         1.10});
    }

    {
        TranscodeJob job = encodeJob("libx264", 23, 128000);
        // Three editor effects: brighter, sharpened, vignette; the same filters on the ffmpeg side.
        job.inputs[0].filters.video = {ColorAdjustStep{40, 0, 1.0, 0}, SharpenStep{0.8}, VignetteStep{0.5, 0.5, 0.35, 200 / 255.0}};
        cases.push_back({"brightness + sharpen + vignette, x264 medium + AAC", job,
                         {"-threads", "1", "-i", source, "-vf", FilterGraphBuilder::VideoStepText(job.inputs[0].filters.video[0]) + ","
                          + FilterGraphBuilder::VideoStepText(job.inputs[0].filters.video[1]) + ","
                          + FilterGraphBuilder::VideoStepText(job.inputs[0].filters.video[2]),
                          "-c:v", "libx264", "-preset", "medium", "-crf", "23", "-pix_fmt", "yuv420p", "-threads",
                          std::to_string(std::min(cores, 6)), "-x264-params", "rc-lookahead=8", "-c:a", "aac", "-b:a", "128k", theirs},
                         1.10});
    }

    {
        // The shipped "MP4 H.265 1080p" preset's video and sound; libx265 and the decoder keep their
        // automatic threads on both sides. Peak memory is the measure here.
        TranscodeJob job = encodeJob("libx265", 16, 192000);
        Case c{"re-encode x265 medium crf 16 + AAC 192k", job,
               {"-i", source, "-c:v", "libx265", "-preset", "medium", "-crf", "16", "-pix_fmt", "yuv420p", "-x265-params",
                "log-level=error", "-c:a", "aac", "-b:a", "192k", theirs},
               1.10};
        c.peakGoal = 1.05;
        cases.push_back(c);
    }

    if (child >= 0)
        return child < static_cast<int>(cases.size()) ? RunOurs(cases[static_cast<size_t>(child)].job, work / "pipeline-seconds") : 2;

    std::printf("\n%d of %u CPUs usable, %d runs each (median), source 1920x1080 25 fps 10 s H.264 + AAC\n\n", cores,
                std::thread::hardware_concurrency(), runs);
    std::printf("| case | ours (s) | ffmpeg (s) | ratio | goal | ours in-process (s) | ours / ffmpeg output (MB) "
                "| ours / ffmpeg CPU (s) | ours / ffmpeg peak RSS (MB) | ours / ffmpeg peak threads |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    bool allOk = true;
    double copySeconds = 0;
    std::vector<std::string> memoryLines;
    for (size_t ci = 0; ci < cases.size(); ++ci) {
        const Case& c = cases[ci];
        if (only >= 0 && static_cast<size_t>(only) != ci)
            continue;
        std::vector<double> a, b, inProcess, cpuA, cpuB;
        long peakA = 0, peakB = 0;
        int threadsA = 0, threadsB = 0;
        double sizeA = 0, sizeB = 0;
        for (int r = 0; r < runs; ++r) {
            // Alternate who goes first, so drift on a shared machine hurts both alike.
            for (int side = 0; side < 2; ++side) {
                const bool oursNow = (side == 0) == (r % 2 == 0);
                const Sample s = oursNow ? Bench::InChild([&] { return ExecOurs(work, ci); }, true) : Bench::InChild([&] { return Bench::ExecFfmpeg(c.ffmpegArgs); }, true);
                if (!s.ok) {
                    std::fprintf(stderr, "%s: %s run failed\n", c.name, oursNow ? "our" : "ffmpeg");
                    allOk = false;
                }
                (oursNow ? a : b).push_back(s.seconds);
                (oursNow ? cpuA : cpuB).push_back(s.cpuSeconds);
                if (oursNow)
                    inProcess.push_back(ReadSeconds(work / "pipeline-seconds"));
                std::error_code ec;
                const auto size = fs::file_size(oursNow ? ours : theirs, ec);
                (oursNow ? sizeA : sizeB) = ec ? 0 : size / 1048576.0;
                long& peak = oursNow ? peakA : peakB;
                peak = std::max(peak, s.peakKb);
                int& threads = oursNow ? threadsA : threadsB;
                threads = std::max(threads, s.peakThreads);
            }
        }
        const double ratio = Median(a) / Median(b);
        std::printf("| %s | %.3f | %.3f | **%.3f** | ≤ %.2f | %.3f | %.2f / %.2f | %.2f / %.2f | %.0f / %.0f | %d / %d |\n", c.name,
                    Median(a), Median(b), ratio, c.goal, Median(inProcess), sizeA, sizeB, Median(cpuA), Median(cpuB), peakA / 1024.0,
                    peakB / 1024.0, threadsA, threadsB);
        if (c.job.video.copy)
            copySeconds = Median(inProcess);
        if (c.peakGoal > 0 && peakB > 0)
            memoryLines.push_back(std::string(c.name) + ": peak RSS ours / ffmpeg " + std::to_string(double(peakA) / double(peakB))
                                  + " (goal ≤ " + std::to_string(c.peakGoal).substr(0, 4) + ")");
        std::fflush(stdout);
    }
    for (const auto& line : memoryLines)
        std::printf("\n%s\n", line.c_str());
    if (copySeconds > 0)
        std::printf("\nstream copy: %.0f times real time (the pipeline alone, without process start-up)\n", 10.0 / copySeconds);
    fs::remove(ours);
    fs::remove(theirs);
    fs::remove(work / "pipeline-seconds");
    return allOk ? 0 : 1;
}
