#pragma once
// Turns link keys (or their names) into addresses and opens them. Addresses come only
// from configuration; a key without one gives an empty address and opens nothing.
#include "App/Links/URLKeys.h"

#include <QMap>
#include <QString>

namespace Tavrin::App {

class ILinksManager {
public:
    virtual ~ILinksManager() = default;
    virtual QString GetUrl(URLKeys key) const = 0;
    virtual QString GetUrl(const QString& name) const = 0;
    virtual void OpenUrl(URLKeys key) const = 0;
    virtual void OpenUrl(const QString& nameOrUrl) const = 0;
    // The address of the name (or the text itself when it is an address) with the
    // parameters appended as a percent-encoded query.
    virtual QString GenerateUrl(const QString& nameOrUrl, const QMap<QString, QString>& parameters) const = 0;
};

}  // namespace Tavrin::App
