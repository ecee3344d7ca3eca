/*
 * Describes an item's source as codecs and predicts the codecs and bitrate range a preset would
 * give it. The item's streams are first condensed into facts, from which the ClientAPI estimators
 * give the encoded frame and rates; these then go into codec property trees or are widened into
 * ranges. IsCopiedWith decides whether the source's own rates take the place of the encoded ones.
 * The object holds nothing but the shared item and asks it again on each call, so a result follows
 * the item's current edits and enabled tracks.
 */
#include "Transcoder/ModelItem.h"
#include "Transcoder/EditedFrame.h"

#include "ClientAPI/MeasuredRate.h"
#include "ClientAPI/SizeEstimate.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/StreamCopy.h"
#include "Transcoder/TranscodingFeatures.h"

#include <algorithm>
#include <cmath>

namespace Tavrin::Proc {
namespace {

using Codec = Conf::IFormatCodec;
using VT = Core::Property::ValueType;

// A rate at a quality is told as a narrow range: a row shows its high end, which stays near
// what the codec was measured to take.
constexpr double kVbrSpread = 0.1;

// A missing child and one that is not a string both read as empty, so callers can compare the
// result without checking for the key first.
std::string Text(const Core::Property& p, const std::string& key)
{
    const Core::Property* c = p.FindChild(key);
    return c && c->GetValueType() == VT::String ? c->GetString() : std::string();
}

// The picture facts come from the first video stream and the sound facts from the first enabled
// audio stream; what the item lacks keeps its default. The edited size is stored beside the
// source's size, not over it, and only when withEdits is set.
ClientAPI::SourceFacts FactsOf(const DataItem& item, bool withEdits)
{
    ClientAPI::SourceFacts facts;
    const MediaInfo info = item.GetMediaInfo();
    facts.stillImage = info.isStillImage;
    const auto video = item.GetVideoStreamsInfo();
    // Only enabled tracks count: an item whose audio tracks are all switched off is estimated as
    // one without sound.
    auto audio = item.GetEnabledAudioStreamsInfo();
    facts.hasVideo = !video.empty();
    facts.hasAudio = !audio.empty();
    if (facts.hasVideo && video.front().videoCodec) {
        const Conf::FrameInfo frame = video.front().videoCodec->GetFrameInfo();
        facts.width = frame.width;
        facts.height = frame.height;
        if (withEdits) {
            const auto [w, h] = EditedFrameSize(item, static_cast<int>(frame.width), static_cast<int>(frame.height));
            facts.editedWidth = static_cast<std::uint32_t>(w);
            facts.editedHeight = static_cast<std::uint32_t>(h);
        }
        const Conf::Rational fps = video.front().videoCodec->GetFrameRate();
        facts.frameRate = fps.IsValid() ? fps.ToDouble() : 0;
        facts.videoBitrate = video.front().bitrate;
        facts.pixelFormat = Text(video.front().videoCodec->GetProperty(), Conf::IFormatCodecVideo::TAG_PIXEL_FORMAT);
    }
    if (facts.hasAudio) {
        facts.audioBitrate = audio.front().bitrate;
        facts.audioTracks = static_cast<int>(audio.size());
        // Sample rate and channels are read from the media information, matched by the container's
        // stream id. Without a match they keep their defaults.
        for (const auto& s : info.streams)
            if (s.kind == MediaStreamKind::Audio && s.streamId == audio.front().streamId) {
                facts.sampleRate = s.audio.sampleRate;
                facts.channels = static_cast<int>(s.audio.channels);
                break;
            }
    }
    return facts;
}

struct StreamRange {
    double low = 0;
    double high = 0;
};

// A variable 1000000 bit/s becomes 900000 to 1100000; a fixed rate becomes a range whose ends are
// equal.
StreamRange Spread(double bps, bool variable)
{
    return variable ? StreamRange{bps * (1 - kVbrSpread), bps * (1 + kVbrSpread)} : StreamRange{bps, bps};
}

// The smallest range that holds both, for an output that may turn out either way; it is not their
// sum.
StreamRange Hull(const StreamRange& a, const StreamRange& b)
{
    return {std::min(a.low, b.low), std::max(a.high, b.high)};
}

// Negative values are raised to 0 before rounding to whole bits per second.
std::int64_t Bps(double v)
{
    return static_cast<std::int64_t>(std::llround(std::max(0.0, v)));
}

// A source stream's bitrate as a copy keeps it: its own rate, for a stream that gives none
// its share of what the known ones leave of the file's rate, and the container's bytes
// spread over the streams in proportion.
double CopiedRateOf(const DataItem& item, std::uint32_t sourceIndex)
{
    const MediaInfo info = item.GetMediaInfo();
    double overall = static_cast<double>(info.bitrate);
    // Bytes times 8 bits times a million microseconds: 10000000 bytes over 10000000 us give
    // 8000000 bit/s. The rate stored in the media information serves only when size or duration is
    // unknown.
    if (info.fileSize > 0 && info.durationUs > 0)
        overall = static_cast<double>(info.fileSize) * 8e6 / static_cast<double>(info.durationUs);
    double known = 0;
    int unknown = 0;
    for (const auto& s : info.streams) {
        // Other kinds of stream are left out of both sums, so a subtitle without a rate takes no
        // share from the audio.
        if (s.kind != MediaStreamKind::Video && s.kind != MediaStreamKind::Audio)
            continue;
        known += static_cast<double>(s.bitrate);
        unknown += s.bitrate > 0 ? 0 : 1;
    }
    // With 5000000 overall, 4000000 known and two streams without a rate, each of those gets
    // 500000. If the known rates already reach the overall one, they get 0.
    const double unknownRate = unknown > 0 && overall > known ? (overall - known) / unknown : 0;
    // The container's surplus is spread only when each counted stream has a rate; otherwise it has
    // gone to the unknown ones already. With 4800000 known and 5040000 overall the scale is 1.05,
    // so a 4000000 video counts as 4200000.
    const double scale = unknown == 0 && known > 0 && overall > known ? overall / known : 1.0;
    for (const auto& s : info.streams)
        if (s.sourceIndex == sourceIndex)
            return (s.bitrate > 0 ? static_cast<double>(s.bitrate) : unknownRate) * scale;
    return 0.0;
}

// The chosen streams' bitrates as a copy keeps them.
struct CopiedRates {
    // Video is the first video stream alone, audio the sum of the enabled tracks; either stays 0
    // when there is none.
    double video = 0;
    double audio = 0;
};

CopiedRates CopiedRatesOf(const DataItem& item)
{
    CopiedRates rates;
    const auto video = item.GetVideoStreamsInfo();
    if (!video.empty())
        rates.video = CopiedRateOf(item, video.front().sourceIndex);
    for (const auto& a : item.GetEnabledAudioStreamsInfo())
        rates.audio += CopiedRateOf(item, a.sourceIndex);
    return rates;
}

}  // namespace

ModelItem::ModelItem(std::shared_ptr<const DataItem> item) : m_item(std::move(item)) {}

ModelItem::~ModelItem() = default;

// The results equal the values of MediaStreamKind for video and audio; 0 means the codec is
// neither.
int ModelItem::MediaTypeOf(const Conf::IFormatCodec& codec)
{
    if (dynamic_cast<const Conf::IFormatCodecVideo*>(&codec))
        return 1;
    if (dynamic_cast<const Conf::IFormatCodecAudio*>(&codec))
        return 2;
    return 0;
}

ModelItem::CodecList ModelItem::GetSourceCodecs() const
{
    CodecList out;
    for (const auto& s : m_item->GetVideoStreamsInfo())
        if (s.formatCodec)
            out.push_back(s.formatCodec);
    // With no track enabled, the source is described by all its audio tracks. GetOutputCodecs has
    // no such fallback, so its list then holds no audio.
    auto audio = m_item->GetEnabledAudioStreamsInfo();
    if (audio.empty())
        audio = m_item->GetAudioStreamsInfo();
    for (const auto& s : audio)
        if (s.formatCodec)
            out.push_back(s.formatCodec);
    return out;
}

// Gives at most one video codec, for the first video stream, and one audio codec for each enabled
// track, with video first. Each is built from a copy of the preset's settings in which the gaps
// are filled from the source and the bitrate is replaced by the estimated or copied one.
ModelItem::CodecList ModelItem::GetOutputCodecs(const TrimmedPreset& preset, bool withEdits) const
{
    CodecList out;
    if (preset.IsEmpty())
        return out;
    const ClientAPI::SourceFacts facts = FactsOf(*m_item, withEdits);
    const ClientAPI::OutputBitrates bitrates = ClientAPI::EstimateOutputBitrates(preset.GetFormat(), facts);
    const auto sourceVideo = m_item->GetVideoStreamsInfo();
    const auto sourceAudio = m_item->GetEnabledAudioStreamsInfo();
    const bool copied = IsCopiedWith(preset);

    if (facts.hasVideo && preset.HasVideo()) {
        Core::Property tree = preset.GetVideoSettings();
        tree.SetName(Conf::IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO);
        // A codec id that is automatic or absent means the source's own codec, so the tree must
        // name that one before a codec is created from it.
        if (Text(tree, Codec::TAG_CODEC_ID) == Codec::CODEC_ID_AUTO || Text(tree, Codec::TAG_CODEC_ID).empty())
            tree.SetChildT(Codec::TAG_CODEC_ID, sourceVideo.front().codecId);
        // The frame follows the stream node (its resize record), not the codec node.
        const Core::Property* streams = preset.GetFormat().FindChild(Conf::IPreset::KEY_STREAMS);
        // The first stream node of video type is used. If there is none, the frame is estimated
        // from an empty node.
        const Core::Property* stream = nullptr;
        if (streams)
            for (const Core::Property& s : *streams)
                if (Text(s, Conf::IPreset::KEY_TYPE_ID) == Conf::IPreset::STREAM_TYPE_VIDEO) {
                    stream = &s;
                    break;
                }
        const ClientAPI::OutputFrame frame = ClientAPI::EstimateOutputFrame(stream ? *stream : Core::Property(), facts);
        tree.SetChildT(Conf::IFormatCodecVideo::TAG_WIDTH, static_cast<std::int64_t>(frame.width));
        tree.SetChildT(Conf::IFormatCodecVideo::TAG_HEIGHT, static_cast<std::int64_t>(frame.height));
        // A copy keeps the stream's own rate; the container's share belongs to the file, not to it.
        const std::int64_t own = sourceVideo.front().bitrate;
        // Three cases: an encoded stream takes the estimate, a copied one its own rate, and a
        // copied one without a rate the share CopiedRateOf works out for it.
        const double videoBps = !copied ? static_cast<double>(bitrates.video)
                                : own > 0 ? static_cast<double>(own)
                                          : CopiedRatesOf(*m_item).video;
        tree.SetChildT(Codec::TAG_BITRATE, Bps(videoBps));
        out.push_back(Conf::IFormatCodecVideo::Create(tree));
    }
    if (facts.hasAudio && preset.HasAudio() && !Conf::IsImageContainer(preset.GetFormatId())) {
        // The audio estimate covers the tracks together, so 384000 for two tracks gives 192000
        // each.
        const std::int64_t perTrack = static_cast<std::int64_t>(bitrates.audio) / std::max(1, facts.audioTracks);
        for (const auto& source : sourceAudio) {
            Core::Property tree = preset.GetAudioSettings();
            tree.SetName(Conf::IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO);
            if (Text(tree, Codec::TAG_CODEC_ID) == Codec::CODEC_ID_AUTO || Text(tree, Codec::TAG_CODEC_ID).empty())
                tree.SetChildT(Codec::TAG_CODEC_ID, source.codecId);
            // The conditional yields a temporary whose life this reference extends, so src stays
            // valid through the iteration, also when the source has no codec.
            const Core::Property& src = source.formatCodec ? source.formatCodec->GetProperty() : Core::Property();
            // A value set in the preset wins; the source only fills in what the preset leaves
            // open, and a key absent from both stays absent.
            for (const std::string& key : {Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, Conf::IFormatCodecAudio::TAG_LAYOUT})
                if (!tree.ChildExists(key) && src.ChildExists(key))
                    tree.SetChild(key, src.ChildByPath(key));
            const std::int64_t copiedRate =
                source.bitrate > 0 ? source.bitrate : Bps(CopiedRateOf(*m_item, source.sourceIndex));
            tree.SetChildT(Codec::TAG_BITRATE, copied ? copiedRate : perTrack);
            out.push_back(Conf::IFormatCodecAudio::Create(tree));
        }
    }
    return out;
}

// The range is in bit/s. The duration matters only for image containers, and featuresEstimated
// only when the streams can be copied.
ModelItem::BitrateRange ModelItem::EstimateBitrate(const TrimmedPreset& preset, bool mainOnly, bool featuresEstimated,
                                                   std::optional<std::int64_t> durationUs) const
{
    if (preset.IsEmpty())
        return {0, 0};
    const ClientAPI::SourceFacts facts = FactsOf(*m_item, true);
    const ClientAPI::OutputBitrates encoded = ClientAPI::EstimateOutputBitrates(preset.GetFormat(), facts);
    const bool still = Conf::IsImageContainer(preset.GetFormatId());
    const bool vbrVideo = Text(preset.GetVideoSettings(), Codec::TAG_BITRATE_MODE) == Codec::TAG_BITRATE_MODE_VBR;
    const bool vbrAudio = Text(preset.GetAudioSettings(), Codec::TAG_BITRATE_MODE) == Codec::TAG_BITRATE_MODE_VBR;

    double videoBps = static_cast<double>(encoded.video);
    if (still) {
        // The picture's bits over the duration the caller multiplies by again.
        const std::int64_t d = durationUs.value_or(0);
        // A picture of 8000000 bits with a duration of 2000000 us becomes 4000000 bit/s, which
        // over those two seconds gives the same bits again. Without a duration the value stays the
        // picture's bits.
        videoBps = d > 0 ? videoBps * 1e6 / static_cast<double>(d) : videoBps;
    }
    // A still picture gets no spread, even if its settings ask for a variable bitrate.
    StreamRange video = Spread(videoBps, vbrVideo && !still);
    StreamRange audio = Spread(static_cast<double>(encoded.audio), vbrAudio);

    if (IsCopiedWith(preset)) {
        const CopiedRates kept = CopiedRatesOf(*m_item);
        // Copied rates are taken as exact, so both ends are equal. A kind of stream that the
        // preset or the source lacks is then reset to zero, because CopiedRatesOf looks at the
        // item alone.
        StreamRange copiedVideo{kept.video, kept.video};
        StreamRange copiedAudio{kept.audio, kept.audio};
        if (!preset.HasVideo() || !facts.hasVideo)
            copiedVideo = {};
        if (!preset.HasAudio() || !facts.hasAudio)
            copiedAudio = {};
        // With featuresEstimated the range covers copying and encoding alike: 4000000 copied and
        // 2700000 to 3300000 encoded give 2700000 to 4000000.
        video = featuresEstimated ? Hull(copiedVideo, video) : copiedVideo;
        audio = featuresEstimated ? Hull(copiedAudio, audio) : copiedAudio;
    }

    // With mainOnly the preset decides which stream is the main one, whatever the source holds.
    // Otherwise the low ends and the high ends are added separately.
    StreamRange result;
    if (mainOnly)
        result = preset.HasVideo() ? video : audio;
    else
        result = {video.low + audio.low, video.high + audio.high};
    return {Bps(result.low), Bps(result.high)};
}

// Both conditions are needed: the item must be set to exactly the no-reencoding feature, and its
// streams must be ones this preset can take over.
bool ModelItem::IsCopiedWith(const TrimmedPreset& preset) const
{
    return m_item->GetTranscodingFeatures() == TranscodingFeatureNoReencoding && CanCopyStreams(*m_item, preset);
}

// Also true where there is no video rate to ask for, such as an empty preset or a source without
// video. False is left for an encoded video whose settings give no usable rate.
bool ModelItem::HasRateToEstimateFrom(const TrimmedPreset& preset) const
{
    if (preset.IsEmpty() || !preset.HasVideo() || m_item->GetVideoStreamsInfo().empty())
        return true;
    if (Conf::IsImageContainer(preset.GetFormatId()))
        return true;  // one picture, not a rate: told apart by the row itself
    if (IsCopiedWith(preset))
        return true;
    const Core::Property video = preset.GetVideoSettings();
    // A GIF, an output at a quality and a codec that takes no bitrate are sized from what the
    // codec was measured to take per pixel.
    if (preset.GetFormatId() == Conf::IFormatFile::FORMAT_GIF || ClientAPI::HasMeasuredRate(video))
        return true;
    const std::string mode = Text(video, Codec::TAG_BITRATE_MODE);
    if (mode == Codec::TAG_BITRATE_MODE_CBR_AUTO)
        return true;
    // The type is checked before the value is read, so a bitrate stored as anything but an integer
    // counts as absent, as does 0.
    const Core::Property* bitrate = video.FindChild(Codec::TAG_BITRATE);
    const bool hasBitrate = bitrate && bitrate->GetValueType() == VT::Int64 && bitrate->GetInt64() > 0;
    // A bitrate beside the variable mode is not enough here, since codecs with a measured rate
    // have already returned above. With 5000000 set, the variable mode gives false and a mode such
    // as a constant one gives true.
    return hasBitrate && mode != Codec::TAG_BITRATE_MODE_VBR;
}

}  // namespace Tavrin::Proc
