#include "Tracking/Runledger/RunledgerImpl.h"

#include "Tracking/Runledger/Details/ProductInformation.h"
#include "Tracking/Runledger/Details/SessionId.h"
#include "Util/ProcessUtils.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <mutex>
#include <set>

namespace Tracking {
namespace {

const QString SessionKey = QStringLiteral("Session");
const QString DangerAreasGroup = QStringLiteral("DangerAreas");
const QString TagKey = QStringLiteral("Tag");
const QString DebugInfoKey = QStringLiteral("DebugInfo");

QString SessionFilePath()
{
    using namespace Details;
    const QString separator = QDir::separator();
    const QString folder = QString::fromStdString(PRODUCT_IDENTIFIER + " " + PRODUCT_VERSION_MAJOR + "." + PRODUCT_VERSION_MINOR);
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + separator + QString::fromStdString(ORGANIZATION_NAME)
        + separator + folder
        + separator + QFileInfo(QCoreApplication::applicationFilePath()).baseName() + ".ini";
}

QString CurrentProcessGroup()
{
    return QString::number(QCoreApplication::applicationPid());
}

QString DangerAreaGroup(int index)
{
    return CurrentProcessGroup() + '/' + DangerAreasGroup + '/' + QString::number(index);
}

class DeferredWriteFilter : public QObject {
public:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override { return event->type() == QEvent::UpdateRequest; }
};

// Every entered group is left again, whichever way the scope ends.
Tavrin::Core::ScopedFunctionCall EnterGroup(QSettings& settings, const QString& name)
{
    return Tavrin::Core::ScopedFunctionCall(
        [&settings, name] { settings.beginGroup(name); },
        [&settings] { settings.endGroup(); });
}

std::string ReadText(const QSettings& settings, const QString& key)
{
    return settings.value(key).toString().toStdString();
}

// The sessions of the trackers alive in this process. A group named by this process's id whose
// session is none of them was left by an earlier process with the same id: ids are reused, and
// in a PID namespace the same small id comes back at every start.
class LiveSessions {
public:
    static LiveSessions& Instance()
    {
        static auto* instance = new LiveSessions;  // never destroyed: trackers may outlive statics
        return *instance;
    }
    void Add(const std::string& id)
    {
        std::lock_guard lock(m_mutex);
        m_ids.insert(id);
    }
    void Remove(const std::string& id)
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_ids.find(id); found != m_ids.end())
            m_ids.erase(found);
    }
    bool Contains(const std::string& id) const
    {
        std::lock_guard lock(m_mutex);
        return m_ids.count(id) != 0;
    }

private:
    mutable std::mutex m_mutex;
    std::multiset<std::string> m_ids;
};

bool IsOpenInThisProcess(const QSettings& settings, const QString& group)
{
    return LiveSessions::Instance().Contains(ReadText(settings, group + '/' + SessionKey));
}

// A group belongs to a running session when its process runs this program and, for this
// process's own id, a tracker here holds its session (an earlier run may have had our id).
bool IsRunningSession(const QSettings& settings, const QString& group)
{
    const QString executable = QCoreApplication::applicationFilePath();
    const auto ownProcessId = static_cast<unsigned long>(QCoreApplication::applicationPid());
    const unsigned long processId = group.toULong(nullptr, 10);
    return Tavrin::Util::IsProcessRunning(processId, executable.toStdString())
        && (processId != ownProcessId || IsOpenInThisProcess(settings, group));
}

}  // namespace

Runledger::Impl::Impl(bool stopOnDestroy)
    : stopSessionOnDestroy(stopOnDestroy)
    , settings(SessionFilePath(), QSettings::IniFormat)
    , sessionId(Details::MakeSessionId(QDateTime::currentDateTime()))
    , explicitWritesOnly(std::make_unique<DeferredWriteFilter>())
{
    settings.installEventFilter(explicitWritesOnly.get());
}

Runledger::Impl::~Impl()
{
    LiveSessions::Instance().Remove(sessionId);
}

void Runledger::Impl::OpenSession()
{
    const QStringList groups = settings.childGroups();
    for (const QString& group : groups) {
        if (!IsRunningSession(settings, group))
            CollectDeadSession(group);
    }
    LiveSessions::Instance().Add(sessionId);

    {
        const auto current = EnterGroup(settings, CurrentProcessGroup());
        settings.setValue(SessionKey, QString::fromStdString(sessionId));
        settings.sync();
    }
    LOG(INFO) << "Session " << sessionId << " opened in " << settings.fileName().toStdString() << "; "
              << badSessions.size() << " earlier session(s) ended abnormally";
}

void Runledger::Impl::CollectDeadSession(const QString& group)
{
    {
        const auto process = EnterGroup(settings, group);
        const std::string deadSession = ReadText(settings, SessionKey);
        badSessions.push_back(deadSession);
        VLOG(1) << "Process " << group.toStdString() << " died in session " << deadSession;

        const auto dangerAreas = EnterGroup(settings, DangerAreasGroup);
        const QStringList indices = settings.childGroups();
        for (const QString& index : indices) {
            const auto area = EnterGroup(settings, index);
            failedDangerAreas[deadSession][index.toInt(nullptr, 10)] =
                DangerArea{ReadText(settings, TagKey), ReadText(settings, DebugInfoKey)};
        }
    }
    settings.remove(group);
}

void Runledger::Impl::StopSessionLocked()
{
    settings.remove(CurrentProcessGroup());
    settings.sync();
}

void Runledger::Impl::ClearHistoryLocked()
{
    badSessions.clear();
    failedDangerAreas.clear();
    interruptedSessions.clear();
    // Only the history goes: the running sessions (this one included) keep their groups, or a
    // crash after the clear would pass unnoticed.
    const QStringList groups = settings.childGroups();
    for (const QString& group : groups) {
        if (!IsRunningSession(settings, group))
            settings.remove(group);
    }
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys)
        settings.remove(key);
    settings.sync();
}

void Runledger::Impl::InterruptSessionLocked(unsigned long long processId)
{
    // The interrupted run may have opened its session after this one started: read the
    // file afresh rather than trust what was loaded then.
    settings.sync();
    const QString group = QString::number(processId);
    if (!settings.childGroups().contains(group, Qt::CaseSensitive)) {
        LOG(WARNING) << "The interrupted process does not have an open session";
        return;
    }
    interruptedSessions.push_back(ReadText(settings, group + '/' + SessionKey));
    settings.remove(group);
    settings.sync();
}

int Runledger::Impl::EnterDangerAreaLocked(const DangerArea& area)
{
    const int index = dangerAreaCounter++;
    const auto dangerArea = EnterGroup(settings, DangerAreaGroup(index));
    settings.setValue(TagKey, QString::fromStdString(area.tag));
    settings.setValue(DebugInfoKey, QString::fromStdString(area.debugInfo));
    settings.sync();
    return index;
}

void Runledger::Impl::LeaveDangerAreaLocked(int index)
{
    settings.remove(DangerAreaGroup(index));
    settings.sync();
}

}  // namespace Tracking
