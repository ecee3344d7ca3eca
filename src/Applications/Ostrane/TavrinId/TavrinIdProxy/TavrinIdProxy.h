#pragma once
// The account widget. There is no account service of the suite on this system: the
// widget only says that sign-in is not available. Showing and hiding it still reach the
// observers. GUI thread only.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/TavrinId/ITavrinIdController.h"

#include <QObject>

#include <memory>

namespace Tavrin::App {
class IInternetConnectionChecker;
class ILinksManager;
class ICustomizationManager;
class IApplicationRegistryProvider;
}  // namespace Tavrin::App

namespace Tavrin::Converter {

class IIPCController;

// Tells the observers when the watched widget is shown or hidden; the widget still gets the event.
class ShowCloseFilter : public QObject {
public:
    ShowCloseFilter(QWidget* widget, Core::EventHandlerList<ITavrinIdControllerObserver>& observers);
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget* m_widget;
    Core::EventHandlerList<ITavrinIdControllerObserver>& m_observers;
};

class TavrinIdProxy : public ITavrinIdController {
public:
    TavrinIdProxy(const std::shared_ptr<IIPCController>& ipc,
                  const std::shared_ptr<App::IInternetConnectionChecker>& checker,
                  const std::shared_ptr<App::ILinksManager>& links,
                  const std::shared_ptr<App::ICustomizationManager>& customization,
                  const std::shared_ptr<App::IApplicationRegistryProvider>& registry, QWidget* parent);
    ~TavrinIdProxy() override;

    void RegisterEventHandler(ITavrinIdControllerObserver* observer) override;
    void UnregisterEventHandler(ITavrinIdControllerObserver* observer) override;
    QWidget* GetWidget() override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
