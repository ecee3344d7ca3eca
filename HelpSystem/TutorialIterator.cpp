#include "HelpSystem/TutorialIterator.h"

#include "HelpSystem/TutorialComponent.h"

namespace Tavrin::HelpSystem::TutorialIterator {

void ForEachTreeNode(const std::shared_ptr<TutorialComponent>& root, const Visitor& visitor, const Filter& filter)
{
    if (!root || (filter && !filter(root)))
        return;
    if (visitor)
        visitor(root);
    // The children as they are once the visitor is done with the parent.
    for (int i = 0; i < root->GetChildCount(); ++i)
        ForEachTreeNode(root->GetChild(i), visitor, filter);
}

}  // namespace Tavrin::HelpSystem::TutorialIterator
