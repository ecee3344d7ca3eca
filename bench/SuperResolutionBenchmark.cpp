// Frames per second of the engine's super-resolution step (Engine::SuperResolver: tiles, one
// model session per worker) on 854x480 RGB24 frames, x2 and x4, beside libswscale's lanczos of
// the same frames, interleaved in rounds (medians). Also the step's other shapes (one session
// of many threads, other tiles and overlaps) and the pixel conversion for the model (RGB24 to
// float planes and back) by the engine's own loops and by libPixbrisk.
// The frames come from ffmpeg's testsrc2, made once.
//
//   SuperResolutionBenchmark [--frames N] [--rounds R] [--quick] [--model X2.onnx]
// --model: another x2 model, run through the step in the same rounds as the shipped one.
#include "MachineLine.h"

#include "Engine/Details/AvHelpers.h"
#include "Engine/Details/RgbPlanes.h"
#include "Engine/SuperResolver.h"
#include "Proc/Algorithms/Neurovane/ExecutorManagerHolder.h"
#include "Proc/PixelFormats/ConvertToARGB.h"
#include "Proc/PixelFormats/RGBLayouts.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Tavrin;
using Engine::Details::FramePtr;
using Clock = std::chrono::steady_clock;

namespace {

// The ffmpeg command in MakeFrames spells out the same size. Change both together, or the rows
// read from the pipe no longer line up with the picture.
constexpr int kWidth = 854;
constexpr int kHeight = 480;

// Reads raw frames from an ffmpeg child through a pipe. If the pipe ends early the result is
// empty, even when some frames were complete, and main then stops with an error.
std::vector<FramePtr> MakeFrames(int count)
{
    const std::string cmd = "ffmpeg -v error -f lavfi -i testsrc2=size=854x480:rate=25 -frames:v " +
                            std::to_string(count) + " -pix_fmt rgb24 -f rawvideo -";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::vector<FramePtr> frames;
    for (int i = 0; pipe && i < count; ++i) {
        FramePtr f = Engine::Details::MakeFrame();
        f->format = AV_PIX_FMT_RGB24;
        f->width = kWidth;
        f->height = kHeight;
        // Numbered from 0 without gaps; ThroughStep checks the order of the results by these
        // values.
        f->pts = i;
        // With 0, FFmpeg chooses the alignment, so a row in memory may be longer than its 2562
        // bytes of pixels (854 x 3). That is why the rows are read one by one.
        if (av_frame_get_buffer(f.get(), 0) < 0)
            break;
        for (int y = 0; y < kHeight; ++y) {
            if (fread(f->data[0] + y * f->linesize[0], 1, kWidth * 3, pipe) != size_t(kWidth) * 3) {
                pclose(pipe);
                return {};
            }
        }
        frames.push_back(std::move(f));
    }
    if (pipe)
        pclose(pipe);
    return frames;
}

// A file that cannot be opened and an empty file both give null. The bytes are shared, so that one
// reading serves all the steps made from a model.
std::shared_ptr<const std::string> ReadModel(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.empty() ? nullptr : std::make_shared<const std::string>(std::move(bytes));
}

// Wall time in seconds on the steady clock, so work spread over many threads counts once.
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// An even count gives the mean of the two middle values: 10, 14, 20 and 30 give 17. No samples
// give 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Case {
    std::string name;
    std::function<double()> fps;  // one measurement
    // One value for each round; the warm-up result is not kept.
    std::vector<double> runs;
};

