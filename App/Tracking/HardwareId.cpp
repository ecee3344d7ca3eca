/*
 * Derives an identifier that stays the same while the salt and the machine id do, and changes when
 * either does. The salt is loaded or made first and the machine id read after it, so a new salt is
 * stored even when no machine id is found and the result is empty.
 */
#include "App/Tracking/HardwareId.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

namespace Tavrin::Tracking {

namespace {

// The first candidate that opens and is not blank after trimming wins. A file named by the caller
// replaces both defaults, with no falling back to them.
QByteArray ReadMachineId(const QString& machineIdFile)
{
    const QStringList candidates = machineIdFile.isEmpty()
                                       ? QStringList{QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")}
                                       : QStringList{machineIdFile};
    for (const QString& candidate : candidates) {
        QFile file(candidate);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray id = file.readAll().trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    return {};
}

}  // namespace

QString HashedHardwareId(const std::function<QByteArray()>& loadSalt, const std::function<void(const QByteArray&)>& storeSalt,
                         const QString& machineIdFile)
{
    QByteArray salt = loadSalt ? loadSalt() : QByteArray();
    if (salt.isEmpty()) {
        // Four 32-bit words give 16 random bytes, which become 32 hex characters.
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        salt = QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex();
        if (storeSalt)
            storeSalt(salt);
    }
    const QByteArray machineId = ReadMachineId(machineIdFile);
    if (machineId.isEmpty())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(salt + ':' + machineId, QCryptographicHash::Sha256).toHex());
}

}  // namespace Tavrin::Tracking
