/*
 * Predicts bitrates and a byte size from a format's property tree and the facts known of the
 * source. EstimateOutputSize builds on EstimateOutputBitrates, which takes the first video and the
 * first audio stream and hands them to VideoBits and AudioBits. Both try their ways to get a rate
 * in a fixed order and end at AutoVideoBitrate or AutoAudioBitrate. Video resolves its output
 * frame first, because its computed rates scale with the pixels. Nothing is kept between calls but
 * constant tables, and absent or wrongly typed properties read as empty or zero, so an incomplete
 * format still gives an estimate.
 */
#include "ClientAPI/SizeEstimate.h"

#include "ClientAPI/MeasuredRate.h"
#include "ClientAPI/VbrScale.h"
#include "Conf/CodecSelection.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"
#include "Engine/EncoderPixelFormat.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace Tavrin::ClientAPI {

namespace {

using VT = Core::Property::ValueType;
using Audio = Conf::IFormatCodecAudio;
using Video = Conf::IFormatCodecVideo;
using Codec = Conf::IFormatCodec;

constexpr std::uint32_t DEFAULT_WIDTH = 1280;
constexpr std::uint32_t DEFAULT_HEIGHT = 720;
constexpr double DEFAULT_FPS = 25;
// The engine-scale quality at which a codec gives its reference bits per pixel; every 6 steps
// better roughly double the rate (as CRF and qscale behave).
constexpr double REFERENCE_VBR = 13;
constexpr double VBR_DOUBLING_STEPS = 6;

// A missing child and one of another type both read as an empty string, so callers compare the
// result without checking first.
std::string Text(const Core::Property& p, const std::string& key)
{
    const Core::Property* c = p.FindChild(key);
    return c && c->GetValueType() == VT::String ? c->GetString() : std::string();
}

// Zero covers both an absent child and one that isn't an Int64. Where a stored 0 has its own
// meaning, as for a quality, callers ask ChildExists first.
std::int64_t Int(const Core::Property& p, const std::string& key)
{
    const Core::Property* c = p.FindChild(key);
    return c && c->GetValueType() == VT::Int64 ? c->GetInt64() : 0;
}

// Bits per pixel and frame at a good everyday quality.
double ReferenceBitsPerPixel(const std::string& codec)
{
    static const std::map<std::string, double> TABLE = {
        {Video::CODEC_ID_H264, 0.10},      {Video::CODEC_ID_H265, 0.065},     {Video::CODEC_ID_VP9, 0.07},
        {Video::CODEC_ID_AV1, 0.05},       {Video::CODEC_ID_VP8, 0.12},       {Video::CODEC_ID_MPEG4, 0.16},
        {Video::CODEC_ID_FLV1, 0.16},      {"h263", 0.16},                    {"wmv1", 0.16},
        {"wmv2", 0.16},                    {"msmpeg4v2", 0.16},               {Video::CODEC_ID_THEORA, 0.14},
        {Video::CODEC_ID_MPEG2VIDEO, 0.22}, {Video::CODEC_ID_MPEG1VIDEO, 0.28}, {Video::CODEC_ID_MJPEG, 1.2},
        {Video::CODEC_ID_WEBP, 0.8},       {Video::CODEC_ID_PRORES, 2.4},     {Video::CODEC_ID_GIF, 3.0},
    };
    const auto it = TABLE.find(codec);
    // An unlisted codec gets a middling 0.2, so a missing table entry never makes the estimate
    // zero.
    return it == TABLE.end() ? 0.2 : it->second;
}

// Codecs whose size does not follow a bitrate: bits per pixel of one frame.
double LosslessBitsPerPixel(const std::string& codec)
{
    static const std::map<std::string, double> TABLE = {
        {Video::CODEC_ID_PNG, 12}, {Video::CODEC_ID_BMP, 24}, {Video::CODEC_ID_TIFF, 24},
        {"ffv1", 10},              {"huffyuv", 12},           {"qtrle", 16},
    };
    const auto it = TABLE.find(codec);
    // Zero means the codec isn't in this table, and VideoBits then goes on to its other branches.
    return it == TABLE.end() ? 0 : it->second;
}

double VbrFactor(std::int64_t storedQuality, const std::string& codec)
{
    const double v = static_cast<double>(FromStoredVbrQuality(storedQuality, codec));
    return std::pow(2.0, (REFERENCE_VBR - v) / VBR_DOUBLING_STEPS);
}

// Rounds to the nearest 1000, halves upwards: 1499 gives 1000 and 1500 gives 2000, while a
// positive rate below 500 becomes 0. The test for zero or less keeps a negative value out of the
// unsigned cast.
std::uint64_t Round1000(double bps)
{
    return bps <= 0 ? 0 : static_cast<std::uint64_t>(std::llround(bps / 1000.0)) * 1000;
}

// Linear interpolation in a table of kbit/s over an encoder scale 0, 1, 2 ...
double Interpolate(const std::vector<double>& kbps, double position)
{
    // The table must not be empty, or size() - 1 would wrap around. Positions outside it are held
    // at its ends.
    const double p = std::clamp(position, 0.0, static_cast<double>(kbps.size() - 1));
    const std::size_t i = static_cast<std::size_t>(p);
    // The last entry has no right neighbour to blend with, so it is returned as it is.
    if (i + 1 >= kbps.size())
        return kbps.back() * 1000;
    // Position 4.5 between 165 and 130 gives 165 - 35 * 0.5 = 147.5 kbit/s, returned as 147500
    // bit/s.
    return (kbps[i] + (kbps[i + 1] - kbps[i]) * (p - static_cast<double>(i))) * 1000;
}

// The pointer refers into the format, so it is valid only while the format lives unchanged.
// Further streams of the same type are not looked at.
const Core::Property* FirstStream(const Core::Property& format, const std::string& type)
{
    const Core::Property* streams = format.FindChild(Conf::IPreset::KEY_STREAMS);
    if (!streams)
        return nullptr;
    for (const Core::Property& s : *streams)
        if (Text(s, Conf::IPreset::KEY_TYPE_ID) == type)
            return &s;
    return nullptr;
}

// Falls back to one shared empty property, so callers can read from the result without a null
// check. Otherwise the reference points into the stream.
const Core::Property& CodecNode(const Core::Property& stream, const std::string& key)
{
    static const Core::Property EMPTY;
    const Core::Property* c = stream.FindChild(key);
    return c ? *c : EMPTY;
}

// The first branch that applies decides, so their order is part of the result: a measured rate, a
// constant bitrate, a quality, a lossless ratio, then the fallbacks. For a still picture the
// result is the bits of that picture, not a rate.
std::uint64_t VideoBits(const Core::Property& stream, const SourceFacts& source, bool stillPicture)
{
    const Core::Property& codec = CodecNode(stream, Conf::IPreset::KEY_FILTER_VIDEO_CODEC);
    const std::string id = Text(codec, Codec::TAG_CODEC_ID);
    const std::string mode = Text(codec, Codec::TAG_BITRATE_MODE);
    const OutputFrame frame = EstimateOutputFrame(stream, source);
    const double pixels = static_cast<double>(frame.width) * frame.height;
    // A factor of 1 turns the per-second formulas below into the bits of a single picture.
    const double perSecond = stillPicture ? 1.0 : frame.frameRate;
    const std::int64_t bitrate = Int(codec, Codec::TAG_BITRATE);

    // Before a bitrate: a GIF's or ProRes' encoder takes none.
    if (!stillPicture)
        if (const auto measured = MeasuredVideoRate(codec, frame))
            return Round1000(*measured);
    if (!stillPicture && mode == Codec::TAG_BITRATE_MODE_CBR && bitrate > 0)
        return static_cast<std::uint64_t>(bitrate);
    // H.264 at 1280x720, 25 fps and quality 13 gives 0.10 * 921600 * 25 = 2304000 bit/s, and
    // quality 19 gives half of that. The ChildExists test is needed because a missing quality
    // would read as 0, the best one.
    if (mode == Codec::TAG_BITRATE_MODE_VBR && codec.ChildExists(Codec::TAG_QUALITY))
        return Round1000(ReferenceBitsPerPixel(id) * VbrFactor(Int(codec, Codec::TAG_QUALITY), id) * pixels * perSecond);
    // A PNG still of 1280x720 counts 12 * 921600 = 11059200 bits. This comes before the fallbacks
    // because such a codec's size depends on the pixels and not on a bitrate.
    if (const double lossless = LosslessBitsPerPixel(id); lossless > 0)
        return static_cast<std::uint64_t>(lossless * pixels * perSecond);
    // Stills stop here, since the bitrates below are per second. An MJPEG picture of 1280x720
    // counts 1.2 * 921600 bits, rounded to 1106000.
    if (stillPicture)
        return Round1000(ReferenceBitsPerPixel(id) * pixels);
    // Without a mode, a stored bitrate is taken as constant. With any other mode left at this
    // point it is ignored in favour of the automatic rate.
    if (mode.empty() && bitrate > 0)
        return static_cast<std::uint64_t>(bitrate);
    return AutoVideoBitrate(id, frame, source);
}

// Each set bit of the layout mask is one channel, so 0x3F gives 6. An empty mask falls back to the
// source's count, and an unknown count to stereo.
int ChannelsOf(const Core::Property& codec, const SourceFacts& source)
{
    if (codec.ChildExists(Audio::TAG_LAYOUT))
        if (const std::uint64_t mask = Audio::Create(codec)->GetChannelLayout())
            return static_cast<int>(std::bitset<64>(mask).count());
    return source.channels > 0 ? source.channels : 2;
}

std::uint64_t AudioBits(const Core::Property& stream, const SourceFacts& source)
{
    const Core::Property& codec = CodecNode(stream, Conf::IPreset::KEY_FILTER_AUDIO_CODEC);
    const std::string id = Text(codec, Codec::TAG_CODEC_ID);
    const std::string mode = Text(codec, Codec::TAG_BITRATE_MODE);
    const std::int64_t rateChild = Int(codec, Audio::TAG_SAMPLE_RATE);
    // The preset's sample rate wins over the source's, with 44100 when neither is known.
    const double rate = static_cast<double>(rateChild > 0 ? rateChild : source.sampleRate > 0 ? source.sampleRate : 44100);
    const int channels = ChannelsOf(codec, source);
    const std::int64_t bitrate = Int(codec, Codec::TAG_BITRATE);

    // PCM has no compression, so its rate is exact and any stored bitrate is skipped. The first
    // number in the id is the sample size: pcm_s16le at 48000 Hz in stereo gives 48000 * 2 * 16 =
    // 1536000 bit/s.
    if (id.rfind("pcm_", 0) == 0) {
        const std::size_t digits = id.find_first_of("0123456789");
        const int bits = digits == std::string::npos ? 16 : std::atoi(id.c_str() + digits);
        return static_cast<std::uint64_t>(rate * channels * (bits > 0 ? bits : 16));
    }
    // Typical ratios of lossless compression on music.
    if (id == Audio::CODEC_ID_FLAC)
        return static_cast<std::uint64_t>(0.58 * rate * channels * 16);
    // Counts on 16-bit samples, as FLAC does above: 44100 Hz in stereo comes to about 846720
    // bit/s.
    if (id == Audio::CODEC_ID_ALAC)
        return static_cast<std::uint64_t>(0.60 * rate * channels * 16);
    if (mode == Codec::TAG_BITRATE_MODE_CBR && bitrate > 0)
        return static_cast<std::uint64_t>(bitrate);
    if (mode == Codec::TAG_BITRATE_MODE_VBR && codec.ChildExists(Codec::TAG_QUALITY)) {
        // ToEncoderQuality already allows for the inverted Vorbis scale, so its value is directly
        // a position in the tables. A stored 31 becomes 9 for MP3, or 65 kbit/s, but 10 for
        // Vorbis, or 500 kbit/s.
        if (const auto q = ToEncoderQuality(id, Int(codec, Codec::TAG_QUALITY))) {
            // Stereo rates of LAME's -V 0..9 and Vorbis' -q 0..10.
            if (id == Audio::CODEC_ID_MP3)
                return Round1000(Interpolate({245, 225, 190, 175, 165, 130, 115, 100, 85, 65}, q->value));
            if (id == Audio::CODEC_ID_VORBIS)
                return Round1000(Interpolate({64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 500}, q->value));
        }
    }
    // A variable mode whose codec has no encoder quality falls through to here and uses its stored
    // bitrate, if there is one.
    if (bitrate > 0)
        return static_cast<std::uint64_t>(bitrate);
    return AutoAudioBitrate(source, channels);
}

}  // namespace

