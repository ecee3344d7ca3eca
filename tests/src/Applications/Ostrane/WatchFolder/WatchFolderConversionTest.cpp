// The watch folder over the real orchestrator, runner and presets: files copied slowly into
// a temporary folder are converted once each after their copy ends, read back with ffprobe,
// and their originals end where the settings say; failures are logged once and kept.
#include "App/Settings/IniSettingsStore.h"
#include "Transcoder/Runner/Transcoder.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"
#include "support/MediaFixture.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace Tavrin::Test {
namespace {

// Drives the watch folder from end to end: files appear in a temporary folder, the engine hands
// them to the orchestrator, and the tests judge the result by the files left on disk, the log text
// and the count of hand-overs. A shared fixture builds settings, engine and orchestrator in that
// order, then enables watching. Copies, timers and conversions advance through the event loop, so
// tests wait on conditions instead of sleeping. This first constant bounds the longest of those
// waits, so a stuck conversion fails instead of hanging.
constexpr int kHangGuardMs = 300000;
// The engine's recheck interval, from which the tests derive their other times: a quiet wait of
// three rechecks is 2100 ms, a stalled copy pauses for 5600 ms, and an unreadable file waits 14000
// ms.
constexpr int kRecheckMs = 700;

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing two
// missing files would therefore succeed.
QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What ffprobe reads of a file: the codec of each stream type and the duration.
std::map<QString, QString> ProbeCodecs(const QString& file, double* duration)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name:format=duration", "-of", "json",
                        file});
    std::map<QString, QString> codecs;
    // On failure the map is empty and the duration is left untouched, so callers start it at 0 and
    // their duration check then fails.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return codecs;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    *duration = root["format"].toObject()["duration"].toString().toDouble();
    // The map has one entry per stream type, so a count of 1 for video says that such a stream
    // exists, not that there is just one.
    for (const QJsonValue& v : root["streams"].toArray())
        codecs[v.toObject()["codec_type"].toString()] = v.toObject()["codec_name"].toString();
    return codecs;
}

// Paths are relative and sorted, so a test can compare the whole folder with a fixed list. Hidden
// files are included and would show up as leftovers; empty folders do not appear.
QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Copies a file into place in small pieces from the event loop, as a slow copy would.
class SlowCopy : public QObject {
public:
    SlowCopy(const QString& from, const QString& to, int pieces, int everyMs) : m_data(Bytes(from)), m_out(to)
    {
        // Rounds up so that the given number of pieces is enough. For example, 105 bytes in 10
        // pieces give 114 / 10 = 11 bytes each: nine full pieces make 99 bytes and the tenth
        // writes the last 6.
        m_piece = (m_data.size() + pieces - 1) / pieces;
        // The file exists, empty, from this moment on, before the first piece is written. Its
        // folder must already be there.
        m_out.open(QIODevice::WriteOnly);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_out.write(m_data.mid(m_written, m_piece));
            // Without the flush a piece could stay in the buffer and the file on disk would not be
            // seen to grow.
            m_out.flush();
            m_written += m_piece;
            if (m_written >= m_data.size()) {
                m_out.close();
                m_timer.stop();
                // Set after the close, so whoever sees it true finds the whole file on disk.
                done = true;
            }
        });
        m_timer.start(everyMs);
    }
    bool done = false;

private:
    QByteArray m_data;
    QFile m_out;
    QTimer m_timer;
    int m_piece = 0;
    int m_written = 0;
};

// Owns everything a conversion test needs. The base is a parameter so that plain tests and tests
// with a row of values share the same set-up. A test may change the settings or the service hook
// first, and then calls Start once.
template <class Base>
class Conversion : public Base {
public:
    Conversion()
    {
        m_settings = std::make_shared<App::IniSettingsStore>(m_temp.filePath("watch.ini"));
        m_settings->SetString(Settings::watchFolderDirectory, Watched().toStdString());
        m_settings->SetBool(Settings::watchFolderShowTrayMessages, false);
    }

