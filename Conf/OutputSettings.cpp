/*
 * Turns a preset's property tree into plain settings structs for its first video stream and its
 * first audio stream. Each reader finds its stream with FirstStream, takes the codec node from it,
 * lets ReadCodec fill the fields both kinds share and then adds its own. Absent or valueless
 * optional children leave a field at its default, while a present one of the wrong type throws.
 * The frame rate and the channel layout are not read from raw children but asked of a codec object
 * built from the same node.
 */
#include "Conf/OutputSettings.h"

#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"

namespace Tavrin::Conf {

namespace {

using VT = Core::Property::ValueType;

std::optional<std::int64_t> OptionalInt(const Core::Property& p, const std::string& key)
{
    const Core::Property* c = p.FindChild(key);
    if (!c || !c->HasValue())
        return std::nullopt;
    return c->GetInt64();  // another type is the preset's fault: throws
}

// Absent and valueless children both come back as an empty string, so callers cannot tell them
// from a stored empty text.
std::string OptionalText(const Core::Property& p, const std::string& key)
{
    const Core::Property* c = p.FindChild(key);
    return c && c->HasValue() ? c->GetString() : std::string();
}

std::string ValueText(const Core::Property& p)
{
    switch (p.GetValueType()) {
    case VT::String: return p.GetString();
    case VT::Int64: return std::to_string(p.GetInt64());
    case VT::Double: return std::to_string(p.GetDouble());
    case VT::Bool: return p.GetBool() ? "1" : "0";
    case VT::None: break;
    }
    return std::string();
}

void ReadCodec(const Core::Property& codec, CodecOutputSettings& out)
{
    out.codecId = OptionalText(codec, IFormatCodec::TAG_CODEC_ID);
    if (out.codecId.empty())
        out.codecId = IFormatCodec::CODEC_ID_AUTO;
    out.bitrateMode = OptionalText(codec, IFormatCodec::TAG_BITRATE_MODE);
    out.bitrate = OptionalInt(codec, IFormatCodec::TAG_BITRATE);
    out.quality = OptionalInt(codec, IFormatCodec::TAG_QUALITY);
    if (const Core::Property* m = codec.FindChild(IFormatCodec::TAG_MULTIPASS_ENCODING); m && m->HasValue())
        out.multipass = m->GetBool();
    // Unnamed or valueless options are skipped; when a name occurs twice, the later value replaces
    // the earlier one.
    if (const Core::Property* options = codec.FindChild(IFormatCodec::TAG_CODEC_OPTIONS_ENCODE))
        for (const Core::Property& option : *options)
            if (option.HasValue() && !option.GetName().empty())
                out.encodeOptions[option.GetName()] = ValueText(option);
}

const Core::Property* FirstStream(const IPreset& preset, IPreset::StreamKind kind)
{
    for (std::size_t i = 0; i < preset.GetStreamCount(); ++i)
        if (preset.GetStreamKind(i) == kind)
            return &preset.GetStream(i);
    return nullptr;
}

}  // namespace

std::optional<VideoOutputSettings> ReadVideoOutputSettings(const IPreset& preset)
{
    const Core::Property* stream = FirstStream(preset, IPreset::STREAM_KIND_VIDEO);
    if (!stream)
        return std::nullopt;
    const Core::Property& codec = (*stream)[IPreset::KEY_FILTER_VIDEO_CODEC];
    VideoOutputSettings out;
    ReadCodec(codec, out);
    out.pixelFormat = OptionalText(codec, IFormatCodecVideo::TAG_PIXEL_FORMAT);
    if (const Core::Property* metadata = codec.FindChild(IFormatCodec::TAG_STREAM_METADATA)) {
        const std::string text = OptionalText(*metadata, IFormatFile::TAG_ROTATION);
        // Only these four texts reach std::stoi, so it cannot throw here; "90" gives 90, while
        // "45" or no text leaves the rotation empty.
        if (text == "0" || text == "90" || text == "180" || text == "270")
            out.rotation = std::stoi(text);
    }
    const Rational fps = IFormatCodecVideo::Create(codec)->GetFrameRate();
    if (fps.IsValid())
        out.frameRate = fps;

    const std::string resizePath =
        std::string(Proc::IFilterResize::CLASS_ID) + Core::Property::SEPARATOR + Proc::IResize::CLASS_ID;
    if (stream->ChildExistsByPath(resizePath)) {
        const Core::Property& resize = stream->ChildByPath(resizePath);
        // Width and height are required once the mode is custom, whereas a missing aspect value
        // becomes 0.
        if (OptionalText(resize, Proc::IResize::FRAME_SIZE_MODE) == Proc::IResize::FRAME_SIZE_CUSTOM) {
            FrameInfo size;
            size.width = static_cast<std::uint32_t>(resize[IFormatCodecVideo::TAG_WIDTH].GetInt64());
            size.height = static_cast<std::uint32_t>(resize[IFormatCodecVideo::TAG_HEIGHT].GetInt64());
            size.aspectX = static_cast<std::uint32_t>(OptionalInt(resize, IFormatCodecVideo::TAG_ASPECTX).value_or(0));
            size.aspectY = static_cast<std::uint32_t>(OptionalInt(resize, IFormatCodecVideo::TAG_ASPECTY).value_or(0));
            out.frameSize = size;
            out.resizeMode = OptionalText(resize, Proc::IResize::MODE);
        }
        // Read outside the custom-size branch, so a preset that keeps the source size can still
        // name a method.
        out.resizeMethod = OptionalText(resize, Proc::IResize::METHOD);
    }
    return out;
}

std::optional<AudioOutputSettings> ReadAudioOutputSettings(const IPreset& preset)
{
    const Core::Property* stream = FirstStream(preset, IPreset::STREAM_KIND_AUDIO);
    if (!stream)
        return std::nullopt;
    const Core::Property& codec = (*stream)[IPreset::KEY_FILTER_AUDIO_CODEC];
    AudioOutputSettings out;
    ReadCodec(codec, out);
    out.sampleRate = OptionalInt(codec, IFormatCodecAudio::TAG_SAMPLE_RATE);
    out.sampleFormat = OptionalText(codec, IFormatCodecAudio::TAG_SAMPLE_FORMAT);
    if (codec.ChildExists(IFormatCodecAudio::TAG_LAYOUT)) {
        const std::uint64_t layout = IFormatCodecAudio::Create(codec)->GetChannelLayout();
        // A layout node that resolves to 0 is an error; only a missing node leaves the layout
        // empty.
        if (layout == 0)
            TAVRIN_THROW(Core::PropertyException, "Unknown channel layout in preset '" + preset.GetId() + "'");
        out.layout = layout;
    }
    return out;
}

}  // namespace Tavrin::Conf
