// The orchestrator's batch with a fake runner: the start checks and their alert, pause
// counting, stop and quit, what the runner's callbacks do and the end of a batch.
#include "Core/FileUtils.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

namespace Tavrin::Test {
namespace {

// Arms the watcher before running the trigger, because a modal alert keeps the trigger from
// returning until it is closed. This suits alerts that open during the trigger; one that comes
// later needs WatchForAlert directly, as in the refused shutdown test at the end.
AlertSeen CloseNextAlert(const std::function<void()>& trigger)
{
    AlertSeen seen;
    WatchForAlert(seen);
    trigger();
    return seen;
}

class BatchConversionTest : public testing::Test, public OrchestratorFixture {};

// A list in which nothing can be converted: the files to load, and whether to uncheck them
// afterwards.
struct NothingToConvert {
    const char* name;
    std::vector<Media> files;
    bool uncheck;
};

// The base already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StartChecks : public BatchConversionTest, public testing::WithParamInterface<NothingToConvert> {};

TEST_P(StartChecks, AlertAndNoStartWithoutCheckedValidItems)
{
    QStringList files;
    for (Media m : GetParam().files)
        files << MediaFixture::Path(m);
    // The EmptyList row has nothing to load and tests a window as it is at first.
    if (!files.isEmpty())
        GivenLoadedItems(files);
    if (GetParam().uncheck)
        for (const auto& item : m_model.GetCheckedItems())
            item->SetChecked(false);
    // The spy is connected before the click, so a start that slipped through would be seen.
    QSignalSpy starting(m_mediator.get(), &TranscoderMediator::TranscodingStarting);

    const AlertSeen seen = CloseNextAlert([&] { emit m_window.ConvertStartClicked(); });

    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.objectName, "selectFilesQuestionAlertBox");
    EXPECT_EQ(seen.text, "Select files for conversion");
    EXPECT_EQ(seen.informativeText, "Check the files you want to convert.");
    EXPECT_EQ(seen.closeText, "Close");
    EXPECT_EQ(m_fakeRunner->starts, 0);
    EXPECT_EQ(starting.count(), 0);
    EXPECT_TRUE(m_statistics->started.empty());
    // The status is a set of bits, so the test masks out the one it is about and ignores the
    // others.
    EXPECT_EQ(m_model.GetStatus() & TranscoderModel::StatusConverting, 0u);
}

// The three rows reach the same alert by different ways: no items, items that are not valid, and a
// valid item that is not checked.
INSTANTIATE_TEST_SUITE_P(Rows, StartChecks,
                         testing::Values(NothingToConvert{"EmptyList", {}, false},
                                         NothingToConvert{"OnlyDamagedFiles", {Media::ZeroByte, Media::TextAsMp4}, false},
                                         NothingToConvert{"NothingChecked", {Media::Mp4}, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BatchConversionTest, StartHandsTheCheckedValidItemsToTheRunner)
{
    // The zero-byte file stands between two good ones, so the runner must get the first and the
    // third, in list order.
    const auto uids = GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::ZeroByte),
                                        MediaFixture::Path(Media::Mkv)});
    // Set before the click, because the runner is given the overwrite choice at the start.
    SetSetting(Settings::overWriteExistingFiles, true);
    QSignalSpy starting(m_mediator.get(), &TranscoderMediator::TranscodingStarting);
    emit m_window.ConvertStartClicked();

    ASSERT_EQ(m_fakeRunner->starts, 1);
    // A fatal check, since the next lines index into the list.
    ASSERT_EQ(m_fakeRunner->started.size(), 2u);
    EXPECT_EQ(m_fakeRunner->started[0]->GetUid(), uids[0]);
    EXPECT_EQ(m_fakeRunner->started[1]->GetUid(), uids[2]);
    EXPECT_TRUE(m_fakeRunner->overwrite);
    EXPECT_EQ(starting.count(), 1);
    EXPECT_NE(m_model.GetStatus() & TranscoderModel::StatusConverting, 0u);
    EXPECT_EQ(m_destination->saved, 1);
    // The first folder made is recorded as an empty path, which stands for the chosen folder
    // itself.
    ASSERT_FALSE(m_destination->created.isEmpty());
    EXPECT_TRUE(m_destination->created.front().isEmpty()) << "the chosen folder is made first";
    ASSERT_EQ(m_statistics->started.size(), 1u);
    // The damaged file counts as added but not as valid: 3 added, 2 to convert.
    EXPECT_EQ(m_statistics->started[0].addedItemsCount, 3u);
    EXPECT_EQ(m_statistics->started[0].validCheckedItemsCount, 2u);
    EXPECT_FALSE(m_fakeRunner->temporaryDir.empty());
    EXPECT_TRUE(QFileInfo(m_fakeRunner->temporaryDir.toQString()).isDir()) << "the working folder exists before a batch";
}

