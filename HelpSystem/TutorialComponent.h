#pragma once
// A node of the tutorial tree: an identifier, a target that the help window highlights
// while the node is open, a placement code for the explanation, and ordered children.
// Among siblings at most one is open; closing a node closes its children first. A node
// belongs to one parent at a time. GUI thread only.
#include "Gui/PlacementUtils.h"
#include "Gui/Target.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace Tavrin::HelpSystem {

class ITargetHighlighter;

using ID = QString;

class TutorialComponent : public QObject, public std::enable_shared_from_this<TutorialComponent> {
    Q_OBJECT
public:
    TutorialComponent(ID id, GUI::Target target, std::shared_ptr<ITargetHighlighter> highlighter,
                      GUI::PlacementUtils::Placement placement);
    ~TutorialComponent() override;

    ID GetID() const;
    bool IsExpanded() const;
    // Emits ExpandedChanged when the state changes; opening closes an open sibling first,
    // closing closes the open children first.
    void SetExpanded(bool expanded);
    GUI::Target GetTarget() const;
    void SetTarget(const GUI::Target& target);
    GUI::PlacementUtils::Placement GetPlacement() const;

    // Appends at -1 (or any position past the end), else inserts before that position. A
    // child of another node moves here; null and the node itself are ignored.
    void AddChild(const std::shared_ptr<TutorialComponent>& child, int position = -1);
    // Closes the child if open, then removes it. Harmless for null or a stranger.
    void RemoveChild(const std::shared_ptr<TutorialComponent>& child);
    int GetChildCount() const;
    // Null out of range.
    std::shared_ptr<TutorialComponent> GetChild(int index) const;
    // Whether child is a direct child.
    bool HasChild(const std::shared_ptr<TutorialComponent>& child) const;
    // -1 when child is not a direct child.
    int IndexOfChild(const TutorialComponent* child) const;
    TutorialComponent* GetParent() const;

signals:
    void ExpandedChanged(bool expanded);
    void ChildAdded(const std::shared_ptr<Tavrin::HelpSystem::TutorialComponent>& child);
    void ChildRemoved(const std::shared_ptr<Tavrin::HelpSystem::TutorialComponent>& child);
    void TargetChanged();

private:
    ID m_id;
    GUI::Target m_target;
    std::shared_ptr<ITargetHighlighter> m_highlighter;
    GUI::PlacementUtils::Placement m_placement;
    bool m_expanded = false;
    TutorialComponent* m_parent = nullptr;
    std::vector<std::shared_ptr<TutorialComponent>> m_children;
};

}  // namespace Tavrin::HelpSystem

Q_DECLARE_METATYPE(std::shared_ptr<Tavrin::HelpSystem::TutorialComponent>)