// All frames through the step as the filter graph drives it: at most Workers() + 1 in flight.
double ThroughStep(Engine::SuperResolver& step, const std::vector<FramePtr>& frames)
{
    FramePtr in = Engine::Details::MakeFrame(), out = Engine::Details::MakeFrame();
    const auto t = Clock::now();
    int64_t expected = 0;
    for (const FramePtr& f : frames) {
        // Adds a reference to the frame's pixels instead of copying them. FFmpeg wants an
        // unreferenced target here, so the loop relies on Push leaving the frame blank again.
        av_frame_ref(in.get(), f.get());
        step.Push(in.get());
        // With 4 workers the fifth push brings the count to 5, and a result is pulled before the
        // next frame goes in.
        while (step.InFlight() > step.Workers() && step.Pull(out.get(), true)) {
            // A mismatch is only reported; the measurement goes on.
            if (out->pts != expected++)
                std::fprintf(stderr, "frame out of order\n");
            av_frame_unref(out.get());
        }
    }
    // Takes out the remaining results. Their time belongs to the measurement, and the same step is
    // used again in the next round, where the numbering starts from 0.
    while (step.Pull(out.get(), true)) {
        if (out->pts != expected++)
            std::fprintf(stderr, "frame out of order\n");
        av_frame_unref(out.get());
    }
    return frames.size() / Since(t);
}

double Lanczos(const std::vector<FramePtr>& frames, int factor)
{
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, factor * kWidth, factor * kHeight,
                                     AV_PIX_FMT_RGB24, SWS_LANCZOS, nullptr, nullptr, nullptr);
    FramePtr out = Engine::Details::MakeFrame();
    out->format = AV_PIX_FMT_RGB24;
    out->width = factor * kWidth;
    out->height = factor * kHeight;
    // The context and the output buffer are made before the clock starts, and each frame
    // overwrites the same output, so only the scaling is timed.
    av_frame_get_buffer(out.get(), 0);
    const auto t = Clock::now();
    for (const FramePtr& f : frames)
        sws_scale(sws, f->data, f->linesize, 0, kHeight, out->data, out->linesize);
    const double fps = frames.size() / Since(t);
    sws_freeContext(sws);
    return fps;
}

// --- the pixel conversion for the model, both ways, on one frame and its x2 result -----------

struct Conversion {
    // Not owned: the frame must outlive this object. main passes the first of its frames, which
    // live until main ends.
    const AVFrame* in;
    // Red, green and blue planes one after another, 409,920 floats each.
    std::vector<float> planes = std::vector<float>(size_t(3) * kWidth * kHeight);
    // Four times the pixels, for twice the width and twice the height.
    std::vector<float> bigPlanes = std::vector<float>(size_t(3) * 4 * kWidth * kHeight);
    FramePtr out = Engine::Details::MakeFrame();
    Proc::ConvertToARGB pixbrisk;

    explicit Conversion(const AVFrame* frame) : in(frame)
    {
        out->format = AV_PIX_FMT_RGB24;
        out->width = 2 * kWidth;
        out->height = 2 * kHeight;
        av_frame_get_buffer(out.get(), 0);
        // Stands in for a model's result with a repeating ramp from 0 to 1: index 510 gives 0.5,
        // 1020 gives 1, and 1021 starts again at 0.
        for (size_t i = 0; i < bigPlanes.size(); ++i)
            bigPlanes[i] = float(i % 1021) / 1020.0f;
    }

    // Milliseconds of one frame in and its x2 planes out, by the engine's loops.
    double Ours()
    {
        const auto t = Clock::now();
        Engine::Details::RgbToPlanes(in->data[0], in->linesize[0], kWidth, kHeight, planes.data());
        Engine::Details::PlanesToRgb(bigPlanes.data(), 2 * kWidth, 2 * kHeight, 0, 0, 2 * kWidth, 2 * kHeight,
                                     out->data[0], out->linesize[0]);
        return 1000 * Since(t);
    }

