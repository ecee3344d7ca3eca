#pragma once
// Login items of the user's session: XDG autostart entries in ~/.config/autostart.
// An entry is registered when its file exists and is not Hidden=true. Failures are logged.
#include <QString>
#include <QStringList>

#include <memory>

namespace Tavrin::Util {

class IAutoLauncher {
public:
    virtual ~IAutoLauncher() = default;
    virtual bool isRegistered(const QString& id) const = 0;
    virtual void Register(const QString& id, const QString& executable, const QStringList& arguments) = 0;
    virtual void unregister(const QString& id) = 0;
};

// Type 0: the session's autostart folder.
std::shared_ptr<IAutoLauncher> GetAutoLauncherImpl(int type);

// The Exec line of a desktop entry, as the desktop-entry format requires: each argument
// quoted with ", `, $ and \ escaped and % doubled, then every backslash doubled for the
// string escape; line breaks are dropped.
QString DesktopExecLine(const QString& executable, const QStringList& arguments);
// The file name of an entry: the id with anything but letters, digits, '-', '_' and '.' replaced.
QString AutostartFileName(const QString& id);

}  // namespace Tavrin::Util
