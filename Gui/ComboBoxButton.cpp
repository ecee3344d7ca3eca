#include "Gui/ComboBoxButton.h"

namespace Tavrin::GUI {

ComboBoxButton::ComboBoxButton(QWidget* parent) : DropDownButton(parent)
{
    // The icon (the arrow) follows the text.
    setLayoutDirection(Qt::RightToLeft);
}

void ComboBoxButton::SetButtonText(const QString& text) { setText(text); }

}  // namespace Tavrin::GUI
