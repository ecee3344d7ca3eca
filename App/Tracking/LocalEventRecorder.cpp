/*
 * Turns each event into one compact JSON object and appends it to a file as a line. Sending asks
 * for consent, builds the common part without the lock, then takes the mutex to add user and
 * module and to write, so threads sharing a recorder cannot mix their lines or meet a half-done
 * rotation. The file is opened anew for each event. Failures are logged and not reported to the
 * caller.
 */
#include "App/Tracking/LocalEventRecorder.h"

#include "App/XdgFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <glog/logging.h>

namespace Tavrin::Tracking {

QString LocalEventRecorder::DefaultPath()
{
    return App::Xdg::StateFolder() + QStringLiteral("/Transvelor/usage-events.jsonl");
}

LocalEventRecorder::LocalEventRecorder(QString path, std::int64_t maxBytes, std::function<bool()> consent)
    : m_path(std::move(path)), m_maxBytes(maxBytes), m_consent(std::move(consent))
{
}

QString LocalEventRecorder::Path() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

void LocalEventRecorder::Initialize(const Initializer& initializer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userId = initializer.userId;
    m_module = initializer.moduleName;
    // An empty dump path keeps the path in use, and a path set here stays after Uninitialize.
    if (!initializer.dumpPath.empty())
        m_path = QString::fromStdString(initializer.dumpPath);
    m_initialized = true;
}

void LocalEventRecorder::Uninitialize()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The user and module texts stay stored, but the cleared flag keeps them out of later lines.
    m_initialized = false;
}

void LocalEventRecorder::SendEvent(const std::string& name, const std::map<std::string, std::string>& params)
{
    // Asked before the mutex is taken, so the consent function may itself call into this recorder,
    // for example Path, without a deadlock.
    if (m_consent && !m_consent()) {
        VLOG(1) << "Usage event " << name << " not kept: usage statistics are off";
        return;
    }
    QJsonObject parameters;
    for (const auto& [key, value] : params)
        parameters.insert(QString::fromStdString(key), QString::fromStdString(value));
    QJsonObject line;
    line.insert("time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    line.insert("event", QString::fromStdString(name));
    line.insert("params", parameters);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_initialized) {
        line.insert("user", QString::fromStdString(m_userId));
        line.insert("module", QString::fromStdString(m_module));
    }
    // Write relies on the mutex held here and must not lock it again, as it is not recursive.
    Write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

void LocalEventRecorder::Write(const QByteArray& line)
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        LOG(WARNING) << "Cannot make the folder of " << m_path.toStdString();
        return;
    }
    // The new line counts too: with a limit of 1048576 and a file of 1048500 bytes, a line of 76
    // still fits, while one of 100 starts a new file. A single line above the limit is still
    // written whole.
    if (info.exists() && info.size() + line.size() > m_maxBytes) {
        const QString older = m_path + QStringLiteral(".1");
        // QFile::rename does not overwrite, so the older file has to go first. If the rename
        // fails, the line is still appended to the current file.
        QFile::remove(older);
        if (!QFile::rename(m_path, older))
            LOG(WARNING) << "Cannot rotate " << m_path.toStdString();
    }
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        LOG(WARNING) << "Cannot open " << m_path.toStdString() << ": " << file.errorString().toStdString();
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(line) != line.size())
        LOG(WARNING) << "Cannot write " << m_path.toStdString() << ": " << file.errorString().toStdString();
}

}  // namespace Tavrin::Tracking
