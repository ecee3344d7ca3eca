// Media-information loading throughput on generated files: one probe at a time per
// kind of source, and a whole list through the extraction queue on every core.
//
//   MediaProbeBenchmark [--benchmark_filter=...]
#include "Transcoder/DataItem.h"
#include "Transcoder/Details/MediaProbe.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TranscoderModel.h"

#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace {

using namespace Tavrin;

enum Kind { Mp4, Mkv, Mp3, Png, Mp4NoPreview };

QTemporaryDir& Work()
{
    static QTemporaryDir dir(QDir::tempPath() + "/transvelor-bench-XXXXXX");
    return dir;
}

// 10 s of 640x360 video with sound, or a still: made once with the ffmpeg command line.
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
    case Mp4NoPreview:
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
    case Png:
        name = "still.png";
        args = QStringList{"-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=1", "-frames:v", "1"};
        break;
    }
    const QString out = QDir(Work().path()).filePath(name);
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args + QStringList{out});
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        LOG(FATAL) << "ffmpeg failed for " << out.toStdString();
    return made[kind] = out.toStdString();
}

void BM_ProbeFile(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const ioPath path(FileOf(kind));
    Details::ProbeOptions options;
    options.decodePreview = kind != Mp4NoPreview;
    for (auto _ : state) {
        const auto result = Details::ProbeFile(path, options);
        if (!result.Ok())
            state.SkipWithError(result.description.c_str());
        benchmark::DoNotOptimize(result.info.durationUs);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProbeFile)->ArgName("kind")->Arg(Mp4)->Arg(Mp4NoPreview)->Arg(Mkv)->Arg(Mp3)->Arg(Png)->Unit(benchmark::kMillisecond);

// A list of the given length added to a model and loaded by the queue's workers.
void BM_QueueLoadsList(benchmark::State& state)
{
    const std::vector<ioPath> paths(static_cast<std::size_t>(state.range(0)), ioPath(FileOf(Mp4)));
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
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QueueLoadsList)->ArgName("items")->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    google::InitGoogleLogging(argv[0]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
