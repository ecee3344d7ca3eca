// The tracker inside this test program: its own session file under a temporary data home,
// with earlier runs arranged by writing the file beforehand.
#include "Tracking/Runledger/Runledger.h"

#include "ChildTracker.h"
#include "SessionFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glog/logging.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Tracking {

// Defined in the namespace that encloses the type, so the matchers find it by argument-dependent
// lookup; in the anonymous namespace below they would not.
bool operator==(const IRunledger::DangerArea& a, const IRunledger::DangerArea& b)
{
    return a.tag == b.tag && a.debugInfo == b.debugInfo;
}

// googletest finds this by the same lookup and prints the two fields in failure messages instead
// of raw bytes.
void PrintTo(const IRunledger::DangerArea& area, std::ostream* os)
{
    *os << "{" << area.tag << ", " << area.debugInfo << "}";
}

namespace Test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using DangerArea = IRunledger::DangerArea;
// Not movable: kept on the heap where a guard must end out of scope order.
using Guard = Tavrin::Core::ScopedFunctionCall;

// A process id that no process can have (above the kernel's limit, below the id type's).
const QString NoSuchProcess = "2147483000";

// Collects the WARNING lines logged while it lives, whatever the program's log level.
class WarningCollector : public google::LogSink {
public:
    // The old level is saved before it is changed. glog drops messages below the minimum level
    // before any sink sees them, so the level has to admit warnings.
    WarningCollector() : m_level(FLAGS_minloglevel) { FLAGS_minloglevel = google::GLOG_WARNING; google::AddLogSink(this); }
    // The sink is removed first, so that glog holds no pointer to an object that is being
    // destroyed.
    ~WarningCollector() override { google::RemoveLogSink(this); FLAGS_minloglevel = m_level; }

    using google::LogSink::send;
    void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&,
              const char* message, size_t length) override
    {
        // Errors pass the minimum level as well, and the tests count warnings alone.
        if (severity != google::GLOG_WARNING)
            return;
        std::lock_guard lock(m_mutex);
        // The message is not null-terminated, so its length has to be passed on.
        m_lines.emplace_back(message, length);
    }
    // Returns a copy made under the lock, so later log lines do not change what a test is
    // comparing.
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    int m_level;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Points the data home at a temporary directory before a test builds its tracker, so the user's
// own session file stays out of it. Trackers built here share one group, named by this process's
// id.
class RunledgerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // qgetenv gives an empty value both for an unset variable and for an empty one, so this
        // flag is what lets TearDown restore the right one of the two.
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
    void TearDown() override
    {
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_oldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    // With false the tracker goes away and leaves its session in the file, which stands in for a
    // crash without ending the test program.
    static std::unique_ptr<Runledger> MakeTracker(bool stopSessionOnDestroy = true)
    {
        return std::make_unique<Runledger>(QCoreApplication::instance(), stopSessionOnDestroy);
    }
    static QString OwnGroup() { return QString::number(QCoreApplication::applicationPid()); }
    SessionFile File() const { return SessionFile(SessionFile::OwnPath(m_home.path())); }
    QString DataHome() const { return m_home.path(); }

    // An earlier run that left its session and three open danger areas behind, written out
    // of index order; the second has lost its debug info.
    void GivenRunThatDied(const QString& group, const QString& session) const
    {
        // The indexes 0, 2 and 10 tell numeric order from text order, which would put 10 before 2.
        File().Write(group, {{"Session", session},
                             {"DangerAreas/10/Tag", "mux"}, {"DangerAreas/10/DebugInfo", "out.mkv"},
                             {"DangerAreas/2/Tag", "encode"},
                             {"DangerAreas/0/Tag", "decode"}, {"DangerAreas/0/DebugInfo", "in.mp4 = 1; 2\\3"}});
    }

private:
    QTemporaryDir m_home;
    bool m_hadDataHome = false;
    QByteArray m_oldDataHome;
};

