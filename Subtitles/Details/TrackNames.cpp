/*
 * Builds a subtitle track's display name and its file title from the language and title, falling
 * back to a number counted from one when both are empty.
 */
#include "Subtitles/Details/TrackNames.h"

#include "GuiUtil/Formats.h"

#include <QCoreApplication>

namespace Tavrin::Converter::Subtitles::Details {

QString SubtitleTrackName(const ModelStreamInfo& s, std::size_t position)
{
    const QString language = Util::LanguageName(s.language);
    const QString title = QString::fromUtf8(s.title.c_str());
    // Both texts go into one arg call, so a title that itself contains "%1" is not substituted
    // again.
    if (!language.isEmpty() && !title.isEmpty())
        return QStringLiteral("%1 (%2)").arg(language, title);
    if (!language.isEmpty())
        return language;
    if (!title.isEmpty())
        return title;
    return QCoreApplication::translate("SubtitlesItemPanel", "Track %1").arg(position + 1);
}

std::string SubtitleTrackFileTitle(const ModelStreamInfo& track, std::size_t position)
{
    if (!track.title.empty())
        return track.title;
    if (!track.language.empty())
        return track.language;
    return "track" + std::to_string(position + 1);
}

}  // namespace Tavrin::Converter::Subtitles::Details
