/*
 * Checks the data helpers, which are created for a format or a codec and then used in two ways.
 * GetConstraints tells which values a setting may take, and Correct changes a property tree in
 * place until it fits. The small functions at the top read one list of allowed texts or push one
 * bitrate through a correction, so that the tests can compare plain values. Expected values depend
 * on the linked encoders, which is why the MP3 test can skip itself.
 */
#include "Conf/ConfException.h"
#include "Conf/FormatSupport.h"
#include "Conf/IDataHelper.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tavrin;
using namespace Tavrin::Conf;
using Core::Property;

namespace {

// The path under which a format helper files its audio codec constraint: streams, an index
// placeholder, the stream type, the codec filter and the codec id. It must match the helper's key
// exactly, as AllowedTexts looks it up with at(). The video key below is built the same way.
const std::string AUDIO_CODECS_KEY = IPreset::KEY_STREAMS + IPreset::INDEX + IPreset::STREAM_TYPE_AUDIO +
                                     Property::SEPARATOR + IPreset::KEY_FILTER_AUDIO_CODEC + Property::SEPARATOR +
                                     IFormatCodec::TAG_CODEC_ID;
const std::string VIDEO_CODECS_KEY = IPreset::KEY_STREAMS + IPreset::INDEX + IPreset::STREAM_TYPE_VIDEO +
                                     Property::SEPARATOR + IPreset::KEY_FILTER_VIDEO_CODEC + Property::SEPARATOR +
                                     IFormatCodec::TAG_CODEC_ID;

// Collects the texts a constraint allows by letting it visit a consumer. A key without a
// constraint throws from at(), so an empty result means that the constraint exists and allows
// nothing.
std::vector<std::string> AllowedTexts(const IDataHelper& helper, const std::string& key)
{
    FakeConstraintConsumer consumer;
    helper.GetConstraints().at(key)->Accept(consumer);
    return consumer.GetStrings();
}

// Fills in a whole audio setup, since the allowed bitrate can depend on sample rate and channels,
// and returns the bitrate left after correction. The layout is an FFmpeg channel mask: 3 is front
// left plus front right, 4 is the front centre alone.
std::int64_t CorrectedBitrate(const IDataHelper& helper, std::int64_t rate, std::int64_t layout, std::int64_t bitrate)
{
    Property p("", Property::Type::Array);
    p.SetChildT(IFormatCodecAudio::TAG_SAMPLE_FORMAT, "s16p");
    p.SetChildT(IFormatCodecAudio::TAG_SAMPLE_RATE, rate);
    p.SetChildT(IFormatCodecAudio::TAG_LAYOUT, layout);
    p.SetChildT(IFormatCodec::TAG_BITRATE, bitrate);
    helper.Correct(p);
    return p[IFormatCodec::TAG_BITRATE].GetInt64();
}

}  // namespace

TEST(DataHelperTest, FormatsListTheCodecsTheirMuxerTakesDefaultFirst)
{
    const auto mp4 = CreateDataHelper(IPreset::KEY_FORMAT, IFormatFile::FORMAT_MP4);
    const auto audio = AllowedTexts(*mp4, AUDIO_CODECS_KEY);
    // Guards the front() below, which is undefined on an empty list.
    ASSERT_FALSE(audio.empty());
    EXPECT_EQ(audio.front(), IFormatCodecAudio::CODEC_ID_AAC);
    EXPECT_NE(std::find(audio.begin(), audio.end(), IFormatCodecAudio::CODEC_ID_AC3), audio.end());
    // Big-endian PCM is absent from the MP4 list; the next test relies on that to trigger a
    // replacement.
    EXPECT_EQ(std::find(audio.begin(), audio.end(), IFormatCodecAudio::CODEC_ID_PCM_S16BE), audio.end());
    // A codec may be listed only if this build can also encode it, not merely because the muxer
    // would take it.
    for (const std::string& id : audio)
        EXPECT_TRUE(CanEncode(id)) << id;
    const auto video = AllowedTexts(*mp4, VIDEO_CODECS_KEY);
    EXPECT_NE(std::find(video.begin(), video.end(), IFormatCodecVideo::CODEC_ID_MPEG4), video.end());
    EXPECT_EQ(mp4->GetProperty().ChildByPath(IFormatFile::TAG_LIMITS + "/" + IFormatFile::TAG_LIMITS_AUDIO).GetInt64(), 0);

    const auto wav = CreateDataHelper(IPreset::KEY_FORMAT, IFormatFile::FORMAT_WAV);
    EXPECT_EQ(AllowedTexts(*wav, AUDIO_CODECS_KEY).front(), IFormatCodecAudio::CODEC_ID_PCM_S16LE);
    // WAV still has a video constraint, but one that allows no codec.
    EXPECT_TRUE(AllowedTexts(*wav, VIDEO_CODECS_KEY).empty());
    EXPECT_EQ(wav->GetProperty()[IFormatFile::TAG_LIMITS][IFormatFile::TAG_LIMITS_AUDIO].GetInt64(), 1);
}