TEST_F(RunledgerTest, FirstRunFindsNothingAndOpensItsSession)
{
    const auto tracker = MakeTracker();

    EXPECT_FALSE(tracker->HasUnreportedSessions());
    EXPECT_THAT(tracker->BadSessionsList(), IsEmpty());
    EXPECT_THAT(tracker->InterruptedSessions(), IsEmpty());
    EXPECT_TRUE(QFileInfo::exists(File().Path())) << File().Path().toStdString();
    EXPECT_THAT(File().Groups(), ElementsAre(OwnGroup()));
    EXPECT_THAT(File().Keys(OwnGroup()), ElementsAre("Session"));
    EXPECT_EQ(File().Value(OwnGroup() + "/Session").toStdString(), tracker->SessionId());
}

TEST_F(RunledgerTest, SessionIdIsTheLocalStartTimeAndSixRandomDigits)
{
    // A second of slack on either side allows for the clock moving between these readings and the
    // tracker's own.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const auto tracker = MakeTracker();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QString id = QString::fromStdString(tracker->SessionId());
    // The first random digit is not 0, so the number lies between 100000 and 999999 and always has
    // six digits.
    const auto match = QRegularExpression("^(\\d{6}-\\d{6})-[1-9]\\d{5}$").match(id);
    ASSERT_TRUE(match.hasMatch()) << id.toStdString();
    // A two-digit year is read as 19yy, so a century is added: 261214 parses as 1926 and becomes
    // 2026.
    const QDateTime start = QDateTime::fromString(match.captured(1), "yyMMdd-hhmmss").addYears(100);
    // The id holds whole seconds, so the milliseconds of the lower bound are dropped too. With a
    // bound of 10:00:04.700, an id of 10:00:04 would otherwise count as too early.
    EXPECT_GE(start, before.addMSecs(-before.time().msec()));
    EXPECT_LE(start, after);
    EXPECT_EQ(tracker->SessionId(), tracker->SessionId());
}

TEST_F(RunledgerTest, DestructionEndsTheSessionOnlyWhenAsked)
{
    // reset destroys the tracker at once, so the file can be checked right after it.
    MakeTracker(false).reset();
    EXPECT_THAT(File().Groups(), ElementsAre(OwnGroup()));

    MakeTracker(true).reset();
    EXPECT_THAT(File().Groups(), IsEmpty());
}

TEST_F(RunledgerTest, GroupOfAnotherLiveTrackerInThisProcessIsLeftAlone)
{
    const auto first = MakeTracker();
    // Both trackers use the same group. The second is told not to end the session, because on
    // destruction it would remove the group that the first still owns.
    const auto second = MakeTracker(false);

    EXPECT_FALSE(second->HasUnreportedSessions());
    EXPECT_THAT(second->BadSessionsList(), IsEmpty());
}

// Process ids are reused; inside a PID namespace the same id returns at every start.
TEST_F(RunledgerTest, GroupLeftByAnEarlierProcessWithThisIdIsReported)
{
    // Written while no tracker lives in this process, so the id matches but the session cannot
    // belong to the current run.
    GivenRunThatDied(OwnGroup(), "earlier");

    const auto tracker = MakeTracker();

    EXPECT_THAT(tracker->BadSessionsList(), ElementsAre("earlier"));
    EXPECT_THAT(tracker->FailedDangerAreas("earlier"), testing::SizeIs(3));
    EXPECT_THAT(File().Keys(OwnGroup()), ElementsAre("Session"));
    EXPECT_EQ(File().Value(OwnGroup() + "/Session").toStdString(), tracker->SessionId());
}

// The counterpart of the test with two live trackers: the process id is the same in both, and the
// only difference is that the earlier tracker is gone by the time the next one starts.
TEST_F(RunledgerTest, GroupOfATrackerGoneWithoutEndingItsSessionIsReported)
{
    std::string gone;
    {
        const auto earlier = MakeTracker(false);
        gone = earlier->SessionId();
    }
    const auto tracker = MakeTracker();
    EXPECT_THAT(tracker->BadSessionsList(), ElementsAre(gone));
}

