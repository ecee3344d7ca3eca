/*
 * Enlarges pictures with a neural model on the CPU, several at once, and hands them back in the
 * order they came. Push moves a frame into a shared job and queues it; a worker takes the job,
 * enlarges it tile by tile with its own model session and marks it done; Pull waits for or polls
 * the oldest job, then returns its picture or rethrows its error. One mutex guards both queues and
 * the done flags, while the model runs outside it. Enlarge bypasses the queues and does one frame
 * on the caller's thread, with a session kept for that.
 */
#include "Engine/SuperResolver.h"

#include "Engine/Details/AvHelpers.h"
#include "Engine/Details/RgbPlanes.h"
#include "Engine/Details/YuvPlanes.h"
#include "Engine/EngineException.h"
#include "Proc/Algorithms/Neurovane/NeurovaneSession.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Tavrin::Engine {
namespace {

// Held by both queues and the worker. Once taken, in, out and error belong to that worker until
// done is set under the mutex; from then on the puller may read out and error without the lock.
struct Job {
    Details::FramePtr in;
    Details::FramePtr out = Details::MakeFrame();
    std::exception_ptr error;
    bool done = false;
};

[[noreturn]] void Fail(const std::string& what) { ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, what); }

constexpr int kMostWorkers = 16;

// One model session and the input planes it reads, reused from tile to tile.
struct Lane {
    Proc::NeurovaneSession session;
    std::vector<float> planes;
};

// The models' outputs are made for the model library's byte write, which cuts value * 255 down:
// half a code value under the value on average. Y'CbCr out of them takes the same.
constexpr float kByteWriteShift = -0.5f / 255.0f;

bool Takes(int format) { return format == AV_PIX_FMT_RGB24 || Details::IsModelYuvFormat(format); }

// Tiles along one side: as few as `tile` allows, of even sizes.
int TileSpan(int length, int tile)
{
    // Both divisions round up. A length of 1000 with tiles of 400 needs 3 tiles, each 334 long,
    // and the last takes the remaining 332, where plain steps of 400 would leave a last one of
    // 200.
    const int count = (length + tile - 1) / tile;
    return (length + count - 1) / count;
}

}  // namespace

struct SuperResolver::Impl {
    // Settled in the constructor before the workers start and not changed after, so it is read
    // without a lock.
    Options options;
    // Lane i is worker i's; the last one serves Enlarge on the caller's thread.
    std::vector<std::unique_ptr<Lane>> lanes;
    mutable std::mutex callerLane;

    mutable std::mutex mutex;
    std::condition_variable wake;      // work for the workers, or the end
    std::condition_variable finished;  // a job is done
    std::deque<std::shared_ptr<Job>> order;    // pushed and not pulled, oldest first
    std::deque<std::shared_ptr<Job>> pending;  // not yet taken by a worker
    bool quit = false;
    std::vector<std::thread> workers;

