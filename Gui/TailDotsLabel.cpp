/*
 * Switches the base label to eliding on the right.
 */
#include "Gui/TailDotsLabel.h"

namespace Tavrin::GUI {

TailDotsLabel::TailDotsLabel(QWidget* parent) : Gui::ExtendedLabel(parent)
{
    SetElideMode(ElideRight);
}

}  // namespace Tavrin::GUI