TEST(DataHelperTest, FormatCorrectionReplacesCodecsTheMuxerRefuses)
{
    const auto mp4 = CreateDataHelper(IPreset::KEY_FORMAT, IFormatFile::FORMAT_MP4);
    Property format;
    // A reference into the tree: the final check sees the new codec only because Correct edits
    // this node and does not build another.
    Property& stream = format.GetOrAddChild(IPreset::KEY_STREAMS).AddChild(Property());
    stream.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_AUDIO);
    stream.GetOrAddChild(IPreset::KEY_FILTER_AUDIO_CODEC).SetChildT(IFormatCodec::TAG_CODEC_ID, "pcm_s16be");
    mp4->Correct(format);
    // The refused codec gives way to AAC, the first entry of MP4's audio list.
    EXPECT_EQ(stream[IPreset::KEY_FILTER_AUDIO_CODEC][IFormatCodec::TAG_CODEC_ID].GetString(), "aac");
}

TEST(DataHelperTest, UnknownSubjectsThrow)
{
    EXPECT_THROW(CreateDataHelper(IPreset::KEY_FORMAT, "nonsense"), ConfException);
    EXPECT_THROW(CreateDataHelper(IPreset::KEY_FILTER_AUDIO_CODEC, "nonsense"), ConfException);
    // Here the codec ids are real but of the wrong kind: a video codec under the audio key, then
    // an audio codec under the video key.
    EXPECT_THROW(CreateDataHelper(IPreset::KEY_FILTER_AUDIO_CODEC, IFormatCodecVideo::CODEC_ID_MPEG4), ConfException);
    EXPECT_THROW(CreateDataHelper(IPreset::KEY_FILTER_VIDEO_CODEC, IFormatCodecAudio::CODEC_ID_AC3), ConfException);
    EXPECT_THROW(CreateDataHelper("no key", "mp4"), ConfException);
    // "auto" is no error: it gets a helper, only one that constrains nothing.
    EXPECT_TRUE(CreateDataHelper(IPreset::KEY_FILTER_VIDEO_CODEC, IFormatCodec::CODEC_ID_AUTO)->GetConstraints().empty());
}

TEST(DataHelperTest, AudioBitratesCorrectToAllowedValues)
{
    const auto ac3 = CreateDataHelper(IPreset::KEY_FILTER_AUDIO_CODEC, IFormatCodecAudio::CODEC_ID_AC3);
    ASSERT_TRUE(ac3->GetConstraints().count(IFormatCodec::TAG_BITRATE));
    // 130000 lies between the AC-3 steps 128000 and 160000 and goes to the nearer one. A request
    // above the table ends at its top, 640000, yet a single channel stops at 192000 even though
    // 640000 is itself a valid step.
    EXPECT_EQ(CorrectedBitrate(*ac3, 48000, 3, 130000), 128000);
    EXPECT_EQ(CorrectedBitrate(*ac3, 48000, 3, 10000000), 640000);
    EXPECT_EQ(CorrectedBitrate(*ac3, 48000, 4, 640000), 192000);  // mono
    // Sample rates the encoder does not take move to the nearest one it does.
    Property p;
    // Only the sample rate is set, so Correct must cope with a tree that lacks the other settings.
    // AC-3 takes 32000, 44100 and 48000, and 32000 is closest to 22050.
    p.SetChildT(IFormatCodecAudio::TAG_SAMPLE_RATE, 22050);
    ac3->Correct(p);
    EXPECT_EQ(p[IFormatCodecAudio::TAG_SAMPLE_RATE].GetInt64(), 32000);

    const auto flac = CreateDataHelper(IPreset::KEY_FILTER_AUDIO_CODEC, IFormatCodecAudio::CODEC_ID_FLAC);
    EXPECT_FALSE(flac->GetConstraints().count(IFormatCodec::TAG_BITRATE));  // lossless
}

