#pragma once
// This machine's identifier for usage events: a SHA-256 of the systemd machine id and a
// salt made once per installation, so the raw machine id never leaves this process.
#include <QByteArray>
#include <QString>

#include <functional>

namespace Tavrin::Tracking {

// The salt is read with loadSalt and, when empty, made from the system's random source
// and handed to storeSalt. machineIdFile empty: /etc/machine-id, then /var/lib/dbus/machine-id.
QString HashedHardwareId(const std::function<QByteArray()>& loadSalt, const std::function<void(const QByteArray&)>& storeSalt,
                         const QString& machineIdFile = QString());

}  // namespace Tavrin::Tracking
