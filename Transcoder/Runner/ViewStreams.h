#pragma once
// What the player plays of an item: in the input view its source as it is, in the output
// view the item as it will be converted, with the same kept spans and steps the
// conversion job gets (minus the effects of the ignored tags and the classes a preview
// page asked to skip), so the preview shows what the conversion writes. An input view
// with ignored tags (the crop page's) is the edited item without those edits, at the
// source's picture size.
#include "Engine/ViewStreams.h"
#include "Proc/PlayMode.h"

#include <set>
#include <string>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Runner {

// Throws Core::IOException when the item's source cannot be read.
Engine::ViewStreams GetViewStreams(const DataItem& item, Proc::PlayMode mode, const std::set<std::string>& ignoredTags);

}  // namespace Tavrin::Runner
