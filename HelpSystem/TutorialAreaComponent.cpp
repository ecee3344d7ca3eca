/*
 * Gives areas a type of their own in the tutorial tree; the constructor passes everything to the
 * base node, which holds the behaviour.
 */
#include "HelpSystem/TutorialAreaComponent.h"

#include <utility>

namespace Tavrin::HelpSystem {

TutorialAreaComponent::TutorialAreaComponent(ID id, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter,
                                             GUI::PlacementUtils::Placement placement)
    : TutorialComponent(std::move(id), std::move(target), std::move(highlighter), placement)
{
}

}  // namespace Tavrin::HelpSystem
