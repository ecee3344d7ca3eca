/*
 * A frame without Qt's own border, named only when a name is given.
 */
#include "Gui/MFrame.h"

namespace Tavrin::GUI {

MFrame::MFrame(QWidget* parent, const QString& objectName) : QFrame(parent)
{
    if (!objectName.isEmpty())
        setObjectName(objectName);
    setFrameShape(QFrame::NoFrame);
}

}  // namespace Tavrin::GUI
