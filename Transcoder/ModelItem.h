#pragma once
// The codec view of one media item: what its source streams are and what an output
// preset would make of them, with the bitrates to expect. Reached through
// DataItem::GetModelItemWithStreams(); it reads the item live, so it always answers for
// the item's current state, and keeps the item alive while it is held.
#include "Conf/IFormatCodec.h"
#include "Core/RefCountable.h"
#include "Transcoder/TrimmedPreset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Proc {

class ModelItem : public IRefCountable {
public:
    using CodecList = std::vector<std::shared_ptr<const Conf::IFormatCodec>>;
    // Bits per second, low to high; equal when the output bitrate is fixed.
    using BitrateRange = std::pair<std::int64_t, std::int64_t>;

    // 1 for a video description (IFormatCodecVideo), 2 for audio, 0 otherwise.
    static int MediaTypeOf(const Conf::IFormatCodec& codec);

    // The video streams, then the audio streams that go to the output (all of them when
    // none is chosen). Empty before loading.
    CodecList GetSourceCodecs() const;
    // One description per output stream of the preset the source feeds: video first, with
    // the output frame size and rate, then audio with sample rate and layout; each with the
    // expected TAG_BITRATE. An automatic codec is named after the source's when it is one.
    // A copy describes the source's streams as they are kept, with their own bitrates.
    // withEdits: the frame follows the item's crop and turns, as the conversion writes it;
    // without, the preset's frame of the source's picture (what a crop is drawn against).
    CodecList GetOutputCodecs(const TrimmedPreset& preset, bool withEdits = false) const;

    // The output bitrate of the item converted with the preset, as (low, high):
    // - mainOnly: the main stream's alone (the first video stream, or the first audio
    //   stream when the preset has no video); otherwise all output streams;
    // - featuresEstimated: the item's acceleration kind is only an estimate. When the kind
    //   is "no re-encoding" and the preset's bitrate is not customised, the streams are
    //   copied and keep the source's bitrates; while that kind is only estimated the range
    //   reaches from the copy to the re-encoded estimate.
    // A variable bitrate is given as a range of a quarter either way. For a still-image
    // output the picture's bits are spread over durationUs (one second when not given), so
    // that bitrate times duration is the file size.
    BitrateRange EstimateBitrate(const TrimmedPreset& preset, bool mainOnly, bool featuresEstimated,
                                 std::optional<std::int64_t> durationUs = std::nullopt) const;

    // Whether converting with the preset copies the item's packets: the item's kind says
    // copying is allowed and was possible (the capability manager's answer for its own
    // preset), and the shared copy decision says so for this preset.
    bool IsCopiedWith(const TrimmedPreset& preset) const;

    // Whether the output's size follows a rate known before converting: false when the
    // video is re-encoded without a bitrate for its encoder (a quality, an animated GIF, a
    // codec left to its defaults), whose size depends on the pictures alone. Such an
    // estimate is only a guess, to be told as one or measured by a prediction pass.
    bool HasRateToEstimateFrom(const TrimmedPreset& preset) const;

protected:
    explicit ModelItem(std::shared_ptr<const DataItem> item);
    ~ModelItem() override;
    const DataItem& Item() const { return *m_item; }

private:
    std::shared_ptr<const DataItem> m_item;
};

}  // namespace Tavrin::Proc
