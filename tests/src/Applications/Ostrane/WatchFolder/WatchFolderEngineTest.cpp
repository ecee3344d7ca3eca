// The watch folder's own rules without a model: what a scan takes, free names for moved
// originals, the machine-wide lock, the log's lines, saving and clearing it, folder cleaning.
#include "App/Settings/IniSettingsStore.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderFile.h"
#include "mocks/FakeDesktopActions.h"

#include <QApplication>
#include <QMessageBox>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace Tavrin::Test {
namespace {

using WatchFolder::WatchFolderFile;

// Creates the parent folders first, so a test can name a file several levels deep in one call.
// WriteOnly truncates, so a file already at the path is replaced by the new data, and without a
// second argument it holds the single byte "x".
void Touch(const QString& path, const QByteArray& data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as an empty string. A missing log and an empty one therefore
// look alike here, and tests that care about the difference check it in another way.
QString Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Each test gets its own temporary directory, which holds the settings file, the log and the
// watched folder "w", so nothing carries over from one test to the next.
class WatchFolderEngineTest : public testing::Test {
public:
    // The lock name joins the given tag with the temporary path. Two engines made with the same
    // tag in one test therefore compete for one lock, while tests running at the same time in
    // other processes have different paths and do not disturb each other.
    std::unique_ptr<WatchFolder::WatchFolder> MakeEngine(const std::string& lock = "a",
                                                         std::shared_ptr<IDesktopActions> desktop = nullptr)
    {
        WatchFolder::WatchFolder::Services services;
        services.settings = m_settings;
        services.desktop = std::move(desktop);
        services.logFile = m_temp.filePath("log/Log.txt");
        services.lockName = "transvelor-engine-test-" + lock + m_temp.path().toStdString();
        auto engine = std::make_unique<WatchFolder::WatchFolder>(services);
        engine->SetWatchFolder(Watched());
        return engine;
    }
    QString Watched() const { return m_temp.filePath("w"); }

    // Has to stay above m_settings, whose initialiser already asks it for a path; members are
    // built in the order they are declared.
    QTemporaryDir m_temp;
    std::shared_ptr<App::IniSettingsStore> m_settings =
        std::make_shared<App::IniSettingsStore>(m_temp.filePath("s.ini"));
};

TEST_F(WatchFolderEngineTest, AScanTakesMediaFilesOutsideItsOwnFoldersAndVideoTs)
{
    auto engine = MakeEngine();
    // Five of these fourteen names are expected back. An upper-case suffix counts, .dat is taken,
    // and .vob, .ifo and .txt are not. The remaining rejects have a media suffix, so it is the
    // leading dot or the folder they lie in that rules them out.
    for (const char* name : {"a.mp4", "b.MKV", "c.dat", "d.vob", "e.ifo", "f.txt", ".hidden.mp4", "sub/g.mp3",
                             "sub/deeper/h.png", "Converted/out.mp4", "Failed/bad.mp4", "Original files/o.mp4",
                             "sub/VIDEO_TS/VTS_01_1.mp4", ".hiddenfolder/i.mp4"})
        Touch(Watched() + "/" + name);
    QStringList found;
    for (const QString& path : engine->ParseDirectory(Watched()))
        found << QDir(Watched()).relativeFilePath(path);
    // Sorted so that the comparison does not depend on the order in which the scan visits folders.
    found.sort();
    EXPECT_EQ(found, QStringList({"a.mp4", "b.MKV", "c.dat", "sub/deeper/h.png", "sub/g.mp3"}));
}

// The files in taken are created in an empty directory, then name is requested there and expected
// is the file name that must come back.
struct FreeNameRow {
    const char* name;
    std::vector<const char*> taken;
    const char* expected;
};

class FreeFileNameTest : public testing::TestWithParam<FreeNameRow> {};

TEST_P(FreeFileNameTest, ATakenNameGetsTheNextCounterBeforeItsLastSuffix)
{
    // A fresh directory for each row, so that only the row's own files can occupy a name.
    QTemporaryDir dir;
    for (const char* taken : GetParam().taken)
        Touch(dir.filePath(taken));
    EXPECT_EQ(QFileInfo(WatchFolder::FreeFileName(dir.filePath(GetParam().name))).fileName(),
              QString(GetParam().expected));
}

// With clip.mp4 and clip(1).mp4 present the counter moves on to 2. In a.b.mp4 it goes before the
// last dot only, giving a.b(1).mp4, and a name without a suffix gets it at the end.
INSTANTIATE_TEST_SUITE_P(Names, FreeFileNameTest,
                         testing::Values(FreeNameRow{"clip.mp4", {}, "clip.mp4"},
                                         FreeNameRow{"clip.mp4", {"clip.mp4", "clip(1).mp4"}, "clip(2).mp4"},
                                         FreeNameRow{"a.b.mp4", {"a.b.mp4"}, "a.b(1).mp4"},
                                         FreeNameRow{"noext", {"noext"}, "noext(1)"}));

TEST_F(WatchFolderEngineTest, OnlyOneEngineOfTheMachineRunsTheModeAndARefusalIsLogged)
{
    auto first = MakeEngine("shared");
    auto second = MakeEngine("shared");
    // Creating an engine does not take the lock: both exist by now and the mode is still
    // available. Enable(true) is what claims it.
    EXPECT_TRUE(second->IsWatchFolderAvailable());
    first->Enable(true);
    ASSERT_TRUE(first->IsEnabled());
    EXPECT_FALSE(second->IsWatchFolderAvailable());
    // Must exist before the second Enable, because the refusal raises its alert within that call.
    AlertAnswerer answer(QMessageBox::Ok);
    QSignalSpy enabled(second.get(), &WatchFolder::WatchFolder::WatchFolderEnabled);
    second->Enable(true);
    EXPECT_FALSE(second->IsEnabled());
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.lastText, QString("Watch Folder is already running"));
    // A refused start still emits WatchFolderEnabled, once and with false, so listeners learn that
    // the mode is off.
    ASSERT_EQ(enabled.count(), 1);
    EXPECT_FALSE(enabled.at(0).at(0).toBool());
    // Both engines write to the same log file. The first is still running and has logged no stop,
    // so this closing line comes from the refused second engine.
    EXPECT_TRUE(Read(second->LogFilename()).endsWith("\tWatch Folder stopped\r\n"));
    first->Enable(false);
    EXPECT_TRUE(second->IsWatchFolderAvailable()) << "switching off releases the lock";
}

TEST_F(WatchFolderEngineTest, EachEntryIsOneLineOfLevelTimeAndTextWithItsSeparatorsStripped)
{
    auto engine = MakeEngine();
    QSignalSpy updated(engine.get(), &WatchFolder::WatchFolder::LogUpdated);
    engine->Enable(true);
    // A file name may hold TAB, CR and LF.
    QMetaObject::invokeMethod(engine.get(), "Log", Q_ARG(QString, "Conversion is completed: a\tb\r\nc.mp4"),
                              Q_ARG(QString, WatchFolder::WatchFolder::LogPositive));
    engine->Enable(false);
    const QStringList lines = Read(engine->LogFilename()).split("\r\n");
    // Three entries give four parts, because each line ends in CR LF and the split leaves an empty
    // string after the last one.
    ASSERT_EQ(lines.size(), 4) << Read(engine->LogFilename()).toStdString();
    EXPECT_EQ(lines[3], QString());
    const QRegularExpression format("^(Info|Success|Error)\t\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\t[^\t\r\n]*$");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(format.match(lines[i]).hasMatch()) << lines[i].toStdString();
    EXPECT_TRUE(lines[0].endsWith("\tWatch Folder started. Path is " + QDir::toNativeSeparators(Watched())));
    EXPECT_TRUE(lines[1].startsWith("Success\t"));
    // Each separator turns into one space: the TAB gives one, CR and LF together give two, so
    // "a\tb\r\nc.mp4" is logged as "a b  c.mp4".
    EXPECT_TRUE(lines[1].endsWith("\tConversion is completed: a b  c.mp4"));
    EXPECT_TRUE(lines[2].endsWith("\tWatch Folder stopped"));
    EXPECT_EQ(updated.count(), 3);
}

TEST_F(WatchFolderEngineTest, TheLogOfFileNamesIsTheUsersAloneWhetherNewOrLeftByAnEarlierStart)
{
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // The folder also needs the execute bit, without which its owner could not reach the files
    // inside.
    const auto folderOwnerOnly = ownerOnly | QFile::ExeOwner;
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // The first pass starts with no log at all. The second starts with a log at 0644 in a folder
    // at 0755 and expects 0600 and 0700 afterwards, so existing permissions have to be narrowed
    // too.
    for (const bool earlier : {false, true}) {
        QTemporaryDir dir;
        const QString log = dir.filePath("data/Log.txt");
        if (earlier) {
            Touch(log, "Info\t01-01-2026 10:00:00\tWatch Folder stopped\r\n");
            QFile::setPermissions(log, everyone);
            QFile::setPermissions(dir.filePath("data"), everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        }
        WatchFolder::WatchFolder::Services services;
        services.settings = m_settings;
        services.logFile = log;
        services.lockName = "transvelor-engine-test-log" + dir.path().toStdString();
        WatchFolder::WatchFolder engine(services);
        engine.SetWatchFolder(Watched());
        engine.Enable(true);
        engine.Enable(false);
        // QFileInfo can also report separate flags for the current user. The mask drops them,
        // leaving just the owner, group and other bits to compare.
        const auto mask = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                          QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFileInfo(log).permissions() & mask, ownerOnly) << "earlier: " << earlier;
        EXPECT_EQ(QFileInfo(dir.filePath("data")).permissions() & mask, folderOwnerOnly) << "earlier: " << earlier;
        EXPECT_TRUE(Read(log).endsWith("\tWatch Folder stopped\r\n"));
        // Compares two booleans: the old first line must be there in the pass that wrote it and
        // absent in the other, which shows that the engine appends to an existing log.
        EXPECT_EQ(Read(log).startsWith("Info\t01-01-2026"), earlier) << "an earlier log is kept";
    }
}

TEST_F(WatchFolderEngineTest, SavingReplacesATargetOnlyWithAWholeCopyAndClearingEmptiesTheLog)
{
    auto engine = MakeEngine();
    engine->Enable(true);
    engine->Enable(false);
    const QString log = Read(engine->LogFilename());
    ASSERT_FALSE(log.isEmpty());

    const QString target = m_temp.filePath("saved.txt");
    Touch(target, "older");
    EXPECT_TRUE(engine->OnSaveLog(target));
    EXPECT_EQ(Read(target), log);

    // A target that cannot be written is reported, and a file already there is kept.
    const QString locked = m_temp.filePath("locked");
    QDir().mkpath(locked);
    Touch(locked + "/kept.txt", "kept");
    // The folder loses its write permission, but the file in it does not. Overwriting the file in
    // place would still work, so a refusal here shows that saving needs to create something in the
    // folder before it touches the target.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // An account such as root can write regardless of the permission bits, and then the refusal
    // cannot be provoked, so the two checks are skipped.
    const bool writable = QFileInfo(locked).isWritable();
    if (!writable) {
        EXPECT_FALSE(engine->OnSaveLog(locked + "/kept.txt"));
        EXPECT_EQ(Read(locked + "/kept.txt"), QString("kept"));
    }
    // Write permission comes back so that the temporary directory can delete the folder's contents
    // at the end.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    engine->OnClearLog();
    // QFileInfo reports size 0 for a missing file as well, so this holds whether clearing
    // truncates the log or removes it.
    EXPECT_EQ(QFileInfo(engine->LogFilename()).size(), 0);
    engine->Enable(true);
    EXPECT_TRUE(Read(engine->LogFilename()).startsWith("Info\t")) << "the next entry starts a fresh file";
}

// Opening the watched folder without a file manager tells the user instead of doing nothing.
class OpenWatchedFolder : public WatchFolderEngineTest, public testing::WithParamInterface<bool> {};

// Runs once with and once without a file manager. The request to reveal the folder is recorded in
// both cases; only the alert differs.
TEST_P(OpenWatchedFolder, IsShownOrTheUserIsTold)
{
    const bool fileManager = GetParam();
    auto desktop = std::make_shared<FakeDesktopActions>();
    desktop->fileManagerPresent = fileManager;
    auto engine = MakeEngine("open", desktop);
    engine->OnOpenWatchFolder();
    ASSERT_EQ(desktop->revealed.size(), 1u);
    EXPECT_EQ(desktop->revealed[0].first, Watched());
    // The alert is looked up after OnOpenWatchFolder has returned and must still be visible, so it
    // may not block the caller. It is found by object name among the top-level widgets.
    QMessageBox* told = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "noFileManagerAlertBox" && w->isVisible())
            told = qobject_cast<QMessageBox*>(w);
    EXPECT_EQ(told != nullptr, !fileManager);
    if (told) {
        EXPECT_TRUE(told->text().contains(QDir::toNativeSeparators(Watched()))) << told->text().toStdString();
        // Closed here so that no visible alert is left for a later test to find.
        told->close();
    }
}

