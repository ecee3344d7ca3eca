/*
 * Ties the root of the tutorial tree to the view laid over the parent widget. Signals of the
 * watched nodes and the highlighter's change handler lead to OnTreeChanged, which refreshes the
 * view, while the root's own open and removal signals also pass through handlers that choose the
 * area to open. Next and Back only open another area; SetExpanded closes the one before.
 */
#include "HelpSystem/HelpWindow.h"

#include "HelpSystem/Details/HelpWindowView.h"
#include "HelpSystem/Details/TargetHighlighter.h"
#include "HelpSystem/TooltipComponent.h"

namespace Tavrin::HelpSystem {

// The base gets no highlighter, so the root highlights nothing itself; m_highlighter is handed out
// for the nodes below it.
HelpWindow::HelpWindow(QWidget* parent)
    : TutorialComponent(QStringLiteral("HelpWindow"), GUI::Target{}, nullptr, GUI::PlacementUtils::Bottom),
      m_highlighter(std::make_shared<Details::TargetHighlighter>())
{
    m_view = new Details::HelpWindowView(parent, *this, *m_highlighter);
    m_view->hide();
    m_highlighter->SetChangedHandler([this] { OnTreeChanged(); });
    connect(this, &TutorialComponent::ExpandedChanged, this, &HelpWindow::OnOpenChanged);
    connect(this, &TutorialComponent::ChildRemoved, this, &HelpWindow::OnChildRemoved);
    Watch(this);
}

HelpWindow::~HelpWindow()
{
    // The children are released later, by the base class, and their destructors call Remove on the
    // highlighter. Without this reset that would call back into a window already partly destroyed.
    m_highlighter->SetChangedHandler({});
    delete m_view.data();
}

std::shared_ptr<ITargetHighlighter> HelpWindow::GetTargetHighlighter() const { return m_highlighter; }

std::shared_ptr<TutorialComponent> HelpWindow::GetCurrentArea() const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        if (GetChild(i)->IsExpanded())
            return GetChild(i);
    }
    return nullptr;
}

void HelpWindow::Next()
{
    m_stepped = true;
    const auto current = GetCurrentArea();
    // With no area open the index is -1, so Next opens area 0. On the last of three, 2 + 1 >= 3
    // closes the window.
    const int index = current ? IndexOfChild(current.get()) : -1;
    if (index + 1 >= GetChildCount())
        SetExpanded(false);
    else
        OpenArea(index + 1);
}

void HelpWindow::Back()
{
    m_stepped = true;
    const auto current = GetCurrentArea();
    const int index = current ? IndexOfChild(current.get()) : 0;
    if (index > 0)
        OpenArea(index - 1);
}

QWidget* HelpWindow::GetView() const { return m_view.data(); }

void HelpWindow::OnOpenChanged(bool open)
{
    // Opening and closing both start a fresh walk, so an area arriving in front may again become
    // the first step.
    m_stepped = false;
    if (open && !GetCurrentArea())
        OpenArea(0);
    if (m_view)
        m_view->SetOpen(open);
}

void HelpWindow::OnNodeAdded(const std::shared_ptr<TutorialComponent>& node)
{
    if (!node)
        return;
    // A node may arrive with a subtree built earlier, whose ChildAdded signals went unheard; the
    // recursion below watches those nodes too.
    Watch(node.get());
    // For a nested node IndexOfChild gives -1 on the root, so only a direct child can restart the
    // walk.
    for (int i = 0; i < node->GetChildCount(); ++i)
        OnNodeAdded(node->GetChild(i));
    // An area that arrives in front of the open one before the user has stepped (the first
    // row appears just after opening) is where the walk begins: the window opens on step 1.
    if (IsExpanded() && !m_stepped && IndexOfChild(node.get()) == 0 && GetCurrentArea() != node)
        OpenArea(0);
    OnTreeChanged();
}

void HelpWindow::OnChildRemoved()
{
    // The open area went away: the window goes on with the first one left.
    if (IsExpanded() && !GetCurrentArea()) {
        // ChildRemoved is emitted after the erase, so index 0 is already the first area left.
        if (GetChildCount() > 0)
            OpenArea(0);
        else
            SetExpanded(false);
    }
    OnTreeChanged();
}

// Also runs between the closing of one area and the opening of the next, when GetCurrentArea is
// null.
void HelpWindow::OnTreeChanged()
{
    if (m_view)
        m_view->Refresh();
}

// Nothing disconnects a removed node, so one that is added again comes here still connected;
// UniqueConnection keeps its signals from arriving twice.
void HelpWindow::Watch(TutorialComponent* node)
{
    connect(node, &TutorialComponent::ChildAdded, this, &HelpWindow::OnNodeAdded, Qt::UniqueConnection);
    connect(node, &TutorialComponent::ChildRemoved, this, &HelpWindow::OnTreeChanged, Qt::UniqueConnection);
    connect(node, &TutorialComponent::ExpandedChanged, this, &HelpWindow::OnTreeChanged, Qt::UniqueConnection);
    connect(node, &TutorialComponent::TargetChanged, this, &HelpWindow::OnTreeChanged, Qt::UniqueConnection);
    if (auto* tooltip = qobject_cast<TooltipComponent*>(node))
        connect(tooltip, &TooltipComponent::TextChanged, this, &HelpWindow::OnTreeChanged, Qt::UniqueConnection);
}

void HelpWindow::OpenArea(int index)
{
    if (const auto area = GetChild(index))
        area->SetExpanded(true);
}

}  // namespace Tavrin::HelpSystem
