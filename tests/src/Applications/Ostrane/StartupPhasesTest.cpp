/*
 * Runs the configuration, start-up, main and deferred-service phases with step functions that
 * either return or throw, and checks what a failure leaves behind in return values, ERROR log
 * lines and usage events. The parameterized suites feed rows of steps and expectations to one test
 * body, and a row's name becomes the name of its test. Log lines are caught by a sink registered
 * for as long as a local object lives, usage events by a tracker placed in a process-wide factory.
 * Both registrations are global, so they must be in place before the phase runs and gone before
 * the next test.
 */
#include "src/Applications/Ostrane/Application/StartupPhases.h"

#include "App/Network/IInternetConnectionChecker.h"
#include "App/Tracking/ApplicationTrackerFactory.h"
#include "App/Tracking/IApplicationTracker.h"
#include "App/Tracking/LocalEventRecorder.h"
#include "Core/Exception.h"
#include "Core/ScopedFunctionCall.h"
#include "QA/QASupport/QASupport.h"
#include "src/Applications/Ostrane/Application/DeferredServices.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tavrin::Converter::Startup {
namespace {

// Thrown with TAVRIN_THROW to reach the handling of the program's own exceptions; the standard
// exceptions and the int in the tables take the other routes.
TAVRIN_DECLARE_EXCEPTION(TestFailure, Tavrin::Exception);

// Collects ERROR lines while it lives.
class ErrorLines : public google::LogSink {
public:
    ErrorLines() { google::AddLogSink(this); }
    ~ErrorLines() override { google::RemoveLogSink(this); }
    void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&,
              const char* message, size_t length) override
    {
        // An exact match, so FATAL is left out along with INFO and WARNING.
        if (severity != google::GLOG_ERROR)
            return;
        // glog may call the sink from whichever thread logs, while the test thread reads through
        // Lines().
        std::lock_guard<std::mutex> lock(m_mutex);
        // The message comes with a length and need not be null-terminated, so both are needed to
        // copy it.
        m_lines.emplace_back(message, length);
    }
    // Returns a copy made under the lock, so the caller can read it while more lines arrive.
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Searching backwards from position 0 can match only at the very start: "Configuration error,
// details: core" gives 0 for its prefix, and text that holds the prefix further in gives npos. An
// empty prefix matches everything.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// One case of the configuration, main or deferred-services table.
struct PhaseRow {
    const char* name;
    std::function<void()> steps;
    // True when the steps throw and the phase must report that the program cannot go on.
    bool ends;
    // A prefix, since the exception's own details may follow it. It is compared only when ends is
    // true, so the success rows leave it empty.
    const char* line;
    const char* event = nullptr;  // the usage report, where one is made
};

// Records the usage events of the phases while it is the process's tracker.
class RecordingTracker : public Tracking::IApplicationTracker {
public:
    void Initialize(const Initializer&) override {}
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& params) override
    {
        // Keeps the events in sending order, each with its own copy of the parameters.
        events.emplace_back(name, params);
    }
    void Uninitialize() override {}
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
};

struct TrackerInstalled {
    // The tracker member is already built here, because member initializers run before the
    // constructor body.
    TrackerInstalled() { Tracking::ApplicationTrackerFactory::setApplicationTracker(tracker); }
    // Without this the factory would hand the recording tracker to the tests that follow.
    ~TrackerInstalled() { Tracking::ApplicationTrackerFactory::reset(); }
    // Ownership is shared with the factory, and the test reads the events through this pointer.
    std::shared_ptr<RecordingTracker> tracker = std::make_shared<RecordingTracker>();
};

class ConfigurationPhaseTest : public ::testing::TestWithParam<PhaseRow> {};

TEST_P(ConfigurationPhaseTest, EveryExceptionEndsStartUpWithOneLine)
{
    ErrorLines errors;
    EXPECT_EQ(RunConfigurationPhase(GetParam().steps), !GetParam().ends);
    if (!GetParam().ends) {
        EXPECT_TRUE(errors.Lines().empty());
        return;
    }
    // Fatal on purpose: front() on an empty vector would be undefined.
    ASSERT_EQ(errors.Lines().size(), 1u);
    EXPECT_TRUE(StartsWith(errors.Lines().front(), GetParam().line));
}