TEST_F(BatchConversionTest, NoStartWhenExportModulesOrTheOutputFolderAreNotReady)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    // The two obstacles are tried one at a time. The modules are made ready again before the
    // second click, so that this start gets as far as the output folder.
    m_export->modulesReady = false;
    emit m_window.ConvertStartClicked();
    m_export->modulesReady = true;
    m_destination->canCreate = false;
    emit m_window.ConvertStartClicked();
    // Checked after both clicks: neither may reach the runner, the statistics or the converting
    // state.
    EXPECT_EQ(m_fakeRunner->starts, 0);
    EXPECT_TRUE(m_statistics->started.empty());
    EXPECT_EQ(m_model.GetStatus() & TranscoderModel::StatusConverting, 0u);
}

// A start that did not happen is told to the user, leaves the window ready to start again
// and never reaches the usage statistics.
TEST_F(BatchConversionTest, AFailedStartIsNotRecordedAsAConversion)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    auto* start = m_window.findChild<QWidget*>("start");
    auto* startPage = m_window.findChild<QWidget*>("startPage");
    ASSERT_TRUE(start && startPage);
    // One flag covers two failures: false means a runner that is not ready, true means a ready
    // runner that throws when started.
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "the runner throws" : "the runner is not ready");
        m_fakeRunner->ready = ready;
        m_fakeRunner->throwOnStart = ready;
        const AlertSeen seen = CloseNextAlert([&] { emit m_window.ConvertStartClicked(); });
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(m_fakeRunner->starts, 0);
        EXPECT_TRUE(m_statistics->started.empty());
        // Lets queued updates of the window run before its pages are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(m_model.GetStatus() & TranscoderModel::StatusConverting, 0u);
        EXPECT_FALSE(startPage->isHidden()) << "the window shows its start page, not the stop page";
        EXPECT_TRUE(start->isEnabled());
    }
}

TEST_F(BatchConversionTest, PausesAreCountedUntilTheNextStart)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    emit m_window.ConvertStartClicked();
    emit m_window.ConvertPauseClicked();
    // The Pausable bit is set while a running batch can be paused, so a pause clears it and a
    // resume sets it again.
    EXPECT_EQ(m_model.GetStatus() & TranscoderModel::StatusPausable, 0u) << "paused";
    emit m_window.ConvertResumeClicked();
    EXPECT_NE(m_model.GetStatus() & TranscoderModel::StatusPausable, 0u);
    emit m_window.ConvertPauseClicked();
    emit m_window.ConvertResumeClicked();
    EXPECT_EQ(m_fakeRunner->pauses, 2);
    EXPECT_EQ(m_fakeRunner->resumes, 2);

    // Stopping reports the end of the batch at once, without waiting for the runner's result.
    // Paused is true although the batch was resumed, because it tells whether there was a pause at
    // all.
    emit m_window.ConvertStopClicked();
    EXPECT_EQ(m_fakeRunner->stops, 1);
    ASSERT_EQ(m_statistics->finished.size(), 1u);
    EXPECT_TRUE(m_statistics->finished[0].stopped);
    EXPECT_TRUE(m_statistics->finished[0].paused);
    EXPECT_FALSE(m_statistics->finished[0].success);
    EXPECT_EQ(m_statistics->firstItemReports.size(), 1u);

    // The stopped batch ends as aborted: a flush, and no second end-of-batch report.
    m_fakeRunner->ReportResult({false, true, {}});
    // The result takes effect through the event loop, so the test waits for the flush. Only after
    // that do the unchanged count of reports and the empty list of desktop calls prove anything.
    ASSERT_TRUE(WaitUntil([&] { return m_export->flushes == 1; }));
    EXPECT_EQ(m_model.GetStatus() & TranscoderModel::StatusConverting, 0u);
    EXPECT_EQ(m_statistics->finished.size(), 1u);
    EXPECT_TRUE(m_desktop->calls.isEmpty());

    // The next batch counts again from zero.
    emit m_window.ConvertStartClicked();
    m_fakeRunner->ReportResult({true, false, {}});
    ASSERT_TRUE(WaitUntil([&] { return m_statistics->finished.size() == 2; }));
    // The two pauses of the first batch must not carry over into this report.
    EXPECT_FALSE(m_statistics->finished[1].paused);
    EXPECT_TRUE(m_statistics->finished[1].success);
}

