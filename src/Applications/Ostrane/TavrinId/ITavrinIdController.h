#pragma once
// The account sign-in widget of the suite and the notifications of its showing and hiding.
#include "Core/EventHandlerList.h"

class QWidget;

namespace Tavrin::Converter {

class ITavrinIdControllerObserver {
public:
    virtual void OnShowTavrinIdWidget() {}
    virtual void OnCloseTavrinIdWidget() {}
    virtual ~ITavrinIdControllerObserver() = default;
};

class ITavrinIdController : public Core::EventPublisher<ITavrinIdControllerObserver> {
public:
    ~ITavrinIdController() override = default;
    // A widget made for this call; its Qt parent owns it.
    virtual QWidget* GetWidget() = 0;
};

}  // namespace Tavrin::Converter
