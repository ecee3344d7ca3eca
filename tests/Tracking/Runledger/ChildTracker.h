#pragma once
// A running RunledgerChild: a separate process of another executable that holds a session
// and answers each command with its tracker's state.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace Tracking::Test {

class ChildTracker {
public:
    // Starts the child with the given data home and waits until its session is open. A
    // launcher (a program and its arguments) runs the child through it.
    explicit ChildTracker(const QString& dataHome, const QStringList& launcher = {});
    ~ChildTracker();
    ChildTracker(const ChildTracker&) = delete;
    ChildTracker& operator=(const ChildTracker&) = delete;

    static QString SessionFilePath(const QString& dataHome);

    // The process id as the child sees it (and names its group by).
    qint64 Pid() const { return static_cast<qint64>(m_started.value("pid").toDouble()); }
    QString Session() const { return m_started.value("session").toString(); }
    // The state reported at start.
    const QJsonObject& Started() const { return m_started; }

    // Sends one command and returns the state the child reports after it.
    QJsonObject Send(const QJsonObject& command);
    QJsonObject OpenDangerArea(const QString& tag, const QString& debugInfo);

    // Kills the child with SIGKILL, leaving its session as a crash would.
    void Kill();
    // Closes the child's input so that it ends normally; returns its exit code.
    int Finish();

private:
    QJsonObject ReadReply();

    std::unique_ptr<QProcess> m_process;
    QJsonObject m_started;
};

}  // namespace Tracking::Test