OutputFrame EstimateOutputFrame(const Core::Property& videoStream, const SourceFacts& source)
{
    OutputFrame frame;
    // Edited sides count only as a pair; one alone is ignored.
    const bool edited = source.editedWidth > 0 && source.editedHeight > 0;
    frame.width = edited ? source.editedWidth : source.width ? source.width : DEFAULT_WIDTH;
    frame.height = edited ? source.editedHeight : source.height ? source.height : DEFAULT_HEIGHT;
    const std::string resizePath =
        std::string(Proc::IFilterResize::CLASS_ID) + Core::Property::SEPARATOR + Proc::IResize::CLASS_ID;
    // The resize node is optional, and without it the frame keeps the size chosen above.
    if (videoStream.ChildExistsByPath(resizePath)) {
        const Core::Property& resize = videoStream.ChildByPath(resizePath);
        const std::int64_t w = Int(resize, Video::TAG_WIDTH);
        const std::int64_t h = Int(resize, Video::TAG_HEIGHT);
        // Any other size mode, or a side that isn't positive, leaves the source's size in place.
        if (Text(resize, Proc::IResize::FRAME_SIZE_MODE) == Proc::IResize::FRAME_SIZE_CUSTOM && w > 0 && h > 0) {
            if (Text(resize, Proc::IResize::MODE) == Proc::IResize::MODE_UP_TO) {
                // The box turns with an upright picture, as the conversion turns it.
                const bool turned = frame.height > frame.width && w > h;
                // A 1080x1920 picture in a 1280x720 box gets the box as 720x1280 and comes out at
                // 720x1280. Unturned, the box would shrink it to 405x720.
                const double boxW = static_cast<double>(turned ? h : w), boxH = static_cast<double>(turned ? w : h);
                // The limit of 1.0 keeps a picture smaller than the box from being enlarged. The
                // scale is fixed before either side changes, so both sides shrink by the same
                // factor.
                const double scale = std::min({1.0, boxW / frame.width, boxH / frame.height});
                frame.width = static_cast<std::uint32_t>(std::max(1L, std::lround(frame.width * scale)));  // a thin strip keeps a row
                frame.height = static_cast<std::uint32_t>(std::max(1L, std::lround(frame.height * scale)));
            } else {
                frame.width = static_cast<std::uint32_t>(w);
                frame.height = static_cast<std::uint32_t>(h);
            }
        }
    }
    const Core::Property& codec = CodecNode(videoStream, Conf::IPreset::KEY_FILTER_VIDEO_CODEC);
    // The pixel format depends on the encoder that the selection rules pick, so those rules can
    // change the estimated size. Without an encoder odd sides stay odd.
    if (const AVCodec* encoder = Conf::FindEncoder(Text(codec, Codec::TAG_CODEC_ID)))
        if (Engine::NeedsEvenSize(Engine::EncoderPixelFormat(*encoder, Text(codec, Video::TAG_PIXEL_FORMAT), source.pixelFormat))) {
            // Done after the resize, since scaling can give an odd side: 405 becomes 406.
            frame.width += frame.width % 2;
            frame.height += frame.height % 2;
        }
    const Conf::Rational fps = Video::Create(codec)->GetFrameRate();
    if (fps.IsValid())
        frame.frameRate = fps.ToDouble();
    else
        frame.frameRate = source.frameRate > 0 ? source.frameRate : DEFAULT_FPS;
    return frame;
}

