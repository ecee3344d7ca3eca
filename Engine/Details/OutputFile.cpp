/*
 * Creates an output under a temporary name in the destination's folder and moves it to its final
 * name once complete. The constructor claims the name with an exclusive create and keeps the
 * descriptor open; that descriptor is the proof of identity that both Commit and the destructor
 * compare with whatever now stands at the name. Commit must come after the writing is finished; it
 * picks the final name and clears the state the destructor would otherwise clean up. If Commit
 * throws or is not reached, the destructor removes the temporary file.
 */
#include "Engine/Details/OutputFile.h"

#include "Core/FileUtils.h"
#include "Engine/EngineException.h"
#include "Engine/TemporaryFiles.h"

#include <glog/logging.h>

#include <algorithm>
#include <utility>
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
    // A used-up quota counts as a full disk, since to the user both mean there is no room to
    // write.
    return err == ENOSPC || err == EDQUOT ? Proc::NOT_ENOUGH_DISK_SPACE : Proc::CAN_NOT_CREATE_OUTPUT_FILE;
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a symbolic link whose target is gone still counts as a taken
    // name.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// 0, or the errno of moving from onto a name that must not exist yet.
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    int err = errno;
    // File systems without RENAME_NOREPLACE: a hard link fails the same way on an existing name.
    if (err == EINVAL || err == ENOSYS) {
        // Both names lead to the same file until the old one is unlinked, so the data is at no
        // moment without a name.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return 0;
        }
        err = errno;
    }
    return err;
}

// The longest file name the folder takes, in bytes.
std::size_t NameLimitOf(const std::string& folder)
{
    // pathconf gives -1 on an error or when there is no fixed limit; 255 bytes then stands in.
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// ".<name>[.<attempt>].part", with the name cut (at a character's start) so the whole stays
// within the limit: a long name the user may have must not fail for want of room around it.
std::string TemporaryNameFor(const std::string& name, int attempt, std::size_t limit)
{
    const std::string tail = (attempt ? "." + std::to_string(attempt) : std::string()) + ".part";
    // One byte goes to the leading dot. With a limit of 255 and the tail ".part" (5 bytes), 249
    // bytes of the name are kept: 1 + 249 + 5 = 255.
    const std::size_t room = limit > tail.size() + 2 ? limit - tail.size() - 1 : 1;
    std::size_t keep = std::min(name.size(), room);
    // UTF-8 continuation bytes have the form 10xxxxxx. While the first dropped byte is one, the
    // cut lies inside a character and moves back.
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + name.substr(0, keep) + tail;
}

}  // namespace

OutputFile::OutputFile(const ioPath& destination, bool overwrite, std::vector<ioPath> sources)
    : m_destination(destination.utf8string()), m_sources(std::move(sources)), m_overwrite(overwrite)
{
    if (destination.empty() || destination.filename().empty())
        ENGINE_FAIL(Proc::CAN_NOT_CREATE_OUTPUT_FILE, "no output file name");
    // An early refusal, before any work is done. The name can still be taken during the run, so
    // Commit moves without replacing as well.
    if (!overwrite && Exists(m_destination))
        ENGINE_FAIL(Proc::CAN_NOT_CREATE_OUTPUT_FILE, "the output file \"" + m_destination + "\" already exists");
    // The same folder keeps the later rename within one file system; rename cannot cross to
    // another.
    const ioPath folder = destination.parent_path().empty() ? ioPath(".") : destination.parent_path();
    const std::string name = destination.filename().utf8string();
    const std::size_t limit = NameLimitOf(folder.utf8string());
    // Exclusive creation: a name already taken (a file of another run) is skipped, never reused.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = (folder / ioPath(TemporaryNameFor(name, attempt, limit))).utf8string();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
            struct stat st {};
            ::fstat(fd, &st);
            m_unrecord = RecordTemporaryFile({m_temporary, static_cast<std::uint64_t>(st.st_dev),
                                              static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint32_t>(st.st_uid)});
            // The writer reaches the file created here, not whatever stands at its name by then.
            const std::string held = "/proc/self/fd/" + std::to_string(fd);
            struct stat seen {};
            // The /proc name is used only if it resolves to the very inode just created; without a
            // mounted /proc the stat fails and the plain path is used.
            if (::stat(held.c_str(), &seen) == 0 && seen.st_dev == st.st_dev && seen.st_ino == st.st_ino)
                m_writePath = held;
            else
                m_writePath = m_temporary;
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
    // The identity check needs the open descriptor, so the close comes after it. After a Commit
    // that succeeded, all three steps here find nothing to do.
    if (!m_committed && !m_temporary.empty()) {
        if (!StillAtItsName())
            LOG(WARNING) << "the unfinished output " << m_temporary << " was replaced; what stands there is left alone";
        else if (::unlink(m_temporary.c_str()) != 0 && errno != ENOENT)
            LOG(WARNING) << "cannot remove the unfinished output " << m_temporary << ": " << std::strerror(errno);
    }
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_unrecord)
        m_unrecord();
}

