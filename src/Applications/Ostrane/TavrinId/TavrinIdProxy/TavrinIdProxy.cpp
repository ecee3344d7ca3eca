/*
 * Builds a popup with a fixed message and reports its showing and hiding. GetWidget makes a new
 * widget on each call and puts a ShowCloseFilter on it, which passes the events to the observers
 * held in Impl. Just the latest widget is watched, and the destructor takes the filter off if that
 * widget still exists.
 */
#include "src/Applications/Ostrane/TavrinId/TavrinIdProxy/TavrinIdProxy.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace Tavrin::Converter {

ShowCloseFilter::ShowCloseFilter(QWidget* widget, Core::EventHandlerList<ITavrinIdControllerObserver>& observers)
    : m_widget(widget), m_observers(observers)
{
}

bool ShowCloseFilter::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_widget) {
        if (event->type() == QEvent::Show)
            m_observers.Execute(&ITavrinIdControllerObserver::OnShowTavrinIdWidget);
        else if (event->type() == QEvent::Hide)
            m_observers.Execute(&ITavrinIdControllerObserver::OnCloseTavrinIdWidget);
    }
    // The base class returns false, so the event goes on to the widget.
    return QObject::eventFilter(object, event);
}

struct TavrinIdProxy::Impl {
    // Declared before the filter, which refers to it; members are destroyed in reverse order, so
    // the filter goes first.
    Core::EventHandlerList<ITavrinIdControllerObserver> observers;
    std::shared_ptr<IIPCController> ipc;
    std::shared_ptr<App::IInternetConnectionChecker> checker;
    std::shared_ptr<App::ILinksManager> links;
    std::shared_ptr<App::ICustomizationManager> customization;
    QWidget* parent = nullptr;
    // Becomes null by itself when Qt deletes the widget, for instance along with its parent.
    QPointer<QWidget> widget;
    std::unique_ptr<ShowCloseFilter> filter;
};

TavrinIdProxy::TavrinIdProxy(const std::shared_ptr<IIPCController>& ipc,
                             const std::shared_ptr<App::IInternetConnectionChecker>& checker,
                             const std::shared_ptr<App::ILinksManager>& links,
                             const std::shared_ptr<App::ICustomizationManager>& customization,
                             const std::shared_ptr<App::IApplicationRegistryProvider>&, QWidget* parent)
    : m_impl(MakePropagateConst<Impl>())
{
    m_impl->ipc = ipc;
    m_impl->checker = checker;
    m_impl->links = links;
    m_impl->customization = customization;
    m_impl->parent = parent;
}

TavrinIdProxy::~TavrinIdProxy()
{
    // The widget may already be gone, so it is checked before use.
    if (m_impl->widget && m_impl->filter)
        m_impl->widget->removeEventFilter(m_impl->filter.get());
    m_impl->filter.reset();
}

void TavrinIdProxy::RegisterEventHandler(ITavrinIdControllerObserver* o) { m_impl->observers.Add(o); }
void TavrinIdProxy::UnregisterEventHandler(ITavrinIdControllerObserver* o) { m_impl->observers.Remove(o); }

QWidget* TavrinIdProxy::GetWidget()
{
    // Qt::Popup makes it a window of its own despite having a parent.
    auto* widget = new QWidget(m_impl->parent, Qt::Popup);
    widget->setObjectName("TavrinIdWidget");
    auto* layout = new QVBoxLayout(widget);
    auto* label = new QLabel(QCoreApplication::translate("TavrinId", "Account sign-in is not available."), widget);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);

    // Detaches the filter from the previous widget before the next line destroys it. From then on
    // the older widget no longer notifies the observers.
    if (m_impl->widget && m_impl->filter)
        m_impl->widget->removeEventFilter(m_impl->filter.get());
    m_impl->filter = std::make_unique<ShowCloseFilter>(widget, m_impl->observers);
    widget->installEventFilter(m_impl->filter.get());
    m_impl->widget = widget;
    return widget;
}

}  // namespace Tavrin::Converter
