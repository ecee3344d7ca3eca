/*
 * Answers questions about files on disk, picks free output names, adjusts folder paths, and
 * locates and cleans a product's temporary folder. The functions keep no state between calls.
 * Removal and cleaning use the error_code forms of std::filesystem, so a failure there becomes a
 * log line instead of an exception. GetProductTemporaryFilesDir only computes a path and creates
 * nothing; ClearProductTemporaryFilesDir relies on it to find the same folder.
 */
#include "Core/FileUtils.h"

#include <QStandardPaths>
#include <QString>

#include <glog/logging.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace Tavrin::Core {

bool FileExists(const ioPath& path)
{
    return path.exists();
}

std::optional<FileIdentity> GetFileIdentity(const ioPath& path)
{
    if (path.empty())
        return std::nullopt;
    struct stat st {};
    if (::stat(path.native().c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool IsSameFile(const ioPath& a, const ioPath& b)
{
    const auto first = GetFileIdentity(a);
    // Two missing files are not the same file: without a first identity the answer is false, and
    // the second path is not even looked at.
    return first && GetFileIdentity(b) == first;
}

bool RemoveFile(const ioPath& path)
{
    if (path.empty())
        return true;
    std::error_code ec;
    // Removing a missing file sets no error, which is why it ends in true. A symbolic link is
    // removed itself, not its target.
    fs::remove(path.native(), ec);
    if (ec) {
        LOG(WARNING) << "Cannot remove " << path << ": " << ec.message();
        return false;
    }
    return true;
}

namespace {
bool IsTaken(const ioPath& candidate, const std::set<ioPath>& reserved)
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as taken; a plain
    // exists() would call that name free.
    const bool onDisk = fs::exists(fs::symlink_status(candidate.native(), ec));
    // The second lookup lets "/out/./a.mp4" match a reserved "/out/a.mp4". The reserved entries
    // are compared as they stand, so callers should store them normalized.
    return onDisk || reserved.count(candidate) > 0 || reserved.count(candidate.lexically_normal()) > 0;
}
}  // namespace

// Nothing is created or reserved here. A caller naming several outputs must add each result to
// reserved itself, or the next call can return the same name.
void UpdateFilePathIfExist(const std::set<ioPath>& reserved, bool allowEmpty, const std::string& extension,
                           ioPath& path)
{
    if (path.empty()) {
        if (allowEmpty)
            return;
        throw std::invalid_argument("UpdateFilePathIfExist: empty path");
    }
    ioPath base = path;
    // The dot is stripped and put back below, so "mp4" and ".mp4" both end as ".mp4"; a lone "."
    // leaves the path's extension alone.
    const std::string ext = !extension.empty() && extension[0] == '.' ? extension.substr(1) : extension;
    if (!ext.empty())
        base.replace_extension(ioPath("." + ext));
    if (!IsTaken(base, reserved)) {
        path = base;
        return;
    }
    const ioPath folder = base.parent_path();
    const std::string stem = base.stem().utf8string();
    const std::string dotExt = base.extension().utf8string();
    // With "movie.mp4" and "movie (1).mp4" taken, n = 1 fails and n = 2 gives "movie (2).mp4". The
    // stem is fixed before the loop, so the numbers do not pile up.
    for (unsigned n = 1;; ++n) {
        const std::string name = stem + " (" + std::to_string(n) + ")" + dotExt;
        ioPath candidate = folder.empty() ? ioPath(name) : folder / ioPath(name);
        if (!IsTaken(candidate, reserved)) {
            path = candidate;
            return;
        }
    }
}

std::map<ioPath, std::vector<ioPath>> MakeDirectoryToFileListMap(const std::vector<ioPath>& paths)
{
    std::map<ioPath, std::vector<ioPath>> out;
    for (const ioPath& p : paths)
        out[p.parent_path()].push_back(p);
    return out;
}

namespace {
// "/media/DVD/" has an empty file name; the last named part is what counts.
fs::path WithoutTrailingSeparator(const ioPath& path)
{
    fs::path trimmed = path.native();
    // The root "/" has no file name either, but it is its own parent and must stay as it is.
    if (!trimmed.has_filename() && trimmed.has_parent_path() && trimmed != trimmed.root_path())
        trimmed = trimmed.parent_path();
    return trimmed;
}
}  // namespace

ioPath RemoveDirectorySuffixIfRequired(const ioPath& path, const std::string& suffix)
{
    if (suffix.empty())
        return path;
    const fs::path trimmed = WithoutTrailingSeparator(path);
    const QString last = QString::fromStdString(trimmed.filename().string());
    // A bare "VIDEO_TS" has no parent, and cutting it would leave an empty path, so it is returned
    // unchanged.
    if (last.compare(QString::fromStdString(suffix), Qt::CaseInsensitive) != 0 || !trimmed.has_parent_path())
        return path;
    return ioPath(trimmed.parent_path());
}

ioPath AddDirectorySuffixIfRequired(const ioPath& path, const std::string& suffix)
{
    if (suffix.empty())
        return path;
    const fs::path trimmed = WithoutTrailingSeparator(path);
    const QString last = QString::fromStdString(trimmed.filename().string());
    if (last.compare(QString::fromStdString(suffix), Qt::CaseInsensitive) == 0)
        return path;
    return ioPath(trimmed) / ioPath(suffix);
}

ioPath GetProductTemporaryFilesDir(const std::string& productId)
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    std::string id = productId.empty() ? std::string("transvelor") : productId;
    // The id names one folder; never let it climb out of the cache folder.
    for (char& c : id)
        if (c == '/' || c == '\\')
            c = '_';
    // Replacing the separators leaves these two names intact: ".." would lead to the parent of the
    // cache folder, "." to a tmp folder directly inside it.
    if (id == "." || id == "..")
        id = "transvelor";
    return ioPath::from(cache) / ioPath(id) / ioPath("tmp");
}

void ClearProductTemporaryFilesDir(const std::string& productId, int maxAgeDays)
{
    const ioPath dir = GetProductTemporaryFilesDir(productId);
    std::error_code ec;
    if (!fs::is_directory(dir.native(), ec))
        return;
    // A negative age counts as 0. With maxAgeDays = 2 the limit lies 48 hours back: an entry
    // changed 50 hours ago goes, one changed 47 hours ago stays.
    const auto limit = fs::file_time_type::clock::now() - std::chrono::hours(24) * std::max(0, maxAgeDays);
    // increment(ec) replaces ++it, which would throw on a read error.
    for (fs::directory_iterator it(dir.native(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statEc;
        // last_write_time follows links and would report the target's time. A link gets the oldest
        // possible time instead, so it goes at any age; remove_all deletes the link and not what
        // it points to.
        const auto changed = fs::symlink_status(it->path(), statEc).type() == fs::file_type::symlink
                                 ? fs::file_time_type::min()
                                 : fs::last_write_time(it->path(), statEc);
        // An entry whose time cannot be read is kept. Its error has its own variable, so it does
        // not end the loop.
        if (statEc || changed > limit)
            continue;
        std::error_code removeEc;
        fs::remove_all(it->path(), removeEc);
        if (removeEc)
            LOG(WARNING) << "Cannot remove the temporary " << it->path().string() << ": " << removeEc.message();
        else
            VLOG(1) << "Removed the temporary " << it->path().string();
    }
    if (ec)
        LOG(WARNING) << "Cannot list the temporary files folder " << dir << ": " << ec.message();
}

namespace Utils {

void SplitString(std::vector<std::string>& out, const std::string& text, char delimiter)
{
    std::size_t pos = 0;
    // For "a,,b" pos goes 0, 2, 3 and the pieces are "a", "" and "b". For "a," pos reaches 2, the
    // size, and the loop ends without a further empty piece.
    while (pos < text.size()) {
        const std::size_t next = text.find(delimiter, pos);
        if (next == std::string::npos) {
            out.push_back(text.substr(pos));
            return;
        }
        out.push_back(text.substr(pos, next - pos));
        pos = next + 1;
    }
}

}  // namespace Utils

}  // namespace Tavrin::Core
