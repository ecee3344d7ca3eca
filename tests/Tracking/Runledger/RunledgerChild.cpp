// Holds a session open and obeys one JSON command per line on standard input, answering each
// (and its start) with one JSON line of its tracker's state. Ends normally at end of input.
#include "Tracking/Runledger/Runledger.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

using Guard = Tavrin::Core::ScopedFunctionCall;

QJsonArray ToJson(const std::deque<std::string>& ids)
{
    QJsonArray array;
    for (const auto& id : ids)
        array.append(QString::fromStdString(id));
    return array;
}

// Gathers everything a test can ask about into one object. "bad" is an array and keeps the
// tracker's order; "failed" is keyed by session id, so it serves for lookup and not for order. A
// failed session without danger areas still gets an entry, with an empty array.
QJsonObject State(const Tracking::Runledger& tracker)
{
    QJsonObject failed;
    const auto bad = tracker.BadSessionsList();
    for (const auto& id : bad) {
        QJsonArray areas;
        for (const auto& area : tracker.FailedDangerAreas(id))
            areas.append(QJsonObject{{"tag", QString::fromStdString(area.tag)},
                                     {"debugInfo", QString::fromStdString(area.debugInfo)}});
        failed.insert(QString::fromStdString(id), areas);
    }
    return QJsonObject{{"pid", QCoreApplication::applicationPid()},
                       {"session", QString::fromStdString(tracker.SessionId())},
                       {"hasUnreported", tracker.HasUnreportedSessions()},
                       {"bad", ToJson(bad)},
                       {"interrupted", ToJson(tracker.InterruptedSessions())},
                       {"failed", failed}};
}

void Reply(QJsonObject state)
{
    // The compact form has no line breaks, so one reply is one line. std::endl also flushes;
    // otherwise the line could stay in the buffer while the reader waits for it.
    std::cout << QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString() << std::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // With true the session ends when the tracker is destroyed, so a normal end leaves no open
    // session behind while a kill does.
    Tracking::Runledger tracker(&application, true);
    std::map<int, std::unique_ptr<Guard>> guards;  // destroyed before the tracker
    int nextGuard = 0;

    // The starting side waits for this line before it sends a command.
    Reply(State(tracker));
    std::string line;
    while (std::getline(std::cin, line)) {
        // A line that is not a JSON object gives an empty name and so ends in the unknown-command
        // branch.
        const QJsonObject command = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const QString name = command.value("cmd").toString();
        QJsonObject extra;
        if (name == "open") {
            const Tracking::IRunledger::DangerArea area{command.value("tag").toString().toStdString(),
                                                        command.value("debugInfo").toString().toStdString()};
            // The guard cannot be moved: build it in place from the returned value.
            guards[nextGuard].reset(new Guard(tracker.CreateDangerAreaGuard(area)));
            // The number is the key for a later "close". It only counts up, so closing guard 1
            // does not make 1 available again.
            extra.insert("guard", nextGuard++);
        } else if (name == "close") {
            // Erasing destroys the guard, which ends its danger area. An unknown number changes
            // nothing; a missing one reads as 0.
            guards.erase(command.value("guard").toInt());
        } else if (name == "interrupt") {
            // JSON numbers are doubles, which hold whole numbers exactly up to 2^53, far above a
            // process id.
            tracker.InterruptSession(static_cast<unsigned long long>(command.value("pid").toDouble()));
        } else if (name == "clear") {
            tracker.ClearHistory();
        } else if (name == "stop") {
            tracker.StopSession();
        } else if (name != "state") {
            std::cerr << "Unknown command: " << line << std::endl;
            return 2;
        }
        // The state is read after the command has run, so the reply shows its effect. For "open"
        // it also carries the guard's number, for example "guard": 0 for the first.
        QJsonObject state = State(tracker);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            state.insert(it.key(), it.value());
        Reply(state);
    }
    return 0;
}
