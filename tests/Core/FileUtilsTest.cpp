/*
 * Exercises path, file and version helpers on plain strings and on real files in temporary
 * folders. Splitting and file identity are driven by tables whose rows run as separately named
 * tests; the identity rows share one folder. The other tests call the helpers step by step, and in
 * the search for a free name the later steps rely on files made by earlier ones. One test
 * redirects the cache folder through the environment, which affects the whole process until it is
 * unset.
 */
#include "Core/FileUtils.h"
#include "Core/Version.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>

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

// A delimiter ends a piece, as a newline ends a line: "a,b," gives two pieces with no empty one
// after them, ",," gives two empty ones, and empty text gives none.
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

    // With the plain name and "(1)" taken, the first free one is "(2)". The "_2" belongs to the
    // name and is not counted up.
    Touch(folder / "clip_2.mp4");
    Touch(folder / "clip_2 (1).mp4");
    ioPath taken = folder / "clip_2.mp4";
    Core::UpdateFilePathIfExist({}, taken.empty(), "mp4", taken);
    EXPECT_EQ(taken, folder / "clip_2 (2).mp4");

    ioPath reservedToo = folder / "clip_2.mp4";
    // The listed path does not exist on disk, yet it counts as taken, so the search moves from
    // "(2)" to "(3)".
    Core::UpdateFilePathIfExist({folder / "clip_2 (2).mp4"}, false, "mp4", reservedToo);
    EXPECT_EQ(reservedToo, folder / "clip_2 (3).mp4");

    // The extension is replaced before the search: "clip_2.avi" is free, but "clip_2.mp4" is not,
    // hence "(2)".
    ioPath otherExtension = folder / "clip_2.avi";
    Core::UpdateFilePathIfExist({}, false, "mp4", otherExtension);
    EXPECT_EQ(otherExtension, folder / "clip_2 (2).mp4");

    ioPath dotted = folder / "clip_2";
    Core::UpdateFilePathIfExist({}, false, ".mp4", dotted);
    EXPECT_EQ(dotted, folder / "clip_2 (2).mp4");

    ioPath empty;
    // The second argument decides what an empty path means: true leaves it empty, false throws.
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

// One file reached several ways, a second file, and paths that lead nowhere.
struct SameFileRow {
    const char* name;
    std::string a, b;  // relative to the folder of the fixture below
    bool same;
};

// GoogleTest finds this by its name and argument type and prints the row's name in place of raw
// bytes.
void PrintTo(const SameFileRow& row, std::ostream* os)
{
    *os << row.name;
}

class SameFileTable : public testing::TestWithParam<SameFileRow> {
protected:
    // The rows only read the files, so one folder serves them all. The targets come before the
    // hard link, which needs an existing file; a symbolic link does not, which is how the dangling
    // one can be made.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        const std::filesystem::path root = s_dir->path().toStdString();
        std::filesystem::create_directory(root / "dir");
        Touch(ioPath(root / "dir" / "x.mp4"));
        Touch(ioPath(root / "dir" / "other.mp4"));
        std::filesystem::create_hard_link(root / "dir" / "x.mp4", root / "hard.mp4");
        std::filesystem::create_symlink(root / "dir" / "x.mp4", root / "soft.mp4");
        std::filesystem::create_symlink(root / "dir" / "missing.mp4", root / "dangling.mp4");
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    // An empty entry must stay an empty path; joined to the folder, it would name the folder
    // itself.
    static ioPath At(const std::string& relative)
    {
        return relative.empty() ? ioPath() : ioPath(std::filesystem::path(s_dir->path().toStdString()) / relative);
    }
    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

TEST_P(SameFileTable, OneFileHoweverItIsReached)
{
    const ioPath a = At(GetParam().a), b = At(GetParam().b);
    EXPECT_EQ(Core::IsSameFile(a, b), GetParam().same);
    EXPECT_EQ(Core::IsSameFile(b, a), GetParam().same);
    // Leading nowhere is what lets a caller skip the other paths.
    const auto identity = Core::GetFileIdentity(a);
    // Two missing files are expected not to be the same, so an absent identity is settled here and
    // not compared with another absent one.
    if (!identity)
        EXPECT_FALSE(GetParam().same);
    else
        EXPECT_EQ(identity == Core::GetFileIdentity(b), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SameFileTable,
    testing::Values(SameFileRow{"Itself", "dir/x.mp4", "dir/x.mp4", true},
                    SameFileRow{"DotFolder", "dir/./x.mp4", "dir/x.mp4", true},
                    SameFileRow{"UpAndBack", "dir/../dir/x.mp4", "dir/x.mp4", true},
                    SameFileRow{"HardLink", "hard.mp4", "dir/x.mp4", true},
                    SameFileRow{"SymbolicLink", "soft.mp4", "dir/x.mp4", true},
                    SameFileRow{"OtherFile", "dir/other.mp4", "dir/x.mp4", false},
                    SameFileRow{"Missing", "dir/missing.mp4", "dir/x.mp4", false},
                    SameFileRow{"BothMissing", "dir/missing.mp4", "dir/missing.mp4", false},
                    SameFileRow{"DanglingLink", "dangling.mp4", "dir/missing.mp4", false},
                    SameFileRow{"Empty", "", "dir/x.mp4", false}),
    [](const testing::TestParamInfo<SameFileRow>& row) { return row.param.name; });

TEST(FileUtilsTest, DirectoryMapGroupsInOrder)
{
    // Folders come out sorted, "/a" before "/b" though "/b" was given first, while files keep the
    // given order inside their folder.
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
    // An ending already there is recognised without regard to case and keeps its spelling.
    EXPECT_EQ(Core::AddDirectorySuffixIfRequired("/media/DVD/video_ts", "VIDEO_TS"), ioPath("/media/DVD/video_ts"));
    EXPECT_EQ(Core::RemoveDirectorySuffixIfRequired("/media/DVD/VIDEO_TS", "VIDEO_TS"), ioPath("/media/DVD"));
    EXPECT_EQ(Core::RemoveDirectorySuffixIfRequired("/media/DVD/video_ts/", "VIDEO_TS"), ioPath("/media/DVD"));
    EXPECT_EQ(Core::RemoveDirectorySuffixIfRequired("/media/DVD", "VIDEO_TS"), ioPath("/media/DVD"));
    EXPECT_EQ(Core::RemoveDirectorySuffixIfRequired("/VIDEO_TS", "VIDEO_TS"), ioPath("/"));
}

TEST(FileUtilsTest, ClearingTemporaryFilesKeepsYoungOnes)
{
    QTemporaryDir home;
    // Must be set before the folder is asked for, so that the clearing works inside the test's own
    // folder.
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    const ioPath dir = Core::GetProductTemporaryFilesDir("test/../product");
    // The product text contains separators and "..", yet the result lies exactly two levels below
    // the cache folder.
    EXPECT_EQ(dir.parent_path().parent_path(), ioPath::from(home.path()));
    std::filesystem::create_directories(dir.native());
    Touch(dir / "old.tmp");
    Touch(dir / "young.tmp");
    // Eleven days old against a limit of ten, so this one goes; the other was written just now.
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
    // A part that is not a number reads as 0, and missing parts are filled with 0.
    EXPECT_EQ(Core::Util::VersionFromString("x.5", ".").parts, (std::array<int, 4>{0, 5, 0, 0}));
    // Parts are compared as numbers; as text, "1.10" would sort before "1.9".
    EXPECT_LT(Core::Util::VersionFromString("1.9", "."), Core::Util::VersionFromString("1.10", "."));
}