    // The same through libPixbrisk: the frame into a 24-bit RGB pixel buffer, to float RGBA
    // ("RGfA") by ConvertToARGB, spread into planes; back, planes into "RGfA", to 24-bit RGB,
    // into the frame.
    double Pixbrisk()
    {
        // The clock also covers making the pixel buffers, which happens anew in each call.
        const auto t = Clock::now();
        Proc::CV::PixelBuffer rgb(kWidth, kHeight, Proc::CV::k24RGB);
        // The two sides may pad their rows differently, so only the 2562 bytes of pixels in each
        // row are copied.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(rgb.GetBaseAddress() + y * rgb.GetBytesPerRow(), in->data[0] + y * in->linesize[0], size_t(kWidth) * 3);
        const Proc::CV::PixelBuffer rgfa = pixbrisk.Convert(rgb, Proc::CV::FourCC("RGfA"));
        const size_t plane = size_t(kWidth) * kHeight;
        for (int y = 0; y < kHeight; ++y) {
            // The row length is in bytes, so the offset is added before the cast to float.
            const auto* p = reinterpret_cast<const float*>(rgfa.GetBaseAddress() + y * rgfa.GetBytesPerRow());
            float* r = planes.data() + size_t(y) * kWidth;
            for (int x = 0; x < kWidth; ++x) {
                // Pixel 1 of row 0 goes from p[4], p[5] and p[6] to planes[1], planes[409921] and
                // planes[819841]. The fourth value, p[7], is left out.
                r[x] = p[4 * x];
                r[x + plane] = p[4 * x + 1];
                r[x + 2 * plane] = p[4 * x + 2];
            }
        }
        const int bw = 2 * kWidth, bh = 2 * kHeight;
        const size_t bigPlane = size_t(bw) * bh;
        Proc::CV::PixelBuffer back(bw, bh, Proc::CV::FourCC("RGfA"));
        for (int y = 0; y < bh; ++y) {
            auto* p = reinterpret_cast<float*>(back.GetBaseAddress() + y * back.GetBytesPerRow());
            const float* r = bigPlanes.data() + size_t(y) * bw;
            for (int x = 0; x < bw; ++x) {
                p[4 * x] = r[x];
                p[4 * x + 1] = r[x + bigPlane];
                p[4 * x + 2] = r[x + 2 * bigPlane];
                // The planes hold no alpha, so each pixel is made opaque.
                p[4 * x + 3] = 1.0f;
            }
        }
        const Proc::CV::PixelBuffer bytes = pixbrisk.Convert(back, Proc::CV::k24RGB);
        for (int y = 0; y < bh; ++y)
            std::memcpy(out->data[0] + y * out->linesize[0], bytes.GetBaseAddress() + y * bytes.GetBytesPerRow(), size_t(bw) * 3);
        return 1000 * Since(t);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    Bench::PrintMachineLine();
    int count = 24;
    int rounds = 3;
    bool quick = false;
    const char* peerPath = nullptr;
    // An option that needs a value is ignored when it comes last, and unknown options are ignored
    // too. If one is repeated, the last value counts.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            count = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--quick"))
            quick = true;
        else if (!std::strcmp(argv[i], "--model") && i + 1 < argc)
            peerPath = argv[++i];
    }
    const std::vector<FramePtr> frames = MakeFrames(count);
    const auto x2 = ReadModel(TRANSVELOR_SOURCE_DIR "/resources/neurovaneTestModel/ecbsr_x2_v1.0.0.onnx");
    const auto x4 = ReadModel(TRANSVELOR_SOURCE_DIR "/resources/AI/Upscaling/ecbsr_x4.onnx");
    const auto peer = peerPath ? ReadModel(peerPath) : nullptr;
    // A null peer is an error only if --model was given. A frame count of 0 also ends here,
    // because no frames are made.
    if (frames.empty() || !x2 || !x4 || (peerPath && !peer)) {
        std::fprintf(stderr, "could not make the frames with ffmpeg or read the models\n");
        return 1;
    }
    const int cpus = std::max(1, av_cpu_count());
    std::printf("%zu frames 854x480; %d CPUs for the step; %d rounds, medians\n", frames.size(), cpus, rounds);

