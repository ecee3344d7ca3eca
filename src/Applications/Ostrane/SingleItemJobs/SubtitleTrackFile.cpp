/*
 * Builds the path for an extracted subtitle track from names found in media files. The codec is
 * checked first, then the track title is cleaned, and last the finished path is compared with the
 * folder, which also covers the item title.
 */
#include "src/Applications/Ostrane/SingleItemJobs/SubtitleTrackFile.h"

#include "Conf/FormatSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <glog/logging.h>

namespace Tavrin {

std::optional<std::string> SubtitleFormatForCodec(const std::string& codecId) { return Conf::TextSubtitleFormat(codecId); }

std::string SafeSubtitleTrackTitle(const std::string& trackTitle)
{
    QString safe;
    for (const QChar c : QString::fromStdString(trackTitle)) {
        const bool separator = c == '/' || c == '\\';
        const bool control = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        safe += separator || control ? QChar('_') : c;
    }
    // Each replacement shortens the text, so the loop ends; "..." becomes "_.".
    while (safe.contains(".."))
        safe.replace("..", "_");
    return safe.toStdString();
}

std::optional<ioPath> SubtitleTrackFilePath(const ioPath& folder, const std::string& itemTitle,
                                            const std::string& trackTitle, const std::string& codecId)
{
    const auto format = SubtitleFormatForCodec(codecId);
    if (!format)
        return std::nullopt;
    // "Show.S01.mkv" gives "Show.S01", and any directory part of the title is dropped.
    const QString base = QFileInfo(QString::fromStdString(itemTitle)).completeBaseName();
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside a title stays
    // as text.
    const QString name = QString("%1_%2.").arg(base, QString::fromStdString(SafeSubtitleTrackTitle(trackTitle)))
        + QString::fromStdString(*format);
    const ioPath path = folder / ioPath::from(name);
    // The title came from outside: the file must land in the folder itself.
    const QString parent = QDir::cleanPath(QFileInfo(path.toQString()).absolutePath());
    // Both sides are cleaned, so a trailing slash on the folder makes no difference.
    if (parent != QDir::cleanPath(QFileInfo(folder.toQString()).absoluteFilePath())) {
        LOG(WARNING) << "Subtitle file name \"" << name.toStdString() << "\" leaves its folder; not extracted";
        return std::nullopt;
    }
    return path;
}

}  // namespace Tavrin
