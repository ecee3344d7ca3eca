/*
 * Reads the output format out of a preset: appendParams goes through its streams by kind and
 * CodecOf digs the codec id out of each one's codec node.
 */
#include "src/Applications/Ostrane/Statistics/Fillers/PresetParamsFiller.h"

#include "Conf/IFormatCodec.h"

namespace Tavrin::Tracking::Fillers {

namespace {
// A missing codec node or id gives an empty string, so the caller still writes the key, with no
// text.
std::string CodecOf(const Core::Property& stream, const std::string& node)
{
    const Core::Property* codec = stream.FindChild(node);
    const Core::Property* id = codec ? codec->FindChild(Conf::IFormatCodec::TAG_CODEC_ID) : nullptr;
    return id ? id->GetString() : std::string();
}
}  // namespace

void PresetParamsFiller::appendParams(std::map<std::string, std::string>& params)
{
    if (!m_preset)
        return;
    params["PRESET_ID"] = m_preset->IsUserPreset() ? "CUSTOM" : m_preset->GetId();
    for (std::size_t i = 0; i < m_preset->GetStreamCount(); ++i) {
        const Core::Property& stream = m_preset->GetStream(i);
        // The keys carry no stream number, so with two video streams the codec of the later one
        // remains.
        if (m_preset->GetStreamKind(i) == Conf::IPreset::STREAM_KIND_VIDEO)
            params["OUTPUT_VIDEO_CODEC"] = CodecOf(stream, Conf::IPreset::KEY_FILTER_VIDEO_CODEC);
        else if (m_preset->GetStreamKind(i) == Conf::IPreset::STREAM_KIND_AUDIO)
            params["OUTPUT_AUDIO_CODEC"] = CodecOf(stream, Conf::IPreset::KEY_FILTER_AUDIO_CODEC);
    }
    params["OUTPUT_FORMAT"] = m_preset->GetContainer();
}

}  // namespace Tavrin::Tracking::Fillers
