// Size estimates of an item converted with a preset: bitrates from the preset's mode, the
// output frame, and bytes from the duration.
#include "ClientAPI/SizeEstimate.h"

#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using ClientAPI::SourceFacts;
using Conf::IFormatCodec;
using Conf::IPreset;

// Short form of a codec's settings, so that a table row can write {"mp3", CBR, 192000}. Defaults
// mean "not stated in the preset", and CodecNode leaves such values out of the tree.
struct Codec {
    Codec(std::string codecId, std::string bitrateMode = std::string(), std::int64_t bps = 0, std::int64_t q = -1,
          std::int64_t rate = 0, std::string channelLayout = std::string())
        : id(std::move(codecId)), mode(std::move(bitrateMode)), bitrate(bps), quality(q), sampleRate(rate),
          layout(std::move(channelLayout))
    {
    }
    std::string id;
    std::string mode;
    std::int64_t bitrate;
    // Unset is -1 and not 0, because 0 is a real quality: the Mp3VbrBest row uses it.
    std::int64_t quality;
    std::int64_t sampleRate;
    std::string layout;
};

// Short form of the resize settings. Without arguments it asks for the original frame size, which
// is what VideoStream uses when a row gives no resize.
struct Resize {
    Resize(std::string size = Proc::IResize::FRAME_SIZE_ORIGINAL, std::int64_t w = 0, std::int64_t h = 0,
           std::string fit = std::string(), std::int64_t rate = 0)
        : frameSize(std::move(size)), width(w), height(h), mode(std::move(fit)), fps(rate)
    {
    }
    std::string frameSize;
    std::int64_t width, height;
    // Empty leaves the mode out of the tree, as in the 853 by 479 case below, so the estimator has
    // to work with a size alone.
    std::string mode;
    // Kept here for short calls, but VideoStream writes it to the codec node, not to the resize
    // node.
    std::int64_t fps;
};

// Writes just the values that were set, so that a missing child, and not a zero, reaches the
// estimator. A stored zero bitrate would test something else.
Core::Property CodecNode(const Codec& c, const std::string& key)
{
    Core::Property node(key);
    node.SetChildT(IFormatCodec::TAG_CODEC_ID, c.id);
    if (!c.mode.empty())
        node.SetChildT(IFormatCodec::TAG_BITRATE_MODE, c.mode);
    if (c.bitrate > 0)
        node.SetChildT(IFormatCodec::TAG_BITRATE, c.bitrate);
    // Compares with >= where the other numbers use >, so that quality 0 is written.
    if (c.quality >= 0)
        node.SetChildT(IFormatCodec::TAG_QUALITY, c.quality);
    if (c.sampleRate > 0)
        node.SetChildT(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, c.sampleRate);
    if (!c.layout.empty())
        node.SetChildT(Conf::IFormatCodecAudio::TAG_LAYOUT, c.layout);
    return node;
}

Core::Property VideoStream(const Codec& c, const Resize& r = Resize())
{
    Core::Property stream;
    stream.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_VIDEO);
    Core::Property codec = CodecNode(c, IPreset::KEY_FILTER_VIDEO_CODEC);
    if (r.fps > 0) {
        // The rate is stored as a fraction: 15 becomes 15 over 1.
        codec.GetOrAddChild(Conf::IFormatCodecVideo::TAG_FPS).SetChildT(Conf::IFormatCodecVideo::TAG_NUM, r.fps);
        codec[Conf::IFormatCodecVideo::TAG_FPS].SetChildT(Conf::IFormatCodecVideo::TAG_DEN, 1);
    }
    // The codec node is complete before it is attached, including the frame rate added above.
    stream.SetChild(IPreset::KEY_FILTER_VIDEO_CODEC, codec);
    // The size sits two levels down, in a resize node inside the resize filter. Both levels are
    // created even for the original size.
    Core::Property& resize = stream.GetOrAddChild(Proc::IFilterResize::CLASS_ID).GetOrAddChild(Proc::IResize::CLASS_ID);
    resize.SetChildT(Proc::IResize::FRAME_SIZE_MODE, r.frameSize);
    // Width decides for both sides, so a row must give the height along with it.
    if (r.width > 0) {
        resize.SetChildT(Conf::IFormatCodecVideo::TAG_WIDTH, r.width);
        resize.SetChildT(Conf::IFormatCodecVideo::TAG_HEIGHT, r.height);
    }
    if (!r.mode.empty())
        resize.SetChildT(Proc::IResize::MODE, r.mode);
    return stream;
}

Core::Property AudioStream(const Codec& c)
{
    Core::Property stream;
    stream.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_AUDIO);
    stream.SetChild(IPreset::KEY_FILTER_AUDIO_CODEC, CodecNode(c, IPreset::KEY_FILTER_AUDIO_CODEC));
    return stream;
}

