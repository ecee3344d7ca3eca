/*
 * Sends D-Bus requests to the file manager on the session bus and to logind on the system bus.
 * Both helpers return false when the service cannot be reached or answers with an error, and the
 * public functions pass that on or, for showing files, fall back to opening the folder. The calls
 * wait for their replies and so block the calling thread.
 */
#include "GuiUtil/SystemActions.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QUrl>

#include <glog/logging.h>

namespace Tavrin::Util {
namespace {

bool CallFileManager(const char* method, const QStringList& paths)
{
    QStringList uris;
    for (const QString& p : paths)
        uris << QUrl::fromLocalFile(p).toString();
    QDBusInterface fm("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                      QDBusConnection::sessionBus());
    if (!fm.isValid())
        return false;
    const QDBusMessage reply = fm.call(method, uris, QString());
    if (reply.type() == QDBusMessage::ErrorMessage) {
        LOG(WARNING) << "The file manager refused " << method << ": " << reply.errorMessage().toStdString();
        return false;
    }
    return true;
}

// Can<Action> answers "yes", "challenge" (the user may authorise) or "no"/"na".
bool CallLogind(const char* can, const char* action)
{
    QDBusInterface login("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                         QDBusConnection::systemBus());
    if (!login.isValid()) {
        LOG(WARNING) << "logind is not reachable: " << login.lastError().message().toStdString();
        return false;
    }
    const QDBusReply<QString> allowed = login.call(can);
    if (!allowed.isValid() || (allowed.value() != "yes" && allowed.value() != "challenge")) {
        LOG(WARNING) << can << " refused";
        return false;
    }
    // The argument is logind's interactive flag, which lets the user be asked to authorise. That
    // is why "challenge" passes the check above.
    const QDBusMessage reply = login.call(action, true);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        LOG(WARNING) << action << " refused: " << reply.errorMessage().toStdString();
        return false;
    }
    return true;
}

}  // namespace

bool ExploreFile(const QString& folder, const QStringList& files)
{
    // ShowItems gets only the files; the folder then matters just for the fallback, which opens it
    // without selecting anything.
    if (files.isEmpty() ? CallFileManager("ShowFolders", {folder}) : CallFileManager("ShowItems", files))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool TurnOffSystem() { return CallLogind("CanPowerOff", "PowerOff"); }

bool HibernateSystem() { return CallLogind("CanHibernate", "Hibernate"); }

}  // namespace Tavrin::Util