    void Work(Lane& lane)
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return quit || !pending.empty(); });
                // Checked before the queue, so shutting down does not work through frames still
                // waiting; a frame already being enlarged is finished first.
                if (quit)
                    return;
                job = pending.front();
                pending.pop_front();
            }
            try {
                Enlarge(lane, job->in.get(), job->out.get());
            } catch (...) {
                // An exception leaving a thread function would end the process, so it is kept here
                // for Pull to rethrow on the caller's thread.
                job->error = std::current_exception();
            }
            // Frees the source picture now; a finished job may wait long for its turn while an
            // older one is still running.
            job->in.reset();
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Set under the mutex so that a waiting Pull cannot miss it between testing the
                // flag and going to sleep.
                job->done = true;
            }
            finished.notify_all();
        }
    }

    // One model run over the source rectangle; returns the output tensor and sets its factor.
    Ort::Value Run(Lane& lane, const AVFrame* in, const Details::YuvPlanes* yuv, int x, int y, int w, int h, int& factor) const
    {
        const size_t count = 3 * static_cast<size_t>(w) * static_cast<size_t>(h);
        // The buffer only grows, so smaller tiles at the edges reuse it without a new allocation.
        if (lane.planes.size() < count)
            lane.planes.resize(count);
        if (yuv)
            yuv->ToPlanes(*in, x, y, w, h, lane.planes.data());
        else
            Details::RgbToPlanes(in->data[0] + static_cast<ptrdiff_t>(y) * in->linesize[0] + static_cast<ptrdiff_t>(x) * 3,
                                 in->linesize[0], w, h, lane.planes.data());
        const Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtDeviceAllocator, OrtMemTypeCPU);
        const int64_t inShape[4] = {1, 3, h, w};
        std::vector<Ort::Value> inputs;
        // The tensor refers to the lane's buffer without copying it. The buffer must stay
        // unchanged until the session has run, so a lane serves one thread at a time.
        inputs.push_back(Ort::Value::CreateTensor<float>(memory, lane.planes.data(), count, inShape, 4));
        std::vector<Ort::Value> outputs = lane.session.Run(inputs);
        if (outputs.empty())
            Fail("the super-resolution model gave no output");
        const Ort::TensorTypeAndShapeInfo info = outputs[0].GetTensorTypeAndShapeInfo();
        const std::vector<int64_t> shape = info.GetShape();
        // The remainders are tested before the quotients: a 366 x 350 input may give 732 x 700,
        // factor 2, but 732 x 1050 is refused because its sides grew differently.
        if (info.GetElementType() != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT || shape.size() != 4 || shape[0] != 1
            || shape[1] != 3 || shape[2] <= 0 || shape[3] <= 0 || shape[2] % h || shape[3] % w
            || shape[2] / h != shape[3] / w)
            Fail("the super-resolution model's output is not the picture enlarged evenly");
        factor = static_cast<int>(shape[2] / h);
        return std::move(outputs[0]);
    }

    void Enlarge(Lane& lane, const AVFrame* in, AVFrame* out) const
    {
        if (!Takes(in->format) || in->width <= 0 || in->height <= 0)
            Fail("the super-resolution step takes RGB24 or planar 4:4:4 Y'CbCr pictures");
        std::optional<Details::YuvPlanes> yuv;
        // Built once per picture and shared by its tiles; RGB24 pictures leave it empty, which
        // selects the RGB path below.
        if (in->format != AV_PIX_FMT_RGB24)
            yuv.emplace(*in);
        const int tileW = TileSpan(in->width, std::max(1, options.tile));
        const int tileH = TileSpan(in->height, std::max(1, options.tile));
        const int overlap = std::max(0, options.overlap);
        int factor = 0;
        for (int ty = 0; ty < in->height; ty += tileH) {
            for (int tx = 0; tx < in->width; tx += tileW) {
                const int tw = std::min(tileW, in->width - tx), th = std::min(tileH, in->height - ty);
                // The model sees the tile with a margin, clipped at the picture's edges, so that
                // seams do not show. With a width of 1000, tiles of 334 and an overlap of 16, the
                // second tile reads columns 318 to 683. At factor 2 the piece is 732 wide; 668
                // columns from its column 32 go to output column 668.
                const int px = std::max(0, tx - overlap), py = std::max(0, ty - overlap);
                const int pw = std::min(in->width, tx + tw + overlap) - px, ph = std::min(in->height, ty + th + overlap) - py;
                int f = 0;
                const Ort::Value piece = Run(lane, in, yuv ? &*yuv : nullptr, px, py, pw, ph, f);
                // The factor is known only after the first model run, so the output picture is
                // allocated here; later tiles must agree with it or they would not fit.
                if (factor == 0) {
                    factor = f;
                    out->format = in->format;
                    out->width = in->width * factor;
                    out->height = in->height * factor;
                    if (av_frame_get_buffer(out, 0) < 0)
                        throw std::bad_alloc();
                    if (av_frame_copy_props(out, in) < 0)
                        throw std::bad_alloc();
                } else if (f != factor) {
                    Fail("the super-resolution model enlarged two tiles differently");
                }
                // The tile's own part of the enlarged piece, without the overlap.
                if (yuv) {
                    yuv->FromPlanes(piece.GetTensorData<float>(), pw * factor, ph * factor, (tx - px) * factor, (ty - py) * factor,
                                    tw * factor, th * factor, *out, tx * factor, ty * factor, kByteWriteShift);
                    continue;
                }
                uint8_t* to = out->data[0] + static_cast<ptrdiff_t>(ty * factor) * out->linesize[0]
                    + static_cast<ptrdiff_t>(tx * factor) * 3;
                Details::PlanesToRgb(piece.GetTensorData<float>(), pw * factor, ph * factor, (tx - px) * factor,
                                     (ty - py) * factor, tw * factor, th * factor, to, out->linesize[0]);
            }
        }
    }
};

