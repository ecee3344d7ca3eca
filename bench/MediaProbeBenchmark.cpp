// Media-information loading throughput on generated files: one probe at a time per
// kind of source, the low-volume pass on its own, and a whole list through the
// extraction queue. Every row is named by what it times.
//
//   MediaProbeBenchmark [--benchmark_filter=...]
#include "Transcoder/DataItem.h"
#include "Transcoder/Details/AudioLevelProbe.h"
#include "Transcoder/Details/MediaProbe.h"
#include "Transcoder/Details/ProbedInput.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TranscoderModel.h"

#include "MachineLine.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <string>
#include <thread>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

using namespace Tavrin;

enum Kind { Mp4, Mkv, Mp3, Wav, Png, NoisyPng, Jpg };

QTemporaryDir& Work()
{
    static QTemporaryDir dir(QDir::tempPath() + "/transvelor-bench-XXXXXX");
    return dir;
}

// Made once with the ffmpeg command line: 10 s of 640x360 video with sound, 10 s of
// MP3, 60 s of 16-bit stereo PCM, or a 1080p still (the noisy PNG has detail in every pixel
// and a filter chosen per row, as a photograph saved by most programs has).
const std::string& FileOf(Kind kind)
{
    static std::map<Kind, std::string> made;
    auto it = made.find(kind);
    if (it != made.end())
        return it->second;
    const QStringList video = {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=10"};
    const QStringList tone = {"-f", "lavfi", "-i", "sine=frequency=440:duration=10"};
    QStringList args;
    QString name;
    switch (kind) {
    case Mp4:
        name = "clip.mp4";
        args = video + tone + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"};
        break;
    case Mkv:
        name = "clip.mkv";
        args = video + tone + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "libvorbis", "-shortest"};
        break;
    case Mp3:
        name = "tone.mp3";
        args = tone + QStringList{"-c:a", "libmp3lame"};
        break;
    case Wav:
        name = "tone.wav";
        args = QStringList{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=60", "-ac", "2", "-c:a", "pcm_s16le"};
        break;
    case Png:
        name = "still.png";
        args = QStringList{"-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=1", "-frames:v", "1"};
        break;
    case NoisyPng:
        name = "noisy.png";
        args = QStringList{"-f", "lavfi", "-i", "mandelbrot=size=1920x1080:rate=1,noise=alls=12:allf=t", "-frames:v", "1",
                           "-pix_fmt", "rgb24", "-pred", "mixed"};
        break;
    case Jpg:
        name = "still.jpg";
        args = QStringList{"-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=1", "-frames:v", "1", "-q:v", "3"};
        break;
    }
    const QString out = QDir(Work().path()).filePath(name);
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args + QStringList{out});
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        LOG(FATAL) << "ffmpeg failed for " << out.toStdString();
    return made[kind] = out.toStdString();
}

void ProbeOne(benchmark::State& state, Kind kind, bool preview)
{
    const ioPath path(FileOf(kind));
    Details::ProbeOptions options;
    options.decodePreview = preview;
    for (auto _ : state) {
        const auto result = Details::ProbeFile(path, options);
        if (!result.Ok())
            state.SkipWithError(result.description.c_str());
        benchmark::DoNotOptimize(result.info.durationUs);
    }
    state.SetItemsProcessed(state.iterations());
}

// The peer of each probe row: libavformat alone opens the file and reads its stream
// information (which decodes a few frames of each stream, and a still picture once), as any
// reader of the sizes, formats and pixel formats must.
void LibavformatAlone(benchmark::State& state, Kind kind)
{
    const std::string& path = FileOf(kind);
    for (auto _ : state) {
        AVFormatContext* ctx = nullptr;
        if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(ctx, nullptr) < 0
            || ctx->nb_streams == 0 || ctx->streams[0]->codecpar->format < 0)
            state.SkipWithError("no stream information");
        avformat_close_input(&ctx);
    }
    state.SetItemsProcessed(state.iterations());
}

// The measurement that decides the low-volume flag, on the first audio stream, with the
// duration the probe found (as an item does after its media information is in).
void LowVolumePass(benchmark::State& state, Kind kind)
{
    const ioPath path(FileOf(kind));
    Details::ProbeOptions probe;
    probe.decodePreview = false;
    const auto probed = Details::ProbeFile(path, probe);
    int streamIndex = -1;
    for (const auto& s : probed.info.streams)
        if (s.kind == MediaStreamKind::Audio) {
            streamIndex = static_cast<int>(s.sourceIndex);
            break;
        }
    if (!probed.Ok() || streamIndex < 0) {
        state.SkipWithError("no audio stream");
        return;
    }
    for (auto _ : state) {
        const auto level = Details::MeasureAudioLevel({path}, streamIndex, probed.info.durationUs, {});
        if (!level.Measured())
            state.SkipWithError("nothing measured");
        benchmark::DoNotOptimize(Details::IsLowVolume(level));
    }
    state.SetItemsProcessed(state.iterations());
}

