#pragma once
// What a user is told after "apply to all" when some files could not take the choice.
#include <QString>
#include <QStringList>

namespace Tavrin {

// The notice for the role applied (audio tracks, subtitles, bitrate) naming the files that kept
// their own choice; empty when every file took it.
QString KeptTheirOwnChoiceText(int role, const QStringList& fileNames);

}  // namespace Tavrin
