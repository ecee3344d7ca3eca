// The main window's output folder: the first run's default folder, "same as input" and
// how it survives a restart, join mode taking it out of the menu and putting it back,
// history folders that are gone, Open and Browse, and the window showing a failure.
#include "src/Applications/Ostrane/OutputFolders/FolderTestSupport.h"

#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Mediators/DestinationDirectoryMediator.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

namespace Tavrin::Test {
namespace {

const QString kSameAsInput = "The output folder is the same as input";

// Runs the reaction on the next modal widget of the type, from inside its event loop.
template <class Dialog>
void OnNextModal(std::function<void(Dialog*)> react)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, react] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        react(dialog);
        // A reaction that did not close it fails the test instead of hanging it.
        QTimer::singleShot(5000, dialog, [dialog] {
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                static_cast<QDialog*>(dialog)->reject();
            }
        });
    });
    timer->start(10);
}

class MainWindowFolderTest : public testing::Test, public FolderSettingsFixture {
protected:
    std::unique_ptr<DestinationDirectoryMediator> Make()
    {
        return std::make_unique<DestinationDirectoryMediator>(m_window, nullptr, Services());
    }
    GUI::ButtonWithMenu& Button() { return *m_window.GetDestinationButton(); }
    bool ModelSameAsSource() const { return m_model.IsDestinationTheSameAsSource(); }
    QString ModelFolder() const { return m_model.GetDestinationDirectoryPath().toQString(); }
    StoredHistory Stored() const { return ReadHistory(*settings, Settings::targetHistory); }

    TranscoderModel m_model;
    MainForm m_window{m_model, nullptr};
};

TEST_F(MainWindowFolderTest, TheFirstRunChoosesTheLibraryFolder)
{
    auto mediator = Make();
    EXPECT_FALSE(ModelSameAsSource());
    EXPECT_EQ(ModelFolder(), Library());
    EXPECT_EQ(MenuTexts(Button()), (QStringList{kSameAsInput, Library()}));
    EXPECT_EQ(CheckedText(Button()), Library());
    EXPECT_EQ(Stored().folders, QStringList{Library()});
    EXPECT_FALSE(QFileInfo::exists(Library())) << "made only when something is written there";
}

TEST_F(MainWindowFolderTest, SameAsInputNeedsNoFolderAndIsChosenAgainAfterARestart)
{
    auto mediator = Make();
    QSignalSpy changed(mediator.get(), &DestinationDirectoryMediator::DestinationDirectoryChanged);
    Button().FindAction(kSameAsInput)->trigger();

    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toString(), QString());
    EXPECT_TRUE(changed[0][1].toBool());
    EXPECT_TRUE(ModelSameAsSource());
    EXPECT_TRUE(mediator->CreateDestinationDirectory(QString()));
    EXPECT_FALSE(QFileInfo::exists(Library())) << "nothing is made for outputs beside their sources";
    const StoredHistory stored = Stored();
    EXPECT_EQ(stored.folders, (QStringList{Library(), QString()}));
    EXPECT_TRUE(stored.current.isEmpty());

    mediator.reset();
    m_model.SetDestinationTheSameAsSource(false);
    auto next = Make();
    EXPECT_TRUE(ModelSameAsSource());
    EXPECT_EQ(CheckedText(Button()), kSameAsInput);
    EXPECT_EQ(MenuTexts(Button()), (QStringList{kSameAsInput, Library()})) << "no empty entry";
}

TEST_F(MainWindowFolderTest, JoinModeTakesSameAsInputOutOfTheMenuUntilItEnds)
{
    auto mediator = Make();
    // As the orchestrator connects it, after the mediator's own reaction.
    QObject::connect(&m_window, &MainForm::JoinToggled, mediator.get(), &DirectoryMediator::SetJoin);
    Button().FindAction(kSameAsInput)->trigger();
    QSignalSpy changed(mediator.get(), &DestinationDirectoryMediator::DestinationDirectoryChanged);

    emit m_window.JoinToggled(true);
    EXPECT_EQ(MenuTexts(Button()), QStringList{Library()});
    EXPECT_EQ(CheckedText(Button()), Library());
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.back()[0].toString(), Library());
    EXPECT_FALSE(changed.back()[1].toBool());
    EXPECT_FALSE(ModelSameAsSource()) << "one joined file needs one folder";
    EXPECT_EQ(ModelFolder(), Library());

    // A same-as-input selection in join mode leaves an empty folder without the flag.
    changed.clear();
    static_cast<DirectoryMediator&>(*mediator).OnActionSelected(QString());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toString(), QString());
    EXPECT_FALSE(changed[0][1].toBool());
    QString shown;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    EXPECT_FALSE(mediator->CreateDestinationDirectory(QString()));
    EXPECT_EQ(shown, "Invalid destination path. The path can't be empty");

    // A rebuild in join mode has no same-as-input entry either; leaving join mode puts it
    // back directly before the library folder.
    mediator->SetDirectoriesList();
    EXPECT_FALSE(MenuTexts(Button()).contains(kSameAsInput));
    emit m_window.JoinToggled(false);
    EXPECT_EQ(MenuTexts(Button()).mid(0, 2), (QStringList{kSameAsInput, Library()}));
    EXPECT_TRUE(ModelSameAsSource());
}

