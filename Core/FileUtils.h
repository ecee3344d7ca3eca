#pragma once
// File and text helpers of the engine.
#include "Core/ioPath.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tavrin::Core {

// True when the path names an existing file or folder.
bool FileExists(const ioPath& path);

// The file a path leads to (symbolic links followed): its device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity& a, const FileIdentity& b) { return a.device == b.device && a.inode == b.inode; }
    friend bool operator!=(const FileIdentity& a, const FileIdentity& b) { return !(a == b); }
};
// Empty when the path leads to no file (missing, a dangling link, unreadable folder).
// One stat: a path that leads nowhere is the same file as none, so callers comparing one
// path against many ask this first and look at the others only when it has a value.
std::optional<FileIdentity> GetFileIdentity(const ioPath& path);

// True when both paths name one existing file, however each is written (".", "..",
// symbolic links, hard links): the same device and inode.
bool IsSameFile(const ioPath& a, const ioPath& b);

// Removes a file; a missing file counts as removed. Never throws; false (logged) when the
// file exists and could not be removed.
bool RemoveFile(const ioPath& path);

// Makes path name no existing file and none of reserved, in place: when taken, " (1)",
// " (2)", ... is added to the base name. A non-empty extension ("mp4" or ".mp4") replaces
// the path's extension first. An empty path stays empty when allowEmpty is true and throws
// std::invalid_argument otherwise; callers pass path.empty() for allowEmpty.
void UpdateFilePathIfExist(const std::set<ioPath>& reserved, bool allowEmpty, const std::string& extension,
                           ioPath& path);

// Groups paths by their folder; folders ordered by path, files in the order given.
std::map<ioPath, std::vector<ioPath>> MakeDirectoryToFileListMap(const std::vector<ioPath>& paths);

// The path with the folder suffix appended unless its last part already is that folder
// (compared without regard to case): ("/media/DVD", "VIDEO_TS") -> "/media/DVD/VIDEO_TS".
ioPath AddDirectorySuffixIfRequired(const ioPath& path, const std::string& suffix);
// The path without a last folder of that name (compared without regard to case), and without
// the separator before it: ("/media/DVD/VIDEO_TS", "VIDEO_TS") -> "/media/DVD".
ioPath RemoveDirectorySuffixIfRequired(const ioPath& path, const std::string& suffix);

// The per-user folder for a product's temporary files (under the user's cache folder).
ioPath GetProductTemporaryFilesDir(const std::string& productId);
// Removes entries of that folder last changed more than maxAgeDays days ago; younger ones
// may belong to a run that is still going. Never throws; failures are logged.
void ClearProductTemporaryFilesDir(const std::string& productId, int maxAgeDays);

namespace Utils {
// Appends the pieces of text between delimiters, as line reading with that delimiter
// would: "a,,b" gives a, "", b; a trailing delimiter adds no empty piece; an empty text
// adds nothing; nothing is trimmed; what out already holds stays.
void SplitString(std::vector<std::string>& out, const std::string& text, char delimiter);
}  // namespace Utils

}  // namespace Tavrin::Core
