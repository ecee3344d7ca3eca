#include "App/Logging/Logging.h"

#include "App/XdgFolders.h"

#include <QDir>
#include <QFile>

#include <glog/logging.h>

#include <cstdlib>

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

}  // namespace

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

    // One file holds every severity; milestones are flushed at once so a crash loses nothing.
    google::SetLogDestination(google::GLOG_INFO, (folder + "/" + name + ".log.").c_str());
    google::SetLogDestination(google::GLOG_WARNING, "");
    google::SetLogDestination(google::GLOG_ERROR, "");
    google::SetLogDestination(google::GLOG_FATAL, "");
    google::SetLogSymlink(google::GLOG_INFO, "");
    FLAGS_logbufsecs = 0;
    if (!google::IsGoogleLoggingInitialized()) {
        ProgramName() = name;
        google::InitGoogleLogging(ProgramName().c_str());
    }
    LOG(INFO) << "Logging into " << folder;
}

void DeinitLogging()
{
    google::FlushLogFiles(google::GLOG_INFO);
    if (google::IsGoogleLoggingInitialized() && !ProgramName().empty())
        google::ShutdownGoogleLogging();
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