// Builds the part of a preset that the estimator reads: the container and an array of streams. An
// empty stream list still yields an array node.
Core::Property Format(const std::string& container, const std::vector<Core::Property>& streams)
{
    Core::Property format(Conf::IFormatFile::TAG_CONTAINER);
    format.SetChildT(Conf::IFormatFile::TAG_CONTAINER, container);
    Core::Property list(IPreset::KEY_STREAMS, Core::Property::Type::Array);
    for (const Core::Property& s : streams)
        list.AddChild(s);
    format.SetChild(IPreset::KEY_STREAMS, list);
    return format;
}

// The frame rate is fixed at 25, and the expected bytes of the video rows rest on it. A bitrate of
// 0 stands for a source whose bitrate is unknown.
SourceFacts Video(std::uint32_t w, std::uint32_t h, std::int64_t bitrate = 0, bool audio = true)
{
    SourceFacts s;
    s.hasVideo = true;
    s.hasAudio = audio;
    s.width = w;
    s.height = h;
    s.frameRate = 25;
    s.videoBitrate = bitrate;
    return s;
}

// Leaves audioBitrate alone; the row that needs a known source bitrate sets it itself.
SourceFacts Sound(std::int64_t rate = 44100, int channels = 2, int tracks = 1)
{
    SourceFacts s;
    s.hasAudio = true;
    s.sampleRate = rate;
    s.channels = channels;
    s.audioTracks = tracks;
    return s;
}

// Reuses Video without sound, so the 25 pictures a second remain set; the stillImage flag is what
// has to make the estimate count a single picture.
SourceFacts Still(std::uint32_t w, std::uint32_t h)
{
    SourceFacts s = Video(w, h, 0, false);
    s.stillImage = true;
    return s;
}

// Durations are in microseconds, so 10 * SECONDS is 10000000.
constexpr std::int64_t SECONDS = 1000000;
const std::string CBR = IFormatCodec::TAG_BITRATE_MODE_CBR;
const std::string VBR = IFormatCodec::TAG_BITRATE_MODE_VBR;
// The preset states no rate in this mode, so the estimate has to come from the source, or from the
// frame when the source rate is unknown.
const std::string AUTO = IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO;

struct EstimateRow {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique and made of letters, digits or underscores.
    const char* name;
    Core::Property format;
    SourceFacts source;
    std::int64_t durationUs;
    // Compared exactly, with no tolerance. A change to a rate constant or to rounding in the
    // estimator therefore shows up here and the row has to be worked out again.
    std::uint64_t bytes;
};

class SizeEstimateTest : public ::testing::TestWithParam<EstimateRow> {};

// Bytes are the summed stream bitrates times seconds over 8. For VideoAndAudioCbr that is (3000000
// + 128000) * 10 / 8 = 3910000. A second source track doubles 128000, which gives 1920000 for a
// minute.
TEST_P(SizeEstimateTest, GivesTheExpectedBytes)
{
    const EstimateRow& row = GetParam();
    EXPECT_EQ(ClientAPI::EstimateOutputSize(row.format, row.source, row.durationUs), row.bytes);
}

