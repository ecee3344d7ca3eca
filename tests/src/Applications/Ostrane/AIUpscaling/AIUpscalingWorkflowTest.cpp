// The upscaling workflow on real generated media: the interactor with the real controller
// (over a runner that converts nothing) and the real media-information controller, and
// fakes for the window, the frame viewer, the messages and the settings.
#include "mocks/FakeAIUpscalingMessagePresenter.h"
#include "mocks/FakeAIUpscalingSettingsManager.h"
#include "mocks/FakeAIUpscalingWindowPresenter.h"
#include "mocks/FakeFrameViewerController.h"
#include "mocks/FakeTranscoder.h"
#include "support/MediaFixture.h"

#include "App/Context/ApplicationContext.h"
#include "Proc/Algorithms/Neurovane/ExecutorManagerHolder.h"
#include "Proc/ProcessingError.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingController.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingMediaInfoController.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/FrameViewerController.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/AIUpscalingInteractor.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Utils/AIUpscalingUtils.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

namespace Tavrin::Test {
namespace {

namespace AI = Converter::AIUpscaling;
namespace Entities = Converter::Entities;
using Observer = AI::UseCases::IAIUpscalingWindowPresenterObserver;

// Makes twenty non-blocking passes over the event queue, so that work posted while one event is
// handled also gets its turn. Tests call it after the runner reports progress or a result, before
// they look at the window.
void Drain()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// Each test builds an interactor, plays the user through the window's observers and plays the
// engine by hand: `viewer->AnswerAll()` ends the pending previews, `runner->ReportResult()` ends a
// run. Nothing is converted unless a test replaces the controller.
class Workflow : public testing::Test {
protected:
    // Has to run before `Add` or `User`, because it creates the interactor that reacts to what the
    // window tells. Tests that need another `reveal` or another viewer build the interactor
    // themselves.
    void Make(bool withModels, bool onlyUpscaling = false)
    {
        AI::UseCases::AIUpscalingInteractor::Environment env;
        // The flag is captured by value because the callback outlives this call. With models,
        // factor 2 gives "model x2", a marker the factor rows can recognise in the resizer;
        // without them the string is empty.
        env.loadModel = [withModels](Converter::Entity::ScaleFactor f) {
            return withModels ? std::string("model x") + std::to_string(Converter::Entity::ScaleFactorToInt(f)) : std::string();
        };
        env.appBitDepth = [] { return 0; };
        // Returning true tells the interactor that the output was shown, so no completion message
        // is expected. The recorded paths let a test check what was revealed and how often.
        env.reveal = [this](const ioPath& p) {
            revealed.push_back(p);
            return true;
        };
        env.quit = [this] { ++quits; };
        interactor = std::make_unique<AI::UseCases::AIUpscalingInteractor>(top, viewer, mediaInfo, controller, window, nullptr, messages,
                                                                        settings, nullptr, onlyUpscaling, env);
        interactor->InitByDefault();
    }

    // Takes the same route as a file added in the window. Loading finishes within the call, so
    // tests read `viewer->item` or the error counts straight afterwards, without draining events.
    void Add(const QString& path)
    {
        window->Tell([&](Observer* o) { o->OnAddFile(ioPath::from(path)); });
    }
    template <class Fn>
    void User(Fn fn)
    {
        window->Tell(fn);
    }

    // Collects the resizers from the entries of every video edit stream of the active item.
    // Entries with other settings fail the cast and are skipped, so the size of the result counts
    // resizers alone.
    std::vector<std::shared_ptr<Proc::SettingsResizer>> Resizers() const
    {
        std::vector<std::shared_ptr<Proc::SettingsResizer>> all;
        // With nothing loaded the list is empty, so a caller's size check fails instead of a null
        // item being dereferenced.
        if (!viewer->item)
            return all;
        for (const auto& stream : viewer->item->GetActiveItem()->GetVideoEditStreams())
            for (const auto& e : stream->GetEntries())
                if (auto r = std::dynamic_pointer_cast<Proc::SettingsResizer>(e.settings))
                    all.push_back(r);
        return all;
    }

