// A lossless fragment save of a 1080p clip: the trim editor's fragment saver (the second
// runner of the application, copying packets as the "lossless" setting lets it) beside
// `ffmpeg -ss -to -c copy` on the same clip and span, in the same run. Both write MP4 into
// the same folder; each output is probed for its length. Speed is the fragment's length
// over the wall time of the save, so 100x means a 40 s fragment saved in 0.4 s.
//
//   FragmentSaveBenchmark [--runs N] [--work DIR] [--seconds S]
//
// The clip (testsrc2 1920x1080 at 30 fps with a tone, H.264 with a key frame every two
// seconds, AAC) is made once per work folder; its making is not timed.
#include "MachineLine.h"
#include "ShippedModel.h"

#include "ClientAPI/PresetStorage.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/TranscoderController.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Tavrin;
using namespace Tavrin::Converter;
using Clock = std::chrono::steady_clock;

namespace {

// Main prepares one clip, loads it into the shipped model, then alternates the two savers run by
// run, so that both meet much the same state of the machine. Our save reports through an observer
// that main polls while it pumps Qt events; the ffmpeg save is a child process that main waits
// for. Each output is probed and deleted outside the timed span, so the medians cover saving
// alone. Interval positions count S units to the second, and dividing by S gives ffmpeg its
// seconds.
constexpr std::int64_t S = 1000000;

// True only if the program started, ended normally and returned 0. The wait has no time limit, and
// the child's error output goes straight to ours.
bool Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The ffprobe options leave just the bare number on standard output. If the probe fails and prints
// nothing, the conversion yields 0.
double ProbedSeconds(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", path});
    p.waitForFinished(-1);
    return p.readAllStandardOutput().trimmed().toDouble();
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: {1, 2, 3, 4} gives index 2, which is 3.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Collects the outcome of one save. A refusal also sets done but leaves success false, so the
// waiting loop ends and the run counts as failed.
struct Done : UseCases::ITranscoderControllerObserver {
    void OnSaveCompleted(bool ok, const std::map<ioPath, std::vector<ioPath>>& folders) override
    {
        success = ok;
        for (const auto& [folder, files] : folders)
            outputs.insert(outputs.end(), files.begin(), files.end());
        done = true;
    }
    void OnTotalProgressChanged(const Progress&) override {}
    void OnSaveStarted() override {}
    void OnSaveRefused() override { done = true; }
    bool done = false, success = false;
    std::vector<ioPath> outputs;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    int seconds = 60;
    QString work;
    // Options are read in pairs: a last flag without a value is ignored, and an unknown one is
    // skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--work"))
            work = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::max(20, std::atoi(argv[i + 1]));
    }
    Bench::PrintMachineLine();
    QTemporaryDir temporary;
    if (work.isEmpty())
        work = temporary.path();
    QDir().mkpath(work);
    const QDir dir(work);
    // The length is part of the name, so a work folder can hold clips for several --seconds values
    // without mixing them up.
    const QString clip = dir.filePath(QString("clip1080_%1s.mp4").arg(seconds));
    if (!QFile::exists(clip)) {
        std::printf("making a %d s 1080p clip...\n", seconds);
        const QString d = QString::number(seconds);
        // A group of 60 frames at 30 fps gives the two-second key frames; the zero scene threshold
        // keeps scene cuts from adding others between them.
        if (!Run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                            "testsrc2=size=1920x1080:rate=30:duration=" + d, "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=48000:duration=" + d, "-c:v", "libx264", "-preset", "ultrafast",
                            "-g", "60", "-keyint_min", "60", "-sc_threshold", "0", "-pix_fmt", "yuv420p", "-c:a", "aac",
                            "-ac", "2", "-shortest", clip})) {
            std::fprintf(stderr, "ffmpeg could not make the clip\n");
            return 1;
        }
    }
    // The middle two thirds of the clip, from a whole second.
    const std::int64_t from = seconds / 6 * S;
    const std::int64_t to = (seconds - seconds / 6) * S;
    const double fragmentSeconds = static_cast<double>(to - from) / S;
    const QString oursDir = dir.filePath("ours");
    const QString theirsDir = dir.filePath("ffmpeg");
    QDir().mkpath(oursDir);
    QDir().mkpath(theirsDir);

    Bench::ShippedModel shipped(oursDir);
    const ClientAPI::PresetStoragePtr& store = shipped.presets;
    TranscoderModel& model = shipped.model;
    model.SetLosslessConversionEnabled(true);
    model.AddItem(ioPath::from(clip), store->GetPreset("mp4_h264_original"));
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    // An empty model counts as still loading, since the item may not have appeared yet. After 60 s
    // the loop gives up and the check below reports it.
    while (Clock::now() < deadline && (model.GetItemCount() == 0 || (model.GetStatus() & TranscoderModel::StatusLoading)))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::shared_ptr<DataItem> item = model.GetItemCount() ? model.GetItemByIndex(0) : nullptr;
    if (!item || !item->IsValidForTranscoding()) {
        std::fprintf(stderr, "the clip did not load\n");
        return 1;
    }
    model.UpdateDestFilePathForItems();
    auto proxy = std::make_shared<Entities::DataItemProxy>();
    proxy->SetActiveItem(item);

    std::vector<double> ours, theirs;
    double oursLength = 0, theirsLength = 0;
    for (int run = 0; run < runs; ++run) {
        Adapters::TranscoderController saver(std::make_shared<Transcoder>(model));
        Done done;
        saver.RegisterEventHandler(&done);
        saver.SetItem(proxy);
        saver.SetIntervals({{1, from, to, false}});
        const auto start = Clock::now();
        saver.SaveIntervals();
        while (!done.done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        // done is declared after saver and so destroyed first; the controller must let go of it
        // before the scope ends.
        saver.UnregisterEventHandler(&done);
        if (!done.success || done.outputs.size() != 1) {
            std::fprintf(stderr, "our save failed\n");
            return 1;
        }
        oursLength = ProbedSeconds(done.outputs.front().toQString());
        QFile::remove(done.outputs.front().toQString());

        const QString out = QDir(theirsDir).filePath("fragment.mp4");
        const auto theirsStart = Clock::now();
        // Both times stand before -i, so they are positions in the source clip. This timing
        // includes starting the ffmpeg process.
        if (!Run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-ss", QString::number(from / S), "-to",
                            QString::number(to / S), "-i", clip, "-c", "copy", out})) {
            std::fprintf(stderr, "ffmpeg's save failed\n");
            return 1;
        }
        theirs.push_back(std::chrono::duration<double>(Clock::now() - theirsStart).count());
        theirsLength = ProbedSeconds(out);
        QFile::remove(out);
    }
    const double a = Median(ours), b = Median(theirs);
    std::printf("fragment %.0f s of a %d s 1080p30 clip, %d runs (medians)\n", fragmentSeconds, seconds, runs);
    std::printf("| ours, fragment saver (s) | ours x real time | ffmpeg -ss -to -c copy (s) | ffmpeg x real time | ours / ffmpeg | "
                "ours / ffmpeg output length (s) |\n");
    std::printf("| %.3f | %.0f | %.3f | %.0f | %.2f | %.2f / %.2f |\n", a, fragmentSeconds / a, b, fragmentSeconds / b, a / b,
                oursLength, theirsLength);
    Bench::PrintMachineLine();
    // Exit code 0 needs a median of at least 100x, such as 40 s in 0.4 s or less; 2 means slower,
    // and 1 is kept for failures.
    return fragmentSeconds / a >= 100 ? 0 : 2;
}