    // beforeWatching arranges the window before the mode starts; withEngine runs before the
    // orchestrator is built, so that what it connects to the engine runs first.
    void Start(bool moveOriginals, const std::function<void()>& beforeWatching = {},
               const std::function<void()>& withEngine = {})
    {
        // Decides where a converted original ends: true moves it into the folder for originals,
        // false deletes it.
        m_settings->SetBool(Settings::watchFolderMoveOriginals, moveOriginals);
        WatchFolder::WatchFolder::Services services;
        services.settings = m_settings;
        services.logFile = LogFile();
        // The temporary path is unique, so each fixture has a lock name of its own and does not
        // compete with another test that runs at the same time.
        services.lockName = "transvelor-test-" + m_temp.path().toStdString();
        services.recheckIntervalMs = kRecheckMs;
        // Longer than any stall of these tests: a file that cannot be read to its end waits this
        // long before it is handed over to fail.
        services.unreadableWaitMs = 20 * kRecheckMs;
        if (m_adjustServices)
            m_adjustServices(services);
        m_engine = std::make_unique<WatchFolder::WatchFolder>(services);
        if (withEngine)
            withEngine();
        m_orchestrator = std::make_unique<OrchestratorFixture>(
            [](TranscoderModel& model) { return std::make_shared<Transcoder>(model); }, nullptr, nullptr,
            m_engine.get());
        // Sounds and opened folders are effects on the desktop that an unattended test run should
        // not cause.
        m_orchestrator->SetSetting(Settings::playSoundAfterConversion, false);
        m_orchestrator->SetSetting(Settings::openFoldersAfterConversion, false);
        m_orchestrator->ChoosePreset("mp4_h264_480p");
        // The spy records from here on. It is attached before watching is enabled, so the first
        // hand-over is counted too.
        m_handed = std::make_unique<QSignalSpy>(m_engine.get(), &WatchFolder::WatchFolder::ConvertFile);
        if (beforeWatching)
            beforeWatching();
        m_engine->Enable(true);
        // A failed assertion here leaves Start but not the test that called it.
        ASSERT_TRUE(m_engine->IsEnabled());
    }

    ~Conversion() override
    {
        // The orchestrator was given a plain pointer to the engine, so it goes first. Events still
        // queued then run while the temporary folder exists, because the members are destroyed
        // after this body.
        m_orchestrator.reset();
        m_engine.reset();
        QCoreApplication::processEvents();
    }

    QString Watched() const { return m_temp.filePath("watched"); }
    QString LogFile() const { return m_temp.filePath("data/Log.txt"); }
    QString LogText() const { return QString::fromUtf8(Bytes(LogFile())); }
    // Counts how often the engine asked for this file to be converted. Both paths are cleaned
    // first, so a different spelling of the same path still matches. Valid only after Start, which
    // creates the spy.
    int HandedOver(const QString& path) const
    {
        int n = 0;
        for (const QList<QVariant>& call : *m_handed)
            n += QDir::cleanPath(call.at(0).toString()) == QDir::cleanPath(path);
        return n;
    }
    // Nothing of the watch folder's own under way; the user's rows may stay ready.
    bool Idle() const
    {
        // An engine that has not yet noticed a new file is idle as well, so tests combine this
        // with a check for a file that appears at the end of the work.
        return m_engine->Files().isEmpty() && (m_orchestrator->m_model.GetStatus() & (2 | 8)) == 0;
    }

    // Declared first and so destroyed last: the settings file, the log and the watched folder all
    // lie inside it.
    QTemporaryDir m_temp;
    std::shared_ptr<App::IniSettingsStore> m_settings;
    // Runs on the engine's services just before the engine is made.
    std::function<void(WatchFolder::WatchFolder::Services&)> m_adjustServices;
    std::unique_ptr<WatchFolder::WatchFolder> m_engine;
    std::unique_ptr<OrchestratorFixture> m_orchestrator;
    std::unique_ptr<QSignalSpy> m_handed;
};

using WatchFolderConversionTest = Conversion<testing::Test>;

