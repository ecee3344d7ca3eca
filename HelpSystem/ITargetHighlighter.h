#pragma once
// Highlights the target of the tutorial node being explained. Nodes highlight their
// target while they are open; the one opened last shows, and when it is removed the one
// before it shows again. GUI thread only.
#include "Gui/PlacementUtils.h"
#include "Gui/Target.h"

namespace Tavrin::HelpSystem {

class ITargetHighlighter {
public:
    virtual ~ITargetHighlighter() = default;
    // Highlights target for key (replacing key's earlier target) and puts key on top.
    virtual void Highlight(const void* key, const GUI::Target& target, GUI::PlacementUtils::Placement placement) = 0;
    // Harmless for a key that is not highlighted.
    virtual void Remove(const void* key) = 0;
};

}  // namespace Tavrin::HelpSystem
