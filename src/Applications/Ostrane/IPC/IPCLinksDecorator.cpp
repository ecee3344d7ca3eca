/*
 * Wraps a links manager and answers address queries straight from it. In IPCLinksDecorator a
 * stored protocol acts as a gate for opening: OpenUrl logs and does nothing until Init has
 * supplied one, then calls the wrapped manager. Both classes use that manager without a check, so
 * it must not be null.
 */
#include "src/Applications/Ostrane/IPC/IPCLinksDecorator.h"

#include "App/Links/ILinksManager.h"

#include <glog/logging.h>

namespace Tavrin::Converter {

const char* const IPCLinksDecorator::INIT_ERROR = "Error init IPCLinksDecorator";

IPCLinksDecorator::IPCLinksDecorator(std::shared_ptr<App::ILinksManager> links) : m_links(std::move(links)) {}
QString IPCLinksDecorator::GetUrl(URLKeys key) const { return m_links->GetUrl(key); }
QString IPCLinksDecorator::GetUrl(const QString& name) const { return m_links->GetUrl(name); }
QString IPCLinksDecorator::GenerateUrl(const QString& name, QMap<QString, QString> parameters) const
{
    return m_links->GenerateUrl(name, parameters);
}

void IPCLinksDecorator::Init(const std::shared_ptr<App::IPCBaseProtocol>& protocol)
{
    // A null protocol is logged and leaves one stored earlier in place, so a failed call does not
    // close the gate again.
    if (!protocol) {
        LOG(WARNING) << INIT_ERROR;
        return;
    }
    m_protocol = protocol;
}

void IPCLinksDecorator::OpenUrl(URLKeys key) const
{
    // Tested on each call, so links asked for before Init are dropped, not kept for later.
    if (!m_protocol) {
        LOG(WARNING) << INIT_ERROR;
        return;
    }
    m_links->OpenUrl(key);
}

void IPCLinksDecorator::OpenUrl(const QString& url) const
{
    if (!m_protocol) {
        LOG(WARNING) << INIT_ERROR;
        return;
    }
    m_links->OpenUrl(url);
}

QString IPCLinksDecoratorEmpty::GetUrl(URLKeys key) const { return m_links->GetUrl(key); }
QString IPCLinksDecoratorEmpty::GetUrl(const QString& name) const { return m_links->GetUrl(name); }
QString IPCLinksDecoratorEmpty::GenerateUrl(const QString& name, QMap<QString, QString> parameters) const
{
    return m_links->GenerateUrl(name, parameters);
}
// No gate here: this class ignores Init, so links open from the start.
void IPCLinksDecoratorEmpty::OpenUrl(URLKeys key) const { m_links->OpenUrl(key); }
void IPCLinksDecoratorEmpty::OpenUrl(const QString& url) const { m_links->OpenUrl(url); }

}  // namespace Tavrin::Converter