// A group whose process is not running this executable belongs to a run that died.
struct DeadRunRow {
    const char* name;
    // Selects how the test makes up the group's name: an id without a process, a name that is no
    // id at all, or the id of a live process that runs something else.
    enum { NoProcess, NotANumber, OtherExecutable } kind;
};

class RunledgerDeadRunTest : public RunledgerTest, public testing::WithParamInterface<DeadRunRow> {};

TEST_P(RunledgerDeadRunTest, IsReportedWithItsDangerAreasAndRemoved)
{
    // Lives until the end of the test, so in the third case the process is still running when the
    // tracker looks at its id.
    std::unique_ptr<ChildTracker> other;
    QString group;
    switch (GetParam().kind) {
    case DeadRunRow::NoProcess: group = NoSuchProcess; break;
    case DeadRunRow::NotANumber: group = "unnamed"; break;
    case DeadRunRow::OtherExecutable:
        other = std::make_unique<ChildTracker>(DataHome());
        group = QString::number(other->Pid());
        break;
    }
    // The group is written before the tracker exists because dead runs are collected at its start.
    GivenRunThatDied(group, "261214-085900-123456");

    const auto tracker = MakeTracker();

    EXPECT_TRUE(tracker->HasUnreportedSessions());
    EXPECT_THAT(tracker->BadSessionsList(), ElementsAre("261214-085900-123456"));
    // Written as 10, 2, 0 and expected as 0, 2, 10. The area without a DebugInfo key is kept, with
    // an empty text.
    EXPECT_THAT(tracker->FailedDangerAreas("261214-085900-123456"),
                ElementsAre(DangerArea{"decode", "in.mp4 = 1; 2\\3"}, DangerArea{"encode", ""},
                            DangerArea{"mux", "out.mkv"}));
    // The running session is known by its id but has not failed, so it has no failed areas.
    EXPECT_THAT(tracker->FailedDangerAreas(tracker->SessionId()), IsEmpty());
    EXPECT_THAT(File().Groups(), ElementsAre(OwnGroup()));
}

INSTANTIATE_TEST_SUITE_P(
    Groups, RunledgerDeadRunTest,
    testing::Values(DeadRunRow{"NoProcess", DeadRunRow::NoProcess},
                    DeadRunRow{"NameNotANumber", DeadRunRow::NotANumber},
                    DeadRunRow{"ProcessOfOtherExecutable", DeadRunRow::OtherExecutable}),
    [](const testing::TestParamInfo<DeadRunRow>& row) { return std::string(row.param.name); });

TEST_F(RunledgerTest, SeveralDeadRunsAreListedInTheFileOrder)
{
    File().Write(NoSuchProcess, {{"Session", "A"}});
    File().Write("2147483001", {{"Session", "B"}, {"DangerAreas/0/Tag", "b0"}});
    File().Write("2147483002", {{"DangerAreas/0/Tag", "lost"}});  // died before its id was written
    // Starting the tracker removes these groups, so their order has to be read beforehand. The
    // file decides it; the order of writing above does not count.
    const QStringList order = File().Groups();
    std::vector<std::string> expected;
    for (const QString& group : order)
        expected.push_back(File().Value(group + "/Session").toStdString());

    const auto tracker = MakeTracker();

    EXPECT_THAT(tracker->BadSessionsList(), testing::ElementsAreArray(expected));
    // The expected list was itself read from the file, so this checks the actual ids as well, with
    // an empty one for the group that has no Session key.
    EXPECT_THAT(tracker->BadSessionsList(), UnorderedElementsAre("A", "B", ""));
    EXPECT_THAT(tracker->FailedDangerAreas("A"), IsEmpty());
    EXPECT_THAT(tracker->FailedDangerAreas("B"), ElementsAre(DangerArea{"b0", ""}));
    // The empty id works as a key like the others and finds the area of that group, while an id
    // that was not reported gives an empty list.
    EXPECT_THAT(tracker->FailedDangerAreas(""), ElementsAre(DangerArea{"lost", ""}));
    EXPECT_THAT(tracker->FailedDangerAreas("unknown"), IsEmpty());
    EXPECT_THAT(File().Groups(), ElementsAre(OwnGroup()));
}

