#pragma once
// One conversion: demux, decode, filter, encode and mux a job into its output file,
// or copy the packets where the job and the container allow it.
//
// Run blocks the calling thread and never throws for media faults: every failure
// comes back as a result code with a description, the unfinished output is removed,
// and no file the run did not create is touched. One Run at a time per object.
// Pause, Resume and Abort may be called from any thread while Run runs. Abort is
// final for this object: a run started after it (or racing with it) ends at once
// with OPERATION_ABORTED.
#include "Core/PropagateConstPtr.h"
#include "Engine/TranscodeJob.h"
#include "Engine/TranscodeResult.h"

namespace Tavrin::Engine {

class TranscodePipeline {
public:
    TranscodePipeline();
    ~TranscodePipeline();

    TranscodeResult Run(const TranscodeJob& job, const PipelineCallbacks& callbacks = {});

    void Pause();
    void Resume();
    void Abort();
    bool IsPaused() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Engine
