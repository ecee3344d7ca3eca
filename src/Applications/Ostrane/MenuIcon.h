#pragma once
// Menu icons come as one image per state, "<folder>/<name>_<state>.png".
#include <QIcon>
#include <QString>

namespace Tavrin {

// Normal, hovered (QIcon::Active) and disabled images; a missing normal or hovered image is
// logged, a missing disabled one is not.
QIcon CreateMenuIcon(const QString& folder, const QString& name);

}  // namespace Tavrin