TEST_F(RunledgerTest, DangerAreaGuardsTakeTheirOwnIndexAndRemoveOnlyTheirEntry)
{
    const auto tracker = MakeTracker();
    const QString areas = OwnGroup() + "/DangerAreas/";

    // The guard is on the heap so that it can end before the second one, which was created later.
    // Its constructor call takes the returned value in place, without a move.
    std::unique_ptr<Guard> first(new Guard(tracker->CreateDangerAreaGuard({"decode", "in.mp4"})));
    {
        const auto second = tracker->CreateDangerAreaGuard({"Überschrift", "line 1\nline 2 = [x]"});
        EXPECT_EQ(File().Value(areas + "0/Tag"), "decode");
        EXPECT_EQ(File().Value(areas + "0/DebugInfo"), "in.mp4");
        EXPECT_EQ(File().Value(areas + "1/Tag"), QString::fromUtf8("Überschrift"));
        EXPECT_EQ(File().Value(areas + "1/DebugInfo"), "line 1\nline 2 = [x]");

        // Ending index 0 must leave index 1 untouched, although the two do not end in nested
        // order.
        first.reset();
        EXPECT_THAT(File().Keys(OwnGroup()), UnorderedElementsAre("Session", "DangerAreas/1/Tag", "DangerAreas/1/DebugInfo"));
    }
    EXPECT_THAT(File().Keys(OwnGroup()), ElementsAre("Session"));

    // An index is not reused within the run.
    const auto third = tracker->CreateDangerAreaGuard({"third", ""});
    // Indexes 0 and 1 are used up, so the third guard gets 2 even though the file holds no other
    // area by now.
    EXPECT_THAT(File().Keys(OwnGroup() + "/DangerAreas"), UnorderedElementsAre("2/Tag", "2/DebugInfo"));
}

TEST_F(RunledgerTest, GuardsOnManyThreadsKeepTheFileConsistent)
{
    const auto tracker = MakeTracker();
    constexpr int Threads = 4;
    constexpr int GuardsPerThread = 10;
    // The threads only note a failure here; the main thread checks it once they have all been
    // joined.
    std::atomic<bool> failed{false};
    std::atomic<bool> finished[Threads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference and outlives the threads, which are joined further down.
        threads.emplace_back([&, t] {
            for (int i = 0; i < GuardsPerThread; ++i) {
                // The inner guard ends before the outer one at the close of each pass, so a thread
                // has at most two areas open and none when it is done.
                const auto outer = tracker->CreateDangerAreaGuard({"outer", std::to_string(t)});
                const auto inner = tracker->CreateDangerAreaGuard({"inner", std::to_string(i)});
                if (tracker->HasUnreportedSessions() || !tracker->BadSessionsList().empty())
                    failed = true;
            }
            finished[t] = true;
        });
    }
    // The settings' own thread keeps running its event loop meanwhile, as the GUI thread would.
    for (auto& thread : threads) {
        // The distance from the start of the vector is the thread's number, which picks its flag.
        // A plain join would stop the event loop until that thread ended, so join is called only
        // after the flag is set.
        while (!finished[&thread - threads.data()])
            QCoreApplication::processEvents();
        thread.join();
    }

    EXPECT_FALSE(failed);
    EXPECT_THAT(File().Keys(OwnGroup()), ElementsAre("Session"));
    // The threads took 2 * 4 * 10 = 80 indexes, 0 to 79. The next guard must get 80; a lower
    // number would mean that two guards had shared an index.
    const auto next = tracker->CreateDangerAreaGuard({"next", ""});
    EXPECT_TRUE(File().Contains(OwnGroup() + "/DangerAreas/" + QString::number(2 * Threads * GuardsPerThread) + "/Tag"));
}

