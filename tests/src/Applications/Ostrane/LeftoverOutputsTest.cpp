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
    std::deque<DangerArea> FailedDangerAreas(const std::string& sessionId) const override
    {
        const auto found = failed.find(sessionId);
        return found == failed.end() ? std::deque<DangerArea>{} : found->second;
    }

    std::map<int, DangerArea> Open() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return open;
    }

    std::deque<std::string> dead;
    std::map<std::string, std::deque<DangerArea>> failed;

private:
    mutable std::mutex mutex;
    std::map<int, DangerArea> open;
    int next = 0;
};

void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("partial");
}

class LeftoverOutputsTest : public testing::Test {
protected:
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
        std::string temporary;
        {
            Engine::Details::OutputFile file(ioPath::from(destination), false);
            temporary = file.TemporaryPath();
            const auto open = tracker->Open();
            ASSERT_EQ(open.size(), 1u);
            EXPECT_EQ(open.begin()->second.tag, LeftoverOutputs::kTag);
            EXPECT_EQ(open.begin()->second.debugInfo, temporary);
            EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(temporary)));
            if (commit) {
                file.Commit();
                EXPECT_TRUE(tracker->Open().empty()) << "renamed into place: nothing left to remove";
            }
        }
        EXPECT_TRUE(tracker->Open().empty());
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(temporary)));
        EXPECT_EQ(QFileInfo::exists(destination), commit);
    }
    LeftoverOutputs::StopRecording();
    {
        Engine::Details::OutputFile file(ioPath::from(In("unrecorded.mp4")), false);
        EXPECT_TRUE(tracker->Open().empty());
    }
}

TEST_F(LeftoverOutputsTest, OnlyTheTemporaryOutputsOfDeadSessionsAreRemoved)
{
    MemoryTracker tracker;
    const QString dead = In(".clip.mp4.part"), deadToo = In(".other.mkv.1.part");
    const QString live = In(".live.mp4.part"), users = In("clip.mp4");
    for (const QString& path : {dead, deadToo, live, users})
        Touch(path);
    tracker.dead = {"died", "died too"};
    tracker.failed["died"] = {{LeftoverOutputs::kTag, dead.toStdString()},
                              {LeftoverOutputs::kTag, In(".renamed.mp4.part").toStdString()},  // gone already
                              {LeftoverOutputs::kTag, users.toStdString()},                    // not a temporary name
                              {"decode", deadToo.toStdString()}};                              // another tag
    tracker.failed["died too"] = {{LeftoverOutputs::kTag, deadToo.toStdString()}};
    tracker.failed["still running"] = {{LeftoverOutputs::kTag, live.toStdString()}};  // not in the dead list

    const QStringList removed = LeftoverOutputs::RemoveFromDeadSessions(tracker);
    EXPECT_EQ(removed, (QStringList{QFileInfo(dead).absoluteFilePath(), QFileInfo(deadToo).absoluteFilePath()}));
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo::exists(deadToo));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(users));
}

TEST_F(LeftoverOutputsTest, TheUserIsToldOfAnAbnormalEndAndOfWhatWasRemoved)
{
    QWidget window;
    LeftoverOutputs::TellUser(&window, 0, {});
    EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr) << "a clean last session says nothing";

    const QString removed = In(".clip.mp4.part");
    LeftoverOutputs::TellUser(&window, 1, {removed});
    auto* box = window.findChild<QMessageBox*>(QStringLiteral("abnormalEndAlertBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().startsWith("The last session ended unexpectedly.")) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(QDir::toNativeSeparators(removed)));
    box->done(QMessageBox::Ok);
}

}  // namespace
}  // namespace Tavrin::Test
