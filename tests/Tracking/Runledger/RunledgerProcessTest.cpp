// Runs of another program that links only the tracker's public header and library, sharing
// one session file: one is killed as a crash would kill it, others see what it left behind.
#include "ChildTracker.h"
#include "SessionFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

namespace Tracking::Test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Turns a JSON array of strings into a list the matchers can compare. A value that is not an
// array, such as a missing key, gives an empty list.
QStringList Strings(const QJsonValue& value)
{
    QStringList list;
    for (const auto& item : value.toArray())
        list << item.toString();
    return list;
}

// All runs of one test get the same data home and therefore the same session file, which is how
// one run sees what another left. The directory is new for each test.
class RunledgerProcessTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    std::unique_ptr<ChildTracker> StartRun(const QStringList& launcher = {}) const
    {
        return std::make_unique<ChildTracker>(m_home.path(), launcher);
    }
    SessionFile File() const { return SessionFile(ChildTracker::SessionFilePath(m_home.path())); }
    // A run's group in the file is named by its process id, taken from the state it reported at
    // start.
    static QString Group(const ChildTracker& run) { return QString::number(run.Pid()); }

private:
    QTemporaryDir m_home;
};

TEST_F(RunledgerProcessTest, KilledRunIsReportedOnceWithTheDangerAreasItHadOpen)
{
    auto crashed = StartRun();
    ASSERT_FALSE(crashed->Session().isEmpty());
    // The guard numbers 0, 1 and 2 follow the order of opening. The debug texts hold non-ASCII
    // letters, separators, brackets and a line break, to show that they survive being written and
    // read back.
    EXPECT_EQ(crashed->OpenDangerArea("decode", QString::fromUtf8("Vidéo «1».mp4")).value("guard").toInt(), 0);
    EXPECT_EQ(crashed->OpenDangerArea("finished", "").value("guard").toInt(), 1);
    EXPECT_EQ(crashed->OpenDangerArea("mux", "a = b; [c]\nd").value("guard").toInt(), 2);
    crashed->Send({{"cmd", "close"}, {"guard", 1}});
    const QString crashedSession = crashed->Session();
    const QString crashedGroup = Group(*crashed);
    crashed->Kill();
    // Closing guard 1 removed its two keys and left a gap: areas 0 and 2 keep their indexes. The
    // kill ran no destructors, so the session and these two areas are still there.
    EXPECT_THAT(File().Keys(crashedGroup),
                UnorderedElementsAre("Session", "DangerAreas/0/Tag", "DangerAreas/0/DebugInfo",
                                     "DangerAreas/2/Tag", "DangerAreas/2/DebugInfo"));

    // Starting a run is what collects the dead one: its data moves into the new run's state and
    // its group leaves the file.
    auto next = StartRun();
    const QJsonObject state = next->Started();
    EXPECT_TRUE(state.value("hasUnreported").toBool());
    EXPECT_THAT(Strings(state.value("bad")), ElementsAre(crashedSession));
    const QJsonArray areas = state.value("failed").toObject().value(crashedSession).toArray();
    ASSERT_EQ(areas.size(), 2);
    // The areas come in index order, so decode (0) stands before mux (2). The extra parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(areas[0].toObject(), (QJsonObject{{"tag", "decode"}, {"debugInfo", QString::fromUtf8("Vidéo «1».mp4")}}));
    EXPECT_EQ(areas[1].toObject(), (QJsonObject{{"tag", "mux"}, {"debugInfo", "a = b; [c]\nd"}}));
    EXPECT_THAT(File().Groups(), ElementsAre(Group(*next)));
    EXPECT_EQ(File().Value(Group(*next) + "/Session"), next->Session());

    EXPECT_EQ(next->Finish(), 0);
    // A normal end removes the run's own group as well, so nothing is left for the next start to
    // find.
    EXPECT_THAT(File().Groups(), IsEmpty());

    // The crash was collected once: the run after finds nothing.
    auto last = StartRun();
    EXPECT_FALSE(last->Started().value("hasUnreported").toBool());
    EXPECT_THAT(Strings(last->Started().value("bad")), IsEmpty());
    EXPECT_EQ(last->Finish(), 0);
}