TEST_F(WatchFolderConversionTest, TwoFilesCopiedSlowlyConvertOnceEachAfterTheirCopyAndTheOriginalsMove)
{
    Start(true);
    const QString source = MediaFixture::Path(Media::Mp4);
    ASSERT_FALSE(source.isEmpty());
    const QByteArray original = Bytes(source);
    QDir().mkpath(Watched() + "/sub");
    const QString first = Watched() + "/first.mp4";
    const QString second = Watched() + "/sub/second.mp4";
    // Each copy lasts a few recheck intervals.
    SlowCopy copyFirst(source, first, 20, 150);
    // At 150 ms a piece the copies take about 3000 and 4500 ms, or some four and six rechecks. The
    // first ends while the second is still growing, so each has to be judged by itself.
    SlowCopy copySecond(source, second, 30, 150);
    bool takenWhileCopying = false;
    QObject::connect(m_engine.get(), &WatchFolder::WatchFolder::ConvertFile, m_engine.get(), [&](const QString& path) {
        // Looks at the copy at the very moment of the hand-over; a check after the conversion
        // could no longer tell that the file was taken too early.
        if ((path == first && !copyFirst.done) || (path == second && !copySecond.done))
            takenWhileCopying = true;
    });

    ASSERT_TRUE(WaitUntil([&] { return copyFirst.done && copySecond.done; }, kHangGuardMs));
    // The original moves after its conversion, so its arrival marks the end of the work, which the
    // output file alone would not.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(Watched() + "/Original files/sub/second.mp4") &&
                                       QFile::exists(Watched() + "/Original files/first.mp4") && Idle(); },
                          kHangGuardMs))
        << FilesUnder(Watched()).join(", ").toStdString() << "\n" << LogText().toStdString();
    // A rescan after the batch finds nothing new to take.
    WaitUntil([] { return false; }, 3 * kRecheckMs);

    EXPECT_FALSE(takenWhileCopying) << "a file is taken only once its copy has ended";
    EXPECT_EQ(HandedOver(first), 1);
    EXPECT_EQ(HandedOver(second), 1);
    EXPECT_EQ(m_handed->count(), 2) << "outputs are never taken again";
    // Outputs lie side by side in their folder, while the originals keep the subfolder they came
    // from.
    EXPECT_EQ(FilesUnder(Watched()),
              QStringList({"Converted/first.mp4", "Converted/second.mp4", "Original files/first.mp4",
                           "Original files/sub/second.mp4"}));
    EXPECT_EQ(Bytes(Watched() + "/Original files/first.mp4"), original) << "the original is moved whole";
    EXPECT_EQ(Bytes(Watched() + "/Original files/sub/second.mp4"), original);
    EXPECT_FALSE(QDir(Watched() + "/sub").exists()) << "the emptied subfolder goes";
    for (const QString& out : {QString("first.mp4"), QString("second.mp4")}) {
        double duration = 0;
        const auto codecs = ProbeCodecs(Watched() + "/Converted/" + out, &duration);
        EXPECT_EQ(codecs.count("video"), 1u) << out.toStdString();
        EXPECT_EQ(codecs.count("audio"), 1u) << out.toStdString();
        EXPECT_NEAR(duration, 1.0, 0.3) << out.toStdString();
    }
    const QString log = LogText();
    // The tab before and the line end after the text tie the match to a whole message, so a longer
    // file name cannot be counted by mistake.
    EXPECT_EQ(log.count("\tConversion is completed: first.mp4\r\n"), 1) << log.toStdString();
    EXPECT_EQ(log.count("\tConversion is completed: second.mp4\r\n"), 1);
    EXPECT_EQ(log.count("Original file is moved after conversion. "), 2);
    EXPECT_TRUE(log.startsWith("Info\t")) << log.toStdString();

    // The log outlives the engine: a new one appends to it.
    m_orchestrator.reset();
    // The first engine has to be gone before a second one writes to the same log. The text was
    // read before this, so entries written during the shutdown do not disturb the comparison
    // below.
    m_engine.reset();
    WatchFolder::WatchFolder::Services again;
    again.settings = m_settings;
    again.logFile = LogFile();
    again.lockName = "transvelor-test-again-" + m_temp.path().toStdString();
    WatchFolder::WatchFolder restarted(again);
    restarted.SetWatchFolder(Watched());
    restarted.Enable(true);
    // Watching needs to last just long enough for the start entry, which makes two of them in the
    // log: one from each engine.
    restarted.Enable(false);
    const QString after = LogText();
    EXPECT_TRUE(after.startsWith(log)) << "earlier entries are kept";
    EXPECT_EQ(after.count("\tWatch Folder started. Path is "), 2);
}

TEST_F(WatchFolderConversionTest, TheUsersRowsAreNeverTakenAndItsOwnOutputsGoIntoConverted)
{
    // The user's own rows, a still and a clip joined, whose outputs would go beside them.
    const QString mine = m_temp.filePath("mine");
    QDir().mkpath(mine);
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Png), mine + "/still.png"));
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), mine + "/clip.mp4"));
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mkv), mine + "/later.mkv"));
    std::vector<std::uint32_t> rows;
    Start(false, [&] {
        // The rows are loaded before watching is enabled, so they are in the list before the watch
        // folder adds anything of its own.
        rows = m_orchestrator->GivenLoadedItems({mine + "/still.png", mine + "/clip.mp4"});
        auto* join = m_orchestrator->m_window.findChild<QCheckBox*>("joinCheckBox");
        // The window enables it once it has seen the second row.
        ASSERT_TRUE(join && WaitUntil([&] { return join->isEnabled(); }));
        // The click goes near the left edge, where the box is drawn. The centre of a wide check
        // box can lie beyond its label, where a click does nothing.
        QTest::mouseClick(join, Qt::LeftButton, {}, QPoint(5, join->height() / 2));
        ASSERT_TRUE(m_orchestrator->m_model.IsJoinModeEnabled());
    });
    // A failed assertion inside the lambda ends the lambda alone, so the result is checked again
    // before the test goes on.
    ASSERT_EQ(rows.size(), 2u);
    QDir().mkpath(Watched());
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), Watched() + "/first.mp4"));
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mkv), Watched() + "/second.mkv"));
    const auto bothConverted = [&] {
        // The chosen preset writes MP4, so second.mkv comes out as second.mp4.
        return QFile::exists(Watched() + "/Converted/first.mp4") && QFile::exists(Watched() + "/Converted/second.mp4") &&
               Idle();
    };
    EXPECT_TRUE(WaitUntil(bothConverted, 120000))
        << FilesUnder(Watched()).join(", ").toStdString() << "\n" << LogText().toStdString();

    // A file the user adds while the folder is watched waits for the user's CONVERT.
    const auto added = m_orchestrator->GivenLoadedItems({mine + "/later.mkv"});
    // The condition can never hold, so events are processed for the full 2800 ms, time enough for
    // four rechecks to take the added file if they were going to.
    WaitUntil([] { return false; }, 4 * kRecheckMs);

    // Originals are not moved in this test, so both have been deleted and the outputs are all that
    // is left.
    EXPECT_EQ(FilesUnder(Watched()), QStringList({"Converted/first.mp4", "Converted/second.mp4"}));
    EXPECT_EQ(FilesUnder(mine), QStringList({"clip.mp4", "later.mkv", "still.png"})) << "nothing of the user's converted";
    // One file was added, yet three identifiers come back: the two rows from the start and the new
    // one. No row of the watch folder's own remains among them.
    ASSERT_EQ(added.size(), 3u);
    for (const std::uint32_t uid : added) {
        const auto item = m_orchestrator->m_model.GetItemByUid(uid);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetStatus(), DataItemStatusReady) << item->GetSourcePath().utf8string();
    }
    EXPECT_TRUE(m_orchestrator->m_model.IsJoinModeEnabled()) << "the user's join stays as it was";

    // The settings menu stops watching, where no tray would hide the window.
    auto* stop = m_orchestrator->m_window.findChild<QAction*>("actionStopWatching");
    ASSERT_TRUE(stop);
    EXPECT_TRUE(stop->isVisible());
    // The same action must then hide itself, since there is nothing left to stop.
    stop->trigger();
    EXPECT_FALSE(m_engine->IsEnabled());
    EXPECT_FALSE(stop->isVisible());
    EXPECT_TRUE(LogText().endsWith("\tWatch Folder stopped\r\n")) << LogText().toStdString();
}

