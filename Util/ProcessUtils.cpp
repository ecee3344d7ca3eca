/*
 * Checks a process id in two steps: signal 0 tells whether the process exists, then its /proc exe
 * link tells which program it runs.
 */
#include "Util/ProcessUtils.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>

namespace Tavrin::Util {
namespace {

std::string Resolve(const std::string& path)
{
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}

}  // namespace

bool IsProcessRunning(std::uint64_t pid, const std::string& executable)
{
    // A larger id could turn negative in the cast to pid_t, and kill takes 0 and negative values
    // as process groups.
    if (pid == 0 || pid > static_cast<std::uint64_t>(INT32_MAX))
        return false;
    // Only ESRCH means there is no such process; EPERM means it exists under another user.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;

    std::error_code ec;
    std::string exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
    if (ec)
        return false;  // a zombie or a process of another user we cannot inspect
    const std::string deleted = " (deleted)";  // the binary was replaced since the process started
    if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
    if (executable.empty())
        return true;
    // A bare name such as ffmpeg matches /usr/bin/ffmpeg by its last component.
    if (executable.find('/') == std::string::npos)
        return std::filesystem::path(exe).filename() == executable;
    return exe == Resolve(executable);
}

}  // namespace Tavrin::Util
