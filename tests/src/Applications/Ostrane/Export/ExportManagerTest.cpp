// The export manager over a test source and test modules that report from threads of
// their own: which files go to which modules, the item status every reported state
// leads to, the start check, and what a report may no longer reach.
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "src/Applications/Ostrane/Export/ExportManager.h"
#include "src/Applications/Ostrane/Export/MediaExporter/ITunesExportModule.h"
#include "mocks/FakeExportModule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace Tavrin::Test {
namespace {

using MediaExporter::ExporterTask;
using MediaExporter::ITunesExportModule;

// The media library module's own id, since the id decides what a failed export means: Failed from
// this one leads to DataItemStatusITunesMissing, from another to DataItemStatusExportFailed.
constexpr int kLibrary = ITunesExportModule::iTunesExporterId;
// An id that differs from the library's. It also shows in the announced name, "module 7".
constexpr int kOther = 7;

// Runs the GUI thread's event loop until the condition holds, because calls queued from other
// threads are delivered only while events are processed. The condition is tested before the first
// round, so one that already holds returns without delivering anything. After ten seconds it gives
// up with false, so a report that never arrives fails the test instead of hanging it.
bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Keeps items in a map and records what the manager notifies. The mutex covers only the map; the
// two public records are read by the tests without it, on the GUI thread where the notifications
// are expected.
class FakeItemSource : public IDataItemSourceChangeable {
public:
    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
    {
        // Lets a lookup come from another thread than the one that adds and removes items.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_items.find(uid);
        // Null stands for an item that is no longer in the list.
        return found == m_items.end() ? nullptr : found->second;
    }
    void NotifyItemChanged(std::uint32_t uid) override
    {
        notified.push_back(uid);
        // Once false it stays false, so a single notification from another thread is still seen at
        // the end of a test.
        notifiedOnGuiThread = notifiedOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }

    // Fills the item before it enters the map, so no lookup can meet it without its path or
    // status. The source path is the same for every item; tests tell items apart by uid and
    // output.
    std::shared_ptr<DataItem> Add(const QString& output, DataItemStatus status = DataItemStatusFinished)
    {
        auto item = std::make_shared<DataItem>(ioPath::from(QString("/sources/a.mp4")), nullptr);
        item->SetOutputPath(ioPath::from(output));
        item->SetStatus(status);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items[item->GetUid()] = item;
        return item;
    }
    void Remove(std::uint32_t uid)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Drops only the source's reference. A test that still holds the item can go on reading
        // its uid and status.
        m_items.erase(uid);
    }

    // Keeps order and duplicates: Report waits for this list to grow, and the tests compare it
    // entry by entry.
    std::vector<std::uint32_t> notified;
    bool notifiedOnGuiThread = true;

private:
    mutable std::mutex m_mutex;
    std::map<std::uint32_t, std::shared_ptr<DataItem>> m_items;
};

// The arguments of one Exported signal, kept so that they can be checked after the event loop has
// run.
struct ExportSeen {
    std::string module;
    bool success;
    std::map<std::string, std::string> parameters;
};

// Builds the manager over the fake source and modules. A test hands an item over with ExportFile,
// lets a module report on the output path, and then reads the item's status, the notifications and
// the announcements.
class ExportManagerTest : public testing::Test {
protected:
    // Modules are given in this order; the manager keeps them by exporter id.
    void GivenModules(std::vector<std::shared_ptr<FakeExportModule>> modules)
    {
        m_modules = std::move(modules);
        // One list shared by the modules, so the order of calls across them can be compared.
        for (const auto& module : m_modules)
            module->calls = m_calls;
        // The factory reads m_modules when the manager calls it, so the modules must be in place
        // before this line. The range constructor turns the fakes into pointers to the interface.
        m_manager = std::make_unique<ExportManager>(m_source, nullptr, [this] {
            return std::vector<ExportManager::ModulePtr>(m_modules.begin(), m_modules.end());
        });
        m_manager->Initialize();
        // With no context object the lambda runs directly in the thread that emits, so an
        // announcement is recorded by the time the emit returns.
        QObject::connect(m_manager.get(), &IExportManager::Exported, [this](std::string module, bool success,
                                                                            std::map<std::string, std::string> parameters) {
            m_exports.push_back({module, success, parameters});
        });
    }

    // Reports the state from the module's thread and waits until the manager took it.
    void Report(FakeExportModule& module, const ioPath& path, ExporterTask::State state)
    {
        // Taken before the report goes out, so that its own notification is what the wait sees.
        // Use this helper only for reports the manager accepts: an ignored one adds no
        // notification, and the wait runs into its time limit.
        const size_t before = m_source.notified.size();
        module.Report(path, state);
        // A failed assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(WaitUntil([&] { return m_source.notified.size() > before; }));
    }

