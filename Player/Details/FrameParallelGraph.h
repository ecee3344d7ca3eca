#pragma once
// Copies of one video graph on successive frames at once, one worker thread each, the
// filtered frames given back in the order they went in. Only for graphs whose filters
// keep nothing from one frame to the next (each copy sees every n-th frame); the
// preview's effects cost more than decoding, and most of their filters run on one core.
#include "Engine/FilterGraph.h"

#include <functional>
#include <memory>

namespace Tavrin::Player::Details {

class FrameParallelGraph {
public:
    // Makes the copies on the calling thread, so a graph that does not configure throws
    // here (Engine::EngineException). `threads` is each copy's libavfilter thread count.
    using Maker = std::function<std::unique_ptr<Engine::FilterGraph>(int threads)>;
    FrameParallelGraph(const Maker& make, int copies, int threadsPerCopy);
    ~FrameParallelGraph();
    FrameParallelGraph(const FrameParallelGraph&) = delete;
    FrameParallelGraph& operator=(const FrameParallelGraph&) = delete;

    // As FilterGraph: takes the frame's reference, nullptr ends the input.
    int Push(AVFrame* frame);
    // 0 with the next frame in order, AVERROR(EAGAIN) while fewer frames than copies are
    // being filtered (waits for the oldest otherwise, and once the input has ended),
    // AVERROR_EOF after the last one.
    int Pull(AVFrame* frame);
    AVRational OutputTimeBase() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Player::Details