// PCM rows multiply rate, channels and sample bytes: 44100 * 2 * 2 * 10 = 1764000, and FLAC is
// 0.58 of that. Automatic video uses 0.1 bit per pixel as reference: 1280 * 720 * 25 * 0.1 =
// 2304000 bit/s. A source at 8000000 is cut to it, giving 2880000 bytes in 10 seconds; one at
// 400000 is raised to a quarter, 576000, giving 720000. The quality 16 row comes to about 2005749
// bit/s, which rounded to 2006000 gives 2507500 bytes.
INSTANTIATE_TEST_SUITE_P(
    Presets, SizeEstimateTest,
    ::testing::Values(
        EstimateRow{"Mp3Cbr192", Format("mp3", {AudioStream({"mp3", CBR, 192000})}), Sound(), 60 * SECONDS, 1440000},
        EstimateRow{"EveryAudioTrackCounts", Format("mkv", {AudioStream({"aac", CBR, 128000})}), Sound(48000, 2, 2),
                    60 * SECONDS, 1920000},
        EstimateRow{"VideoAndAudioCbr",
                    Format("mp4", {VideoStream({"h264", CBR, 3000000}), AudioStream({"aac", CBR, 128000})}),
                    Video(1920, 1080), 10 * SECONDS, 3910000},
        EstimateRow{"WavAtItsOwnRate", Format("wav", {AudioStream({"pcm_s16le", "", 0, -1, 44100, "stereo"})}),
                    Sound(48000, 6), 10 * SECONDS, 1764000},
        EstimateRow{"WavKeepsTheSourceRate", Format("wav", {AudioStream({"pcm_s16le"})}), Sound(48000, 1), 10 * SECONDS,
                    960000},
        EstimateRow{"Pcm24Bit", Format("wav", {AudioStream({"pcm_s24le"})}), Sound(48000, 2), 1 * SECONDS, 288000},
        EstimateRow{"FlacLossless", Format("flac", {AudioStream({"flac"})}), Sound(44100, 2), 10 * SECONDS, 1023120},
        EstimateRow{"Mp3VbrBest", Format("mp3", {AudioStream({"mp3", VBR, 0, 0})}), Sound(), 60 * SECONDS, 1837500},
        EstimateRow{"VorbisStoredBest", Format("ogg", {AudioStream({"vorbis", VBR, 0, 31})}), Sound(), 60 * SECONDS,
                    3750000},
        EstimateRow{"VorbisStoredMiddle", Format("ogg", {AudioStream({"vorbis", VBR, 0, 16})}), Sound(), 60 * SECONDS,
                    1237500},
        EstimateRow{"AutoAudioFollowsTheSource", Format("m4a", {AudioStream({"aac", AUTO})}),
                    [] {
                        SourceFacts s = Sound();
                        // The known source rate is used as it is: 96000 * 10 / 8 = 120000 bytes.
                        s.audioBitrate = 96000;
                        return s;
                    }(),
                    10 * SECONDS, 120000},
        EstimateRow{"AutoVideoWithoutSourceBitrate", Format("mp4", {VideoStream({"h264", AUTO})}),
                    Video(1920, 1080, 0, false), 10 * SECONDS, 6480000},
        EstimateRow{"AutoVideoCappedAtTheReference",
                    Format("mp4", {VideoStream({"h264", AUTO}, {"custom", 1280, 720, Proc::IResize::MODE_UP_TO})}),
                    Video(1920, 1080, 8000000, false), 10 * SECONDS, 2880000},
        EstimateRow{"AutoVideoRaisedToAQuarterOfTheReference", Format("mp4", {VideoStream({"h264", AUTO})}),
                    Video(1280, 720, 400000, false), 10 * SECONDS, 720000},
        // 0.10 bits per pixel at 640x360 and quality 16, 4^-0.1 of that on four times the pixels.
        EstimateRow{"VbrVideoAtTheMeasuredQuality", Format("mp4", {VideoStream({"h264", VBR, 0, 16})}),
                    Video(1280, 720, 0, false), 10 * SECONDS, 2507500},
        EstimateRow{"VbrVideoSixStepsBetterDoubles", Format("mp4", {VideoStream({"h264", VBR, 0, 10})}),
                    Video(1280, 720, 0, false), 10 * SECONDS, 5013750},
        // 0.87 bits a GIF pixel at 640x360, at the source's 25 pictures a second.
        EstimateRow{"GifFromItsPicturesAndPixels",
                    Format("gif", {VideoStream({"gif"}, {"custom", 640, 480, Proc::IResize::MODE_UP_TO})}),
                    Video(640, 360, 4000000, false), 10 * SECONDS, 6263750},
        EstimateRow{"JpegPictureIgnoresTheDuration", Format("jpg", {VideoStream({"mjpeg", VBR, 0, 13})}),
                    Still(1920, 1080), 0, 311000},
        EstimateRow{"BmpIsUncompressed", Format("bmp", {VideoStream({"bmp"})}), Still(640, 480), 5 * SECONDS, 921600},
        EstimateRow{"PngShrunkUpTo", Format("png", {VideoStream({"png"}, {"custom", 320, 240, Proc::IResize::MODE_UP_TO})}),
                    Still(640, 480), 0, 115200},
        EstimateRow{"AudioPresetOnASilentSource", Format("mp3", {AudioStream({"mp3", CBR, 192000})}),
                    Video(640, 480, 0, false), 60 * SECONDS, 0},
        EstimateRow{"NoDuration", Format("mp3", {AudioStream({"mp3", CBR, 192000})}), Sound(), 0, 0}),
    [](const ::testing::TestParamInfo<EstimateRow>& row) { return row.param.name; });

