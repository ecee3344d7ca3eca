/*
 * Decorates a message screen's action strategy: a followed link or an e-mail sign-up is reported
 * to the hub first, then the call is forwarded unchanged. So a click counts even if the wrapped
 * strategy fails, and with nothing wrapped the result is false.
 */
#include "src/Applications/Ostrane/Statistics/NagActionHelper.h"

#include "App/Links/ILinksManager.h"
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

namespace Tavrin {

NagActionHelper::NagActionHelper(StatisticsHandler* handler, std::shared_ptr<App::NagScreen::IActionStrategy> wrapped,
                                 std::shared_ptr<App::ILinksManager> links)
    : m_handler(handler), m_wrapped(std::move(wrapped)), m_links(std::move(links))
{
}

bool NagActionHelper::OpenUrl(const Context& context, const QUrl& url)
{
    m_handler->NagLinkClicked(context.nagId, url.toString());
    return m_wrapped && m_wrapped->OpenUrl(context, url);
}

bool NagActionHelper::OpenUrlKey(const Context& context, const QString& key)
{
    // The key is turned into its address here, so both ways of opening report an address; without
    // a links manager it is empty.
    m_handler->NagLinkClicked(context.nagId, m_links ? m_links->GetUrl(key) : QString());
    return m_wrapped && m_wrapped->OpenUrlKey(context, key);
}

bool NagActionHelper::PerformCustomAction(const Context& context, const QString& name, const QVariant& data)
{
    if (name == QLatin1String("collectEmail"))
        m_handler->NagLinkClicked(context.nagId, VAR_EMAIL_SEND_CLICKED);
    return m_wrapped && m_wrapped->PerformCustomAction(context, name, data);
}

}  // namespace Tavrin
