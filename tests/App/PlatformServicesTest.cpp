/*
 * Tests the services that lean on the operating system: socket peers, private folders, crash
 * reports, the single instance guard with its message format, and logging. Tests that look up
 * folders first create a TempXdgHome, so that paths come from a temporary environment and not from
 * the user's own.
 */
#include "App/CrashHandler/CrashHandlerInitializer.h"
#include "App/CrashHandler/SentryBreadCrumbsLogSink.h"
#include "App/LocalSocket/PeerCredentials.h"
#include "App/Logging/Logging.h"
#include "App/SingleInstance/InstanceMessage.h"
#include "App/SingleInstance/SingleInstance.h"
#include "App/XdgFolders.h"
#include "TempXdgHome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavrin::App {
namespace {

TEST(PeerCredentialsTest, APeerOfAnotherUserOrOfUnknownUserIsRefused)
{
    EXPECT_TRUE(IsAcceptedPeer(1000u, 1000u));
    // Only an exact match counts: root is refused like any other user, and so is a peer whose user
    // is unknown.
    EXPECT_FALSE(IsAcceptedPeer(0u, 1000u));
    EXPECT_FALSE(IsAcceptedPeer(1001u, 1000u));
    EXPECT_FALSE(IsAcceptedPeer(std::nullopt, 1000u));
    EXPECT_FALSE(IsPeerOfSameUser(-1));
}

TEST(PeerCredentialsTest, ReadsTheUserIdOfAConnectedPeer)
{
    // Both ends of the pair belong to this process, so the peer's user must be our own and no
    // second process is needed.
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_EQ(PeerUserId(fds[0]), std::optional<uid_t>(::getuid()));
    EXPECT_TRUE(IsPeerOfSameUser(fds[1]));
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(XdgFoldersTest, RuntimeFolderIsMadePrivate)
{
    Tavrin::Test::TempXdgHome home;
    const QString folder = Xdg::PrivateRuntimeFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_TRUE(folder.startsWith(home.Path("run")));
}

// Crash reports carry paths and log lines of the user's session.
TEST(CrashHandlerTest, TheReportsFolderIsTheOwnersOnly)
{
    Tavrin::Test::TempXdgHome home;
    {
        // The handler is already gone when the folder is examined, so the folder has to outlast
        // it.
        Tavrin::Tracking::CrashHandlerInitializer handler(0);
    }
    struct stat st {};
    ASSERT_EQ(::stat(Tavrin::Tracking::CrashHandlerInitializer::CrashFolder().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits that st_mode also carries; 0700 is full access for the
    // owner and none for others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SingleInstanceTest, ASecondGuardOfTheSameKeySeesTheFirstUntilItGoes)
{
    Tavrin::Test::TempXdgHome home;
    // The slash and the ".." must not steer the lock file out of its folder, which the last check
    // of this test confirms.
    auto first = std::make_unique<SingleInstance>("key/with ../odd chars");
    EXPECT_FALSE(first->isOtherInstanceRunning());
    SingleInstance second("key/with ../odd chars");
    EXPECT_TRUE(second.isOtherInstanceRunning());
    // The first guard is still alive, so this wait has to run out; after the reset below the same
    // call succeeds.
    EXPECT_FALSE(second.waitForOtherInstance(50));
    first.reset();
    EXPECT_TRUE(second.waitForOtherInstance(1000));
    EXPECT_FALSE(second.isOtherInstanceRunning());
    EXPECT_TRUE(QFileInfo(SingleInstance::LockFilePath("key/with ../odd chars")).path().endsWith("/transvelor"));
}

TEST(InstanceMessageTest, RoundTripsAndWaitsForTheWholeMessage)
{
    const QByteArray data = InstanceMessage::Encode({"/work", {"a.mp4", "--x"}});
    // One byte short must decode to nothing, so that a message arriving in pieces is not acted on
    // early.
    EXPECT_FALSE(InstanceMessage::Decode(data.left(data.size() - 1)));
    const auto decoded = InstanceMessage::Decode(data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->workingFolder, "/work");
    EXPECT_EQ(decoded->arguments, (QStringList{"a.mp4", "--x"}));
}

TEST(BreadcrumbSinkTest, KeepsTheLatestLinesOfTheChosenSeverities)
{
    CrashHandler::SentryBreadCrumbsLogSink sink({google::GLOG_WARNING});
    LOG(INFO) << "not kept";
    for (int i = 0; i < 70; ++i)
        LOG(WARNING) << "crumb " << i;
    const auto crumbs = sink.Breadcrumbs();
    ASSERT_EQ(crumbs.size(), CrashHandler::SentryBreadCrumbsLogSink::kCapacity);
    EXPECT_NE(crumbs.front().find("crumb 6"), std::string::npos);
    EXPECT_NE(crumbs.back().find("crumb 69"), std::string::npos);
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the severity.
    EXPECT_EQ(crumbs.back().rfind("WARNING", 0), 0u);
}

TEST(LoggingTest, LogFolderIsOnePathElementUnderTheStateFolder)
{
    Tavrin::Test::TempXdgHome home;
    EXPECT_EQ(QString::fromStdString(LogFolder("Transvelor")), home.Path("home/.local/state/Tavrin/Transvelor"));
    // Only the last path element is used, as "a/b/Product" shows; here that element would climb
    // upwards, so a fixed name replaces it.
    EXPECT_EQ(QString::fromStdString(LogFolder("../..")), home.Path("home/.local/state/Tavrin/UnknownProduct"));
    EXPECT_EQ(QString::fromStdString(LogFolder("a/b/Product")), home.Path("home/.local/state/Tavrin/Product"));
}

TEST(LoggingLevelsTest, EnvironmentLevelsAreTakenWhenSet)
{
    qunsetenv("GLOG_v");
    EXPECT_FALSE(Logging::ResetLogLevelToEnvironment());
    qputenv("GLOG_v", "3");
    EXPECT_TRUE(Logging::ResetLogLevelToEnvironment());
    EXPECT_EQ(FLAGS_v, 3);
    qunsetenv("GLOG_v");
    // The level is global to the process and would otherwise stay at 3 for later tests.
    Logging::SetLogLevel(0);
}

}  // namespace
}  // namespace Tavrin::App
