// Whether a file can be made in a folder, and where the product's library folder lies.
#include "GuiUtil/Folders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Tavrin::Util;

TEST(CanCreateFileIn, AnswersByMakingAFileAndLeavesNothingBehind)
{
    QTemporaryDir temp;
    EXPECT_TRUE(CanCreateFileIn(temp.path()));
    // Hidden files are listed too, so a leftover whose name starts with a dot would also be found.
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(CanCreateFileIn(temp.filePath("missing")));
    // An empty path is refused and not taken for the current folder, which is how QDir would read
    // it.
    EXPECT_FALSE(CanCreateFileIn(QString()));
    QFile file(temp.filePath("file.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(CanCreateFileIn(file.fileName())) << "a file is no folder";
    // Not even the superuser can make files there.
    EXPECT_FALSE(CanCreateFileIn("/proc/self"));
}

TEST(GetTavrinLibraryPath, NamesAFolderInTheVideosFolderAndTakesAnAbsoluteNameAsItIs)
{
    // The expected path is built from the same system setting, with the home folder standing in
    // where no videos folder is known.
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty())
        videos = QDir::homePath();
    EXPECT_EQ(GetTavrinLibraryPath("Transvelor"), QDir::toNativeSeparators(QDir(videos).filePath("Transvelor")));
    // An absolute name is not joined to the videos folder, and its trailing slash is dropped.
    EXPECT_EQ(GetTavrinLibraryPath("/srv/media/Library/"), QDir::toNativeSeparators("/srv/media/Library"));
}
