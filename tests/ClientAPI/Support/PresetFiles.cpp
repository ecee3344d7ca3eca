/*
 * Builds preset data for tests, either by reading the shipped catalogue from the resources folder
 * or by assembling trees from plain strings. Both routes yield Core::Property trees, which
 * WritePresetFile can gather into a PresetDocument and save. A test can therefore go from a few
 * codec ids to a real file on disk.
 */
#include "ClientAPI/Support/PresetFiles.h"

#include "ClientAPI/Details/PresetDocument.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"
#include "Core/AppLocations.h"

#include <algorithm>
#include <iterator>

namespace Tavrin::Test {

using Conf::IPreset;

ioPath ShippedPresetsPath()
{
    return Core::AppLocations::GetLocations().GetResourcesFolder() / "presets" / "Presets.json";
}

ioPath ShippedOrderPath()
{
    return Core::AppLocations::GetLocations().GetResourcesFolder() / "presets" / "PresetsOrder.json";
}

std::vector<Core::Property> ShippedPresetTrees()
{
    return ClientAPI::Details::PresetDocument::Read(ShippedPresetsPath()).presets;
}

Core::Property MakePresetTree(const std::string& id, const std::string& container, const std::vector<std::string>& tags,
                              const std::string& videoCodec, const std::string& audioCodec)
{
    Core::Property root;
    root.SetChildT(IPreset::KEY_ID, id);
    root.SetChildT(IPreset::KEY_NAME, "Preset " + id);
    // Tags are array elements with an empty name, so a tag is found by its value or position.
    Core::Property tagList(IPreset::KEY_TAGS, Core::Property::Type::Array);
    for (const std::string& tag : tags)
        tagList.AddChildT(std::string(), tag);
    root.SetChild(IPreset::KEY_TAGS, tagList);
    // The outer node and the id inside it use the same key: the container id sits at TAG_CONTAINER
    // under TAG_CONTAINER, with the streams array beside it.
    Core::Property& format = root.GetOrAddChild(Conf::IFormatFile::TAG_CONTAINER);
    format.SetChildT(Conf::IFormatFile::TAG_CONTAINER, container);
    Core::Property streams(IPreset::KEY_STREAMS, Core::Property::Type::Array);
    auto addStream = [&](const std::string& type, const std::string& key, const std::string& codec) {
        Core::Property stream;
        stream.SetChildT(IPreset::KEY_TYPE_ID, type);
        stream.GetOrAddChild(key).SetChildT(Conf::IFormatCodec::TAG_CODEC_ID, codec);
        streams.AddChild(stream);
    };
    // An empty codec id means no stream of that kind, so video "" with audio "mp3" gives a streams
    // array with one entry.
    if (!videoCodec.empty())
        addStream(IPreset::STREAM_TYPE_VIDEO, IPreset::KEY_FILTER_VIDEO_CODEC, videoCodec);
    if (!audioCodec.empty())
        addStream(IPreset::STREAM_TYPE_AUDIO, IPreset::KEY_FILTER_AUDIO_CODEC, audioCodec);
    format.SetChild(IPreset::KEY_STREAMS, streams);
    return root;
}

void WritePresetFile(const ioPath& path, const std::vector<Core::Property>& presets,
                     const std::vector<std::pair<std::string, std::vector<std::string>>>& groups)
{
    using ClientAPI::Details::PresetDocument;
    PresetDocument doc;
    doc.presets = presets;
    for (const auto& [key, tags] : groups) {
        // The position of a key in GROUP_KEYS is the index of its group in doc.groups. An unknown
        // key gives the length of GROUP_KEYS, which is left to the bounds check of at().
        const auto it = std::find(PresetDocument::GROUP_KEYS.begin(), PresetDocument::GROUP_KEYS.end(), key);
        const auto g = static_cast<std::size_t>(std::distance(PresetDocument::GROUP_KEYS.begin(), it));
        for (const std::string& tag : tags)
            doc.groups.at(g).push_back({tag, "Name of " + tag});
    }
    doc.Write(path);
}

}  // namespace Tavrin::Test
