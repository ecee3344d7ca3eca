// What the add commands and drops hand to the list: folders scanned, DVD structures found,
// files in one signal, and nothing while a batch converts.
#include "Conf/IFormatFile.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/MediaIntake.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Tavrin::Test {
namespace {

// Gives a test its own temporary folder and lets it write paths relative to it, for making files,
// for calling the intake and for comparing results.
class IntakeFixture : public ::testing::Test {
protected:
    // Makes the files (and their folders) under the temporary folder; returns their full paths.
    QStringList Given(const QStringList& relative)
    {
        QStringList full;
        for (const QString& r : relative) {
            const QString path = m_dir.filePath(r);
            // Creates missing parent folders and also succeeds when they are already there, so
            // several files may share a folder.
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            full << path;
        }
        return full;
    }
    // Cleaning removes a trailing slash, so a test that wants one adds it after the call.
    QString Path(const QString& relative) const { return QDir::cleanPath(m_dir.filePath(relative)); }

    QStringList Names(const std::vector<ioPath>& files) const
    {
        QStringList names;
        for (const auto& f : files)
            names << QDir(m_dir.path()).relativeFilePath(f.toQString());
        // Relative names in the order collected, so comparisons check the order and do not depend
        // on where the temporary folder lies.
        return names;
    }

    // Collects and records the DVD folders in the order they were reported.
    MediaIntake::Collected Collect(const QStringList& paths)
    {
        // The intake reports DVD folders through this callback and not in its result. The list
        // grows over several calls within one test, since nothing clears it.
        const MediaIntake intake([this](const QString& folder) { m_dvds << QDir(m_dir.path()).relativeFilePath(folder); });
        return intake.Collect(paths);
    }

