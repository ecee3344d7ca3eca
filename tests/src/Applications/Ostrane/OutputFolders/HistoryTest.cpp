// The folder history in the settings: order of first use without duplicates, the current
// folder after the folders, trimming to the configured length before a conversion, what a
// later run reads back, and the menu built from it.
#include "src/Applications/Ostrane/OutputFolders/FolderTestSupport.h"

#include "src/Applications/Ostrane/Mediators/WatchFolderDirectoryMediator.h"

namespace Tavrin::Test {
namespace {

// Plays successive runs of the program against one settings store. Each mediator made by a test
// stands for a run: it loads the stored history, fills the folder button's menu and writes the
// history back when a folder is chosen. Tests destroy one mediator and make another to see what
// survives, while the window and the settings live in the fixture and are shared by both. Choosing
// a folder only adds to the history; SaveCurrentDestinationDirectory is the step that trims it.
class HistoryTest : public testing::Test, public FolderSettingsFixture {
protected:
    // Loading comes before the menu is built, so the menu can include the history. Both calls
    // follow construction because the settings keys come from virtual overrides, which a base
    // constructor cannot reach.
    std::unique_ptr<PlainFolderMediator> Make()
    {
        auto mediator = std::make_unique<PlainFolderMediator>(m_window, m_window, nullptr, Services());
        mediator->LoadLastDirectories();
        mediator->SetDirectoriesList();
        return mediator;
    }
    StoredHistory Stored() const { return ReadHistory(*settings, "testHistory"); }