TEST(OutputFrameTest, UpToShrinksKeepingTheAspectAndNeverEnlarges)
{
    // A square box, so the longer side of the source decides the scale.
    const Core::Property box = VideoStream({"h264"}, {"custom", 1280, 1280, Proc::IResize::MODE_UP_TO});
    const auto shrunk = ClientAPI::EstimateOutputFrame(box, Video(1920, 1080));
    // 1920 to 1280 is a factor of 2/3, and 1080 * 2/3 = 720.
    EXPECT_EQ(shrunk.width, 1280u);
    EXPECT_EQ(shrunk.height, 720u);
    const auto kept = ClientAPI::EstimateOutputFrame(box, Video(640, 360));
    // The source already fits the box, so it keeps its size; scaling up to 1280 by 720 would be
    // wrong in this mode.
    EXPECT_EQ(kept.width, 640u);
    EXPECT_EQ(kept.height, 360u);
    // A thin strip keeps a row; 4:2:0 H.264 takes two, as the converter writes it.
    const Core::Property pictureBox = VideoStream({"png"}, {"custom", 1280, 1280, Proc::IResize::MODE_UP_TO});
    // The factor is 1280 / 4000 = 0.32, which would leave a third of a row. The height has to stop
    // at 1, since a frame without rows cannot be written.
    const auto strip = ClientAPI::EstimateOutputFrame(pictureBox, Video(4000, 1));
    EXPECT_EQ(strip.width, 1280u);
    EXPECT_EQ(strip.height, 1u);
    const auto evenStrip = ClientAPI::EstimateOutputFrame(box, Video(4000, 1));
    EXPECT_EQ(evenStrip.width, 1280u);
    EXPECT_EQ(evenStrip.height, 2u);
}

// Sides the encoder's pixel format cannot take are rounded up, whatever the resize mode; the
// asked format decides before the encoder's own list.
TEST(OutputFrameTest, OddSidesAreRoundedUpOnlyForSubsampledChroma)
{
    // Both sides are odd and no resize mode is given. Each goes up by one, to 854 by 480, and not
    // down to 852 by 478.
    const Core::Property exact = VideoStream({"h264"}, {"custom", 853, 479});
    const auto stretched = ClientAPI::EstimateOutputFrame(exact, Video(1920, 1080));
    EXPECT_EQ(stretched.width, 854u);
    EXPECT_EQ(stretched.height, 480u);
    const auto fitted = ClientAPI::EstimateOutputFrame(VideoStream({"h264"}, {"custom", 853, 479, Proc::IResize::MODE_SMART_FIT}),
                                                       Video(1920, 1080));
    EXPECT_EQ(fitted.width, 854u);
    EXPECT_EQ(fitted.height, 480u);
    // Without any resize the source's own odd sides are still adjusted, so the rounding cannot
    // belong to the resize step alone.
    const auto kept = ClientAPI::EstimateOutputFrame(VideoStream({"h264"}), Video(321, 181));
    EXPECT_EQ(kept.width, 322u);
    EXPECT_EQ(kept.height, 182u);
    // BMP stores full colour for each pixel and so has no chroma pairs to complete; the odd size
    // stays.
    const auto picture = ClientAPI::EstimateOutputFrame(VideoStream({"bmp"}), Video(321, 181));
    EXPECT_EQ(picture.width, 321u);
    EXPECT_EQ(picture.height, 181u);
    Core::Property asked = VideoStream({"h264"});
    // The codec node already exists, so GetOrAddChild returns it and the pixel format joins the
    // codec id there. yuv444p has full-size chroma planes, which lifts the even-side rule for the
    // same encoder.
    asked.GetOrAddChild(Conf::IPreset::KEY_FILTER_VIDEO_CODEC).SetChildT(Conf::IFormatCodecVideo::TAG_PIXEL_FORMAT, std::string("yuv444p"));
    const auto full = ClientAPI::EstimateOutputFrame(asked, Video(321, 181));
    EXPECT_EQ(full.width, 321u);
    EXPECT_EQ(full.height, 181u);
}

TEST(OutputFrameTest, FitAndStretchGiveTheExactSizeAndTheCodecRateWins)
{
    // The box is 11:9 and the source 16:9, so keeping the aspect would give another height; this
    // mode must return exactly 176 by 144. The rate of 15 in the codec node has to win over the
    // source's 25.
    const Core::Property fit = VideoStream({"h263"}, {"custom", 176, 144, Proc::IResize::MODE_SMART_FIT, 15});
    const auto frame = ClientAPI::EstimateOutputFrame(fit, Video(1920, 1080));
    EXPECT_EQ(frame.width, 176u);
    EXPECT_EQ(frame.height, 144u);
    EXPECT_DOUBLE_EQ(frame.frameRate, 15);
    // With no facts about the source, neither size nor rate can be derived. The estimator falls
    // back to 1280 by 720 at 25, so later calculations do not work with zeros.
    const auto unknown = ClientAPI::EstimateOutputFrame(VideoStream({"h264"}), SourceFacts{});
    EXPECT_EQ(unknown.width, 1280u);
    EXPECT_EQ(unknown.height, 720u);
    EXPECT_DOUBLE_EQ(unknown.frameRate, 25);
}

}  // namespace
}  // namespace Tavrin::Test
