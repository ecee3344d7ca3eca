/*
 * Takes pictures from a video in two ways and writes them to disk. SaveSnapshot extracts a frame
 * straight from the source file, while OutputPicture runs the frame through the filters of the
 * item's output view. Both turn exceptions into a logged failure, and SavePicture does the writing
 * for SaveSnapshot and for pictures the caller already holds.
 */
#include "src/Applications/Ostrane/SingleItemJobs/Snapshot.h"

#include "App/Settings/ISettingsManager.h"
#include "Engine/FrameExtractor.h"
#include "Shared/ImplNames.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/ViewStreams.h"
#include "Transcoder/Runner/FrameExtractor.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>

#include <glog/logging.h>

#include <exception>
#include <map>

namespace Tavrin::Converter {
namespace {

// The next snapshot is proposed in the same format and folder.
void Remember(App::ISettingsManager& settings, const QString& target)
{
    // For "/pics/a.b.png" this stores "png", the part after the last dot, and "/pics".
    const QFileInfo info(target);
    settings.SetString(Settings::snapshotFormat, info.suffix().toStdString());
    settings.SetString(Settings::snapshotDestinationPath, info.absolutePath().toStdString());
}

}  // namespace

bool Snapshot::SaveSnapshot(const ioPath& source, std::int64_t time, const QString& target)
{
    QImage image;
    try {
        Details::FrameExtractor extractor;
        extractor.Init(source);
        extractor.SetSettings(Entity::FrameExtractorSettings{Proc::ImplNames::FFMPEG, 0});
        image = extractor.ExtractFrame(time);
    } catch (const std::exception& e) {
        LOG(WARNING) << "No snapshot of " << source << ": " << e.what();
        return false;
    }
    // No settings are passed, so nothing is remembered here; SaveSnapshotAndRemember does that
    // itself. A null image is turned down by SavePicture.
    return SavePicture(image, target);
}

// Asks for the streams as the output view plays them, then opens the video stream's file with that
// stream's filters, so the Processed frame carries the edits.
QImage Snapshot::OutputPicture(const DataItem& item, std::int64_t time)
{
    try {
        const Engine::ViewStreams streams = Runner::GetViewStreams(item, Proc::PLAY_MODE_OUTPUT_VIEW, {});
        // An item without video gives a null picture and no log entry.
        if (!streams.video)
            return {};
        Engine::FrameExtractor extractor;
        extractor.Open(streams.video->path, streams.video->streamIndex);
        extractor.SetFilters(streams.video->filters);
        return extractor.ExtractFrame(time, Engine::FrameKind::Processed);
    } catch (const std::exception& e) {
        LOG(WARNING) << "No output picture of item " << item.GetUid() << ": " << e.what();
        return {};
    }
}

bool Snapshot::SavePicture(const QImage& picture, const QString& target, App::ISettingsManager* settings)
{
    if (picture.isNull())
        return false;
    // No format is passed, so QImage picks it from the target's suffix; an unsupported suffix
    // fails here.
    if (!picture.save(target)) {
        LOG(WARNING) << "The snapshot could not be written to " << target.toStdString();
        return false;
    }
    if (settings)
        Remember(*settings, target);
    return true;
}

bool Snapshot::SaveSnapshotAndRemember(App::ISettingsManager& settings, const ioPath& source, std::int64_t time,
                                       const QString& target)
{
    if (!SaveSnapshot(source, time, target))
        return false;
    Remember(settings, target);
    return true;
}

// For "png" the rows come out as png, bmp, jpg, tiff, all files. An extension without a row leaves
// the default order.
QString Snapshot::GetExtFilter(const QString& extension)
{
    static const QString separator = ";;";
    // The map's key order is the order of the dialog's rows. It is built at each call because the
    // row put first is erased from it.
    std::map<QString, QString> rows{
        {"bmp", QCoreApplication::translate("QObject", "Standart Windows Bitmap (*.bmp)")},
        {"jpg", QCoreApplication::translate("QObject", "Joint Photographic Expert Group (*.jpg)")},
        {"png", QCoreApplication::translate("QObject", "Portable Network Graphics (*.png)")},
        {"tiff", QCoreApplication::translate("QObject", "Tagget-image File (*.tiff)")},
    };
    QString filter;
    if (const auto own = rows.find(extension); own != rows.end()) {
        filter += own->second + separator;
        rows.erase(own);
    }
    for (const auto& row : rows)
        filter += row.second + separator;
    return filter + QCoreApplication::translate("QObject", "All files (*.*)");
}

}  // namespace Tavrin::Converter
