/*
 * Turns an id into a file name in the autostart folder and writes, checks or deletes the desktop
 * entry there. The launcher object holds no state: each call works out the path again and looks at
 * the disk.
 */
#include "Util/AutoLauncher.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

#include <glog/logging.h>

namespace Tavrin::Util {

QString DesktopExecLine(const QString& executable, const QStringList& arguments)
{
    QStringList parts;
    for (const QString& arg : QStringList{executable} + arguments) {
        QString quoted;
        for (const QChar c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        // The order matters: doubling must follow the quoting loop so that it also covers the
        // backslashes added there. The argument $5% becomes \$5%%, then \\$5%%, and a single
        // backslash ends up as four.
        quoted.replace("%", "%%");
        // The string-value escape applies on top of the quoting: every backslash doubles.
        quoted.replace("\\", "\\\\");
        // A line break would end the Exec line early and let the rest be read as another key.
        quoted.remove(QRegularExpression("[\\r\\n]"));
        parts << '"' + quoted + '"';
    }
    return parts.join(' ');
}

QString AutostartFileName(const QString& id)
{
    QString name = id;
    name.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
    // Avoids a nameless or hidden file: an empty id gives "entry.desktop" and ".foo" gives
    // "entry.foo.desktop".
    if (name.isEmpty() || name.startsWith('.'))
        name.prepend("entry");
    return name + ".desktop";
}

namespace {

class XdgAutostart : public IAutoLauncher {
public:
    bool isRegistered(const QString& id) const override
    {
        const QString path = File(id);
        if (!QFile::exists(path))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            if (line.trimmed().compare("Hidden=true", Qt::CaseInsensitive) == 0)
                return false;
        }
        return true;
    }

    void Register(const QString& id, const QString& executable, const QStringList& arguments) override
    {
        QDir().mkpath(Folder());
        // QSaveFile writes to a temporary file and replaces the entry on commit, so a failed write
        // leaves the earlier entry intact.
        QSaveFile file(File(id));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            LOG(WARNING) << "Cannot write the login item " << id.toStdString();
            return;
        }
        QString name = id;
        name.remove(QRegularExpression("[\\r\\n]"));
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << DesktopExecLine(executable, arguments)
            << "\nX-GNOME-Autostart-enabled=true\n";
        // The stream buffers its text, which must reach the file before commit.
        out.flush();
        if (!file.commit())
            LOG(WARNING) << "Cannot write the login item " << id.toStdString();
    }

    void unregister(const QString& id) override
    {
        // An entry that does not exist is not an error and logs nothing.
        if (QFile::exists(File(id)) && !QFile::remove(File(id)))
            LOG(WARNING) << "Cannot remove the login item " << id.toStdString();
    }

private:
    static QString Folder()
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("autostart");
    }
    static QString File(const QString& id) { return QDir(Folder()).filePath(AutostartFileName(id)); }
};

}  // namespace

std::shared_ptr<IAutoLauncher> GetAutoLauncherImpl(int) { return std::make_shared<XdgAutostart>(); }

}  // namespace Tavrin::Util
