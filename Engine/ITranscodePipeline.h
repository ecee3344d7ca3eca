#pragma once
// One conversion of a job into its output file.
//
// Run blocks the calling thread and never throws for media faults: every failure comes
// back as a result code with a description, the unfinished output is removed, and no
// file the run did not create is touched. One Run at a time per object; progress is
// reported on the thread calling Run. Pause, Resume and Abort may be called from any
// thread while Run runs; Pause holds the run between packets without using the
// processor. Abort is final for the object: a run started after it (or racing with it)
// ends promptly with OPERATION_ABORTED.
#include "Engine/TranscodeJob.h"
#include "Engine/TranscodeResult.h"

namespace Tavrin::Engine {

class ITranscodePipeline {
public:
    virtual ~ITranscodePipeline() = default;

    virtual TranscodeResult Run(const TranscodeJob& job, const PipelineCallbacks& callbacks) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Abort() = 0;
    virtual bool IsPaused() const = 0;
};

}  // namespace Tavrin::Engine
