/*
 * Turns clicks on the wrapped button into OnClicked for the observers, and Apply and Reset into
 * setting and clearing its marker.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingButtonAdapter.h"

#include "Gui/IconButton.h"

namespace Tavrin::Converter::AIUpscaling::Details {

AIUpscalingButtonAdapter::AIUpscalingButtonAdapter(GUI::IconButton* button) : m_button(button)
{
    // A null button is accepted: nothing is connected and the marker calls have no effect.
    if (button)
        connect(button, &QAbstractButton::clicked, this, [this] {
            m_observers.ForEach([](UseCases::IAIUpscalingButtonPresenterObserver* o) { o->OnClicked(); });
        });
}

void AIUpscalingButtonAdapter::RegisterEventHandler(UseCases::IAIUpscalingButtonPresenterObserver* o) { m_observers.Add(o); }
void AIUpscalingButtonAdapter::UnregisterEventHandler(UseCases::IAIUpscalingButtonPresenterObserver* o) { m_observers.Remove(o); }
void AIUpscalingButtonAdapter::Apply() { SetMarker(true); }
void AIUpscalingButtonAdapter::Reset() { SetMarker(false); }

void AIUpscalingButtonAdapter::SetMarker(bool on)
{
    // The QPointer turns null when the button is deleted, so a late Apply or Reset is skipped.
    if (m_button)
        m_button->SetMarker(on);
}

}  // namespace Tavrin::Converter::AIUpscaling::Details
