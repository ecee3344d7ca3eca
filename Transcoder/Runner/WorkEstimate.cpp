#include "Transcoder/Runner/WorkEstimate.h"

#include "ClientAPI/SizeEstimate.h"
#include "Conf/IPreset.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/PresetTranslation.h"
#include "Transcoder/StreamCopy.h"

#include <algorithm>

namespace Tavrin::Runner {

namespace {

// Per second of media, in pixels: decoding a picture costs about a tenth of encoding one
// (x264 and x265 at their "medium"); a sound track, encoded some 200 times faster than a
// 720p picture stream, counts as 150 thousand; a packet copy is bound by the disk alone.
constexpr double kDecodedPixelShare = 0.1;
constexpr double kSoundTrackPerSecond = 150000;
constexpr double kCopyPerSecond = 20000;

const Core::Property* VideoStreamOf(const TrimmedPreset& preset)
{
    const Core::Property* streams = preset.GetFormat().FindChild(Conf::IPreset::KEY_STREAMS);
    if (!streams)
        return nullptr;
    for (const Core::Property& s : *streams) {
        const Core::Property* type = s.FindChild(Conf::IPreset::KEY_TYPE_ID);
        if (type && type->GetValueType() == Core::Property::ValueType::String && type->GetString() == Conf::IPreset::STREAM_TYPE_VIDEO)
            return &s;
    }
    return nullptr;
}

double SourceWork(const DataItem& source, const TrimmedPreset& preset, bool copies)
{
    const double seconds = static_cast<double>(std::max<std::int64_t>(source.GetDestinationDuration(true), 0)) / 1e6;
    if (copies)
        return seconds * kCopyPerSecond;
    const ClientAPI::SourceFacts facts = FactsOf(source);
    double perSecond = 0;
    if (facts.hasAudio && preset.HasAudio())
        perSecond += kSoundTrackPerSecond * std::max(1, facts.audioTracks);
    const Core::Property* stream = VideoStreamOf(preset);
    if (facts.hasVideo && stream) {
        const ClientAPI::OutputFrame frame = ClientAPI::EstimateOutputFrame(*stream, facts);
        perSecond += static_cast<double>(frame.width) * frame.height * frame.frameRate;
        // A still picture is decoded once, whatever the output's length.
        if (!facts.stillImage)
            perSecond += kDecodedPixelShare * facts.width * facts.height * (facts.frameRate > 0 ? facts.frameRate : frame.frameRate);
    }
    return seconds * perSecond;
}

}  // namespace

double EstimateWork(const std::vector<std::shared_ptr<DataItem>>& sources, const TrimmedPreset& preset, bool lossless)
{
    const bool copies = !sources.empty() && std::all_of(sources.begin(), sources.end(), [&](const auto& s) {
        return s && CopiesStreams(*s, preset, lossless);
    });
    double work = 0;
    for (const auto& s : sources)
        if (s)
            work += SourceWork(*s, preset, copies);
    return std::max(work, 1.0);
}

}  // namespace Tavrin::Runner
