/*
 * Picks the base data folder once, on the first GetLocations call, and keeps it for the life of
 * the process.
 */
#include "Core/AppLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Tavrin::Core {

// The environment value is taken without checking that the folder exists. The installed folder is
// considered only while a QCoreApplication exists, so an earlier first call settles on the source
// root.
AppLocations::AppLocations()
{
    const QByteArray env = qgetenv("TRANSVELOR_DATA_DIR");
    if (!env.isEmpty()) {
        m_base = ioPath(env.toStdString());
        return;
    }
    if (QCoreApplication::instance()) {
        const QString installed = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../share/transvelor");
        if (QFileInfo(installed).isDir()) {
            m_base = ioPath::from(QDir::cleanPath(installed));
            return;
        }
    }
    m_base = ioPath(std::string(TRANSVELOR_SOURCE_ROOT));
}

const AppLocations& AppLocations::GetLocations()
{
    static const AppLocations locations;
    return locations;
}

}  // namespace Tavrin::Core
