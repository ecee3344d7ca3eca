#pragma once
// Media and presets of the crop and rotate tests: clips made once per test program with the
// ffmpeg command line, presets from the shipped catalogue.
#include "Conf/IPreset.h"
#include "Transcoder/DataItem.h"

#include <QString>

#include <memory>
#include <string>

namespace Tavrin::Test {

// 1 frame, 1920x1080, H.264.
QString Clip1080p();
// 1 s, 320x240, H.264: red top-left, green top-right, blue bottom-left, yellow bottom-right.
QString QuadrantClip();
// A catalogue preset ("mp4_h264_hd" outputs 1280x720 from 1080p, "mp4_h264_original" the source size).
Conf::IPresetPtr CataloguePreset(const std::string& id);
// The file loaded as an item of the list, shared as the model shares it.
std::shared_ptr<DataItem> LoadedItem(const QString& path, const std::string& presetId);

}  // namespace Tavrin::Test
