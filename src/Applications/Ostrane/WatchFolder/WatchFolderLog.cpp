// The watch-folder log: one line per entry, "level TAB dd-MM-yyyy hh:mm:ss TAB text CR LF".
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"

#include "src/Applications/Ostrane/WatchFolder/WatchFolderConstants.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderLogViewer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>

#include <glog/logging.h>

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Tavrin::WatchFolder {

QString WatchFolder::GetLogFilename()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QDir::separator() + LOGFILE;
}

void WatchFolder::OpenLog()
{
    // A first start has no data folder yet; without it nothing could ever be logged. The log
    // names the user's files: the user's alone, as the program's own log.
    const QString folder = QFileInfo(m_logFileName).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_logFile.setFileName(m_logFileName);
    bool opened = false;
#ifdef __linux__
    const int fd = ::open(QFile::encodeName(m_logFileName).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);  // a log left readable by an earlier version
        opened = m_logFile.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
        if (!opened)
            ::close(fd);
    }
#else
    opened = m_logFile.open(QIODevice::WriteOnly | QIODevice::Append);
#endif
    if (!opened)
        LOG(WARNING) << "Could not open the watch-folder log " << m_logFileName.toStdString();
    m_logStream.setDevice(&m_logFile);
    m_logStream.setCodec("UTF-8");
}

void WatchFolder::Log(const QString& data, const QString& level)
{
    if (m_logStream.status() != QTextStream::Ok || !m_logFile.isOpen())
        return;
    // A file name may hold the field and line separators; the entry must stay one line.
    QString text = data;
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_logStream << level << '\t' << QDateTime::currentDateTime().toString("dd-MM-yyyy hh:mm:ss") << '\t' << text
                << "\r\n";
    m_logStream.flush();
    emit LogUpdated();
}

bool WatchFolder::OnSaveLog(const QString& path)
{
    m_logStream.flush();
    QFile source(m_logFileName);
    bool saved = false;
    // The target is replaced only once the whole copy is written.
    QSaveFile target(path);
    if (source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly)) {
        saved = target.write(source.readAll()) == source.size();
        saved = saved ? target.commit() : (target.cancelWriting(), false);
    }
    if (!saved)
        LOG(WARNING) << "Could not save the watch-folder log to " << path.toStdString();
    return saved;
}

void WatchFolder::OnClearLog()
{
    m_logStream.flush();
    m_logStream.setDevice(nullptr);
    m_logFile.resize(0);
    m_logStream.setDevice(&m_logFile);
    m_logStream.setCodec("UTF-8");
    m_logStream.resetStatus();
}

void WatchFolder::ShowLogDialog(QWidget* parent)
{
    LOG(INFO) << "Showing log dialog";
    // The viewer saves through the engine itself, so that it can tell a failed copy.
    WatchFolderLogViewer viewer(this, parent ? parent : MainWindow());
    connect(&viewer, &WatchFolderLogViewer::ClearLog, this, &WatchFolder::OnClearLog);
    viewer.exec();
}

}  // namespace Tavrin::WatchFolder
