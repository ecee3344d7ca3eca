/*
 * Keeps the process-wide recorder behind one mutex and passes each new temporary file to it. With
 * no recorder, one that throws a std::exception or one that returns nothing, the caller gets a
 * call that does nothing.
 */
#include "Engine/TemporaryFiles.h"

#include <glog/logging.h>

#include <mutex>

namespace Tavrin::Engine {
namespace {

std::mutex& RecorderMutex()
{
    static std::mutex mutex;
    return mutex;
}

TemporaryFileRecorder& Recorder()
{
    static TemporaryFileRecorder recorder;
    return recorder;
}

}  // namespace

void SetTemporaryFileRecorder(TemporaryFileRecorder recorder)
{
    std::lock_guard<std::mutex> lock(RecorderMutex());
    Recorder() = std::move(recorder);
}

std::function<void()> RecordTemporaryFile(const TemporaryFile& file)
{
    TemporaryFileRecorder recorder;
    {
        std::lock_guard<std::mutex> lock(RecorderMutex());
        // Copied so that the recorder runs outside the lock and may itself call
        // SetTemporaryFileRecorder without a deadlock.
        recorder = Recorder();
    }
    if (!recorder)
        return [] {};
    try {
        if (auto done = recorder(file))
            return done;
    } catch (const std::exception& e) {
        // Without the record the file is only left behind if the run dies.
        LOG(WARNING) << "Cannot record the temporary file " << file.path << ": " << e.what();
    }
    return [] {};
}

}  // namespace Tavrin::Engine
