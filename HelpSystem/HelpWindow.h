#pragma once
// The help window: the root of the tutorial tree and the view that walks through it.
// Opening the root shows a dimmed layer over the parent widget with the open node's target
// cut out and a card beside it that lists the open area's hints; the card steps from area
// to area (Back, Next, Finish) and closes the window. Opening the window opens its first
// area when none is open. GUI thread only.
#include "HelpSystem/TutorialComponent.h"

#include <QPointer>

class QWidget;

namespace Tavrin::HelpSystem {

namespace Details {
class HelpWindowView;
class TargetHighlighter;
}  // namespace Details

class HelpWindow : public TutorialComponent {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent);
    ~HelpWindow() override;

    // The highlighter every node of this window's tree is given.
    std::shared_ptr<ITargetHighlighter> GetTargetHighlighter() const;
    // The open area, null when none.
    std::shared_ptr<TutorialComponent> GetCurrentArea() const;
    // Opens the next area; after the last one, closes the window.
    void Next();
    // Opens the previous area; nothing on the first.
    void Back();
    // The view over the parent, null once the parent destroyed it.
    QWidget* GetView() const;

private slots:
    void OnOpenChanged(bool open);
    void OnNodeAdded(const std::shared_ptr<Tavrin::HelpSystem::TutorialComponent>& node);
    void OnChildRemoved();
    void OnTreeChanged();

private:
    void Watch(TutorialComponent* node);
    void OpenArea(int index);

    std::shared_ptr<Details::TargetHighlighter> m_highlighter;
    QPointer<Details::HelpWindowView> m_view;
    bool m_stepped = false;  // the user moved between areas since the window opened
};

}  // namespace Tavrin::HelpSystem
