/*
 * Adds a text to a tree node and announces its changes; target, placement and open state stay in
 * the base class.
 */
#include "HelpSystem/TooltipComponent.h"

#include <utility>

namespace Tavrin::HelpSystem {

TooltipComponent::TooltipComponent(ID id, QString text, GUI::Target target,
                                   std::shared_ptr<ITargetHighlighter> highlighter,
                                   GUI::PlacementUtils::Placement placement)
    : TutorialComponent(std::move(id), std::move(target), std::move(highlighter), placement), m_text(std::move(text))
{
}

QString TooltipComponent::GetText() const { return m_text; }

void TooltipComponent::SetText(const QString& text)
{
    if (text == m_text)
        return;
    // Stored before the signal, so a slot that calls GetText reads the new text.
    m_text = text;
    emit TextChanged(m_text);
}

}  // namespace Tavrin::HelpSystem
