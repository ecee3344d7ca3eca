/*
 * Implements a tree node whose open state drives the highlighter and the signals. A parent shares
 * ownership of its children, while a child has only a plain back pointer, cleared by RemoveChild
 * and by the parent's destructor. State and highlight are updated before a signal goes out. Slots
 * may change the tree in the middle of a call, so child lists are copied before looping and an
 * index is looked up again after a close.
 */
#include "HelpSystem/TutorialComponent.h"

#include "HelpSystem/ITargetHighlighter.h"

#include <algorithm>
#include <utility>

namespace Tavrin::HelpSystem {

TutorialComponent::TutorialComponent(ID id, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter,
                                     GUI::PlacementUtils::Placement placement)
    : m_id(std::move(id)), m_target(std::move(target)), m_highlighter(std::move(highlighter)), m_placement(placement)
{
    // The static runs the registration once; queued connections need it to carry this pointer
    // type.
    static const int registered = qRegisterMetaType<std::shared_ptr<TutorialComponent>>();
    (void)registered;
}

TutorialComponent::~TutorialComponent()
{
    // The key is this node's address, so the entry must not outlive the node.
    if (m_highlighter)
        m_highlighter->Remove(this);
    // A child that someone else still holds lives on and must not point to a dead parent.
    for (const auto& child : m_children)
        child->m_parent = nullptr;
}

ID TutorialComponent::GetID() const { return m_id; }

bool TutorialComponent::IsExpanded() const { return m_expanded; }

void TutorialComponent::SetExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    if (expanded) {
        if (m_parent) {
            // Copy: a sibling's handler may change the tree.
            const auto siblings = m_parent->m_children;
            for (const auto& sibling : siblings) {
                if (sibling.get() != this)
                    sibling->SetExpanded(false);
            }
        }
        m_expanded = true;
        // Comes after the siblings have closed. Opening an area and then a hint in it stacks area,
        // hint; closing the hint brings the area's target back.
        if (m_highlighter)
            m_highlighter->Highlight(this, m_target, m_placement);
    } else {
        // Children close while this node still counts as open, and their highlights go before its
        // own.
        const auto children = m_children;
        for (const auto& child : children)
            child->SetExpanded(false);
        m_expanded = false;
        if (m_highlighter)
            m_highlighter->Remove(this);
    }
    emit ExpandedChanged(expanded);
}

GUI::Target TutorialComponent::GetTarget() const { return m_target; }

void TutorialComponent::SetTarget(const GUI::Target& target)
{
    m_target = target;
    // A closed node just stores the target; SetExpanded passes it on at the next opening.
    if (m_expanded && m_highlighter)
        m_highlighter->Highlight(this, m_target, m_placement);
    emit TargetChanged();
}

GUI::PlacementUtils::Placement TutorialComponent::GetPlacement() const { return m_placement; }

void TutorialComponent::AddChild(const std::shared_ptr<TutorialComponent>& child, int position)
{
    if (!child || child.get() == this)
        return;
    // The argument may refer to the very element that RemoveChild erases from the old parent's
    // list.
    const std::shared_ptr<TutorialComponent> keep = child;
    if (child->m_parent)
        child->m_parent->RemoveChild(keep);
    // Counted after the removal, so a move within one parent uses the shortened list: with A, B,
    // C, moving A to 2 leaves B, C and puts A last.
    const int count = GetChildCount();
    const int at = position < 0 || position > count ? count : position;
    m_children.insert(m_children.begin() + at, keep);
    keep->m_parent = this;
    emit ChildAdded(keep);
}

void TutorialComponent::RemoveChild(const std::shared_ptr<TutorialComponent>& child)
{
    if (!child)
        return;
    const int index = IndexOfChild(child.get());
    if (index < 0)
        return;
    const std::shared_ptr<TutorialComponent> keep = child;
    // Closed while still attached, so slots of ExpandedChanged find the node in its place.
    keep->SetExpanded(false);
    // The close may have changed the tree.
    const int now = IndexOfChild(keep.get());
    // A slot has removed the node meanwhile, and that call has already emitted ChildRemoved.
    if (now < 0)
        return;
    m_children.erase(m_children.begin() + now);
    keep->m_parent = nullptr;
    emit ChildRemoved(keep);
}

int TutorialComponent::GetChildCount() const { return static_cast<int>(m_children.size()); }

std::shared_ptr<TutorialComponent> TutorialComponent::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

bool TutorialComponent::HasChild(const std::shared_ptr<TutorialComponent>& child) const
{
    return child && IndexOfChild(child.get()) >= 0;
}

int TutorialComponent::IndexOfChild(const TutorialComponent* child) const
{
    // Compares addresses, so nodes with equal identifiers stay distinct.
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [child](const auto& candidate) { return candidate.get() == child; });
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

TutorialComponent* TutorialComponent::GetParent() const { return m_parent; }

}  // namespace Tavrin::HelpSystem