    // The block below ends before the manager is shut down, so that all the steps are destroyed
    // while it is still up.
    Proc::Onnx::InitializeExecutorManager();
    {
        using Options = Engine::SuperResolver::Options;
        // The cases keep plain pointers to these steps. Holding each step by unique_ptr keeps its
        // address the same while the vector grows.
        std::vector<std::unique_ptr<Engine::SuperResolver>> steps;
        std::vector<Case> cases;
        // Makes the step at once, outside the timed runs, and adds a case that drives it. The
        // label takes the worker count from the step itself, since the options may give 0 there.
        auto add = [&](const std::string& name, const std::shared_ptr<const std::string>& model, Options o) {
            steps.push_back(std::make_unique<Engine::SuperResolver>(model, o));
            Engine::SuperResolver* step = steps.back().get();
            cases.push_back({name + " (" + std::to_string(step->Workers()) + " x " + std::to_string(o.threads) + " threads, tile " +
                                 std::to_string(o.tile) + " + " + std::to_string(o.overlap) + ")",
                             [step, &frames] { return ThroughStep(*step, frames); }, {}});
        };
        add("x2 model, a session per worker", x2, Options{0, 256, 8, 1});
        if (peer)
            add(std::string("x2 model ") + peerPath + ", a session per worker", peer, Options{0, 256, 8, 1});
        // The earlier arrangement's core: whole frames through one session with a pool of all CPUs.
        add("x2 model, one session of all CPUs, whole frames", x2, Options{1, 4096, 8, cpus});
        cases.push_back({"lanczos x2 (libswscale, one thread)", [&] { return Lanczos(frames, 2); }, {}});
        add("x4 model, a session per worker", x4, Options{0, 256, 8, 1});
        cases.push_back({"lanczos x4 (libswscale, one thread)", [&] { return Lanczos(frames, 4); }, {}});
        if (!quick) {
            add("x2 model, one session of all CPUs", x2, Options{1, 256, 8, cpus});
            // With 8 CPUs this is 2 sessions of 4 threads; on a single CPU each still gets one
            // thread.
            add("x2 model, two sessions of half the CPUs", x2, Options{2, 256, 8, std::max(1, cpus / 2)});
            // These cases share one name; the tile size in the label tells them apart.
            for (const int tile : {128, 192, 320, 480, 4096})
                add("x2 model, a session per worker", x2, Options{0, tile, 8, 1});
            add("x2 model, a session per worker", x2, Options{0, 256, 4, 1});
            add("x2 model, a session per worker", x2, Options{0, 256, 16, 1});
        }
        // The start of a step: its sessions loaded (the first frame waits for it).
        for (const auto& [name, model] : {std::make_pair("x2", x2), std::make_pair("x4", x4)}) {
            std::vector<double> starts;
            for (int r = 0; r < rounds; ++r) {
                const auto t = Clock::now();
                // Made with the default options and destroyed at the end of each pass, after the
                // time has been taken.
                Engine::SuperResolver step(model);
                starts.push_back(1000 * Since(t));
            }
            std::printf("start of the %s step (%d sessions loaded): %.0f ms\n", name, cpus + 1, Median(starts));
        }
        for (Case& c : cases)
            c.fps();  // warm-up
        // Each round runs every case once, so a slow change in the machine's speed touches all of
        // them and not just the last ones.
        for (int r = 0; r < rounds; ++r)
            for (Case& c : cases)
                c.runs.push_back(c.fps());
        // The time per frame comes from the median rate: 25 fps prints as 40 ms.
        for (const Case& c : cases)
            std::printf("%-80s %6.1f fps (%.0f ms a frame)\n", c.name.c_str(), Median(c.runs), 1000 / Median(c.runs));
    }
    Proc::Onnx::DeinitializeExecutorManager();

    Conversion conversion(frames[0].get());
    std::vector<double> ours, pixbrisk;
    // One untimed call of each, so that first use of the buffers does not count.
    conversion.Ours();
    conversion.Pixbrisk();
    // One call handles a single frame, so there are five times as many samples: 15 of each by
    // default, taken in turn.
    for (int r = 0; r < 5 * rounds; ++r) {
        ours.push_back(conversion.Ours());
        pixbrisk.push_back(conversion.Pixbrisk());
    }
    std::printf("pixels for the model, 854x480 in and 1708x960 out, one thread:\n");
    std::printf("  engine loops (RgbToPlanes, PlanesToRgb):           %6.2f ms\n", Median(ours));
    // The factor is libPixbrisk's time over that of the engine's loops; above 1 the engine's loops
    // are faster.
    std::printf("  libPixbrisk (ConvertToARGB to RGfA and to 24 RGB): %6.2f ms (%.1f x)\n", Median(pixbrisk),
                Median(pixbrisk) / Median(ours));
    return 0;
}
