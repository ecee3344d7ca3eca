// Data helpers: what a muxer or an encoder of this machine's FFmpeg accepts.
#include "Conf/IDataHelper.h"

#include "Conf/ConfException.h"
#include "Conf/FFmpegIds.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
#include <libavutil/rational.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace Tavrin::Conf {

namespace {

// A list of allowed values.
class ListConstraint : public IConstraint {
public:
    // The list may be empty, and such a constraint allows no value at all. A key that has no
    // constraint is a different case, which the Correct methods leave alone.
    explicit ListConstraint(std::vector<Core::Property> values) : m_values(std::move(values)) {}
    void Accept(IConstraintConsumer& consumer) const override
    {
        for (const Core::Property& v : m_values)
            consumer.OnValue(v);
    }
    // Compares by type and content only. A value taken from settings carries its tag as its name,
    // while the values made by MakeList are nameless, so the names are cleared on copies before
    // the comparison; the arguments themselves stay unchanged.
    bool Allows(const Core::Property& value) const override
    {
        for (const Core::Property& v : m_values) {
            if (v.GetValueType() != value.GetValueType())
                continue;
            Core::Property a = v, b = value;
            a.SetName(std::string());
            b.SetName(std::string());
            if (a == b)
                return true;
        }
        return false;
    }
    const std::vector<Core::Property>& Values() const { return m_values; }

private:
    std::vector<Core::Property> m_values;
};

// Wraps plain values in nameless properties. The order of the input is kept, which matters where
// the first entry serves as the fallback.
template <class T>
std::shared_ptr<ListConstraint> MakeList(const std::vector<T>& values)
{
    std::vector<Core::Property> props;
    for (const T& v : values)
        props.emplace_back(std::string(), v);
    return std::make_shared<ListConstraint>(std::move(props));
}

// The allowed value with the smallest distance to v. The list must not be empty. The strict
// comparison lets the earlier entry win a tie: 40000 against {32000, 48000} gives 32000.
std::int64_t Nearest(const std::vector<std::int64_t>& allowed, std::int64_t v)
{
    std::int64_t best = allowed.front();
    for (std::int64_t a : allowed)
        if (std::llabs(a - v) < std::llabs(best - v))
            best = a;
    return best;
}

// Common part of the helpers: the derived constructors fill the description and the constraints
// once, and afterwards both are only read. Correct, which each derived class supplies, works on
// the caller's settings and not on the helper.
class DataHelper : public IDataHelper {
public:
    explicit DataHelper(Core::Property description) : m_description(std::move(description)) {}
    const Core::Property& GetProperty() const override { return m_description; }
    const Constraints& GetConstraints() const override { return m_constraints; }

protected:
    Core::Property m_description;
    Constraints m_constraints;
};

// --- containers ---

class FormatDataHelper : public DataHelper {
public:
    // Fills the codec constraints in one of three ways: a picture container gets at most one video
    // codec and no audio, a sound container gets no video and a scanned audio list, and the others
    // get a scanned list for both. The muxer must not be null; CreateDataHelper checks that.
    FormatDataHelper(const std::string& container, const AVOutputFormat* muxer)
        : DataHelper(Core::Property(container))
    {
        m_description.SetChildT(IFormatFile::TAG_CONTAINER, container);
        // Sound-only formats carry one audio stream; the others as many as they like.
        m_description.GetOrAddChild(IFormatFile::TAG_LIMITS)
            .SetChildT(IFormatFile::TAG_LIMITS_AUDIO, IsAudioContainer(container) ? 1 : 0);
        // Only the extension of this invented name counts. No file is opened; FFmpeg needs a name
        // to tell the picture formats of one muxer apart.
        const std::string fileName = "x." + container;
        if (IsImageContainer(container)) {
            // A picture file holds the one codec its extension names (png in .png).
            const AVCodecID picture = av_guess_codec(muxer, nullptr, fileName.c_str(), nullptr, AVMEDIA_TYPE_VIDEO);
            // Without an encoder for the picture codec the list stays empty, and Correct then
            // falls back to the automatic id.
            m_constraints[Key(IPreset::STREAM_TYPE_VIDEO, IPreset::KEY_FILTER_VIDEO_CODEC)] =
                MakeList(avcodec_find_encoder(picture) ? std::vector<std::string>{FromAVCodecID(picture)}
                                                       : std::vector<std::string>{});
            m_constraints[Key(IPreset::STREAM_TYPE_AUDIO, IPreset::KEY_FILTER_AUDIO_CODEC)] =
                MakeList(std::vector<std::string>{});
            return;
        }
        if (IsAudioContainer(container)) {
            // Their video "codec" is cover art, not a video stream.
            m_constraints[Key(IPreset::STREAM_TYPE_VIDEO, IPreset::KEY_FILTER_VIDEO_CODEC)] =
                MakeList(std::vector<std::string>{});
        } else {
            AddCodecs(muxer, AVMEDIA_TYPE_VIDEO,
                      av_guess_codec(muxer, nullptr, fileName.c_str(), nullptr, AVMEDIA_TYPE_VIDEO),
                      IPreset::STREAM_TYPE_VIDEO, IPreset::KEY_FILTER_VIDEO_CODEC);
        }
        AddCodecs(muxer, AVMEDIA_TYPE_AUDIO,
                  av_guess_codec(muxer, nullptr, fileName.c_str(), nullptr, AVMEDIA_TYPE_AUDIO),
                  IPreset::STREAM_TYPE_AUDIO, IPreset::KEY_FILTER_AUDIO_CODEC);
    }