TEST_F(WatchFolderConversionTest, AFileThatChangesAfterItWasTakenIsNotCalledConvertedAndIsTakenAgainOnceStill)
{
    const QString taken = Watched() + "/clip.mp4";
    bool touched = false;
    Start(true, {}, [&] {
        // The copy goes on once the file was taken: its time moves under the conversion.
        QObject::connect(m_engine.get(), &WatchFolder::WatchFolder::StartConvertation, m_engine.get(), [&] {
            // The file is disturbed during the first conversion alone. A change on each start
            // would make every attempt fail and the test would never settle.
            if (touched)
                return;
            touched = true;
            QFile file(taken);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Moves the modification time a minute ahead and leaves the bytes alone, so the time
            // is the one thing that shows the change.
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        });
    });
    QDir().mkpath(Watched());
    const QByteArray bytes = Bytes(MediaFixture::Path(Media::Mp4));
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), taken));
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(Watched() + "/Original files/clip.mp4") && Idle(); }, 120000))
        << FilesUnder(Watched()).join(", ").toStdString() << "\n" << LogText().toStdString();

    EXPECT_TRUE(touched);
    EXPECT_EQ(HandedOver(taken), 2) << "taken again once it stood still";
    EXPECT_EQ(FilesUnder(Watched()), QStringList({"Converted/clip.mp4", "Original files/clip.mp4"}))
        << "the output of the first reading is not kept";
    EXPECT_EQ(Bytes(Watched() + "/Original files/clip.mp4"), bytes);
    const QString log = LogText();
    EXPECT_EQ(log.count("\tConversion is failed: clip.mp4\r\n"), 1) << log.toStdString();
    EXPECT_EQ(log.count("\tConversion is completed: clip.mp4\r\n"), 1) << log.toStdString();
    // The failure belongs to the first reading and the success to the second, so they must appear
    // in this order.
    EXPECT_LT(log.indexOf("Conversion is failed"), log.indexOf("Conversion is completed"));
}

TEST_F(WatchFolderConversionTest, WithOriginalsDeletedAFailedFileIsLoggedOnceAndKeptInFailed)
{
    Start(false);
    const QString good = Watched() + "/good.mp4";
    const QString bad = Watched() + "/broken.mp4";
    // Plain text under an MP4 name: the extension makes it a candidate, and the content makes the
    // conversion fail.
    const QByteArray broken = Bytes(MediaFixture::Path(Media::TextAsMp4));
    ASSERT_FALSE(broken.isEmpty());
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), good));
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(broken);
    out.close();
    // The folder changed after the first scan: the watcher finds both.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(Watched() + "/Failed/broken.mp4") && !QFile::exists(good) &&
                                       Idle(); },
                          kHangGuardMs))
        << FilesUnder(Watched()).join(", ").toStdString() << "\n" << LogText().toStdString();
    WaitUntil([] { return false; }, 3 * kRecheckMs);

    EXPECT_EQ(HandedOver(bad), 1) << "a failed file is not tried again";
    EXPECT_EQ(HandedOver(good), 1);
    EXPECT_EQ(FilesUnder(Watched()), QStringList({"Converted/good.mp4", "Failed/broken.mp4"}));
    EXPECT_EQ(Bytes(Watched() + "/Failed/broken.mp4"), broken) << "a failed original is kept, whatever the setting";
    const QString log = LogText();
    // Counts error entries of any kind, so a second error with a different text would be noticed
    // as well.
    EXPECT_EQ(log.count("Error\t"), 1) << log.toStdString();
    EXPECT_EQ(log.count("\tConversion is failed: broken.mp4\r\n"), 1);
    EXPECT_EQ(log.count("\tOriginal file is deleted after conversion: good.mp4\r\n"), 1);
}

}  // namespace
}  // namespace Tavrin::Test

