/*
 * Runs a child process and talks to it over its standard streams, one compact JSON line out per
 * command and one JSON line back. The constructor starts the process and keeps its first reply as
 * the start state; after that Send pairs one write with one read, which keeps replies in step with
 * commands. Kill and Finish end the process in opposite ways, and the destructor falls back to
 * Kill if it is still running.
 */
#include "ChildTracker.h"

#include "SessionFile.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcessEnvironment>

namespace Tracking::Test {
namespace {

constexpr int TimeoutMs = 10000;

}  // namespace

ChildTracker::ChildTracker(const QString& dataHome, const QStringList& launcher)
    : m_process(std::make_unique<QProcess>())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome);
    m_process->setProcessEnvironment(environment);
    // Standard output carries the replies, so the child's error text goes to this program's own
    // error stream and cannot mix with them.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList command = launcher;
    command << RUNLEDGER_CHILD_PATH;
    // The program is the launcher's first word, or the child's path when there is no launcher. The
    // argument list is passed by reference, so start sees it with that first word already taken
    // off.
    m_process->start(command.takeFirst(), command);
    if (!m_process->waitForStarted(TimeoutMs)) {
        ADD_FAILURE() << "The child did not start: " << m_process->errorString().toStdString();
        return;
    }
    m_started = ReadReply();
}

ChildTracker::~ChildTracker()
{
    if (m_process->state() != QProcess::NotRunning)
        Kill();
}

QString ChildTracker::SessionFilePath(const QString& dataHome)
{
    return SessionFile::PathFor(dataHome, "RunledgerChild", "RunledgerChild");
}

QJsonObject ChildTracker::Send(const QJsonObject& command)
{
    m_process->write(QJsonDocument(command).toJson(QJsonDocument::Compact) + "\n");
    return ReadReply();
}

QJsonObject ChildTracker::OpenDangerArea(const QString& tag, const QString& debugInfo)
{
    return Send({{"cmd", "open"}, {"tag", tag}, {"debugInfo", debugInfo}});
}

void ChildTracker::Kill()
{
    m_process->kill();
    EXPECT_TRUE(m_process->waitForFinished(TimeoutMs));
    EXPECT_EQ(m_process->exitStatus(), QProcess::CrashExit);
}

int ChildTracker::Finish()
{
    // End of input is what makes the child leave its command loop.
    m_process->closeWriteChannel();
    EXPECT_TRUE(m_process->waitForFinished(TimeoutMs));
    EXPECT_EQ(m_process->exitStatus(), QProcess::NormalExit);
    return m_process->exitCode();
}

QJsonObject ChildTracker::ReadReply()
{
    // Data may arrive in pieces, so wait until a whole line is there. The time limit applies to
    // each wait, not to the sum of them.
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(TimeoutMs)) {
            ADD_FAILURE() << "No answer from the child";
            return {};
        }
    }
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(m_process->readLine(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

}  // namespace Tracking::Test
