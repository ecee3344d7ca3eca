// The orchestrator with its own export manager over a test module: a finished item of a
// batch goes to the module, the states it reports from its thread reach the item's row
// and the statistics, the batch's end flushes it, and a refusal stops the start.
#include "App/Settings/IniSettingsStore.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"
#include "mocks/FakeDesktopActions.h"
#include "mocks/FakeDestinationDirectoryMediator.h"
#include "mocks/FakeExportModule.h"
#include "mocks/FakeStatisticsHandler.h"
#include "mocks/FakeTranscoder.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "support/MediaFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using MediaExporter::ExporterTask;

// Runs the event loop until the condition holds. The limit of twenty seconds has to cover real
// media files being loaded, as well as reports from the module's thread.
bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Turns each counted export into one short text such as "module 7 done" and leaves the parameters
// out.
class ExportStatistics : public FakeStatisticsHandler {
public:
    using FakeStatisticsHandler::FakeStatisticsHandler;
    void TrackExport(const std::string& module, bool success, const std::map<std::string, std::string>&) override
    {
        exports.push_back(module + (success ? " done" : " failed"));
    }
    std::vector<std::string> exports;
};

class ExportWiringTest : public testing::Test {
protected:
    // Builds the orchestrator with fakes around it and its files in a temporary folder. What a
    // test sets on the module beforehand, such as its options widget, is in place when the
    // orchestrator takes the module in.
    void GivenOrchestrator()
    {
        m_settings = std::make_shared<App::IniSettingsStore>(m_temp.filePath("settings.ini"));
        m_statistics = std::make_shared<ExportStatistics>(m_model, ioPath(), nullptr);
        auto files = PresetsController::PresetFiles::Default();
        files.user = ioPath::from(m_temp.filePath("UserPresets.json"));
        m_presets = std::make_shared<PresetsController>(nullptr, nullptr, m_settings, files);
        TranscoderMediator::Collaborators c;
        // The first runner asked for is the one the test drives and inspects; later requests get
        // fresh fakes, so they cannot disturb its counts.
        c.makeRunner = [this] { return m_runners++ == 0 ? m_runner : std::make_shared<FakeTranscoder>(); };
        c.settings = m_settings;
        c.desktop = std::make_shared<FakeDesktopActions>();
        c.exportModules = [this] { return std::vector<std::shared_ptr<MediaExporter::IExportModule>>{m_module}; };
        c.statistics = m_statistics;
        m_settings->SetString(Settings::tavrinLibrary, m_temp.filePath("Library").toStdString());
        c.destination = std::make_shared<FakeDestinationDirectoryMediator>(m_window, m_settings);
        c.presets = m_presets;
        c.temporaryDir = m_temp.filePath("TranscoderTemp");
        m_mediator = std::make_unique<TranscoderMediator>(nullptr, m_window, m_model, ioPath(), nullptr, c);
    }

    // Adds one real file and waits until the model has it, nothing is left to load and the list
    // has its row. The row has to be waited for separately, since tests read the status through
    // it. The check is an EXPECT because a function that returns a value cannot use ASSERT.
    std::shared_ptr<DataItem> GivenLoadedItem()
    {
        m_window.AddFiles({MediaFixture::Path(Media::Mp4)});
        EXPECT_TRUE(WaitUntil([&] {
            return m_model.GetItemCount() == 1 && m_model.GetNotReadyItems().empty()
                && m_mediator->GetListModel()->GetItemCount() == 1;
        }));
        return m_model.GetItemByUid(m_model.GetFirstItemUid());
    }

    // Reads the status through the list model, as a view would, and not from the item itself.
    QVariant RowStatus(std::uint32_t uid) const
    {
        return m_mediator->GetListModel()->GetIndexByUid(uid).data(StatusRole);
    }