namespace Tavrin::Test {
namespace {

// Writes a file as a copy that stalls does: a first part, a pause of several rechecks, the
// rest. The writer keeps the file open through the pause (a copying program) or closes it
// and comes back to append (a copy resumed in two runs).
class StalledCopy : public QObject {
public:
    StalledCopy(const QByteArray& data, const QString& to, int firstPercent, int stallMs, bool closedWhileStalled)
        : m_out(to)
    {
        // The split is by whole bytes: 40 percent of 1001 bytes is 400, and the remaining 601 are
        // written after the pause.
        const int first = data.size() * firstPercent / 100;
        m_out.open(QIODevice::WriteOnly);
        m_out.write(data.left(first));
        m_out.flush();
        if (closedWhileStalled)
            m_out.close();
        // The remaining bytes are copied into the closure because the data parameter is a
        // reference that may be gone when the timer fires. Naming this object as the context drops
        // the call if the writer is destroyed first.
        QTimer::singleShot(stallMs, this, [this, rest = data.mid(first)] {
            if (!m_out.isOpen())
                m_out.open(QIODevice::WriteOnly | QIODevice::Append);
            // Reached with the file open in either case. A writer that had closed it has reopened
            // it in append mode, since opening for writing alone would cut off the first part.
            m_out.write(rest);
            m_out.close();
            done = true;
        });
    }
    bool done = false;

private:
    QFile m_out;
};

struct StallRow {
    const char* name;
    // The extension also picks the container that ffmpeg writes. The base name must stay clip,
    // because the test looks for clip.mp4 among the outputs.
    const char* file;
    QStringList output;  // ffmpeg arguments before the output name
    bool closedWhileStalled;
};

// Makes the test framework show the row by its name instead of dumping its bytes.
void PrintTo(const StallRow& row, std::ostream* os) { *os << row.name; }

class StalledCopyTest : public Conversion<testing::TestWithParam<StallRow>> {};

TEST_P(StalledCopyTest, IsTakenOnlyWholeAndItsOriginalKeepsEveryByte)
{
    const StallRow& row = GetParam();
    const QString whole = m_temp.filePath(row.file);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3", "-f",
                                       "lavfi", "-i", "sine=frequency=440:duration=3", "-c:v", "libx264", "-preset", "ultrafast",
                                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"} +
                               row.output + QStringList{whole});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
    const QByteArray bytes = Bytes(whole);
    Start(true);
    QDir().mkpath(Watched());
    const QString copy = Watched() + "/" + row.file;
    // Stays at -1 if nothing is handed over, which no file size can equal. With several hand-overs
    // the last one counts, and the log checks below catch the earlier ones.
    qint64 sizeWhenTaken = -1;
    QObject::connect(m_engine.get(), &WatchFolder::WatchFolder::ConvertFile, m_engine.get(),
                     [&](const QString& path) { sizeWhenTaken = QFileInfo(path).size(); });
    // The pause lasts 8 x 700 = 5600 ms. That is long enough for the file to look finished to
    // several rechecks, yet shorter than the 14000 ms after which an unreadable file is handed
    // over regardless.
    StalledCopy writer(bytes, copy, 40, 8 * kRecheckMs, row.closedWhileStalled);

