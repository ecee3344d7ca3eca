#pragma once
// Walks a tutorial tree depth first, parents before their children, in child order.
#include <functional>
#include <memory>

namespace Tavrin::HelpSystem {

class TutorialComponent;

namespace TutorialIterator {

using Visitor = std::function<void(const std::shared_ptr<TutorialComponent>&)>;
// A node the filter refuses is not visited, and neither is anything below it.
using Filter = std::function<bool(const std::shared_ptr<TutorialComponent>&)>;

// Harmless for a null root; an empty filter accepts every node.
void ForEachTreeNode(const std::shared_ptr<TutorialComponent>& root, const Visitor& visitor, const Filter& filter = {});

}  // namespace TutorialIterator
}  // namespace Tavrin::HelpSystem