INSTANTIATE_TEST_SUITE_P(FileManager, OpenWatchedFolder, testing::Bool(),
                         [](const auto& row) { return std::string(row.param ? "Present" : "Missing"); });

TEST_F(WatchFolderEngineTest, AMovedOriginalTakesItsEmptiedFoldersAlongUpToTheFirstThatIsNotEmpty)
{
    auto engine = MakeEngine();
    Touch(Watched() + "/keep.mp4");
    Touch(Watched() + "/a/b/clip.mp4");
    // This hidden file is the only content of a/hidden. It keeps that folder in place and with it
    // the parent a, so the cleaning must stop after removing a/b.
    Touch(Watched() + "/a/hidden/.dot");
    // Occupies the target name, so the moved file has to become clip(1).mp4.
    Touch(Watched() + "/Original files/a/b/clip.mp4", "older");
    auto* file = new WatchFolderFile(Watched() + "/a/b/clip.mp4", engine.get());
    QSignalSpy forget(file, &WatchFolderFile::ForgetMe);
    file->Move(Watched() + "/Original files/a/b/clip.mp4");
    EXPECT_EQ(forget.count(), 1);
    EXPECT_EQ(file->State(), WatchFolderFile::FileDone);
    EXPECT_EQ(Read(Watched() + "/Original files/a/b/clip(1).mp4"), QString("x"));
    EXPECT_EQ(Read(Watched() + "/Original files/a/b/clip.mp4"), QString("older")) << "nothing is overwritten";
    // The condition never holds, so this is a plain wait that lets pending events run before the
    // folders are checked.
    WaitUntil([] { return false; }, 500);
    EXPECT_FALSE(QDir(Watched() + "/a/b").exists());
    EXPECT_TRUE(QDir(Watched() + "/a/hidden").exists()) << "a folder with hidden entries stays";
    EXPECT_TRUE(QDir(Watched() + "/a").exists());
    EXPECT_TRUE(QFile::exists(Watched() + "/keep.mp4"));
}