TEST_F(MainWindowFolderTest, GoneFoldersLeaveTheHistoryUnlessTheyLieInTheLibrary)
{
    const QString kept = Folder("kept"), gone = Folder("gone");
    const QString inLibrary = QDir::toNativeSeparators(Library() + "/Holiday");
    {
        auto mediator = Make();
        mediator->SetDestinationDirectory(kept);
        mediator->SetDestinationDirectory(gone);
        mediator->SetDestinationDirectory(inLibrary);
    }
    ASSERT_TRUE(QDir(gone).removeRecursively());
    auto mediator = Make();
    EXPECT_EQ(MenuTexts(Button()), (QStringList{kSameAsInput, Library(), kept, inLibrary}));
    EXPECT_EQ(mediator->GetDestinationDirectory(), inLibrary);
    EXPECT_EQ(ModelFolder(), inLibrary);
}

TEST_F(MainWindowFolderTest, OpenShowsTheSourceFolderWhileOutputsGoBesideTheSources)
{
    const QString sources = Folder("sources");
    sourceFolder = [sources] { return sources; };
    auto mediator = Make();
    Button().FindAction(kSameAsInput)->trigger();

    mediator->OnDestinationOpenClicked();
    ASSERT_EQ(desktop->revealed.size(), 1u);
    EXPECT_EQ(desktop->revealed[0].first, sources);

    // Without an item there is nothing to show, and never an empty path.
    sourceFolder = [] { return QString(); };
    auto withoutItems = std::make_unique<DestinationDirectoryMediator>(m_window, nullptr, Services());
    withoutItems->OnDestinationOpenClicked();
    EXPECT_EQ(desktop->revealed.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(Library()));
}

TEST_F(MainWindowFolderTest, OpenMakesTheChosenFolderAndShowsIt)
{
    auto mediator = Make();
    mediator->OnDestinationOpenClicked();
    ASSERT_EQ(desktop->revealed.size(), 1u);
    EXPECT_EQ(desktop->revealed[0].first, Library());
    EXPECT_TRUE(QFileInfo(Library()).isDir());
}

TEST_F(MainWindowFolderTest, OpenWithoutAFileManagerTellsTheUser)
{
    auto mediator = Make();
    desktop->fileManagerPresent = false;
    QString shown;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    mediator->OnDestinationOpenClicked();
    ASSERT_EQ(desktop->revealed.size(), 1u);
    EXPECT_TRUE(shown.contains(Library())) << shown.toStdString();
}

TEST_F(MainWindowFolderTest, BrowseChoosesAFolderAndCancelChangesNothing)
{
    auto mediator = Make();
    // The dialog starts in the current folder; one that is missing would be typed in as a name.
    ASSERT_TRUE(QDir().mkpath(Library()));
    const QString picked = Folder("picked");
    OnNextModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    mediator->OnDestinationBrowseClicked();
    EXPECT_EQ(mediator->GetDestinationDirectory(), Library());

    QString title;
    OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        // The dialog's own accept would check the typed name while its model still loads.
        dialog->setDirectory(picked);
        dialog->QDialog::accept();
    });
    mediator->OnDestinationBrowseClicked();
    EXPECT_EQ(title, "Choose Directory");
    EXPECT_EQ(mediator->GetDestinationDirectory(), picked);
    EXPECT_EQ(CheckedText(Button()), picked);
    EXPECT_EQ(ModelFolder(), picked);
    EXPECT_EQ(Stored().folders, (QStringList{Library(), picked}));
}

// A new user's home has no "Videos": the add dialogs open in a folder that exists, and
// nothing is typed into the name field.
TEST_F(MainWindowFolderTest, AddDialogsOpenInAnExistingFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    ASSERT_FALSE(QFileInfo::exists(home.path() + "/Videos"));
    struct Seen {
        QString folder, typed;
    };
    std::vector<Seen> seen;
    auto look = [&](QFileDialog* dialog) {
        const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        seen.push_back({dialog->directory().absolutePath(), name ? name->text() : QString()});
        dialog->reject();
    };
    OnNextModal<QFileDialog>(look);
    m_window.OnAddVideoClicked();
    OnNextModal<QFileDialog>(look);
    m_window.OnAddFolderClicked();
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_TRUE(QFileInfo(s.folder).isDir()) << s.folder.toStdString();
        EXPECT_TRUE(s.typed.isEmpty()) << s.typed.toStdString();
    }
}

TEST_F(MainWindowFolderTest, TheWindowShowsWhyAFolderIsRefused)
{
    auto mediator = Make();
    QString shown;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    EXPECT_FALSE(mediator->CreateDestinationDirectory("/tmp/My:Folder"));
    EXPECT_EQ(shown, "Invalid destination path. The path can't contain the following characters: *?\"<>|");
    EXPECT_FALSE(QFileInfo::exists("/tmp/My:Folder"));
}

}  // namespace
}  // namespace Tavrin::Test