// Both processes run the same executable and are alive, so the second must neither report the
// first nor touch its group, whether it starts or ends.
TEST_F(RunledgerProcessTest, SecondLiveInstanceIsLeftAlone)
{
    auto first = StartRun();
    first->OpenDangerArea("decode", "in.mp4");

    auto second = StartRun();
    EXPECT_FALSE(second->Started().value("hasUnreported").toBool());
    EXPECT_THAT(Strings(second->Started().value("bad")), IsEmpty());
    EXPECT_THAT(File().Groups(), UnorderedElementsAre(Group(*first), Group(*second)));
    EXPECT_EQ(second->Finish(), 0);

    // The open danger area has to outlast the second run's end too, or a later crash of the first
    // would be reported without it.
    EXPECT_THAT(File().Groups(), ElementsAre(Group(*first)));
    EXPECT_EQ(File().Value(Group(*first) + "/Session"), first->Session());
    EXPECT_EQ(File().Value(Group(*first) + "/DangerAreas/0/Tag"), "decode");
    EXPECT_EQ(first->Finish(), 0);
    EXPECT_THAT(File().Groups(), IsEmpty());
}

TEST_F(RunledgerProcessTest, InterruptSessionTakesTheRunOutOfTheFile)
{
    // The reporting run starts first, so the interrupted run's session is newer than what it
    // read at its start.
    auto reporter = StartRun();
    auto stopped = StartRun();
    stopped->OpenDangerArea("encode", "");

    // The process id selects the group in the file. The process itself goes on running, which is
    // why it can still be killed below.
    QJsonObject state = reporter->Send({{"cmd", "interrupt"}, {"pid", double(stopped->Pid())}});
    EXPECT_THAT(Strings(state.value("interrupted")), ElementsAre(stopped->Session()));
    EXPECT_THAT(Strings(state.value("bad")), IsEmpty());
    EXPECT_THAT(File().Groups(), ElementsAre(Group(*reporter)));

    // The group is already gone, so a repeated interrupt must not list the session twice.
    state = reporter->Send({{"cmd", "interrupt"}, {"pid", double(stopped->Pid())}});
    EXPECT_THAT(Strings(state.value("interrupted")), ElementsAre(stopped->Session()));

    // Killing the interrupted run now leaves nothing to report as a crash.
    stopped->Kill();
    auto next = StartRun();
    EXPECT_THAT(Strings(next->Started().value("bad")), IsEmpty());
    EXPECT_EQ(next->Finish(), 0);
    EXPECT_EQ(reporter->Finish(), 0);
    EXPECT_THAT(File().Groups(), IsEmpty());
}

// Each run in a fresh PID namespace gets the same process id, as inside a container or sandbox.
TEST_F(RunledgerProcessTest, KilledRunIsReportedByTheNextRunWithTheSameProcessId)
{
    // --fork makes the run the first process of the new namespace, so each run gets the same id,
    // and --mount-proc gives it a /proc that matches. Kill reaches only unshare itself;
    // --kill-child passes the death on to the run inside.
    const QStringList ownNamespace{"unshare", "--pid", "--fork", "--mount-proc", "--kill-child"};
    // Creating a namespace may be forbidden, or the tool may be absent, so a harmless command is
    // tried first and the test is skipped if it fails.
    QProcess probe;
    probe.start(ownNamespace.first(), ownNamespace.mid(1) << "true");
    if (!probe.waitForFinished(5000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "No PID namespaces here";

    auto crashed = StartRun(ownNamespace);
    crashed->OpenDangerArea("decode", "in.mp4");
    const QString crashedSession = crashed->Session();
    crashed->Kill();

    auto next = StartRun(ownNamespace);
    // The rest means something only if the ids are equal, since the dead run's group then has the
    // very name the new run uses.
    ASSERT_EQ(next->Pid(), crashed->Pid());
    EXPECT_THAT(Strings(next->Started().value("bad")), ElementsAre(crashedSession));
    EXPECT_EQ(next->Started().value("failed").toObject().value(crashedSession).toArray().size(), 1);
    // The new session takes over the group, and the danger area of the dead run must not stay in
    // it, or it would later count as the new run's own.
    EXPECT_THAT(File().Keys(Group(*next)), ElementsAre("Session"));
    EXPECT_EQ(next->Finish(), 0);
    EXPECT_THAT(File().Groups(), IsEmpty());
}

}  // namespace
}  // namespace Tracking::Test
