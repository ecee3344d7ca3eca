// The player's views: how many 1080p frames a second the reader decodes, filters (the
// converter's own graph) and hands on as RGBA pictures without waiting for the clock, for
// the Input view (no edits), the Output view with three editor effects (brightness,
// sharpen, vignette) and the Output view with crop + quarter turn + flip, each beside
// `ffmpeg -vf <same chain>,format=rgba -f null -` on the same clip; and, for the crop chain
// and the three effects, how far the picture is from the sound after a minute of playback
// and how long the sound output stayed empty.
//
//   PlayerBenchmark [--runs N] [--work DIR] [--drift SECONDS] [--case N]
#include "MachineLine.h"

#include "Engine/FilterGraphBuilder.h"
#include "Player/Details/MediaReader.h"
#include "Player/IAudioRenderer.h"
#include "Player/IVideoRenderer.h"
#include "Player/PlayerCoreImpl.h"

#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Tavrin;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const Engine::FilterChain& Edits()
{
    static const Engine::FilterChain chain = [] {
        Engine::FilterChain c;
        c.video = {Engine::CropStep{320, 180, 1280, 720}, Engine::TransposeStep{1}, Engine::FlipStep{true, false}};
        return c;
    }();
    return chain;
}

struct ViewCase {
    const char* name;
    Engine::FilterChain filters;
};