SuperResolver::SuperResolver(std::shared_ptr<const std::string> model) : SuperResolver(std::move(model), Options{}) {}

SuperResolver::SuperResolver(std::shared_ptr<const std::string> model, const Options& options)
    : m_impl(MakePropagateConst<Impl>())
{
    if (!model || model->empty())
        Fail("the super-resolution step has no model");
    m_impl->options = options;
    int workers = options.workers;
    // The limit applies only to the automatic count; a positive number from the caller is taken as
    // it is.
    if (workers <= 0)
        workers = std::clamp(av_cpu_count(), 1, kMostWorkers);
    m_impl->options.workers = workers;
    m_impl->options.threads = std::max(1, options.threads);

    Proc::NeuralNetworkModelInfo info;
    info.modelData = *model;
    info.executorType = Proc::NeuralNetworkModelInfo::ExecutorType::CPU;
    info.intraOpThreads = m_impl->options.threads;
    info.interOpThreads = 1;
    try {
        // Loads one lane more than there are workers, the extra one being for Enlarge. All models
        // load before any thread starts, so a failed load leaves no thread to join.
        for (int i = 0; i <= workers; ++i) {
            auto lane = std::make_unique<Lane>();
            lane->session.LoadModel(info);
            m_impl->lanes.push_back(std::move(lane));
        }
    } catch (const std::exception& e) {
        // The cause is what a reader needs; where it was thrown (and the call stack) is for the log.
        if (const auto* context = dynamic_cast<const boost::exception*>(&e))
            LOG(WARNING) << "The super-resolution model does not load: " << boost::diagnostic_information(*context, true);
        Fail(std::string("the super-resolution model does not load: ") + e.what());
    }
    for (int i = 0; i < workers; ++i)
        m_impl->workers.emplace_back([impl = m_impl.get(), lane = m_impl->lanes[static_cast<size_t>(i)].get()] {
            impl->Work(*lane);
        });
}

SuperResolver::~SuperResolver()
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->quit = true;
        // Drops the jobs no worker has taken; those under way are finished before the joins below
        // return.
        m_impl->pending.clear();
    }
    m_impl->wake.notify_all();
    for (auto& t : m_impl->workers)
        t.join();
}

void SuperResolver::Push(AVFrame* frame)
{
    // Tested before the move, so a refused frame stays with the caller. An accepted one is moved
    // out, which leaves the caller's frame blank.
    if (!frame || !Takes(frame->format))
        Fail("the super-resolution step takes RGB24 or planar 4:4:4 Y'CbCr pictures");
    auto job = std::make_shared<Job>();
    job->in = Details::MakeFrame();
    av_frame_move_ref(job->in.get(), frame);
    {
        // Both queues get the job under one lock, which keeps the order of pulling equal to the
        // order of pushing.
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->order.push_back(job);
        m_impl->pending.push_back(job);
    }
    m_impl->wake.notify_one();
}

bool SuperResolver::Pull(AVFrame* out, bool wait)
{
    std::shared_ptr<Job> job;
    {
        std::unique_lock<std::mutex> lock(m_impl->mutex);
        // With nothing in flight there is nothing to wait for, so a false from a waiting Pull
        // means that all pushed frames have been handed out.
        if (m_impl->order.empty())
            return false;
        if (wait)
            m_impl->finished.wait(lock, [&] { return m_impl->order.front()->done; });
        else if (!m_impl->order.front()->done)
            return false;
        // Removed before its error is rethrown, so one failed frame does not block the next call
        // from reaching the frame after it.
        job = m_impl->order.front();
        m_impl->order.pop_front();
    }
    if (job->error)
        std::rethrow_exception(job->error);
    av_frame_move_ref(out, job->out.get());
    return true;
}

int SuperResolver::InFlight() const
{
    // Finished frames that were not pulled count too, as they still hold their pictures.
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return static_cast<int>(m_impl->order.size());
}

int SuperResolver::Workers() const { return m_impl->options.workers; }

void SuperResolver::Enlarge(const AVFrame* in, AVFrame* out) const
{
    // Callers take turns on the last lane. No worker uses it, so this can run while pushed frames
    // are being enlarged.
    std::lock_guard<std::mutex> lock(m_impl->callerLane);
    m_impl->Enlarge(*m_impl->lanes.back(), in, out);
}

}  // namespace Tavrin::Engine
