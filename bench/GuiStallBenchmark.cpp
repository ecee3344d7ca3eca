// The longest stretch the GUI thread is kept from its event loop while the orchestrator
// works: 1,000 generated files (--files) added through the main window and the real conversion
// orchestrator (real model, extraction queue and batch runner) until they have loaded and
// the rows in sight have their widgets, then a batch of a few short files converted. A 1 ms precise timer ticks all the
// while; a tick's lateness is how long the thread was busy elsewhere. Each event the
// application delivers is timed too, so the worst stretch can be told apart: one slow
// event, or many quick ones delivered in one go.
//
//   GuiStallBenchmark [--files N] [--runs N] [--work DIR] [--no-style] [--list-stalls]
//
// --list-stalls prints every tick whose own CPU time passed 16 ms with its bounds on
// CLOCK_MONOTONIC, to find it in a profile (perf record -k CLOCK_MONOTONIC), and how much of
// it was the kernel's, page faults and events.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. The media is
// made with the ffmpeg command line once per work folder; the many files of the add are
// hard links of a few clips under their own names.
#include "App/Application.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "App/Settings/IniSettingsStore.h"
#include "Core/AppLocations.h"
#include "bench/Clocks.h"
#include "bench/MachineLine.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/Application/LookAndFeelSetup.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/DragDropListView.h"
#include "src/Applications/Ostrane/FilePreloading/FilePreloadingWidget.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/Mediators/IDesktopActions.h"
#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QListWidgetItem>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <glog/logging.h>

#include <cxxabi.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Tavrin;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The CPU time this thread has used, in ms: on a loaded machine a stall is partly waiting
// for a core, and this tells the thread's own work apart from that wait.
double ThreadCpuMs() { return Bench::ClockMs(CLOCK_THREAD_CPUTIME_ID); }

// Seconds on CLOCK_MONOTONIC, the clock perf record -k CLOCK_MONOTONIC stamps its samples with.
double MonotonicSeconds() { return Bench::ClockMs(CLOCK_MONOTONIC) / 1000.0; }

// The GUI thread's kernel time and page faults so far: a stall's CPU time outside its events
// can be the kernel's.
struct ThreadKernelUse {
    double systemMs = 0;
    long faults = 0;
};

ThreadKernelUse KernelUse()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {static_cast<double>(u.ru_stime.tv_sec) * 1000.0 + static_cast<double>(u.ru_stime.tv_usec) / 1000.0,
            u.ru_minflt + u.ru_majflt};
}

// Times every event delivered from the event loop (nested deliveries count in their
// outer one) and keeps, for the time since the last tick, what took it.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    struct Cost {
        int count = 0;
        double ms = 0;
    };

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        const std::string& name = ClassName(*receiver);
        const int type = event->type();
        const auto start = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        const double ms = Ms(Clock::now() - start);
        --m_depth;
        Cost& cost = m_sinceTick[name + " / event " + std::to_string(type)];
        ++cost.count;
        cost.ms += ms;
        m_longestEvent = std::max(m_longestEvent, ms);
        return handled;
    }

    std::map<std::string, Cost> TakeSinceTick()
    {
        std::map<std::string, Cost> out;
        out.swap(m_sinceTick);
        return out;
    }
    double TakeLongestEvent() { return std::exchange(m_longestEvent, 0.0); }

private:
    // The receiver's C++ class: many receivers have no meta-object of their own.
    const std::string& ClassName(const QObject& receiver)
    {
        const std::type_info& type = typeid(receiver);
        auto it = m_names.find(&type);
        if (it == m_names.end()) {
            int status = 0;
            char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
            it = m_names.emplace(&type, status == 0 && demangled ? demangled : type.name()).first;
            std::free(demangled);
        }
        return it->second;
    }

    int m_depth = 0;
    std::map<const std::type_info*, std::string> m_names;
    std::map<std::string, Cost> m_sinceTick;
    double m_longestEvent = 0;
};