std::uint64_t AutoVideoBitrate(const std::string& codecId, const OutputFrame& frame, const SourceFacts& source)
{
    const double pixels = static_cast<double>(frame.width) * frame.height;
    const double reference = ReferenceBitsPerPixel(codecId) * pixels * frame.frameRate;
    if (source.videoBitrate <= 0)
        return Round1000(reference);
    // With an unknown source size the ratio is 1 and the source's bitrate is taken over unscaled.
    const double sourcePixels = source.width && source.height ? static_cast<double>(source.width) * source.height : pixels;
    const double scaled = static_cast<double>(source.videoBitrate) * pixels / sourcePixels;
    // From 1920x1080 to 1280x720 at 25 fps in H.264 the reference is 2304000. A source of 8000000
    // bit/s scales to about 3555556 and is cut to the reference, while 1000000 scales to about
    // 444444 and is raised to 576000.
    return Round1000(std::clamp(scaled, reference / 4, reference));
}

std::uint64_t AutoAudioBitrate(const SourceFacts& source, int channels)
{
    if (source.audioBitrate > 0)
        return static_cast<std::uint64_t>(std::clamp<std::int64_t>(source.audioBitrate, 64000, 320000));
    // Six channels give 384000, as the 320000 limit applies only to a known source bitrate. The
    // minimum of one channel keeps a zero or negative count from spoiling the product.
    return 64000ULL * static_cast<std::uint64_t>(std::max(1, channels));
}

