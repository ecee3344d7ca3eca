/*
 * Prepares the path of a crash report in advance and hands glog a writer that copies the failure
 * text to stderr and to that file. glog calls the writer piece by piece; the first piece creates
 * the file and puts the breadcrumbs and open frames ahead of the failure text. The path and
 * descriptor are globals because the writer is a plain function without an object.
 */
#include "App/CrashHandler/CrashHandlerInitializer.h"

#include "App/CrashHandler/SentryBreadCrumbsLogSink.h"
#include "App/CrashHandler/StackFrameDescriptor.h"
#include "App/XdgFolders.h"

#include <QDir>
#include <QFile>

#include <glog/logging.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace Tavrin::Tracking {

namespace {

// Filled by the constructor, so the handler need not build strings; empty means no report file.
char g_reportPath[4096] = {};
int g_reportFd = -1;

// Runs inside the signal handler: only plain system calls on prepared data.
void WriteFailure(const char* data, size_t size)
{
    if (::write(STDERR_FILENO, data, size) < 0) {
    }
    if (g_reportFd < 0 && g_reportPath[0]) {
        // O_EXCL keeps an existing report from being overwritten. If opening fails, the descriptor
        // stays -1 and the text still goes to stderr.
        g_reportFd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (g_reportFd >= 0) {
            static const char header[] = "Breadcrumbs:\n";
            if (::write(g_reportFd, header, sizeof(header) - 1) >= 0) {
                if (const auto* sink = CrashHandler::SentryBreadCrumbsLogSink::Current())
                    sink->WriteTo(g_reportFd);
            }
            static const char frames[] = "\nIn:\n";
            const char* open = CrashHandler::StackFrameDescriptor::OpenFrames();
            if (::write(g_reportFd, frames, sizeof(frames) - 1) < 0 || ::write(g_reportFd, open, std::strlen(open)) < 0) {
            }
            static const char failure[] = "\nFailure:\n";
            if (::write(g_reportFd, failure, sizeof(failure) - 1) < 0) {
            }
        }
    }
    if (g_reportFd >= 0 && ::write(g_reportFd, data, size) < 0) {
    }
}

void WriteStderrOnly(const char* data, size_t size)
{
    if (::write(STDERR_FILENO, data, size) < 0) {
    }
}

}  // namespace

std::string CrashHandlerInitializer::CrashFolder()
{
    return QDir(App::Xdg::StateFolder()).filePath("crashes").toStdString();
}

CrashHandlerInitializer::CrashHandlerInitializer(int applicationType)
{
    const std::string folder = CrashFolder();
    // Reports hold paths and log lines of the user's session: for the owner only.
    QDir().mkpath(QString::fromStdString(folder));
    QFile::setPermissions(QString::fromStdString(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Built before the handler is installed, for example crash-1700000000-4242-type1.txt. The time
    // and process id keep runs apart.
    std::snprintf(g_reportPath, sizeof(g_reportPath), "%s/crash-%ld-%d-type%d.txt", folder.c_str(),
                  static_cast<long>(std::time(nullptr)), static_cast<int>(::getpid()), applicationType);
    google::InstallFailureSignalHandler();
    google::InstallFailureWriter(&WriteFailure);
}

CrashHandlerInitializer::~CrashHandlerInitializer()
{
    // The signal handler stays installed, so its writer is replaced rather than removed; only then
    // is the path cleared.
    google::InstallFailureWriter(&WriteStderrOnly);
    g_reportPath[0] = '\0';
}

}  // namespace Tavrin::Tracking
