// The unfinished outputs of a run that dies: recorded with the session tracker while they
// exist, removed by the next run when their run is dead, and the user told of the abnormal end.
#include "Engine/Details/OutputFile.h"
#include "Tracking/Runledger/IRunledger.h"
#include "src/Applications/Ostrane/Application/LeftoverOutputs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <mutex>

namespace Tavrin::Test {
namespace {

using Converter::LeftoverOutputs;

// A tracker that keeps its danger areas in memory; the dead sessions are given.
class MemoryTracker : public Tracking::IRunledger {
public:
    bool HasUnreportedSessions() const override { return !dead.empty(); }
    void ClearHistory() override {}
    void StopSession() override {}
    void InterruptSession(unsigned long long) override {}
    std::string SessionId() const override { return "current"; }
    std::deque<std::string> BadSessionsList() const override { return dead; }
    std::deque<std::string> InterruptedSessions() const override { return {}; }
    // The first function files the area under a number of its own and the second erases that
    // number, so two equal areas open at the same time stay apart. Both hold a plain pointer to
    // the tracker, which must outlive its guards.
    Core::ScopedFunctionCall CreateDangerAreaGuard(const DangerArea& area) override
    {
        const int index = next++;
        return Core::ScopedFunctionCall(
            [this, index, area] {
                std::lock_guard<std::mutex> lock(mutex);
                open[index] = area;
            },
            [this, index] {
                std::lock_guard<std::mutex> lock(mutex);
                open.erase(index);
            });
    }
    // An unknown session gives an empty list. The areas come from what the test put into failed;
    // those opened through guards do not show up here.
    std::deque<DangerArea> FailedDangerAreas(const std::string& sessionId) const override
    {
        const auto found = failed.find(sessionId);
        return found == failed.end() ? std::deque<DangerArea>{} : found->second;
    }

    // Returns a copy made under the lock, so a test can go on reading it while areas open and
    // close.
    std::map<int, DangerArea> Open() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return open;
    }

    std::deque<std::string> dead;
    // Areas by session id. An id entered here but not in dead plays a session that is still
    // running.
    std::map<std::string, std::deque<DangerArea>> failed;

private:
    // Mutable because the const method Open has to lock it.
    mutable std::mutex mutex;
    std::map<int, DangerArea> open;
    int next = 0;
};

// The word written here is compared later to show that a file kept its contents. A failed
// assertion leaves this helper only, not the calling test.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("partial");
}

// The record a run keeps of the file now at the path: device, inode, owner, then the path.
std::string RecordOf(const QString& path)
{
    // Uses lstat so that a symbolic link gives its own identity and not that of its target. A
    // record looks like 2049:131:1000:/tmp/x/.clip.mp4.part.
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_uid) + ":"
        + path.toStdString();
}

class LeftoverOutputsTest : public testing::Test {
protected:
    // Recording is switched on for the whole process, and a failed assertion leaves a test before
    // its own StopRecording. Stopping here keeps the tracker of one test out of the next.
    void TearDown() override { LeftoverOutputs::StopRecording(); }
    QString In(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(LeftoverOutputsTest, ATemporaryOutputIsRecordedExactlyWhileItExists)
{
    auto tracker = std::make_shared<MemoryTracker>();
    LeftoverOutputs::StartRecording(tracker);
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "abandoned");
        const QString destination = In(commit ? "done.mp4" : "stopped.mp4");
        // Declared outside the block because the name is checked again after the output object is
        // gone.
        std::string temporary;
        {
            Engine::Details::OutputFile file(ioPath::from(destination), false);
            temporary = file.TemporaryPath();
            const auto open = tracker->Open();
            ASSERT_EQ(open.size(), 1u);
            EXPECT_EQ(open.begin()->second.tag, LeftoverOutputs::kTag);
            EXPECT_EQ(open.begin()->second.debugInfo, RecordOf(QString::fromStdString(temporary)));
            EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(temporary)));
            if (commit) {
                file.Commit();
                // The record ends with the commit itself, not with the destructor. Otherwise a
                // crash in between would leave a record for a file already renamed.
                EXPECT_TRUE(tracker->Open().empty()) << "renamed into place: nothing left to remove";
            }
        }
        // In the abandoned round it is the destructor that has taken away both the file and its
        // record.
        EXPECT_TRUE(tracker->Open().empty());
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(temporary)));
        EXPECT_EQ(QFileInfo::exists(destination), commit);
    }
    LeftoverOutputs::StopRecording();
    {
        Engine::Details::OutputFile file(ioPath::from(In("unrecorded.mp4")), false);
        // With recording stopped, an output object leaves the earlier tracker untouched.
        EXPECT_TRUE(tracker->Open().empty());
    }
}

