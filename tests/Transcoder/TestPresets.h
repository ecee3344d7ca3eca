/*
 * Builds a small preset tree in memory and has Conf::Preset turn it into a preset object, so a
 * test picks container and codecs by argument and needs no preset from disk.
 */
#pragma once
// Small output presets for the model tests.
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"
#include "Conf/Preset.h"
#include "Core/Property.h"

#include <string>

namespace Tavrin::Test {

// A preset writing one video and one audio stream into the container; no audio stream
// without an audio codec.
inline Conf::IPresetPtr VideoPreset(const std::string& container = "mp4", const std::string& videoCodec = "h264",
                                    const std::string& audioCodec = "aac")
{
    using Conf::IFormatCodec;
    using Conf::IPreset;
    Core::Property root;
    root.SetChildT(IPreset::KEY_ID, container + "-test");
    root.SetChildT(IPreset::KEY_NAME, container + " test");
    root.SetChildT(IPreset::KEY_EXTENSION, container);
    // The container name is used twice: as the file extension at the root and again in the format
    // node below it. With the default "mp4" the root gets the id "mp4-test", the name "mp4 test"
    // and the extension "mp4".
    Core::Property& format = root.GetOrAddChild(Conf::IFormatFile::TAG_CONTAINER);
    format.SetChildT(Conf::IFormatFile::TAG_CONTAINER, container);
    Core::Property streams(IPreset::KEY_STREAMS, Core::Property::Type::Array);
    Core::Property video;
    video.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_VIDEO);
    Core::Property& vc = video.GetOrAddChild(IPreset::KEY_FILTER_VIDEO_CODEC);
    vc.SetChildT(IFormatCodec::TAG_CODEC_ID, videoCodec);
    vc.SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR);
    vc.SetChildT(IFormatCodec::TAG_BITRATE, std::int64_t{2000000});
    // Video goes in first, so it is the first entry of the array and audio, if there is any, the
    // second.
    streams.AddChild(video);
    if (!audioCodec.empty()) {
        Core::Property audio;
        audio.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_AUDIO);
        audio.GetOrAddChild(IPreset::KEY_FILTER_AUDIO_CODEC).SetChildT(IFormatCodec::TAG_CODEC_ID, audioCodec);
        streams.AddChild(audio);
    }
    format.SetChild(IPreset::KEY_STREAMS, streams);
    return Conf::Preset::Create(root);
}

}  // namespace Tavrin::Test