std::vector<ViewCase> ViewCases()
{
    ViewCase input{"Input view (no edits)", {}};
    ViewCase effects{"Output view, brightness + sharpen + vignette", {}};
    // The conversion benchmark's three editor effects.
    effects.filters.video = {Engine::ColorAdjustStep{40, 0, 1.0, 0}, Engine::SharpenStep{0.8},
                             Engine::VignetteStep{0.5, 0.5, 0.35, 200 / 255.0}};
    return {input, effects, {"Output view, crop + rotate + flip", Edits()}};
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Peak resident memory of this process since the last reset, in MB (VmHWM); the reset
// (5 into clear_refs) lets each run of the reader report its own peak.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMemoryMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Frames per second of the output view's reader, as fast as it goes.
double OurFramesPerSecond(const fs::path& clip, const Engine::FilterChain& filters, int& frames, double& peakMb)
{
    ResetPeakMemory();
    const double before = PeakMemoryMb();
    Engine::ViewStream view;
    view.path = ioPath(clip.string());
    view.filters = filters;
    Player::Details::MediaReader reader(&view, nullptr, Player::AudioFormat{});
    frames = 0;
    Player::VideoFramePtr picture;
    Player::Details::AudioChunk sound;
    const auto start = Clock::now();
    while (reader.Next(picture, sound) != Player::Details::MediaReader::Item::End)
        ++frames;
    const double fps = frames / std::chrono::duration<double>(Clock::now() - start).count();
    peakMb = PeakMemoryMb();
    std::printf("    (ours: peak %.0f MB, %.0f MB before the reader)\n", peakMb, before);
    return fps;
}

double FfmpegFramesPerSecond(const fs::path& clip, const Engine::FilterChain& filters, int frames, const fs::path& work, double& peakMb)
{
    const std::string chain = Engine::FilterGraphBuilder::BuildVideo({}, filters.video, Engine::VideoGraphOutput{"rgba"});
    // [in]...[out] is a graph; -vf takes the chain between the labels.
    const std::string vf = chain.substr(4, chain.size() - 4 - 5);
    const fs::path memory = work / "ffmpeg-peak-kb";
    const auto start = Clock::now();
    if (!Run("/usr/bin/time -f %M -o '" + memory.string() + "' ffmpeg -hide_banner -loglevel error -nostdin -i '" + clip.string() + "' -an -vf '" + vf + "' -f null -"))
        return 0;
    const double fps = frames / std::chrono::duration<double>(Clock::now() - start).count();
    std::ifstream kb(memory);
    double peakKb = 0;
    kb >> peakKb;
    peakMb = peakKb / 1024.0;
    return fps;
}

// A device that plays in real time: 10 ms every 10 ms, reporting what it holds.
class RealTimeDevice : public Player::IAudioRenderer {
public:
    ~RealTimeDevice() override { Stop(); }
    bool Start(const Player::AudioFormat& format, Player::IAudioSampleSource* source) override
    {
        Stop();
        m_run = true;
        m_thread = std::thread([this, format, source] {
            std::vector<char> buffer(static_cast<size_t>(format.BytesPerSecond() / 100));
            auto next = Clock::now();
            while (m_run) {
                source->ReadSamples(buffer.data(), buffer.size(), 0);
                // Sound heard so far: the tone's samples (the silence of an underrun is not sound).
                const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
                int64_t heard = 0;
                for (size_t i = 0; i < buffer.size() / 4; ++i)
                    heard += samples[2 * i] != 0 || samples[2 * i + 1] != 0;
                m_heardUs += heard * 1000000 / format.sampleRate;
                // Silence before the first sound is the start; after it, the reader fell behind.
                const auto now = Clock::now();
                if (heard > 0 && m_firstSound == Clock::time_point{})
                    m_firstSound = now;
                if (m_firstSound != Clock::time_point{}) {
                    m_gapUs = heard > 0 ? 0 : m_gapUs + 10000;
                    m_longestGapUs = std::max<int64_t>(m_longestGapUs, m_gapUs);
                }
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
        });
        return true;
    }
    int64_t HeardUs() const { return m_heardUs; }
    // Wall time from the device's start to the first sound, and the longest silence after it.
    double FirstSoundMs(Clock::time_point since) const
    {
        return m_firstSound == Clock::time_point{} ? -1 : std::chrono::duration<double, std::milli>(m_firstSound - since).count();
    }
    double LongestGapMs() const { return m_longestGapUs / 1000.0; }
    void Stop() override
    {
        m_run = false;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_run{false};
    std::atomic<int64_t> m_heardUs{0};
    Clock::time_point m_firstSound{};  // written by the device thread, read after the run
    int64_t m_gapUs = 0;
    int64_t m_longestGapUs = 0;
};

class LastPicture : public Player::IVideoRenderer {
public:
    void DisplayImage(const Player::VideoFramePtr& frame) override
    {
        if (frame)
            last = frame->PtsUs();
    }
    void DisplayOverlayImage(const Player::VideoFramePtr&, int) override {}
    void PrepareForRender(int, int) override {}
    std::atomic<int64_t> last{0};
};

// Plays the clip for the given wall time and returns the time of the picture on screen
// minus the time of the sound heard (the device plays in real time from the start).
struct Drift {
    double pictureMinusSoundMs = 0;
    double missingMs = 0;     // wall time minus the sound heard
    double firstSoundMs = 0;  // from Play to the first sound
    double longestGapMs = 0;  // the longest silence after the first sound
};

Drift MeasureDrift(const fs::path& clip, const Engine::FilterChain& filters, int seconds)
{
    Player::PlayerCoreImpl player;
    auto picture = std::make_shared<LastPicture>();
    auto device = std::make_shared<RealTimeDevice>();
    player.SetVideoRenderer(picture);
    player.SetAudioRenderer(device);
    auto view = std::make_shared<Engine::ViewStream>();
    view->path = ioPath(clip.string());
    view->filters = filters;
    auto sound = std::make_shared<Engine::ViewStream>();
    sound->path = view->path;
    player.SetStreams(view, sound);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    player.Play();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double heardMs = device->HeardUs() / 1000.0;
    player.Pause();
    device->Stop();
    Drift d;
    d.missingMs = wallMs - heardMs;
    d.pictureMinusSoundMs = picture->last / 1000.0 - heardMs;
    d.firstSoundMs = device->FirstSoundMs(start);
    d.longestGapMs = device->LongestGapMs();
    return d;
}

}  // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    Bench::PrintMachineLine();
    int runs = 3, drift = 60, only = -1;
    fs::path work = fs::temp_directory_path() / "transvelor-player-bench";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (a == "--work")
            work = argv[i + 1];
        else if (a == "--drift")
            drift = std::atoi(argv[i + 1]);
        else if (a == "--case")
            only = std::atoi(argv[i + 1]);
    }
    fs::create_directories(work);
    const fs::path clip = work / "clip1080.mp4";
    const fs::path longClip = work / "clip1080-long.mp4";
    if (!fs::exists(clip)
        && !Run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=10 "
                "-c:v libx264 -preset medium -crf 23 -pix_fmt yuv420p '" + clip.string() + "'"))
        return 1;
    const auto cases = ViewCases();
    for (size_t c = 0; c < cases.size(); ++c) {
        if (only >= 0 && static_cast<size_t>(only) != c)
            continue;
        std::vector<double> ours, theirs, ourPeak, theirPeak;
        int frames = 0;
        for (int r = 0; r < runs; ++r) {
            double a = 0, b = 0;
            // Alternate which goes first, so neither always finds a warm cache.
            if (r % 2 == 0) {
                ours.push_back(OurFramesPerSecond(clip, cases[c].filters, frames, a));
                theirs.push_back(FfmpegFramesPerSecond(clip, cases[c].filters, frames, work, b));
            } else {
                const double f = FfmpegFramesPerSecond(clip, cases[c].filters, std::max(frames, 250), work, b);
                ours.push_back(OurFramesPerSecond(clip, cases[c].filters, frames, a));
                theirs.push_back(f);
            }
            ourPeak.push_back(a);
            theirPeak.push_back(b);
        }
        std::printf("case %zu: %s, 1080p H.264 to RGBA: %d frames\n", c, cases[c].name, frames);
        std::printf("  ours   %.1f frames/s (median of %d:", Median(ours), runs);
        for (double v : ours)
            std::printf(" %.1f", v);
        std::printf(")\n  ffmpeg %.1f frames/s (median of %d:", Median(theirs), runs);
        for (double v : theirs)
            std::printf(" %.1f", v);
        std::printf(")\n  peak memory, ours (the whole benchmark process) / ffmpeg: %.0f / %.0f MB (medians)\n", Median(ourPeak),
                    Median(theirPeak));
        std::fflush(stdout);
    }
    if (drift > 0) {
        if (!fs::exists(longClip)
            && !Run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=1920x1080:rate=25:duration="
                    + std::to_string(drift + 10) + " -f lavfi -i sine=frequency=440:duration=" + std::to_string(drift + 10)
                    + " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest '" + longClip.string() + "'"))
            return 1;
        // The crop chain and the three effects; with --case N only that view's chain.
        for (size_t c = 1; c < cases.size(); ++c) {
            if (only >= 0 && static_cast<size_t>(only) != c)
                continue;
            const Drift d = MeasureDrift(longClip, cases[c].filters, drift);
            std::printf("%s: picture minus sound after %d s of playback: %.0f ms (one frame is 40 ms); sound missing meanwhile: "
                        "%.0f ms (first sound %.0f ms after Play, longest silence after it %.0f ms)\n",
                        cases[c].name, drift, d.pictureMinusSoundMs, d.missingMs, d.firstSoundMs, d.longestGapMs);
            std::fflush(stdout);
        }
        Bench::PrintMachineLine();
    }
    return 0;
}
