/*
 * Checks the tree under the help window without any widgets: the order of children, their parent
 * links, the rule that one sibling is open at a time, and the walk over the nodes. Nodes report
 * changes through signals, and the tests record these to check their order as well as the final
 * state. Children are held by shared pointers, so a removed node lives on while a test still holds
 * it.
 */
#include "HelpSystem/TooltipComponent.h"
#include "HelpSystem/TutorialAreaComponent.h"
#include "HelpSystem/TutorialIterator.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Tavrin;
using namespace Tavrin::HelpSystem;

namespace {

// An empty target and no highlighter are enough here, as these tests look at structure and signals
// rather than at the screen.
std::shared_ptr<TutorialComponent> Node(const QString& id)
{
    return std::make_shared<TutorialAreaComponent>(id, GUI::Target{}, nullptr, GUI::PlacementUtils::Bottom);
}

QStringList ChildIds(const TutorialComponent& node)
{
    QStringList ids;
    for (int i = 0; i < node.GetChildCount(); ++i)
        ids << node.GetChild(i)->GetID();
    return ids;
}

// Records "id:true" / "id:false" for every ExpandedChanged of the given nodes, in order.
struct ExpansionLog {
    QStringList entries;
    void Watch(const std::shared_ptr<TutorialComponent>& node)
    {
        // The node is captured as a raw pointer, because a shared pointer stored in the node's own
        // connection would keep it alive for good. The lambda also holds the log's address, so the
        // log must stay in place while watched nodes can report.
        QObject::connect(node.get(), &TutorialComponent::ExpandedChanged, [this, n = node.get()](bool on) {
            entries << n->GetID() + (on ? ":true" : ":false");
        });
    }
};

}  // namespace