    // Puts the sample video under a chosen name into the temporary folder, so that outputs written
    // beside the source land there too. `QFile::copy` does not overwrite, so a name can be used
    // once per folder.
    QString Copy(const QString& folder, const QString& name)
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        // A non-fatal check, since googletest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), path));
        return path;
    }

    App::ApplicationContext top;
    std::shared_ptr<FakeFrameViewerController> viewer = std::make_shared<FakeFrameViewerController>();
    std::shared_ptr<AI::Adapters::AIUpscalingMediaInfoController> mediaInfo = std::make_shared<AI::Adapters::AIUpscalingMediaInfoController>();
    std::shared_ptr<FakeTranscoder> runner = std::make_shared<FakeTranscoder>();
    // Runs through the fake, so a started upscaling stays open until the test reports its result.
    std::shared_ptr<AI::Adapters::AIUpscalingController> controller = std::make_shared<AI::Adapters::AIUpscalingController>(runner);
    std::shared_ptr<FakeAIUpscalingWindowPresenter> window = std::make_shared<FakeAIUpscalingWindowPresenter>();
    std::shared_ptr<FakeAIUpscalingMessagePresenter> messages = std::make_shared<FakeAIUpscalingMessagePresenter>();
    std::shared_ptr<FakeAIUpscalingSettingsManager> settings = std::make_shared<FakeAIUpscalingSettingsManager>();
    // Declared after the objects it is given, so it is destroyed before the fixture lets go of
    // them.
    std::unique_ptr<AI::UseCases::AIUpscalingInteractor> interactor;
    std::vector<ioPath> revealed;
    int quits = 0;
    // Deleted with everything in it when the test ends, including copies, outputs and folders made
    // by the workflow.
    QTemporaryDir dir;
};

// --- the resizer of each factor -------------------------------------------------------------

struct FactorRow {
    const char* name;
    // Whether the loader offers a model; passed to `Make`.
    bool models;
    void (Observer::*choose)();
    const char* impl;
    int mode;
    // Compared only when the mode is the custom scale. The rows that expect a model leave it at 0.
    double scale;
    // The exact text the resizer must carry, empty where the plain scaler is expected.
    std::string model;
};

class Factors : public Workflow, public testing::WithParamInterface<FactorRow> {};

TEST_P(Factors, GiveOneResizerPerVideoStream)
{
    const FactorRow& row = GetParam();
    Make(row.models);
    Add(MediaFixture::Path(Media::Mp4));
    ASSERT_TRUE(viewer->item);
    // The sample's first preview is still unanswered here, so the choice must reach the resizer
    // without waiting for a frame.
    User([&](Observer* o) { (o->*row.choose)(); });
    const auto resizers = Resizers();
    // Changing the factor must replace the resizer, not add a second one beside the default.
    ASSERT_EQ(resizers.size(), 1u);
    EXPECT_EQ(resizers[0]->GetImplName(), row.impl);
    EXPECT_EQ(resizers[0]->GetMode(), row.mode);
    EXPECT_EQ(resizers[0]->GetModelData(), row.model);
    if (row.mode == Proc::SettingsResizer::MODE_CUSTOM_SCALE) {
        EXPECT_DOUBLE_EQ(resizers[0]->GetCustomScale(), row.scale);
    }
    EXPECT_TRUE(controller->IsEffectFinded());
}

// Without a model each factor becomes a custom scale of 2, 4 or 8. With models, x2 and x4 carry
// theirs, while x8 still expects the plain scaler and empty model data even though the loader
// would return "model x8".
INSTANTIATE_TEST_SUITE_P(
    Rows, Factors,
    testing::Values(FactorRow{"x2WithoutModel", false, &Observer::OnX2UpscaleRequested, "FFMPEG", 1, 2.0, ""},
                    FactorRow{"x4WithoutModel", false, &Observer::OnX4UpscaleRequested, "FFMPEG", 1, 4.0, ""},
                    FactorRow{"x8WithoutModel", false, &Observer::OnX8UpscaleRequested, "FFMPEG", 1, 8.0, ""},
                    FactorRow{"x2WithModel", true, &Observer::OnX2UpscaleRequested, "NEUROVANE", 0, 0, "model x2"},
                    FactorRow{"x4WithModel", true, &Observer::OnX4UpscaleRequested, "NEUROVANE", 0, 0, "model x4"},
                    FactorRow{"x8WithModels", true, &Observer::OnX8UpscaleRequested, "FFMPEG", 1, 8.0, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// --- limits ---------------------------------------------------------------------------------

struct SizeRow {
    std::uint32_t width, height;
    bool tooBig, warned;
};

class Limits : public testing::TestWithParam<SizeRow> {};

TEST_P(Limits, OfTheOutputAndTheWarning)
{
    EXPECT_EQ(AI::UseCases::IsTooBig(GetParam().width, GetParam().height), GetParam().tooBig);
    EXPECT_EQ(AI::UseCases::NeedsResolutionWarning(GetParam().width, GetParam().height), GetParam().warned);
}

// 8192x5120 is the largest size allowed, and one more pixel on either side is too big. The warning
// starts at 1920x1080: 1079 lines at that width pass, 1921x100 warns on its width, and the
// portrait 1080x1920 passes although it has as many pixels.
INSTANTIATE_TEST_SUITE_P(Sizes, Limits,
                         testing::Values(SizeRow{8192, 5120, false, true}, SizeRow{8193, 5120, true, true}, SizeRow{8192, 5121, true, true},
                                         SizeRow{1920, 1080, false, true}, SizeRow{1920, 1079, false, false},
                                         SizeRow{1080, 1920, false, false}, SizeRow{1921, 100, false, true}));

TEST_F(Workflow, ALargeSourceIsWarnedAndEightTimesItIsTooBigToPreview)
{
    Make(false);
    // Makes the fake viewer report a large frame for the small sample file. It must be set before
    // `Add`, which triggers the size checks.
    viewer->input = {1920, 1080};
    Add(MediaFixture::Path(Media::Mp4));
    EXPECT_TRUE(window->warning);
    // The default factor is 2, so 1920x1080 becomes 3840x2160, which is within the limit and still
    // previewed.
    EXPECT_EQ(window->output, (std::pair<std::uint32_t, std::uint32_t>{3840, 2160}));
    viewer->AnswerAll();
    // Eight times the source is 15360x8640, beyond both 8192 and 5120, so the preview is refused
    // with an error and the old frame is cleared.
    User([](Observer* o) { o->OnX8UpscaleRequested(); });
    EXPECT_EQ(window->State(), AI::Entity::VIEW_TOO_BIG);
    EXPECT_EQ(messages->bigSizeErrors, 1);
    EXPECT_GE(window->cleared, 1);
}

// --- the output name ------------------------------------------------------------------------

TEST_F(Workflow, TheOutputGoesIntoTheChosenFolderUnderAFreeName)
{
    const QString source = Copy(dir.filePath("A"), "clip.mov");
    // The test never creates this folder; starting the upscaling has to.
    window->destination = ioPath::from(dir.filePath("F"));
    Make(false);
    Add(source);
    ASSERT_TRUE(viewer->item);
    viewer->AnswerAll();
    User([](Observer* o) { o->OnUpscaleStartRequested(); });
    const ioPath expected = ioPath::from(dir.filePath("F/Upscale_clip.mov"));
    EXPECT_EQ(viewer->item->GetFullDestinationPath(), expected);
    EXPECT_EQ(runner->starts, 1);
    EXPECT_TRUE(window->closeBlock);

    // A second run beside an existing result keeps it and takes a free name.
    QFile existing(expected.toQString());
    // Opening for writing creates the file but no folders, so this also proves that the first
    // start made the folder.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("earlier result");
    existing.close();
    // The first run was never reported as finished, so the fake is set ready by hand before the
    // second start.
    runner->ready = true;
    User([](Observer* o) { o->OnUpscaleStartRequested(); });
    // The taken name gets a number before the extension: Upscale_clip.mov becomes
    // Upscale_clip_1.mov.
    EXPECT_EQ(viewer->item->GetFullDestinationPath(), ioPath::from(dir.filePath("F/Upscale_clip_1.mov")));
}

TEST_F(Workflow, AFolderThatCannotBeMadeSendsTheOutputBesideTheSource)
{
    const QString source = Copy(dir.filePath("A"), "clip.mov");
    window->destination = ioPath::from(source + "/F");  // under a file: never a folder
    Make(false);
    Add(source);
    viewer->AnswerAll();
    User([](Observer* o) { o->OnUpscaleStartRequested(); });
    EXPECT_EQ(viewer->item->GetFullDestinationPath(), ioPath::from(dir.filePath("A/Upscale_clip.mov")));
}

// What separates the two halves is when the file appears: kept.mov exists before the start and
// must survive the failure, made.mov appears after the start and must be removed.
TEST_F(Workflow, AFailedRunDeletesOnlyWhatItMade)
{
    const QString source = Copy(dir.filePath("A"), "clip.mov");
    Make(false);
    Add(source);
    viewer->AnswerAll();
    auto item = viewer->item;
    // An earlier file at the very path the run was given stays.
    const QString earlier = dir.filePath("A/kept.mov");
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // Set by hand and followed by a direct start on the controller, because a start requested
    // through the window would choose a free name and never meet the existing file.
    item->SetFullDestinationPath(ioPath::from(earlier));
    controller->UpscalingStart();
    // The result reported next is the same one a successful run gives, so the error stored on the
    // item is what turns this run into a failure. It must be set before the report.
    item->GetActiveItem()->SetProcessingError(Proc::ProcessingError(Proc::TRANSCODING_EXCEPTION, "failed"));
    runner->ReportResult({true, false, {}});
    Drain();
    EXPECT_TRUE(QFile::exists(earlier));
    EXPECT_EQ(messages->upscaleErrors, 1);
    // The file stays loaded after a failure, which lets the second half start again with the same
    // item.
    EXPECT_EQ(window->State(), AI::Entity::VIEW_LOADED);

    // A file the run made goes.
    const QString made = dir.filePath("A/made.mov");
    item->SetFullDestinationPath(ioPath::from(made));
    controller->UpscalingStart();
    // Created after the start, in place of the output a real engine would have begun to write.
    QFile m(made);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.close();
    // Here the result itself says failure.
    runner->ReportResult({false, false, {}});
    Drain();
    EXPECT_FALSE(QFile::exists(made));
}

TEST_F(Workflow, ASuccessRevealsTheOutputAndEmptiesTheWindow)
{
    const QString source = Copy(dir.filePath("A"), "clip.mov");
    Make(false);
    Add(source);
    viewer->AnswerAll();
    // A factor other than the default, so that the reset to x2 after the success can be seen.
    User([](Observer* o) { o->OnX4UpscaleRequested(); });
    // The new factor asks for a new preview, which is answered before the start is requested.
    viewer->AnswerAll();
    User([](Observer* o) { o->OnUpscaleStartRequested(); });
    EXPECT_EQ(window->State(), AI::Entity::VIEW_RUNNING);
    // The values must pass through unchanged: 42 percent and 3725 seconds, that is 1 hour, 2
    // minutes and 5 seconds.
    runner->ReportProgress(42, 3725);
    Drain();
    ASSERT_FALSE(window->progress.empty());
    EXPECT_EQ(window->progress.back().percent, 42);
    EXPECT_EQ(window->progress.back().remainingSeconds, 3725);
    runner->ReportResult({true, false, {}});
    Drain();
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0], ioPath::from(dir.filePath("A/Upscale_clip.mov")));
    EXPECT_EQ(window->State(), AI::Entity::VIEW_EMPTY);
    EXPECT_EQ(window->factor, Converter::Entity::SCALE_X2);
    EXPECT_FALSE(window->closeBlock);
    EXPECT_TRUE(messages->completed.empty());  // the file manager shows it
}

TEST_F(Workflow, WithoutAFileManagerASuccessSaysWhereTheOutputWent)
{
    const QString source = Copy(dir.filePath("A"), "clip.mov");
    AI::UseCases::AIUpscalingInteractor::Environment env;
    env.loadModel = [](Converter::Entity::ScaleFactor) { return std::string(); };
    env.appBitDepth = [] { return 0; };
    // False means that nothing could show the output. This is the one difference that matters from
    // `Make`, and it must lead to a message with the path instead.
    env.reveal = [](const ioPath&) { return false; };
    interactor = std::make_unique<AI::UseCases::AIUpscalingInteractor>(top, viewer, mediaInfo, controller, window, nullptr, messages,
                                                                    settings, nullptr, false, env);
    interactor->InitByDefault();
    Add(source);
    viewer->AnswerAll();
    User([](Observer* o) { o->OnUpscaleStartRequested(); });
    runner->ReportResult({true, false, {}});
    Drain();
    ASSERT_EQ(messages->completed.size(), 1u);
    EXPECT_EQ(messages->completed[0], ioPath::from(dir.filePath("A/Upscale_clip.mov")));
    EXPECT_EQ(window->State(), AI::Entity::VIEW_EMPTY);
    // Failing to reveal the file does not count as a failed upscaling.
    EXPECT_EQ(messages->upscaleErrors, 0);
}

// --- a real upscaling -----------------------------------------------------------------------

// The program's own loader over the resources it ships, so that no factor falls back to the
// default scaler unseen.
std::string ModelFile(Converter::Entity::ScaleFactor factor)
{
    std::string model = AI::Utils::LoadAIModel(factor);
    // Records the failure and still returns the empty string. Without this check the run would go
    // on with the plain scaler, and its output would have the right size all the same.
    EXPECT_FALSE(model.empty()) << "no model for x" << Converter::Entity::ScaleFactorToInt(factor);
    return model;
}

// Swaps the fake runner for the real engine and keeps the rest of the fixture. The executor
// manager is set up once per test suite, so each suite derived from this class gets its own setup
// and teardown.
class RealUpscaling : public Workflow {
protected:
    static void SetUpTestSuite() { Proc::Onnx::InitializeExecutorManager(); }
    static void TearDownTestSuite() { Proc::Onnx::DeinitializeExecutorManager(); }

    // The upscaling of the file through the engine with the shipped models; the path written.
    ioPath Upscale(const QString& source, void (Observer::*choose)())
    {
        // Must come before the interactor is built, since the interactor is handed the controller
        // at construction.
        controller = std::make_shared<AI::Adapters::AIUpscalingController>();
        AI::UseCases::AIUpscalingInteractor::Environment env;
        env.loadModel = ModelFile;
        env.appBitDepth = [] { return 0; };
        env.reveal = [this](const ioPath& p) {
            revealed.push_back(p);
            return true;
        };
        interactor = std::make_unique<AI::UseCases::AIUpscalingInteractor>(top, viewer, mediaInfo, controller, window, nullptr, messages,
                                                                        settings, nullptr, false, env);
        interactor->InitByDefault();
        Add(source);
        EXPECT_TRUE(viewer->item);
        // The check above does not end the function, so the missing item needs its own way out.
        // Callers see an empty path.
        if (!viewer->item)
            return {};
        // The viewer is still the fake one, so previews are answered by hand and only the
        // upscaling itself is real.
        viewer->AnswerAll();
        User([&](Observer* o) { (o->*choose)(); });
        viewer->AnswerAll();
        User([](Observer* o) { o->OnUpscaleStartRequested(); });
        // A deadline only against a hang; the run's end is the event waited for.
        QElapsedTimer deadline;
        deadline.start();
        // Ends when the output is revealed, when an error is shown or after 120 seconds. The
        // engine's result needs the event loop, so events are handled in slices of up to 20 ms.
        while (revealed.empty() && messages->upscaleErrors == 0 && deadline.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(messages->upscaleErrors, 0);
        // Empty after an error or a timeout, so callers assert on the path before they open it.
        return revealed.empty() ? ioPath() : revealed.back();
    }
};

TEST_F(RealUpscaling, APhotographsPreviewShowsItBeforeAndAfter)
{
    // The real viewer takes the place of the fake here, so the preview frames are truly decoded
    // and upscaled. The controller stays on the fake runner, as no upscaling is started.
    auto frames = std::make_shared<Converter::Adapters::FrameViewerController>();
    AI::UseCases::AIUpscalingInteractor::Environment env;
    env.loadModel = ModelFile;
    env.appBitDepth = [] { return 0; };
    env.reveal = [](const ioPath&) { return true; };
    interactor = std::make_unique<AI::UseCases::AIUpscalingInteractor>(top, frames, mediaInfo, controller, window, nullptr, messages,
                                                                    settings, nullptr, false, env);
    interactor->InitByDefault();
    Add(MediaFixture::Path(Media::Jpeg));
    // A deadline only against a hang; the answers are the events waited for.
    QElapsedTimer deadline;
    deadline.start();
    // Both conditions are needed: an idle viewer may not have delivered the output frame yet, and
    // a delivered frame does not mean the viewer has finished.
    while ((frames->IsBusy() || window->outputFrames == 0) && deadline.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Exactly one frame each way, so a repeated preview request would fail as well.
    ASSERT_EQ(window->inputFrames, 1);
    ASSERT_EQ(window->outputFrames, 1);
    EXPECT_EQ(window->lastInput.size(), QSize(160, 120));
    // Twice the 160x120 source, as x2 is the default factor.
    EXPECT_EQ(window->lastOutput.size(), QSize(320, 240));
    EXPECT_EQ(window->State(), AI::Entity::VIEW_LOADED);
    EXPECT_FALSE(window->closeBlock);
}

struct PictureRow {
    const char* name;
    Media source;
    void (Observer::*choose)();
    int factor;
    const char* suffix;
    const char* format;  // as Qt's image reader names it
};

// Inherits the engine setup and `Upscale` from its first base and takes its rows from the second.
class Pictures : public RealUpscaling, public testing::WithParamInterface<PictureRow> {};

TEST_P(Pictures, AreWrittenAsPicturesOfTheirKindEnlargedByTheFactor)
{
    const PictureRow& row = GetParam();
    const QString source = MediaFixture::Path(row.source);
    // Reads the size without decoding the picture; it is the base for the expected output size.
    const QSize original = QImageReader(source).size();
    ASSERT_TRUE(original.isValid());
    const ioPath written = Upscale(source, row.choose);
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(written.toQString().endsWith(row.suffix)) << written.toQString().toStdString();
    QImageReader reader(written.toQString());
    // The format is taken from the bytes and not from the file name, so a picture of another kind
    // saved under the expected suffix is caught.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format().toStdString(), row.format);
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(picture.size(), original * row.factor);
}

INSTANTIATE_TEST_SUITE_P(Rows, Pictures,
                         testing::Values(PictureRow{"JpegTwice", Media::Jpeg, &Observer::OnX2UpscaleRequested, 2, ".jpg", "jpeg"},
                                         PictureRow{"PngFourTimes", Media::Png, &Observer::OnX4UpscaleRequested, 4, ".png", "png"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The quality a JPEG file's luma quantisation table stands for on the libjpeg scale (1..100):
// the quality whose scaled standard table has the nearest sum. 0 when there is no table.
int JpegQuality(const QString& path)
{
    // Only the sum of the scaled entries is used, so it does not matter that a JPEG file stores
    // its table in zigzag order and this one is written row by row.
    static constexpr int kStandardLuma[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                              14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                              18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                              49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray d = file.readAll();
    // Reads past the end give 0, so a truncated file cannot lead outside the buffer.
    auto at = [&](int i) { return i < d.size() ? static_cast<unsigned char>(d[i]) : 0; };
    // Stays negative until a table with id 0 is found.
    long sum = -1;
    // Starts behind the two-byte start marker and steps from segment to segment. It stops at 0xDA,
    // the start of scan, because compressed data follows there and no longer a chain of segments.
    for (int i = 2; i + 4 <= d.size() && at(i) == 0xFF && at(i + 1) != 0xDA;) {
        // Big-endian, and it counts its own two bytes but not the marker. A segment with one 8-bit
        // table has 2 + 1 + 64 = 67, so the next marker is 69 bytes on.
        const int length = at(i + 2) << 8 | at(i + 3);
        // 0xDB marks quantisation tables, and one segment may hold several. For other markers the
        // condition is false at once and the segment is skipped.
        for (int j = i + 4; at(i + 1) == 0xDB && j < i + 2 + length;) {
            // The high half of the byte gives the precision, where nonzero means two bytes per
            // entry; the low half is the table id, with 0 taken as luma.
            const bool wide = at(j) >> 4;
            const bool luma = (at(j) & 15) == 0;
            long tableSum = 0;
            for (int k = 0; k < 64; ++k)
                tableSum += wide ? (at(j + 1 + 2 * k) << 8 | at(j + 2 + 2 * k)) : at(j + 1 + k);
            if (luma)
                sum = tableSum;
            // Steps over the id byte and 64 entries, 65 bytes in all, or 129 when the entries are
            // wide.
            j += 1 + (wide ? 128 : 64);
        }
        i += 2 + length;
    }
    if (sum < 0)
        return 0;
    int best = 0;
    long nearest = std::numeric_limits<long>::max();
    // Tries every quality and keeps the nearest sum. Starting at 1 also keeps the division below
    // away from zero.
    for (int q = 1; q <= 100; ++q) {
        // The libjpeg rule in percent: quality 25 gives 200 and doubles the table, 50 gives 100
        // and leaves it as it is, 75 gives 50 and halves it, 100 gives 0.
        const long scale = q < 50 ? 5000 / q : 200 - 2 * q;
        long scaled = 0;
        // Each entry is rounded and kept within 1 to 255. At quality 75 the entry 16 becomes (16 *
        // 50 + 50) / 100 = 8; at 100 every entry is raised to 1.
        for (int v : kStandardLuma)
            scaled += std::clamp((v * scale + 50) / 100, 1L, 255L);
        // A strict comparison, so of two equally near qualities the lower one is kept.
        if (std::abs(scaled - sum) < nearest) {
            nearest = std::abs(scaled - sum);
            best = q;
        }
    }
    return best;
}

struct JpegRow {
    const char* name;
    void (Observer::*choose)();
    int factor;
};

// Found by googletest through argument-dependent lookup. Without it a row would be printed as raw
// bytes, pointers included.
void PrintTo(const JpegRow& row, std::ostream* os) { *os << row.name; }

class PhotographQuality : public RealUpscaling, public testing::WithParamInterface<JpegRow> {};

// A photograph saved at quality 75, as cameras and editors write it, comes back enlarged at
// high quality, not blockier than the source.
TEST_P(PhotographQuality, IsWrittenAtHighQuality)
{
    const QString scene = QDir(dir.path()).filePath("scene.png");
    QProcess ffmpeg;
    // Draws a single test picture as a lossless PNG, so the JPEG saved from it below is the first
    // lossy step. The ffmpeg program must be on the path.
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=1", "-frames:v", "1", scene});
    // The wait also returns false when the program could not be started, and the exit code is read
    // only after it has finished.
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    const QString source = QDir(dir.path()).filePath("photo.jpg");
    ASSERT_TRUE(QImage(scene).save(source, "JPEG", 75));
    // Tries the estimate on a file of known quality before the test relies on it for the output.
    ASSERT_EQ(JpegQuality(source), 75);

    const ioPath written = Upscale(source, GetParam().choose);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(QImage(written.toQString()).size(), QSize(160, 120) * GetParam().factor);
    // A lower bound on an estimate: the output must be clearly above the source's 75, but no exact
    // setting is pinned.
    EXPECT_GE(JpegQuality(written.toQString()), 90);
}

INSTANTIATE_TEST_SUITE_P(Factors, PhotographQuality,
                         testing::Values(JpegRow{"Twice", &Observer::OnX2UpscaleRequested, 2},
                                         JpegRow{"FourTimes", &Observer::OnX4UpscaleRequested, 4}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- loading --------------------------------------------------------------------------------

TEST_F(Workflow, ARefusedFileLeavesTheLoadedOneAndAFolderIsNeverTheOldFileAgain)
{
    Make(false);
    Add(MediaFixture::Path(Media::Mp4));
    ASSERT_TRUE(viewer->item);
    // Kept to compare by identity, so reloading the same file into a new item would be noticed
    // too.
    const auto loaded = viewer->item;
    Add(MediaFixture::Path(Media::Mp3));  // no video
    EXPECT_EQ(messages->loadErrors, 1);
    EXPECT_EQ(viewer->item, loaded);
    Add(dir.path());  // a folder: refused, not the previous file loaded once more
    EXPECT_EQ(messages->loadErrors, 2);
    EXPECT_EQ(viewer->item, loaded);
}

// Keeps the last loaded item and every error in order. An error does not clear `loaded`, so the
// test checks for a missing item before its first successful load.
struct LoadRecorder : AI::UseCases::IAIUpscalingMediaInfoControllerObserver {
    void OnSuccessLoadFile(const std::shared_ptr<Entities::IItem>& item) override { loaded = item; }
    void OnErrorLoadFile(Error e) override { errors.push_back(e); }
    std::shared_ptr<Entities::IItem> loaded;
    std::vector<Error> errors;
};

TEST(MediaInfo, AnInvalidPathClearsThePreviousOne)
{
    QTemporaryDir folder;
    AI::Adapters::AIUpscalingMediaInfoController media;
    LoadRecorder recorder;
    media.RegisterEventHandler(&recorder);
    media.SetPath(ioPath::from(MediaFixture::Path(Media::Mp4)));
    // The folder replaces a valid path that was never loaded. If the old path survived, the load
    // below would succeed with the video instead of reporting that there is no path.
    media.SetPath(ioPath::from(folder.path()));
    media.LoadFile();
    EXPECT_FALSE(recorder.loaded);
    EXPECT_EQ(recorder.errors, std::vector<LoadRecorder::Error>{LoadRecorder::ERROR_NO_PATH});
    media.SetPath(ioPath::from(MediaFixture::Path(Media::Mp3)));
    media.LoadFile();
    EXPECT_EQ(recorder.errors.back(), LoadRecorder::ERROR_NO_VIDEO);
    // After two refusals a valid path must load normally.
    media.SetPath(ioPath::from(MediaFixture::Path(Media::Png)));
    media.LoadFile();
    ASSERT_TRUE(recorder.loaded);
    EXPECT_EQ(recorder.loaded->GetOutputExtension(), "png");
    // The recorder is destroyed before `media`, so its raw pointer is taken out while it still
    // exists.
    media.UnregisterEventHandler(&recorder);
}

// --- closing --------------------------------------------------------------------------------

TEST_F(Workflow, AClosingDuringAnUpscalingWaitsForTheAbortAndThenQuitsTheOnlyMode)
{
    // The second argument selects the upscaling-only mode, in which closing the window also quits
    // the program.
    Make(false, true);
    Add(MediaFixture::Path(Media::Mp4));
    viewer->AnswerAll();
    User([](Observer* o) { o->OnUpscaleStartRequested(); });
    // Asks the run to stop and shows the holding message, but must not close the window yet.
    User([](Observer* o) { o->OnCloseWindowRequested(); });
    EXPECT_TRUE(messages->holding);
    EXPECT_EQ(runner->stops, 1);
    EXPECT_EQ(window->closes, 0);
    // Reports the run as aborted, which lets the postponed closing go ahead.
    runner->ReportResult({false, true, {}});
    Drain();
    EXPECT_EQ(window->closes, 1);
    EXPECT_FALSE(messages->holding);
    // The fake window does not announce its own closing, so the test does. The quit is expected
    // after this and not at the request.
    User([](Observer* o) { o->OnCloseWindow(); });
    EXPECT_EQ(quits, 1);
}

TEST_F(Workflow, AClosingDuringAPreviewClosesWhenTheFrameArrives)
{
    Make(false);
    Add(MediaFixture::Path(Media::Mp4));
    // The preview is left unanswered on purpose, so the request below arrives while the viewer is
    // busy.
    ASSERT_TRUE(viewer->IsBusy());
    EXPECT_TRUE(window->closeBlock);
    User([](Observer* o) { o->OnCloseWindowRequested(); });
    EXPECT_EQ(window->closes, 0);
    // The arriving frame completes the postponed closing within the call, so no events need
    // draining.
    viewer->AnswerAll();
    EXPECT_EQ(window->closes, 1);
    EXPECT_FALSE(window->closeBlock);
}

}  // namespace
}  // namespace Tavrin::Test
