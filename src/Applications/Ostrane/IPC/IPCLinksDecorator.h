#pragma once
// IPCLinksDecorator opens links only once initialised with a protocol (there is no
// platform process here, so it then opens them through the wrapped links manager);
// IPCLinksDecoratorEmpty passes everything through. Addresses always come from the
// wrapped links manager.
#include "src/Applications/Ostrane/IPC/IIPCLinksDecorator.h"

namespace Tavrin::App {
class ILinksManager;
}

namespace Tavrin::Converter {

class IPCLinksDecorator : public IIPCLinksDecorator {
public:
    static const char* const INIT_ERROR;
    explicit IPCLinksDecorator(std::shared_ptr<App::ILinksManager> links);
    QString GetUrl(URLKeys key) const override;
    QString GetUrl(const QString& name) const override;
    QString GenerateUrl(const QString& name, QMap<QString, QString> parameters) const override;
    void Init(const std::shared_ptr<App::IPCBaseProtocol>& protocol) override;
    void OpenUrl(URLKeys key) const override;
    void OpenUrl(const QString& url) const override;

private:
    std::shared_ptr<App::ILinksManager> m_links;
    std::shared_ptr<App::IPCBaseProtocol> m_protocol;
};

class IPCLinksDecoratorEmpty : public IIPCLinksDecorator {
public:
    explicit IPCLinksDecoratorEmpty(std::shared_ptr<App::ILinksManager> links) : m_links(std::move(links)) {}
    QString GetUrl(URLKeys key) const override;
    QString GetUrl(const QString& name) const override;
    QString GenerateUrl(const QString& name, QMap<QString, QString> parameters) const override;
    void Init(const std::shared_ptr<App::IPCBaseProtocol>&) override {}
    void OpenUrl(URLKeys key) const override;
    void OpenUrl(const QString& url) const override;

private:
    std::shared_ptr<App::ILinksManager> m_links;
};

}  // namespace Tavrin::Converter