    FolderWindow m_window;
};

TEST_F(HistoryTest, FoldersAreKeptInTheOrderOfFirstUseWithoutDuplicates)
{
    auto mediator = Make();
    const QString a = Folder("a"), b = Folder("b"), c = Folder("c");
    mediator->SetDestinationDirectory(a);
    mediator->SetDestinationDirectory(b);
    // Choosing a again leaves it in first place and only changes which folder is current.
    mediator->SetDestinationDirectory(a);
    mediator->SetDestinationDirectory(c);

    const StoredHistory stored = Stored();
    EXPECT_EQ(stored.folders, (QStringList{a, b, c}));
    EXPECT_TRUE(stored.hasCurrent);
    EXPECT_EQ(stored.current, c);
    EXPECT_EQ(mediator->GetDestinationDirectory(), c);

    // The next run reads the same history and shows it after the fixed entries.
    mediator.reset();
    auto next = Make();
    EXPECT_EQ(next->GetDestinationDirectory(), c);
    // The menu is the same button the first mediator filled, so this also shows that a new run
    // does not append to the old entries.
    EXPECT_EQ(MenuTexts(*m_window.button), (QStringList{"The output folder is the same as input", Library(), a, b, c}));
    EXPECT_EQ(CheckedText(*m_window.button), c);
    EXPECT_EQ(m_window.button->GetDefaultAction(), next->GetDefaultDestinationAction());
}

TEST_F(HistoryTest, AFolderChosenInTheMenuIsCheckedAndAddedOnce)
{
    auto mediator = Make();
    const QString a = Folder("a");
    mediator->SetDestinationDirectory(a);
    mediator->SetDestinationDirectory(a);
    EXPECT_EQ(MenuTexts(*m_window.button).count(a), 1);
    EXPECT_EQ(CheckedText(*m_window.button), a);

    // A click on an entry selects its folder.
    m_window.button->FindAction(Library())->trigger();
    EXPECT_EQ(mediator->GetDestinationDirectory(), Library());
    // The library is a fixed menu entry, yet it enters the history only once it is chosen, here
    // after a.
    EXPECT_EQ(Stored().folders, (QStringList{a, Library()}));
}

TEST_F(HistoryTest, NamesOutsideAsciiAndWithMarkupReadBack)
{
    auto mediator = Make();
    // The accents, dash and East Asian characters exercise the encoding; the ampersand, tag and
    // quotes exercise the escaping in the stored text.
    const QString folder = Folder(QString::fromUtf8("Vidéos — 東京 & <b>\"more\""));
    mediator->SetDestinationDirectory(folder);
    mediator.reset();
    auto next = Make();
    EXPECT_EQ(next->GetDestinationDirectory(), folder);
    EXPECT_TRUE(MenuTexts(*m_window.button).contains(folder));
}

TEST_F(HistoryTest, AHistoryEntryEqualToTheDefaultFolderIsShownOnce)
{
    auto mediator = Make();
    mediator->SetDestinationDirectory(Library());
    // The rebuild meets the library twice, as the default folder and as a history entry, and has
    // to merge the two.
    mediator->SetDirectoriesList();
    EXPECT_EQ(MenuTexts(*m_window.button).count(Library()), 1);
    EXPECT_EQ(CheckedText(*m_window.button), Library());
}

TEST_F(HistoryTest, AnUnreadableHistoryIsAnEmptyOne)
{
    settings->SetString("testHistory", "{not a property tree");
    auto mediator = Make();
    // The mediator reports no folder although the menu checks the library: the checked entry is a
    // fallback, not a stored choice.
    EXPECT_TRUE(mediator->GetDestinationDirectory().isEmpty());
    EXPECT_EQ(MenuTexts(*m_window.button), (QStringList{"The output folder is the same as input", Library()}));
    EXPECT_EQ(CheckedText(*m_window.button), Library()) << "nothing chosen: the default folder";
}

// Before a conversion: the history is trimmed to the configured length, oldest first.
class Trimming : public HistoryTest {
protected:
    void GivenHistory(PlainFolderMediator& mediator, const QStringList& folders)
    {
        for (const QString& folder : folders)
            mediator.SetDestinationDirectory(folder);
    }
};

TEST_F(Trimming, KeepsTheNewestEntriesOfTheConfiguredLength)
{
    settings->SetInt("testHistoryLength", 2);
    auto mediator = Make();
    const QString a = Folder("a"), b = Folder("b"), c = Folder("c");
    GivenHistory(*mediator, {a, b, c});
    EXPECT_EQ(Stored().folders, (QStringList{a, b, c})) << "a selection saves the untrimmed history";

    // Three entries against a length of 2: a, the oldest, is dropped from the settings and from
    // the menu.
    mediator->SaveCurrentDestinationDirectory();

    EXPECT_EQ(Stored().folders, (QStringList{b, c}));
    EXPECT_EQ(Stored().current, c);
    EXPECT_EQ(MenuTexts(*m_window.button), (QStringList{"The output folder is the same as input", Library(), b, c}));
}

TEST_F(Trimming, TheDefaultLengthApplies)
{
    auto mediator = Make();
    QStringList folders;
    // Three folders more than the default length, so f0, f1 and f2 are dropped and the rest begins
    // at f3.
    for (int i = 0; i < Settings::targetHistoryLengthDefault + 3; ++i)
        folders << Folder(QString("f%1").arg(i));
    GivenHistory(*mediator, folders);
    mediator->SaveCurrentDestinationDirectory();
    EXPECT_EQ(Stored().folders, folders.mid(3));
}

TEST_F(Trimming, NothingIsTrimmedBesideTheDefaultFolderOrWithoutAFolder)
{
    settings->SetInt("testHistoryLength", 1);
    auto mediator = Make();
    const QString a = Folder("a"), b = Folder("b");
    // A folder in the library's parent folder, like the library itself.
    const QString besideLibrary = QDir::toNativeSeparators(m_temp.filePath("Videos/Other"));
    // The last folder becomes the current one, and it decides the outcome: its parent is the
    // library's parent, so all three entries stay despite a length of 1.
    GivenHistory(*mediator, {a, b, besideLibrary});
    mediator->SaveCurrentDestinationDirectory();
    EXPECT_EQ(Stored().folders, (QStringList{a, b, besideLibrary}));

    mediator->SetDestinationDirectoryInner(QString());
    mediator->SaveCurrentDestinationDirectory();
    // The empty folder is recorded as a fourth entry, and having no current folder also prevents
    // trimming.
    EXPECT_EQ(Stored().folders, (QStringList{a, b, besideLibrary, QString()}));
}

TEST_F(HistoryTest, TheWatchFolderKeepsAHistoryOfItsOwnAndNeedsNoFolderMenu)
{
    // GetDestinationButton now returns null, but the button itself still exists, so the test can
    // check below that its menu stayed empty.
    m_window.hasButton = false;
    const QString a = Folder("a");
    {
        // The inner scope ends this mediator before its history is read back and the next one is
        // made.
        WatchFolderDirectoryMediator watch(m_window, m_window, nullptr, Services());
        watch.SetDestinationDirectory(a);
        EXPECT_EQ(watch.GetDestinationDirectory(), a);
        EXPECT_TRUE(watch.GetDefaultDestinationPath().isEmpty());
    }
    EXPECT_EQ(ReadHistory(*settings, Settings::watchFolderTargetHistory).folders, (QStringList{a}));
    EXPECT_FALSE(settings->Contains(Settings::targetHistory));
    EXPECT_TRUE(MenuTexts(*m_window.button).isEmpty());

    settings->SetInt(Settings::watchFolderTargetHistoryLength, 1);
    WatchFolderDirectoryMediator next(m_window, m_window, nullptr, Services());
    // The folder is known right after construction, without the separate load that Make does for
    // the plain mediator.
    EXPECT_EQ(next.GetDestinationDirectory(), a);
    const QString b = Folder("b");
    next.SetDestinationDirectory(b);
    next.SaveCurrentDestinationDirectory();
    // With its own length of 1, adding b after a leaves only b.
    EXPECT_EQ(ReadHistory(*settings, Settings::watchFolderTargetHistory).folders, (QStringList{b}));
}

}  // namespace
}  // namespace Tavrin::Test
