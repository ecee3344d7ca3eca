/*
 * Replaces the conversion engine with fields: settings are stored, control calls are counted, and
 * items or subtitle extractions handed over are kept for inspection. Nothing finishes by itself;
 * after the program has set its callbacks and called Start, the test moves the run along with the
 * Report methods. Each of these runs its callback on a fresh thread and returns when that has
 * ended.
 */
#pragma once
// A conversion runner that converts nothing: it records what it is asked and lets the test
// play the runner's callbacks, from a thread of its own as the real one does.
#include "Transcoder/Runner/ITranscoder.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Tavrin::Test {

class FakeTranscoder : public ITranscoder {
public:
    void SetTemporaryDir(const ioPath& dir) override { temporaryDir = dir; }
    void SetOverwriteExistingFiles(bool overwrite) override { this->overwrite = overwrite; }
    void SetItemChangedCallback(ItemChangedCallback callback) override { itemChanged = std::move(callback); }
    void SetTranscondingResultCallback(ResultCallback callback) override { result = std::move(callback); }
    void SetTotalProgressCallback(TotalProgressCallback callback) override { progress = std::move(callback); }
    bool ReadyToStart() const override { return ready; }
    void Start(const std::vector<std::shared_ptr<DataItem>>& items) override
    {
        // Thrown before anything is recorded, so a failed start leaves starts and started as they
        // were.
        if (throwOnStart)
            throw std::runtime_error("the runner could not start");
        ++starts;
        started = items;
    }
    void Pause() override { ++pauses; }
    void Resume() override { ++resumes; }
    void Stop() override { ++stops; }
    void Abort() override { ++aborts; }
    void ExtractSubtitles(const std::shared_ptr<DataItem>& item, std::uint32_t track, const ioPath& target,
                          const std::string& format) override
    {
        // The same switch makes extraction fail, again with nothing recorded.
        if (throwOnStart)
            throw std::runtime_error("the runner could not start");
        extractions.push_back({item, track, target, format});
    }

    // Runs the callbacks on another thread and waits for them.
    void ReportItem(std::uint32_t uid) { OnRunnerThread([&] { itemChanged(uid); }); }
    // The callback must have been set before a report is played, since it is called without a
    // check.
    void ReportResult(const TranscondingResult& r) { OnRunnerThread([&] { result(r); }); }
    void ReportProgress(int percent, int remaining) { OnRunnerThread([&] { progress(percent, remaining); }); }

    template <typename F>
    static void OnRunnerThread(F f)
    {
        // Joining keeps the captured references valid while the thread uses them, and the
        // callback's effects are visible on return. A callback that waits for the calling thread
        // would deadlock, and an exception escaping it ends the process.
        std::thread(f).join();
    }

    // Answers ReadyToStart alone; Start does not look at it.
    bool ready = true;
    bool throwOnStart = false;
    int starts = 0, pauses = 0, resumes = 0, stops = 0, aborts = 0;
    bool overwrite = false;
    ioPath temporaryDir;
    std::vector<std::shared_ptr<DataItem>> started;
    struct Extraction {
        std::shared_ptr<DataItem> item;
        std::uint32_t track;
        ioPath target;
        std::string format;
    };
    std::vector<Extraction> extractions;
    ItemChangedCallback itemChanged;
    ResultCallback result;
    TotalProgressCallback progress;
};

}  // namespace Tavrin::Test