    void TearDown() override
    {
        // The manager goes first, while its source and modules still exist. The event round then
        // delivers what is still queued before the fixture's members are destroyed.
        m_manager.reset();
        QCoreApplication::processEvents();
    }

    // Declared before the manager that is built over it, so it is destroyed after it.
    FakeItemSource m_source;
    std::shared_ptr<std::vector<std::string>> m_calls = std::make_shared<std::vector<std::string>>();
    std::vector<std::shared_ptr<FakeExportModule>> m_modules;
    std::unique_ptr<ExportManager> m_manager;
    std::vector<ExportSeen> m_exports;
};

// One status an item can have when it is handed over, and whether the enabled module should get
// its output.
struct ItemToExport {
    const char* name;
    DataItemStatus status;
    bool handed;
};

// Found by GoogleTest through the row's namespace, so a failure prints the row's name instead of
// its bytes.
void PrintTo(const ItemToExport& row, std::ostream* os) { *os << row.name; }

class ExportedStatuses : public ExportManagerTest, public testing::WithParamInterface<ItemToExport> {};

// Only a finished item's output goes out, and only to the enabled modules.
TEST_P(ExportedStatuses, OnlyFinishedItemsGoToEnabledModules)
{
    // m_modules keeps the order given here, whatever order the manager uses, so index 0 is the
    // enabled module and index 1 the disabled one.
    GivenModules({std::make_shared<FakeExportModule>(kOther, true), std::make_shared<FakeExportModule>(kLibrary, false)});
    const auto item = m_source.Add("/out/a.mp4", GetParam().status);

    // Called on the GUI thread, this hands the file over before it returns: the checks below
    // process no events first.
    m_manager->ExportFile(item->GetUid());

    if (GetParam().handed)
        EXPECT_EQ(m_modules[0]->exported, std::vector<ioPath>{item->GetOutputPath()});
    else
        EXPECT_TRUE(m_modules[0]->exported.empty());
    EXPECT_TRUE(m_modules[1]->exported.empty()) << "a disabled module gets nothing";
    // Handing a file over does not touch the status; only the reports that follow do.
    EXPECT_EQ(item->GetStatus(), GetParam().status);
}

