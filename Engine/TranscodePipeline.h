#pragma once
// The FFmpeg conversion: demux, decode, filter, encode and mux, or copy the packets
// where the job and the container allow it. The contract is ITranscodePipeline's.
#include "Core/PropagateConstPtr.h"
#include "Engine/ITranscodePipeline.h"

namespace Tavrin::Engine {

class TranscodePipeline : public ITranscodePipeline {
public:
    TranscodePipeline();
    ~TranscodePipeline() override;

    TranscodeResult Run(const TranscodeJob& job, const PipelineCallbacks& callbacks = {}) override;
    void Pause() override;
    void Resume() override;
    void Abort() override;
    bool IsPaused() const override;

private:
    TranscodeResult RunOnce(const TranscodeJob& job, const PipelineCallbacks& callbacks);
    // A stabilised input first gets its motion analysed, in a pass of its own.
    TranscodeResult RunStabilised(const TranscodeJob& job, const PipelineCallbacks& callbacks);

    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Engine
