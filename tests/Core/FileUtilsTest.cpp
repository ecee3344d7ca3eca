#include "Core/FileUtils.h"
#include "Core/Version.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

using namespace Tavrin;

namespace {

struct SplitRow {
    const char* name;
    std::string text;
    char delimiter;
    std::vector<std::string> pieces;
};

void Touch(const ioPath& p)
{
    std::ofstream(p.native()) << "x";
}

}  // namespace

class SplitStringTable : public testing::TestWithParam<SplitRow> {};

TEST_P(SplitStringTable, AppendsThePiecesLikeLineReading)
{
    std::vector<std::string> out{"kept"};
    Core::Utils::SplitString(out, GetParam().text, GetParam().delimiter);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), GetParam().pieces.begin(), GetParam().pieces.end());
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SplitStringTable,
    testing::Values(SplitRow{"Empty", "", ',', {}},
                    SplitRow{"One", "plugin", ',', {"plugin"}},
                    SplitRow{"Two", "a,b", ',', {"a", "b"}},
                    SplitRow{"DoubledDelimiter", "a,,b", ',', {"a", "", "b"}},
                    SplitRow{"TrailingDelimiter", "a,b,", ',', {"a", "b"}},
                    SplitRow{"LeadingDelimiter", ",a", ',', {"", "a"}},
                    SplitRow{"OnlyDelimiters", ",,", ',', {"", ""}},
                    SplitRow{"NoTrimming", " a , b ", ',', {" a ", " b "}},
                    SplitRow{"OtherDelimiter", "x;y", ';', {"x", "y"}}),
    [](const testing::TestParamInfo<SplitRow>& row) { return row.param.name; });

TEST(FileUtilsTest, UpdateFilePathIfExistFindsAFreeName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ioPath folder = ioPath::from(dir.path());

    ioPath free = folder / "clip_2.mp4";
    Core::UpdateFilePathIfExist({}, free.empty(), "mp4", free);
    EXPECT_EQ(free, folder / "clip_2.mp4");

    Touch(folder / "clip_2.mp4");
    Touch(folder / "clip_2 (1).mp4");
    ioPath taken = folder / "clip_2.mp4";
    Core::UpdateFilePathIfExist({}, taken.empty(), "mp4", taken);
    EXPECT_EQ(taken, folder / "clip_2 (2).mp4");

    ioPath reservedToo = folder / "clip_2.mp4";
    Core::UpdateFilePathIfExist({folder / "clip_2 (2).mp4"}, false, "mp4", reservedToo);
    EXPECT_EQ(reservedToo, folder / "clip_2 (3).mp4");

    ioPath otherExtension = folder / "clip_2.avi";
    Core::UpdateFilePathIfExist({}, false, "mp4", otherExtension);
    EXPECT_EQ(otherExtension, folder / "clip_2 (2).mp4");

    ioPath dotted = folder / "clip_2";
    Core::UpdateFilePathIfExist({}, false, ".mp4", dotted);
    EXPECT_EQ(dotted, folder / "clip_2 (2).mp4");

    ioPath empty;
    Core::UpdateFilePathIfExist({}, empty.empty(), "mp4", empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_THROW(Core::UpdateFilePathIfExist({}, false, "mp4", empty), std::invalid_argument);
}

TEST(FileUtilsTest, RemoveAndExist)
{
    QTemporaryDir dir;
    const ioPath file = ioPath::from(dir.path()) / "out.mkv";
    EXPECT_FALSE(Core::FileExists(file));
    Touch(file);
    EXPECT_TRUE(Core::FileExists(file));
    EXPECT_TRUE(Core::RemoveFile(file));
    EXPECT_FALSE(Core::FileExists(file));
    EXPECT_TRUE(Core::RemoveFile(file));
}

TEST(FileUtilsTest, DirectoryMapGroupsInOrder)
{
    const auto map = Core::MakeDirectoryToFileListMap({"/b/2.mp4", "/a/1.mp4", "/b/1.mp4"});
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first, ioPath("/a"));
    EXPECT_EQ(map.at("/b"), (std::vector<ioPath>{"/b/2.mp4", "/b/1.mp4"}));
}

TEST(FileUtilsTest, DirectorySuffixIsAddedOnce)
{
    EXPECT_EQ(Core::AddDirectorySuffixIfRequired("/media/DVD", "VIDEO_TS"), ioPath("/media/DVD/VIDEO_TS"));
    EXPECT_EQ(Core::AddDirectorySuffixIfRequired("/media/DVD/", "VIDEO_TS"), ioPath("/media/DVD/VIDEO_TS"));
    EXPECT_EQ(Core::AddDirectorySuffixIfRequired("/media/DVD/VIDEO_TS", "VIDEO_TS"), ioPath("/media/DVD/VIDEO_TS"));
    EXPECT_EQ(Core::AddDirectorySuffixIfRequired("/media/DVD/video_ts", "VIDEO_TS"), ioPath("/media/DVD/video_ts"));
    EXPECT_EQ(Core::RemoveDirectorySuffixIfRequired("/media/DVD/VIDEO_TS", "VIDEO_TS"), ioPath("/media/DVD"));
    EXPECT_EQ(Core::RemoveDirectorySuffixIfRequired("/media/DVD/video_ts/", "VIDEO_TS"), ioPath("/media/DVD"));
    EXPECT_EQ(Core::RemoveDirectorySuffixIfRequired("/media/DVD", "VIDEO_TS"), ioPath("/media/DVD"));
    EXPECT_EQ(Core::RemoveDirectorySuffixIfRequired("/VIDEO_TS", "VIDEO_TS"), ioPath("/"));
}

TEST(FileUtilsTest, ClearingTemporaryFilesKeepsYoungOnes)
{
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    const ioPath dir = Core::GetProductTemporaryFilesDir("test/../product");
    EXPECT_EQ(dir.parent_path().parent_path(), ioPath::from(home.path()));
    std::filesystem::create_directories(dir.native());
    Touch(dir / "old.tmp");
    Touch(dir / "young.tmp");
    std::filesystem::last_write_time((dir / "old.tmp").native(),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 11));
    Core::ClearProductTemporaryFilesDir("test/../product", 10);
    EXPECT_FALSE((dir / "old.tmp").exists());
    EXPECT_TRUE((dir / "young.tmp").exists());
    qunsetenv("XDG_CACHE_HOME");
}

TEST(VersionTest, TextRoundTrip)
{
    const Core::Version v = Core::Util::VersionFromString("3.12.0.7", ".");
    EXPECT_EQ(v.parts, (std::array<int, 4>{3, 12, 0, 7}));
    EXPECT_EQ(Core::Util::VersionToString(v, 0, "."), "3.12.0.7");
    EXPECT_EQ(Core::Util::VersionToString(Core::Util::VersionFromString("2.1", "."), 0, "."), "2.1");
    EXPECT_EQ(Core::Util::VersionToString(Core::Util::VersionFromString("2.1", "."), 3, "."), "2.1.0");
    EXPECT_EQ(Core::Util::VersionFromString("x.5", ".").parts, (std::array<int, 4>{0, 5, 0, 0}));
    EXPECT_LT(Core::Util::VersionFromString("1.9", "."), Core::Util::VersionFromString("1.10", "."));
}
