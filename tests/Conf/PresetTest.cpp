/*
 * Checks how presets are read from property trees and turned into output settings. Two helpers
 * build stream nodes, a third wraps them into a whole preset tree, and the result goes to
 * Preset::Create. The tests then question the preset itself, the typed video and audio settings
 * read from it, or the functions that tell what kind of preset it is. Bad input is made by taking
 * nodes out of a good tree, which ties a failure to the missing node.
 */
#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/OutputSettings.h"
#include "Conf/Preset.h"
#include "Conf/PresetKinds.h"
#include "Core/PropertySerializer.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"

#include <gtest/gtest.h>

using namespace Tavrin;
using namespace Tavrin::Conf;
using Core::Property;

namespace {

// The values are repeated as expectations in the tests below, so a change here has to be made
// there too. Quality is given with no bitrate, which is why the settings read from this stream
// must leave the bitrate unset.
Property VideoStream()
{
    Property stream;
    stream.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_VIDEO);
    Property& codec = stream.GetOrAddChild(IPreset::KEY_FILTER_VIDEO_CODEC);
    codec.SetChildT(IFormatCodec::TAG_CODEC_ID, IFormatCodecVideo::CODEC_ID_H264);
    codec.SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_VBR);
    codec.SetChildT(IFormatCodec::TAG_QUALITY, 20);
    codec.GetOrAddChild(IFormatCodec::TAG_CODEC_OPTIONS_ENCODE).SetChildT("preset", "fast");
    Property& fps = codec.GetOrAddChild(IFormatCodecVideo::TAG_FPS);
    fps.SetChildT(IFormatCodecVideo::TAG_NUM, 25);
    fps.SetChildT(IFormatCodecVideo::TAG_DEN, 1);
    // The size sits two nodes below the stream, beside the codec node; the tests reach the same
    // node by path, so the nesting must stay as it is.
    Property& resize = stream.GetOrAddChild(Proc::IFilterResize::CLASS_ID).GetOrAddChild(Proc::IResize::CLASS_ID);
    resize.SetChildT(Proc::IResize::FRAME_SIZE_MODE, Proc::IResize::FRAME_SIZE_CUSTOM);
    resize.SetChildT(IFormatCodecVideo::TAG_WIDTH, 1280);
    resize.SetChildT(IFormatCodecVideo::TAG_HEIGHT, 720);
    resize.SetChildT(Proc::IResize::MODE, Proc::IResize::MODE_SMART_FIT);
    return stream;
}

Property AudioStream()
{
    Property stream;
    stream.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_AUDIO);
    Property& codec = stream.GetOrAddChild(IPreset::KEY_FILTER_AUDIO_CODEC);
    codec.SetChildT(IFormatCodec::TAG_CODEC_ID, IFormatCodecAudio::CODEC_ID_AAC);
    codec.SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR);
    codec.SetChildT(IFormatCodec::TAG_BITRATE, 192000);
    codec.SetChildT(IFormatCodecAudio::TAG_SAMPLE_RATE, 48000);
    codec.SetChildT(IFormatCodecAudio::TAG_LAYOUT, "stereo");
    return stream;
}

// The container name feeds the id, the name, a tag and the format node, so one argument is enough
// to tell presets apart: "mp4" gives "id-mp4" and "Name mp4". The streams are taken by value
// because they are moved into the tree.
Property GivenPresetTree(const std::string& container, std::vector<Property> streams)
{
    Property root("preset");
    root.SetChildT(IPreset::KEY_ID, "id-" + container);
    root.SetChildT(IPreset::KEY_NAME, "Name " + container);
    Property& tags = root.SetChild(IPreset::KEY_TAGS, Property("", Property::Type::Array));
    tags.AddChildT("", IPreset::FORMAT_TAG_PREFIX + container);
    tags.AddChildT("", IPreset::KEY_DEFAULT_PRESET);
    Property& format = root.GetOrAddChild(IFormatFile::TAG_CONTAINER);
    format.SetChildT(IFormatFile::TAG_CONTAINER, container);
    format.SetChildT(IFormatCodec::TAG_GLOBAL_HEADER, true);
    // The streams are added without a key, so the position is the address: the first one is found
    // at "$$STREAMS$$/0".
    Property& list = format.SetChild(IPreset::KEY_STREAMS, Property("", Property::Type::Array));
    for (Property& s : streams)
        list.AddChild(std::move(s));
    return root;
}

}  // namespace