TEST_F(BatchConversionTest, QuitDuringABatchReportsAStopAndAbortsTheRunner)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    emit m_window.ConvertStartClicked();
    emit m_window.ConvertPauseClicked();
    // The batch is still paused when the program quits. The report is made at once, and the runner
    // is aborted instead of being stopped in the usual way.
    emit m_window.NotifyOnQuit();
    EXPECT_EQ(m_fakeRunner->aborts, 1);
    ASSERT_EQ(m_statistics->finished.size(), 1u);
    EXPECT_TRUE(m_statistics->finished[0].stopped);
    EXPECT_TRUE(m_statistics->finished[0].paused);
}

TEST_F(BatchConversionTest, ProgressReachesTheWindowFromTheRunnerThread)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    emit m_window.ConvertStartClicked();
    m_fakeRunner->ReportProgress(42, -1);
    m_fakeRunner->ReportProgress(57, 12);
    // Waits for the later of the two reports; the remaining time checked next must come from that
    // one, 12 and not -1.
    ASSERT_TRUE(WaitUntil([&] { return m_window.GetTotalProgress().percent == 57; }));
    EXPECT_EQ(m_window.GetTotalProgress().remainingSeconds, 12);
}

// A failed item loses only what this batch wrote; a finished one goes to the export
// manager, on the GUI thread.
TEST_F(BatchConversionTest, ItemReportsDeleteOnlyOutputsOfThisBatchAndExportFinishedItems)
{
    const auto uids = GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv),
                                        MediaFixture::Path(Media::Avi)});
    const auto existing = m_model.GetItemByUid(uids[0]);
    const auto fresh = m_model.GetItemByUid(uids[1]);
    const auto finished = m_model.GetItemByUid(uids[2]);
    // Ownership of an output depends on when the file appears. This one is written before the
    // start and counts as the user's; the other one appears after the start and counts as the
    // batch's.
    const QString userFile = m_temp.filePath("users-own.mp4");
    const QString written = m_temp.filePath("written-by-batch.mp4");
    {
        // The block closes the file, so its content is on disk before the batch starts.
        QFile f(userFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    existing->SetOutputPath(ioPath::from(userFile));
    fresh->SetOutputPath(ioPath::from(written));
    // The destination rules must not move the outputs chosen above.
    existing->SetOutputPathCustom(true);
    // Without the custom flag the start could give the items other paths, and the files made here
    // would no longer be their outputs.
    fresh->SetOutputPathCustom(true);
    emit m_window.ConvertStartClicked();
    ASSERT_EQ(m_fakeRunner->starts, 1);
    // Confirms that the start kept the path. Otherwise the user's file would survive simply
    // because no item pointed to it.
    ASSERT_EQ(existing->GetOutputPath().toQString(), userFile);
    {
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial");
    }

    // The reaction to a report depends on the item's status, so the statuses are set before the
    // reports are sent.
    existing->SetStatus(DataItemStatusConversionError);
    fresh->SetStatus(DataItemStatusConversionError);
    finished->SetStatus(DataItemStatusFinished);
    m_fakeRunner->ReportItem(uids[0]);
    m_fakeRunner->ReportItem(uids[1]);
    m_fakeRunner->ReportItem(uids[2]);
    m_fakeRunner->ReportItem(987654);  // gone meanwhile: nothing happens

    EXPECT_TRUE(QFile::exists(userFile)) << "an output that was there before the batch is never deleted";
    // Checked without waiting: the partial output is gone by the time the report returns. The
    // export below does need the wait, as it is passed to another thread's event loop.
    EXPECT_FALSE(QFile::exists(written));
    ASSERT_TRUE(WaitUntil([&] { return m_export->exported.size() == 1; }));
    EXPECT_EQ(m_export->exported[0], uids[2]);
    EXPECT_TRUE(m_export->exportedOnOwnThread);
}

TEST_F(BatchConversionTest, WithAnAfterConversionActionItemsAreNeitherExportedNorDeleted)
{
    const auto uids = GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    // Chosen before the start, so the batch runs with an action pending from its beginning.
    emit m_window.WhenCompleteModeChanged(ShutDown);
    emit m_window.ConvertStartClicked();
    const auto failed = m_model.GetItemByUid(uids[0]);
    const QString written = m_temp.filePath("kept.mp4");
    // Set after the start, so the destination rules applied there cannot replace it.
    failed->SetOutputPath(ioPath::from(written));
    {
        // An empty file is enough, since the test asks only whether it still exists.
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    failed->SetStatus(DataItemStatusConversionError);
    m_model.GetItemByUid(uids[1])->SetStatus(DataItemStatusFinished);
    m_fakeRunner->ReportItem(uids[0]);
    m_fakeRunner->ReportItem(uids[1]);
    // Gives a queued export the chance to arrive, so that the empty list below means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_TRUE(m_export->exported.empty());
}

TEST_F(BatchConversionTest, UnknownAfterConversionModeKeepsTheActionButReachesTheStatistics)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    emit m_window.WhenCompleteModeChanged(Hibernate);
    // The value 3 is passed on to the statistics as it is, but the action chosen before it,
    // hibernate, stays in force and is carried out at the end of the batch.
    emit m_window.WhenCompleteModeChanged(static_cast<WhenCompleteMode>(3));
    EXPECT_EQ(m_statistics->m_whenCompleteMode, 3);
    emit m_window.ConvertStartClicked();
    m_fakeRunner->ReportResult({true, false, {}});
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }));
    EXPECT_TRUE(m_desktop->calls.contains("hibernate"));
}