    // Goes through the streams and replaces each codec id that the container does not accept.
    // Streams without a text type, without the codec part or without a text id are left as they
    // are.
    void Correct(Core::Property& settings) const override
    {
        Core::Property* streams = settings.FindChild(IPreset::KEY_STREAMS);
        if (!streams)
            return;
        for (Core::Property& stream : *streams) {
            const Core::Property* type = stream.FindChild(IPreset::KEY_TYPE_ID);
            if (!type || type->GetValueType() != Core::Property::ValueType::String)
                continue;
            const bool video = type->GetString() == IPreset::STREAM_TYPE_VIDEO;
            const std::string& filter = video ? IPreset::KEY_FILTER_VIDEO_CODEC : IPreset::KEY_FILTER_AUDIO_CODEC;
            // A type other than video is paired with the audio filter. If it is not the audio type
            // either, the key is not among the constraints and the stream is skipped.
            const auto it = m_constraints.find(Key(type->GetString(), filter));
            Core::Property* codec = stream.FindChild(filter);
            if (it == m_constraints.end() || !codec)
                continue;
            Core::Property* id = codec->FindChild(IFormatCodec::TAG_CODEC_ID);
            if (!id || id->GetValueType() != Core::Property::ValueType::String ||
                id->GetString() == IFormatCodec::CODEC_ID_AUTO || it->second->Allows(*id))
                continue;
            // The constraint is known here only by its interface, so its values are fetched by
            // letting it feed a consumer.
            FakeConstraintConsumer allowed;
            it->second->Accept(allowed);
            // The first value is the muxer's own choice whenever that has an encoder, because
            // AddCodecs adds it before the scan. An empty list gives the automatic id, for
            // instance for a video stream in a sound-only container.
            id->SetValue(allowed.GetValues().empty() ? IFormatCodec::CODEC_ID_AUTO : allowed.GetValues().front().GetString());
        }
    }

