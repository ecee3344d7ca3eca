#pragma once
// A label that shows its full text cut at the end with trailing dots.
#include "Gui/ExtendedLabel.h"

namespace Tavrin::GUI {

class TailDotsLabel : public Gui::ExtendedLabel {
    Q_OBJECT
public:
    explicit TailDotsLabel(QWidget* parent = nullptr);
};

}  // namespace Tavrin::GUI