// Only the exact status Finished passes. An item whose export failed is therefore not handed out
// by another ExportFile, and one already exporting is not handed out twice.
INSTANTIATE_TEST_SUITE_P(Rows, ExportedStatuses,
                         testing::Values(ItemToExport{"Finished", DataItemStatusFinished, true},
                                         ItemToExport{"Ready", DataItemStatusReady, false},
                                         ItemToExport{"Converting", DataItemStatusConverting, false},
                                         ItemToExport{"ConversionError", DataItemStatusConversionError, false},
                                         ItemToExport{"AlreadyExporting", DataItemStatusExporting, false},
                                         ItemToExport{"ExportFailed", DataItemStatusExportFailed, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ExportManagerTest, AMissingItemIsNotExported)
{
    GivenModules({std::make_shared<FakeExportModule>(kOther, true)});
    const auto item = m_source.Add("/out/a.mp4");
    // The test's own pointer keeps the item alive, so its uid can still be asked for while the
    // source no longer finds it.
    m_source.Remove(item->GetUid());

    m_manager->ExportFile(item->GetUid());

    EXPECT_TRUE(m_modules[0]->exported.empty());
}

// The batch runner hands finished items over from its own thread.
TEST_F(ExportManagerTest, ExportFromAnotherThreadIsCarriedToTheGuiThread)
{
    GivenModules({std::make_shared<FakeExportModule>(kOther, true)});
    const auto item = m_source.Add("/out/a.mp4");

    // The GUI thread sits in join here, so ExportFile must queue its request and return. If it
    // waited for the GUI thread, both would stand still.
    std::thread([&] { m_manager->ExportFile(item->GetUid()); }).join();
    // The queued request is carried out only once events are processed.
    ASSERT_TRUE(WaitUntil([&] { return !m_modules[0]->exported.empty(); }));
    EXPECT_TRUE(m_modules[0]->exportedOnGuiThread);

    Report(*m_modules[0], item->GetOutputPath(), ExporterTask::Done);
    EXPECT_EQ(m_exports.size(), 1u) << "the task made from the runner's request is found";
}

// One report and the status the item must have right after it. The status sums up both modules,
// not just the one that reported.
struct Step {
    int exporter;
    ExporterTask::State state;
    DataItemStatus status;  // of the item once the manager took the report
};

// A sequence of reports on one file. The list of flags stays empty when no report ends an export.
struct StateRow {
    const char* name;
    std::vector<Step> steps;
    std::vector<bool> exported;  // the success flag of each Exported, in order
};

void PrintTo(const StateRow& row, std::ostream* os) { *os << row.name; }

class ReportedStates : public ExportManagerTest, public testing::WithParamInterface<StateRow> {};

// Two enabled modules, the media library's and another, report on one file.
TEST_P(ReportedStates, ItemStatusFollowsTheWholeTaskAndEveryEndIsAnnounced)
{
    GivenModules({std::make_shared<FakeExportModule>(kLibrary, true), std::make_shared<FakeExportModule>(kOther, true)});
    const auto item = m_source.Add("/out/a.mp4");
    m_manager->ExportFile(item->GetUid());
    // The indexes follow the order in which the modules were given above.
    FakeExportModule& library = *m_modules[0];
    FakeExportModule& other = *m_modules[1];

    // The status is checked after every step, since a wrong one in between could be put right by a
    // later report.
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        Report(step.exporter == kLibrary ? library : other, item->GetOutputPath(), step.state);
        EXPECT_EQ(item->GetStatus(), step.status) << "after step " << i;
    }

    std::vector<bool> exported;
    for (const ExportSeen& e : m_exports)
        exported.push_back(e.success);
    EXPECT_EQ(exported, GetParam().exported);
    // Exactly one notification for each report, even for one that leaves the status as it was:
    // four steps give the same uid four times.
    EXPECT_EQ(m_source.notified, std::vector<std::uint32_t>(GetParam().steps.size(), item->GetUid()));
    EXPECT_TRUE(m_source.notifiedOnGuiThread) << "reports from the modules' threads are handled on the GUI thread";
}

// In ExportingWhileAnyModuleStillExports the other module's Done leaves the item Exporting, as the
// library has not ended; the library's Done then makes it Finished, and both ends are announced. A
// failure outweighs a Done that came earlier. When both modules fail, the library's status wins,
// although in that row its report comes last.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReportedStates,
    testing::Values(
        StateRow{"ExportingThenDone",
                 {{kOther, ExporterTask::Exporting, DataItemStatusExporting}, {kOther, ExporterTask::Done, DataItemStatusFinished}},
                 {true}},
        StateRow{"MediaLibraryFailure",
                 {{kLibrary, ExporterTask::Exporting, DataItemStatusExporting},
                  {kLibrary, ExporterTask::Failed, DataItemStatusITunesMissing}},
                 {false}},
        StateRow{"OtherFailureIsAFailureToo",
                 {{kOther, ExporterTask::Exporting, DataItemStatusExporting},
                  {kOther, ExporterTask::Failed, DataItemStatusExportFailed}},
                 {false}},
        StateRow{"ExportingWhileAnyModuleStillExports",
                 {{kLibrary, ExporterTask::Exporting, DataItemStatusExporting},
                  {kOther, ExporterTask::Exporting, DataItemStatusExporting},
                  {kOther, ExporterTask::Done, DataItemStatusExporting},
                  {kLibrary, ExporterTask::Done, DataItemStatusFinished}},
                 {true, true}},
        StateRow{"OneFailureFailsTheFile",
                 {{kLibrary, ExporterTask::Done, DataItemStatusFinished}, {kOther, ExporterTask::Failed, DataItemStatusExportFailed}},
                 {true, false}},
        StateRow{"MediaLibraryFailureIsNamedFirst",
                 {{kOther, ExporterTask::Failed, DataItemStatusExportFailed},
                  {kLibrary, ExporterTask::Failed, DataItemStatusITunesMissing}},
                 {false, false}},
        StateRow{"UnlistedStateLeavesTheStatus", {{kOther, ExporterTask::None, DataItemStatusFinished}}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ExportManagerTest, AnnouncementNamesTheModuleAndItsParameters)
{
    GivenModules({std::make_shared<FakeExportModule>(kOther, true)});
    const auto item = m_source.Add("/out/a.mp4");
    m_manager->ExportFile(item->GetUid());

    Report(*m_modules[0], item->GetOutputPath(), ExporterTask::Done);

    // Must stop the test when it fails, as the lines below index the first entry.
    ASSERT_EQ(m_exports.size(), 1u);
    EXPECT_EQ(m_exports[0].module, "module 7");
    EXPECT_TRUE(m_exports[0].success);
    EXPECT_EQ(m_exports[0].parameters, (std::map<std::string, std::string>{{"file", "/out/a.mp4"}}));
}

// The second item with the same output takes the task over; the first is left alone.
TEST_F(ExportManagerTest, ExportingTheSameOutputAgainReplacesTheTask)
{
    GivenModules({std::make_shared<FakeExportModule>(kOther, true)});
    const auto first = m_source.Add("/out/same.mp4");
    const auto second = m_source.Add("/out/same.mp4");
    m_manager->ExportFile(first->GetUid());
    m_manager->ExportFile(second->GetUid());

    // A report names the file only by its path, which both items share, so the path alone must
    // lead to the item exported last.
    Report(*m_modules[0], second->GetOutputPath(), ExporterTask::Exporting);

    EXPECT_EQ(second->GetStatus(), DataItemStatusExporting);
    EXPECT_EQ(first->GetStatus(), DataItemStatusFinished);
    EXPECT_EQ(m_source.notified, std::vector<std::uint32_t>{second->GetUid()});
    // Replacing the task does not hold back the second hand-over: the module gets the same path
    // twice.
    EXPECT_EQ(m_modules[0]->exported.size(), 2u);
}

// A report that has no valid goal, because the task, the item or the exporter cannot be found.
struct IgnoredReport {
    const char* name;
    bool exportFirst;   // a task exists for the file
    bool removeItem;    // its item left the list meanwhile
    int exporter;       // the id the report carries
};

void PrintTo(const IgnoredReport& row, std::ostream* os) { *os << row.name; }

class IgnoredReports : public ExportManagerTest, public testing::WithParamInterface<IgnoredReport> {};

TEST_P(IgnoredReports, ChangeNothingAndAnnounceNothing)
{
    auto library = std::make_shared<FakeExportModule>(kLibrary, true);
    GivenModules({library});
    const auto item = m_source.Add("/out/a.mp4");
    if (GetParam().exportFirst)
        m_manager->ExportFile(item->GetUid());
    if (GetParam().removeItem)
        m_source.Remove(item->GetUid());
    // Changed only after the manager has taken the module in, so the report carries an id the
    // manager does not know. In the rows with kLibrary this changes nothing.
    library->id = GetParam().exporter;

    // Sent directly and not through the fixture's Report, which would wait for a notification that
    // must not come.
    library->Report(item->GetOutputPath(), ExporterTask::Failed);
    QCoreApplication::processEvents();
    // A second round takes whatever the first one may have posted.
    QCoreApplication::processEvents();

    EXPECT_EQ(item->GetStatus(), DataItemStatusFinished);
    EXPECT_TRUE(m_exports.empty());
    EXPECT_TRUE(m_source.notified.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, IgnoredReports,
                         testing::Values(IgnoredReport{"FileNeverHandedOut", false, false, kLibrary},
                                         IgnoredReport{"ItemRemovedMeanwhile", true, true, kLibrary},
                                         IgnoredReport{"UnknownExporter", true, false, 42}),
                         [](const auto& row) { return std::string(row.param.name); });

// The answer counts only for a module that is enabled and not ready; otherwise the module is not
// asked.
struct ModuleState {
    bool enabled, ready, answer;
};

// The modules of one start check with the expected result and the number of questions each of them
// gets.
struct RecheckRow {
    const char* name;
    std::vector<ModuleState> modules;  // exporter ids 1, 2, ... in this order
    bool result;
    std::vector<int> asked;  // how often each module was asked
};

void PrintTo(const RecheckRow& row, std::ostream* os) { *os << row.name; }

class Rechecks : public ExportManagerTest, public testing::WithParamInterface<RecheckRow> {};

TEST_P(Rechecks, OnlyEnabledModulesThatAreNotReadyDecideUntilOneRefuses)
{
    std::vector<std::shared_ptr<FakeExportModule>> modules;
    int id = 0;
    for (const ModuleState& m : GetParam().modules)
        modules.push_back(std::make_shared<FakeExportModule>(++id, m.enabled, m.ready, m.answer));
    GivenModules(modules);

    EXPECT_EQ(m_manager->RecheckModules(), GetParam().result);

    std::vector<int> asked;
    for (const auto& module : m_modules) {
        asked.push_back(module->asked);
        // Disabled modules and those behind a refusal are rechecked too; a refusal ends only the
        // asking.
        EXPECT_EQ(module->rechecks, 1) << "every module looks at its environment again";
    }
    EXPECT_EQ(asked, GetParam().asked);
}

// In LaterRefusalStops module 1 is ready and not asked, module 2 is asked and agrees, module 3 is
// asked and refuses: the counts are 0, 1, 1 and the result is false. In
// FirstRefusalSparesTheOthers the second module is not asked at all. With nothing enabled there is
// nobody to refuse, so the start goes on.
INSTANTIATE_TEST_SUITE_P(
    Rows, Rechecks,
    testing::Values(RecheckRow{"NoModuleEnabled", {{false, false, false}, {false, false, false}}, true, {0, 0}},
                    RecheckRow{"EnabledAndReady", {{true, true, false}}, true, {0}},
                    RecheckRow{"NotReadyButGoesOn", {{true, false, true}}, true, {1}},
                    RecheckRow{"NotReadyAndStops", {{true, false, false}}, false, {1}},
                    RecheckRow{"FirstRefusalSparesTheOthers", {{true, false, false}, {true, false, true}}, false, {1, 0}},
                    RecheckRow{"EveryNotReadyModuleAgreesInTurn", {{true, false, true}, {true, false, true}}, true, {1, 1}},
                    RecheckRow{"LaterRefusalStops", {{true, true, true}, {true, false, true}, {true, false, false}}, false,
                               {0, 1, 1}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ExportManagerTest, FlushAndPresetsReachEveryModuleInIdOrder)
{
    // Given in falling id order, so the expected order can come only from the ids. Module 3 is
    // disabled and is still told of presets and flushes.
    GivenModules({std::make_shared<FakeExportModule>(9, true), std::make_shared<FakeExportModule>(3, false)});

    m_manager->OnPresetChanged(nullptr);
    m_manager->Flush();

    EXPECT_EQ(*m_calls, (std::vector<std::string>{"preset 3 none", "preset 9 none", "flush 3", "flush 9"}));
}

TEST_F(ExportManagerTest, WidgetsInIdOrderWithoutTheMissingOnes)
{
    auto late = std::make_shared<FakeExportModule>(9, true);
    auto none = std::make_shared<FakeExportModule>(5, true);
    auto early = std::make_shared<FakeExportModule>(2, false);
    late->widget = std::make_unique<QWidget>();
    early->widget = std::make_unique<QWidget>();
    // Taken before the manager is asked, because the widgets pass to the caller of
    // GetExporterWidgets, who deletes them at the end.
    QWidget* lateWidget = late->widget.get();
    QWidget* earlyWidget = early->widget.get();
    GivenModules({late, none, early});

    const QList<QWidget*> widgets = m_manager->GetExporterWidgets();

    EXPECT_EQ(widgets, (QList<QWidget*>{earlyWidget, lateWidget}));
    qDeleteAll(widgets);
}

// A module may outlive the manager and report late: nothing of the manager is reached.
TEST_F(ExportManagerTest, ReportsAfterTheManagerWentReachNothing)
{
    // This pointer keeps the module alive after the manager and the fixture have let go of it.
    auto module = std::make_shared<FakeExportModule>(kOther, true);
    GivenModules({module});
    const auto item = m_source.Add("/out/a.mp4");
    m_manager->ExportFile(item->GetUid());
    module->Report(item->GetOutputPath(), ExporterTask::Exporting);  // still queued

    // The manager goes while a report to it is still waiting. The event round below must then drop
    // that report instead of delivering it.
    m_manager.reset();
    m_modules.clear();
    QCoreApplication::processEvents();
    module->Report(item->GetOutputPath(), ExporterTask::Done);
    QCoreApplication::processEvents();

    // On its way out the manager has taken its listener off the module, so the late Done had
    // nobody to call.
    EXPECT_FALSE(module->HasListener());
    EXPECT_EQ(item->GetStatus(), DataItemStatusFinished);
    EXPECT_TRUE(m_source.notified.empty());
}

// The media-library application is not on this platform: its module never holds a batch
// up and takes no file.
TEST_F(ExportManagerTest, ThePlatformsOwnModuleIsDisabled)
{
    // Without a factory the manager makes its modules itself, so no fake takes part here.
    m_manager = std::make_unique<ExportManager>(m_source);
    m_manager->Initialize();
    const auto item = m_source.Add("/out/a.mp4");

    EXPECT_TRUE(m_manager->RecheckModules());
    EXPECT_TRUE(m_manager->GetExporterWidgets().isEmpty());
    m_manager->ExportFile(item->GetUid());
    QCoreApplication::processEvents();
    EXPECT_EQ(item->GetStatus(), DataItemStatusFinished);
    EXPECT_TRUE(m_source.notified.empty());
}

}  // namespace
}  // namespace Tavrin::Test
