/*
 * Sorts given paths into media files, paths that could not be taken and reports of DVD folders,
 * and builds the filter strings of file dialogs. Collect drives a Steps object: Take handles one
 * path, scanning it if it is a folder, and holds back .vob and .ifo files; Finish then decides
 * folder by folder whether those are a DVD or plain files. DVD folders go to the callback and not
 * into the result, and a callback can come in the middle of a scan. Scan can run the event loop,
 * so other slots may run before Collect returns.
 */
#include "src/Applications/Ostrane/MediaIntake.h"

#include "Conf/FormatSupport.h"
#include "Conf/IFormatFile.h"
#include "Core/DomainLocalizationManager.h"
#include "CoreManager/CoreManager.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace Tavrin {
namespace {

// Must stay upper case: Scan compares a name with it exactly, IsDvdFolder after toUpper().
const QString kVideoTs = QStringLiteral("VIDEO_TS");

QString GroupName(const std::string& group)
{
    return QString::fromStdString(
        Core::GetLocalizationManagerForDomain(Core::CoreManager::MESSAGE_DOMAIN).Translate(group));
}

bool IsDvdCandidate(const QString& path)
{
    return path.endsWith(QLatin1String(".vob"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".ifo"), Qt::CaseInsensitive);
}

// The name alone is enough, in whatever case; otherwise an .ifo file directly in the folder
// decides. A folder "trip" holding just clip.vob gives false, so Finish adds the clip as a file.
bool IsDvdFolder(const QDir& folder)
{
    if (folder.dirName().toUpper() == kVideoTs)
        return true;
    return !folder.entryList({QStringLiteral("*.ifo"), QStringLiteral("*.IFO")}, QDir::Files).isEmpty();
}

// Names in the order a person reads them: clip_2 before clip_10, case aside. Directory
// order is the file system's and would put a folder's clips (and so a join) out of order.
void SortByNaturalName(QStringList& paths)
{
    // Qt's collator compares plainly in the C locale, numbers and all; the common collation
    // serves there instead.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case, such as A.mp4 and a.mp4, compare equal here; the plain
    // comparison of the whole paths then fixes their order, whatever order the directory gave.
    std::stable_sort(paths.begin(), paths.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(QFileInfo(a).fileName(), QFileInfo(b).fileName());
        return order != 0 ? order < 0 : a < b;
    });
}

QString TrIntake(const char* text) { return QCoreApplication::translate("Tavrin::MediaIntake", text); }

