/*
 * Builds the notice text from a reason chosen by role, a blank line and a shortened list of file
 * names, one per line.
 */
#include "src/Applications/Ostrane/Mediators/AppliedToAllNotice.h"

#include "src/Applications/Ostrane/MediaFileItemRole.h"

#include <QCoreApplication>

namespace Tavrin {

namespace {
constexpr int kNamesShown = 10;

// The default of -1 leaves the text without a count; with n of 0 or more Qt picks the plural form
// and replaces %n.
QString NoticeTr(const char* text, int n = -1)
{
    return QCoreApplication::translate("AppliedToAllNotice", text, nullptr, n);
}
}  // namespace

QString KeptTheirOwnChoiceText(int role, const QStringList& fileNames)
{
    if (fileNames.isEmpty())
        return {};
    QString reason;
    switch (role) {
    case SelectedAudioStreamsRole:
        reason = NoticeTr("These files kept their own audio tracks, because their tracks differ from this file's:");
        break;
    case ApplySubtitlesToAllRole:
        reason = NoticeTr("These files kept their own subtitles, because their subtitle tracks differ from this file's:");
        break;
    // Roles without a case of their own get the quality text, so a new role needs its own case.
    default:
        reason = NoticeTr("These files kept their own quality, because it could not be applied to them:");
        break;
    }
    // Twelve files give ten names and "and 2 more"; exactly ten give no extra line.
    QStringList shown = fileNames.mid(0, kNamesShown);
    if (fileNames.size() > kNamesShown)
        shown << NoticeTr("and %n more", int(fileNames.size() - kNamesShown));
    return reason + QStringLiteral("\n\n") + shown.join(QLatin1Char('\n'));
}

}  // namespace Tavrin
