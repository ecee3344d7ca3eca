#pragma once
// The player's snapshot: the source frame under the playback position saved as a picture.
// On the calling thread; keeps no state.
#include "Core/ioPath.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::App {
class ISettingsManager;
}

namespace Tavrin::Converter {

class Snapshot {
public:
    // Writes the frame at time (µs) of the source into target, in the format of the
    // target's suffix. False when no frame could be had or the picture was not written.
    static bool SaveSnapshot(const ioPath& source, std::int64_t time, const QString& target);
    // SaveSnapshot, and only when it wrote the picture remembers the target's suffix and
    // folder as the next snapshot's format and folder.
    static bool SaveSnapshotAndRemember(App::ISettingsManager& settings, const ioPath& source, std::int64_t time,
                                        const QString& target);
    // Writes a picture already at hand (the Output view's, with the item's edits); remembers
    // as SaveSnapshotAndRemember does when settings are given and it was written.
    static bool SavePicture(const QImage& picture, const QString& target, App::ISettingsManager* settings = nullptr);
    // The Output view's picture of the item at time (µs of the output), with every edit of the
    // item, as the conversion writes it; null when it could not be had.
    static QImage OutputPicture(const DataItem& item, std::int64_t time);
    // The save dialog's filters: the extension's own first (exact match), the others in
    // the order bmp, jpg, png, tiff, then all files; joined by ";;".
    static QString GetExtFilter(const QString& extension);
};

}  // namespace Tavrin::Converter
