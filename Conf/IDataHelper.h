#pragma once
// What a format or codec allows: per key, a constraint listing the allowed values; and a
// correction that brings a settings tree inside them. Made by CreateDataHelper from what
// this machine's FFmpeg can encode and mux.
//
// Constraint keys are paths relative to the helper's subject:
// - format helpers (KEY_FORMAT, container id): the codecs allowed per stream type, e.g.
//   KEY_STREAMS + INDEX + STREAM_TYPE_AUDIO + SEPARATOR + KEY_FILTER_AUDIO_CODEC + SEPARATOR
//   + TAG_CODEC_ID; the description holds IFormatFile::TAG_LIMITS.
// - audio codec helpers (KEY_FILTER_AUDIO_CODEC, codec id): TAG_BITRATE, TAG_SAMPLE_RATE,
//   TAG_SAMPLE_FORMAT, TAG_LAYOUT (when the encoder restricts them).
// - video codec helpers (KEY_FILTER_VIDEO_CODEC, codec id): TAG_PIXEL_FORMAT, TAG_FPS
//   (when the encoder restricts them).
#include "Conf/FakeConstraintConsumer.h"
#include "Conf/IConstraint.h"
#include "Core/Property.h"

#include <memory>
#include <string>

namespace Tavrin::Conf {

class IDataHelper {
public:
    virtual ~IDataHelper() = default;
    // The subject's own description (a format's limits, a codec's id and kind).
    virtual const Core::Property& GetProperty() const = 0;
    virtual const Constraints& GetConstraints() const = 0;
    // Brings the children of settings that the helper constrains to allowed values (the
    // nearest one for numbers); other children stay. For audio bitrates the sample rate and
    // layout in the same tree are taken into account.
    virtual void Correct(Core::Property& settings) const = 0;
};

// key: IPreset::KEY_FORMAT with a container id, IPreset::KEY_FILTER_AUDIO_CODEC or
// KEY_FILTER_VIDEO_CODEC with a codec id (CODEC_ID_AUTO gives a helper without constraints).
// Throws ConfException for an unknown key, a container this machine cannot write or a codec
// it cannot encode.
std::shared_ptr<const IDataHelper> CreateDataHelper(const std::string& key, const std::string& value);

}  // namespace Tavrin::Conf
