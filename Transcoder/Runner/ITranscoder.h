#pragma once
// What a caller drives of a conversion runner: callbacks, start, pause, resume, stop.
//
// Each Start that ReadyToStart allowed yields exactly one result, after Start has
// returned, on the runner's thread; Stop and Abort make it an aborted one. The item,
// result and progress callbacks all run on that thread; set them before Start.
#include "Core/ioPath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin {

class DataItem;

class ITranscoder {
public:
    struct TranscondingResult {
        bool success = false;
        bool aborted = false;
        std::vector<ioPath> outputs;  // the finished files, in order
    };
    using ItemChangedCallback = std::function<void(std::uint32_t uid)>;
    using ResultCallback = std::function<void(const TranscondingResult& result)>;
    using TotalProgressCallback = std::function<void(int percent, int remainingSeconds)>;  // seconds < 0: unknown

    virtual ~ITranscoder() = default;

    virtual void SetTemporaryDir(const ioPath& dir) = 0;
    virtual void SetOverwriteExistingFiles(bool overwrite) = 0;
    virtual void SetItemChangedCallback(ItemChangedCallback callback) = 0;
    virtual void SetTranscondingResultCallback(ResultCallback callback) = 0;
    virtual void SetTotalProgressCallback(TotalProgressCallback callback) = 0;

    virtual bool ReadyToStart() const = 0;
    virtual void Start(const std::vector<std::shared_ptr<DataItem>>& items) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void Abort() = 0;
    virtual void ExtractSubtitles(const std::shared_ptr<DataItem>& item, std::uint32_t trackIndex, const ioPath& target,
                                  const std::string& format) = 0;
};

}  // namespace Tavrin
