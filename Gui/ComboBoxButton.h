#pragma once
// A drop-down button that looks like a combo box: its text, then the arrow (the icon the
// style sheet gives it, on the right).
#include "Gui/DropDownButton.h"

namespace Tavrin::GUI {

class ComboBoxButton : public DropDownButton {
    Q_OBJECT
public:
    explicit ComboBoxButton(QWidget* parent = nullptr);
    void SetButtonText(const QString& text);
};

}  // namespace Tavrin::GUI