TEST(PresetTest, ReadsItsFieldsAndStreams)
{
    const IPresetPtr preset = Preset::Create(GivenPresetTree("mp4", {VideoStream(), AudioStream()}));
    EXPECT_EQ(preset->GetId(), "id-mp4");
    EXPECT_EQ(preset->GetName(), "Name mp4");
    EXPECT_EQ(preset->GetBaseId(), "");
    // Neither a format name nor an extension was put in the tree, so both results must come from
    // the "mp4" given elsewhere in it.
    EXPECT_EQ(preset->GetFormatName(), "MP4");
    EXPECT_EQ(preset->GetOutputExtension(), "mp4");
    EXPECT_EQ(preset->GetContainer(), "mp4");
    EXPECT_EQ(preset->GetTags(), (std::vector<std::string>{IPreset::FORMAT_TAG_PREFIX + "mp4", IPreset::KEY_DEFAULT_PRESET}));
    EXPECT_TRUE(preset->HasKey(IPreset::KEY_DEFAULT_PRESET));
    EXPECT_FALSE(preset->IsUserPreset());
    ASSERT_EQ(preset->GetStreamCount(), 2u);
    EXPECT_EQ(preset->GetStreamKind(0), IPreset::STREAM_KIND_VIDEO);
    EXPECT_EQ(preset->GetStreamKind(1), IPreset::STREAM_KIND_AUDIO);
    EXPECT_EQ(preset->GetStreamTypeName(1), IPreset::STREAM_TYPE_AUDIO);
    EXPECT_THROW(preset->GetStream(2), Core::PropertyException);

    // Paths into the preset start at its format node.
    const std::string path = IPreset::KEY_STREAMS + "/0/" + Proc::IFilterResize::CLASS_ID + "/" + Proc::IResize::CLASS_ID;
    EXPECT_EQ(path, "$$STREAMS$$/0/$$VIDEO_RESIZE$$/$$RESIZE$$");
    EXPECT_EQ(preset->GetProperty().ChildByPath(path)["frameSize"].GetString(), "custom");
    EXPECT_EQ(preset->GetProperty()[IFormatFile::TAG_CONTAINER].GetString(), "mp4");
    EXPECT_FALSE(IsAudioOnlyPreset(preset));
}

TEST(PresetTest, UserPresetsCarryTheirKeyAndBase)
{
    Property tree = GivenPresetTree("mp3", {AudioStream()});
    tree.SetChildT(IPreset::KEY_USER_PRESET, true);
    tree.SetChildT(IPreset::KEY_BASE_ID, "id-mp3-base");
    tree.SetChildT(IPreset::KEY_EXTENSION, "mp3");
    const IPresetPtr preset = Preset::Create(tree);
    EXPECT_TRUE(preset->IsUserPreset());
    EXPECT_EQ(preset->GetBaseId(), "id-mp3-base");
    EXPECT_TRUE(IsAudioOnlyPreset(preset));
    // A null preset is an accepted argument and counts as not audio only.
    EXPECT_FALSE(IsAudioOnlyPreset(IPresetPtr()));
}

TEST(PresetTest, RequiredPartsMissingThrow)
{
    // Having no streams is not what makes creation throw: the kinds table below creates presets
    // with an empty list. The removed node is the cause.
    Property noId = GivenPresetTree("mp4", {});
    noId.RemoveChild(IPreset::KEY_ID);
    EXPECT_THROW(Preset::Create(noId), Core::PropertyException);
    Property noFormat = GivenPresetTree("mp4", {});
    noFormat.RemoveChild(IFormatFile::TAG_CONTAINER);
    EXPECT_THROW(Preset::Create(noFormat), Core::PropertyException);
}

TEST(PresetTest, SurvivesTheSerializerAndKeepsItsOwnCopy)
{
    Property tree = GivenPresetTree("mkv", {VideoStream(), AudioStream()});
    const IPresetPtr preset = Preset::Create(Core::PropertySerializer::FromString(
        Core::PropertySerializer::ToString(tree, true), true));
    tree.SetChildT(IPreset::KEY_ID, "changed afterwards");
    EXPECT_EQ(preset->GetId(), "id-mkv");
    // Setting an existing key replaces its value; if it added a second child, the tree would now
    // have one more than the preset.
    EXPECT_EQ(preset->GetRoot().GetChildCount(), tree.GetChildCount());
    EXPECT_EQ(preset->GetRefCount(), 1);
}

