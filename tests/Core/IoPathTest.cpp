/*
 * Checks that a path built from a QString keeps its non-ASCII UTF-8 text, splits into name,
 * extension, parent and root, and joins with single slashes. The existence checks ask the real
 * file system and rely on a /tmp directory.
 */
#include "Core/ioPath.h"

#include <gtest/gtest.h>

using Tavrin::ioPath;

TEST(IoPath, KeepsUtf8AndSplitsLikeAFileSystemPath)
{
    const QString text = QString::fromUtf8("/tmp/Видео/clip é.mp4");
    const ioPath p = ioPath::from(text);
    EXPECT_EQ(p.toQString(), text);
    EXPECT_EQ(p.filename().utf8string(), "clip é.mp4");
    EXPECT_EQ(p.extension().utf8string(), ".mp4");
    EXPECT_EQ(p.parent_path().utf8string(), "/tmp/Видео");
    EXPECT_EQ(p.root_path().utf8string(), "/");

    ioPath q = p;
    q.replace_extension(".mkv");
    EXPECT_EQ(q.filename().utf8string(), "clip é.mkv");
    EXPECT_EQ((ioPath("/a") / "b" / "c.txt").utf8string(), "/a/b/c.txt");
    EXPECT_FALSE(ioPath("/no/such/place/really").exists());
    EXPECT_TRUE(ioPath("/tmp").exists());
}