TEST(TutorialTree, ChildrenKeepTheirOrderWhereverTheyAreInserted)
{
    auto root = Node("root");
    root->AddChild(Node("b"), -1);
    root->AddChild(Node("d"), -1);
    root->AddChild(Node("a"), 0);
    // At this point the list is a, b, d, so index 2 puts c before d. An index past the end, such
    // as 99, appends just like -1.
    root->AddChild(Node("c"), 2);
    root->AddChild(Node("e"), 99);
    EXPECT_EQ(ChildIds(*root), QStringList({"a", "b", "c", "d", "e"}));
    // Five children have the indices 0 to 4; the values on either side give null.
    EXPECT_EQ(root->GetChild(5), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
}

TEST(TutorialTree, ReportsAddedAndRemovedChildrenAndIgnoresStrangers)
{
    auto root = Node("root");
    auto child = Node("child");
    auto grandchild = Node("grandchild");
    QSignalSpy added(root.get(), &TutorialComponent::ChildAdded);
    QSignalSpy removed(root.get(), &TutorialComponent::ChildRemoved);
    root->AddChild(child, -1);
    // A change one level down is not reported by the root, so its count stays at one.
    child->AddChild(grandchild, -1);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).value<std::shared_ptr<TutorialComponent>>(), child);
    EXPECT_TRUE(root->HasChild(child));
    EXPECT_FALSE(root->HasChild(grandchild));

    root->RemoveChild(nullptr);
    // A grandchild is not a direct child: the root leaves it alone, and it keeps its place under
    // its own parent.
    root->RemoveChild(grandchild);
    root->RemoveChild(Node("stranger"));
    EXPECT_EQ(removed.count(), 0);
    EXPECT_TRUE(child->HasChild(grandchild));

    root->RemoveChild(child);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).value<std::shared_ptr<TutorialComponent>>(), child);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST(TutorialTree, AChildAddedElsewhereLeavesItsFormerParent)
{
    auto first = Node("first");
    auto second = Node("second");
    auto hint = Node("hint");
    first->AddChild(hint, -1);
    QSignalSpy removed(first.get(), &TutorialComponent::ChildRemoved);
    // No RemoveChild comes first: adding the node elsewhere detaches it, and the former parent
    // reports the loss.
    second->AddChild(hint, -1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(first->HasChild(hint));
    EXPECT_TRUE(second->HasChild(hint));
    EXPECT_EQ(hint->GetParent(), second.get());
}

TEST(TutorialTree, OneSiblingIsOpenAtATimeAndClosingANodeClosesItsChildrenFirst)
{
    auto root = Node("root");
    auto a = Node("a");
    auto b = Node("b");
    auto hint = Node("hint");
    root->AddChild(a, -1);
    root->AddChild(b, -1);
    a->AddChild(hint, -1);
    ExpansionLog log;
    for (const auto& n : {root, a, b, hint})
        log.Watch(n);

    root->SetExpanded(true);
    a->SetExpanded(true);
    hint->SetExpanded(true);
    hint->SetExpanded(true);  // no change, no report
    // Opening b closes its sibling a, and a closes its hint before itself, so the hint's report
    // comes first.
    b->SetExpanded(true);
    EXPECT_EQ(log.entries, QStringList({"root:true", "a:true", "hint:true", "hint:false", "a:false", "b:true"}));

    log.entries.clear();
    root->SetExpanded(false);
    // Nodes a and hint were closed already and report nothing again.
    EXPECT_EQ(log.entries, QStringList({"b:false", "root:false"}));
}

TEST(TutorialTree, RemovingAnOpenChildClosesItBeforeItGoes)
{
    auto root = Node("root");
    auto a = Node("a");
    root->AddChild(a, -1);
    a->SetExpanded(true);
    QStringList order;
    // Both signals write to one list, because two separate spies would not show which came first.
    QObject::connect(a.get(), &TutorialComponent::ExpandedChanged, [&](bool on) { order << (on ? "open" : "closed"); });
    QObject::connect(root.get(), &TutorialComponent::ChildRemoved, [&] { order << "removed"; });
    root->RemoveChild(a);
    EXPECT_EQ(order, QStringList({"closed", "removed"}));
}

TEST(TutorialTree, TooltipTextChangesAreReportedOnce)
{
    TooltipComponent hint("id", "old", GUI::Target{}, nullptr, GUI::PlacementUtils::Bottom);
    QSignalSpy changed(&hint, &TooltipComponent::TextChanged);
    hint.SetText("new");
    // Setting the same text again is no change and must not be reported.
    hint.SetText("new");
    EXPECT_EQ(hint.GetText(), "new");
    EXPECT_EQ(changed.count(), 1);
}

TEST(TutorialIterator, VisitsParentsBeforeChildrenAndSkipsRefusedBranches)
{
    auto root = Node("root");
    auto a = Node("a");
    auto b = Node("b");
    root->AddChild(a, -1);
    root->AddChild(b, -1);
    a->AddChild(Node("a1"), -1);
    a->AddChild(Node("a2"), -1);
    b->AddChild(Node("b1"), -1);

    QStringList visited;
    const auto visit = [&](const std::shared_ptr<TutorialComponent>& n) { visited << n->GetID(); };
    // The walk goes depth first: a node, then its whole branch, then the next sibling.
    TutorialIterator::ForEachTreeNode(root, visit, [](const auto&) { return true; });
    EXPECT_EQ(visited, QStringList({"root", "a", "a1", "a2", "b", "b1"}));

    visited.clear();
    // Refusing a leaves out the node itself as well as a1 and a2, while its sibling b is still
    // visited.
    TutorialIterator::ForEachTreeNode(root, visit, [](const auto& n) { return n->GetID() != "a"; });
    EXPECT_EQ(visited, QStringList({"root", "b", "b1"}));

    visited.clear();
    // Without a root there is nothing to visit, so the filter can be left empty.
    TutorialIterator::ForEachTreeNode(nullptr, visit, {});
    EXPECT_TRUE(visited.isEmpty());
}
