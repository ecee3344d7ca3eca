// A short real clip converted to the "MP4 H.264 480p" preset through the conversion runner
// (model, loading queue, shipped presets, job builder, pipeline), beside the ffmpeg program
// with the same encoder settings, in one run. Each conversion runs in a freshly started
// process, so both wall times include start-up; CPU time and peak memory are the process's
// own. Ours also reports its phases: start-up until the item is added, loading the item
// (probe, preview, low-volume pass), and the runner from Start to its result.
//
//   RunnerBenchmark [--runs N] [--work DIR] [--size WxH]   (a 16:9 size; 1280x720 unless given)
//
// The clip (8 s of testsrc2 at 25 fps, H.264 "medium" with a key frame every 2 s, AAC 48 kHz
// stereo) is made once per work folder; its making is not timed.
#include "ChildProcess.h"
#include "MachineLine.h"
#include "ShippedModel.h"

#include "ClientAPI/PresetStorage.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/TranscoderModel.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Tavrin;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using RunSample = Bench::ChildSample;
using Bench::ExecFfmpeg;
using Bench::InChild;

int ExecSelf(const std::vector<std::string>& extra)
{
    std::vector<std::string> args{fs::read_symlink("/proc/self/exe").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    return 127;
}

double OwnCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The child: adds the clip to a model with the 480p preset, waits until it is loaded, converts
// it through the runner and writes its phases (seconds since main) into phasesFile.
int ConvertThroughRunner(int argc, char** argv, const std::string& clip, const std::string& outDir, const std::string& phasesFile,
                         Clock::time_point mainStart)
{
    QCoreApplication app(argc, argv);
    Bench::ShippedModel shipped(QString::fromStdString(outDir));
    const ClientAPI::PresetStoragePtr& store = shipped.presets;
    TranscoderModel& model = shipped.model;
    const auto added = Clock::now();
    const double cpuAdded = OwnCpuSeconds();
    model.AddItem(ioPath::from(QString::fromStdString(clip)), store->GetPreset("mp4_h264_480p"));
    {
        // The GUI thread waits in its event loop, as in the program, not in a busy loop.
        QEventLoop loop;
        QTimer check;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (Clock::now() >= deadline || (model.GetItemCount() > 0 && !(model.GetStatus() & TranscoderModel::StatusLoading)))
                loop.quit();
        });
        check.start(2);
        loop.exec();
    }
    const auto loaded = Clock::now();
    const double cpuLoaded = OwnCpuSeconds();
    const std::shared_ptr<DataItem> item = model.GetItemCount() ? model.GetItemByIndex(0) : nullptr;
    if (!item || !item->IsValidForTranscoding()) {
        std::fprintf(stderr, "the clip did not load\n");
        return 1;
    }
    model.UpdateDestFilePathForItems();
    Transcoder runner(model);
    runner.SetOverwriteExistingFiles(true);
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false, success = false;
    runner.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& r) {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        success = r.success && r.outputs.size() == 1;
        cv.notify_all();
    });
    const auto started = Clock::now();
    runner.Start({item});
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return done; });
    }
    const auto finished = Clock::now();
    const double cpuFinished = OwnCpuSeconds();
    auto since = [&](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    if (std::FILE* f = std::fopen(phasesFile.c_str(), "w")) {
        // The monotonic clock is the same in every process: the parent tells the time before main and after it.
        const auto ticks = [](Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
        std::fprintf(f, "%f %f %f %f %f %f %.6f %.6f\n", since(mainStart, added), since(added, loaded), since(started, finished),
                     cpuAdded, cpuLoaded - cpuAdded, cpuFinished - cpuLoaded, ticks(mainStart), ticks(Clock::now()));
        std::fclose(f);
    }
    return success ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto mainStart = Clock::now();
    google::InitGoogleLogging(argv[0]);
    if (argc == 5 && std::string(argv[1]) == "--child")
        return ConvertThroughRunner(1, argv, argv[2], argv[3], argv[4], mainStart);

    int runs = 5;
    fs::path work = fs::temp_directory_path() / "transvelor-runner-bench";
    std::string size = "1280x720";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--work")
            work = argv[i + 1];
        else if (a == "--size")
            size = argv[i + 1];
    }
    Bench::PrintMachineLine();
    fs::create_directories(work / "ours");
    const std::string clip = (work / ("clip-" + size + "-8s.mp4")).string();
    if (!fs::exists(clip)) {
        std::printf("making %s\n", clip.c_str());
        const RunSample made = InChild([&] {
            return ExecFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=25:duration=8", "-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=48000:duration=8", "-c:v", "libx264", "-preset", "medium", "-g", "50",
                               "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-b:a", "160k", "-shortest", clip});
        });
        if (!made.ok) {
            std::fprintf(stderr, "cannot make the clip\n");
            return 1;
        }
    }
    const std::string ours = (work / "ours" / fs::path(clip).filename()).string();
    const std::string theirs = (work / "theirs.mp4").string();
    const std::string phases = (work / "phases").string();
    // The preset: H.264 "medium" at 1500 kb/s, yuv420p, at most 854x480 keeping the shape (853x480
    // from 1280x720, to even sides for libx264: 854x480), AAC 128 kb/s 44.1 kHz stereo, MP4; what a
    // user of the ffmpeg program writes for the same output.
    const std::vector<std::string> ffmpegArgs = {"-i", clip, "-vf", "scale=854:480", "-c:v", "libx264", "-preset", "medium", "-b:v",
                                                 "1500k", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k", "-ar", "44100", "-ac", "2",
                                                 theirs};
    // The chain the engine used before for this preset: the shrink, then a second scale to even
    // sides; every frame was scaled twice.
    std::vector<std::string> formerArgs = ffmpegArgs;
    formerArgs[3] = "scale=w='max(1,round(iw*min(1,min(854/iw,480/ih))))':h='max(1,round(ih*min(1,min(854/iw,480/ih))))',"
                    "scale=ceil(iw/2)*2:ceil(ih/2)*2";
    std::vector<double> wallFormer, cpuFormer, beforeMain, afterMain;

    std::vector<double> wallA, wallB, cpuA, cpuB, startup, loading, converting, cpuStartup, cpuLoading, cpuConverting;
    long peakA = 0, peakB = 0;
    double sizeA = 0, sizeB = 0;
    bool allOk = true;
    for (int r = 0; r < runs; ++r) {
        for (int turn = 0; turn < 3; ++turn) {
            // Rotate who goes first, so drift on a shared machine hurts all alike.
            const int side = (turn + r) % 3;
            if (side == 2) {
                fs::remove(theirs);
                const RunSample former = InChild([&] { return ExecFfmpeg(formerArgs); });
                allOk = allOk && former.ok;
                wallFormer.push_back(former.seconds);
                cpuFormer.push_back(former.cpuSeconds);
                continue;
            }
            const bool oursNow = side == 0;
            fs::remove(oursNow ? ours : theirs);
            const RunSample s = oursNow ? InChild([&] { return ExecSelf({"--child", clip, (work / "ours").string(), phases}); })
                                        : InChild([&] { return ExecFfmpeg(ffmpegArgs); });
            if (!s.ok) {
                std::fprintf(stderr, "%s run failed\n", oursNow ? "our" : "ffmpeg");
                allOk = false;
            }
            (oursNow ? wallA : wallB).push_back(s.seconds);
            (oursNow ? cpuA : cpuB).push_back(s.cpuSeconds);
            (oursNow ? peakA : peakB) = std::max(oursNow ? peakA : peakB, s.peakKb);
            std::error_code ec;
            const auto bytes = fs::file_size(oursNow ? ours : theirs, ec);
            (oursNow ? sizeA : sizeB) = ec ? 0 : static_cast<double>(bytes) / 1048576.0;
            if (oursNow) {
                double v[8] = {};
                if (std::FILE* f = std::fopen(phases.c_str(), "r")) {
                    if (std::fscanf(f, "%lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]) != 8)
                        std::fill(std::begin(v), std::end(v), 0.0);
                    std::fclose(f);
                }
                startup.push_back(v[0]);
                loading.push_back(v[1]);
                converting.push_back(v[2]);
                cpuStartup.push_back(v[3]);
                cpuLoading.push_back(v[4]);
                cpuConverting.push_back(v[5]);
                const auto ticks = [](Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
                beforeMain.push_back(v[6] - ticks(s.started));
                afterMain.push_back(ticks(s.ended) - v[7]);
            }
        }
    }
    std::printf("\n%s 8 s H.264 + AAC to \"MP4 H.264 480p\", %d runs each (medians)\n\n", size.c_str(), runs);
    std::printf("| ours (s) | ffmpeg (s) | wall ratio | ours / ffmpeg CPU (s) | CPU ratio | ours / ffmpeg output (MB) "
                "| ours / ffmpeg peak RSS (MB) |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::printf("| %.3f | %.3f | **%.3f** | %.2f / %.2f | **%.3f** | %.2f / %.2f | %.0f / %.0f |\n", Median(wallA), Median(wallB),
                Median(wallA) / Median(wallB), Median(cpuA), Median(cpuB), Median(cpuA) / Median(cpuB), sizeA, sizeB,
                static_cast<double>(peakA) / 1024.0, static_cast<double>(peakB) / 1024.0);
    // The rest of our wall and CPU time is the program's loading before main and its exit.
    std::printf("\nours by phase (medians), wall / CPU (s): start-up to the item added %.3f / %.3f, loading the item %.3f / %.3f, "
                "the runner from Start to its result %.3f / %.3f\n",
                Median(startup), Median(cpuStartup), Median(loading), Median(cpuLoading), Median(converting), Median(cpuConverting));
    std::printf("ours outside main (medians, s): from fork to main %.3f (exec, loading the libraries, static set-up), from the "
                "result to the exit %.3f\n",
                Median(beforeMain), Median(afterMain));
    // What a user of the running program waits for after pressing Convert, against the whole ffmpeg run.
    std::printf("the runner alone against the ffmpeg program: wall %.3f, CPU %.3f\n", Median(converting) / Median(wallB),
                Median(cpuConverting) / Median(cpuB));
    std::printf("the ffmpeg program with the engine's former two-scale chain: wall %.3f s, CPU %.2f s (%.3f and %.3f of one scale)\n",
                Median(wallFormer), Median(cpuFormer), Median(wallFormer) / Median(wallB), Median(cpuFormer) / Median(cpuB));
    fs::remove(ours);
    fs::remove(theirs);
    fs::remove(phases);
    return allOk ? 0 : 1;
}
