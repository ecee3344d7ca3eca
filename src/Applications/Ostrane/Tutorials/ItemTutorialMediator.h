#pragma once
// The help window's area for the list row at the top of the view, while that row is a ready
// item in its full layout, with hints on the row's check box, preview, source information,
// output name, size and quality, and edit button. It follows additions, removals, scrolling
// and the join mode, in which the hints on selection, output name and size are withdrawn.
// GUI thread only.
#include "Core/PropagateConstPtr.h"

#include <memory>

class DragDropListView;

namespace Tavrin {
class TranscoderModel;
namespace HelpSystem {
class ITargetHighlighter;
class TutorialComponent;
}  // namespace HelpSystem
}  // namespace Tavrin

namespace Tavrin::Converter {

class ItemTutorialMediator {
public:
    ItemTutorialMediator(TranscoderModel& model, DragDropListView* listView,
                         const std::shared_ptr<HelpSystem::TutorialComponent>& parent,
                         const std::shared_ptr<HelpSystem::ITargetHighlighter>& highlighter);
    ~ItemTutorialMediator();

    // The hints' texts in the current language, on the area that exists.
    void Retranslate();

private:
    class Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
