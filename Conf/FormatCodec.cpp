// The codec descriptions: thin typed views over a property tree.
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"

#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace Tavrin::Conf {

namespace {

// The type is checked before the read, so a child of another type, such as a number stored as
// text, gives the fallback just as a missing child does.
std::int64_t IntChild(const Core::Property& p, const std::string& key, std::int64_t fallback)
{
    const Core::Property* c = p.FindChild(key);
    return c && c->GetValueType() == Core::Property::ValueType::Int64 ? c->GetInt64() : fallback;
}

// Base is the interface to fill in, so the video and audio descriptions share one way of holding
// the tree and reading the codec id. Nothing is cached: the getters read m_property on each call,
// and a change made through the non-const GetProperty shows in the next result.
template <class Base>
class FormatCodecBase : public Base {
public:
    explicit FormatCodecBase(Core::Property p) : m_property(std::move(p)) {}
    const Core::Property& GetProperty() const override { return m_property; }
    Core::Property& GetProperty() override { return m_property; }
    std::string GetCodecId() const override
    {
        const Core::Property* c = m_property.FindChild(IFormatCodec::TAG_CODEC_ID);
        return c && c->GetValueType() == Core::Property::ValueType::String ? c->GetString() : std::string();
    }

protected:
    Core::Property m_property;
};

class FormatCodecVideo : public FormatCodecBase<IFormatCodecVideo> {
public:
    using FormatCodecBase::FormatCodecBase;

    FrameInfo GetFrameInfo() const override
    {
        FrameInfo info;
        // No range check here: a stored -1 comes out as 4294967295.
        info.width = static_cast<std::uint32_t>(IntChild(m_property, TAG_WIDTH, 0));
        info.height = static_cast<std::uint32_t>(IntChild(m_property, TAG_HEIGHT, 0));
        // Each half falls back by itself, so aspect_x 4 without aspect_y gives 4:1.
        info.aspectX = static_cast<std::uint32_t>(IntChild(m_property, TAG_ASPECTX, 1));
        info.aspectY = static_cast<std::uint32_t>(IntChild(m_property, TAG_ASPECTY, 1));
        return info;
    }

    Rational GetFrameRate() const override
    {
        // Only a missing node gives the default Rational. A node that lacks a part keeps the other
        // one: num 25 without den gives 25/0, so callers must check the ratio before dividing.
        const Core::Property* fps = m_property.FindChild(TAG_FPS);
        if (!fps)
            return Rational{};
        return Rational{IntChild(*fps, TAG_NUM, 0), IntChild(*fps, TAG_DEN, 0)};
    }
};

class FormatCodecAudio : public FormatCodecBase<IFormatCodecAudio> {
public:
    using FormatCodecBase::FormatCodecBase;

    std::uint64_t GetChannelLayout() const override
    {
        const Core::Property* c = m_property.FindChild(TAG_LAYOUT);
        if (!c)
            return 0;
        // Zero and negative numbers count as unknown, which leaves bit 63 unusable in a stored
        // mask.
        if (c->GetValueType() == Core::Property::ValueType::Int64)
            return c->GetInt64() > 0 ? static_cast<std::uint64_t>(c->GetInt64()) : 0;
        if (c->GetValueType() != Core::Property::ValueType::String)
            return 0;
        AVChannelLayout l{};
        // FFmpeg parses the text: "stereo" gives mask 3 (front left and front right), the same
        // result as a stored int64 3.
        if (av_channel_layout_from_string(&l, c->GetString().c_str()) < 0)
            return 0;
        // u is a union that holds a mask only in native order; a custom order keeps a pointer
        // there, so the order must be tested before the read.
        const std::uint64_t mask = l.order == AV_CHANNEL_ORDER_NATIVE ? l.u.mask : 0;
        // Uninit frees a custom channel map and clears the struct, so the mask has to be copied
        // out first.
        av_channel_layout_uninit(&l);
        return mask;
    }

    SampleInfo GetSampleInfo() const override
    {
        SampleInfo info;
        if (const Core::Property* f = m_property.FindChild(TAG_SAMPLE_FORMAT);
            f && f->GetValueType() == Core::Property::ValueType::String)
            info.sampleFormat = f->GetString();
        info.sampleRate = IntChild(m_property, TAG_SAMPLE_RATE, 0);
        // Going through GetChannelLayout lets a layout name and a numeric mask end up in the same
        // form.
        info.layout = GetChannelLayout();
        return info;
    }
};

}  // namespace

std::shared_ptr<IFormatCodecVideo> IFormatCodecVideo::Create()
{
    return std::make_shared<FormatCodecVideo>(Core::Property(TAG_FORMAT_CODEC_VIDEO));
}

std::shared_ptr<IFormatCodecVideo> IFormatCodecVideo::Create(const Core::Property& description)
{
    return std::make_shared<FormatCodecVideo>(description);
}

std::shared_ptr<IFormatCodecAudio> IFormatCodecAudio::Create()
{
    return std::make_shared<FormatCodecAudio>(Core::Property(TAG_FORMAT_CODEC_AUDIO));
}

std::shared_ptr<IFormatCodecAudio> IFormatCodecAudio::Create(const Core::Property& description)
{
    return std::make_shared<FormatCodecAudio>(description);
}

}  // namespace Tavrin::Conf