// What took a stall's time, dearest first.
void PrintCosts(const std::map<std::string, TimedApplication::Cost>& costs, std::size_t count)
{
    std::vector<std::pair<std::string, TimedApplication::Cost>> causes(costs.begin(), costs.end());
    std::sort(causes.begin(), causes.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
    for (std::size_t i = 0; i < std::min(count, causes.size()); ++i)
        std::printf("        %-70s %5d events %8.2f ms\n", causes[i].first.c_str(), causes[i].second.count,
                    causes[i].second.ms);
}

// The lateness of a 1 ms timer: the gaps between its ticks beyond the millisecond.
class StallMeter {
public:
    explicit StallMeter(TimedApplication& app) : m_app(app)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }

    void Start(const char* phase)
    {
        m_phase = phase;
        m_worst = 0;
        m_worstCpu = 0;
        m_over16 = 0;
        m_cpuOver16 = 0;
        m_ticks = 0;
        m_gaps.clear();
        m_worstCauses.clear();
        m_worstCpuCauses.clear();
        m_app.TakeSinceTick();
        m_app.TakeLongestEvent();
        m_last = Clock::now();
        m_lastCpu = ThreadCpuMs();
        m_lastKernel = KernelUse();
        m_timer.start();
    }

    void Stop() { m_timer.stop(); }

    double Worst() const { return m_worst; }
    int Over16() const { return m_over16; }
    // The most CPU time the thread spent between two ticks, less the tick's millisecond.
    double WorstCpu() const { return m_worstCpu; }
    int CpuOver16() const { return m_cpuOver16; }
    double Percentile(double p) const
    {
        if (m_gaps.empty())
            return 0;
        std::vector<double> sorted = m_gaps;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
    }
    int Ticks() const { return m_ticks; }
    double LongestEvent() const { return m_longestEvent; }
    const std::map<std::string, TimedApplication::Cost>& WorstCauses() const { return m_worstCauses; }
    const std::map<std::string, TimedApplication::Cost>& WorstCpuCauses() const { return m_worstCpuCauses; }
    // Print every tick whose own CPU time passed 16 ms, with its CLOCK_MONOTONIC bounds
    // (to find it in a profile recorded with that clock).
    void SetListStalls(bool list) { m_listStalls = list; }

private:
    void Tick()
    {
        const auto now = Clock::now();
        const double late = std::max(0.0, Ms(now - m_last) - 1.0);
        m_last = now;
        const double cpuNow = ThreadCpuMs();
        const double busy = std::max(0.0, std::min(cpuNow - m_lastCpu, late + 1.0) - 1.0);
        m_lastCpu = cpuNow;
        const ThreadKernelUse kernel = m_listStalls ? KernelUse() : ThreadKernelUse{};
        const ThreadKernelUse lastKernel = std::exchange(m_lastKernel, kernel);
        if (busy > 16.0)
            ++m_cpuOver16;
        ++m_ticks;
        m_gaps.push_back(late);
        auto causes = m_app.TakeSinceTick();
        if (busy > 16.0 && m_listStalls) {
            const double end = MonotonicSeconds();
            double inEvents = 0;
            for (const auto& cause : causes)
                inEvents += cause.second.ms;
            std::printf("      stall %s: %.6f to %.6f, %.2f ms on the CPU (%.2f in the kernel, %ld page faults), "
                        "%.2f ms late, %.2f ms in events\n",
                        m_phase, end - (late + 1.0) / 1000.0, end, busy, kernel.systemMs - lastKernel.systemMs,
                        kernel.faults - lastKernel.faults, late, inEvents);
            PrintCosts(causes, 3);
        }
        if (busy > m_worstCpu) {
            m_worstCpu = busy;
            m_worstCpuCauses = causes;
        }
        m_longestEvent = std::max(m_longestEvent, m_app.TakeLongestEvent());
        if (late > 16.0)
            ++m_over16;
        if (late > m_worst) {
            m_worst = late;
            m_worstCauses = std::move(causes);
        }
    }

    TimedApplication& m_app;
    QTimer m_timer;
    const char* m_phase = "";
    Clock::time_point m_last;
    double m_lastCpu = 0;
    ThreadKernelUse m_lastKernel;
    double m_worst = 0;
    double m_worstCpu = 0;
    int m_cpuOver16 = 0;
    double m_longestEvent = 0;
    int m_over16 = 0;
    int m_ticks = 0;
    std::vector<double> m_gaps;
    std::map<std::string, TimedApplication::Cost> m_worstCauses;
    std::map<std::string, TimedApplication::Cost> m_worstCpuCauses;
    bool m_listStalls = false;
};

