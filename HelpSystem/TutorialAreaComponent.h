#pragma once
// An area of the window that the help window explains through its hints.
#include "HelpSystem/TutorialComponent.h"

namespace Tavrin::HelpSystem {

class TutorialAreaComponent : public TutorialComponent {
    Q_OBJECT
public:
    TutorialAreaComponent(ID id, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter,
                          GUI::PlacementUtils::Placement placement);
};

}  // namespace Tavrin::HelpSystem
