#pragma once
// A links manager that opens links through the platform once initialised with its protocol.
#include "App/Links/URLKeys.h"

#include <QMap>
#include <QString>

#include <memory>

namespace Tavrin::App {
class IPCBaseProtocol;
}

namespace Tavrin::Converter {

class IIPCLinksDecorator {
public:
    virtual ~IIPCLinksDecorator() = default;
    virtual QString GetUrl(URLKeys key) const = 0;
    virtual QString GetUrl(const QString& name) const = 0;
    virtual QString GenerateUrl(const QString& name, QMap<QString, QString> parameters) const = 0;
    virtual void Init(const std::shared_ptr<App::IPCBaseProtocol>& protocol) = 0;
    virtual void OpenUrl(URLKeys key) const = 0;
    virtual void OpenUrl(const QString& url) const = 0;
};

}  // namespace Tavrin::Converter