TEST_F(RunledgerTest, StopSessionRemovesOnlyThisRunsGroup)
{
    const auto tracker = MakeTracker(false);
    const auto guard = tracker->CreateDangerAreaGuard({"decode", ""});
    // Added after the tracker has started, so it was not collected as a dead run and is still
    // there when the session stops.
    File().Write(NoSuchProcess, {{"Session", "later"}});

    tracker->StopSession();

    // The open danger area goes together with the group, although its guard is still alive.
    EXPECT_THAT(File().Groups(), ElementsAre(NoSuchProcess));
}

TEST_F(RunledgerTest, ClearHistoryForgetsThePastAndKeepsTheRunningSession)
{
    GivenRunThatDied(NoSuchProcess, "dead");
    const auto tracker = MakeTracker();
    // The first dead run was there at the start and counts as crashed; this one arrives later and
    // is interrupted by its id. Both lists are thus filled before they are cleared.
    File().Write("2147483001", {{"Session", "stopped"}});
    tracker->InterruptSession(2147483001);
    std::unique_ptr<Guard> open(new Guard(tracker->CreateDangerAreaGuard({"open", ""})));
    ASSERT_TRUE(tracker->HasUnreportedSessions());
    ASSERT_THAT(tracker->InterruptedSessions(), ElementsAre("stopped"));

    tracker->ClearHistory();

    EXPECT_FALSE(tracker->HasUnreportedSessions());
    EXPECT_THAT(tracker->BadSessionsList(), IsEmpty());
    EXPECT_THAT(tracker->InterruptedSessions(), IsEmpty());
    EXPECT_THAT(tracker->FailedDangerAreas("dead"), IsEmpty());
    // The running session stays recorded with its open danger area, so a crash now is still found.
    EXPECT_THAT(File().Groups(), ElementsAre(OwnGroup()));
    EXPECT_THAT(File().Keys(OwnGroup()),
                UnorderedElementsAre("Session", "DangerAreas/0/Tag", "DangerAreas/0/DebugInfo"));

    // The guard ends before the session is stopped, so the group is removed with no area open.
    open.reset();
    tracker->StopSession();
    EXPECT_THAT(File().Groups(), IsEmpty());

    // The danger-area index keeps counting after the history is cleared.
    const auto next = tracker->CreateDangerAreaGuard({"next", ""});
    // The first guard took index 0, so this one gets 1. The group has no Session key because the
    // session was stopped and a new guard does not open it again.
    EXPECT_THAT(File().Keys(OwnGroup()), UnorderedElementsAre("DangerAreas/1/Tag", "DangerAreas/1/DebugInfo"));
}

TEST_F(RunledgerTest, InterruptSessionMovesTheRunToInterruptedOnce)
{
    const auto tracker = MakeTracker();
    // Written after the start, so the run is not yet listed as crashed and the interrupt is the
    // first to take notice of it.
    GivenRunThatDied(NoSuchProcess, "stopped from outside");
    // Created after the tracker, so that only warnings from the calls below are collected.
    WarningCollector warnings;

    tracker->InterruptSession(NoSuchProcess.toULongLong());

    EXPECT_THAT(tracker->InterruptedSessions(), ElementsAre("stopped from outside"));
    EXPECT_THAT(tracker->BadSessionsList(), IsEmpty());
    // The areas the run had open are dropped with its group: an interrupted run is not a failed
    // one.
    EXPECT_THAT(tracker->FailedDangerAreas("stopped from outside"), IsEmpty());
    EXPECT_THAT(File().Groups(), ElementsAre(OwnGroup()));
    EXPECT_THAT(warnings.Lines(), IsEmpty());

    // The group is gone after the first call, so this one finds no session. It warns and leaves
    // the list as it was.
    tracker->InterruptSession(NoSuchProcess.toULongLong());

    EXPECT_THAT(tracker->InterruptedSessions(), ElementsAre("stopped from outside"));
    // An exact match with one line, so it also shows that the first call added no warning.
    EXPECT_THAT(warnings.Lines(), ElementsAre("The interrupted process does not have an open session"));
    EXPECT_THAT(File().Groups(), ElementsAre(OwnGroup()));
}

}  // namespace
}  // namespace Test
}  // namespace Tracking
