#pragma once
// The conversion orchestrator over a real model, a real placeholder window and fakes of
// the runner, the desktop, the export manager, the output folder and the statistics.
#include "App/Settings/IniSettingsStore.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TestPresets.h"
#include "Transcoder/TranscoderModel.h"
#include "mocks/FakeDesktopActions.h"
#include "mocks/FakeDestinationDirectoryMediator.h"
#include "mocks/FakeExportManager.h"
#include "mocks/FakeStatisticsHandler.h"
#include "mocks/FakeTranscoder.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"
#include "support/MediaFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <QElapsedTimer>
#include <QListWidgetItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Tavrin::Test {

inline bool WaitUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

struct AlertSeen {
    bool shown = false;
    QString objectName, text, informativeText, closeText;
};

// Answers the next modal message box with the button (rejects it when it has none) and
// tells what it showed.
inline void WatchForAlert(AlertSeen& seen, QMessageBox::StandardButton answer = QMessageBox::Close)
{
    // Polls from the event loop, so it also runs inside the box's own loop.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&seen, timer, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        seen.shown = true;
        seen.objectName = box->objectName();
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        if (QAbstractButton* close = box->button(answer)) {
            seen.closeText = close->text();
            close->click();
        } else {
            box->reject();
        }
    });
    timer->start(10);
}

// While it lives, answers every modal message box with the button and counts them.
class AlertAnswerer {
public:
    explicit AlertAnswerer(QMessageBox::StandardButton answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++shown;
            lastText = box->text();
            lastInformativeText = box->informativeText();
            if (QAbstractButton* button = box->button(answer))
                button->click();
            else
                box->reject();
        });
        m_timer.start(10);
    }

    int shown = 0;
    QString lastText, lastInformativeText;

private:
    QTimer m_timer;
};

class OrchestratorFixture {
public:
    // prepareWindow adds to the window what must exist before the orchestrator.
    using RunnerFactory = std::function<std::shared_ptr<ITranscoder>(TranscoderModel&)>;

    // makeBatchRunner gives the batch runner (the fake one when empty); prepareWindow adds
    // to the window what must exist before the orchestrator.
    // makeOtherRunner gives the one-item and subtitle runners (fake ones when empty).
    // watchFolder replaces the process-wide watch folder, and its state is the one used.
    // Without makeOrchestrator the collaborators wait in m_collaborators for the test's own
    // orchestrator (the top-level mediator's, say), which the test names in m_orchestrator.
    explicit OrchestratorFixture(const RunnerFactory& makeBatchRunner = {},
                                 const std::function<void(MainForm&)>& prepareWindow = {},
                                 const RunnerFactory& makeOtherRunner = {},
                                 WatchFolder::WatchFolder* watchFolder = nullptr, bool makeOrchestrator = true)
        : m_runner(makeBatchRunner ? makeBatchRunner(m_model) : m_fakeRunner)
    {
        if (prepareWindow)
            prepareWindow(m_window);
        m_settings = std::make_shared<App::IniSettingsStore>(m_temp.filePath("settings.ini"));
        m_settings->SetString(Settings::tavrinLibrary, m_temp.filePath("Library").toStdString());
        m_destination = std::make_shared<FakeDestinationDirectoryMediator>(m_window, m_settings);
        m_statistics = std::make_shared<FakeStatisticsHandler>(m_model, ioPath(), nullptr);
        auto files = PresetsController::PresetFiles::Default();
        files.user = ioPath::from(m_temp.filePath("UserPresets.json"));
        m_presets = std::make_shared<PresetsController>(nullptr, nullptr, m_settings, files);
        TranscoderMediator::Collaborators c;
        c.makeRunner = [this, makeOtherRunner]() -> std::shared_ptr<ITranscoder> {
            if (m_runners++ == 0)
                return m_runner;
            m_otherRunners.push_back(makeOtherRunner ? makeOtherRunner(m_model) : std::make_shared<FakeTranscoder>());
            return m_otherRunners.back();
        };
        c.settings = m_settings;
        c.desktop = m_desktop;
        c.exportManager = m_export;
        c.statistics = m_statistics;
        c.destination = m_destination;
        c.presets = m_presets;
        c.watchFolderEnabled = [this, watchFolder] { return watchFolder ? watchFolder->IsEnabled() : m_watchFolder; };
        if (watchFolder)
            c.watchFolder = [watchFolder] { return watchFolder; };
        c.temporaryDir = m_temp.filePath("TranscoderTemp");
        if (!makeOrchestrator) {
            m_collaborators = c;
            return;
        }
        m_mediator = std::make_unique<TranscoderMediator>(nullptr, m_window, m_model, ioPath(), nullptr, c);
        m_orchestrator = m_mediator.get();
    }

    ~OrchestratorFixture()
    {
        // The orchestrator holds the last reference: its runner goes before it.
        m_runner.reset();
        m_fakeRunner.reset();
        m_otherRunners.clear();
        m_mediator.reset();
        QCoreApplication::processEvents();
    }

    // Adds the files through the window and waits until their information is loaded.
    std::vector<std::uint32_t> GivenLoadedItems(const QStringList& files)
    {
        m_window.AddFiles(files);
        const auto expected = m_model.GetItemCount();
        EXPECT_TRUE(WaitUntil([&] {
            return (m_model.GetStatus() & TranscoderModel::StatusLoading) == 0 && m_model.GetNotReadyItems().empty()
                && m_orchestrator->GetListModel()->GetItemCount() == expected;
        }));
        return m_model.GetItemUids();
    }

    void SetSetting(const std::string& key, bool value) { m_settings->SetBool(key, value); }

    // Chooses the preset as a row of the presets panel does.
    void ChoosePreset(const std::string& id)
    {
        QListWidgetItem row;
        row.setData(IPresetsWidget::PresetIdRole, QString::fromStdString(id));
        m_presets->OnCurrentPresetChanged(&row);
    }

    QTemporaryDir m_temp;
    TranscoderModel m_model;
    MainForm m_window{m_model, nullptr};
    std::shared_ptr<FakeTranscoder> m_fakeRunner = std::make_shared<FakeTranscoder>();
    std::shared_ptr<ITranscoder> m_runner;
    int m_runners = 0;
    std::vector<std::shared_ptr<ITranscoder>> m_otherRunners;  // in the order made: one-item, then subtitles
    std::shared_ptr<App::IniSettingsStore> m_settings;
    std::shared_ptr<FakeDesktopActions> m_desktop = std::make_shared<FakeDesktopActions>();
    std::shared_ptr<FakeExportManager> m_export = std::make_shared<FakeExportManager>();
    std::shared_ptr<FakeStatisticsHandler> m_statistics;
    std::shared_ptr<PresetsController> m_presets;
    std::shared_ptr<FakeDestinationDirectoryMediator> m_destination;
    bool m_watchFolder = false;
    std::unique_ptr<TranscoderMediator> m_mediator;
    TranscoderMediator::Collaborators m_collaborators;
    TranscoderMediator* m_orchestrator = nullptr;
};

}  // namespace Tavrin::Test
