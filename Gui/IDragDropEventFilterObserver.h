#pragma once
// Told of files dragged over or dropped on a widget from outside the program. Paths are
// local file paths in UTF-8; called on the GUI thread inside the drag events, so an
// observer with heavy work defers it.
#include <string>

namespace Tavrin::Gui {

class IDragDropEventFilterObserver {
public:
    virtual ~IDragDropEventFilterObserver() = default;
    // True when a drop of this path would be taken.
    virtual bool HandleFileDrag(const std::string& path) = 0;
    virtual bool HandleFileDrop(const std::string& path) = 0;
};

}  // namespace Tavrin::Gui
