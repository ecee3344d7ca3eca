/*
 * Checks that a process lookup needs both a live pid and a matching executable, using the test
 * process itself and a short-lived child.
 */
#include "Util/ProcessUtils.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <unistd.h>

using Tavrin::Util::IsProcessRunning;

TEST(IsProcessRunning, KnowsOurOwnProcessAndItsExecutable)
{
    const auto self = static_cast<std::uint64_t>(::getpid());
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    EXPECT_TRUE(IsProcessRunning(self, exe));
    // A bare name must match too, so this relies on the test binary's file name.
    EXPECT_TRUE(IsProcessRunning(self, "ProcessUtilsTest"));
    EXPECT_FALSE(IsProcessRunning(self, "/usr/bin/some-other-program"));
    EXPECT_FALSE(IsProcessRunning(0, exe));
}

TEST(IsProcessRunning, AFinishedChildIsNotRunning)
{
    QProcess child;
    child.start("sleep", {"30"});
    ASSERT_TRUE(child.waitForStarted());
    // Read the pid while the child runs; QProcess reports 0 once it has finished.
    const auto pid = static_cast<std::uint64_t>(child.processId());
    EXPECT_TRUE(IsProcessRunning(pid, "sleep"));
    child.kill();
    // Waiting reaps the child; until then a killed process keeps its pid as a zombie.
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_FALSE(IsProcessRunning(pid, "sleep"));
}