    QTemporaryDir m_dir;
    QStringList m_dvds;
};

TEST_F(IntakeFixture, FoldersAreScannedMediaFirstThenSubfoldersAndTheLastFolderIsTheCommonPath)
{
    Given({"one/a.mp4", "one/notes.txt", "one/sub/b.mkv", "two/c.mp3", "two/d.png"});
    // One folder is given with a trailing slash and one without; both are scanned alike.
    // "notes.txt" is left out, while the picture "d.png" counts as media.
    const auto collected = Collect({Path("one") + "/", Path("two")});
    EXPECT_EQ(Names(collected.files), (QStringList{"one/a.mp4", "one/sub/b.mkv", "two/c.mp3", "two/d.png"}));
    EXPECT_EQ(collected.commonPath, Path("two"));
    EXPECT_TRUE(m_dvds.isEmpty());

    EXPECT_EQ(Collect({Path("one/")}).commonPath, Path("one"));
    const auto files = Collect(Given({"x.mp4", "y.mp4"}));
    // With files alone there is no common folder, and the path is null.
    EXPECT_TRUE(files.commonPath.isNull());
    EXPECT_EQ(files.files.size(), 2U);
}

TEST_F(IntakeFixture, AFolderGivesItsFilesAndSubfoldersInNaturalNameOrder)
{
    // Made in an order unlike the names' so that the file system's own order cannot pass.
    Given({"clips/clip_122.mp4", "clips/clip_10.mp4", "clips/Clip_3.mkv", "clips/clip_024.mp4", "clips/clip_2.mp4",
           "clips/part10/z.mp4", "clips/part9/b_11.mp4", "clips/part9/b_1.mp4", "clips/part2/a.mp4"});
    // Digits are compared as numbers and case is ignored: 2, 3, 10, 024 and 122, where plain text
    // order would put "clip_024" first. The folder's own files come before its subfolders, which
    // follow the same rule, so part9 stands before part10.
    EXPECT_EQ(Names(Collect({Path("clips")}).files),
              (QStringList{"clips/clip_2.mp4", "clips/Clip_3.mkv", "clips/clip_10.mp4", "clips/clip_024.mp4", "clips/clip_122.mp4",
                           "clips/part2/a.mp4", "clips/part9/b_1.mp4", "clips/part9/b_11.mp4", "clips/part10/z.mp4"}));
}

TEST_F(IntakeFixture, MissingPathsAndLinksInsideFoldersAreSkipped)
{
    Given({"media/a.mp4", "elsewhere/b.mp4"});
    // Both links are reached by scanning "media": one leads to a file, the other to a folder.
    // Neither may bring "b.mp4" into the result.
    QFile::link(Path("elsewhere/b.mp4"), Path("media/link.mp4"));
    QFile::link(Path("elsewhere"), Path("media/linked"));
    EXPECT_EQ(Names(Collect({Path("media"), Path("none.mp4")}).files), QStringList{"media/a.mp4"});
    // A link given directly is followed.
    EXPECT_EQ(Collect({Path("media/link.mp4")}).files.size(), 1U);
    EXPECT_TRUE(Collect({Path("none.mp4")}).files.empty());
}

struct DvdCase {
    const char* name;
    QStringList files;   // made under the temporary folder
    QStringList given;   // handed to the intake
    QStringList dvds;    // reported DVD folders, in order
    QStringList added;   // ordinary files, in order
};

class DvdTest : public IntakeFixture, public ::testing::WithParamInterface<DvdCase> {};

TEST_P(DvdTest, StructuresBecomeOneFolderAndTheRestStaysFiles)
{
    Given(GetParam().files);
    QStringList given;
    for (const QString& g : GetParam().given)
        given << Path(g);
    // The reported DVD folders land in m_dvds during this call, while the result carries the
    // ordinary files.
    const auto collected = Collect(given);
    EXPECT_EQ(m_dvds, GetParam().dvds);
    EXPECT_EQ(Names(collected.files), GetParam().added);
}

// An upper-case VIDEO_TS folder is reported as one DVD and its contents do not appear as files.
// Several disc files from one folder, as in "d/A.VOB" with "d/B.IFO", are grouped into that folder
// "d". A single VOB is not enough for a structure: it stays a file, but comes after the others, so
// "v/b.mp4" precedes "v/a.vob" although it was given second.
INSTANTIATE_TEST_SUITE_P(
    Cases, DvdTest,
    ::testing::Values(
        DvdCase{"VideoTsFolderDuringScan", {"disc/VIDEO_TS/VTS_01_1.VOB", "disc/VIDEO_TS/VTS_01_0.IFO", "disc/clip.mp4"},
                {"disc"}, {"disc/VIDEO_TS"}, {"disc/clip.mp4"}},
        DvdCase{"LowerCaseFolderIsGroupedAfterTheScan", {"disc/video_ts/a.vob", "disc/video_ts/b.vob"},
                {"disc"}, {"disc/video_ts"}, {}},
        DvdCase{"DroppedVobAndIfoOfOneFolder", {"d/A.VOB", "d/B.IFO"}, {"d/A.VOB", "d/B.IFO"}, {"d"}, {}},
        DvdCase{"LoneVobIsAnOrdinaryFileAddedLast", {"v/a.vob", "v/b.mp4"}, {"v/a.vob", "v/b.mp4"}, {},
                {"v/b.mp4", "v/a.vob"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DialogFilter, ListsAllMediaThenEachGroupThenAllFiles)
{
    const QString filter = MediaIntake::GetExtFilterForDialog(
        {Conf::IFormatFile::GROUP_ALL_VIDEO, Conf::IFormatFile::GROUP_ALL_AUDIO});
    // Qt's file dialogs separate filters with two semicolons. Two groups give four entries: all
    // media, video, audio and all files.
    const QStringList entries = filter.split(";;");
    ASSERT_EQ(entries.size(), 4);
    // The first brackets are a shortened list for the reader, and the second hold the real
    // patterns, separated by spaces.
    EXPECT_TRUE(entries[0].startsWith("All Media Files (*.mp4;*.avi;*.mp3;...) (*."));
    EXPECT_TRUE(entries[0].contains("*.mp4 ") && entries[0].contains("*.mp3 "));
    EXPECT_EQ(entries[1], MediaIntake::GetGroupExtFilter(Conf::IFormatFile::GROUP_ALL_VIDEO));
    EXPECT_TRUE(entries[1].endsWith(" )"));
    EXPECT_EQ(entries[3], "All Files (*.*)");
    // An unknown group gives empty brackets and no failure.
    EXPECT_TRUE(MediaIntake::GetGroupExtFilter("NO_SUCH_GROUP").endsWith("()"));
}

// The window: one file, several files, drops coalesced, nothing during a batch.
class WindowIntakeTest : public IntakeFixture {
protected:
    // Splits what the window emits by signal, so a test can tell a single item, a list and a DVD
    // apart.
    void SetUp() override
    {
        QObject::connect(&m_window, &MainForm::AddItem, [this](const ioPath& p) { m_one.push_back(p); });
        QObject::connect(&m_window, &MainForm::AddListItems, [this](const std::vector<ioPath>& files, const QString& common) {
            m_many.push_back({files, common});
        });
        QObject::connect(&m_window, &MainForm::AddDVD, [this](const ioPath& p) { m_dvd.push_back(p); });
    }
    // Counts additions of files, both single and as lists. DVDs are not included.
    int Signals() const { return static_cast<int>(m_one.size() + m_many.size()); }

    TranscoderModel m_model;
    MainForm m_window{m_model, nullptr};
    std::vector<ioPath> m_one;
    std::vector<std::pair<std::vector<ioPath>, QString>> m_many;
    std::vector<ioPath> m_dvd;
};

TEST_F(WindowIntakeTest, OneFileIsOneItemAndAFolderOfThreeIsOneList)
{
    m_window.AddFiles(Given({"one.mp4"}));
    ASSERT_EQ(m_one.size(), 1U);
    EXPECT_EQ(m_one[0].toQString(), Path("one.mp4"));

    Given({"f/a.mp4", "f/b.mp4", "f/c.mp4"});
    m_window.AddFiles({Path("f") + "/"});
    ASSERT_EQ(m_many.size(), 1U);
    EXPECT_EQ(m_many[0].first.size(), 3U);
    // The folder was given with a trailing slash, but the signal carries the path without it.
    EXPECT_EQ(m_many[0].second, Path("f"));

    Given({"g/only.mp4"});
    m_window.AddFiles({Path("g")});
    // What counts is the number of files found, so a folder with one file arrives as a single item
    // and not as a list of one.
    EXPECT_EQ(m_one.size(), 2U);

    Given({"disc/VIDEO_TS/VTS_01_0.IFO"});
    m_window.AddFiles({Path("disc")});
    ASSERT_EQ(m_dvd.size(), 1U);
    EXPECT_EQ(m_dvd[0].toQString(), Path("disc/VIDEO_TS"));
    // "one.mp4", the list from "f" and the single file from "g". The disc adds nothing to this
    // number, as its one IFO file was reported as a DVD.
    EXPECT_EQ(Signals(), 3);
}

// A path that names nothing (a mistyped command-line argument) is not added silently: the
// window tells which ones, without holding up the files that exist.
TEST_F(WindowIntakeTest, MissingFilesAreNamedToTheUser)
{
    const QStringList existing = Given({"here.mp4"});
    m_window.AddFiles({existing.front(), Path("gone.mp4"), Path("also/gone.mkv")});
    ASSERT_EQ(m_one.size(), 1U);
    EXPECT_EQ(m_one[0].toQString(), existing.front());
    // Found without running events after AddFiles, so the box is already open when the call
    // returns, and the call did not wait for it to be closed.
    auto* box = m_window.findChild<QMessageBox*>(QStringLiteral("missingFilesAlertBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(Path("gone.mp4"))) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(Path("also/gone.mkv"))) << box->text().toStdString();
    EXPECT_FALSE(box->text().contains(existing.front()));
    box->done(QMessageBox::Ok);

    // Neither path exists in this test's folder. A missing folder is listed like a missing file,
    // in the order given.
    const auto collected = Collect({Path("gone.mp4"), Path("f")});
    EXPECT_EQ(collected.missing, (QStringList{Path("gone.mp4"), Path("f")}));
}

// A path that is there but is no file (a named pipe, a device, a link to one) or a loop of
// links is not dropped without a word either: each is named with the reason.
TEST_F(WindowIntakeTest, PathsThatAreNoFilesAreNamedWithWhy)
{
    const QStringList existing = Given({"here.mp4"});
    const QString pipe = Path("pipe.mp4"), device = Path("device.mp4"), loop = Path("loop.mp4");
    // Opening a named pipe for reading can block until someone writes to it, so the intake has to
    // recognise it by its type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/null", device));
    // The first link is made while its target does not exist yet, which symbolic links allow. The
    // next one closes the circle: loop.mp4 leads to loop2.mp4 and back.
    ASSERT_TRUE(QFile::link(Path("loop2.mp4"), loop));
    ASSERT_TRUE(QFile::link(loop, Path("loop2.mp4")));
    m_window.AddFiles({existing.front(), pipe, device, loop, Path("gone.mp4")});
    ASSERT_EQ(m_one.size(), 1U);
    auto* box = m_window.findChild<QMessageBox*>(QStringLiteral("missingFilesAlertBox"));
    ASSERT_NE(box, nullptr);
    const QString text = box->text();
    // Each line pairs the path with its own reason, so a right reason beside the wrong path would
    // not pass.
    for (const QString& line : {pipe + ": a named pipe, not a file", device + ": a device, not a file",
                                loop + ": a loop of symbolic links", Path("gone.mp4") + ": not found"})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(existing.front()));
    box->done(QMessageBox::Ok);
}

TEST_F(WindowIntakeTest, PathsOfOneDropAreAddedTogetherOnceTheEventLoopRuns)
{
    for (const QString& path : Given({"a.mp4", "b.mp4"}))
        EXPECT_TRUE(m_window.HandleFileDrop(path.toStdString()));
    // The files have been accepted one by one but nothing is emitted yet, which lets the paths of
    // one drop gather into a single list.
    EXPECT_EQ(m_many.size(), 0U);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_many.size(), 1U);
    EXPECT_EQ(m_many[0].first.size(), 2U);
    // A second turn must add nothing, which shows that the gathered paths were cleared once they
    // were handed over.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_many.size(), 1U);
}

TEST_F(WindowIntakeTest, NothingIsAddedWhileABatchConverts)
{
    m_model.SetTranscoding(true, false);
    // Bit 8 is the converting flag. If the model does not set it without items, the window has
    // nothing to refuse by, so the test is skipped.
    if ((m_model.GetStatus() & 8) == 0)
        GTEST_SKIP() << "an empty model does not report converting";
    m_window.AddFiles(Given({"a.mp4", "b.mp4"}));
    // Outside a batch these two files would have arrived as one list.
    EXPECT_EQ(Signals(), 0);
    m_model.SetTranscoding(false, false);
}

}  // namespace
}  // namespace Tavrin::Test
