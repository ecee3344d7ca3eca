// Frames per second of our x2 super-resolution model on 854x480 RGB frames through a model
// session on the CPU executor (frame to tensor, run, tensor to frame), beside libswscale's
// lanczos x2 of the same frames. The frames come from ffmpeg's testsrc2, made once.
//
//   SuperResolutionBenchmark [--frames N] [--model PATH]
#include "Core/AppLocations.h"
#include "Proc/Algorithms/Neurovane/ExecutorManagerHolder.h"
#include "Proc/Algorithms/Neurovane/NeurovaneSession.h"
#include "Proc/Algorithms/Neurovane/OnnxUtils.h"
#include "Proc/DataVideoFF.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Tavrin;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kWidth = 854;
constexpr uint32_t kHeight = 480;

std::vector<Proc::IDataVideo::SP> MakeFrames(int count)
{
    const std::string cmd = "ffmpeg -v error -f lavfi -i testsrc2=size=854x480:rate=25 -frames:v " +
                            std::to_string(count) + " -pix_fmt rgb24 -f rawvideo -";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::vector<Proc::IDataVideo::SP> frames;
    std::vector<uint8_t> row(kWidth * 3);
    for (int i = 0; pipe && i < count; ++i) {
        Proc::IDataVideo::SP f = Proc::DataVideoFF::Create(2, Conf::FrameInfo{kWidth, kHeight, 1, 1});
        for (uint32_t y = 0; y < kHeight; ++y) {
            if (fread(row.data(), 1, row.size(), pipe) != row.size()) {
                pclose(pipe);
                return {};
            }
            std::memcpy(f->GetPlanes()[0] + y * f->GetLineSizes()[0], row.data(), row.size());
        }
        frames.push_back(f);
    }
    if (pipe)
        pclose(pipe);
    return frames;
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv)
{
    int count = 50;
    std::string model = (Core::AppLocations::GetLocations().GetResourcesFolder() / "neurovaneTestModel" /
                         "ecbsr_x2_v1.0.0.onnx")
                            .utf8string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames"))
            count = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--model"))
            model = argv[i + 1];
    }
    std::vector<Proc::IDataVideo::SP> frames = MakeFrames(count);
    if (frames.empty()) {
        std::fprintf(stderr, "could not make the frames with ffmpeg\n");
        return 1;
    }

    Proc::Onnx::InitializeExecutorManager();
    Proc::NeurovaneSession session;
    Proc::NeuralNetworkModelInfo info;
    info.modelPath = model;
    info.executorType = Proc::NeuralNetworkModelInfo::ExecutorType::CPU;
    session.LoadModel(info);
    Proc::IDataVideo::SP out = Proc::DataVideoFF::Create(2, Conf::FrameInfo{2 * kWidth, 2 * kHeight, 1, 1});

    auto upscale = [&](Proc::IDataVideo::SP& frame) {
        Proc::Onnx::Tensor<float> tensor = Proc::Onnx::MakeTensorAndBLOBFromRGB24Frame(frame);
        std::vector<Ort::Value> inputs;
        inputs.push_back(std::move(tensor.value));
        std::vector<Ort::Value> outputs = session.Run(inputs);
        Proc::Onnx::FillFrameData(out, outputs[0]);
    };
    upscale(frames[0]);  // warm-up
    const auto t0 = Clock::now();
    for (auto& f : frames)
        upscale(f);
    const double modelSeconds = Seconds(t0, Clock::now());

    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, 2 * kWidth, 2 * kHeight, AV_PIX_FMT_RGB24,
                                     SWS_LANCZOS, nullptr, nullptr, nullptr);
    const auto t1 = Clock::now();
    for (auto& f : frames) {
        const uint8_t* src[4] = {f->GetPlanes()[0]};
        const int srcLines[4] = {f->GetLineSizes()[0]};
        uint8_t* dst[4] = {out->GetPlanes()[0]};
        const int dstLines[4] = {out->GetLineSizes()[0]};
        sws_scale(sws, src, srcLines, 0, kHeight, dst, dstLines);
    }
    const double lanczos = Seconds(t1, Clock::now());
    sws_freeContext(sws);

    std::printf("cores %u, %zu frames 854x480 -> 1708x960\n", std::thread::hardware_concurrency(), frames.size());
    std::printf("x2 model (CPU executor): %.1f fps\n", frames.size() / modelSeconds);
    std::printf("lanczos x2 (libswscale, one thread): %.1f fps\n", frames.size() / lanczos);
    session = Proc::NeurovaneSession();
    Proc::Onnx::DeinitializeExecutorManager();
    return 0;
}