    // Drops the fixture's hold on the runner before the orchestrator goes, then delivers what is
    // still queued while the window and the model exist.
    void TearDown() override
    {
        m_runner.reset();
        m_mediator.reset();
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_temp;
    TranscoderModel m_model;
    // Built over the model and therefore declared after it. The orchestrator comes last in the
    // list, so it is destroyed before both.
    MainForm m_window{m_model, nullptr};
    std::shared_ptr<FakeTranscoder> m_runner = std::make_shared<FakeTranscoder>();
    int m_runners = 0;
    std::shared_ptr<App::IniSettingsStore> m_settings;
    std::shared_ptr<ExportStatistics> m_statistics;
    std::shared_ptr<PresetsController> m_presets;
    std::shared_ptr<FakeExportModule> m_module = std::make_shared<FakeExportModule>(7, true);
    std::unique_ptr<TranscoderMediator> m_mediator;
};

TEST_F(ExportWiringTest, FinishedItemIsExportedWithItsStatesShownAndCountedAndTheEndFlushes)
{
    // Set before the orchestrator is built, because the widget is put into the share menu during
    // construction.
    m_module->widget = std::make_unique<QWidget>();
    QWidget* options = m_module->widget.get();
    GivenOrchestrator();
    // The checks below go through this parent, so a null one must end the test here.
    ASSERT_NE(options->window()->parentWidget(), nullptr);
    EXPECT_EQ(options->window()->objectName(), "m_shareMenu");
    EXPECT_EQ(options->window()->parentWidget()->window(), &m_window) << "the module's options are in the share menu";
    const auto item = GivenLoadedItem();
    emit m_window.ConvertStartClicked();
    ASSERT_EQ(m_runner->starts, 1);
    EXPECT_EQ(m_module->rechecks, 1);

    // The test plays the runner's part: it sets the item's final status first and then reports the
    // item, as only a finished one is exported.
    item->SetStatus(DataItemStatusFinished);
    m_runner->ReportItem(item->GetUid());
    ASSERT_TRUE(WaitUntil([&] { return !m_module->exported.empty(); }));
    EXPECT_EQ(m_module->exported, std::vector<ioPath>{item->GetOutputPath()});

    m_module->Report(item->GetOutputPath(), ExporterTask::Exporting);
    // The row was Finished already before the export. Waiting for Exporting first makes the later
    // wait for Finished prove that Done arrived.
    ASSERT_TRUE(WaitUntil([&] { return RowStatus(item->GetUid()).toInt() == DataItemStatusExporting; }));
    m_module->Report(item->GetOutputPath(), ExporterTask::Done);
    ASSERT_TRUE(WaitUntil([&] { return RowStatus(item->GetUid()).toInt() == DataItemStatusFinished; }));
    EXPECT_EQ(m_statistics->exports, std::vector<std::string>{"module 7 done"});

    m_runner->ReportResult({true, false, {item->GetOutputPath()}});
    ASSERT_TRUE(WaitUntil([&] {
        // Searched for and not compared with the whole list, as preset calls may be recorded in it
        // too.
        return std::find(m_module->calls->begin(), m_module->calls->end(), "flush 7") != m_module->calls->end();
    }));
}

TEST_F(ExportWiringTest, AModuleThatIsNotReadyAndRefusesStopsTheStart)
{
    // Both flags are needed: a ready module is not asked, and one that agrees lets the start go
    // on.
    m_module->ready = false;
    m_module->answer = false;
    GivenOrchestrator();
    GivenLoadedItem();

    emit m_window.ConvertStartClicked();

    EXPECT_EQ(m_module->asked, 1);
    // The refusal comes before the runner and the statistics are touched, so no batch has to be
    // undone.
    EXPECT_EQ(m_runner->starts, 0);
    EXPECT_TRUE(m_statistics->started.empty());
}

TEST_F(ExportWiringTest, AConfiguredPresetReachesTheModule)
{
    GivenOrchestrator();
    // Building the orchestrator may already have passed a preset on; only the call caused below
    // should count.
    m_module->calls->clear();
    const Conf::IPresetPtr preset = m_presets->GetCurrentPreset();
    // A null preset would be recorded as "none" and not as "set".
    ASSERT_TRUE(preset);

    emit m_presets->PresetConfigured(preset);

    EXPECT_EQ(*m_module->calls, std::vector<std::string>{"preset 7 set"});
}

}  // namespace
}  // namespace Tavrin::Test
