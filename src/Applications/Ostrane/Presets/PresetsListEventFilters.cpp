/*
 * Turns chosen events of a watched object into signals and consumes them: returning true keeps the
 * event from the object itself, while all other events pass on to it.
 */
#include "src/Applications/Ostrane/Presets/PresetsListEventFilters.h"

#include <QEvent>

namespace Tavrin {

bool GroupListEventFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        emit mouseClickedOutside();
        return true;
    }
    return false;
}

bool PresetsListEventFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        emit mouseRightButtonClicked();
        return true;
    }
    if (event->type() == QEvent::Hide) {
        emit hided();
        return true;
    }
    return false;
}

}  // namespace Tavrin