// Why a given path that is neither a folder nor a file is not taken; empty when it names
// nothing at all. Links are followed, as opening the path would.
QString WhyNoFile(const QString& path)
{
    struct stat st {};
    if (path.isEmpty())
        return {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // These two codes mean that nothing is there, which includes a link whose target is gone,
        // since stat follows links. The empty answer makes Take list the path as missing, while a
        // text makes it refused.
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return {};
        case ELOOP:
            return TrIntake("a loop of symbolic links");
        case EACCES:
            return TrIntake("no permission to reach it");
        default:
            return QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    if (S_ISFIFO(st.st_mode))
        return TrIntake("a named pipe, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return TrIntake("a device, not a file");
    if (S_ISSOCK(st.st_mode))
        return TrIntake("a socket, not a file");
    return TrIntake("not a regular file");
}

}  // namespace

// For mp4 and avi this appends "*.mp4 *.avi ". The trailing space lets GetExtFilterForDialog
// append several groups one after another to the same string.
void FormatExtensionList(const std::string& group, QString& out)
{
    for (const std::string& ext : Conf::GetSupportedFormatExtensions(group))
        out += QStringLiteral("*.") + QString::fromStdString(ext) + QLatin1Char(' ');
}

MediaIntake::MediaIntake(DvdFound onDvd) : m_onDvd(std::move(onDvd)) {}

QStringList MediaIntake::GetGroupFilterAsList(const std::string& group)
{
    QStringList patterns;
    for (const std::string& ext : Conf::GetSupportedFormatExtensions(group))
        patterns << QStringLiteral("*.") + QString::fromStdString(ext);
    return patterns;
}

QString MediaIntake::GetGroupExtFilter(const std::string& group)
{
    QString filter = GroupName(group) + QStringLiteral(" (");
    const QString hint = QString::fromLatin1(Conf::GetFormatExtentionTip(group).c_str());
    // The hint gets brackets of its own, so the patterns stay in the last pair, which is where
    // Qt's file dialog reads them.
    if (!hint.isEmpty())
        filter += hint + QStringLiteral(") (");
    FormatExtensionList(group, filter);
    return filter + QLatin1Char(')');
}

QString MediaIntake::GetExtFilterForDialog(const std::vector<std::string>& groups)
{
    QString filter = QCoreApplication::translate("Tavrin::MainForm", "All Media Files (*.mp4;*.avi;*.mp3;...)") +
                     QStringLiteral(" (");
    for (const std::string& group : groups)
        FormatExtensionList(group, filter);
    filter += QStringLiteral(");;");
    for (const std::string& group : groups)
        filter += GetGroupExtFilter(group) + QStringLiteral(";;");
    filter += QCoreApplication::translate("Tavrin::MainForm", "All Files") + QStringLiteral(" (*.*);;");
    // Drops the final ";;". It separates filters, so leaving it would end the string with an empty
    // one.
    filter.chop(2);
    return filter;
}

QStringList MediaIntake::ParseDirectory(const QString& path) const { return Scan(path, true); }

QStringList MediaIntake::Scan(const QString& path, bool letEventsRun) const
{
    if (letEventsRun)
        QCoreApplication::processEvents();
    // The folder is reported with the path as scanned and nothing in it is listed, so its .vob
    // files never reach the candidates of Finish. A folder named in another case is scanned like
    // any other.
    if (QFileInfo(path).fileName() == kVideoTs) {
        m_onDvd(path);
        return {};
    }
    // Built on the first scan and kept for the life of the process, so the format groups must be
    // filled before then.
    static const QStringList filter = [] {
        QStringList patterns;
        for (const std::string* group : {&Conf::IFormatFile::GROUP_ALL_VIDEO, &Conf::IFormatFile::GROUP_ALL_AUDIO,
                                         &Conf::IFormatFile::GROUP_ALL_IMAGES})
            patterns += GetGroupFilterAsList(*group);
        return patterns;
    }();

    QStringList result;
    // Lists this folder only; the recursion below handles subfolders, which keeps a folder's own
    // files ahead of theirs. Name filters ignore case by default, so "*.mp4" also finds CLIP.MP4.
    QDirIterator files(path, filter, QDir::Files | QDir::NoSymLinks);
    while (files.hasNext())
        result << files.next();
    SortByNaturalName(result);
    QStringList subfolders;
    // Skipping symbolic links also keeps a link to a parent folder from making the recursion
    // endless.
    QDirIterator folders(path, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    while (folders.hasNext())
        subfolders << folders.next();
    SortByNaturalName(subfolders);
    for (const QString& folder : subfolders)
        result += Scan(folder, letEventsRun);
    return result;
}

MediaIntake::Collected MediaIntake::Collect(const QStringList& paths) const
{
    Steps steps(*this, paths, true);
    while (!steps.Done()) {
        steps.Take();
        QCoreApplication::processEvents();
    }
    return steps.Finish();
}

MediaIntake::Steps::Steps(MediaIntake intake, QStringList paths, bool letEventsRun)
    : m_intake(std::move(intake)), m_paths(std::move(paths)), m_letEventsRun(letEventsRun)
{
}

void MediaIntake::Steps::Take()
{
    // Moves on before the path is handled. There is no bounds check, so the caller must have seen
    // Done() return false.
    const QString& path = m_paths[m_next++];
    const QFileInfo info(path);
    QStringList files;
    if (info.isDir() && !path.isEmpty()) {
        files = m_intake.Scan(path, m_letEventsRun);
        // "/media/clips/" is kept as "/media/clips", while "/" stays whole because of the size
        // check.
        m_out.commonPath = path.endsWith(QLatin1Char('/')) && path.size() > 1 ? path.chopped(1) : path;
    } else if (info.isFile()) {
        files << path;
    } else if (QString why = WhyNoFile(path); why.isEmpty()) {
        m_out.missing << path;
    } else {
        m_out.refused.push_back({path, std::move(why)});
    }
    // Ordinary files keep their place; the DVD candidates wait for the grouping.
    for (const QString& file : files) {
        if (IsDvdCandidate(file))
            m_candidates << file;
        else
            m_out.files.push_back(ioPath::from(file));
    }
}

MediaIntake::Collected MediaIntake::Steps::Finish()
{
    QStringList& candidates = m_candidates;
    // Each round removes at least the front candidate, so the loop ends. Take /d/a.vob, /e/x.vob
    // and /d/b.ifo: b.ifo makes /d a DVD, so both its files go and /d is reported once; /e has no
    // .ifo, so x.vob is added after the ordinary files. The folder is checked on disk, so one
    // given .vob is enough to report the whole folder if an .ifo lies beside it.
    while (!candidates.isEmpty()) {
        const QDir folder = QFileInfo(candidates.front()).dir();
        if (IsDvdFolder(folder)) {
            const QString absolute = folder.absolutePath();
            candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                            [&](const QString& c) { return QFileInfo(c).dir().absolutePath() == absolute; }),
                             candidates.end());
            m_intake.m_onDvd(absolute);
        } else {
            m_out.files.push_back(ioPath::from(candidates.takeFirst()));
        }
    }
    // Moves the result out, which is why a second call would not give it again.
    return std::move(m_out);
}

}  // namespace Tavrin
