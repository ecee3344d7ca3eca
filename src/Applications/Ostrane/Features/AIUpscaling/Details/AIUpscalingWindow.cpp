/*
 * Builds an application-modal window from two nested stacks and turns its show and close events
 * into observer calls. The outer stack swaps the drop area for the preview; the inner one, under
 * the preview, swaps the timeline and ruler for the progress panel. SetViewState picks the pages,
 * and ShowLowerStack then decides from the page and the timeline's bounds whether the inner stack
 * is visible. The getters share ownership of the panels through their interfaces, so a panel may
 * be held outside the window, which is why the destructor detaches them from Qt's parent tree
 * first.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingWindow.h"

#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingActionsPanel.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingDragAndDropArea.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingEffectSettingsWindow.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingFrameViewer.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingProgressWindow.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingTimeline.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/FrameHelpers.h"
#include "Gui/Details/TimeScale.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Tavrin::Converter::AIUpscaling::Details {

namespace {
// The shared pointers own the widgets: their deleter only runs after the window let go of
// them (see the destructor), so Qt's parent never deletes them twice.
template <class W>
std::shared_ptr<W> Own(W* widget)
{
    return std::shared_ptr<W>(widget, [](W* w) { delete w; });
}
}  // namespace

// The shared pointers cover the widgets that have to be reached later. The wrapper frames and
// layouts made in the constructor are not kept here and belong to their Qt parents alone.
struct AIUpscalingWindow::Impl {
    Core::EventHandlerList<Adapters::IAIUpscalingWindowObserver> observers;
    std::shared_ptr<QStackedWidget> mainStack;
    std::shared_ptr<QStackedWidget> lowerStack;
    std::shared_ptr<AIUpscalingDragAndDropArea> dropArea;
    std::shared_ptr<AIUpscalingEffectSettingsWindow> settings;
    std::shared_ptr<AIUpscalingFrameViewer> viewer;
    std::shared_ptr<AIUpscalingTimeline> timeline;
    std::shared_ptr<::Tavrin::Gui::Details::TimeScale> timeScale;
    std::shared_ptr<AIUpscalingActionsPanel> actions;
    std::shared_ptr<AIUpscalingProgressWindow> progress;
    // Read when a close arrives. Clearing it does not repeat a close that was refused earlier; the
    // caller has to call Close again.
    bool closeBlock = false;
};

AIUpscalingWindow::AIUpscalingWindow(QWidget* parent) : GUI::MFrame(parent, "aiUpscalingWindow"), m_impl(MakePropagateConst<Impl>())
{
    Impl& d = *m_impl;
    // The window is only the first parent: adding a widget to a stack or to a frame's layout moves
    // it under that stack or frame.
    d.mainStack = Own(new QStackedWidget(this));
    d.mainStack->setObjectName("mainStackedWidget");
    d.lowerStack = Own(new QStackedWidget(this));
    d.lowerStack->setObjectName("timelineProgressStackedWidget");
    d.dropArea = Own(new AIUpscalingDragAndDropArea(this));
    d.settings = Own(new AIUpscalingEffectSettingsWindow(this));
    d.viewer = Own(new AIUpscalingFrameViewer(this));
    d.timeline = Own(new AIUpscalingTimeline(this));
    d.timeScale = Own(new ::Tavrin::Gui::Details::TimeScale(this));
    d.actions = Own(new AIUpscalingActionsPanel(this));
    d.progress = Own(new AIUpscalingProgressWindow(this));

    // WrapWithMFrame builds the frame's name from the widget's objectName, so a widget needs its
    // name before it is wrapped. The order of the addWidget calls fixes the page numbers used in
    // SetViewState: the drop area is added first and becomes page 0, viewerFrame later becomes
    // page 1.
    d.mainStack->addWidget(WrapWithMFrame(d.dropArea.get(), d.mainStack.get()));
    auto* viewerFrame = new GUI::MFrame(d.mainStack.get(), "frameViewerFrame");
    auto* viewerLayout = new QVBoxLayout(viewerFrame);
    viewerLayout->setObjectName("frameViewerLayout");
    // Only the viewer has a stretch factor, so it takes the spare height while the actions and the
    // lower stack keep to their own.
    viewerLayout->addWidget(WrapWithMFrame(d.viewer.get(), viewerFrame), 1);
    viewerLayout->addWidget(WrapWithMFrame(d.actions.get(), viewerFrame), 0);
    viewerLayout->addWidget(d.lowerStack.get(), 0);
    viewerLayout->addStretch(0);
    auto* timelineFrame = new GUI::MFrame(d.lowerStack.get(), "timelineFrame");
    auto* timelineLayout = new QVBoxLayout(timelineFrame);
    timelineLayout->setObjectName("timelineLayout");
    // Room under the ruler for the marker's time field, which floats below the handle.
    const QMargins margins = timelineLayout->contentsMargins();
    timelineLayout->setContentsMargins(margins.left(), margins.top(), margins.right(), 32);
    timelineLayout->addWidget(d.timeline.get());
    timelineLayout->addWidget(d.timeScale.get());
    // The same holds for the lower stack: the timeline frame has to go in first to be page 0, the
    // progress panel second to be page 1.
    d.lowerStack->addWidget(WrapWithMFrame(timelineFrame, d.lowerStack.get()));
    d.lowerStack->addWidget(WrapWithMFrame(d.progress.get(), d.lowerStack.get()));
    d.lowerStack->setCurrentIndex(0);
    d.mainStack->addWidget(viewerFrame);
    d.mainStack->setCurrentIndex(0);
    // The bounds can change without a change of view, so the visibility of the lower stack is
    // worked out again on this signal too.
    connect(d.timeline.get(), &AIUpscalingTimeline::TimeBoundsChanged, this, &AIUpscalingWindow::ShowLowerStack);

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("mainLayout");
    layout->addWidget(d.mainStack.get(), 1);
    layout->addWidget(WrapWithMFrame(d.settings.get(), this), 0);
    layout->addStretch(0);

    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QCoreApplication::translate("AIUpscalingWindow", "AI Upscaling"));
    resize(1100, 680);
}

AIUpscalingWindow::~AIUpscalingWindow()
{
    // The shared pointers, not the Qt parent, delete the nine widgets; first they leave the
    // window, innermost first (the time line and the ruler sit in the lower stack).
    Impl& d = *m_impl;
    // A widget added to Impl has to be added here as well. If it stayed in the tree while someone
    // else still held its shared pointer, Qt's parent would delete it and the last shared pointer
    // would delete it again.
    for (QWidget* w : std::initializer_list<QWidget*>{d.timeline.get(), d.timeScale.get(), d.progress.get(), d.viewer.get(),
                                                      d.actions.get(), d.dropArea.get(), d.settings.get(), d.lowerStack.get(),
                                                      d.mainStack.get()})
        w->setParent(nullptr);
    d.observers.Clear();
}

void AIUpscalingWindow::RegisterEventHandler(Adapters::IAIUpscalingWindowObserver* o) { m_impl->observers.Add(o); }
void AIUpscalingWindow::UnregisterEventHandler(Adapters::IAIUpscalingWindowObserver* o) { m_impl->observers.Remove(o); }

// VIEW_FRAMES_NOT_READY falls into the default branch and leaves the pages alone, so the preview
// stays in place while a frame is being made.
void AIUpscalingWindow::SetViewState(Entity::ViewState state)
{
    Impl& d = *m_impl;
    switch (state) {
    case Entity::VIEW_EMPTY: d.mainStack->setCurrentIndex(0); break;
    case Entity::VIEW_LOADED:
    case Entity::VIEW_TOO_BIG:
        d.mainStack->setCurrentIndex(1);
        d.lowerStack->setCurrentIndex(0);
        // The visibility depends on the current page, so this has to follow setCurrentIndex.
        ShowLowerStack();
        d.settings->SetWindowState(Adapters::IAIUpscalingEffectButtonsPresenter::STATE_UPSCALE);
        break;
    case Entity::VIEW_RUNNING:
        d.mainStack->setCurrentIndex(1);
        d.lowerStack->setCurrentIndex(1);
        ShowLowerStack();
        d.settings->SetWindowState(Adapters::IAIUpscalingEffectButtonsPresenter::STATE_STOP);
        break;
    default: break;
    }
}

void AIUpscalingWindow::ShowLowerStack()
{
    // A still picture has no time to show: no timeline, no ruler, no time field; its
    // progress still shows.
    Impl& d = *m_impl;
    // With bounds 0 and 0 on page 0 the test is 0 > 0, so the stack is hidden; on page 1 it is
    // shown whatever the bounds are.
    d.lowerStack->setVisible(d.lowerStack->currentIndex() == 1 || d.timeline->GetMaxTime() > d.timeline->GetMinTime());
}

void AIUpscalingWindow::SetCloseBlock(bool block) { m_impl->closeBlock = block; }
bool AIUpscalingWindow::IsCloseBlocked() const { return m_impl->closeBlock; }
void AIUpscalingWindow::Show() { show(); }
// Goes through closeEvent like a click on the title bar, so a caller has to lift the close block
// first or the window stays open.
void AIUpscalingWindow::Close() { close(); }

std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> AIUpscalingWindow::GetTimeScale() const { return m_impl->timeScale; }
std::shared_ptr<Adapters::IAIUpscalingDragAndDropArea> AIUpscalingWindow::GetDragAndDropArea() const { return m_impl->dropArea; }
std::shared_ptr<Adapters::IAIUpscalingTimelinePresenter> AIUpscalingWindow::GetTimeline() const { return m_impl->timeline; }
std::shared_ptr<Adapters::IAIUpscalingFrameViewerPresenter> AIUpscalingWindow::GetFrameViewer() const { return m_impl->viewer; }
// The settings panel also serves the buttons interface: this getter and the next one return the
// same widget.
std::shared_ptr<Adapters::IAIUpscalingEffectSettingsWindowPresenter> AIUpscalingWindow::GetSettingsWindow() const { return m_impl->settings; }
std::shared_ptr<Adapters::IAIUpscalingEffectButtonsPresenter> AIUpscalingWindow::GetButtons() const { return m_impl->settings; }
std::shared_ptr<Adapters::IAIUpscalingEffectPanelPresenter> AIUpscalingWindow::GetActionsPanel() const { return m_impl->actions; }
std::shared_ptr<Adapters::IAIUpscalingProgressPresenter> AIUpscalingWindow::GetProgressWindow() const { return m_impl->progress; }

int AIUpscalingWindow::MainPage() const { return m_impl->mainStack->currentIndex(); }
int AIUpscalingWindow::LowerPage() const { return m_impl->lowerStack->currentIndex(); }
// The plain pointers from here on are borrowed: the caller must not delete them or keep them
// longer than the window.
AIUpscalingEffectSettingsWindow* AIUpscalingWindow::SettingsPanel() const { return m_impl->settings.get(); }
AIUpscalingDragAndDropArea* AIUpscalingWindow::DropArea() const { return m_impl->dropArea.get(); }
AIUpscalingProgressWindow* AIUpscalingWindow::ProgressPanel() const { return m_impl->progress.get(); }
AIUpscalingFrameViewer* AIUpscalingWindow::Viewer() const { return m_impl->viewer.get(); }
AIUpscalingActionsPanel* AIUpscalingWindow::Actions() const { return m_impl->actions.get(); }

void AIUpscalingWindow::showEvent(QShowEvent* event)
{
    GUI::MFrame::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They are skipped, so observers hear only of shows made by the program.
    if (!event->spontaneous())
        m_impl->observers.ForEach([](Adapters::IAIUpscalingWindowObserver* o) { o->OnShowWindow(); });
}

void AIUpscalingWindow::closeEvent(QCloseEvent* event)
{
    if (m_impl->closeBlock) {
        // Ignoring the event keeps the window open. The observers can then stop the running work,
        // lift the block and call Close.
        event->ignore();
        m_impl->observers.ForEach([](Adapters::IAIUpscalingWindowObserver* o) { o->OnCloseWindowRequested(); });
        return;
    }
    GUI::MFrame::closeEvent(event);
    // Set after the base class has run, so its handler cannot leave the event refused. Qt hides
    // the window once this handler returns, so observers are told while it is still on screen.
    event->accept();
    m_impl->observers.ForEach([](Adapters::IAIUpscalingWindowObserver* o) { o->OnCloseWindow(); });
}

}  // namespace Tavrin::Converter::AIUpscaling::Details
