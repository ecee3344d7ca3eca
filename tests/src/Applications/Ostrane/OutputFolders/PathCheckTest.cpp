// The check of an output folder before anything is written there: the message for each
// kind of bad path, under the caption "Cannot open folder", and the folder made with its
// parents when the path is good.
#include "src/Applications/Ostrane/OutputFolders/FolderTestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace Tavrin::Test {
namespace {

// The messages are compared whole, so a change of wording in the check has to be made here as
// well.
const QString kEmpty = "Invalid destination path. The path can't be empty";
const QString kAccess = "Invalid destination path. Can't access the specified output folder";
const QString kCharacters = "Invalid destination path. The path can't contain the following characters: *?\"<>|";

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct PathCase {
    const char* name;
    // Below the test's folder unless absolute or relative is set.
    QString path;
    // True means the path is passed exactly as written, not that it begins with a slash: the empty
    // and the relative rows set it too.
    bool absolute;
    QString message;  // empty: accepted
};

// The window is declared before the mediator because the mediator is built on it, and it records
// the errors the tests read.
class PathCheck : public testing::TestWithParam<PathCase>, public FolderSettingsFixture {
protected:
    FolderWindow m_window;
    PlainFolderMediator m_mediator{m_window, m_window, nullptr, Services()};
};

// Runs one row: the path is handed to the mediator, then either the folder must exist without an
// error, or exactly one error with the fixed caption and the row's message must have been
// recorded.
TEST_P(PathCheck, ShowsTheReasonAndCreatesNothingForABadPath)
{
    const PathCase& row = GetParam();
    // A file where a folder would have to be.
    QFile blocker(m_temp.filePath("file.txt"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Plain concatenation keeps the odd parts of a row, such as the slash at the end of "/out/".
    // An empty row gives the temporary folder itself, which already exists.
    const QString path = row.absolute ? row.path : QDir::toNativeSeparators(m_temp.path() + row.path);

    const bool accepted = m_mediator.CreateDestinationDirectory(path);

    if (row.message.isEmpty()) {
        EXPECT_TRUE(accepted);
        EXPECT_TRUE(m_window.errors.empty());
        EXPECT_TRUE(QFileInfo(path).isDir()) << "made with its parents";
        return;
    }
    EXPECT_FALSE(accepted);
    // Fatal, because the next lines read element 0.
    ASSERT_EQ(m_window.errors.size(), 1u);
    EXPECT_EQ(m_window.errors[0].first, "Cannot open folder");
    EXPECT_EQ(m_window.errors[0].second, row.message);
    // Absolute rows are left out because "/" and "/proc/self" exist whatever the mediator does.
    // What remains are the rows refused for their characters.
    if (!row.absolute && row.message != kAccess) {
        EXPECT_FALSE(QFileInfo::exists(path)) << "nothing is created for a refused path";
    }
}

// The character message also answers for a colon inside a name and for a blank at the start or end
// of a name, while a blank within a name is accepted. A relative path gets the access message even
// when it holds a colon, as "My:Folder/out" shows. Under "/proc/self" no folder can be made even
// by root, which tests the failure of the making itself.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathCheck,
    testing::Values(PathCase{"NewNestedFolder", "/out/a/b", false, QString()},
                    PathCase{"ExistingFolder", "", false, QString()},
                    PathCase{"TrailingSeparator", "/out/", false, QString()},
                    PathCase{"Empty", "", true, kEmpty},
                    PathCase{"Relative", "out/videos", true, kAccess},
                    PathCase{"RelativeWithAColon", "My:Folder/out", true, kAccess},
                    PathCase{"Root", "/", true, kAccess},
                    PathCase{"RootTwice", "//", true, kAccess},
                    PathCase{"ColonInsideAName", "/My:Folder/out", false, kCharacters},
                    PathCase{"Asterisk", "/a*b", false, kCharacters},
                    PathCase{"QuestionMark", "/what?", false, kCharacters},
                    PathCase{"DoubleQuote", "/say \"hi\"", false, kCharacters},
                    PathCase{"AngleBrackets", "/<out>", false, kCharacters},
                    PathCase{"VerticalBar", "/a|b", false, kCharacters},
                    PathCase{"LeadingBlank", "/ out/x", false, kCharacters},
                    PathCase{"TrailingBlank", "/out /x", false, kCharacters},
                    PathCase{"BlankInside", "/my videos", false, QString()},
                    PathCase{"BelowAFile", "/file.txt/out", false, kAccess},
                    PathCase{"NoFileCanBeMade", "/proc/self", true, kAccess}),
    [](const auto& row) { return std::string(row.param.name); });

// The same set-up without a table row, for tests that go through several steps on one mediator.
class PathCheckOfTheCurrentFolder : public testing::Test, public FolderSettingsFixture {
protected:
    FolderWindow m_window;
    PlainFolderMediator m_mediator{m_window, m_window, nullptr, Services()};
};

TEST_F(PathCheckOfTheCurrentFolder, AnEmptyArgumentChecksAndMakesTheCurrentFolder)
{
    // An empty argument stands for the current folder. None has been set, so the check ends in the
    // message for an empty path.
    EXPECT_FALSE(m_mediator.CreateDestinationDirectory(QString()));
    ASSERT_EQ(m_window.errors.size(), 1u);
    EXPECT_EQ(m_window.errors[0].second, kEmpty) << "no folder chosen yet";

    const QString folder = Folder("chosen", false);
    m_mediator.SetDestinationDirectoryInner(folder);
    EXPECT_TRUE(m_mediator.CreateDestinationDirectory(QString()));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Still the one error from the first call: an accepted folder adds none.
    EXPECT_EQ(m_window.errors.size(), 1u);
}

TEST_F(PathCheckOfTheCurrentFolder, OpenShowsTheCheckedFolderAndNothingWhenTheCheckFails)
{
    // Open goes through the same check, so without a folder it reports the error and the desktop
    // is not asked to show anything.
    m_mediator.OnDestinationOpenClicked();
    EXPECT_TRUE(desktop->revealed.empty());
    ASSERT_EQ(m_window.errors.size(), 1u);
    EXPECT_EQ(m_window.errors[0].first, "Cannot open folder");

    const QString folder = Folder("to open", false);
    m_mediator.SetDestinationDirectoryInner(folder);
    m_mediator.OnDestinationOpenClicked();
    ASSERT_EQ(desktop->revealed.size(), 1u);
    EXPECT_EQ(desktop->revealed[0].first, folder) << "made first, then shown";
    // Only a folder is shown here, so the second value of the recorded pair stays empty.
    EXPECT_TRUE(desktop->revealed[0].second.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

}  // namespace
}  // namespace Tavrin::Test