    // Builds the path under which a codec constraint is stored. The constructor and Correct both
    // go through here, so the stored and the looked-up keys cannot drift apart.
    static std::string Key(const std::string& type, const std::string& filter)
    {
        return IPreset::KEY_STREAMS + IPreset::INDEX + type + Core::Property::SEPARATOR + filter +
               Core::Property::SEPARATOR + IFormatCodec::TAG_CODEC_ID;
    }

private:
    // Collects the codecs of one media type that have an encoder and that the muxer accepts, with
    // the preferred one in front. The order is part of the result, since Correct takes the first
    // entry as its replacement.
    void AddCodecs(const AVOutputFormat* muxer, AVMediaType type, AVCodecID preferred, const std::string& typeName,
                   const std::string& filter)
    {
        std::vector<std::string> ids;
        // Several encoders can share one codec id, as the software and hardware encoders of H.264
        // do, so a name already in the list is not added again. Ids without a descriptor give an
        // empty name and are dropped.
        auto add = [&](AVCodecID id) {
            const std::string name = FromAVCodecID(id);
            if (!name.empty() && std::find(ids.begin(), ids.end(), name) == ids.end())
                ids.push_back(name);
        };
        // The muxer's own choice first: it is what "automatic" falls back to.
        if (preferred != AV_CODEC_ID_NONE && avcodec_find_encoder(preferred))
            add(preferred);
        // The iterator keeps its position in this pointer and has to start from null.
        void* it = nullptr;
        while (const AVCodec* codec = av_codec_iterate(&it)) {
            if (!av_codec_is_encoder(codec) || codec->type != type ||
                (codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL))
                continue;
            // 1: the muxer takes it; a negative answer means the muxer keeps no list, and then
            // only its own choice is safe.
            if (avformat_query_codec(muxer, codec->id, FF_COMPLIANCE_NORMAL) == 1)
                add(codec->id);
        }
        // Stored even when nothing was found: an empty list makes Correct reset the codec to
        // automatic, whereas a missing entry would let every id through.
        m_constraints[Key(typeName, filter)] = MakeList(ids);
    }
};

// --- audio encoders ---

std::vector<std::int64_t> BitratesOf(AVCodecID id)
{
    // The lists are in ascending order. Correct relies on that when it takes the first entry as
    // the lowest bitrate.
    switch (id) {
    case AV_CODEC_ID_AMR_NB: return {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
    case AV_CODEC_ID_AMR_WB: return {6600, 8850, 12650, 14250, 15850, 18250, 19850, 23050, 23850};
    case AV_CODEC_ID_AC3:
    case AV_CODEC_ID_EAC3:
        return {64000, 96000, 128000, 160000, 192000, 224000, 256000, 320000, 384000, 448000, 512000, 576000, 640000};
    case AV_CODEC_ID_MP2: return {32000, 48000, 64000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000};
    case AV_CODEC_ID_MP3: return {32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000};
    default: return {32000, 48000, 64000, 96000, 128000, 160000, 192000, 224000, 256000, 320000};
    }
}

// Knows what one audio encoder accepts and moves settings to the nearest values it takes. The
// members mirror the constraints in plain types, so that Correct can calculate with them without
// unpacking properties.
class AudioCodecDataHelper : public DataHelper {
public:
    AudioCodecDataHelper(const std::string& codecId, const AVCodec* encoder)
        : DataHelper(Core::Property(codecId)), m_id(encoder ? encoder->id : AV_CODEC_ID_NONE)
    {
        m_description.SetChildT(IFormatCodec::TAG_CODEC_ID, codecId);
        if (!encoder)
            return;  // automatic: the engine chooses later, nothing to constrain yet
        // A codec that has both a lossless and a lossy mode counts as lossy here and keeps its
        // bitrate list, and so does one without a descriptor. Purely lossless codecs get no
        // bitrate constraint, and Correct leaves their bitrate alone.
        const AVCodecDescriptor* d = avcodec_descriptor_get(encoder->id);
        const bool lossless = d && (d->props & AV_CODEC_PROP_LOSSLESS) && !(d->props & AV_CODEC_PROP_LOSSY);
        if (!lossless) {
            m_bitrates = BitratesOf(encoder->id);
            m_constraints[IFormatCodec::TAG_BITRATE] = MakeList(m_bitrates);
        }
        // A null table means that the encoder states no restriction, so no constraint is made. The
        // table itself ends with 0.
        if (encoder->supported_samplerates) {
            for (const int* r = encoder->supported_samplerates; *r; ++r)
                m_rates.push_back(*r);
            m_constraints[IFormatCodecAudio::TAG_SAMPLE_RATE] = MakeList(m_rates);
        }
        if (encoder->sample_fmts) {
            std::vector<std::string> formats;
            for (const AVSampleFormat* f = encoder->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
                if (const char* name = av_get_sample_fmt_name(*f))
                    formats.emplace_back(name);
            m_formats = formats;
            m_constraints[IFormatCodecAudio::TAG_SAMPLE_FORMAT] = MakeList(formats);
        }
        // Only layouts in native order keep a speaker bit mask in u.mask; in other orders the
        // union holds something else, so those are skipped. The table ends with an entry of zero
        // channels.
        if (encoder->ch_layouts) {
            for (const AVChannelLayout* l = encoder->ch_layouts; l->nb_channels; ++l)
                if (l->order == AV_CHANNEL_ORDER_NATIVE)
                    m_layouts.push_back(static_cast<std::int64_t>(l->u.mask));
            m_constraints[IFormatCodecAudio::TAG_LAYOUT] = MakeList(m_layouts);
        }
    }

    // The order matters: sample rate and channel layout are corrected first, because the bitrate
    // limit is worked out from their corrected values.
    void Correct(Core::Property& settings) const override
    {
        using VT = Core::Property::ValueType;
        Core::Property* rate = settings.FindChild(IFormatCodecAudio::TAG_SAMPLE_RATE);
        if (rate && rate->GetValueType() == VT::Int64 && !m_rates.empty())
            rate->SetValue(Nearest(m_rates, rate->GetInt64()));
        // Sample formats have no distance to measure, so one that is not listed becomes the
        // encoder's first.
        Core::Property* format = settings.FindChild(IFormatCodecAudio::TAG_SAMPLE_FORMAT);
        if (format && format->GetValueType() == VT::String && !m_formats.empty() &&
            std::find(m_formats.begin(), m_formats.end(), format->GetString()) == m_formats.end())
            format->SetValue(m_formats.front());
        // A mask of 0 is treated as an unknown layout: the layout is then not corrected, and the
        // limits that depend on the channel count do not apply.
        std::uint64_t layoutMask = IFormatCodecAudio::Create(settings)->GetChannelLayout();
        if (Core::Property* layout = settings.FindChild(IFormatCodecAudio::TAG_LAYOUT); layout && layoutMask &&
            !m_layouts.empty() &&
            std::find(m_layouts.begin(), m_layouts.end(), static_cast<std::int64_t>(layoutMask)) == m_layouts.end()) {
            // The mask is updated together with the setting, so that the channel count below
            // belongs to the new layout.
            layoutMask = static_cast<std::uint64_t>(ClosestLayout(layoutMask));
            layout->SetValue(static_cast<std::int64_t>(layoutMask));
        }
        Core::Property* bitrate = settings.FindChild(IFormatCodec::TAG_BITRATE);
        if (!bitrate || bitrate->GetValueType() != VT::Int64 || m_bitrates.empty())
            return;
        std::vector<std::int64_t> allowed = m_bitrates;
        // Read again after the correction above; 0 stands for a missing or non-integer rate and
        // switches off the limits that depend on it.
        const std::int64_t sampleRate = rate && rate->GetValueType() == VT::Int64 ? rate->GetInt64() : 0;
        // Each set bit of the mask is one speaker, so the number of bits is the number of
        // channels.
        const int channels = layoutMask ? __builtin_popcountll(layoutMask) : 0;
        // For example, MP3 at 22050 Hz with 320000 asked for: the cap is 160000, the larger
        // entries are dropped, and the nearest one left is 160000.
        const std::int64_t cap = Cap(sampleRate, channels);
        std::vector<std::int64_t> capped;
        for (std::int64_t b : allowed)
            if (b <= cap)
                capped.push_back(b);
        // Nearest needs at least one entry, so if the cap removed them all, the lowest bitrate is
        // kept.
        if (!capped.empty())
            allowed = capped;
        else
            allowed = {allowed.front()};
        bitrate->SetValue(Nearest(allowed, bitrate->GetInt64()));
    }

private:
    // Compares channel counts only, not speaker positions, and on a tie the earlier layout wins.
    // With mono and stereo on offer, six channels become stereo, since 4 is a smaller difference
    // than 5. The layout list must not be empty.
    std::int64_t ClosestLayout(std::uint64_t wanted) const
    {
        const int channels = __builtin_popcountll(wanted);
        std::int64_t best = m_layouts.front();
        for (std::int64_t l : m_layouts) {
            const int diff = std::abs(__builtin_popcountll(static_cast<std::uint64_t>(l)) - channels);
            if (diff < std::abs(__builtin_popcountll(static_cast<std::uint64_t>(best)) - channels))
                best = l;
        }
        return best;
    }

    // Highest bitrate the encoder takes at that rate and channel count.
    std::int64_t Cap(std::int64_t sampleRate, int channels) const
    {
        // Starts without a limit, and the rules below can only lower it. An unknown rate or
        // channel count, passed as 0, skips the rules that need it.
        std::int64_t cap = std::numeric_limits<std::int64_t>::max();
        if (m_id == AV_CODEC_ID_MP3 && sampleRate > 0) {
            // Both bounds are exclusive: 16000 Hz falls under the second limit and 32000 Hz under
            // none.
            if (sampleRate < 16000)
                cap = 64000;  // MPEG-2.5
            else if (sampleRate < 32000)
                cap = 160000;  // MPEG-2
        }
        // One channel gives 256000, which removes 320000 from the default list; two channels give
        // 512000, above every entry, so nothing is removed.
        if (m_id == AV_CODEC_ID_OPUS && channels > 0)
            cap = std::min<std::int64_t>(cap, 256000LL * channels);
        if ((m_id == AV_CODEC_ID_AC3 || m_id == AV_CODEC_ID_MP2) && channels == 1)
            cap = std::min<std::int64_t>(cap, 192000);
        return cap;
    }

    // AV_CODEC_ID_NONE for the automatic codec, which matches none of the rules in Cap.
    AVCodecID m_id;
    // Empty in this and the lists below means that there is nothing to correct against, and the
    // setting keeps its value.
    std::vector<std::int64_t> m_bitrates;
    std::vector<std::int64_t> m_rates;
    std::vector<std::string> m_formats;
    std::vector<std::int64_t> m_layouts;
};

// --- video encoders ---

class VideoCodecDataHelper : public DataHelper {
public:
    // Copies the encoder's tables both into constraints for the outside and into plain lists for
    // Correct. The automatic codec has no encoder and leaves both empty.
    VideoCodecDataHelper(const std::string& codecId, const AVCodec* encoder) : DataHelper(Core::Property(codecId))
    {
        m_description.SetChildT(IFormatCodec::TAG_CODEC_ID, codecId);
        if (!encoder)
            return;
        if (encoder->pix_fmts) {
            std::vector<std::string> names;
            for (const AVPixelFormat* f = encoder->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
                m_pixelFormats.push_back(*f);
                names.emplace_back(av_get_pix_fmt_name(*f));
            }
            // The terminator stays in the list because FFmpeg's search in Correct takes a bare
            // pointer and stops there. It is not among the names of the constraint.
            m_pixelFormats.push_back(AV_PIX_FMT_NONE);
            m_constraints[IFormatCodecVideo::TAG_PIXEL_FORMAT] = MakeList(names);
        }
        if (encoder->supported_framerates) {
            std::vector<Core::Property> rates;
            for (const AVRational* r = encoder->supported_framerates; r->num; ++r) {
                m_frameRates.push_back(*r);
                // A frame rate is kept as a fraction in two children, so rates such as 30000/1001
                // stay exact.
                Core::Property fps;
                fps.SetChildT(IFormatCodecVideo::TAG_NUM, r->num);
                fps.SetChildT(IFormatCodecVideo::TAG_DEN, r->den);
                rates.push_back(fps);
            }
            // Ends the list for av_find_nearest_q_idx, which gets no length.
            m_frameRates.push_back(AVRational{0, 0});
            m_constraints[IFormatCodecVideo::TAG_FPS] = std::make_shared<ListConstraint>(std::move(rates));
        }
    }

    // Pixel format first, then frame rate, then size: the size is rounded to suit the pixel format
    // that was finally chosen.
    void Correct(Core::Property& settings) const override
    {
        using VT = Core::Property::ValueType;
        AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
        if (Core::Property* f = settings.FindChild(IFormatCodecVideo::TAG_PIXEL_FORMAT);
            f && f->GetValueType() == VT::String) {
            // An unknown name gives AV_PIX_FMT_NONE. The search therefore stops before the
            // terminator; otherwise the unknown format would match it and pass as supported.
            pixelFormat = av_get_pix_fmt(f->GetString().c_str());
            if (!m_pixelFormats.empty() && std::find(m_pixelFormats.begin(), m_pixelFormats.end() - 1, pixelFormat) ==
                                               m_pixelFormats.end() - 1) {
                // Picks the listed format that loses least in the conversion, with 0 telling
                // FFmpeg to disregard alpha. If no choice comes back, the encoder's first format
                // is used.
                pixelFormat = avcodec_find_best_pix_fmt_of_list(m_pixelFormats.data(), pixelFormat, 0, nullptr);
                if (pixelFormat == AV_PIX_FMT_NONE)
                    pixelFormat = m_pixelFormats.front();
                f->SetValue(std::string(av_get_pix_fmt_name(pixelFormat)));
            }
        }
        if (Core::Property* fps = settings.FindChild(IFormatCodecVideo::TAG_FPS); fps && !m_frameRates.empty()) {
            const Core::Property* num = fps->FindChild(IFormatCodecVideo::TAG_NUM);
            const Core::Property* den = fps->FindChild(IFormatCodecVideo::TAG_DEN);
            // A zero or negative denominator is no usable rate, so such a setting is left
            // unchanged.
            if (num && den && num->GetValueType() == VT::Int64 && den->GetValueType() == VT::Int64 && den->GetInt64() > 0) {
                const AVRational wanted{static_cast<int>(num->GetInt64()), static_cast<int>(den->GetInt64())};
                // With 25/1 and 30/1 on offer, a wanted 24/1 becomes 25/1. Numerator and
                // denominator are replaced together, since one without the other would make a
                // different rate.
                const AVRational best = m_frameRates[static_cast<std::size_t>(av_find_nearest_q_idx(wanted, m_frameRates.data()))];
                fps->SetChildT(IFormatCodecVideo::TAG_NUM, best.num);
                fps->SetChildT(IFormatCodecVideo::TAG_DEN, best.den);
            }
        }
        // Subsampled chroma needs sizes that are multiples of the subsampling.
        const AVPixelFormat sizeFormat =
            pixelFormat != AV_PIX_FMT_NONE ? pixelFormat : (m_pixelFormats.empty() ? AV_PIX_FMT_YUV420P : m_pixelFormats.front());
        // The descriptor gives the subsampling as powers of two. For yuv420p both are 1, so sizes
        // become multiples of 2 and a width of 1921 becomes 1920. Without a format in the
        // settings, the encoder's first one decides, or yuv420p if it lists none.
        if (const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(sizeFormat)) {
            RoundDown(settings, IFormatCodecVideo::TAG_WIDTH, 1 << d->log2_chroma_w);
            RoundDown(settings, IFormatCodecVideo::TAG_HEIGHT, 1 << d->log2_chroma_h);
        }
    }

private:
    static void RoundDown(Core::Property& settings, const std::string& key, int multiple)
    {
        Core::Property* p = settings.FindChild(key);
        if (!p || p->GetValueType() != Core::Property::ValueType::Int64 || multiple <= 1)
            return;
        const std::int64_t v = p->GetInt64();
        // A value below the multiple is kept, since rounding it down would give 0.
        if (v >= multiple)
            p->SetValue(v - v % multiple);
    }

    std::vector<AVPixelFormat> m_pixelFormats;  // ends with AV_PIX_FMT_NONE when set
    std::vector<AVRational> m_frameRates;       // ends with {0, 0} when set
};

// Null is returned for the automatic id alone; an id that is unknown, has no encoder or belongs to
// the other media type throws. The helpers can therefore read null as "automatic".
const AVCodec* EncoderFor(const std::string& codecId, AVMediaType type)
{
    if (codecId == IFormatCodec::CODEC_ID_AUTO)
        return nullptr;
    const AVCodecID id = ToAVCodecID(codecId);
    const AVCodec* encoder = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
    if (!encoder || encoder->type != type)
        TAVRIN_THROW(ConfException, "No encoder for codec id '" + codecId + "'");
    return encoder;
}

}  // namespace

// The key decides how the value is read: as a container id for the format key, as a codec id for
// the two codec keys. The result is never null, because an unknown key, container or codec throws
// ConfException.
std::shared_ptr<const IDataHelper> CreateDataHelper(const std::string& key, const std::string& value)
{
    if (key == IPreset::KEY_FORMAT) {
        const AVOutputFormat* muxer = FindMuxer(value);
        if (!muxer)
            TAVRIN_THROW(ConfException, "No muxer for container '" + value + "'");
        return std::make_shared<FormatDataHelper>(value, muxer);
    }
    if (key == IPreset::KEY_FILTER_AUDIO_CODEC)
        return std::make_shared<AudioCodecDataHelper>(value, EncoderFor(value, AVMEDIA_TYPE_AUDIO));
    if (key == IPreset::KEY_FILTER_VIDEO_CODEC)
        return std::make_shared<VideoCodecDataHelper>(value, EncoderFor(value, AVMEDIA_TYPE_VIDEO));
    TAVRIN_THROW(ConfException, "Unknown data helper key '" + key + "'");
}

}  // namespace Tavrin::Conf
