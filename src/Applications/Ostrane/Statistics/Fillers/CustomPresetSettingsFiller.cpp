/*
 * Walks the streams of a user preset next to those of its base and writes the settings that differ
 * as event parameters. appendParams pairs the streams by index, Node finds the resize or codec
 * subtree on both sides, and Report compares single children and puts the user's value into the
 * map as text made by ValueText. A subtree is looked into only when both sides have it and the two
 * are unequal.
 */
#include "src/Applications/Ostrane/Statistics/Fillers/CustomPresetSettingsFiller.h"

#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecVideo.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"

namespace Tavrin::Tracking::Fillers {
namespace {

std::string ValueText(const Core::Property& p)
{
    switch (p.GetValueType()) {
    case Core::Property::ValueType::Int64: return std::to_string(p.GetInt64());
    // std::to_string prints a double with six decimals, so 0.5 is sent as "0.500000".
    case Core::Property::ValueType::Double: return std::to_string(p.GetDouble());
    case Core::Property::ValueType::Bool: return p.GetBool() ? "1" : "0";
    default: return p.GetString();
    }
}

// The child of the user's node, when the base lacks it or has another value.
void Report(const Core::Property& user, const Core::Property& base, const std::string& child, const std::string& key,
            std::map<std::string, std::string>& params)
{
    const Core::Property* u = user.FindChild(child);
    if (!u)
        return;
    const Core::Property* b = base.FindChild(child);
    if (!b || !(*u == *b))
        params[key] = ValueText(*u);
}

// Goes one or two levels down: with an empty b the child a itself is the result, and a missing a
// gives null before b is looked up.
const Core::Property* Node(const Core::Property& stream, const std::string& a, const std::string& b = {})
{
    const Core::Property* node = stream.FindChild(a);
    return node && !b.empty() ? node->FindChild(b) : node;
}

}  // namespace

void CustomPresetSettingsFiller::appendParams(std::map<std::string, std::string>& params)
{
    if (!m_user)
        return;
    // Written even when no setting differs. PresetParamsFiller assigns the same key, so on a
    // shared map the filler that runs later decides it.
    if (m_base)
        params["PRESET_ID"] = m_base->GetId();
    const Core::Property empty;
    for (std::size_t i = 0; i < m_user->GetStreamCount(); ++i) {
        const Core::Property& u = m_user->GetStream(i);
        // With three user streams and two in the base, i = 2 is compared against the empty
        // property; the bounds check keeps GetStream from being called past the base's count.
        const Core::Property& b = m_base && i < m_base->GetStreamCount() ? m_base->GetStream(i) : empty;
        const std::string type = m_user->GetStreamTypeName(i);
        if (type == Conf::IPreset::STREAM_TYPE_VIDEO) {
            const Core::Property* ur = Node(u, Proc::IFilterResize::CLASS_ID, Proc::IResize::CLASS_ID);
            const Core::Property* br = Node(b, Proc::IFilterResize::CLASS_ID, Proc::IResize::CLASS_ID);
            // The null checks must come first, as both pointers are dereferenced in the
            // comparison.
            if (ur && br && !(*ur == *br)) {
                Report(*ur, *br, Proc::IResize::FRAME_SIZE_MODE, "FRAME_SIZE", params);
                Report(*ur, *br, Conf::IFormatCodecVideo::TAG_WIDTH, "WIDTH", params);
                Report(*ur, *br, Conf::IFormatCodecVideo::TAG_HEIGHT, "HEIGHT", params);
                Report(*ur, *br, Proc::IResize::METHOD, "RESIZE_METHOD", params);
            }
            const Core::Property* uc = Node(u, Conf::IPreset::KEY_FILTER_VIDEO_CODEC);
            const Core::Property* bc = Node(b, Conf::IPreset::KEY_FILTER_VIDEO_CODEC);
            if (uc && bc && !(*uc == *bc)) {
                Report(*uc, *bc, Conf::IFormatCodec::TAG_CODEC_ID, "VIDEOCODEC_ID", params);
                Report(*uc, *bc, Conf::IFormatCodec::TAG_BITRATE, "VIDEO_BITRATE", params);
                // Unlike the other codec values this one is not compared with the base: any
                // difference in the codec node is enough to send it.
                if (const Core::Property* multipass = uc->FindChild(Conf::IFormatCodec::TAG_MULTIPASS_ENCODING))
                    params["ENCODING_TYPE"] = ValueText(*multipass);
            }
        } else if (type == Conf::IPreset::STREAM_TYPE_AUDIO) {
            const Core::Property* uc = Node(u, Conf::IPreset::KEY_FILTER_AUDIO_CODEC);
            const Core::Property* bc = Node(b, Conf::IPreset::KEY_FILTER_AUDIO_CODEC);
            if (uc && bc && !(*uc == *bc)) {
                Report(*uc, *bc, Conf::IFormatCodec::TAG_CODEC_ID, "AUDIOCODEC_ID", params);
                Report(*uc, *bc, Conf::IFormatCodec::TAG_BITRATE, "AUDIO_BITRATE", params);
            }
        }
    }
}

}  // namespace Tavrin::Tracking::Fillers
