/*
 * Surrounds a show strategy with two reports to the statistics hub: the request before the screen
 * runs, and the switch-off after it returns, if the trigger is then off. Placement and parent
 * lookup are only forwarded.
 */
#include "src/Applications/Ostrane/Statistics/NagShowHelper.h"

#include "App/NagScreen/IManager.h"
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

namespace Tavrin {

NagShowHelper::NagShowHelper(StatisticsHandler* handler, std::shared_ptr<App::NagScreen::IShowStrategy> wrapped,
                             std::weak_ptr<App::NagScreen::IManager> manager)
    : m_handler(handler), m_wrapped(std::move(wrapped)), m_manager(std::move(manager))
{
}

QWidget* NagShowHelper::ParentFor(const QString& trigger) { return m_wrapped ? m_wrapped->ParentFor(trigger) : nullptr; }

void NagShowHelper::Place(QWidget& screen)
{
    if (m_wrapped)
        m_wrapped->Place(screen);
}

int NagShowHelper::ShowNag(const QString& trigger, QDialog& screen)
{
    m_handler->NagShowRequested(trigger);
    // With nothing wrapped, the interface's own ShowNag runs; the qualified call bypasses this
    // override and cannot recurse.
    const int result = m_wrapped ? m_wrapped->ShowNag(trigger, screen) : IShowStrategy::ShowNag(trigger, screen);
    const std::shared_ptr<App::NagScreen::IManager> manager = m_manager.lock();
    if (manager && manager->isTriggerSwitchedOff(trigger))
        m_handler->NagDontShowRequested(trigger);
    return result;
}

}  // namespace Tavrin
