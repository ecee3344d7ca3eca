#pragma once
// A codec description: a property tree of codec settings (the codec node of a preset
// stream, or what probing found in a source). Codec ids are FFmpeg's codec names
// ("h264", "hevc", "aac"), so any codec FFmpeg knows has an id; CODEC_ID_AUTO lets the
// engine choose.
#include "Core/Property.h"

#include <string>

namespace Tavrin::Conf {

class IFormatCodec {
public:
    static inline const std::string TAG_CODEC_ID = "codecId";
    static inline const std::string CODEC_ID_AUTO = "auto";
    // Bits per second, int64.
    static inline const std::string TAG_BITRATE = "bitrate";
    // One of the TAG_BITRATE_MODE_* texts.
    static inline const std::string TAG_BITRATE_MODE = "bitrateMode";
    static inline const std::string TAG_BITRATE_MODE_VBR = "VBR";
    static inline const std::string TAG_BITRATE_MODE_CBR = "CBR";
    // Constant bitrate chosen by the engine from the source.
    static inline const std::string TAG_BITRATE_MODE_CBR_AUTO = "CBR_AUTO";
    // VBR quality on the engine's scale, int64 0 (best) .. 31 (worst).
    static inline const std::string TAG_QUALITY = "quality";
    static inline const std::string TAG_GLOBAL_HEADER = "globalHeader";
    // Encoder options as name -> text children, passed to the encoder as they stand.
    static inline const std::string TAG_CODEC_OPTIONS_ENCODE = "encodeOptions";
    static inline const std::string TAG_MULTIPASS_ENCODING = "multipass";
    static inline const std::string TAG_STREAM_METADATA = "streamMetadata";

    virtual ~IFormatCodec() = default;
    virtual const Core::Property& GetProperty() const = 0;
    virtual Core::Property& GetProperty() = 0;
    // TAG_CODEC_ID, or empty when the description names none.
    virtual std::string GetCodecId() const = 0;
};

}  // namespace Tavrin::Conf
