/*
 * Switches extended logging at run time and prepares glog's log folder for a product.
 * InitTavrinLogging settles the folder name, creates the folder, deletes outdated files and sets
 * the destinations before it initialises glog, so the first messages already go there. Its early
 * false returns come before the first glog call.
 */
#include "src/Applications/Ostrane/ExtendedLogging.h"

#include "App/Logging/Logging.h"
#include "App/XdgFolders.h"

#include <glog/logging.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

void SetExtendedLogsEnabled(bool enabled)
{
    using namespace Tavrin;
    if (enabled) {
        Logging::SetLogLevel(4000);
        Logging::SetLogBufLevel(-1);
    } else {
        // Level 0 is only the fallback for when the reset returns false; the two levels are
        // decided separately.
        if (!Logging::ResetLogLevelToEnvironment())
            Logging::SetLogLevel(0);
        if (!Logging::ResetLogBufLevelToEnvironment())
            Logging::SetLogBufLevel(0);
    }
    VLOG(30) << "L1_DEBUG: Extended logs: " << (enabled ? "on" : "off");
    LOG(INFO) << "INFO: Extended logs: " << (enabled ? "on" : "off");
}

namespace google {

namespace {

std::string ExecutableBase()
{
    char path[4096] = {};
    // readlink adds no terminating zero, so the text's length comes from n; a failed call gives
    // "unknown".
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string exe = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("unknown");
    // Without a slash, npos + 1 wraps to 0 and the whole text is kept. "/usr/bin/tool.bin" becomes
    // "tool.bin", then "tool" below.
    exe = exe.substr(exe.find_last_of('/') + 1);
    const std::size_t dot = exe.find_last_of('.');
    return dot == std::string::npos ? exe : exe.substr(0, dot);
}

std::string UserName()
{
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return pw->pw_name;
    return "user";
}

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool InitTavrinLogging(const std::string& productName, int minFileSeverity, long long maxAgeDays)
{
    std::string name = productName;
    if (name.empty()) {
        const char* env = std::getenv("GLOG_PRODUCT_NAME");
        name = env && *env ? env : "UnknownProduct";
    }
    // Keeps the last path component: "a/b" gives "b", while "a/" gives an empty name, which is
    // replaced below.
    name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    // The name is one folder below ours: the dot names would leave it.
    if (name.empty() || name == "." || name == "..")
        name = "UnknownProduct";

    const std::string base = Tavrin::App::Xdg::StateFolder().toStdString();
    // mkdir makes one level at a time, hence the separate calls. Their results are not tested
    // because an existing folder also counts as a failure; IsDirectory decides afterwards.
    const std::string parent = base.substr(0, base.find_last_of('/'));
    ::mkdir(parent.c_str(), 0755);
    ::mkdir(base.c_str(), 0755);
    const std::string folder = base + "/" + name;
    ::mkdir(folder.c_str(), 0755);
    ::setenv("ENV_LOG_PATH", folder.c_str(), 1);
    if (!IsDirectory(folder))
        return false;

    const std::string exe = ExecutableBase();
    timeval now {};
    if (::gettimeofday(&now, nullptr) != 0)
        return false;

    // A folder that cannot be listed only skips the clean-up; logging is still set up.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strncmp(entry->d_name, exe.c_str(), exe.size()) != 0)
                continue;
            const std::string file = folder + "/" + entry->d_name;
            // Age is counted in seconds from the last inode change: with maxAgeDays 7, a file
            // qualifies after 604800 seconds.
            struct stat st {};
            // Only our own regular files; never follow a link out of the folder.
            if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_ctime < now.tv_sec - static_cast<time_t>(maxAgeDays * 86400))
                ::unlink(file.c_str());
        }
        ::closedir(dir);
    }

    const std::string user = UserName();
    for (int severity = 0; severity < NUM_SEVERITIES; ++severity) {
        // With minFileSeverity 1, INFO (0) takes this branch and WARNING, ERROR and FATAL get a
        // path in the folder.
        if (severity < minFileSeverity) {
            SetLogDestination(severity, "");
            continue;
        }
        SetLogSymlink(severity, (exe + "." + user).c_str());
        SetLogDestination(severity, (folder + "/" + exe + "." + user + "." + GetLogSeverityName(severity) + ".").c_str());
    }
    if (!IsGoogleLoggingInitialized()) {
        // Static because glog keeps the pointer it is given, so the text must outlive this call.
        static std::string program;
        program = name;
        InitGoogleLogging(program.c_str());
    }
    return true;
}

}  // namespace google
