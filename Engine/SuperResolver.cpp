#include "Engine/SuperResolver.h"

#include "Engine/Details/AvHelpers.h"
#include "Engine/EngineException.h"
#include "Proc/Algorithms/Neurovane/NeurovaneSession.h"
#include "Proc/Algorithms/Neurovane/OnnxUtils.h"
#include "Proc/DataVideoFF.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Tavrin::Engine {
namespace {

struct Job {
    Details::FramePtr in;
    Details::FramePtr out = Details::MakeFrame();
    std::exception_ptr error;
    bool done = false;
};

[[noreturn]] void Fail(const std::string& what) { ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, what); }

}  // namespace

struct SuperResolver::Impl {
    Options options;
    mutable Proc::NeurovaneSession session;  // ONNX Runtime sessions take concurrent runs

    mutable std::mutex mutex;
    std::condition_variable wake;      // work for the workers, or the end
    std::condition_variable finished;  // a job is done
    std::deque<std::shared_ptr<Job>> order;    // pushed and not pulled, oldest first
    std::deque<std::shared_ptr<Job>> pending;  // not yet taken by a worker
    bool quit = false;
    std::vector<std::thread> workers;

    void Work()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return quit || !pending.empty(); });
                if (quit)
                    return;
                job = pending.front();
                pending.pop_front();
            }
            try {
                Enlarge(job->in.get(), job->out.get());
            } catch (...) {
                job->error = std::current_exception();
            }
            job->in.reset();
            {
                std::lock_guard<std::mutex> lock(mutex);
                job->done = true;
            }
            finished.notify_all();
        }
    }

    // One model run over the source rectangle; returns the enlarged rectangle and its factor.
    Proc::IDataVideo::SP Run(const AVFrame* in, int x, int y, int w, int h, int& factor) const
    {
        const uint8_t* origin = in->data[0] + static_cast<ptrdiff_t>(y) * in->linesize[0] + static_cast<ptrdiff_t>(x) * 3;
        const int32_t lines[1] = {in->linesize[0]};
        Proc::IDataVideo::SP piece = Proc::DataVideoFF::Create(2, static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1, 1, &origin, lines);
        if (!piece)
            throw std::bad_alloc();
        Proc::Onnx::Tensor<float> tensor = Proc::Onnx::MakeTensorAndBLOBFromRGB24Frame(piece);
        std::vector<Ort::Value> inputs;
        inputs.push_back(std::move(tensor.value));
        std::vector<Ort::Value> outputs = session.Run(inputs);
        if (outputs.empty())
            Fail("the super-resolution model gave no output");
        const std::vector<int64_t> shape = outputs[0].GetTensorTypeAndShapeInfo().GetShape();
        if (shape.size() != 4 || shape[1] != 3 || shape[2] <= 0 || shape[3] <= 0 || shape[2] % h || shape[3] % w
            || shape[2] / h != shape[3] / w)
            Fail("the super-resolution model's output is not the picture enlarged evenly");
        factor = static_cast<int>(shape[2] / h);
        Proc::IDataVideo::SP result = Proc::DataVideoFF::Create(
            2, Conf::FrameInfo{static_cast<uint32_t>(shape[3]), static_cast<uint32_t>(shape[2]), 1, 1});
        if (!result)
            throw std::bad_alloc();
        Proc::Onnx::FillFrameData(result, outputs[0]);
        return result;
    }

    void Enlarge(const AVFrame* in, AVFrame* out) const
    {
        if (in->format != AV_PIX_FMT_RGB24 || in->width <= 0 || in->height <= 0)
            Fail("the super-resolution step takes RGB24 pictures");
        const int tile = std::max(1, options.tile);
        const int overlap = std::max(0, options.overlap);
        int factor = 0;
        for (int ty = 0; ty < in->height; ty += tile) {
            for (int tx = 0; tx < in->width; tx += tile) {
                const int tw = std::min(tile, in->width - tx), th = std::min(tile, in->height - ty);
                const int px = std::max(0, tx - overlap), py = std::max(0, ty - overlap);
                const int pw = std::min(in->width, tx + tw + overlap) - px, ph = std::min(in->height, ty + th + overlap) - py;
                int f = 0;
                const Proc::IDataVideo::SP piece = Run(in, px, py, pw, ph, f);
                if (factor == 0) {
                    factor = f;
                    out->format = AV_PIX_FMT_RGB24;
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
                const size_t row = static_cast<size_t>(tw * factor) * 3;
                const uint8_t* src = piece->GetPlanes()[0];
                const int srcLine = piece->GetLineSizes()[0];
                for (int y = 0; y < th * factor; ++y) {
                    const uint8_t* from = src + static_cast<ptrdiff_t>((ty - py) * factor + y) * srcLine
                        + static_cast<ptrdiff_t>((tx - px) * factor) * 3;
                    uint8_t* to = out->data[0] + static_cast<ptrdiff_t>(ty * factor + y) * out->linesize[0]
                        + static_cast<ptrdiff_t>(tx * factor) * 3;
                    std::memcpy(to, from, row);
                }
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
    Proc::NeuralNetworkModelInfo info;
    info.modelData = *model;
    info.executorType = Proc::NeuralNetworkModelInfo::ExecutorType::CPU;
    try {
        m_impl->session.LoadModel(info);
    } catch (const std::exception& e) {
        // The cause is what a reader needs; where it was thrown (and the call stack) is for the log.
        if (const auto* context = dynamic_cast<const boost::exception*>(&e))
            LOG(WARNING) << "The super-resolution model does not load: " << boost::diagnostic_information(*context, true);
        Fail(std::string("the super-resolution model does not load: ") + e.what());
    }
    int workers = options.workers;
    if (workers <= 0)
        workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    m_impl->options.workers = workers;
    for (int i = 0; i < workers; ++i)
        m_impl->workers.emplace_back([impl = m_impl.get()] { impl->Work(); });
}

SuperResolver::~SuperResolver()
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->quit = true;
        m_impl->pending.clear();
    }
    m_impl->wake.notify_all();
    for (auto& t : m_impl->workers)
        t.join();
}

void SuperResolver::Push(AVFrame* frame)
{
    if (!frame || frame->format != AV_PIX_FMT_RGB24)
        Fail("the super-resolution step takes RGB24 pictures");
    auto job = std::make_shared<Job>();
    job->in = Details::MakeFrame();
    av_frame_move_ref(job->in.get(), frame);
    {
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
        if (m_impl->order.empty())
            return false;
        if (wait)
            m_impl->finished.wait(lock, [&] { return m_impl->order.front()->done; });
        else if (!m_impl->order.front()->done)
            return false;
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
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return static_cast<int>(m_impl->order.size());
}

int SuperResolver::Workers() const { return m_impl->options.workers; }

void SuperResolver::Enlarge(const AVFrame* in, AVFrame* out) const { m_impl->Enlarge(in, out); }

}  // namespace Tavrin::Engine
