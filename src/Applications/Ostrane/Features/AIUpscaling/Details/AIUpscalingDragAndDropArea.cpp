/*
 * Shows a two-line invitation and turns drops and clicks into observer events. One event filter,
 * installed on both the frame and the inner area, reports drops to Impl, which converts the path
 * and raises OnAddFile; clicks on the inner area raise OnClickedAddFile. The text is composed
 * again whenever the language, the colour or the font size is set.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingDragAndDropArea.h"

#include "Gui/Details/DragAndDropArea.h"
#include "Gui/DragDropEventFilter.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/FrameHelpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace Tavrin::Converter::AIUpscaling::Details {

using Adapters::IAIUpscalingDragAndDropAreaObserver;

// Impl is itself the filter's observer, so the filter holds a pointer to it that the destructor
// has to withdraw.
struct AIUpscalingDragAndDropArea::Impl : Tavrin::Gui::IDragDropEventFilterObserver {
    Core::EventHandlerList<IAIUpscalingDragAndDropAreaObserver> observers;
    Converter::Gui::Details::DragAndDropArea* m_dragAndDropArea = nullptr;
    Tavrin::Gui::DragDropEventFilter* filter = nullptr;
    QString color, fontSize;

    bool HandleFileDrag(const std::string&) override { return true; }
    bool HandleFileDrop(const std::string& path) override
    {
        // The bytes are decoded as UTF-8 before the path is built, so names outside ASCII depend
        // on the sender using that encoding.
        const ioPath file = ioPath::from(QString::fromUtf8(path.c_str()));
        observers.ForEach([&](IAIUpscalingDragAndDropAreaObserver* o) { o->OnAddFile(file); });
        return true;
    }

    void Rebuild()
    {
        // Each arg call fills the lowest number still left, so the order is title, hint, colour,
        // size, although %2 stands last in the pattern. With colour "gray" and size "12px" the
        // span style reads "color:gray; font-size:12px;". The translations must contain no
        // %-number marks of their own, or a later arg call would fill them.
        const QString text = QString("%1<br><br><span style=\"color:%3; font-size:%4;\">%2</span>")
                                 .arg(QCoreApplication::translate("AIUpscalingDragAndDrop",
                                                                  "Increase the resolution without loss of quality, due to AI"))
                                 .arg(QCoreApplication::translate("AIUpscalingDragAndDrop", "Drag one video/photo file her"))
                                 .arg(color)
                                 .arg(fontSize);
        m_dragAndDropArea->SetText(text);
    }
};

AIUpscalingDragAndDropArea::AIUpscalingDragAndDropArea(QWidget* parent)
    : GUI::MFrame(parent, "dragAndDropArea"), m_impl(MakePropagateConst<Impl>())
{
    Impl& impl = *m_impl;
    impl.m_dragAndDropArea = new Converter::Gui::Details::DragAndDropArea(this);
    impl.m_dragAndDropArea->setObjectName(Util::removeClassMemberPrefix("m_dragAndDropArea"));
    // The invitation is rich text (a dimmer second line).
    for (QLabel* label : impl.m_dragAndDropArea->findChildren<QLabel*>())
        label->setTextFormat(Qt::RichText);
    impl.filter = new Tavrin::Gui::DragDropEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("mainLayout");
    // Equal stretches above and below keep the area centred vertically.
    layout->addStretch();
    layout->addWidget(impl.m_dragAndDropArea);
    layout->addStretch();
    UseFusion(this);
    // Colour and size are still empty at this point; their setters compose the text again once
    // they are known.
    impl.Rebuild();
    // Both widgets accept drops and carry the filter, so a file dropped on the margin around the
    // inner area counts too.
    setAcceptDrops(true);
    impl.m_dragAndDropArea->setAcceptDrops(true);
    // The observer is set before the filter is installed, so the filter has a receiver from its
    // first event.
    impl.filter->InstallDragDropObserver(&impl);
    impl.m_dragAndDropArea->installEventFilter(impl.filter);
    installEventFilter(impl.filter);
    connect(impl.m_dragAndDropArea, &Converter::Gui::Details::DragAndDropArea::Clicked, this, [this] {
        m_impl->observers.ForEach([](IAIUpscalingDragAndDropAreaObserver* o) { o->OnClickedAddFile(); });
    });
}

AIUpscalingDragAndDropArea::~AIUpscalingDragAndDropArea()
{
    // The filter is a child of this widget and is deleted only in the QObject destructor, after
    // m_impl is gone. Taking it off both widgets and withdrawing the observer here keeps it from
    // using a freed Impl.
    removeEventFilter(m_impl->filter);
    m_impl->m_dragAndDropArea->removeEventFilter(m_impl->filter);
    m_impl->filter->RemoveDragDropObserver(m_impl.get());
}

void AIUpscalingDragAndDropArea::RegisterEventHandler(IAIUpscalingDragAndDropAreaObserver* o) { m_impl->observers.Add(o); }
void AIUpscalingDragAndDropArea::UnregisterEventHandler(IAIUpscalingDragAndDropAreaObserver* o) { m_impl->observers.Remove(o); }

QString AIUpscalingDragAndDropArea::GetDescriptionColor() const { return m_impl->color; }
// Also reached through the descriptionColor property, so a style sheet can set it; the colour is
// part of the rich text, hence the rebuild.
void AIUpscalingDragAndDropArea::SetDescriptionColor(const QString& color)
{
    m_impl->color = color;
    m_impl->Rebuild();
}
QString AIUpscalingDragAndDropArea::GetDescriptionFontSize() const { return m_impl->fontSize; }
void AIUpscalingDragAndDropArea::SetDescriptionFontSize(const QString& size)
{
    m_impl->fontSize = size;
    m_impl->Rebuild();
}
QString AIUpscalingDragAndDropArea::GetText() const { return m_impl->m_dragAndDropArea->GetText(); }

void AIUpscalingDragAndDropArea::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_impl->Rebuild();
    GUI::MFrame::changeEvent(event);
}

}  // namespace Tavrin::Converter::AIUpscaling::Details