TEST_F(LeftoverOutputsTest, OnlyTheTemporaryOutputsOfDeadSessionsAreRemoved)
{
    MemoryTracker tracker;
    // Temporary names start with a dot and end in ".part", with an optional number before it as in
    // ".other.mkv.1.part". The plain name "clip.mp4" lacks this form and must survive even though
    // it is recorded with the right identity.
    const QString dead = In(".clip.mp4.part"), deadToo = In(".other.mkv.1.part");
    const QString live = In(".live.mp4.part"), users = In("clip.mp4");
    for (const QString& path : {dead, deadToo, live, users})
        Touch(path);
    tracker.dead = {"died", "died too"};
    const QString gone = In(".renamed.mp4.part");
    Touch(gone);
    // The record needs the device and inode of a real file, so it is taken before the file is
    // removed.
    const std::string goneRecord = RecordOf(gone);
    QFile::remove(gone);
    tracker.failed["died"] = {{LeftoverOutputs::kTag, RecordOf(dead)},
                              {LeftoverOutputs::kTag, goneRecord},      // renamed into place already
                              {LeftoverOutputs::kTag, RecordOf(users)},  // not a temporary name
                              {LeftoverOutputs::kTag, dead.toStdString()},  // no identity recorded
                              {"decode", RecordOf(deadToo)}};          // another tag
    // The same file is listed under "died" with another tag, which is ignored; this entry is the
    // one that gets it removed.
    tracker.failed["died too"] = {{LeftoverOutputs::kTag, RecordOf(deadToo)}};
    tracker.failed["still running"] = {{LeftoverOutputs::kTag, RecordOf(live)}};  // not in the dead list

    const QStringList removed = LeftoverOutputs::RemoveFromDeadSessions(tracker);
    // The result follows the order of the dead sessions and names just the files really removed,
    // so the one already gone is not in it.
    EXPECT_EQ(removed, (QStringList{QFileInfo(dead).absoluteFilePath(), QFileInfo(deadToo).absoluteFilePath()}));
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo::exists(deadToo));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(users));
}

