/*
 * Keeps one item's format tree together with the preset's original tree, and finds codec nodes in
 * them by stream position. Reads go through CodecIn on the current tree, while edits go through
 * the non-const CodecOf, which first makes sure the tree is not shared. The bitrate setters change
 * the main codec node only, and ResetBitrateSettings copies the original values back from the
 * second tree. Missing streams or codec nodes turn edits into no-ops and getters into empty
 * results, except for GetMainStreamDataHelper, which throws.
 */
#include "Transcoder/TrimmedPreset.h"

#include "Conf/ConfException.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"

#include <algorithm>

namespace Tavrin {
namespace {

using Conf::IFormatCodec;
using Conf::IPreset;

// The audio key is also the answer when the stream has neither child, so the lookup that follows
// can still yield null.
const std::string& CodecKeyFor(const Core::Property& stream)
{
    return stream.ChildExists(IPreset::KEY_FILTER_VIDEO_CODEC) ? IPreset::KEY_FILTER_VIDEO_CODEC : IPreset::KEY_FILTER_AUDIO_CODEC;
}

// Null when the position is -1, the tree has no streams node, the position is past the end (2 in a
// tree of two streams) or the stream has no codec child.
const Core::Property* CodecIn(const Core::Property& format, int stream)
{
    if (stream < 0)
        return nullptr;
    const Core::Property* streams = format.FindChild(IPreset::KEY_STREAMS);
    if (!streams || static_cast<std::size_t>(stream) >= streams->GetChildCount())
        return nullptr;
    const Core::Property& s = streams->GetChild(static_cast<std::size_t>(stream));
    return s.FindChild(CodecKeyFor(s));
}

// One tree serves all default-made values. The static keeps a reference of its own, so the use
// count seen by a value is never 1 and OwnFormat would copy this tree, not write into it.
const std::shared_ptr<Core::Property>& EmptyFormat()
{
    static const auto empty = std::make_shared<Core::Property>();
    return empty;
}

}  // namespace

TrimmedPreset::TrimmedPreset() : m_format(EmptyFormat()), m_original(EmptyFormat()) {}

// Both members start on the same new tree, which makes the use count 2. The first edit therefore
// copies m_format and leaves m_original as the preset had it.
TrimmedPreset::TrimmedPreset(const Conf::IPreset& preset)
    : m_format(std::make_shared<Core::Property>(preset.GetProperty())), m_original(m_format)
{
    // The first stream of each kind wins: audio, video, audio gives m_audio 0 and m_video 1.
    for (std::size_t i = 0; i < preset.GetStreamCount(); ++i) {
        const auto kind = preset.GetStreamKind(i);
        if (kind == IPreset::STREAM_KIND_VIDEO && m_video < 0)
            m_video = static_cast<int>(i);
        else if (kind == IPreset::STREAM_KIND_AUDIO && m_audio < 0)
            m_audio = static_cast<int>(i);
    }
}

std::string TrimmedPreset::GetFormatId() const
{
    const Core::Property* c = m_format->FindChild(Conf::IFormatFile::TAG_CONTAINER);
    return c && c->GetValueType() == Core::Property::ValueType::String ? c->GetString() : std::string();
}

// May replace m_format, so node pointers taken from the tree earlier must not be used for editing
// afterwards.
Core::Property& TrimmedPreset::OwnFormat()
{
    // Only this value can reach a tree it alone holds, so the count cannot rise meanwhile.
    if (m_format.use_count() != 1)
        m_format = std::make_shared<Core::Property>(*m_format);
    return *m_format;
}

// The lookup runs twice on purpose. The first one avoids copying the tree when there is nothing to
// edit; the second is needed because OwnFormat may have switched to a new tree with other nodes.
// The const_cast only undoes the const added by CodecIn, as OwnFormat returns a mutable tree.
Core::Property* TrimmedPreset::CodecOf(int stream)
{
    if (!CodecIn(*m_format, stream))
        return nullptr;
    return const_cast<Core::Property*>(CodecIn(OwnFormat(), stream));
}

const Core::Property* TrimmedPreset::CodecOf(int stream) const
{
    return CodecIn(*m_format, stream);
}

Core::Property* TrimmedPreset::MainCodec()
{
    return CodecOf(m_video >= 0 ? m_video : m_audio);
}

const Core::Property* TrimmedPreset::MainCodec() const
{
    return CodecOf(m_video >= 0 ? m_video : m_audio);
}

Core::Property TrimmedPreset::GetVideoSettings() const
{
    const Core::Property* c = CodecOf(m_video);
    return c ? *c : Core::Property(IPreset::KEY_FILTER_VIDEO_CODEC);
}

Core::Property TrimmedPreset::GetAudioSettings() const
{
    const Core::Property* c = CodecOf(m_audio);
    return c ? *c : Core::Property(IPreset::KEY_FILTER_AUDIO_CODEC);
}

void TrimmedPreset::SetVideoSettings(const Core::Property& codec)
{
    // The node's name is the key by which CodecIn finds it, so it is saved and put back in case
    // the assigned node is named differently.
    if (Core::Property* c = CodecOf(m_video)) {
        const std::string name = c->GetName();
        *c = codec;
        c->SetName(name);
    }
}

void TrimmedPreset::SetAudioSettings(const Core::Property& codec)
{
    if (Core::Property* c = CodecOf(m_audio)) {
        const std::string name = c->GetName();
        *c = codec;
        c->SetName(name);
    }
}

Core::Property TrimmedPreset::GetMainStreamEncoderSettings() const
{
    const Core::Property* c = MainCodec();
    return c ? *c : Core::Property();
}

// A codec id that is missing or not a string counts as the automatic codec.
std::shared_ptr<const Conf::IDataHelper> TrimmedPreset::GetMainStreamDataHelper() const
{
    const int main = m_video >= 0 ? m_video : m_audio;
    const Core::Property* c = CodecOf(main);
    if (!c)
        TAVRIN_THROW(Conf::ConfException, "The preset has no stream to describe");
    const Core::Property* id = c->FindChild(IFormatCodec::TAG_CODEC_ID);
    const std::string codec = id && id->GetValueType() == Core::Property::ValueType::String ? id->GetString()
                                                                                            : IFormatCodec::CODEC_ID_AUTO;
    return Conf::CreateDataHelper(m_video >= 0 ? IPreset::KEY_FILTER_VIDEO_CODEC : IPreset::KEY_FILTER_AUDIO_CODEC, codec);
}

bool TrimmedPreset::HasBitrateMode() const
{
    const Core::Property* c = MainCodec();
    return c && c->ChildExists(IFormatCodec::TAG_BITRATE_MODE);
}

std::string TrimmedPreset::GetBitrateMode() const
{
    const Core::Property* c = MainCodec();
    const Core::Property* mode = c ? c->FindChild(IFormatCodec::TAG_BITRATE_MODE) : nullptr;
    return mode && mode->GetValueType() == Core::Property::ValueType::String ? mode->GetString() : std::string();
}

// Negative rates are stored as 0. The quality is removed so that the node never carries the value
// of the other mode.
void TrimmedPreset::SetCBR(std::int64_t bitsPerSecond)
{
    if (Core::Property* c = MainCodec()) {
        c->SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR);
        c->SetChildT(IFormatCodec::TAG_BITRATE, std::max<std::int64_t>(bitsPerSecond, 0));
        c->RemoveChild(IFormatCodec::TAG_QUALITY);
        c->SetChildT(TAG_CUSTOM_BITRATE, true);
    }
}

