#include "App/Logging/Logging.h"

#include "App/XdgFolders.h"
#include "Conf/LibavLog.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Tavrin::App {

namespace {

// A product name is one path element: "/" and the dot names would leave the folder.
std::string SafeName(const std::string& name)
{
    std::string safe = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    if (safe.empty() || safe == "." || safe == "..")
        safe = "UnknownProduct";
    return safe;
}

std::string& ProgramName()
{
    static std::string name;
    return name;
}

// What is logged before the log file exists, to be written into it once it does.
class EarlyLines : public google::LogSink {
public:
    struct Line {
        google::LogSeverity severity;
        std::string file;
        int line;
        std::string text;
    };

    void send(google::LogSeverity severity, const char*, const char* baseFilename, int line, const struct ::tm*,
              const char* message, size_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lines.size() < 1000)
            m_lines.push_back({severity, baseFilename, line, std::string(message, length)});
    }

    std::vector<Line> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::move(m_lines);
    }

private:
    std::mutex m_mutex;
    std::vector<Line> m_lines;
};

EarlyLines& Early()
{
    static EarlyLines lines;
    return lines;
}

bool& Collecting()
{
    static bool collecting = false;
    return collecting;
}

// glog locks a log file without a time stamp in its name while it writes to it: the first
// of the program's files that no running instance holds, so each running instance keeps
// one file and later starts append to it. Empty when all are held.
std::string FreeLogFile(const std::string& folder, const std::string& name)
{
    for (int slot = 1; slot <= 8; ++slot) {
        const std::string path = folder + "/" + name + (slot == 1 ? std::string() : "-" + std::to_string(slot)) + ".log";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool free = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
        ::close(fd);
        if (free)
            return path;
    }
    return {};
}

// Qt's own messages (widget geometry, the sound back-end) go into the log file with ours.
void QtMessageToLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const char* file = context.file ? context.file : "qt";
    const int line = context.file ? context.line : 0;
    switch (type) {
    case QtDebugMsg:
        if (VLOG_IS_ON(1))
            google::LogMessage(file, line, google::GLOG_INFO).stream() << text.toStdString();
        break;
    case QtInfoMsg: google::LogMessage(file, line, google::GLOG_INFO).stream() << text.toStdString(); break;
    case QtWarningMsg: google::LogMessage(file, line, google::GLOG_WARNING).stream() << text.toStdString(); break;
    case QtCriticalMsg:
    case QtFatalMsg: google::LogMessage(file, line, google::GLOG_ERROR).stream() << text.toStdString(); break;
    }
}

}  // namespace

void StartLogging(const char* programPath)
{
    if (google::IsGoogleLoggingInitialized())
        return;
    const std::string path = programPath ? programPath : "";
    ProgramName() = SafeName(path);
    // No file until InitLogging knows where it goes; errors still reach stderr meanwhile.
    for (google::LogSeverity s : {google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR, google::GLOG_FATAL})
        google::SetLogDestination(s, "");
    google::InitGoogleLogging(ProgramName().c_str());
    google::AddLogSink(&Early());
    Collecting() = true;
}

std::string LogFolder(const std::string& productName)
{
    return QDir(Xdg::StateFolder()).filePath(QString::fromStdString(SafeName(productName))).toStdString();
}

void InitLogging(const std::string& productName)
{
    const std::string name = SafeName(productName);
    const std::string folder = LogFolder(name);
    if (!QDir().mkpath(QString::fromStdString(folder)))
        LOG(WARNING) << "Cannot create the log folder " << folder;
    QFile::setPermissions(QString::fromStdString(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // One file holds every severity, and every start appends to it; milestones are flushed
    // at once so a crash loses nothing.
    const std::string file = FreeLogFile(folder, name);
    FLAGS_timestamp_in_logfile_name = file.empty();
    google::SetLogDestination(google::GLOG_INFO, (file.empty() ? folder + "/" + name + ".log." : file).c_str());
    google::SetLogDestination(google::GLOG_WARNING, "");
    google::SetLogDestination(google::GLOG_ERROR, "");
    google::SetLogDestination(google::GLOG_FATAL, "");
    google::SetLogSymlink(google::GLOG_INFO, "");
    FLAGS_logbufsecs = 0;
    if (!google::IsGoogleLoggingInitialized()) {
        ProgramName() = name;
        google::InitGoogleLogging(ProgramName().c_str());
    }
    std::vector<EarlyLines::Line> early;
    if (Collecting()) {
        google::RemoveLogSink(&Early());
        Collecting() = false;
        early = Early().Take();
    }
    Conf::RouteLibavLogging();  // FFmpeg's messages too, before anything uses it
    qInstallMessageHandler(&QtMessageToLog);
    // The console stays quiet once the file is open, unless the environment asks otherwise.
    if (!std::getenv("GLOG_stderrthreshold"))
        FLAGS_stderrthreshold = google::GLOG_FATAL;
    LOG(INFO) << "Logging into " << folder;
    for (const auto& line : early)
        google::LogMessage(line.file.c_str(), line.line, std::min(line.severity, google::GLOG_ERROR)).stream() << line.text;
}

void DeinitLogging()
{
    // glog stays up: what objects of static lifetime log on their way out still goes to the
    // file, not to stderr.
    google::FlushLogFiles(google::GLOG_INFO);
}

}  // namespace Tavrin::App

namespace Tavrin::Logging {

namespace {
bool FromEnvironment(const char* name, int& out)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(value, &end, 10);
    if (*end != '\0')
        return false;
    out = static_cast<int>(parsed);
    return true;
}
}  // namespace

void SetLogLevel(int level) { FLAGS_v = level; }
void SetLogBufLevel(int level) { FLAGS_logbuflevel = level; }

bool ResetLogLevelToEnvironment()
{
    int level = 0;
    if (!FromEnvironment("GLOG_v", level))
        return false;
    FLAGS_v = level;
    return true;
}

bool ResetLogBufLevelToEnvironment()
{
    int level = 0;
    if (!FromEnvironment("GLOG_logbuflevel", level))
        return false;
    FLAGS_logbuflevel = level;
    return true;
}

}  // namespace Tavrin::Logging
