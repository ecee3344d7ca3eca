#include "src/Applications/Ostrane/Statistics/NagActionHelper.h"

#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

namespace Tavrin {

NagActionHelper::NagActionHelper(StatisticsHandler* handler, std::shared_ptr<App::NagScreen::IActionStrategy> wrapped)
    : m_handler(handler), m_wrapped(std::move(wrapped))
{
}

void NagActionHelper::Run(const QString& trigger, const QString& action)
{
    if (action == QLatin1String("collectEmail"))
        m_handler->NagLinkClicked(trigger, VAR_EMAIL_SEND_CLICKED);
    if (m_wrapped)
        m_wrapped->Run(trigger, action);
}

}  // namespace Tavrin
