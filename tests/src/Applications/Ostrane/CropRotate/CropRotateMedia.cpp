/*
 * Draws synthetic clips with the ffmpeg command line, takes presets from the catalogue and joins
 * the two into loaded items. Clip paths and the preset store live in function statics, so they are
 * made on the first call and shared by later callers in the same process. Tests must therefore
 * leave the clip files as they are. A failed ffmpeg run is remembered too: the path stays empty
 * for the rest of the run.
 */
#include "CropRotateMedia.h"

#include "ClientAPI/PresetStorage.h"
#include "Core/AppLocations.h"
#include "support/MediaFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

// Waits up to 60 seconds. On failure it records a test failure with ffmpeg's own message and
// returns an empty path, without ending the test that asked.
QString Make(const QString& name, const QStringList& args)
{
    const QString out = MediaFixture::Folder() + "/" + name;
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args + QStringList{out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg could not make " << name.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return out;
}

}  // namespace

QString Clip1080p()
{
    // 25 frames a second for 0.04 seconds gives 25 * 0.04 = 1 frame.
    static const QString path = Make("clip1080p.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=0.04",
                                                      "-c:v", "libx264", "-preset", "ultrafast"});
    return path;
}

QString QuadrantClip()
{
    static const QString path =
        Make("quadrants.mp4", {"-f", "lavfi", "-i",
                               "color=red:size=320x240:rate=25:duration=1,"
                               "drawbox=x=160:y=0:w=160:h=120:color=lime:t=fill,"
                               "drawbox=x=0:y=120:w=160:h=120:color=blue:t=fill,"
                               "drawbox=x=160:y=120:w=160:h=120:color=yellow:t=fill",
                               "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    return path;
}

Conf::IPresetPtr CataloguePreset(const std::string& id)
{
    static const auto store = [] {
        auto s = ClientAPI::PresetStorage::Create();
        // Static, so the folder given to the store for user presets is not removed when this
        // lambda returns.
        static QTemporaryDir userDir;
        const ioPath presets = Core::AppLocations::GetLocations().GetResourcesFolder() / "presets" / "Presets.json";
        s->LoadPresets(presets, ioPath::from(userDir.filePath("User.json")));
        return s;
    }();
    auto preset = store->GetPreset(id);
    // An unknown id is reported as a failure, but the null preset is still returned to the caller.
    EXPECT_TRUE(preset) << id;
    return preset;
}

std::shared_ptr<DataItem> LoadedItem(const QString& path, const std::string& presetId)
{
    auto item = std::make_shared<DataItem>(ioPath::from(path), CataloguePreset(presetId));
    // Called directly on the item, so no model or extraction queue is needed.
    item->ExtractStreamsInfo();
    return item;
}

}  // namespace Tavrin::Test
