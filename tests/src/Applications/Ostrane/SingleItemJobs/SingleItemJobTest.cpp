// One-item jobs and subtitle extraction through the orchestrator with fake runners: what
// the window sees of a job from start to end, refusals, failures, aborts, late results,
// output names; and the preview clip's preparation of a real item.
#include "Core/FileUtils.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/Runner/TranscoderMediatorProxy.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/SingleItemJobs/PreviewClipJob.h"
#include "src/Applications/Ostrane/SingleItemJobs/SingleItemJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <glog/logging.h>

#include <mutex>

namespace Tavrin::Test {
namespace {

using Converter::PreviewClipJob;
using Converter::SingleItemJob;
using Cut = Proc::SettingsFilterCutController;
using Result = ITranscoder::TranscondingResult;

// Collects WARNING and ERROR lines while it lives.
class LogLines : public google::LogSink {
public:
    // glog keeps only the pointer, so the sink must be taken out again before the object goes. The
    // members are ready before the constructor's body adds the sink, and the destructor's body
    // removes it before they are destroyed, so send() never meets a dead mutex.
    LogLines() { google::AddLogSink(this); }
    ~LogLines() override { google::RemoveLogSink(this); }
    // Called on whichever thread logs, hence the lock. The text comes with its length and need not
    // end in a zero, so the string is built from both.
    void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&,
              const char* message, size_t length) override
    {
        if (severity < google::GLOG_WARNING)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(message, length);
    }
    // Compares whole lines, not parts of them: a test has to give the message exactly as it is
    // logged.
    bool Has(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// A job that converts what the test gives it and tells whether it was told of a success.
class RecordingJob : public SingleItemJob {
public:
    Converter::SingleItemJobType Type() const override { return Converter::SingleItemJobTypeLosslessCut; }
    // Works on a clone, so the listed item keeps its output path. When the test set no output, the
    // clone keeps the path it was copied with.
    std::shared_ptr<DataItem> PrepareItem(const std::shared_ptr<DataItem>& item) override
    {
        auto clone = item->Clone(true);
        if (!output.empty())
            clone->SetOutputPath(output);
        return clone;
    }
    // Only records the call, so that a test can tell whether the mediator took the run for a
    // success.
    void OnSuccessfullyFinished(const ioPath& path) override { succeeded.push_back(path); }

    ioPath output;
    std::vector<ioPath> succeeded;
};

// Waits the full time, since the condition never comes true. It serves the checks that something
// does not happen, which need time for a late event to show.
void Wait(int ms) { WaitUntil([] { return false; }, ms); }

class SingleItemJobTest : public testing::Test, public OrchestratorFixture {
public:
    // Uses the fixture's default runners, which are fakes: nothing is converted, and each test
    // itself says what the runner reports and when.
    SingleItemJobTest()
    {
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
        ChoosePreset("mp4_h264_480p");
    }

    // The runner for one-item jobs is the first in the list and is there before any job starts.
    // Subtitle runners are added behind it, see SubtitleRunner().
    std::shared_ptr<FakeTranscoder> OneItemRunner() const
    {
        return std::dynamic_pointer_cast<FakeTranscoder>(m_otherRunners.at(0));
    }

    std::uint32_t GivenLoadedMp4() { return GivenLoadedItems({MediaFixture::Path(Media::Mp4)}).at(0); }

    // The runner's total progress as the window last heard it.
    static Progress LastProgress(const QSignalSpy& spy) { return spy.last().at(0).value<Progress>(); }
    // Turns the recorded signals into a list of their first argument, true for a start and false
    // for an end. Comparing the whole list checks the number and the order of the signals
    // together.
    static QList<bool> Statuses(const QSignalSpy& spy)
    {
        QList<bool> values;
        for (const auto& args : spy)
            values << args.at(0).toBool();
        return values;
    }

    QString OutFile(const QString& name) const { return QDir(m_out.path()).filePath(name); }

    QTemporaryDir m_out;
};

// Follows one successful clip through its life: start, progress, 100 percent held for a moment,
// then the end with the file revealed, and at last a second start on the same runner.
TEST_F(SingleItemJobTest, PreviewClipShowsItsProgressThenEndsAfterAPauseWithItsFileRevealed)
{
    const auto uid = GivenLoadedMp4();
    const auto listItem = m_model.GetItemByUid(uid);
    QSignalSpy status(&m_window, &MainForm::PreviewClipStatusUpdated);
    QSignalSpy progress(&m_window, &MainForm::PreviewClipProgressUpdated);
    QSignalSpy starting(m_mediator.get(), &TranscoderMediator::TranscodingStarting);

    emit m_window.PreviewClipRequested(uid, 400000);

    // Checked without waiting, because the runner is started while the signal is still being
    // handled.
    ASSERT_EQ(OneItemRunner()->starts, 1);
    ASSERT_EQ(OneItemRunner()->started.size(), 1u);
    const auto clip = OneItemRunner()->started[0];
    EXPECT_NE(clip, listItem) << "the clip is a copy";
    EXPECT_EQ(clip->GetUid(), uid);
    const QString output = OutFile("Preview " + QString::fromStdString(listItem->GetTitle()) + ".mp4");
    EXPECT_EQ(clip->GetOutputPath().toQString(), output);
    // 400000 microseconds, the 0.4 s asked for, are set on the copy alone; the listed item has no
    // cut at all.
    EXPECT_EQ(clip->GetDestinationDuration(true), 400000);
    EXPECT_FALSE(listItem->GetItemSettings(Cut::CLASS_ID)) << "the list's item is not cut";
    EXPECT_EQ(Statuses(status), QList<bool>{true});
    EXPECT_EQ(starting.count(), 1);
    ASSERT_EQ(m_statistics->started.size(), 1u);
    EXPECT_EQ(m_statistics->started[0].jobType, Converter::SingleItemJobTypePreviewConversion);
    EXPECT_EQ(m_statistics->started[0].validCheckedItemsCount, 1u);

    OneItemRunner()->ReportProgress(40, 3);
    ASSERT_TRUE(WaitUntil([&] { return !progress.isEmpty(); }));
    EXPECT_EQ(LastProgress(progress).percent, 40);
    EXPECT_EQ(LastProgress(progress).remainingSeconds, 3);

    // Opening for writing makes an empty file in place of the clip the engine would have written;
    // the temporary QFile closes it at the end of the statement.
    ASSERT_TRUE(QFile(output).open(QIODevice::WriteOnly));
    OneItemRunner()->ReportResult(Result{true, false, {ioPath::from(output)}});
    // The runner last reported 40, so the 100 comes from the handling of the successful result.
    ASSERT_TRUE(WaitUntil([&] { return LastProgress(progress).percent == 100; }));
    // Started only once 100 percent has been seen, so it can measure a little less than the real
    // pause. The lower bound of 250 ms further down leaves room for that.
    QElapsedTimer sinceFull;
    sinceFull.start();
    EXPECT_EQ(LastProgress(progress).remainingSeconds, 0);
    // Still within the pause: the end must not have been signalled and nothing revealed yet.
    Wait(200);
    EXPECT_EQ(Statuses(status), QList<bool>{true}) << "100 percent stays shown for a moment";
    EXPECT_TRUE(m_desktop->revealed.empty());

    ASSERT_TRUE(WaitUntil([&] { return status.count() == 2; }));
    EXPECT_GE(sinceFull.elapsed(), 250);
    EXPECT_EQ(Statuses(status), (QList<bool>{true, false}));
    // The progress is set back to 0 with the end, so the next job does not begin with a full bar.
    EXPECT_EQ(LastProgress(progress).percent, 0);
    ASSERT_EQ(m_desktop->revealed.size(), 1u);
    EXPECT_EQ(m_desktop->revealed[0].first, m_out.path());
    EXPECT_EQ(m_desktop->revealed[0].second, QStringList{output});
    ASSERT_EQ(m_statistics->itemsFinished.size(), 1u);
    EXPECT_EQ(m_statistics->itemsFinished[0].itemUid, uid);
    EXPECT_TRUE(m_statistics->itemsFinished[0].success);
    ASSERT_EQ(m_statistics->finished.size(), 1u);
    EXPECT_TRUE(m_statistics->finished[0].success);
    EXPECT_EQ(m_statistics->finished[0].jobType, Converter::SingleItemJobTypePreviewConversion);
    EXPECT_TRUE(QFile::exists(output));

    emit m_window.PreviewClipRequested(uid, 400000);
    EXPECT_EQ(OneItemRunner()->starts, 2) << "the ended job no longer holds the runner";
}

// A request made while a job runs is dropped, not queued: the runner sees one start, and the
// statistics count one as well.
TEST_F(SingleItemJobTest, ASecondRequestWhileOneRunsIsRefusedWithALogLine)
{
    const auto uid = GivenLoadedMp4();
    QSignalSpy status(&m_window, &MainForm::PreviewClipStatusUpdated);
    LogLines log;
    emit m_window.PreviewClipRequested(uid, 400000);
    emit m_window.PreviewClipRequested(uid, 200000);

    EXPECT_EQ(OneItemRunner()->starts, 1);
    // The logged text has no space between "file" and the uid, and Has() compares the whole line,
    // so the expected string has none either.
    EXPECT_TRUE(log.Has("Another single item job is already in progress for file" + std::to_string(uid)));
    EXPECT_EQ(Statuses(status), QList<bool>{true}) << "the first job runs on";
    EXPECT_EQ(m_statistics->started.size(), 1u);
}

struct FailedRunRow {
    const char* name;
    bool outputThereBefore;  // the user's file lies where the job writes
};

class FailedRun : public SingleItemJobTest, public testing::WithParamInterface<FailedRunRow> {};

// Gives the runner's failure back to the mediator and checks everything a success would have
// caused: no 100 percent, no reveal, no success hook. The output file must exist afterwards
// exactly when it existed before the start.
TEST_P(FailedRun, IsNeitherRevealedNorReportedAsASuccessAndLeavesOnlyWhatWasThere)
{
    const auto uid = GivenLoadedMp4();
    // With overwriting on, the job keeps the name mine.mp4 even when the user's file has it.
    // Otherwise the run would get another name and the user's file would never be at stake.
    SetSetting(Settings::overWriteExistingFiles, true);
    const QString output = OutFile("mine.mp4");
    if (GetParam().outputThereBefore) {
        QFile users(output);
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("the user's");
    }
    auto job = std::make_shared<RecordingJob>();
    job->output = ioPath::from(output);
    job->SetItemUid(uid);
    QSignalSpy status(&m_window, &MainForm::PreviewClipStatusUpdated);
    QSignalSpy progress(&m_window, &MainForm::PreviewClipProgressUpdated);
    // Goes straight to the mediator because the window's signal would make a preview job, not the
    // recording one. The window is told through the preview clip's signals all the same.
    m_mediator->StartSingleItemJob(job);
    ASSERT_EQ(OneItemRunner()->starts, 1);
    EXPECT_EQ(OneItemRunner()->started[0]->GetOutputPath().toQString(), output) << "overwriting keeps the name";
    // What a failed engine run may leave behind.
    if (!GetParam().outputThereBefore) {
        QFile partial(output);
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    }

    OneItemRunner()->ReportResult(Result{false, false, {}});
    ASSERT_TRUE(WaitUntil([&] { return status.count() == 2; }));
    // Longer than the pause that follows a success, so a reveal that was merely delayed would be
    // caught as well.
    Wait(400);

    EXPECT_EQ(Statuses(status), (QList<bool>{true, false}));
    for (const auto& args : progress)
        EXPECT_NE(args.at(0).value<Progress>().percent, 100);
    EXPECT_TRUE(m_desktop->revealed.empty());
    EXPECT_TRUE(job->succeeded.empty()) << "no success hook, so nothing failed is exported";
    ASSERT_EQ(m_statistics->itemsFinished.size(), 1u);
    EXPECT_FALSE(m_statistics->itemsFinished[0].success);
    ASSERT_EQ(m_statistics->finished.size(), 1u);
    EXPECT_FALSE(m_statistics->finished[0].success);
    EXPECT_EQ(QFile::exists(output), GetParam().outputThereBefore);
    if (GetParam().outputThereBefore) {
        QFile users(output);
        ASSERT_TRUE(users.open(QIODevice::ReadOnly));
        // The contents are compared too: a file that was deleted and made again would still exist.
        EXPECT_EQ(users.readAll(), "the user's");
    }
    EXPECT_TRUE(QFile::exists(MediaFixture::Path(Media::Mp4)));

    // This job has no item uid set. One start was counted above, so the total of two means that
    // only one of these two calls reached the runner.
    m_mediator->StartSingleItemJob(std::make_shared<RecordingJob>());
    m_mediator->MakePreviewClip(uid, 400000);
    EXPECT_EQ(OneItemRunner()->starts, 2) << "the failed job let go of the runner";
}

INSTANTIATE_TEST_SUITE_P(Rows, FailedRun,
                         testing::Values(FailedRunRow{"OutputMadeByTheRun", false}, FailedRunRow{"UsersFile", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// An abort has two steps: the request stops the runner and reports the end to the statistics, and
// the runner's aborted result later closes the job in the window.
TEST_F(SingleItemJobTest, AbortStopsTheRunnerAndTheAbortedResultEndsTheJobAtOnce)
{
    const auto uid = GivenLoadedMp4();
    QSignalSpy status(&m_window, &MainForm::PreviewClipStatusUpdated);
    QSignalSpy progress(&m_window, &MainForm::PreviewClipProgressUpdated);
    emit m_window.PreviewClipRequested(uid, 400000);
    OneItemRunner()->ReportProgress(30, 5);
    ASSERT_TRUE(WaitUntil([&] { return !progress.isEmpty(); }));

    emit m_window.PreviewClipAborted();
    EXPECT_EQ(OneItemRunner()->stops, 1);
    // Checked before the runner has answered, so this report comes from the abort itself.
    ASSERT_EQ(m_statistics->finished.size(), 1u);
    EXPECT_TRUE(m_statistics->finished[0].stopped);
    EXPECT_FALSE(m_statistics->finished[0].success);
    EXPECT_EQ(m_statistics->firstItemReports, std::vector<std::uint32_t>{uid});

    // The second value marks the result as aborted. It ends the job without the pause and the
    // reveal of a success, and must not be reported as a second end.
    OneItemRunner()->ReportResult(Result{false, true, {}});
    ASSERT_TRUE(WaitUntil([&] { return status.count() == 2; }));
    EXPECT_EQ(LastProgress(progress).percent, 0);
    Wait(400);
    EXPECT_TRUE(m_desktop->revealed.empty());
    ASSERT_EQ(m_statistics->itemsFinished.size(), 1u);
    EXPECT_FALSE(m_statistics->itemsFinished[0].success);
    EXPECT_EQ(m_statistics->finished.size(), 1u) << "the abort already reported the end";
}

TEST_F(SingleItemJobTest, AbortWithoutARunningJobDoesNothing)
{
    emit m_window.PreviewClipAborted();
    // OneItemRunner() reads the first element with at(0), which would throw on an empty list.
    ASSERT_FALSE(m_otherRunners.empty());
    EXPECT_EQ(OneItemRunner()->stops, 0);
    EXPECT_TRUE(m_statistics->finished.empty());
    EXPECT_TRUE(m_statistics->firstItemReports.empty());
}

// An aborted job may still deliver its result after the next one has started on the same runner.
// The mediator has to tell the two apart, or the old result would end the new job.
TEST_F(SingleItemJobTest, ALateResultOfAnAbortedJobNeverEndsTheNewerOne)
{
    const auto uid = GivenLoadedMp4();
    QSignalSpy status(&m_window, &MainForm::PreviewClipStatusUpdated);
    emit m_window.PreviewClipRequested(uid, 400000);
    // A copy, taken before the second start puts its own callback in this place.
    const ITranscoder::ResultCallback lateResultOfFirst = OneItemRunner()->result;
    emit m_window.PreviewClipAborted();
    emit m_window.PreviewClipRequested(uid, 300000);
    ASSERT_EQ(OneItemRunner()->starts, 2);

    // Delivered on the runner's thread, the way a real result arrives.
    FakeTranscoder::OnRunnerThread([&] { lateResultOfFirst(Result{false, true, {}}); });
    Wait(400);

    // Two starts and no end: a false in the list would mean that the old result had closed the
    // newer job.
    EXPECT_EQ(Statuses(status), (QList<bool>{true, true})) << "the window still shows the newer job running";
    LogLines log;
    // A third request serves as a probe. It is refused only while a job holds the runner, so the
    // refusal proves that the second one is still current.
    emit m_window.PreviewClipRequested(uid, 200000);
    EXPECT_EQ(OneItemRunner()->starts, 2) << "the newer job is still the current one";
    EXPECT_TRUE(log.Has("Another single item job is already in progress for file" + std::to_string(uid)));
}

// A runner that is not ready is found out before anything is announced: the user gets an alert,
// while the window gets no status signal and the statistics no start.
TEST_F(SingleItemJobTest, RunnerNotReadyShowsTheErrorAndStartsNothing)
{
    const auto uid = GivenLoadedMp4();
    OneItemRunner()->ready = false;
    QSignalSpy status(&m_window, &MainForm::PreviewClipStatusUpdated);
    LogLines log;
    AlertSeen seen;
    // Set up before the request, since the checks right after it expect the alert to have been
    // shown and answered.
    WatchForAlert(seen, QMessageBox::Ok);
    emit m_window.PreviewClipRequested(uid, 400000);

    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.text.startsWith("Could not start conversion: unknown error occured. Contact ")) << seen.text.toStdString();
    EXPECT_TRUE(log.Has("Single item transcoder wasn't ready."));
    EXPECT_EQ(OneItemRunner()->starts, 0);
    EXPECT_EQ(status.count(), 0);
    EXPECT_TRUE(m_statistics->started.empty());
}

TEST_F(SingleItemJobTest, AJobForAnItemNoLongerListedStartsNothing)
{
    // No item is loaded in this test, so no uid can match.
    emit m_window.PreviewClipRequested(987654, 400000);
    EXPECT_EQ(OneItemRunner()->starts, 0);
    EXPECT_TRUE(m_statistics->started.empty());
}

// The item's state and the choice of what follows the batch, with whether the item is expected at
// the export manager.
struct ExportRow {
    const char* name;
    bool finishedBefore;
    bool whenCompleteAction;
    bool exported;
};

class FinishedItemExport : public SingleItemJobTest, public testing::WithParamInterface<ExportRow> {};

// The preview job starts in every row; only the handing over of the earlier finished item depends
// on its status and on the action chosen for when the batch is done.
TEST_P(FinishedItemExport, AnItemFinishedEarlierGoesToTheExportManagerUnlessAnActionFollowsTheBatch)
{
    const auto uid = GivenLoadedMp4();
    if (GetParam().finishedBefore)
        m_model.GetItemByUid(uid)->SetStatus(DataItemStatusFinished);
    // Has to come before the request, which is the moment when the decision is made.
    if (GetParam().whenCompleteAction)
        emit m_window.WhenCompleteModeChanged(ShutDown);
    emit m_window.PreviewClipRequested(uid, 400000);
    EXPECT_EQ(OneItemRunner()->starts, 1);
    EXPECT_EQ(m_export->exported, GetParam().exported ? std::vector<std::uint32_t>{uid} : std::vector<std::uint32_t>{});
}

// The second row differs from the first only in the action, so the missing export is due to that
// alone.
INSTANTIATE_TEST_SUITE_P(Rows, FinishedItemExport,
                         testing::Values(ExportRow{"Finished", true, false, true},
                                         ExportRow{"FinishedButShutDownAfter", true, true, false},
                                         ExportRow{"NotFinished", false, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The two refusals are tried one at a time: the modules are made ready again before the folder is
// made to refuse, so each request fails for its own reason. The third request starts and shows
// that neither refusal left a job behind that would block the runner.
TEST_F(SingleItemJobTest, NoStartWhenTheExportModulesOrTheFolderRefuse)
{
    const auto uid = GivenLoadedMp4();
    m_export->modulesReady = false;
    emit m_window.PreviewClipRequested(uid, 400000);
    m_export->modulesReady = true;
    m_destination->canCreate = false;
    emit m_window.PreviewClipRequested(uid, 400000);
    EXPECT_EQ(OneItemRunner()->starts, 0);
    m_destination->canCreate = true;
    emit m_window.PreviewClipRequested(uid, 400000);
    EXPECT_EQ(OneItemRunner()->starts, 1);
    EXPECT_GE(m_destination->saved, 1);
}

struct NameRow {
    const char* name;
    bool overwrite;
    bool sameAsSourceButCase;  // else a name in the output folder that exists
    bool madeUnique;
};

class OutputName : public SingleItemJobTest, public testing::WithParamInterface<NameRow> {};

// Covers when the mediator changes a job's output name: if the file exists and overwriting is off,
// and always if the name is that of the source, even with overwriting on.
TEST_P(OutputName, IsMadeFreeUnlessOverwritingAndNotTheSource)
{
    const auto uid = GivenLoadedMp4();
    SetSetting(Settings::overWriteExistingFiles, GetParam().overwrite);
    const QString source = MediaFixture::Path(Media::Mp4);
    QString wanted;
    if (GetParam().sameAsSourceButCase) {
        // The source's own path with the suffix in capitals. Where the file system ignores case
        // this is the source file itself, so writing there would destroy it.
        wanted = QFileInfo(source).absolutePath() + "/" + QFileInfo(source).completeBaseName() + ".MP4";
    } else {
        wanted = OutFile("taken.mp4");
        QFile taken(wanted);
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    auto job = std::make_shared<RecordingJob>();
    job->output = ioPath::from(wanted);
    job->SetItemUid(uid);
    m_mediator->StartSingleItemJob(job);
    ASSERT_EQ(OneItemRunner()->starts, 1);
    const QString used = OneItemRunner()->started[0]->GetOutputPath().toQString();
    if (GetParam().madeUnique) {
        // Compared in lower case, since a name that differs only in case would still be the same
        // file on some systems.
        EXPECT_NE(used.toLower(), wanted.toLower());
        // taken.mp4 becomes "taken (1).mp4". In the source row the new name has to end in a small
        // ".mp4" too, although ".MP4" was asked for.
        EXPECT_TRUE(used.endsWith(" (1).mp4")) << used.toStdString();
        EXPECT_FALSE(QFile::exists(used));
    } else {
        EXPECT_EQ(used, wanted);
    }
    EXPECT_EQ(OneItemRunner()->overwrite, GetParam().overwrite) << "the runner keeps to the same rule";
}

// Only the middle row may keep its name: the file is there, but overwriting is on and it is not
// the source.
INSTANTIATE_TEST_SUITE_P(Rows, OutputName,
                         testing::Values(NameRow{"OverwriteOffExisting", false, false, true},
                                         NameRow{"OverwriteOnExisting", true, false, false},
                                         NameRow{"OverwriteOnSourceInOtherCase", true, true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// The preview clip's copy of a real item.
class PreviewClipPreparation : public testing::Test {
public:
    // Copies the sample clip under the wanted name and reads its streams, so that its durations
    // are known. The "out" folder is not made, because these tests only look at the path and write
    // nothing to it.
    std::shared_ptr<DataItem> GivenItem(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), path));
        auto item = std::make_shared<DataItem>(ioPath::from(path), VideoPreset());
        item->ExtractStreamsInfo();
        // completeBaseName() drops the last suffix only: Trip.Day1.mkv.mp4 gives
        // out/Trip.Day1.mkv.mp4, which still has the inner ".mkv".
        item->SetOutputPath(ioPath::from(m_dir.filePath("out/" + QFileInfo(name).completeBaseName() + ".mp4")));
        return item;
    }

    // Sets the length, in microseconds, before the item is prepared, and returns the job's copy;
    // the job itself is not needed after that.
    std::shared_ptr<DataItem> Prepare(const std::shared_ptr<DataItem>& item, std::int64_t clip)
    {
        PreviewClipJob job;
        job.SetClipDuration(clip);
        return job.PrepareItem(item);
    }

    QTemporaryDir m_dir;
};

TEST_F(PreviewClipPreparation, AnUncutItemGetsTheClipsOwnCut)
{
    const auto item = GivenItem("Holiday.mp4");
    const auto full = item->GetDestinationDuration(true);
    const auto clip = Prepare(item, 400000);
    EXPECT_EQ(clip->GetDestinationDuration(true), 400000);
    const auto cut = std::dynamic_pointer_cast<Cut>(clip->GetItemSettings(Cut::CLASS_ID));
    ASSERT_TRUE(cut);
    // The first interval drops the whole item, the second brings back 0 to 0.4 s. The last value
    // says whether the interval is dropped, as in the user's cut of the next test.
    EXPECT_EQ(cut->GetIntervals(), (std::vector<Cut::Interval>{{0, Cut::WHOLE_ITEM, 0, true}, {0, 400000, 0, false}}));
    EXPECT_EQ(clip->GetOutputPath().toQString(), m_dir.filePath("out/Preview Holiday.mp4"));
    EXPECT_EQ(item->GetDestinationDuration(true), full);
    EXPECT_FALSE(item->GetItemSettings(Cut::CLASS_ID));
}

// The clip shows the beginning of what the user would get, not of the source. With the first 0.2 s
// dropped, a clip of 0.3 s covers the source from 0.2 to 0.5 s.
TEST_F(PreviewClipPreparation, AnItemCutByTheUserIsShortenedThroughItsOwnCut)
{
    const auto item = GivenItem("Holiday.mp4");
    auto users = std::make_shared<Cut>();
    users->AddInterval(0, 200000, Cut::NOPTS, true);  // the user dropped the first 0.2 s
    item->SetItemSettings(users);
    const auto usersOutput = item->GetDestinationDuration(true);

    const auto clip = Prepare(item, 300000);
    EXPECT_EQ(clip->GetDestinationDuration(true), 300000);
    const auto cut = std::dynamic_pointer_cast<Cut>(clip->GetItemSettings(Cut::CLASS_ID));
    ASSERT_TRUE(cut);
    // Time 0 of the clip maps to 200000 in the source, the end of the part the user dropped.
    EXPECT_EQ(cut->Result2Source(0), 200000) << "the clip starts where the user's output starts";
    EXPECT_EQ(item->GetDestinationDuration(true), usersOutput) << "the list's item keeps the user's cut";
    // Still the single interval the user added. Had the copy shared the cut object with the listed
    // item, the clip's own intervals would turn up here.
    EXPECT_EQ(std::dynamic_pointer_cast<Cut>(item->GetItemSettings(Cut::CLASS_ID))->GetIntervals().size(), 1u);
}

TEST_F(PreviewClipPreparation, AClipLongerThanTheItemIsTheWholeItem)
{
    const auto item = GivenItem("Holiday.mp4");
    // 30 s, far more than the sample clip lasts. The copy then gets no cut at all instead of one
    // that reaches past the end.
    const auto clip = Prepare(item, 30000000);
    EXPECT_EQ(clip->GetDestinationDuration(true), item->GetDestinationDuration(true));
    EXPECT_FALSE(clip->GetItemSettings(Cut::CLASS_ID));
}

TEST_F(PreviewClipPreparation, ADottedPartOfTheTitleGivesWayToThePresetsExtension)
{
    // The output path comes in as Trip.Day1.mkv.mp4. Both suffixes give way to the one ".mp4",
    // while ".Day1", which is no file type, stays in the name.
    const auto clip = Prepare(GivenItem("Trip.Day1.mkv.mp4"), 400000);
    EXPECT_EQ(clip->GetOutputPath().filename().toQString(), "Preview Trip.Day1.mp4");
}

// Subtitle tracks through the orchestrator, with a fake subtitle runner.
class SubtitleExtractionTest : public SingleItemJobTest {
public:
    // The runner made last, or null as long as the list holds only the one-item runner. Tests
    // assert on it first, as using the null pointer would end the whole run.
    std::shared_ptr<FakeTranscoder> SubtitleRunner() const
    {
        return m_otherRunners.size() > 1 ? std::dynamic_pointer_cast<FakeTranscoder>(m_otherRunners.back()) : nullptr;
    }
    // The fixture's statistics note their calls as texts in order; this counts the ones for a
    // subtitle extraction.
    long SubtitleReports() const
    {
        return std::count(m_statistics->events.begin(), m_statistics->events.end(), "subtitles extracted");
    }
    Converter::Transcoder::Adapters::TranscoderMediatorProxy* Proxy() const
    {
        return Converter::Transcoder::Adapters::TranscoderMediatorProxy::GetInstance();
    }
};

TEST_F(SubtitleExtractionTest, ASubRipTrackIsWrittenBesideTheOutputAndRevealed)
{
    const auto uid = GivenLoadedMp4();
    const std::string title = m_model.GetItemByUid(uid)->GetTitle();
    QSignalSpy started(m_mediator.get(), &TranscoderMediator::StartExtractSubtitles);
    QSignalSpy completed(Proxy(), &Converter::Transcoder::Adapters::TranscoderMediatorProxy::SubtitlesExtracted);

    // Track 1 is asked for rather than 0, so that a track number lost on the way would be noticed.
    // The codec name "subrip" turns into the format "srt", which is also the suffix of the file.
    Proxy()->ExtractSubtitlesTrack(uid, 1, "subrip", "eng");

    ASSERT_TRUE(SubtitleRunner());
    ASSERT_EQ(SubtitleRunner()->extractions.size(), 1u);
    const auto& asked = SubtitleRunner()->extractions[0];
    const QString target = OutFile(QString::fromStdString(title) + "_eng.srt");
    EXPECT_EQ(asked.target.toQString(), target);
    EXPECT_EQ(asked.format, "srt");
    EXPECT_EQ(asked.track, 1u);
    EXPECT_EQ(asked.item->GetUid(), uid);
    EXPECT_NE(asked.item, m_model.GetItemByUid(uid)) << "a copy of the item";
    EXPECT_EQ(started.count(), 1);
    // An extraction that starts is counted twice over, as a subtitle extraction and as a started
    // conversion.
    EXPECT_EQ(SubtitleReports(), 1);
    EXPECT_EQ(m_statistics->started.size(), 1u);

    // The target is passed back as the runner's output; the signal and the reveal then have to
    // name that same path.
    SubtitleRunner()->ReportResult(Result{true, false, {asked.target}});
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }));
    EXPECT_EQ(completed[0][0].toString(), target);
    ASSERT_EQ(m_desktop->revealed.size(), 1u);
    EXPECT_EQ(m_desktop->revealed[0].first, m_out.path());
    EXPECT_EQ(m_desktop->revealed[0].second, QStringList{target});
}

TEST_F(SubtitleExtractionTest, AFailedOrAbortedExtractionRevealsAndReportsNothing)
{
    const auto uid = GivenLoadedMp4();
    QSignalSpy completed(Proxy(), &Converter::Transcoder::Adapters::TranscoderMediatorProxy::SubtitlesExtracted);
    m_mediator->ExtractSubtitlesTrack(uid, 0, "ass", "eng");
    ASSERT_TRUE(SubtitleRunner());
    // Kept in a variable because SubtitleRunner() returns the newest runner, which the next
    // request replaces.
    const auto first = SubtitleRunner();
    EXPECT_EQ(first->extractions.at(0).format, "ass");
    // The first extraction has not ended yet. Unlike one-item jobs, a second one is not refused
    // but runs beside it.
    m_mediator->ExtractSubtitlesTrack(uid, 0, "ssa", "eng");
    EXPECT_NE(SubtitleRunner(), first) << "each extraction gets a runner of its own";
    EXPECT_EQ(SubtitleRunner()->extractions.at(0).format, "ssa");

    // One plain failure and one abort, so both ways of ending without a file are covered.
    first->ReportResult(Result{false, false, {}});
    SubtitleRunner()->ReportResult(Result{false, true, {}});
    Wait(200);
    EXPECT_EQ(completed.count(), 0);
    EXPECT_TRUE(m_desktop->revealed.empty());
}

// "mov_text" is none of the codecs the tests above extract as srt, ass or ssa. The request is
// dropped before a runner is made, so the list still holds the one-item runner alone.
TEST_F(SubtitleExtractionTest, AnotherCodecWritesNothingAndSendsNoStatistics)
{
    const auto uid = GivenLoadedMp4();
    QSignalSpy started(m_mediator.get(), &TranscoderMediator::StartExtractSubtitles);
    m_mediator->ExtractSubtitlesTrack(uid, 0, "mov_text", "eng");
    EXPECT_EQ(m_otherRunners.size(), 1u) << "no subtitle runner made";
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(SubtitleReports(), 0);
    EXPECT_TRUE(m_statistics->started.empty());
}

// The track title comes from the media file and goes into the output name, so it may hold path
// parts or control characters. Whatever it holds, the file must stay directly in the output folder
// and keep its suffix.
TEST_F(SubtitleExtractionTest, AHostileTrackTitleStaysInTheOutputFolder)
{
    const auto uid = GivenLoadedMp4();
    for (const std::string title : {"../../escape", "a/b", "..", "line\nbreak\x01", "/etc/passwd"}) {
        m_mediator->ExtractSubtitlesTrack(uid, 0, "subrip", title);
        ASSERT_TRUE(SubtitleRunner());
        const QString target = SubtitleRunner()->extractions.at(0).target.toQString();
        // A separator left in the name would show here: "a/b" would move the file into a folder
        // below, "../../escape" into one above.
        EXPECT_EQ(QFileInfo(target).absolutePath(), QDir(m_out.path()).absolutePath()) << title;
        const QString name = QFileInfo(target).fileName();
        EXPECT_FALSE(name.contains("..")) << name.toStdString();
        EXPECT_FALSE(name.contains('\n')) << name.toStdString();
        EXPECT_TRUE(name.endsWith(".srt")) << name.toStdString();
    }
}

TEST_F(SubtitleExtractionTest, NothingForAnItemNoLongerListed)
{
    m_mediator->ExtractSubtitlesTrack(987654, 0, "subrip", "eng");
    EXPECT_EQ(m_otherRunners.size(), 1u);
    EXPECT_EQ(SubtitleReports(), 0);
}

// Whether the subtitle runner made next fails to start, set before the orchestrator is.
struct SubtitleRunnerStart {
    // Lives in a base class listed ahead of OrchestratorFixture, as bases are set up in that
    // order. As a member of the test class it would not be initialised yet if the fixture's
    // constructor called the factory.
    bool fail = false;
};

// The two ways a start can go wrong: the runner says it is not ready, or it is ready and throws
// when started.
struct FailedStart {
    const char* name;
    bool ready;
    bool throws;
};

// A subtitle extraction that did not start is told to the user and is not counted as an
// extraction or a conversion.
class SubtitleStartFailure : public testing::TestWithParam<FailedStart>, public SubtitleRunnerStart, public OrchestratorFixture {
public:
    // The factory reads the flag each time it makes a runner. While it is false the runners work
    // normally, which keeps the one-item runner made with the fixture out of the failure.
    SubtitleStartFailure()
        : OrchestratorFixture({}, {}, [this](TranscoderModel&) -> std::shared_ptr<ITranscoder> {
              auto runner = std::make_shared<FakeTranscoder>();
              if (fail) {
                  runner->ready = GetParam().ready;
                  runner->throwOnStart = GetParam().throws;
              }
              return runner;
          })
    {
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
    }
    QTemporaryDir m_out;
};

// A runner that does not start must lead to exactly one alert, and the statistics must not mention
// the attempt.
TEST_P(SubtitleStartFailure, IsToldAndNotCounted)
{
    const auto uid = GivenLoadedItems({MediaFixture::Path(Media::Mp4)}).at(0);
    // Switched on only after the items are loaded, so that it applies to the subtitle runner the
    // next call makes.
    fail = true;
    // Has to exist before the extraction is asked for, since the alert comes up and is answered
    // during that call.
    AlertAnswerer answer(QMessageBox::Ok);
    m_mediator->ExtractSubtitlesTrack(uid, 0, "subrip", "eng");
    EXPECT_EQ(answer.shown, 1);
    EXPECT_TRUE(answer.lastText.startsWith("Could not extract subtitles")) << answer.lastText.toStdString();
    EXPECT_EQ(std::count(m_statistics->events.begin(), m_statistics->events.end(), "subtitles extracted"), 0);
    EXPECT_TRUE(m_statistics->started.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, SubtitleStartFailure,
                         testing::Values(FailedStart{"RunnerNotReady", false, false}, FailedStart{"RunnerThrows", true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace Tavrin::Test