// What an item pays for its low-volume flag when it loads: the probe keeps its opened
// source and the pass reads on from it, as the extraction queue does.
void ProbeThenLowVolumePass(benchmark::State& state, Kind kind)
{
    const ioPath path(FileOf(kind));
    Details::ProbeOptions probe;
    probe.decodePreview = false;
    probe.keepInput = true;
    for (auto _ : state) {
        auto probed = Details::ProbeFile(path, probe);
        int streamIndex = -1;
        for (const auto& s : probed.info.streams)
            if (s.kind == MediaStreamKind::Audio) {
                streamIndex = static_cast<int>(s.sourceIndex);
                break;
            }
        if (!probed.Ok() || !probed.input || streamIndex < 0) {
            state.SkipWithError("no audio stream or no kept source");
            return;
        }
        const auto level = Details::MeasureAudioLevel(*probed.input, streamIndex, probed.info.durationUs, {});
        if (!level.Measured())
            state.SkipWithError("nothing measured");
        benchmark::DoNotOptimize(Details::IsLowVolume(level));
    }
    state.SetItemsProcessed(state.iterations());
}

// A list of the given length added to a model and loaded by the queue's workers.
void QueueLoadsList(benchmark::State& state, std::size_t items)
{
    const std::vector<ioPath> paths(items, ioPath(FileOf(Mp4)));
    for (auto _ : state) {
        TranscoderModel model;
        auto queue = MediaInfoExtractorQueue::Create(model);
        model.SetMediaInfoExtractionQueue(queue);
        model.AddListItems(paths, nullptr, "");
        while (model.GetStatus() & TranscoderModel::StatusLoading)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (model.GetReadyItemCount() != paths.size())
            state.SkipWithError("not every item loaded");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(items));
}

void Register()
{
    struct Probe {
        const char* name;
        Kind kind;
        bool preview;
    };
    for (const Probe& p : {Probe{"probe: 10 s 640x360 H.264+AAC MP4, with preview", Mp4, true},
                           Probe{"probe: 10 s 640x360 H.264+AAC MP4, no preview", Mp4, false},
                           Probe{"probe: 10 s 640x360 H.264+Vorbis MKV, with preview", Mkv, true},
                           Probe{"probe: 10 s 640x360 H.264+Vorbis MKV, no preview", Mkv, false},
                           Probe{"probe: 10 s MP3", Mp3, true},
                           Probe{"probe: 60 s 16-bit stereo WAV", Wav, true},
                           Probe{"probe: 1920x1080 PNG, with preview", Png, true},
                           Probe{"probe: 1920x1080 PNG, no preview", Png, false},
                           Probe{"probe: 1920x1080 noisy PNG, with preview", NoisyPng, true},
                           Probe{"probe: 1920x1080 JPEG, with preview", Jpg, true}})
        benchmark::RegisterBenchmark(p.name, ProbeOne, p.kind, p.preview)->Unit(benchmark::kMillisecond);
    struct Peer {
        const char* name;
        Kind kind;
    };
    for (const Peer& p : {Peer{"libavformat alone: 10 s 640x360 H.264+AAC MP4, open + stream information", Mp4},
                          Peer{"libavformat alone: 10 s 640x360 H.264+Vorbis MKV, open + stream information", Mkv},
                          Peer{"libavformat alone: 10 s MP3, open + stream information", Mp3},
                          Peer{"libavformat alone: 60 s 16-bit stereo WAV, open + stream information", Wav},
                          Peer{"libavformat alone: 1920x1080 PNG, open + stream information", Png},
                          Peer{"libavformat alone: 1920x1080 noisy PNG, open + stream information", NoisyPng},
                          Peer{"libavformat alone: 1920x1080 JPEG, open + stream information", Jpg}})
        benchmark::RegisterBenchmark(p.name, LibavformatAlone, p.kind)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("low-volume pass: 60 s 16-bit stereo WAV", LowVolumePass, Wav)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("low-volume pass: 10 s AAC in MP4", LowVolumePass, Mp4)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("probe + low-volume pass on its source: 60 s 16-bit stereo WAV", ProbeThenLowVolumePass, Wav)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("probe + low-volume pass on its source: 10 s AAC in MP4", ProbeThenLowVolumePass, Mp4)
        ->Unit(benchmark::kMillisecond);
    for (std::size_t items : {8, 64})
        benchmark::RegisterBenchmark(("queue: " + std::to_string(items) + " MP4 items (probe, preview, low-volume pass)").c_str(),
                                     QueueLoadsList, items)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Bench::PrintMachineLine();
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