// Both failing rows expect the same prefix: this phase ends on a standard exception just as on one
// of the program's own.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigurationPhaseTest,
    ::testing::Values(PhaseRow{"NoFailure", [] {}, false, ""},
                      PhaseRow{"TavrinException", [] { TAVRIN_THROW(TestFailure, "no customization"); }, true,
                               "Initialization configs error, details: "},
                      PhaseRow{"LogicError", [] { throw std::logic_error("NotNull can not initialized by null"); }, true,
                               "Initialization configs error, details: "}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(StartupPhaseTest, ATavrinExceptionIsLoggedAndShownOthersPassOn)
{
    ErrorLines errors;
    TrackerInstalled usage;
    int alerts = 0;
    EXPECT_FALSE(RunStartupPhase([] { TAVRIN_THROW(TestFailure, "core"); }, [&] { ++alerts; }));
    EXPECT_EQ(alerts, 1);
    ASSERT_EQ(usage.tracker->events.size(), 1u);
    EXPECT_EQ(usage.tracker->events[0].first, "CONFIGURATION_ERROR");
    // Indexing the map inserts an empty string for a missing key, so an absent parameter fails the
    // check instead of throwing.
    EXPECT_NE(usage.tracker->events[0].second["ERROR_MESSAGE"].find("core"), std::string::npos);
    EXPECT_FALSE(usage.tracker->events[0].second["ERROR_DETAILS"].empty());
    ASSERT_EQ(errors.Lines().size(), 1u);
    EXPECT_TRUE(StartsWith(errors.Lines().front(), "Configuration error, details: "));
    EXPECT_NE(errors.Lines().front().find("core"), std::string::npos);
    // Not a Tavrin exception, so it must leave the phase uncaught and without a second alert: the
    // count stays at 1.
    EXPECT_THROW(RunStartupPhase([] { throw std::runtime_error("window"); }, [&] { ++alerts; }), std::runtime_error);
    EXPECT_EQ(alerts, 1);
}

class MainPhaseTest : public ::testing::TestWithParam<PhaseRow> {};

TEST_P(MainPhaseTest, CleansUpThenLogsByKind)
{
    ErrorLines errors;
    TrackerInstalled usage;
    std::vector<std::string> order;
    const bool done = RunMainPhase(GetParam().steps, [&] { order.push_back("cleanup"); });
    EXPECT_EQ(done, !GetParam().ends);
    // The cleanup callback runs once after a failure and not at all after success.
    EXPECT_EQ(order.size(), GetParam().ends ? 1u : 0u);
    if (GetParam().event) {
        ASSERT_EQ(usage.tracker->events.size(), 1u);
        EXPECT_EQ(usage.tracker->events[0].first, GetParam().event);
    } else {
        EXPECT_TRUE(usage.tracker->events.empty());
    }
    if (GetParam().ends) {
        ASSERT_EQ(errors.Lines().size(), 1u);
        EXPECT_TRUE(StartsWith(errors.Lines().front(), GetParam().line));
    }
}

// The thrown int is no std::exception and has no text to log, so its expected line stops without a
// colon or details.
INSTANTIATE_TEST_SUITE_P(
    Table, MainPhaseTest,
    ::testing::Values(
        PhaseRow{"NoFailure", [] {}, false, ""},
        PhaseRow{"TavrinException", [] { TAVRIN_THROW(TestFailure, "x"); }, true,
                 "A Tavrin::Exception-based exception has been caught: ", "MAIN_TAVRIN_EXCEPTION"},
        PhaseRow{"StdException", [] { throw std::runtime_error("main window"); }, true,
                 "An std::exception-based exception has been caught: ", "MAIN_STD_EXCEPTION"},
        PhaseRow{"Unknown", [] { throw 42; }, true, "An unknown exception has been caught", "MAIN_UNKNOWN_EXCEPTION"}),
    [](const auto& row) { return std::string(row.param.name); });

// The program's own recorder, installed as start-up installs it: the failures of start-up
// come before the statistics initialize it and those of the main phase after they have
// uninitialized it, and both are in the user's event file unless usage statistics are off.
struct RecordedRow {
    const char* name;
    bool statisticsRan;  // the statistics initialized the recorder and uninitialized it again
    bool consent;
    const char* event;  // in the file; none without consent
};

class RecordedFailureTest : public ::testing::TestWithParam<RecordedRow> {};

TEST_P(RecordedFailureTest, TheFailureIsInTheEventFileWhileTheUserAllowsIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("usage-events.jsonl");
    bool consent = GetParam().consent;
    // The lambda refers to the local consent, so the recorder must not be used after this test
    // body ends.
    auto recorder = std::make_shared<Tracking::LocalEventRecorder>(file, 1024 * 1024, [&consent] { return consent; });
    Tracking::ApplicationTrackerFactory::setApplicationTracker(recorder);
    if (GetParam().statisticsRan) {
        // Initialize and Uninitialize run back to back to reach the state after the statistics;
        // the failure that follows must still be written.
        recorder->Initialize({"user", "module", "", nullptr, nullptr, nullptr});
        recorder->Uninitialize();
        EXPECT_FALSE(RunMainPhase([] { throw std::runtime_error("main window"); }, {}));
    } else {
        EXPECT_FALSE(RunStartupPhase([] { TAVRIN_THROW(TestFailure, "core"); }, {}));
    }
    // Done before the first ASSERT can return, so that no path leaves the factory holding a
    // recorder tied to this test's locals.
    Tracking::ApplicationTrackerFactory::reset();

    QFile events(file);
    if (!GetParam().consent) {
        // Without consent the file is not even created, rather than left empty.
        EXPECT_FALSE(events.exists());
        return;
    }
    ASSERT_TRUE(events.open(QIODevice::ReadOnly));
    // Trimming removes the final newline, which would otherwise split "{...}\n" into two elements.
    // An empty file still yields one empty element, and then fails on the event name below.
    const QList<QByteArray> lines = events.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject line = QJsonDocument::fromJson(lines[0]).object();
    // The event is not null here: the rows with nullptr have no consent and returned above.
    EXPECT_EQ(line["event"].toString().toStdString(), GetParam().event);
    EXPECT_FALSE(line["params"].toObject()["ERROR_MESSAGE"].toString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordedFailureTest,
    ::testing::Values(RecordedRow{"StartUpBeforeTheStatistics", false, true, "CONFIGURATION_ERROR"},
                      RecordedRow{"MainPhaseAfterTheStatistics", true, true, "MAIN_STD_EXCEPTION"},
                      RecordedRow{"StartUpWithStatisticsOff", false, false, nullptr},
                      RecordedRow{"MainPhaseWithStatisticsOff", true, false, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

// The deferred set-ups and services as start-up makes them, with an observer of the
// application context that answers the internet checker's registration: a failure there ends
// start-up (main returns -1) after one configuration-error line.
class CheckerObserver : public App::ApplicationContextObservers {
public:
    explicit CheckerObserver(std::function<void()> answer) : m_answer(std::move(answer)) {}
    using App::ApplicationContextObservers::objectChanged;
    void objectChanged(const std::shared_ptr<App::IInternetConnectionChecker>&,
                       const std::shared_ptr<App::IInternetConnectionChecker>&) override
    {
        // An exception from the answer travels out through the context's notification into the
        // code that registers the checker.
        m_answer();
    }

private:
    std::function<void()> m_answer;
};

class DeferredServicesTest : public ::testing::TestWithParam<PhaseRow> {};

TEST_P(DeferredServicesTest, AFailureEndsStartUpWithOneLine)
{
    ErrorLines errors;
    App::ApplicationContext context;
    CheckerObserver observer(GetParam().steps);
    // Must come before the services are made, or the checker's registration would go unnoticed and
    // the failing rows would not fail.
    context.RegisterEventHandler(&observer);
    QA::QASupport qa;
    Proc::IPatentActivator::Ptr patents;
    const std::optional<DeferredServices> services = MakeDeferredServices(context, qa, nullptr, patents);
    // The context outlives the observer, which is declared later and destroyed first, so it must
    // not keep the pointer.
    context.UnregisterEventHandler(&observer);
    // Read before the reset below, which has to happen on both the failing and the successful
    // path.
    const bool tracked = Tracking::ApplicationTrackerFactory::getApplicationTracker() != nullptr;
    Tracking::ApplicationTrackerFactory::reset();
    if (GetParam().ends) {
        EXPECT_FALSE(services);
        ASSERT_EQ(errors.Lines().size(), 1u);
        EXPECT_TRUE(StartsWith(errors.Lines().front(), GetParam().line)) << errors.Lines().front();
        return;
    }
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(services);
    EXPECT_TRUE(errors.Lines().empty());
    ASSERT_TRUE(services->opengl && services->core && services->nagActions);
    EXPECT_FALSE(services->opengl->IsStarted()) << "started later, in the start-up phase";
    EXPECT_FALSE(services->core->IsStarted());
    EXPECT_EQ(context.get<App::IInternetConnectionChecker>(), services->internetChecker);
    // Needed beside the equality above, which two null pointers would also satisfy.
    EXPECT_NE(services->internetChecker, nullptr);
    EXPECT_TRUE(tracked) << "the usage recorder is installed";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeferredServicesTest,
    ::testing::Values(PhaseRow{"NoFailure", [] {}, false, ""},
                      PhaseRow{"TavrinException", [] { TAVRIN_THROW(TestFailure, "checker"); }, true,
                               "Initialization configs error, details: "},
                      PhaseRow{"StdException", [] { throw std::runtime_error("checker"); }, true,
                               "Initialization configs error, details: "}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace Tavrin::Converter::Startup