    const QString kept = Watched() + "/Original files/" + row.file;
    // A folder for failures also ends the wait, so a wrong result is reported by the checks below
    // at once and not after two minutes.
    const bool settled = WaitUntil([&] { return writer.done && (QFile::exists(kept) || QDir(Watched() + "/Failed").exists()) && Idle(); },
                                   120000);
    EXPECT_TRUE(settled) << FilesUnder(Watched()).join(", ").toStdString() << "\n" << LogText().toStdString();
    EXPECT_EQ(sizeWhenTaken, bytes.size()) << "a file is handed over only once whole";
    EXPECT_EQ(Bytes(kept), bytes) << "the original keeps every byte of the copy";
    double duration = 0;
    ProbeCodecs(Watched() + "/Converted/clip.mp4", &duration);
    // An output made from the first 40 percent of the file would be far shorter than the three
    // seconds.
    EXPECT_NEAR(duration, 3.0, 0.3) << "the output holds the whole clip";
    const QString log = LogText();
    EXPECT_EQ(log.count("\tConversion is completed: "), 1) << log.toStdString();
    EXPECT_EQ(log.count("\tConversion is failed: "), 0) << log.toStdString();
}

// The formats differ in what a partial file gives away. A transport stream can be played from any
// cut, so nothing in it announces a missing end. An ordinary MP4 has its index at the end and
// cannot be opened without it, while the fast-start form has the index in front and opens although
// its data is incomplete. The row names become part of the test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Copies, StalledCopyTest,
    testing::Values(StallRow{"TransportStreamHeldOpen", "clip.ts", {}, false},
                    StallRow{"TransportStreamResumedLater", "clip.ts", {}, true},
                    StallRow{"Mp4ResumedLater", "clip.mp4", {}, true},
                    StallRow{"FastStartMp4ResumedLater", "clip.mp4", {"-movflags", "+faststart"}, true},
                    StallRow{"MatroskaResumedLater", "clip.mkv", {}, true}),
    [](const testing::TestParamInfo<StallRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace Tavrin::Test

namespace Tavrin::Test {
namespace {

// One way of starting hidden. With a folder in the settings watching begins at once; without one
// the dialog has to supply it first.
struct HiddenStartRow {
    const char* name;
    bool configured;  // else the settings dialog comes first, and is cancelled
};

void PrintTo(const HiddenStartRow& row, std::ostream* os) { *os << row.name; }

class HiddenStartTest : public testing::TestWithParam<HiddenStartRow> {};

// Started for the watch folder, the window stays hidden until the mode puts it in the tray.
TEST_P(HiddenStartTest, TheWindowComesBackWhereNoTrayStandsForIt)
{
    // With a tray the window may rightly stay hidden, so the expectation below holds only on a
    // system without one.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "a tray stands for the window here";
    QTemporaryDir temp;
    auto settings = std::make_shared<App::IniSettingsStore>(temp.filePath("watch.ini"));
    if (GetParam().configured)
        settings->SetString(Settings::watchFolderDirectory, temp.filePath("watched").toStdString());
    WatchFolder::WatchFolder::Services services;
    services.settings = settings;
    services.logFile = temp.filePath("Log.txt");
    services.lockName = "transvelor-hidden-" + temp.path().toStdString();
    // Answers as a cancelled dialog would, and keeps a real one from blocking the test while it
    // waits for a user.
    services.runSettingsDialog = [] { return false; };
    WatchFolder::WatchFolder engine(services);
    // Declared after the engine, so it is destroyed before it and its pointer to the engine stays
    // valid.
    OrchestratorFixture orchestrator({}, nullptr, nullptr, &engine);
    ASSERT_FALSE(orchestrator.m_window.isVisible());

    // The window's own request to start the mode, sent by hand because no start-up code runs here.
    emit orchestrator.m_window.EnableWatchFolder();
    EXPECT_EQ(engine.IsEnabled(), GetParam().configured);
    // Expected for both rows: neither a running watch nor a cancelled dialog may leave the program
    // without a visible window.
    EXPECT_TRUE(orchestrator.m_window.isVisible()) << "the user can stop watching, or quit";
    // Ends the watch before the temporary folder is removed; in the cancelled row watching is
    // already off.
    engine.Enable(false);
}

INSTANTIATE_TEST_SUITE_P(Starts, HiddenStartTest,
                         testing::Values(HiddenStartRow{"Watching", true}, HiddenStartRow{"SettingsCancelled", false}),
                         [](const testing::TestParamInfo<HiddenStartRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace Tavrin::Test

namespace Tavrin::Test {
namespace {

// A clip of the given length made with the ffmpeg program.
bool MakeClip(const QString& path, int seconds, const QString& size = "320x240")
{
    QProcess ffmpeg;
    // The test picture and the tone have the same length, so picture and sound end together. With
    // the default size and 3 seconds the source reads testsrc=size=320x240:rate=30:duration=3.
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                            QStringLiteral("testsrc=size=%1:rate=30:duration=%2").arg(size).arg(seconds), "-f", "lavfi",
                            "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-c:v", "libx264",
                            "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// The header's text as the user reads it.
QString Plain(const QLabel* label)
{
    if (!label)
        return QString();
    // Label text may hold markup, no-break spaces and runs of blanks. Reducing them to plain text
    // with single spaces lets a test compare it with a string such as "Selected Files: 2".
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText().replace(QChar::Nbsp, ' ').simplified();
}

// Two rows of the user's, joined, stand in the main list while the folder is watched.
class BesideJoinedRowsTest : public Conversion<testing::Test> {
protected:
    // The three header texts the user sees in join mode, kept as text so that the comparison
    // covers what is displayed and not the model behind it.
    struct Header {
        QString count, duration, size;
        bool operator==(const Header& o) const { return count == o.count && duration == o.duration && size == o.size; }
    };

    // Makes two clips of three seconds, loads and joins them, notes the header, and then lets
    // watching begin. The optional callback runs last before that, when the orchestrator already
    // exists, so whatever it connects to the engine runs after the orchestrator's own slots.
    void StartBesideJoinedRows(const std::function<void()>& afterRows = {})
    {
        const QString mine = m_temp.filePath("mine");
        QDir().mkpath(mine);
        ASSERT_TRUE(MakeClip(mine + "/a.mp4", 3));
        ASSERT_TRUE(MakeClip(mine + "/b.mp4", 3));
        Start(true, [&] {
            m_rows = m_orchestrator->GivenLoadedItems({mine + "/a.mp4", mine + "/b.mp4"});
            auto* join = m_orchestrator->m_window.findChild<QCheckBox*>("joinCheckBox");
            ASSERT_TRUE(join && WaitUntil([&] { return join->isEnabled(); }));
            QTest::mouseClick(join, Qt::LeftButton, {}, QPoint(5, join->height() / 2));
            ASSERT_TRUE(m_orchestrator->m_model.IsJoinModeEnabled());
            // The joined size is told a turn later.
            WaitUntil([] { return false; }, 200);
            // Read before watching starts, so it is the header of the user's rows alone, against
            // which later readings are compared.
            m_before = ReadHeader();
            if (afterRows)
                afterRows();
        });
        ASSERT_EQ(m_rows.size(), 2u);
        // Whatever the header shows while a batch of the watch folder's runs.
        QObject::connect(&m_sampler, &QTimer::timeout, [this] {
            // Readings are kept only during a conversion; the ones before and after would say
            // nothing about the watched file's influence.
            if (m_orchestrator && (m_orchestrator->m_model.GetStatus() & TranscoderModel::StatusConverting) != 0)
                m_whileConverting.push_back(ReadHeader());
        });
        // The short interval gives even a quick conversion a good chance of being sampled several
        // times.
        m_sampler.start(5);
        QDir().mkpath(Watched());
    }

    Header ReadHeader() const
    {
        const auto& window = m_orchestrator->m_window;
        return {Plain(window.findChild<QLabel*>("textFileTotalJoinModeLabel")),
                Plain(window.findChild<QLabel*>("textDurationLabel")),
                Plain(window.findChild<QLabel*>("textOutputSizeJoinModeLabel"))};
    }

    // The user's rows are there as they were, joined.
    void ExpectTheUsersRowsStand()
    {
        auto& model = m_orchestrator->m_model;
        // Compares the identifiers themselves, so a row that was removed and loaded again would
        // not pass as the old one.
        EXPECT_EQ(model.GetItemUids(), m_rows) << "only the user's rows are left";
        for (const std::uint32_t uid : m_rows) {
            const auto item = model.GetItemByUid(uid);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->GetStatus(), DataItemStatusReady) << item->GetSourcePath().utf8string();
        }
        EXPECT_TRUE(model.IsJoinModeEnabled());
        EXPECT_EQ(FilesUnder(m_temp.filePath("mine")), QStringList({"a.mp4", "b.mp4"}));
    }

    std::vector<std::uint32_t> m_rows;
    Header m_before;
    std::vector<Header> m_whileConverting;
    QTimer m_sampler;
};

TEST_F(BesideJoinedRowsTest, ANonMediaFileCopiedSlowlyFailsIntoFailedOnceAndIsNotProbedAgain)
{
    std::map<QString, int> probes;
    m_adjustServices = [&](WatchFolder::WatchFolder::Services& services) {
        // The program's own wait for a media file that cannot be read to its end yet.
        services.unreadableWaitMs = WatchFolder::WatchFolder::Services{}.unreadableWaitMs;
        services.readSourceEnd = [&probes](const QString& path) {
            // Counts by file name and then does the real reading, so the engine behaves as it
            // would without the counter.
            ++probes[QFileInfo(path).fileName()];
            return ReadSourceEnd(ioPath::from(path));
        };
    };
    StartBesideJoinedRows();
    const QString noise = m_temp.filePath("noise.bin");
    {
        QFile out(noise);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator random(57);
        QByteArray bytes(50000, Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        out.write(bytes);
    }
    const QByteArray bytes = Bytes(noise);
    const QString fake = Watched() + "/fake.mp4";
    // Ten pieces of 5000 bytes, one every 150 ms, make a copy of about 1.5 seconds that spans two
    // rechecks.
    SlowCopy copy(noise, fake, 10, 150);

    const QString failed = Watched() + "/Failed/fake.mp4";
    ASSERT_TRUE(WaitUntil([&] { return copy.done && QFile::exists(failed) && Idle(); }, 60000))
        << FilesUnder(Watched()).join(", ").toStdString() << "\n" << LogText().toStdString();
    // How many readings came before the failure depends on timing, so no number is expected. What
    // matters is that it stops growing during the next five rechecks.
    const int probed = probes["fake.mp4"];
    WaitUntil([] { return false; }, 5 * kRecheckMs);

    EXPECT_EQ(probes["fake.mp4"], probed) << "a file that failed is not looked at again";
    EXPECT_EQ(HandedOver(fake), 1);
    EXPECT_EQ(FilesUnder(Watched()), QStringList({"Failed/fake.mp4"}));
    EXPECT_EQ(Bytes(failed), bytes) << "the original is kept whole";
    const QString log = LogText();
    // The pattern ties severity, time stamp and message to one line; the count of errors after it
    // rules out a second error with another text.
    EXPECT_EQ(log.count(QRegularExpression("\nError\t[0-9: -]+\tConversion is failed: fake.mp4\r\n")), 1) << log.toStdString();
    EXPECT_EQ(log.count("Error\t"), 1) << log.toStdString();
    ExpectTheUsersRowsStand();
}

TEST_F(BesideJoinedRowsTest, AFileChangedWhileItConvertsIsConvertedOnceItIsWholeAndStill)
{
    const QString first = m_temp.filePath("first.mp4");
    const QString second = m_temp.filePath("second.mp4");
    ASSERT_TRUE(MakeClip(first, 2));
    // Differs from the first clip in length and picture size, so the output shows which version
    // was converted: about two seconds for the old one, four for the new.
    ASSERT_TRUE(MakeClip(second, 4, "480x360"));
    const QString clip = Watched() + "/clip.mp4";
    std::unique_ptr<SlowCopy> rewrite;
    StartBesideJoinedRows([&] {
        // After the orchestrator's own slot: the batch reads the file while it is written over.
        QObject::connect(m_engine.get(), &WatchFolder::WatchFolder::StartConvertation, m_engine.get(), [&] {
            // The first batch starts the rewrite, which cuts the file to nothing and refills it
            // within about a second. Later batches leave it alone, so the second attempt finds it
            // at rest.
            if (!rewrite)
                rewrite = std::make_unique<SlowCopy>(second, clip, 10, 100);
        });
    });
    ASSERT_TRUE(QFile::copy(first, clip));

    const QString kept = Watched() + "/Original files/clip.mp4";
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(kept) && Idle(); }, 120000))
        << FilesUnder(Watched()).join(", ").toStdString() << "\n" << LogText().toStdString();
    WaitUntil([] { return false; }, 3 * kRecheckMs);

    ASSERT_TRUE(rewrite && rewrite->done);
    // The first hand-over is the reading that was spoiled, the second the one of the finished
    // file.
    EXPECT_EQ(HandedOver(clip), 2) << "taken again once whole and still, and only then";
    EXPECT_EQ(FilesUnder(Watched()), QStringList({"Converted/clip.mp4", "Original files/clip.mp4"}));
    EXPECT_EQ(Bytes(kept), Bytes(second)) << "the original is the file as it ended";
    double duration = 0;
    const auto codecs = ProbeCodecs(Watched() + "/Converted/clip.mp4", &duration);
    EXPECT_EQ(codecs.count("video"), 1u);
    EXPECT_NEAR(duration, 4.0, 0.3) << "the output is the whole of the file as it ended";
    const QString log = LogText();
    // The spoiled attempt must be logged as a failure, yet the file must not end in the folder for
    // failures, as the list above shows.
    EXPECT_EQ(log.count("\tConversion is failed: clip.mp4\r\n"), 1) << log.toStdString();
    EXPECT_EQ(log.count("\tConversion is completed: clip.mp4\r\n"), 1) << log.toStdString();
    ExpectTheUsersRowsStand();
}

TEST_F(BesideJoinedRowsTest, TheJoinHeaderCountsOnlyTheUsersRowsWhileAWatchedFileConverts)
{
    StartBesideJoinedRows();
    ASSERT_EQ(m_before.count.toStdString(), "Selected Files: 2");
    // Two joined clips of three seconds make six. If the watched clip of five seconds were counted
    // as well, the header would show three files and 00:00:11.
    ASSERT_EQ(m_before.duration.toStdString(), "Duration: 00:00:06");
    ASSERT_TRUE(MakeClip(m_temp.filePath("watched.mp4"), 5, "640x480"));
    ASSERT_TRUE(QFile::copy(m_temp.filePath("watched.mp4"), Watched() + "/watched.mp4"));

    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(Watched() + "/Original files/watched.mp4") && Idle(); }, 120000))
        << FilesUnder(Watched()).join(", ").toStdString() << "\n" << LogText().toStdString();

    // Without a single reading the loop below would pass while checking nothing.
    ASSERT_FALSE(m_whileConverting.empty()) << "the header was read while the watched file converted";
    for (const Header& seen : m_whileConverting) {
        EXPECT_EQ(seen.count.toStdString(), m_before.count.toStdString());
        EXPECT_EQ(seen.duration.toStdString(), m_before.duration.toStdString());
        EXPECT_EQ(seen.size.toStdString(), m_before.size.toStdString());
    }
    // Read once more after the batch, since removing the watched file's row could also disturb the
    // totals.
    EXPECT_TRUE(ReadHeader() == m_before) << ReadHeader().count.toStdString();
    ExpectTheUsersRowsStand();
}

}  // namespace
}  // namespace Tavrin::Test