TEST(OutputSettingsTest, RunnerReadsCodecsRatesSizeAndFrameRate)
{
    const IPresetPtr preset = Preset::Create(GivenPresetTree("mp4", {VideoStream(), AudioStream()}));
    const auto video = ReadVideoOutputSettings(*preset);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->codecId, "h264");
    EXPECT_EQ(video->bitrateMode, "VBR");
    EXPECT_EQ(video->quality, 20);
    EXPECT_FALSE(video->bitrate);
    ASSERT_TRUE(video->frameSize);
    EXPECT_EQ(video->frameSize->width, 1280u);
    EXPECT_EQ(video->frameSize->height, 720u);
    EXPECT_EQ(video->resizeMode, Proc::IResize::MODE_SMART_FIT);
    EXPECT_EQ(video->frameRate, (Rational{25, 1}));
    EXPECT_EQ(video->encodeOptions.at("preset"), "fast");

    const auto audio = ReadAudioOutputSettings(*preset);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->codecId, "aac");
    EXPECT_EQ(audio->bitrateMode, "CBR");
    EXPECT_EQ(audio->bitrate, 192000);
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_EQ(audio->layout, 3u);

    const IPresetPtr audioOnly = Preset::Create(GivenPresetTree("mp3", {AudioStream()}));
    // Without a video stream the result is empty and nothing is thrown, unlike a video stream that
    // lacks its codec node.
    EXPECT_FALSE(ReadVideoOutputSettings(*audioOnly));
}

TEST(OutputSettingsTest, OriginalSizeAndAutomaticCodec)
{
    Property stream = VideoStream();
    // Width and height stay at 1280 and 720 in the tree, so the empty frame size below shows that
    // the mode decides and the numbers are ignored.
    stream.ChildByPath("$$VIDEO_RESIZE$$/$$RESIZE$$/frameSize").SetValue(Proc::IResize::FRAME_SIZE_ORIGINAL);
    // A missing codec id falls back to the automatic choice, while a missing codec node, tried at
    // the end, is an error.
    stream[IPreset::KEY_FILTER_VIDEO_CODEC].RemoveChild(IFormatCodec::TAG_CODEC_ID);
    const auto video = ReadVideoOutputSettings(*Preset::Create(GivenPresetTree("mkv", {stream})));
    ASSERT_TRUE(video);
    EXPECT_FALSE(video->frameSize);
    EXPECT_EQ(video->codecId, IFormatCodec::CODEC_ID_AUTO);

    Property broken = VideoStream();
    broken.RemoveChild(IPreset::KEY_FILTER_VIDEO_CODEC);
    EXPECT_THROW(ReadVideoOutputSettings(*Preset::Create(GivenPresetTree("mkv", {broken}))), Core::PropertyException);
}

// One preset to build and the answers expected for it: video and audio choose the streams that go
// in, the flags after them are results. The name becomes part of the test's name, so it must be
// unique and free of spaces and punctuation.
struct KindRow {
    const char* name;
    std::string container;
    bool video;
    bool audio;
    bool image;
    bool still;
    bool modifiable;
    bool audioOnly;
};

class PresetKinds : public testing::TestWithParam<KindRow> {};

TEST_P(PresetKinds, FollowContainerAndStreams)
{
    std::vector<Property> streams;
    if (GetParam().video)
        streams.push_back(VideoStream());
    if (GetParam().audio)
        streams.push_back(AudioStream());
    const IPresetPtr preset = Preset::Create(GivenPresetTree(GetParam().container, streams));
    EXPECT_EQ(Utils::IsImagePreset(*preset), GetParam().image);
    EXPECT_EQ(Utils::IsStillImagePreset(*preset), GetParam().still);
    EXPECT_EQ(Utils::IsModyfiableImagePreset(*preset), GetParam().modifiable);
    EXPECT_EQ(Utils::IsAudioPreset(*preset), GetParam().audioOnly);
}

// The rows without streams show what the container settles alone: "png" is a still image and "wav"
// is audio. A "png" with no video stream is not modifiable, while "jpg" with one is. "gif" is an
// image but not a still one.
INSTANTIATE_TEST_SUITE_P(Presets, PresetKinds,
                         testing::Values(KindRow{"Mp4", "mp4", true, true, false, false, false, false},
                                         KindRow{"Mp3", "mp3", false, true, false, false, false, true},
                                         KindRow{"Jpg", "jpg", true, false, true, true, true, false},
                                         KindRow{"PngWithoutStreams", "png", false, false, true, true, false, false},
                                         KindRow{"Gif", "gif", true, false, true, false, false, false},
                                         KindRow{"WavWithoutStreams", "wav", false, false, false, false, false, true}),
                         [](const testing::TestParamInfo<KindRow>& row) { return row.param.name; });
