/*
 * Checks that the product's temporary folder is made private under TMPDIR and that clearing it
 * removes only what is older than the given number of days. TMPDIR points at a throwaway folder
 * during the test and gets its former value back at the end.
 */
#include "App/TemporaryFiles/TemporaryFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Tavrin::App {
namespace {

void Touch(const QString& path, int daysAgo)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime));
}

TEST(TemporaryFilesTest, OldFilesGoNewOnesStayAndNothingOutsideIsTouched)
{
    QTemporaryDir tmp;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const QString folder = GetProductTemporaryFilesDir("transvelor");
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.endsWith("/"));
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // With a limit of 10 days, 11 is over it and 1 is not. The 30-day file below shows that
    // subfolders are searched too.
    Touch(folder + "old.png", 11);
    Touch(folder + "new.png", 1);
    QDir(folder).mkdir("sub");
    Touch(folder + "sub/old.bin", 30);
    const QString outside = tmp.filePath("precious.txt");
    Touch(outside, 40);
    // The target is 40 days old, so it survives only if clearing does not follow the link.
    ASSERT_TRUE(QFile::link(outside, folder + "link"));

    ClearProductTemporaryFilesDir("transvelor", 10);
    EXPECT_FALSE(QFile::exists(folder + "old.png"));
    EXPECT_TRUE(QFile::exists(folder + "new.png"));
    EXPECT_FALSE(QFile::exists(folder + "sub/old.bin"));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(GetProductTemporaryFilesDir("..").isEmpty());
    EXPECT_TRUE(GetProductTemporaryFilesDir("a/b").isEmpty());
    qputenv("TMPDIR", previous);
}

}  // namespace
}  // namespace Tavrin::App
