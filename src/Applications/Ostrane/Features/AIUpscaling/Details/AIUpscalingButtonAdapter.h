#pragma once
// The main window's upscaling button as the feature's button presenter. The button must
// outlive the adapter.
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingButtonPresenter.h"

#include <QObject>
#include <QPointer>

namespace Tavrin::GUI {
class IconButton;
}

namespace Tavrin::Converter::AIUpscaling::Details {

class AIUpscalingButtonAdapter : public QObject, public UseCases::IAIUpscalingButtonPresenter {
    Q_OBJECT
public:
    explicit AIUpscalingButtonAdapter(GUI::IconButton* button);

    void RegisterEventHandler(UseCases::IAIUpscalingButtonPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IAIUpscalingButtonPresenterObserver* observer) override;
    void Apply() override;
    void Reset() override;
    void SetMarker(bool on);

private:
    QPointer<GUI::IconButton> m_button;
    Core::EventHandlerList<UseCases::IAIUpscalingButtonPresenterObserver> m_observers;
};

}  // namespace Tavrin::Converter::AIUpscaling::Details