bool OutputFile::StillAtItsName() const
{
    // The device and inode pair identifies a file. The open descriptor keeps the inode from being
    // reused, so an equal pair cannot be a newer file.
    struct stat held {}, named {};
    if (m_fd < 0 || ::fstat(m_fd, &held) != 0 || ::lstat(m_temporary.c_str(), &named) != 0)
        return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void OutputFile::Commit()
{
    if (!StillAtItsName())
        ENGINE_FAIL(Proc::CAN_NOT_CREATE_OUTPUT_FILE, "the unfinished output \"" + m_temporary + "\" was replaced");
    const ioPath destination = ioPath::from(m_destination);
    const auto file = Core::GetFileIdentity(destination);
    // Compared by file identity, not by path text, so another spelling of a source's path is
    // recognised too. This comes before the overwrite branch, which would replace the source.
    const bool isSource = file && std::any_of(m_sources.begin(), m_sources.end(),
                                              [&](const ioPath& s) { return Core::GetFileIdentity(s) == file; });
    if (isSource) {
        // The destination names a source however it is written: keep the source, take "<name>_<n>".
        const std::string stem = destination.stem().utf8string(), ext = destination.extension().utf8string();
        for (int n = 1;; ++n) {
            const std::string candidate = (destination.parent_path() / ioPath(stem + "_" + std::to_string(n) + ext)).utf8string();
            const int err = RenameNoReplace(m_temporary, candidate);
            if (err == 0) {
                LOG(WARNING) << "\"" << m_destination << "\" is a source of the conversion; the output is \"" << candidate << "\"";
                m_destination = candidate;
                break;
            }
            // Only a taken name moves on to the next number: "clip.mp4" tries "clip_1.mp4", then
            // "clip_2.mp4". Other errors would repeat for each name, so they end the loop.
            if (err != EEXIST || n >= 10000)
                ENGINE_FAIL(CodeForErrno(err), "cannot rename the output to \"" + candidate + "\": " + std::strerror(err));
        }
    } else if (m_overwrite) {
        if (std::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
            const int err = errno;
            ENGINE_FAIL(CodeForErrno(err), "cannot rename the output to \"" + m_destination + "\": " + std::strerror(err));
        }
    } else if (const int err = RenameNoReplace(m_temporary, m_destination); err != 0) {
        ENGINE_FAIL(err == EEXIST ? Proc::CAN_NOT_CREATE_OUTPUT_FILE : CodeForErrno(err),
                    "cannot rename the output to \"" + m_destination + "\": " + std::strerror(err));
    }
    // Set only after a move succeeded; from here the destructor must not look for the temporary
    // name.
    m_committed = true;
    ::close(std::exchange(m_fd, -1));
    if (m_unrecord)
        std::exchange(m_unrecord, {})();
}

}  // namespace Tavrin::Engine::Details
