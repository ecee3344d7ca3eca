// The orchestrator with the real output-folder mediator: the window's folder menu is
// filled, Open shows the current item's source folder while outputs go beside their
// sources, and a batch does not start into a folder that cannot be made.
#include "src/Applications/Ostrane/OutputFolders/FolderTestSupport.h"

#include "Transcoder/TranscoderModel.h"
#include "mocks/FakeExportManager.h"
#include "mocks/FakeStatisticsHandler.h"
#include "mocks/FakeTranscoder.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/Mediators/DestinationDirectoryMediator.h"
#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "support/MediaFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

namespace Tavrin::Test {
namespace {

// Spins the event loop in slices of at most 10 ms, so queued signals and asynchronous loading go
// on while the test waits. The condition is asked before the clock: if it already holds, the
// answer is true without an event being processed. After ms milliseconds the answer is false, so
// callers have to assert on the result.
bool WaitUntil(const std::function<bool()>& done, int ms = 20000)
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

class OrchestratorFolderTest : public testing::Test, public FolderSettingsFixture {
protected:
    // The members declared at the end of the class are initialised before this body runs, so the
    // model, the window and the first runner already exist when the mediator is built on them.
    OrchestratorFolderTest()
    {
        auto files = PresetsController::PresetFiles::Default();
        // The user's presets are redirected into the test's temporary folder, so the default
        // location of that file is not used.
        files.user = ioPath::from(m_temp.filePath("UserPresets.json"));
        TranscoderMediator::Collaborators c;
        // The first runner the mediator asks for is m_runner, whose starts the tests can read. The
        // counter is raised after the comparison, so 0 gives m_runner and 1, 2 and so on give a
        // fresh fake each, whose starts do not show in m_runner.
        c.makeRunner = [this] { return m_runners++ == 0 ? m_runner : std::make_shared<FakeTranscoder>(); };
        c.settings = settings;
        c.desktop = desktop;
        c.exportManager = std::make_shared<FakeExportManager>();
        c.statistics = std::make_shared<FakeStatisticsHandler>(m_model, ioPath(), nullptr);
        c.presets = std::make_shared<PresetsController>(nullptr, nullptr, settings, files);
        c.watchFolderEnabled = [] { return false; };
        c.temporaryDir = m_temp.filePath("TranscoderTemp");
        m_mediator = std::make_unique<TranscoderMediator>(nullptr, m_window, m_model, ioPath(), nullptr, c);
    }
    // The mediator works on the window and the model, so it goes while both still exist. The
    // events are processed afterwards to deliver what the teardown has posted, again before the
    // window is destroyed.
    ~OrchestratorFolderTest() override
    {
        m_runner.reset();
        m_mediator.reset();
        QCoreApplication::processEvents();
    }

    // Copies of a test file in folders of their own, added and loaded.
    QStringList GivenItemsIn(const QStringList& folders)
    {
        // The copies share the name clip.mp4, so only the folder tells the items apart.
        // QFile::copy does not overwrite, so a folder may be named once per test.
        QStringList files;
        for (const QString& folder : folders) {
            const QString file = QDir(Folder(folder)).filePath("clip.mp4");
            EXPECT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), file));
            files << file;
        }
        m_window.AddFiles(files);
        // An empty model has no unready items either, so the row count is needed to know that the
        // files have arrived. It is compared with the files of this call alone, so the list has to
        // be empty beforehand.
        EXPECT_TRUE(WaitUntil([&] {
            return m_model.GetNotReadyItems().empty()
                && m_mediator->GetListModel()->GetItemCount() == static_cast<std::size_t>(files.size());
        }));
        return files;
    }
    GUI::ButtonWithMenu& Button() { return *m_window.GetDestinationButton(); }

    // The order of these members matters: the window is built from the model, and the mediator
    // from both.
    TranscoderModel m_model;
    MainForm m_window{m_model, nullptr};
    std::shared_ptr<FakeTranscoder> m_runner = std::make_shared<FakeTranscoder>();
    int m_runners = 0;
    std::unique_ptr<TranscoderMediator> m_mediator;
};

TEST_F(OrchestratorFolderTest, TheWindowsFolderMenuIsTheMediatorsAndOpenShowsASourceFolder)
{
    ASSERT_TRUE(m_mediator->GetDestinationDirectoryMediator());
    // With nothing in the list yet, the menu holds the entry for the sources' folder and the
    // library folder, and the library is what the model starts with.
    EXPECT_EQ(MenuTexts(Button()), (QStringList{"The output folder is the same as input", Library()}));
    EXPECT_EQ(m_model.GetDestinationDirectoryPath().toQString(), Library());

    // Two different source folders, so the revealed path tells which item was chosen.
    GivenItemsIn({"first", "second"});
    Button().FindAction("The output folder is the same as input")->trigger();
    EXPECT_TRUE(m_model.IsDestinationTheSameAsSource());

    QListView* view = m_window.GetListView();
    // Rows follow the order of adding, so row 1 is the clip in "second".
    view->setCurrentIndex(m_mediator->GetListModel()->index(1, 0));
    emit m_window.DestinationOpenClicked();
    // An invalid index clears the current item, which leaves Open to fall back on the first one.
    view->setCurrentIndex(QModelIndex());
    emit m_window.DestinationOpenClicked();

    ASSERT_EQ(desktop->revealed.size(), 2u);
    EXPECT_EQ(desktop->revealed[0].first, Folder("second")) << "the current item's folder";
    EXPECT_EQ(desktop->revealed[1].first, Folder("first")) << "without a current item, the first one's";
}

TEST_F(OrchestratorFolderTest, NoBatchStartsIntoAFolderThatCannotBeMade)
{
    GivenItemsIn({"sources"});
    // A regular file takes the place of a parent folder. Making a folder below it fails whatever
    // rights the test runs with, which removing write permission would not ensure for root.
    QFile blocker(m_temp.filePath("file.txt"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString belowAFile = QDir::toNativeSeparators(m_temp.filePath("file.txt/out"));
    m_mediator->GetDestinationDirectoryMediator()->SetDestinationDirectory(belowAFile);
    // Choosing the folder does not check it: the model takes the path as it is, and the refusal
    // comes only when the batch is started.
    EXPECT_EQ(m_model.GetDestinationDirectoryPath().toQString(), belowAFile);

    QString shown;
    // A modal box runs its own event loop and holds up the emit below until it is closed, so the
    // timer that closes it has to be running first. It looks every 10 ms for an active message
    // box.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before the box is accepted, so no further tick handles it again. The timer
            // is inside its own signal here, hence deleteLater instead of a plain delete.
            timer->stop();
            timer->deleteLater();
            shown = box->text();
            box->accept();
        }
    });
    timer->start(10);
    emit m_window.ConvertStartClicked();

    // By now the box has been dismissed and its text kept; the string would still be empty if no
    // box had come up.
    EXPECT_EQ(shown, "Invalid destination path. Can't access the specified output folder");
    EXPECT_EQ(m_runner->starts, 0);
}

}  // namespace
}  // namespace Tavrin::Test
