// Resident memory of one process around two "MP4 H.265 1080p" conversions through the runner,
// with the program's allocator settings: after start-up, after each conversion, and after the
// list is emptied. What a batch leaves behind shows as the difference from the first figure.
//
//   IdleMemoryBenchmark [--work DIR] [--seconds N]   (a 1080p clip of N seconds, 4 unless given)
#include "ChildProcess.h"
#include "MachineLine.h"
#include "ShippedModel.h"

#include "App/Application.h"
#include "ClientAPI/PresetStorage.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/TranscoderModel.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

using namespace Tavrin;
namespace fs = std::filesystem;

namespace {

// Reads the figure from the VmRSS line of the process status, in kB. The label is six characters
// long, and atol skips the blanks after it and stops at the unit, so "VmRSS:   51200 kB" gives
// 51200. The result is -1 when no such line is found.
long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Takes a fresh reading on each call, so even the start-up row can differ slightly from startKb.
// With startKb 51200 and a reading of 102400 it prints 100.0 MB and 2.00 x; a start of zero or
// less prints 0.00 instead of dividing by it.
void Report(const char* when, long startKb)
{
    const long kb = ResidentKb();
    std::printf("%-34s %7.1f MB  (%.2f x start-up)\n", when, kb / 1024.0, startKb > 0 ? static_cast<double>(kb) / startKb : 0.0);
    std::fflush(stdout);
}

// Runs the event loop until the condition holds (checked every few milliseconds).
template <typename Condition>
void SpinUntil(Condition done)
{
    // The first check comes with the first timer tick, and there is no time limit: a condition
    // that never holds keeps the caller here.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
}

bool ConvertAll(TranscoderModel& model)
{
    model.UpdateDestFilePathForItems();
    Transcoder runner(model);
    runner.SetOverwriteExistingFiles(true);
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false, ok = false;
    // Set before Start so that an early result is not missed. Notifying under the lock keeps the
    // waiter from returning, and destroying the condition variable, while notify_all still runs.
    runner.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& r) {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        ok = r.success;
        ended.notify_all();
    });
    // These references end with the function, so they do not hold the items when the caller
    // empties the list.
    std::vector<std::shared_ptr<DataItem>> items;
    for (std::size_t i = 0; i < model.GetItemCount(); ++i)
        items.push_back(model.GetItemByIndex(i));
    runner.Start(items);
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate covers a result that arrived before the wait. No Qt events are handled on this
    // thread meanwhile.
    ended.wait(lock, [&] { return finished; });
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    App::TuneMemoryAllocator();
    fs::path work = fs::temp_directory_path() / "transvelor-idle-memory-bench";
    std::string seconds = "4";
    // Options are read in pairs, so a last option without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--work")
            work = argv[i + 1];
        else if (a == "--seconds")
            seconds = argv[i + 1];
    }
    Bench::PrintMachineLine();
    fs::create_directories(work / "out");
    // The length is part of the name, so another --seconds value gets its own clip and a repeated
    // one reuses the file.
    const std::string clip = (work / ("clip-1080p-" + seconds + "s.mp4")).string();
    if (!fs::exists(clip)
        && !Bench::InChild([&] {
               return Bench::ExecFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=" + seconds, "-f", "lavfi", "-i",
                                         "sine=frequency=440:sample_rate=48000:duration=" + seconds, "-c:v", "libx264", "-preset",
                                         "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});
           }).ok) {
        std::fprintf(stderr, "cannot make the clip\n");
        return 1;
    }

    QCoreApplication app(argc, argv);
    Bench::ShippedModel shipped(QString::fromStdString((work / "out").string()));
    const ClientAPI::PresetStoragePtr& store = shipped.presets;
    TranscoderModel& model = shipped.model;
    // Read once the application and model exist, so their memory belongs to the baseline.
    const long startKb = ResidentKb();
    Report("after start-up", startKb);

    for (int round = 1; round <= 2; ++round) {
        model.AddItem(ioPath::from(QString::fromStdString(clip)), store->GetPreset("mp4_h265_fullhd"));
        // The count is tested too, because a model that does not list the item yet may show no
        // loading bit.
        SpinUntil([&] { return model.GetItemCount() > 0 && !(model.GetStatus() & TranscoderModel::StatusLoading); });
        if (!ConvertAll(model)) {
            std::fprintf(stderr, "conversion %d failed\n", round);
            return 1;
        }
        Report(round == 1 ? "after the first conversion" : "after the second conversion", startKb);
        model.RemoveAllItems();
        SpinUntil([&] { return model.GetItemCount() == 0; });
        Report("with the list emptied", startKb);
    }
    return 0;
}