// The end of a batch must not play sounds, open folders or switch the machine off here.
class QuietDesktop : public IDesktopActions {
public:
    void PlaySound(const QString&) override {}
    bool ExploreFile(const QString&, const QStringList&) override { return true; }
    bool TurnOffSystem() override { return false; }
    bool HibernateSystem() override { return false; }
};

bool RunFfmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A few small real files of different kinds.
QStringList MakeClips(const QString& folder)
{
    struct Clip {
        const char* name;
        QStringList args;
    };
    const std::vector<Clip> clips = {
        {"clip.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                      "sine=frequency=440:duration=2", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest"}},
        {"clip.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                      "sine=frequency=660:duration=2", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "libvorbis",
                      "-shortest"}},
        {"clip.mp3", {"-f", "lavfi", "-i", "sine=frequency=550:duration=2", "-c:a", "libmp3lame"}},
        {"clip.png", {"-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1"}},
    };
    QStringList out;
    for (const Clip& clip : clips) {
        const QString path = folder + "/" + clip.name;
        if (!QFile::exists(path) && !RunFfmpeg(QStringList(clip.args) << path)) {
            std::fprintf(stderr, "could not make %s\n", clip.name);
            std::exit(2);
        }
        out << path;
    }
    return out;
}

// count names for the clips in turn, hard links where the file system allows them.
QStringList MakeMany(const QStringList& clips, const QString& folder, int count)
{
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QString& clip = clips[i % clips.size()];
        const QString path =
            QString("%1/file-%2.%3").arg(folder).arg(i, 4, 10, QChar('0')).arg(QFileInfo(clip).suffix());
        if (!QFile::exists(path) && ::link(QFile::encodeName(clip).constData(), QFile::encodeName(path).constData()) != 0
            && !QFile::copy(clip, path)) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(path));
            std::exit(2);
        }
        out << path;
    }
    return out;
}

// Every row in the list's visible part has its row widget, with its main page once its
// file has loaded: what the user sees is built.
bool VisibleRowsBuilt(QListView& view)
{
    QAbstractItemModel* model = view.model();
    const QRect visible = view.viewport()->rect();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QRect place = view.visualRect(index);
        if (place.top() > visible.bottom())
            break;
        if (!place.intersects(visible))
            continue;
        // A row of a loaded file shows its main page, not the loading one.
        auto* widget = qobject_cast<DataItemWidget*>(view.indexWidget(index));
        if (!widget)
            return false;
        const QVariant status = index.data(StatusRole);
        if (widget->IsSimpleMode() && status.isValid() && status.toInt() != DataItemStatusAnalyzing)
            return false;
    }
    return true;
}

// Runs the event loop as the program does, asleep between events, and looks at the
// condition every 10 ms: a loop of processEvents kept a core busy (a tenth of the GUI
// thread's time went to the condition alone with 10,000 rows) and took it from the loaders.
bool WaitUntil(const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QElapsedTimer timer;
    timer.start();
    bool met = false;
    QEventLoop loop;
    QTimer check;
    check.setInterval(10);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        met = done();
        if (met || timer.elapsed() > ms)
            loop.quit();
    });
    check.start();
    loop.exec();
    return met;
}

void PrintCauses(const StallMeter& meter)
{
    std::printf("      the longest stall:\n");
    PrintCosts(meter.WorstCauses(), 4);
    std::printf("      the stall with the most CPU time:\n");
    PrintCosts(meter.WorstCpuCauses(), 4);
}

struct PhaseResult {
    double worst = 0, p99 = 0, p50 = 0, longestEvent = 0, seconds = 0, worstCpu = 0;
    int over16 = 0, ticks = 0, cpuOver16 = 0;
};