// Mirror of SetCBR: the bitrate goes and the quality stays. A quality of 40 is stored as 31, and
// -1 as 0.
void TrimmedPreset::SetVBR(std::int64_t quality)
{
    if (Core::Property* c = MainCodec()) {
        c->SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_VBR);
        c->SetChildT(IFormatCodec::TAG_QUALITY, std::clamp<std::int64_t>(quality, 0, 31));
        c->RemoveChild(IFormatCodec::TAG_BITRATE);
        c->SetChildT(TAG_CUSTOM_BITRATE, true);
    }
}

void TrimmedPreset::SetVBRQuality(int quality)
{
    if (Core::Property* c = MainCodec())
        c->SetChildT(TAG_VBR_QUALITY, std::clamp(quality, 1, 100));
}

// Empty when the value was never set or is not stored as Int64.
std::optional<int> TrimmedPreset::GetVBRQuality() const
{
    const Core::Property* c = MainCodec();
    const Core::Property* q = c ? c->FindChild(TAG_VBR_QUALITY) : nullptr;
    if (!q || q->GetValueType() != Core::Property::ValueType::Int64)
        return std::nullopt;
    return static_cast<int>(q->GetInt64());
}

void TrimmedPreset::SetAutoBitrate()
{
    if (Core::Property* c = MainCodec()) {
        c->SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
        c->RemoveChild(IFormatCodec::TAG_BITRATE);
        c->RemoveChild(IFormatCodec::TAG_QUALITY);
    }
}

// Touches the bitrate keys only; other edits to the codec node stay. For a preset with a constant
// bitrate of 2000000, SetVBR(5) leaves the VBR mode and quality 5; this brings back the preset's
// mode and 2000000 and drops the quality.
void TrimmedPreset::ResetBitrateSettings()
{
    const int main = m_video >= 0 ? m_video : m_audio;
    Core::Property* c = CodecOf(main);
    if (!c)
        return;
    // The same position fits both trees, since no method here adds, removes or reorders streams.
    const Core::Property* o = CodecIn(*m_original, main);
    for (const std::string& key : {IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE, IFormatCodec::TAG_QUALITY}) {
        // Removal comes first so that a key the preset lacks ends up absent and does not keep its
        // edited value.
        c->RemoveChild(key);
        if (const Core::Property* v = o ? o->FindChild(key) : nullptr)
            c->SetChild(key, *v);
    }
    c->RemoveChild(TAG_VBR_QUALITY);
    c->RemoveChild(TAG_CUSTOM_BITRATE);
}

bool TrimmedPreset::IsCustomBitrate() const
{
    const Core::Property* c = MainCodec();
    const Core::Property* f = c ? c->FindChild(TAG_CUSTOM_BITRATE) : nullptr;
    return f && f->GetValueType() == Core::Property::ValueType::Bool && f->GetBool();
}

}  // namespace Tavrin
