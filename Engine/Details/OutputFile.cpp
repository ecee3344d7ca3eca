#include "Engine/Details/OutputFile.h"

#include "Engine/EngineException.h"

#include <glog/logging.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tavrin::Engine::Details {
namespace {

Proc::TranscodingErrors CodeForErrno(int err)
{
    return err == ENOSPC || err == EDQUOT ? Proc::NOT_ENOUGH_DISK_SPACE : Proc::CAN_NOT_CREATE_OUTPUT_FILE;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

OutputFile::OutputFile(const ioPath& destination, bool overwrite) : m_destination(destination.utf8string()), m_overwrite(overwrite)
{
    if (destination.empty() || destination.filename().empty())
        ENGINE_FAIL(Proc::CAN_NOT_CREATE_OUTPUT_FILE, "no output file name");
    if (!overwrite && Exists(m_destination))
        ENGINE_FAIL(Proc::CAN_NOT_CREATE_OUTPUT_FILE, "the output file \"" + m_destination + "\" already exists");
    const ioPath folder = destination.parent_path().empty() ? ioPath(".") : destination.parent_path();
    const std::string name = destination.filename().utf8string();
    // Exclusive creation: a name already taken (a file of another run) is skipped, never reused.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            (folder / ioPath("." + name + (attempt ? "." + std::to_string(attempt) : std::string()) + ".part")).utf8string();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            m_temporary = candidate;
            return;
        }
        if (errno != EEXIST) {
            const int err = errno;
            ENGINE_FAIL(CodeForErrno(err), "cannot create a file in \"" + folder.utf8string() + "\": " + std::strerror(err));
        }
    }
    ENGINE_FAIL(Proc::CAN_NOT_CREATE_OUTPUT_FILE, "no free temporary name in \"" + folder.utf8string() + "\"");
}

OutputFile::~OutputFile()
{
    if (!m_committed && !m_temporary.empty() && ::unlink(m_temporary.c_str()) != 0 && errno != ENOENT)
        LOG(WARNING) << "cannot remove the unfinished output " << m_temporary << ": " << std::strerror(errno);
}

void OutputFile::Commit()
{
    if (m_overwrite) {
        if (std::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
            const int err = errno;
            ENGINE_FAIL(CodeForErrno(err), "cannot rename the output to \"" + m_destination + "\": " + std::strerror(err));
        }
    } else if (::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_destination.c_str(), RENAME_NOREPLACE) != 0) {
        int err = errno;
        // File systems without RENAME_NOREPLACE: a hard link fails the same way on an existing name.
        if (err == EINVAL || err == ENOSYS) {
            if (::link(m_temporary.c_str(), m_destination.c_str()) == 0) {
                ::unlink(m_temporary.c_str());
                m_committed = true;
                return;
            }
            err = errno;
        }
        ENGINE_FAIL(err == EEXIST ? Proc::CAN_NOT_CREATE_OUTPUT_FILE : CodeForErrno(err),
                    "cannot rename the output to \"" + m_destination + "\": " + std::strerror(err));
    }
    m_committed = true;
}

}  // namespace Tavrin::Engine::Details