// One row describes a batch and its expected end. The fields up to mode are the input, the rest is
// what must happen. Rows are filled by position, so a new field also means changing each row of
// the table.
struct BatchEnd {
    const char* name;
    bool watchFolder;
    bool success;
    bool playSound;
    bool openFolders;
    WhenCompleteMode mode;
    // expected
    const char* sound;  // "" none
    bool reveal;
    const char* action;  // "" none
    // A batch that ends in a power action expects 0 here; the other rows expect 1.
    int flushes;
};

class EndOfBatch : public BatchConversionTest, public testing::WithParamInterface<BatchEnd> {};

TEST_P(EndOfBatch, SoundRevealActionAndFlush)
{
    const BatchEnd& row = GetParam();
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    // Mode and settings are in place before the start, so the whole batch runs under them.
    m_watchFolder = row.watchFolder;
    SetSetting(Settings::playSoundAfterConversion, row.playSound);
    SetSetting(Settings::openFoldersAfterConversion, row.openFolders);
    emit m_window.WhenCompleteModeChanged(row.mode);
    emit m_window.ConvertStartClicked();
    ASSERT_EQ(m_fakeRunner->starts, 1);
    // Out of order on purpose, with two files in /out/a. The folders must come out sorted and once
    // each, while the files within a folder keep the order in which they were reported: 1.mp4
    // before 0.mp4.
    const std::vector<ioPath> outputs = {ioPath("/out/b/2.mp4"), ioPath("/out/a/1.mp4"), ioPath("/out/c/3.mp4"),
                                         ioPath("/out/a/0.mp4")};
    m_fakeRunner->ReportResult({row.success, false, outputs});
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }));

    QStringList expected;
    // Tests the first character, so an empty string adds no call.
    if (*row.sound)
        expected << QString("sound :/Sounds/%1.wav").arg(row.sound);
    if (row.reveal)
        expected << "reveal /out/a" << "reveal /out/b" << "reveal /out/c";
    if (*row.action)
        expected << row.action;
    // Comparing the whole list also checks the order, sound then folders then action, and catches
    // any call that is not expected.
    EXPECT_EQ(m_desktop->calls, expected);
    if (row.reveal) {
        ASSERT_EQ(m_desktop->revealed.size(), 3u);
        EXPECT_EQ(m_desktop->revealed[0].second, (QStringList{"/out/a/1.mp4", "/out/a/0.mp4"}));
        EXPECT_EQ(m_desktop->revealed[1].second, QStringList{"/out/b/2.mp4"});
    }
    // The flush queues behind the exports still on their way.
    WaitUntil([&] { return m_export->flushes > 0; }, row.flushes > 0 ? 5000 : 200);
    // A row that expects a flush waits up to 5000 for it. A row that expects none waits 200, which
    // gives an unwanted flush time to show up.
    EXPECT_EQ(m_export->flushes, row.flushes);
    // In watch folder mode the first-item report is left out.
    EXPECT_EQ(m_statistics->firstItemReports.size(), row.watchFolder ? 0u : 1u);
    EXPECT_EQ(m_statistics->finished[0].success, row.success);
    EXPECT_EQ(m_statistics->finished[0].watchFolderMode, row.watchFolder);
}

