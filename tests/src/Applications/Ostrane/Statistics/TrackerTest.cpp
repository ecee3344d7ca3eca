/*
 * Follows an event from GeneralTavrinTracker through its registered fillers into a recorder that
 * writes one JSON object per line, and reads the file back to compare. Fillers add parameters
 * before the event is recorded, and calls made on another thread are queued for the GUI thread.
 * Other tests use a recorder without a tracker to check file rotation and the user's consent. The
 * last ones cover the salted hash of the machine id and the fixed names that StatisticsHandler
 * reports.
 */
#include "StatisticsFixture.h"

#include "App/Tracking/GeneralTavrinTracker.h"
#include "App/Tracking/HardwareId.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <stdexcept>
#include <thread>

namespace Tavrin::Test {
namespace {

using Tracking::GeneralTavrinTracker;
using Tracking::IDataFiller;

// Turns a lambda into a filler, so each test can state inline what is added. Whatever the lambda
// captures by reference must live as long as events can still reach the filler.
class FunctionFiller : public IDataFiller {
public:
    explicit FunctionFiller(std::function<void(std::map<std::string, std::string>&)> f) : f(std::move(f)) {}
    void appendParams(std::map<std::string, std::string>& params) override { f(params); }
    std::function<void(std::map<std::string, std::string>&)> f;
};

class TrackerTest : public StatisticsFixture {
protected:
    TrackerTest()
    {
        // The recorder is initialised before the tracker is built on it, so the test bodies can
        // send at once.
        m_recorder->Initialize({"user#", "module", "", nullptr, nullptr, nullptr});
        m_tracker = new GeneralTavrinTracker(m_recorder);
    }
    Tracking::GeneralTavrinTrackerPtr m_tracker;
};

TEST_F(TrackerTest, EventsAreReadBackAsJsonLinesWithTheirFillers)
{
    m_tracker->RegisterFiller("A", std::make_shared<FunctionFiller>([](auto& p) { p["FROM_FILLER"] = "1"; }));
    // Registered with AnyEvent, this filler must run for A and B alike, while the one above is
    // tied to A and must leave B without FROM_FILLER.
    m_tracker->RegisterFiller("*", std::make_shared<FunctionFiller>([](auto& p) { p["EVERY"] = "x"; }), Tracking::AnyEvent);
    // The quote and the line break must be escaped in the file: a raw line break would cut the
    // record in two, since each line is one event.
    m_tracker->SendEvent("A", {{"TEXT", "quote \" and\nnew line"}});
    m_tracker->SendEvent("B", {});

    const std::vector<Event> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "A");
    EXPECT_EQ(events[0].Param("TEXT"), "quote \" and\nnew line");
    EXPECT_EQ(events[0].Param("FROM_FILLER"), "1");
    EXPECT_EQ(events[0].Param("EVERY"), "x");
    EXPECT_EQ(events[1].Param("FROM_FILLER"), "<absent>");
    EXPECT_EQ(events[1].Param("EVERY"), "x");
    // The event file must be readable by neither the group nor other users; a zero mask means both
    // bits are off.
    EXPECT_EQ(QFileInfo(EventFile()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(TrackerTest, ClearEventDropsOnlyThatEventsFillersAndARegisteredFillerCountsOnce)
{
    int runs = 0;
    const auto counting = std::make_shared<FunctionFiller>([&runs](auto&) { ++runs; });
    m_tracker->RegisterFiller("A", counting);
    // The same pointer is registered a second time on purpose: one event must still run it once,
    // not twice.
    m_tracker->RegisterFiller("A", counting);
    m_tracker->SendEvent("A", {});
    EXPECT_EQ(runs, 1);
    m_tracker->ClearEvent("A");
    m_tracker->SendEvent("A", {});
    EXPECT_EQ(runs, 1);
}

TEST_F(TrackerTest, AThrowingFillerIsSkippedAndTheEventStillRecorded)
{
    // The throwing filler is registered first, so AFTER can appear only if the tracker carries on
    // with the next filler. OWN shows that the caller's own parameters survive too.
    m_tracker->RegisterFiller("A", std::make_shared<FunctionFiller>([](auto&) { throw std::runtime_error("broken"); }));
    m_tracker->RegisterFiller("A", std::make_shared<FunctionFiller>([](auto& p) { p["AFTER"] = "yes"; }));
    m_tracker->SendEvent("A", {{"OWN", "1"}});
    const Event* event = Find("A");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Param("OWN"), "1");
    EXPECT_EQ(event->Param("AFTER"), "yes");
}

TEST_F(TrackerTest, CallsFromAWorkerThreadRunTheirFillersOnTheGuiThread)
{
    const QThread* gui = QThread::currentThread();
    // Needs no lock: the worker only queues its calls, and the filler appends here on the GUI
    // thread after the join.
    std::vector<const QThread*> fillerThreads;
    std::thread worker([&] {
        m_tracker->ClearEvent("W");
        m_tracker->RegisterFiller("W", std::make_shared<FunctionFiller>([&](auto& p) {
                                      fillerThreads.push_back(QThread::currentThread());
                                      p["FILLED"] = "1";
                                  }));
        m_tracker->SendEvent("W", {});
    });
    // Joining first makes the next check meaningful: the worker has made all three calls, so an
    // empty file means they are waiting in the queue.
    worker.join();
    EXPECT_TRUE(Events().empty());  // queued, not run on the worker
    // Runs the queued calls in the order they were made. If sending overtook registering, FILLED
    // would be missing.
    QCoreApplication::processEvents();
    ASSERT_EQ(fillerThreads.size(), 1u);
    EXPECT_EQ(fillerThreads[0], gui);
    const Event* event = Find("W");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Param("FILLED"), "1");
}

TEST_F(TrackerTest, TheFileIsRotatedPastItsLimitKeepingOneOlderFile)
{
    // A limit of 400 bytes makes twenty small events overflow the file, so rotation happens within
    // the loop.
    auto small = std::make_shared<Tracking::LocalEventRecorder>(m_dir.filePath("small/events.jsonl"), 400);
    small->Initialize({"u", "m", "", nullptr, nullptr, nullptr});
    for (int i = 0; i < 20; ++i)
        small->SendEvent("E" + std::to_string(i), {{"N", std::to_string(i)}});
    const std::vector<Event> current = ReadEvents(m_dir.filePath("small/events.jsonl"));
    const std::vector<Event> older = ReadEvents(m_dir.filePath("small/events.jsonl.1"));
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(older.empty());
    EXPECT_LE(QFileInfo(m_dir.filePath("small/events.jsonl")).size(), 400);
    EXPECT_EQ(current.back().name, "E19");
    // The two files must join without a gap or a repeat. If the current file holds three events,
    // E17 to E19, the older one must end with 19 - 3 = 16.
    EXPECT_EQ(older.back().Param("N"), std::to_string(19 - current.size()));
}

// The consent is asked at every event: unticked in the preferences, nothing more is kept.
TEST_F(TrackerTest, AnEventIsKeptOnlyWhileTheUserAllowsIt)
{
    bool allowed = false;
    auto recorder = std::make_shared<Tracking::LocalEventRecorder>(m_dir.filePath("consent.jsonl"), 1024 * 1024,
                                                                   [&allowed] { return allowed; });
    recorder->SendEvent("OFF", {});
    // A refused event must not even create the file.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("consent.jsonl")));
    allowed = true;
    recorder->SendEvent("ON", {});
    allowed = false;
    recorder->SendEvent("OFF_AGAIN", {});
    const std::vector<Event> kept = ReadEvents(m_dir.filePath("consent.jsonl"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "ON");
}

TEST(HardwareIdTest, TheMachineIdIsHashedWithAStoredSaltAndNeverAppearsRaw)
{
    QTemporaryDir dir;
    QFile id(dir.filePath("machine-id"));
    ASSERT_TRUE(id.open(QIODevice::WriteOnly));
    id.write("0123456789abcdef0123456789abcdef\n");
    id.close();
    // Plays the part of the stored setting. It is empty at first, so the first call has to make a
    // salt and hand it to store.
    QByteArray stored;
    const auto load = [&stored] { return stored; };
    const auto store = [&stored](const QByteArray& salt) { stored = salt; };

    const QString first = Tracking::HashedHardwareId(load, store, id.fileName());
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(first.size(), 64);
    EXPECT_FALSE(first.contains("0123456789abcdef"));
    EXPECT_EQ(Tracking::HashedHardwareId(load, store, id.fileName()), first);  // the same installation
    // The id file is unchanged and only the salt differs, so one machine gives unrelated values
    // under different salts.
    stored = "another installation";
    EXPECT_NE(Tracking::HashedHardwareId(load, store, id.fileName()), first);
}

struct ErrorName {
    int code;
    const char* name;
};
class ErrorNameTest : public ::testing::TestWithParam<ErrorName> {};

TEST_P(ErrorNameTest, EngineCodesHaveTheirReportedNames)
{
    EXPECT_EQ(StatisticsHandler::GetErrorCode(static_cast<Proc::TranscodingErrors>(GetParam().code)), GetParam().name);
}

// Names exist for codes 1 to 43; the rows 0, 44 and -1 lie just outside or below that range and
// must give an empty string, not a failure.
INSTANTIATE_TEST_SUITE_P(Codes, ErrorNameTest,
                         ::testing::Values(ErrorName{1, "NO_ELIGIBLE_STREAMS"}, ErrorName{13, "MUXER_NOT_EXISTS"},
                                           ErrorName{14, "ALL_MUXERS_DISABLED"}, ErrorName{22, "NOT_ENOUGH_DISK_SPACE"},
                                           ErrorName{42, "EXTRACTOR_PIPE_CRASHED"}, ErrorName{43, "INCORRECT_FILE_PATH"},
                                           ErrorName{0, ""}, ErrorName{44, ""}, ErrorName{-1, ""}));

TEST(VocabularyTest, NamesThatBreakTheRuleHoldTheirOwnValues)
{
    // These strings cannot be derived from the constants' names: KEY_ADDED_ITEMS_COUNT holds
    // ADDED_COUNT. The literals catch a change made to bring the two into line.
    EXPECT_EQ(StatisticsHandler::VAR_DVD_TITLE, "dvd title");
    EXPECT_EQ(StatisticsHandler::KEY_QUICKPASS_ENABLED, "QUICKPASS_ENABLED");
    EXPECT_EQ(StatisticsHandler::NAME_FILE_QUALITY_CHANGE, "MAIN_WINDOW_FILE_SIZE_CHANGE");
    EXPECT_EQ(StatisticsHandler::KEY_ADDED_ITEMS_COUNT, "ADDED_COUNT");
    EXPECT_EQ(StatisticsHandler::KEY_QUALITY_EDITOR_MEDIATYPE, "DIALOG_TYPE");
    EXPECT_EQ(StatisticsHandler::KEY_SUCCESS, StatisticsHandler::VAR_SUCCESS);
    // Compares the handler's names with the engine's own over the whole range, so a code renamed
    // on one side only is noticed.
    for (int code = 1; code <= 43; ++code)
        EXPECT_EQ(StatisticsHandler::GetErrorCode(static_cast<Proc::TranscodingErrors>(code)),
                  Proc::TranscodingErrorName(code));
}

}  // namespace
}  // namespace Tavrin::Test
