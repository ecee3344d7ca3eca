#pragma once
// Enlarges RGB24 or planar 4:4:4 Y'CbCr frames with a super-resolution model (libNeurovane on
// ONNX Runtime). Y'CbCr reaches the model as R'G'B' of the frame's matrix and range with what
// lies outside the nominal range kept (under 0, over 1), and comes back in the frame's format.
// Frames are worked on by several threads at once, each with its own model session of one
// thread (one session shared by many, or one session of many threads, keeps the CPUs
// waiting on each other), and come out in the order they went in.
// A frame larger than the tile is cut into tiles that overlap by `overlap` source pixels,
// so every output pixel is computed with its neighbours around it: no seams.
// One thread pushes and pulls; the workers are its own.
#include "Core/PropagateConstPtr.h"

#include <memory>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

namespace Tavrin::Engine {

class SuperResolver {
public:
    struct Options {
        int workers = 0;   // frames worked on at once; 0 = the CPUs this process may use, at most 16
        int tile = 256;    // the largest piece of source one model run sees (without the overlap)
        int overlap = 8;   // source pixels read around each tile
        int threads = 1;   // threads of each worker's model session
    };

    // Loads the model on the CPU executor; throws EngineException (INVALID_FRAME_PARAMETERS)
    // when it does not load (no bytes, damaged, no executor manager).
    explicit SuperResolver(std::shared_ptr<const std::string> model);
    SuperResolver(std::shared_ptr<const std::string> model, const Options& options);
    // Drops what is still waiting and joins the workers.
    ~SuperResolver();
    SuperResolver(const SuperResolver&) = delete;
    SuperResolver& operator=(const SuperResolver&) = delete;

    // Takes the reference of a frame of a format above (else EngineException).
    void Push(AVFrame* frame);
    // Moves the oldest enlarged frame into `out` (timestamps and properties kept). Without
    // `wait` only when it is finished. False when nothing is in flight or it is not finished.
    // A frame the model failed on throws EngineException here, in its turn.
    bool Pull(AVFrame* out, bool wait);
    // Frames pushed and not yet pulled.
    int InFlight() const;
    // Pushing more than this many before pulling only queues them.
    int Workers() const;

    // One frame, on the calling thread: the same tiles as Push and Pull use. A frame is cut into
    // as few tiles as `tile` allows, of sizes as even as can be.
    void Enlarge(const AVFrame* in, AVFrame* out) const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Engine
