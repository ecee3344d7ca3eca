#pragma once
// The conversion runner: converts a list of model items one after the other (or, in the
// model's join mode, into one file) on a thread of its own.
//
// Each Start that ReadyToStart allowed yields exactly one result, after Start has
// returned, on the runner's thread; Stop and Abort make it an aborted one. The item,
// result and progress callbacks all run on that thread; set them before Start. Items get
// status 2 while converting, then 3 or 4 with their processing error; a failed item does
// not stop the batch. Outputs are written under a temporary name and renamed when
// complete, so a failed or stopped output never looks finished, and no file this run did
// not create is removed. Abort is final: the runner takes no further Start. Destroying
// the runner stops it, waits for its thread and calls no callback any more.
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"
#include "Engine/ITranscodePipeline.h"
#include "Transcoder/Runner/ITranscoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Tavrin {

class DataItem;
class TranscoderModel;

class Transcoder : public ITranscoder {
public:
    using PipelineFactory = std::function<std::unique_ptr<Engine::ITranscodePipeline>()>;

    // The model gives the join mode, its joined item and the lossless setting; it must
    // outlive the runner. The factory makes one pipeline per conversion (FFmpeg's by default).
    explicit Transcoder(TranscoderModel& model, PipelineFactory factory = {});
    ~Transcoder() override;
    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    // Where the runner may keep working files of its own.
    void SetTemporaryDir(const ioPath& dir) override;
    // Replace an existing output file instead of choosing a free name beside it.
    void SetOverwriteExistingFiles(bool overwrite) override;

    void SetItemChangedCallback(ItemChangedCallback callback) override;
    void SetTranscondingResultCallback(ResultCallback callback) override;
    void SetTotalProgressCallback(TotalProgressCallback callback) override;

    // False while a run is going on and after Abort.
    bool ReadyToStart() const override;
    // Starts converting the items; does nothing when not ReadyToStart.
    void Start(const std::vector<std::shared_ptr<DataItem>>& items) override;
    void Pause() override;
    void Resume() override;
    bool IsPaused() const;
    // Ends the run; its result is reported as aborted.
    void Stop() override;
    // Stop, and take no further Start.
    void Abort() override;

    // Writes one subtitle track (an index into the item's subtitle tracks) into a text
    // subtitle file of the format (IFormatFile::FORMAT_SRT, FORMAT_ASS or FORMAT_SSA), as a run
    // of its own with one result.
    void ExtractSubtitles(const std::shared_ptr<DataItem>& item, std::uint32_t trackIndex, const ioPath& target,
                          const std::string& format) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin
