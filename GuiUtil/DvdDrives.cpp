/*
 * Finds video DVDs by looking at the top folders of each mounted volume, and gives a disc's label
 * in a form ready to append to other text.
 */
#include "GuiUtil/DvdDrives.h"

#include <QDir>
#include <QStorageInfo>

namespace Tavrin::Util {

std::vector<ioPath> MountedDVD()
{
    std::vector<ioPath> discs;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QDir root(volume.rootPath());
        const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (folders.contains(QStringLiteral("VIDEO_TS"), Qt::CaseInsensitive))
            discs.push_back(ioPath::from(volume.rootPath()));
    }
    return discs;
}

QString DVDLabel(const ioPath& root)
{
    const QStorageInfo volume(root.toQString());
    // QStorageInfo resolves a path inside a volume to that volume, so the roots are compared: a
    // plain folder gets no label.
    if (!volume.isValid() || QDir::cleanPath(volume.rootPath()) != QDir::cleanPath(root.toQString()))
        return {};
    // A volume named FILM gives " (FILM)", with the leading space.
    return volume.name().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(volume.name());
}

}  // namespace Tavrin::Util