OutputBitrates EstimateOutputBitrates(const Core::Property& format, const SourceFacts& source)
{
    OutputBitrates out;
    const bool still = Conf::IsImageContainer(Text(format, Conf::IFormatFile::TAG_CONTAINER));
    if (source.hasVideo)
        if (const Core::Property* video = FirstStream(format, Conf::IPreset::STREAM_TYPE_VIDEO))
            out.video = VideoBits(*video, source, still);
    // Image containers get no audio. One stream's rate counts once per selected track, so two
    // tracks at 128000 give 256000.
    if (source.hasAudio && !still)
        if (const Core::Property* audio = FirstStream(format, Conf::IPreset::STREAM_TYPE_AUDIO))
            out.audio = AudioBits(*audio, source) * static_cast<std::uint64_t>(std::max(1, source.audioTracks));
    return out;
}

std::uint64_t EstimateOutputSize(const Core::Property& format, const SourceFacts& source, std::int64_t durationUs)
{
    const OutputBitrates bitrates = EstimateOutputBitrates(format, source);
    // Comes before the duration test because a still needs no duration: its video value is already
    // the bits of the whole picture.
    if (Conf::IsImageContainer(Text(format, Conf::IFormatFile::TAG_CONTAINER)))
        return bitrates.video / 8;
    // An unknown duration gives size 0, which callers can't tell from an empty output.
    if (durationUs <= 0)
        return 0;
    // In whole bits first: bit/s times µs overflows 64 bits only beyond years of output.
    const long double bits = static_cast<long double>(bitrates.Total()) * durationUs / 1e6L;
    // 2432000 bit/s over 10 s is 24320000 bits, or 3040000 bytes; a fraction of a byte is dropped.
    return static_cast<std::uint64_t>(bits / 8);
}

}  // namespace Tavrin::ClientAPI