TEST(DataHelperTest, Mp3BitrateFollowsTheSampleRate)
{
    // The MP3 encoder is an external library that an FFmpeg build may lack.
    if (!CanEncode(IFormatCodecAudio::CODEC_ID_MP3))
        GTEST_SKIP() << "no MP3 encoder";
    const auto mp3 = CreateDataHelper(IPreset::KEY_FILTER_AUDIO_CODEC, IFormatCodecAudio::CODEC_ID_MP3);
    // The same 320000 is asked for each time, so the falling results come from the sample rate
    // alone: 320000, then 160000, then 64000.
    EXPECT_EQ(CorrectedBitrate(*mp3, 44100, 3, 320000), 320000);
    EXPECT_EQ(CorrectedBitrate(*mp3, 22050, 3, 320000), 160000);
    EXPECT_EQ(CorrectedBitrate(*mp3, 8000, 3, 320000), 64000);
}

TEST(DataHelperTest, VideoCorrectionFollowsTheEncoder)
{
    const auto mpeg2 = CreateDataHelper(IPreset::KEY_FILTER_VIDEO_CODEC, IFormatCodecVideo::CODEC_ID_MPEG2VIDEO);
    ASSERT_TRUE(mpeg2->GetConstraints().count(IFormatCodecVideo::TAG_FPS));
    Property p;
    // Each value is one the encoder cannot take: an RGB pixel format, an odd width and height, and
    // a frame rate missing from the MPEG-2 table.
    p.SetChildT(IFormatCodecVideo::TAG_PIXEL_FORMAT, "rgb24");
    p.SetChildT(IFormatCodecVideo::TAG_WIDTH, 641);
    p.SetChildT(IFormatCodecVideo::TAG_HEIGHT, 361);
    Property& fps = p.GetOrAddChild(IFormatCodecVideo::TAG_FPS);
    fps.SetChildT(IFormatCodecVideo::TAG_NUM, 26);
    fps.SetChildT(IFormatCodecVideo::TAG_DEN, 1);
    mpeg2->Correct(p);
    // rfind with position 0 can match only at the start, so this accepts any format whose name
    // begins with "yuv4" and leaves the exact choice open.
    EXPECT_EQ(p[IFormatCodecVideo::TAG_PIXEL_FORMAT].GetString().rfind("yuv4", 0), 0u);
    // Odd sizes go down to the next even number, 641 to 640 and 361 to 360, as subsampled chroma
    // needs.
    EXPECT_EQ(p[IFormatCodecVideo::TAG_WIDTH].GetInt64(), 640);
    EXPECT_EQ(p[IFormatCodecVideo::TAG_HEIGHT].GetInt64(), 360);
    // 26 is 1 away from 25 but almost 4 away from 30000/1001, so 25/1 is the nearest rate.
    EXPECT_EQ(p[IFormatCodecVideo::TAG_FPS][IFormatCodecVideo::TAG_NUM].GetInt64(), 25);
    EXPECT_EQ(p[IFormatCodecVideo::TAG_FPS][IFormatCodecVideo::TAG_DEN].GetInt64(), 1);
}

// What one container is expected to offer. With exact set, both lists must match in full, and an
// empty list means that the container takes no stream of that kind.
struct FormatCodecRow {
    const char* container;
    std::vector<std::string> video;  // exactly these, or the first of them when more follow
    std::vector<std::string> audio;
    bool exact;
};

class FormatCodecs : public testing::TestWithParam<FormatCodecRow> {};

TEST_P(FormatCodecs, FitTheContainer)
{
    const auto helper = CreateDataHelper(IPreset::KEY_FORMAT, GetParam().container);
    const auto video = AllowedTexts(*helper, VIDEO_CODECS_KEY);
    const auto audio = AllowedTexts(*helper, AUDIO_CODECS_KEY);
    if (GetParam().exact) {
        EXPECT_EQ(video, GetParam().video);
        EXPECT_EQ(audio, GetParam().audio);
    } else {
        // For the open-ended rows only the default codec is compared, and reading it needs lists
        // that are not empty.
        ASSERT_FALSE(video.empty());
        ASSERT_FALSE(audio.empty());
        EXPECT_EQ(video.front(), GetParam().video.front());
        EXPECT_EQ(audio.front(), GetParam().audio.front());
    }
}

// The container id doubles as the test name, so a container can appear only once here.
INSTANTIATE_TEST_SUITE_P(
    Containers, FormatCodecs,
    testing::Values(FormatCodecRow{"png", {"png"}, {}, true}, FormatCodecRow{"jpg", {"mjpeg"}, {}, true},
                    FormatCodecRow{"bmp", {"bmp"}, {}, true}, FormatCodecRow{"gif", {"gif"}, {}, true},
                    FormatCodecRow{"flac", {}, {"flac"}, true}, FormatCodecRow{"avi", {"mpeg4"}, {"mp3"}, false},
                    FormatCodecRow{"webm", {"vp9"}, {"opus"}, false}),
    [](const testing::TestParamInfo<FormatCodecRow>& row) { return std::string(row.param.container); });