// After the crash someone else's file may stand at the recorded name: a new file, a link, a
// hard link of another file. Only the file the dead run made is removed.
TEST_F(LeftoverOutputsTest, OnlyTheFileTheDeadRunMadeIsRemovedFromItsName)
{
    const QString other = In("elsewhere.mp4");
    Touch(other);
    const auto encoded = [](const QString& path) { return QFile::encodeName(path); };
    struct Row {
        const char* name;
        bool removed;
        // Puts a file at the temporary name; what the run made is kept as made.
        std::function<void(const QString& part, const QString& made, const QString& other)> put;
    };
    // The first row puts the run's own inode back at the name. The other three put something with
    // a different inode there, which no longer matches the record.
    const Row rows[] = {
        {"TheRunsOwnFile", true, [&](const QString& part, const QString& made, const QString&) {
             ::rename(encoded(made).constData(), encoded(part).constData());
         }},
        {"NewFile", false, [](const QString& part, const QString&, const QString&) { Touch(part); }},
        {"SymbolicLink", false, [](const QString& part, const QString&, const QString& target) { QFile::link(target, part); }},
        {"HardLink", false, [&](const QString& part, const QString&, const QString& target) {
             ::link(encoded(target).constData(), encoded(part).constData());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto recorder = std::make_shared<MemoryTracker>();
        LeftoverOutputs::StartRecording(recorder);
        QString part, made;
        std::string record;
        {
            Engine::Details::OutputFile file(ioPath::from(In(QString(row.name) + ".mp4")), false);
            part = QString::fromStdString(file.TemporaryPath());
            made = part + ".made";
            // A second hard link keeps the inode alive after the output object deletes its
            // temporary file. The first row can then bring back the very same file, and in the
            // other rows a new file can't be given the freed inode number, which would make it
            // look like the recorded one.
            ASSERT_EQ(::link(encoded(part).constData(), encoded(made).constData()), 0);
            ASSERT_EQ(recorder->Open().size(), 1u);
            // Read inside the block, since the tracker forgets the area as soon as the output
            // object ends.
            record = recorder->Open().begin()->second.debugInfo;
        }
        LeftoverOutputs::StopRecording();
        // Runs after the destructor has cleared the temporary name, so the name is free for the
        // row's file.
        row.put(part, made, other);
        MemoryTracker tracker;
        tracker.dead = {"died"};
        tracker.failed["died"] = {{LeftoverOutputs::kTag, record}};
        EXPECT_EQ(LeftoverOutputs::RemoveFromDeadSessions(tracker).size(), row.removed ? 1 : 0);
        // QFileInfo::exists follows links, so a link is asked for separately. The check demands
        // that exactly one of "something is there" and "it was removed" is true.
        EXPECT_NE(QFileInfo(part).exists() || QFileInfo(part).isSymLink(), row.removed);
        EXPECT_TRUE(QFileInfo::exists(other));
    }
}

// The unfinished output is written through the file made, not through whatever is put at
// its name while it is written; such a file is neither filled, renamed into place nor removed.
TEST_F(LeftoverOutputsTest, WritingGoesToTheFileMadeNotToWhatTookItsName)
{
    const QString victim = In("victim.txt");
    Touch(victim);
    std::string temporary;
    {
        Engine::Details::OutputFile file(ioPath::from(In("out.mp4")), true);
        temporary = file.TemporaryPath();
        const QString part = QString::fromStdString(temporary);
        // Takes the run's file away from its name while the output is still open, and puts a link
        // to the victim there.
        ASSERT_TRUE(QFile::remove(part));
        ASSERT_TRUE(QFile::link(victim, part));
        QFile writer(QString::fromStdString(file.WritePath()));
        // Truncate would empty the victim at once if WritePath led through the link.
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        writer.write("converted");
        writer.close();
        // The name no longer belongs to the file that was made, so the commit must fail; otherwise
        // the link would be renamed to "out.mp4".
        EXPECT_ANY_THROW(file.Commit());
    }
    QFile check(victim);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // Still the word written by Touch, so nothing went through the link.
    EXPECT_EQ(check.readAll(), QByteArray("partial"));
    EXPECT_FALSE(QFileInfo::exists(In("out.mp4")));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(temporary)).isSymLink()) << "not the run's to remove";
}

TEST_F(LeftoverOutputsTest, TheUserIsToldOfAnAbnormalEndAndOfWhatWasRemoved)
{
    QWidget window;
    // With 0 and an empty list, no box is created at all, not even a hidden one.
    LeftoverOutputs::TellUser(&window, 0, {});
    EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr) << "a clean last session says nothing";

    const QString removed = In(".clip.mp4.part");
    LeftoverOutputs::TellUser(&window, 1, {removed});
    // The box is looked up by its object name among the window's children. It is still visible
    // after TellUser has returned, so the call does not wait for the user.
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("abnormalEndAlertBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().startsWith("The last session ended unexpectedly.")) << box->text().toStdString();
    // The message shows the path in the platform's own notation, so the expected path is converted
    // in the same way.
    EXPECT_TRUE(box->text().contains(QDir::toNativeSeparators(removed)));
    box->done(QMessageBox::Ok);
}

}  // namespace
}  // namespace Tavrin::Test
