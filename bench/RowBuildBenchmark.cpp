// What one row of the file list costs the GUI thread: a row widget made on its loading
// page, its first full build when its file has loaded (the page switch, its polish
// through the program's style sheet), a refresh, and its first paint. Rows are made one
// after another in one shown list, as the orchestrator opens them.
//
//   RowBuildBenchmark [--rows N] [--no-style] [--steps]
//
// --steps builds the main page in steps, as the list does, and times each step.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "Core/AppLocations.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Application/LookAndFeelSetup.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/MediaListResources.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"

#include "bench/Clocks.h"
#include "bench/MachineLine.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace Tavrin;

namespace {

// Counts only the CPU time of the calling thread, so waits and the work of other threads stay out
// of the figures.
double ThreadCpuMs() { return Bench::ClockMs(CLOCK_THREAD_CPUTIME_ID); }

// Runs the step once, at once, on this thread. Work that the step only posts to the event loop is
// not in the result.
double TimeCpu(const std::function<void()>& step)
{
    const double start = ThreadCpuMs();
    step();
    return ThreadCpuMs() - start;
}

// Gives the item the data of a loaded video. The item is already in the model, so changed values
// are signalled from here, and main therefore calls this between two timed steps.
void SetReadyVideo(QStandardItem& item, int n)
{
    item.setData(QVariant::fromValue(DataItemStatusReady), StatusRole);
    item.setData(QVariant::fromValue<qlonglong>(59999999), DurationRole);
    item.setData(QVariant::fromValue<qlonglong>(1500000 + n), InputSizeRole);
    item.setData(QStringLiteral("mp4"), InputContainerNameRole);
    item.setData(QStringLiteral("mkv"), OutputContainerNameRole);
    item.setData(QStringLiteral("file-%1.mkv").arg(n), OutputFileNameRole);
    item.setData(QStringList{QStringLiteral("H.264 320x240"), QStringLiteral("No Video")}, VideoStreamListRole);
    item.setData(QStringList{QStringLiteral("English"), QStringLiteral("No Audio")}, AudioStreamListRole);
    item.setData(QVariantList{0}, SelectedAudioStreamsRole);
    item.setData(QVariant::fromValue<qlonglong>(0), AudioStreamsLimitRole);
    item.setData(true, CompatibleStreamsCountRole);
    item.setData(0, ProcessingErrorRole);
    item.setData(true, ItemSelectedRole);
    item.setData(QVariant::fromValue(SizePair(1200000, 1300000)), OutputSizeRole);
    item.setData(true, OutputSizeAdjustableRole);
    item.setData(QStringLiteral("320x240"), InputResolutionRole);
    item.setData(QStringLiteral("320x240"), OutputResolutionRole);
    item.setData(QStringLiteral("H.264"), InputCodecNameRole);
    item.setData(QStringLiteral("H.265"), OutputCodecNameRole);
    QImage frame(320, 240, QImage::Format_RGBA8888);
    // Red runs from 40 to 139 and repeats after 100 rows: row 0 gets 40, row 130 gets 70.
    frame.fill(QColor(40 + n % 100, 80, 120));
    item.setData(QVariant::fromValue(FramePreview), PreviewTypeRole);
    // A QPixmap needs the application object, so this may run only after main has made the
    // QApplication.
    item.setData(QPixmap::fromImage(frame), PreviewRole);
    item.setData(0, ProgressRole);
}

// Sorts its own copy, so the caller's samples keep their order. An even count gives the upper of
// the two middle values: of 30 samples, the 16th smallest. No samples give 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The empty case is split off because max_element would return the end iterator, which must not be
// read.
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv)
{
    // Has to happen before the QApplication is made, since Qt picks its platform plugin there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    google::InitGoogleLogging(argv[0]);
    // Drops glog's info and warning messages; errors still come through.
    FLAGS_minloglevel = 2;
    Bench::PrintMachineLine();
    int rows = 30;
    bool style = true;
    bool steps = false;
    // Unknown options are ignored, as is --rows without a value after it. A value that is no
    // number reads as 0 and is raised to 1.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rows") && i + 1 < argc)
            rows = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--no-style"))
            style = false;
        else if (!std::strcmp(argv[i], "--steps"))
            steps = true;
    }
    QApplication app(argc, argv);
    RegisterMediaListMetaTypes();
    InitMediaListResources();
    // Set before any widget exists, so each row meets the complete style sheet when it is first
    // polished. The application keeps the text after the manager is gone.
    if (style) {
        App::LookAndFeelManager lookAndFeel(Core::AppLocations::GetLocations().GetBaseFolder(), "ThemeName",
                                            LookAndFeelModules(), {});
        lookAndFeel.ApplyLocaleAndTheme("en", App::ILookAndFeelManager::themeDark);
        app.setStyleSheet(QString::fromStdString(lookAndFeel.GetStyleSheet()));
    }

    // Declared before the list: locals are destroyed in reverse, so the rows, children of the
    // list, go before the model they point into.
    QStandardItemModel model;
    QWidget list;
    list.resize(1200, 800);
    // The list must be visible before the rows are made, or their show() would not really show
    // them. Its own first events are handled here, outside the timings.
    list.show();
    QCoreApplication::processEvents();

    std::vector<double> make, build, refresh, paint;
    std::vector<std::vector<double>> stepTimes;
    for (int n = 0; n < rows; ++n) {
        // The model takes ownership in appendRow; the pointer stays good for the changes below.
        auto* item = new QStandardItem;
        item->setData(static_cast<uint>(n + 1), ItemUidRole);
        item->setData(QVariant::fromValue(Normal), ItemStateRole);
        item->setData(QStringLiteral("file-%1").arg(n), TitleRole);
        // Set before the widget is made, so that the row opens on its loading page.
        item->setData(QVariant::fromValue(DataItemStatusAnalyzing), StatusRole);
        model.appendRow(item);
        DataItemWidget* row = nullptr;
        make.push_back(TimeCpu([&] {
            row = new DataItemWidget(model.index(n, 0), &list);
            // Eight places of 96 pixels fill 768 of the 800. Row 8 lands on row 0's place, above
            // it as the newer child, so each new row is uncovered.
            row->setGeometry(0, (n % 8) * 96, 1200, 96);
            row->show();
            row->SetBuildInSteps(steps);
            row->Update();
        }));
        SetReadyVideo(*item, n);
        double total = TimeCpu([&] { row->Update(); });
        // Without --steps the Update above is the whole build and this loop never runs. With it,
        // the steps are added to that Update's time.
        for (std::size_t step = 0; steps && row->IsSimpleMode(); ++step) {
            if (stepTimes.size() <= step)
                stepTimes.emplace_back();
            bool more = true;
            const double ms = TimeCpu([&] { more = row->BuildNextStep(); });
            stepTimes[step].push_back(ms);
            total += ms;
            if (!more)
                break;
        }
        build.push_back(total);
        // A changed value gives the refresh something new to show; setting it is not timed.
        item->setData(QVariant::fromValue(SizePair(1250000, 1250000)), OutputSizeRole);
        refresh.push_back(TimeCpu([&] { row->Update(); }));
        // repaint() paints before it returns, whereas update() would leave the painting to the
        // event loop, outside the timing.
        paint.push_back(TimeCpu([&] { row->repaint(); }));
        // Handles what this row left in the event queue, so that it does not run into the next
        // row's figures.
        QCoreApplication::processEvents();
    }
    std::printf("%d rows, %s; CPU ms of the GUI thread, median / worst\n", rows,
                style ? "Dark theme" : "no style sheet");
    std::printf("  made on the loading page  %7.2f / %7.2f\n", Median(make), Max(make));
    std::printf("  first full build          %7.2f / %7.2f\n", Median(build), Max(build));
    for (std::size_t step = 0; step < stepTimes.size(); ++step)
        std::printf("    step %zu                  %7.2f / %7.2f\n", step + 1, Median(stepTimes[step]), Max(stepTimes[step]));
    std::printf("  refresh                   %7.2f / %7.2f\n", Median(refresh), Max(refresh));
    std::printf("  first paint               %7.2f / %7.2f\n", Median(paint), Max(paint));
    return 0;
}
