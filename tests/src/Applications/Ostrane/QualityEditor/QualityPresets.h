/*
 * Builds output presets in memory as property trees and hands them to Conf::Preset::Create. Both
 * functions lay out the same tree: id, name and extension at the root, a container node below it,
 * and in that an array with a single stream, which holds the codec node. They differ in the
 * stream's type and in the bitrate settings.
 */
#pragma once
// Output presets of the kinds the quality editors tell apart: sound only, a still image.
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"
#include "Conf/Preset.h"
#include "Core/Property.h"

#include <string>

namespace Tavrin::Test {

// A preset writing one audio stream, constant bitrate unless bitrate is 0 (automatic).
inline Conf::IPresetPtr AudioPreset(const std::string& container, const std::string& codec, std::int64_t bitrate = 128000)
{
    using Conf::IFormatCodec;
    using Conf::IPreset;
    Core::Property root;
    // The bitrate is not part of the id: mp3 at 64000 and at 128000 both give mp3-mp3-audio.
    root.SetChildT(IPreset::KEY_ID, container + "-" + codec + "-audio");
    root.SetChildT(IPreset::KEY_NAME, container + " audio");
    root.SetChildT(IPreset::KEY_EXTENSION, container);
    // A reference into root, so what is set on it lands in the tree. The same key names this node
    // and the value inside it.
    Core::Property& format = root.GetOrAddChild(Conf::IFormatFile::TAG_CONTAINER);
    format.SetChildT(Conf::IFormatFile::TAG_CONTAINER, container);
    Core::Property streams(IPreset::KEY_STREAMS, Core::Property::Type::Array);
    Core::Property audio;
    audio.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_AUDIO);
    Core::Property& ac = audio.GetOrAddChild(IPreset::KEY_FILTER_AUDIO_CODEC);
    ac.SetChildT(IFormatCodec::TAG_CODEC_ID, codec);
    if (bitrate > 0) {
        ac.SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR);
        ac.SetChildT(IFormatCodec::TAG_BITRATE, bitrate);
    } else {
        ac.SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
    }
    // The tree is closed from the inside out, the stream first and then the array, so the order
    // holds even if these calls copy their argument.
    streams.AddChild(audio);
    format.SetChild(IPreset::KEY_STREAMS, streams);
    return Conf::Preset::Create(root);
}

// A still-image preset: one video stream of the codec in the image container.
inline Conf::IPresetPtr ImagePreset(const std::string& container = "jpg", const std::string& codec = "mjpeg")
{
    using Conf::IFormatCodec;
    using Conf::IPreset;
    Core::Property root;
    root.SetChildT(IPreset::KEY_ID, container + "-image");
    root.SetChildT(IPreset::KEY_NAME, container + " image");
    root.SetChildT(IPreset::KEY_EXTENSION, container);
    Core::Property& format = root.GetOrAddChild(Conf::IFormatFile::TAG_CONTAINER);
    format.SetChildT(Conf::IFormatFile::TAG_CONTAINER, container);
    Core::Property streams(IPreset::KEY_STREAMS, Core::Property::Type::Array);
    Core::Property video;
    video.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_VIDEO);
    Core::Property& vc = video.GetOrAddChild(IPreset::KEY_FILTER_VIDEO_CODEC);
    vc.SetChildT(IFormatCodec::TAG_CODEC_ID, codec);
    // No quality is stored, so an editor opened on this preset starts from a default, 80 in the
    // wiring test.
    vc.SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
    streams.AddChild(video);
    format.SetChild(IPreset::KEY_STREAMS, streams);
    return Conf::Preset::Create(root);
}

}  // namespace Tavrin::Test