PhaseResult Finish(StallMeter& meter, const char* phase, Clock::time_point start)
{
    meter.Stop();
    PhaseResult r{meter.Worst(),    meter.Percentile(0.99), meter.Percentile(0.5), meter.LongestEvent(),
                  Ms(Clock::now() - start) / 1000.0, meter.WorstCpu(), meter.Over16(), meter.Ticks(),
                  meter.CpuOver16()};
    std::printf("    %-22s worst %7.2f ms, p99 %6.2f ms, median %5.2f ms, %4d ticks over 16 ms of %6d, "
                "longest single event %7.2f ms, %6.2f s\n"
                "    %-22s on the CPU: worst %7.2f ms, %4d over 16 ms\n",
                phase, r.worst, r.p99, r.p50, r.over16, r.ticks, r.longestEvent, r.seconds, "", r.worstCpu,
                r.cpuOver16);
    PrintCauses(meter);
    std::fflush(stdout);
    return r;
}

struct RunResult {
    double addCallMs = 0;
    PhaseResult add, remove, batch;
};

RunResult RunOnce(TimedApplication& app, const QStringList& many, const QStringList& batch, const QString& work,
                  bool listStalls)
{
    QTemporaryDir temp(work + "/run-XXXXXX");
    auto settings = std::make_shared<App::IniSettingsStore>(temp.filePath("settings.ini"));
    settings->SetBool(Settings::playSoundAfterConversion, false);
    settings->SetBool(Settings::openFoldersAfterConversion, false);

    TranscoderModel model;
    MainForm window(model, nullptr);
    auto files = PresetsController::PresetFiles::Default();
    files.user = ioPath::from(temp.filePath("UserPresets.json"));
    auto presets = std::make_shared<PresetsController>(nullptr, nullptr, settings, files);
    TranscoderMediator::Collaborators c;
    c.settings = settings;
    c.desktop = std::make_shared<QuietDesktop>();
    c.presets = presets;
    c.temporaryDir = temp.filePath("TranscoderTemp");
    auto mediator = std::make_unique<TranscoderMediator>(nullptr, window, model, ioPath(), nullptr, c);
    {
        QListWidgetItem row;  // chosen the way the presets panel chooses it
        row.setData(IPresetsWidget::PresetIdRole, QStringLiteral("mp4_h264_480p"));
        presets->OnCurrentPresetChanged(&row);
    }
    const QString out = temp.filePath("out");
    QDir().mkpath(out);
    model.SetDestinationTheSameAsSource(false);
    model.SetDestinationDirectoryPath(ioPath::from(out), false);
    window.resize(1280, 800);
    window.show();
    WaitUntil([] { return false; }, 300);

    StallMeter meter(app);
    meter.SetListStalls(listStalls);
    RunResult r;
    auto* overlay = window.findChild<Converter::FilePreloadingWidget*>("fileLoadingWidget");
    MediaFileListModel* list = mediator->GetListModel();
    const auto expected = static_cast<std::size_t>(many.size());

    QListView& view = *window.GetListView();

    // Adding: the call itself, then everything until every file has loaded and the rows in
    // sight show it.
    meter.Start("add");
    auto start = Clock::now();
    window.AddFiles(many);
    r.addCallMs = Ms(Clock::now() - start);
    const bool loaded = WaitUntil(
        [&] {
            // The cheap looks first.
            return overlay->isHidden() && list->GetItemCount() == expected
                && (model.GetStatus() & TranscoderModel::StatusLoading) == 0 && model.GetNotReadyItemCount() == 0
                && VisibleRowsBuilt(view);
        },
        600000);
    const double shownAfter = Ms(Clock::now() - start) / 1000.0;
    // The refresh after the last change.
    WaitUntil([] { return false; }, 400);
    std::printf("    add call %.2f ms; loaded and the rows in sight built after %.2f s%s\n", r.addCallMs, shownAfter,
                loaded ? "" : " (loading did not end)");
    const std::string phase = "add " + std::to_string(many.size()) + " and load";
    r.add = Finish(meter, phase.c_str(), start);

    meter.Start("remove");
    start = Clock::now();
    emit window.RemoveAllFilesClicked(false);
    const double removeCallMs = Ms(Clock::now() - start);
    std::printf("    remove call %.2f ms (ending at %.6f on CLOCK_MONOTONIC)\n", removeCallMs, MonotonicSeconds());
    WaitUntil([&] { return list->GetItemCount() == 0; }, 60000);
    WaitUntil([] { return false; }, 400);
    r.remove = Finish(meter, "remove all", start);

    // A short batch.
    window.AddFiles(batch);
    WaitUntil(
        [&] {
            return model.GetReadyItemCount() == static_cast<std::size_t>(batch.size()) && overlay->isHidden()
                && VisibleRowsBuilt(view);
        },
        120000);
    WaitUntil([] { return false; }, 400);
    meter.Start("batch");
    start = Clock::now();
    emit window.ConvertStartClicked();
    WaitUntil([&] { return (model.GetStatus() & TranscoderModel::StatusConverting) != 0; }, 60000);
    const bool converted = WaitUntil(
        [&] {
            if (model.GetStatus() & TranscoderModel::StatusConverting)
                return false;
            for (const auto& item : model.GetValidItems(false))
                if (item->GetStatus() != DataItemStatusFinished)
                    return false;
            return true;
        },
        600000);
    WaitUntil([] { return false; }, 400);
    if (!converted)
        std::printf("    the batch did not finish\n");
    r.batch = Finish(meter, "convert batch", start);
    window.hide();
    mediator.reset();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    // As the program starts.
    Tavrin::App::TuneMemoryAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    google::InitGoogleLogging(argv[0]);
    FLAGS_minloglevel = 2;
    Bench::PrintMachineLine();
    int count = 1000, runs = 3;
    bool style = true;
    bool listStalls = false;
    QString work;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--files") && i + 1 < argc)
            count = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--work") && i + 1 < argc)
            work = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-style"))
            style = false;
        else if (!std::strcmp(argv[i], "--list-stalls"))
            listStalls = true;
    }
    TimedApplication app(argc, argv);
    QTemporaryDir ownWork;
    if (work.isEmpty())
        work = ownWork.path();
    QDir().mkpath(work);

    if (style) {
        // The program's own theme: style sheets make widgets dearer to create and lay out.
        App::LookAndFeelManager lookAndFeel(Core::AppLocations::GetLocations().GetBaseFolder(), "ThemeName",
                                            LookAndFeelModules(), {});
        lookAndFeel.ApplyLocaleAndTheme("en", App::ILookAndFeelManager::themeDark);
        app.setStyleSheet(QString::fromStdString(lookAndFeel.GetStyleSheet()));
    }

    const QStringList clips = MakeClips(work);
    const QStringList many = MakeMany(clips, work + "/many", count);
    const QStringList batch = MakeMany({clips[0], clips[1]}, work + "/batch", 3);
    std::printf("%d files (hard links of %d clips), batch of %d, %d runs, %s\n", count, static_cast<int>(clips.size()),
                static_cast<int>(batch.size()), runs, style ? "Dark theme" : "no style sheet");

    std::vector<RunResult> results;
    for (int run = 0; run < runs; ++run) {
        std::printf("run %d\n", run + 1);
        results.push_back(RunOnce(app, many, batch, work, listStalls));
    }
    const auto median = [&](const std::function<double(const RunResult&)>& f) {
        std::vector<double> v;
        for (const auto& r : results)
            v.push_back(f(r));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("\nmedians of %d runs: add call %.2f ms; add and load: worst stall %.2f ms (on the CPU %.2f ms), "
                "load %.2f s; remove all: worst stall %.2f ms; batch: worst stall %.2f ms (on the CPU %.2f ms)\n",
                runs, median([](const RunResult& r) { return r.addCallMs; }),
                median([](const RunResult& r) { return r.add.worst; }),
                median([](const RunResult& r) { return r.add.worstCpu; }),
                median([](const RunResult& r) { return r.add.seconds; }),
                median([](const RunResult& r) { return r.remove.worst; }),
                median([](const RunResult& r) { return r.batch.worst; }),
                median([](const RunResult& r) { return r.batch.worstCpu; }));
    return 0;
}