// A power action needs a successful batch outside watch folder mode. FailureWithShutDown plays the
// error sound and does nothing more than flush, and WatchFolderSuccess skips sound, folders and
// shutdown although its settings ask for them.
INSTANTIATE_TEST_SUITE_P(
    Table, EndOfBatch,
    testing::Values(
        BatchEnd{"SuccessWithShutDown", false, true, true, true, ShutDown, "TranscodingSuccess", true, "shut down", 0},
        BatchEnd{"SuccessWithHibernate", false, true, true, false, Hibernate, "TranscodingSuccess", false, "hibernate", 0},
        BatchEnd{"SuccessWithoutAction", false, true, true, true, DoNothing, "TranscodingSuccess", true, "", 1},
        BatchEnd{"SuccessQuiet", false, true, false, false, DoNothing, "", false, "", 1},
        BatchEnd{"FailureWithShutDown", false, false, true, true, ShutDown, "TranscodingError", false, "", 1},
        BatchEnd{"WatchFolderSuccess", true, true, true, true, ShutDown, "", false, "", 1},
        BatchEnd{"WatchFolderFailure", true, false, true, true, DoNothing, "", false, "", 1}),
    [](const auto& row) { return std::string(row.param.name); });

// Without a file manager the folders of a finished batch are named to the user, in one box
// that holds up neither the window nor the action after the batch.
class RevealAfterBatch : public BatchConversionTest, public testing::WithParamInterface<bool> {};

TEST_P(RevealAfterBatch, TheFoldersAreShownOrNamed)
{
    const bool fileManager = GetParam();
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    m_desktop->fileManagerPresent = fileManager;
    // With the sound off, the list of desktop calls holds just the folders and the action.
    SetSetting(Settings::playSoundAfterConversion, false);
    SetSetting(Settings::openFoldersAfterConversion, true);
    emit m_window.WhenCompleteModeChanged(ShutDown);
    emit m_window.ConvertStartClicked();
    m_fakeRunner->ReportResult({true, false, {ioPath("/out/b/2.mp4"), ioPath("/out/a/1.mp4")}});
    ASSERT_TRUE(WaitUntil([&] { return !m_statistics->finished.empty(); }));
    // The calls are the same with and without a file manager: showing the folders is tried in both
    // cases, and the shutdown follows either way.
    EXPECT_EQ(m_desktop->calls, (QStringList{"reveal /out/a", "reveal /out/b", "shut down"}));
    auto* told = m_window.findChild<QMessageBox*>("noFileManagerAlertBox");
    // The box exists exactly when the file manager is missing.
    ASSERT_EQ(told != nullptr, !fileManager);
    if (told) {
        // The box is still open although the shutdown was already requested, which shows that it
        // did not hold up the action.
        EXPECT_TRUE(told->isVisible());
        // The folders are listed one per line and sorted, though the batch reported /out/b first.
        EXPECT_TRUE(told->text().contains("/out/a\n/out/b")) << told->text().toStdString();
        told->close();
    }
}

// Bool() runs the test with false and true, which the names turn into Missing and Present.
INSTANTIATE_TEST_SUITE_P(FileManager, RevealAfterBatch, testing::Bool(),
                         [](const auto& row) { return std::string(row.param ? "Present" : "Missing"); });

TEST_F(BatchConversionTest, RefusedShutDownIsToldToTheUser)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    // Sound and folders are off, so the refused shutdown is the one thing left that can raise an
    // alert.
    SetSetting(Settings::playSoundAfterConversion, false);
    SetSetting(Settings::openFoldersAfterConversion, false);
    m_desktop->powerAllowed = false;
    emit m_window.WhenCompleteModeChanged(ShutDown);
    emit m_window.ConvertStartClicked();
    // Declared here and not inside CloseNextAlert, because the alert opens later, from the event
    // loop, and the watcher still writes to this object then.
    AlertSeen seen;
    WatchForAlert(seen);
    m_fakeRunner->ReportResult({true, false, {}});
    // The wait runs the event loop in which the result is handled and the alert appears.
    ASSERT_TRUE(WaitUntil([&] { return seen.shown; }, 10000));
    EXPECT_EQ(seen.objectName, "errorAlertBox");
    EXPECT_FALSE(seen.text.isEmpty());
}

}  // namespace
}  // namespace Tavrin::Test