TEST_F(WatchFolderEngineTest, AnOriginalThatCannotMoveStaysWhereItIsAndTheFailureIsLogged)
{
    auto engine = MakeEngine();
    engine->Enable(true);
    Touch(Watched() + "/clip.mp4");
    // A file stands where the target's folder would be.
    Touch(Watched() + "/Original files");
    auto* file = new WatchFolderFile(Watched() + "/clip.mp4", engine.get());
    // The file is created by hand here, so its Log signal is passed on to the engine explicitly;
    // otherwise the failure would not reach the log file that is read below.
    QObject::connect(file, &WatchFolderFile::Log, engine.get(), [&](const QString& text, const QString& level) {
        QMetaObject::invokeMethod(engine.get(), "Log", Q_ARG(QString, text), Q_ARG(QString, level));
    });
    // Set beforehand so that the check after Move can tell that a failed move leaves the state as
    // it was instead of marking the file done.
    file->SetState(WatchFolderFile::FileConverted);
    file->Move(Watched() + "/Original files/clip.mp4");
    EXPECT_EQ(file->State(), WatchFolderFile::FileConverted);
    EXPECT_TRUE(QFile::exists(Watched() + "/clip.mp4"));
    EXPECT_TRUE(Read(engine->LogFilename()).contains("Error\t")) << Read(engine->LogFilename()).toStdString();
}

}  // namespace
}  // namespace Tavrin::Test
