/*
 * Decodes the sources one after another, passes pictures and sound through filter graphs and
 * encodes them into one output. Packets are routed by stream index; decoded frames are pushed into
 * their source's graph, and what it gives out is moved by the running offset and sent to encoders
 * that stay open from one source to the next. The video encoder takes its size and format from the
 * first filtered frame, so with video the header waits for that frame. Subtitles bypass the graphs
 * and are copied or recoded packet by packet. A single-image output raises a stop flag that the
 * loops check.
 */
#include "Engine/Details/EncodePass.h"
#include "Engine/Details/AvHelpers.h"
#include "Engine/Details/ColourDescription.h"
#include "Engine/Details/CoverArt.h"
#include "Engine/Details/EncoderAffinity.h"
#include "Engine/Details/EncoderTuning.h"
#include "Engine/Details/Encoders.h"
#include "Engine/Details/FileTags.h"
#include "Engine/Details/FrameTicks.h"
#include "Engine/Details/SubtitleCoding.h"
#include "Engine/EncoderPixelFormat.h"
#include "Engine/EngineException.h"
#include "Engine/FilterGraph.h"
#include "Engine/FilterGraphBuilder.h"
#include "Engine/HdrOutput.h"

#include <glog/logging.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace Tavrin::Engine::Details {
namespace {

constexpr int64_t kReadPastEndUs = 1000000;  // interleaving slack before a stream counts as past the last span

// Rates are inverted and used for rescaling below, where a zero part would mean dividing by zero.
bool Valid(AVRational r) { return r.num > 0 && r.den > 0; }

// Seeks to the key frame before the time. A seek lands on a key frame where the container has
// an index; elsewhere (MPEG-TS) on any packet before the time, after which the decoder shows
// nothing until the next key frame, maybe past the time: such a source is read from its start.
void SeekToKeyFrameBefore(const OpenedSource& src, int64_t us)
{
    AVFormatContext* ctx = src.ctx.get();
    // Stream -1 makes libavformat take the time in microseconds. Callers count from the source's
    // start, so that start is added here.
    auto seek = [&](int64_t to) { return av_seek_frame(ctx, -1, src.startUs + to, AVSEEK_FLAG_BACKWARD); };
    int err = seek(us);
    // Without a video stream in use there is no key frame to look for, and the first seek stands.
    if (err >= 0 && src.video >= 0 && ctx->streams[src.video]->discard != AVDISCARD_ALL) {
        PacketPtr pkt = MakePacket();
        bool key = false;
        // The first video packet after the seek tells whether it landed on a key frame. If none
        // turns up within 10000 packets, key stays false and the source is read from its start.
        for (int n = 0; n < 10000 && av_read_frame(ctx, pkt.get()) >= 0; ++n) {
            const bool video = pkt->stream_index == src.video;
            key = video && (pkt->flags & AV_PKT_FLAG_KEY);
            av_packet_unref(pkt.get());
            if (video)
                break;
        }
        // The probe has consumed packets, so a second seek is needed even when the first landed
        // well.
        err = seek(key ? us : 0);
    }
    if (err < 0)
        LOG(WARNING) << "cannot seek in " << src.job->path << ": " << AvErrorText(err);
}

// How one decoded stream of one source went.
struct DecodeHealth {
    const char* kind = "";
    int index = -1;
    int64_t packets = 0;
    int64_t frames = 0;
    // Counts refused packets, failed receives and frames marked as damaged, so one packet can add
    // more than one.
    int64_t damaged = 0;
    int firstError = 0;
};

constexpr int64_t kLoggedDecodeErrors = 5;  // per stream and source; the rest are counted

// The mov family stores every sample's duration, so its frames may come at any time, though
// libavformat does not mark it so.
bool TakesTimesOfItsOwn(const AVOutputFormat* format)
{
    for (const char* name : {"mp4", "mov", "3gp", "3g2", "ipod", "psp"})
        if (std::strcmp(format->name, name) == 0)
            return true;
    return false;
}

// One output track, shared by all sources. sourceCodec is the first source's codec: a later source
// whose track has another codec is left out, since the stream was set up for this one.
struct SubtitleTrack {
    AVStream* stream = nullptr;
    AVCodecID sourceCodec = AV_CODEC_ID_NONE;
    CodecContextPtr enc;  // set when the text is converted to the container's subtitle codec
};

// State that lasts over the whole output lives here, while a source's decoders and graphs live in
// SourceState. The arguments are held by reference and must outlive the object. Run is for one
// call: the tracks and the offset are not reset.
class EncodeRun {
public:
    EncodeRun(std::vector<OpenedSource>& sources, const TranscodeJob& job, const EncodeLayout& layout, Muxer& muxer, RunControl& control)
        : m_sources(sources), m_job(job), m_layout(layout), m_muxer(muxer), m_control(control)
    {
    }

    DecodeReport Report() const { return m_report; }

    void Run()
    {
        SetUpOutputs();
        std::vector<int64_t> seen;
        for (auto& src : m_sources) {
            RunSource(src);
            // A source is whole when it has no spans or a single one from zero to the open end. A
            // length is reported for such a source if it was also read to its end; zero means that
            // it was not measured.
            const bool whole = src.spans.empty() || (src.spans.size() == 1 && src.spans[0].startUs == 0 && src.spans[0].endUs == kOpenEnd);
            seen.push_back(m_readToEnd && whole && !src.still ? m_sourceEndUs : 0);
            // The next source starts where the longest audio or video of this one ended. With
            // video to 10.00 s and audio to 10.02 s the offset grows by 10.02 s for every track,
            // which keeps them in step after the join.
            m_offsetUs += m_sourceEndUs;
            if (m_stop)
                break;
        }
        // A null frame ends an encoder for good, so it is sent after the last source and not
        // between joined ones. A single-image output has already flushed its encoder in
        // EncodeVideo.
        if (m_layout.video && !m_videoFlushed) {
            if (!m_video.enc)
                ENGINE_FAIL(Proc::NO_ELIGIBLE_STREAMS, "no video frame was decoded");
            m_video.Send(nullptr, m_muxer);
        }
        for (auto& a : m_audio)
            a.Send(nullptr, m_muxer);
        if (!m_muxer.HeaderWritten())
            WriteHeader();
        m_muxer.Finish();
        // An early stop leaves sources unvisited; they get zero, so the list has one entry per
        // source.
        seen.resize(m_sources.size(), 0);
        m_report.sourceDurationsUs = std::move(seen);
    }

private:
    // Made anew for each source, so timestamps, damage counts and graphs do not carry over a join.
    struct SourceState {
        CodecContextPtr videoDec;
        std::unique_ptr<FilterGraph> videoGraph;
        std::vector<CodecContextPtr> audioDec;
        std::vector<std::unique_ptr<FilterGraph>> audioGraphs;
        std::vector<CodecContextPtr> subtitleDec;  // per subtitle track, for converted tracks
        // The sign separates the kinds: route 3 is audio track 2 (route - 1), and route -3 is
        // subtitle track 1 (-route - 2).
        std::vector<int> route;                    // stream index -> 0 video, 1 + a audio, -(2 + s) subtitle, INT_MIN none
        std::vector<bool> pastEnd;
        // The source's start in ticks of its video stream; taken from each frame's time so that
        // the graph sees times from zero.
        int64_t startVideoTb = 0;
        int64_t videoStartPts = AV_NOPTS_VALUE;  // where the first frame given to the graph starts
        int64_t videoEndPts = AV_NOPTS_VALUE;  // where the last frame given to the graph ends
        int64_t videoEndSlack = 0;             // ticks of rounding in that end
        AVRational graphTimeBase{0, 1};        // of the frames given to the graph
        AVRational madeAtRate{0, 1};           // the rate the graph makes its frames at, when it is the source's
        // Where the next frame of each audio track is expected, in stream ticks; stands in for a
        // frame that has no time.
        std::vector<int64_t> nextAudioPts;
        DecodeHealth videoHealth;
        std::vector<DecodeHealth> audioHealth;
    };

    // --- set-up -----------------------------------------------------------------------

    void SetUpOutputs()
    {
        // The first source decides the number, kind and tags of the output tracks. Later sources
        // are fitted to them in RunSource.
        const OpenedSource& first = m_sources.front();
        if (m_layout.video) {
            m_videoCodec = FindEncoder(m_job.video.encoder, m_muxer);
            // The stream is added now although its encoder opens later, so that the video comes
            // before the audio and subtitle streams.
            m_videoStream = m_muxer.AddStream();
            CarryStreamTags(first.ctx.get(), first.ctx->streams[first.video], m_videoStream, true);
        }
        for (size_t a = 0; a < m_layout.audioTracks; ++a)
            m_audio.push_back(MakeAudioTrack(first.ctx->streams[first.audio[a]]));
        for (size_t s : m_layout.subtitleTracks)
            m_subtitles.push_back(MakeSubtitleTrack(first.ctx->streams[first.subtitles[s]]));
        CarryCoverArt(first, m_muxer);
        // The video encoder opens with its first filtered frame; without video all are open now.
        if (!m_layout.video)
            WriteHeader();
    }

    EncodedTrack MakeAudioTrack(const AVStream* source)
    {
        const AVCodec* codec = FindEncoder(m_job.audio.encoder, m_muxer);
        const AVCodecParameters* par = source->codecpar;
        EncodedTrack t;
        t.enc.reset(avcodec_alloc_context3(codec));
        if (!t.enc)
            throw std::bad_alloc();
        AVCodecContext* enc = t.enc.get();

        // The source's sample format is kept where the encoder lists it, otherwise the first
        // listed one is used. Without a list the source's format is taken as it is.
        enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : static_cast<AVSampleFormat>(par->format);
        for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == par->format)
                enc->sample_fmt = *f;

        int rate = m_job.audio.sampleRate > 0 ? m_job.audio.sampleRate : par->sample_rate;
        if (codec->supported_samplerates) {
            // The nearest supported rate wins, and on a tie the earlier in the list. For 44100
            // with 48000 and 32000 on offer the distances are 3900 and 12100, so 48000 is taken. A
            // zero ends the list.
            int best = codec->supported_samplerates[0];
            for (const int* r = codec->supported_samplerates; *r; ++r)
                if (std::abs(*r - rate) < std::abs(best - rate))
                    best = *r;
            rate = best;
        }
        enc->sample_rate = rate > 0 ? rate : 44100;

        const int channels = m_job.audio.channels > 0 ? m_job.audio.channels : std::max(1, par->ch_layout.nb_channels);
        AVChannelLayout layout{};
        if (codec->ch_layouts) {
            // The first listed layout with the wanted channel count is taken. If none has it, the
            // list's first layout is used, and the channel count then differs from the one asked
            // for.
            const AVChannelLayout* pick = &codec->ch_layouts[0];
            for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l)
                if (l->nb_channels == channels) {
                    pick = l;
                    break;
                }
            if (av_channel_layout_copy(&layout, pick) < 0)
                throw std::bad_alloc();
        } else if (par->ch_layout.nb_channels == channels && par->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
            if (av_channel_layout_copy(&layout, &par->ch_layout) < 0)
                throw std::bad_alloc();
        } else {
            // Reached when the channel count changes or the source does not say which channels it
            // has; the count alone then gives the usual layout.
            av_channel_layout_default(&layout, channels);
        }
        // The local layout is released before the result is checked, so a failed copy does not
        // leak it.
        const int copied = av_channel_layout_copy(&enc->ch_layout, &layout);
        av_channel_layout_uninit(&layout);
        if (copied < 0)
            throw std::bad_alloc();
        // One tick is one sample. DrainAudio relies on this when it adds a frame's sample count to
        // its time.
        enc->time_base = AVRational{1, enc->sample_rate};
        SetQuality(enc, m_job.audio.bitrate, m_job.audio.quality);
        ApplyEncoderOptions(enc, m_job.audio.options);
        t.stream = m_muxer.AddStream();
        OpenEncoder(enc, codec, t.stream, m_muxer);
        CarryStreamTags(m_sources.front().ctx.get(), source, t.stream, true);
        t.stream->disposition = source->disposition;

        char name[128] = {0};
        av_channel_layout_describe(&enc->ch_layout, name, sizeof name);
        m_audioOutput.sampleFormat = av_get_sample_fmt_name(enc->sample_fmt);
        m_audioOutput.sampleRate = enc->sample_rate;
        m_audioOutput.channelLayout = name;
        // Encoders with a fixed frame size need exactly that many samples per frame, so the audio
        // graph is told to cut its output to it. Zero leaves the graph's frame sizes alone.
        m_audioFrameSize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : enc->frame_size;
        return t;
    }

    SubtitleTrack MakeSubtitleTrack(const AVStream* source)
    {
        SubtitleTrack t;
        t.sourceCodec = source->codecpar->codec_id;
        t.stream = m_muxer.AddStream();
        if (av_dict_copy(&t.stream->metadata, source->metadata, 0) < 0)
            throw std::bad_alloc();
        t.stream->disposition = source->disposition;
        // A codec the container takes is copied without an encoder. The missing encoder is what
        // later tells Subtitle to pass packets on.
        if (m_muxer.Takes(t.sourceCodec)) {
            if (avcodec_parameters_copy(t.stream->codecpar, source->codecpar) < 0)
                throw std::bad_alloc();
            // The source container's tag may mean nothing in the output; zero lets the muxer
            // choose.
            t.stream->codecpar->codec_tag = 0;
            t.stream->time_base = source->time_base;
            return t;
        }
        // Text subtitles become the container's own subtitle codec (mov_text in MP4).
        CodecContextPtr dec = OpenDecoder(source, 1);
        // This decoder lives only through set-up. For converting packets, each source opens its
        // own in RunSource.
        t.enc = MakeSubtitleEncoder(m_muxer.TextSubtitleCodec(), dec.get());
        OpenEncoder(t.enc.get(), t.enc->codec, t.stream, m_muxer);
        return t;
    }

    void WriteHeader()
    {
        AVDictionary* options = nullptr;
        if (m_layout.singleFrame)
            av_dict_set(&options, "update", "1", 0);  // one file with exactly the given name
        // libavformat can replace the dictionary with the options it did not use, so whatever is
        // left is freed on both paths.
        try {
            m_muxer.WriteHeader(&options);
        } catch (...) {
            av_dict_free(&options);
            throw;
        }
        av_dict_free(&options);
    }

    // --- one source ---------------------------------------------------------------------

    void RunSource(OpenedSource& src)
    {
        SourceState st;
        // EncodeVideo and DrainAudio raise this to the furthest end they see. It must start at
        // zero for each source, because Run adds it to the offset.
        m_sourceEndUs = 0;
        m_readToEnd = false;
        st.route.assign(src.ctx->nb_streams, INT_MIN);
        if (m_layout.video) {
            if (src.video < 0)
                ENGINE_FAIL(Proc::NO_VIDEO_STREAMS_FOR_VIDEO_JOIN, "\"" + src.job->path.utf8string() + "\" has no video");
            st.videoDec = OpenDecoder(src.ctx->streams[src.video],
                                      VideoDecoderThreads(src.ctx->streams[src.video]->codecpar, *src.job, m_job.video));
            st.route[src.video] = 0;
            st.videoHealth = DecodeHealth{"video", src.video};
            st.startVideoTb = av_rescale_q(src.startUs, kMicro, src.ctx->streams[src.video]->time_base);
        }
        // Tracks are paired by position: output track 1 takes the second selected audio stream of
        // every source. A source with fewer tracks fails, while extra ones stay without a route.
        for (size_t a = 0; a < m_layout.audioTracks; ++a) {
            if (a >= src.audio.size())
                ENGINE_FAIL(Proc::AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN,
                            "\"" + src.job->path.utf8string() + "\" has fewer audio tracks than the first file");
            st.audioDec.push_back(OpenDecoder(src.ctx->streams[src.audio[a]], 1));
            st.audioGraphs.emplace_back();
            st.nextAudioPts.push_back(AV_NOPTS_VALUE);
            st.audioHealth.push_back(DecodeHealth{"audio", src.audio[a]});
            st.route[src.audio[a]] = 1 + static_cast<int>(a);
        }
        st.subtitleDec.resize(m_subtitles.size());
        for (size_t s = 0; s < m_layout.subtitleTracks.size(); ++s) {
            const size_t pos = m_layout.subtitleTracks[s];
            // Unlike audio, a missing subtitle track is no failure: the output track simply gets
            // nothing from this source.
            if (pos >= src.subtitles.size())
                continue;
            const AVStream* in = src.ctx->streams[src.subtitles[pos]];
            if (in->codecpar->codec_id != m_subtitles[s].sourceCodec) {
                LOG(WARNING) << "subtitle track " << pos << " of " << src.job->path << " differs from the first file's; left out";
                continue;
            }
            if (m_subtitles[s].enc)
                st.subtitleDec[s] = OpenDecoder(in, 1);
            st.route[src.subtitles[pos]] = -(2 + static_cast<int>(s));
        }
        // Streams without a route are dropped by the demuxer. This comes before the seek, because
        // SeekToKeyFrameBefore reads packets and looks at the video stream's discard setting.
        for (unsigned i = 0; i < src.ctx->nb_streams; ++i)
            if (st.route[i] == INT_MIN)
                src.ctx->streams[i]->discard = AVDISCARD_ALL;
        st.pastEnd.assign(src.ctx->nb_streams, false);

        // Nothing before the first kept span is needed: start at the key frame before it.
        if (!src.still && !src.spans.empty() && src.spans.front().startUs > kReadPastEndUs)
            SeekToKeyFrameBefore(src, src.spans.front().startUs);

        PacketPtr pkt = MakePacket();
        FramePtr frame = MakeFrame();
        const int64_t lastKept = src.LastKeptUs();
        bool stillDone = false;
        while (!m_stop && !stillDone) {
            m_control.Checkpoint();
            if (!src.ReadPacket(pkt.get())) {
                m_readToEnd = true;
                break;
            }
            // Some containers reveal streams while being read, so an index can lie beyond the
            // table made at the start. Such packets are dropped.
            const int route = pkt->stream_index < static_cast<int>(st.route.size()) ? st.route[pkt->stream_index] : INT_MIN;
            if (route == INT_MIN) {
                av_packet_unref(pkt.get());
                continue;
            }
            const AVStream* in = src.ctx->streams[pkt->stream_index];
            // Decode time is compared because packets arrive in that order, and a picture decoded
            // before the end may be shown after it. With the last kept time at 10 s, a packet
            // decoded at 11.2 s marks its stream as past the end, one at 10.8 s is still decoded.
            // Subtitle packets are not tested.
            if (lastKept != kOpenEnd && route >= 0 && pkt->dts != AV_NOPTS_VALUE
                && av_rescale_q(pkt->dts, in->time_base, kMicro) - src.startUs > lastKept + kReadPastEndUs) {
                st.pastEnd[pkt->stream_index] = true;
                av_packet_unref(pkt.get());
                bool all = true;
                // Negative routes, which are subtitles and unused streams, do not hold up the end.
                // Reading stops once the video and every audio track have passed it.
                for (size_t i = 0; i < st.route.size(); ++i)
                    all = all && (st.route[i] < 0 || st.pastEnd[i]);
                if (all)
                    break;
                continue;
            }
            if (route == 0) {
                Decode(src, st.videoHealth, st.videoDec.get(), pkt.get(), frame.get(), [&](AVFrame* f) {
                    // A still gives one picture, which RepeatStill turns into the whole stretch of
                    // video; stillDone then ends the reading.
                    if (src.still) {
                        RepeatStill(src, st, f);
                        stillDone = true;
                    } else {
                        VideoFrame(src, st, f);
                    }
                });
            } else if (route > 0) {
                const size_t a = static_cast<size_t>(route - 1);
                Decode(src, st.audioHealth[a], st.audioDec[a].get(), pkt.get(), frame.get(), [&](AVFrame* f) { AudioFrame(src, st, a, f); });
            } else {
                Subtitle(src, st, static_cast<size_t>(-route - 2), pkt.get());
            }
            av_packet_unref(pkt.get());
        }
        // The output is already complete, so nothing is drained or checked.
        if (m_stop)
            return;

        // Drain the decoders and the graphs of this source.
        if (st.videoDec && !stillDone) {
            // A null packet makes the decoder give out the frames it still holds. A still's only
            // picture can arrive here rather than in the loop above.
            Decode(src, st.videoHealth, st.videoDec.get(), nullptr, frame.get(), [&](AVFrame* f) {
                if (src.still && !stillDone) {
                    RepeatStill(src, st, f);
                    stillDone = true;
                } else if (!src.still) {
                    VideoFrame(src, st, f);
                }
            });
        }
        if (st.videoGraph && !m_stop) {
            // The graph is told where the last frame ends, since a frame's time alone does not say
            // how long it is shown. Frames made at the source's own rate have that end placed on a
            // tick of the rate; otherwise the rounding slack is taken off.
            const int64_t end = Valid(st.madeAtRate) && st.videoEndPts != AV_NOPTS_VALUE
                ? EndOnNearestTick(st.videoStartPts, st.videoEndPts, st.graphTimeBase, st.madeAtRate)
                : st.videoEndPts - st.videoEndSlack;
            // Without a single timed frame there is no end to give, and the graph is just told
            // that its input is over.
            const int err = st.videoEndPts != AV_NOPTS_VALUE ? st.videoGraph->Close(end) : st.videoGraph->Push(nullptr);
            if (err < 0)
                ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "the video filters did not end: " + AvErrorText(err));
            DrainVideo(st);
        }
        for (size_t a = 0; a < st.audioDec.size() && !m_stop; ++a) {
            Decode(src, st.audioHealth[a], st.audioDec[a].get(), nullptr, frame.get(), [&](AVFrame* f) { AudioFrame(src, st, a, f); });
            // A track that gave no frame never had a graph built, and there is nothing to end.
            if (st.audioGraphs[a]) {
                const int err = st.audioGraphs[a]->Push(nullptr);
                if (err < 0)
                    ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "the audio filters did not end: " + AvErrorText(err));
                DrainAudio(st, a);
            }
        }
        // The counts are complete only after draining: a stream may give its first frame there.
        if (!m_stop)
            CheckDecoded(src, st);
    }

    template <class OnFrame>
    void Decode(const OpenedSource& src, DecodeHealth& health, AVCodecContext* dec, const AVPacket* pkt, AVFrame* frame,
                OnFrame&& onFrame)
    {
        if (pkt)
            ++health.packets;
        // A full decoder takes the packet once it has given out what it holds.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // A null packet starts draining. EAGAIN means that the decoder wants its output
            // fetched first, so the loop below empties it and the second attempt sends the same
            // packet.
            const int sent = avcodec_send_packet(dec, pkt);
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF)
                Damaged(src, health, sent);
            int err = 0;
            while ((err = avcodec_receive_frame(dec, frame)) >= 0) {
                ++health.frames;
                // A frame marked as damaged is counted but still passed on, so the picture or
                // sound keeps its place in time.
                if (frame->decode_error_flags || (frame->flags & AV_FRAME_FLAG_CORRUPT))
                    Damaged(src, health, AVERROR_INVALIDDATA);
                // The frame is lent for the call: it is cleared right after, and the same object
                // receives the next one.
                onFrame(frame);
                av_frame_unref(frame);
                if (m_stop)
                    return;
            }
            if (err != AVERROR(EAGAIN) && err != AVERROR_EOF)
                Damaged(src, health, err);
            // Any other result means the packet was taken or refused for good; sending it again
            // would decode or count it twice.
            if (sent != AVERROR(EAGAIN))
                break;
        }
        // A drained decoder accepts no packets until it is flushed.
        if (pkt == nullptr)
            avcodec_flush_buffers(dec);
    }

    void Damaged(const OpenedSource& src, DecodeHealth& health, int err)
    {
        if (health.damaged == 0)
            health.firstError = err;
        // All damage is counted, but only the first entries are logged: 40 damaged packets give
        // five warnings here and one total in CheckDecoded.
        if (++health.damaged <= kLoggedDecodeErrors)
            LOG(WARNING) << "Damaged data in " << health.kind << " stream " << health.index << " of " << src.job->path << ": "
                         << AvErrorText(err);
    }

    // After a source: a stream that gave no frame because it does not decode fails the
    // item; damage elsewhere is counted and said once.
    void CheckDecoded(const OpenedSource& src, SourceState& st)
    {
        std::vector<DecodeHealth*> streams;
        if (st.videoDec)
            streams.push_back(&st.videoHealth);
        for (auto& h : st.audioHealth)
            streams.push_back(&h);
        for (DecodeHealth* h : streams) {
            // No damage means no complaint, even if the stream gave no frame, as when it is empty.
            if (h->damaged == 0)
                continue;
            // The report keeps the first error of the first damaged stream, over all sources.
            if (m_report.damaged == 0)
                m_report.firstError = h->firstError;
            m_report.damaged += h->damaged;
            // Failure needs damage, at least one packet and no frame at all. One decoded frame is
            // enough to go on with a warning.
            if (h->frames == 0 && h->packets > 0)
                BOOST_THROW_EXCEPTION(EngineException()
                                      << ErrorDescription(std::string("the ") + h->kind + " stream " + std::to_string(h->index) + " of \""
                                                          + src.job->path.utf8string() + "\" cannot be decoded: " + AvErrorText(h->firstError))
                                      << ErrorCode(Proc::SOURCE_FILE_IO_ERROR) << LibavError(h->firstError)
                                      << ErrorCallStack(Core::StackDebugInfo::Descr()));
            LOG(WARNING) << h->damaged << " damaged packets or frames in " << h->kind << " stream " << h->index << " of "
                         << src.job->path << " (" << h->frames << " frames decoded)";
        }
    }

    // --- video ----------------------------------------------------------------------------

    void BuildVideoGraph(const OpenedSource& src, SourceState& st, const AVFrame* f, AVRational timeBase, AVRational frameRate)
    {
        VideoGraphOutput out;
        const bool gif = m_videoCodec->id == AV_CODEC_ID_GIF;
        // While no encoder is open the job decides size, rate and pixel format. Once it is open
        // its settings are fixed, and a later source is scaled, padded and converted to match
        // them.
        if (!m_video.enc) {
            out.gifPalette = gif;
            if (!gif)
                out.pixelFormat = ChoosePixelFormat(static_cast<AVPixelFormat>(f->format));
            out.width = m_job.video.width;
            out.height = m_job.video.height;
            out.frameRateNum = m_job.video.frameRateNum;
            out.frameRateDen = m_job.video.frameRateDen;
            // This can replace the pixel format chosen above, so it has to come before the
            // even-size test, which depends on the format.
            if (IsHdrTransfer(f->color_trc))
                KeepOrToneMapHdr(out, src, f);
            out.evenSize = NeedsEvenSize(out.pixelFormat);
        } else {
            // A later joined source takes the shape the encoder was opened with.
            out.gifPalette = gif;
            if (!gif)
                out.pixelFormat = av_get_pix_fmt_name(m_video.enc->pix_fmt);
            out.width = m_video.enc->width;
            out.height = m_video.enc->height;
            out.letterbox = true;
            out.toneMap = IsHdrTransfer(f->color_trc) && !IsHdrTransfer(m_video.enc->color_trc);
            out.aspectNum = m_video.enc->sample_aspect_ratio.num;
            out.aspectDen = m_video.enc->sample_aspect_ratio.den;
            // The rate is converted only where it differs: with the encoder at 25 fps a 30 fps
            // source is remade at 25, while a 25 fps source keeps its frames.
            if (Valid(m_video.enc->framerate) && av_cmp_q(m_video.enc->framerate, frameRate) != 0) {
                out.frameRateNum = m_video.enc->framerate.num;
                out.frameRateDen = m_video.enc->framerate.den;
            }
        }
        VideoSourceFormat in;
        in.width = f->width;
        in.height = f->height;
        in.pixelFormat = static_cast<AVPixelFormat>(f->format);
        in.timeBase = timeBase;
        // The frame's own pixel aspect goes before the stream's, which serves when the frame has
        // none.
        in.sampleAspect = f->sample_aspect_ratio.num ? f->sample_aspect_ratio : src.ctx->streams[src.video]->sample_aspect_ratio;
        in.frameRate = frameRate;
        // Turned upright as the source plays: the output carries no display rotation.
        const auto steps = FilterGraphBuilder::Upright(FilterGraphBuilder::TimedToFrames(src.job->filters.video, src.startUs, true),
                                                       DisplayQuarterTurns(src.ctx->streams[src.video]));
        st.videoGraph = FilterGraph::CreateVideo(FilterGraphBuilder::BuildVideoPlan(src.spans, steps, out), in, 0);
        st.graphTimeBase = timeBase;
        // Made at the source's own rate, the frames are the source's, one for one.
        const AVRational madeAt{out.frameRateNum, std::max(1, out.frameRateDen)};
        // 0/1 means that the frames are not remade at the source's own rate; RunSource then ends
        // the graph at the plain end less the slack.
        st.madeAtRate = out.frameRateNum > 0 && !src.still && av_cmp_q(madeAt, frameRate) == 0 ? madeAt : AVRational{0, 1};
        // This rate and the tick flag below are read when the encoder opens. Values set by sources
        // after that do not change it.
        m_videoGraphFrameRate = Valid(st.videoGraph->OutputFrameRate()) ? st.videoGraph->OutputFrameRate() : frameRate;
        // The frames lie on the rate's ticks when they are made at it, or when it is the rate of
        // the source's own ticks and one frames are made at; a phone's variable rate, or a
        // Matroska track's, is only an average of them.
        const AVRational ticks = src.ctx->streams[src.video]->r_frame_rate;
        m_videoOnRateTicks = out.frameRateNum > 0 || src.still
            || (Valid(ticks) && av_cmp_q(ticks, frameRate) == 0 && FramesLieOnRateTicks(frameRate, src.ctx->streams[src.video]->time_base));
    }

    void KeepOrToneMapHdr(VideoGraphOutput& out, const OpenedSource& src, const AVFrame* f)
    {
        const char* sourceName = av_get_pix_fmt_name(static_cast<AVPixelFormat>(f->format));
        // An empty name means that HDR cannot be kept with this encoder and these settings, so the
        // picture is tone-mapped. A GIF is always tone-mapped.
        const std::string kept = out.gifPalette ? std::string() : HdrKeepingFormat(*m_videoCodec, m_job.video, sourceName ? sourceName : "");
        out.toneMap = kept.empty();
        // Tone mapping changes the format the encoder is fed from, so the choice is made again
        // from the mapped format. A pixel format named in the job stands.
        if (out.toneMap && !out.gifPalette && m_job.video.pixelFormat.empty())
            out.pixelFormat = ChoosePixelFormat(ToneMappedFormat(static_cast<AVPixelFormat>(f->format)));
        if (!kept.empty()) {
            out.pixelFormat = kept;
            m_hdrMetadata = ReadHdrMetadata(f, src.ctx->streams[src.video]);
        }
    }

    std::string ChoosePixelFormat(AVPixelFormat source) const
    {
        const char* sourceName = av_get_pix_fmt_name(source);
        const std::string chosen = EncoderPixelFormat(*m_videoCodec, m_job.video.pixelFormat, sourceName ? sourceName : "");
        // An empty result is an error only if the job named a format; otherwise it is passed on as
        // no choice.
        if (chosen.empty() && !m_job.video.pixelFormat.empty())
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "no pixel format \"" + m_job.video.pixelFormat + "\"");
        return chosen;
    }

    void VideoFrame(const OpenedSource& src, SourceState& st, AVFrame* f)
    {
        const AVStream* in = src.ctx->streams[src.video];
        // The rate the frames are timed in, as the command line takes it: the average of a clip
        // with a dropped frame (2500/83 for 30 fps) would move every frame off its time.
        const AVRational rate = av_guess_frame_rate(src.ctx.get(), src.ctx->streams[src.video], nullptr);
        if (!st.videoGraph)
            BuildVideoGraph(src, st, f, in->time_base, rate);
        const int64_t ts = f->best_effort_timestamp;
        f->pts = ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : ts - st.startVideoTb;
        if (f->pts != AV_NOPTS_VALUE) {
            // The frame's own duration is used first, then one frame at the guessed rate, then
            // zero. At 30 fps in 1/90000 ticks the second case gives 3000.
            const int64_t duration = f->pkt_duration > 0 ? f->pkt_duration
                : Valid(rate)                            ? av_rescale_q(1, av_inv_q(rate), in->time_base)
                                                         : 0;
            // The smallest start and the largest end are kept, so a frame whose time steps back
            // cannot shorten the range. The slack is one millisecond in stream ticks: 90 at
            // 1/90000, 1 at 1/1000 and 0 at 1/25.
            st.videoStartPts = st.videoStartPts == AV_NOPTS_VALUE ? f->pts : std::min(st.videoStartPts, f->pts);
            st.videoEndPts = st.videoEndPts == AV_NOPTS_VALUE ? f->pts + duration : std::max(st.videoEndPts, f->pts + duration);
            // Millisecond timestamps are rounded: an end a tick late must not add a whole output frame.
            st.videoEndSlack = av_rescale_q_rnd(1000, kMicro, in->time_base, AV_ROUND_DOWN);
        }
        PushVideo(st, f);
    }

    void RepeatStill(const OpenedSource& src, SourceState& st, AVFrame* f)
    {
        // A still has no rate of its own, so 25 fps is used unless the job sets one.
        const AVRational rate = m_job.video.frameRateNum > 0 ? AVRational{m_job.video.frameRateNum, std::max(1, m_job.video.frameRateDen)}
                                                             : AVRational{25, 1};
        BuildVideoGraph(src, st, f, av_inv_q(rate), rate);
        // One frame per tick of the rate: 5 s at 25 fps gives 125 frames. At least one is made
        // even for a zero duration.
        const int64_t count = std::max<int64_t>(1, av_rescale_q(src.job->stillDurationUs, kMicro, av_inv_q(rate)));
        for (int64_t i = 0; i < count && !m_stop; ++i) {
            m_control.Checkpoint();
            FramePtr copy = CloneFrame(f);  // a new reference to the same pixels
            // The graph was built with one frame as its time base, so the frame number is its
            // time.
            copy->pts = i;
            PushVideo(st, copy.get());
        }
        // The last frame has time count - 1 and lasts one tick. RunSource passes this end to the
        // graph, or the last frame would have no length.
        st.videoEndPts = count;
    }

    void PushVideo(SourceState& st, AVFrame* f)
    {
        const int err = st.videoGraph->Push(f);
        if (err < 0)
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "the video filters refused a frame: " + AvErrorText(err));
        // The graph is emptied after every push, so finished frames do not pile up in it.
        DrainVideo(st);
    }

    void DrainVideo(SourceState& st)
    {
        FilterGraph& g = *st.videoGraph;
        // The stop test comes first for a reason: after a single image the encoder is gone, and
        // another pulled frame would open a new one.
        while (!m_stop && g.Pull(m_filtered.get()) >= 0) {
            if (!m_video.enc)
                OpenVideoEncoder(g);
            EncodeVideo(g);
            av_frame_unref(m_filtered.get());
        }
    }

    void OpenVideoEncoder(const FilterGraph& g)
    {
        // Runs once per output, with the first filtered frame still in m_filtered. Size, format
        // and pixel aspect come from the graph, since filters may have changed what the source
        // had.
        m_video.enc.reset(avcodec_alloc_context3(m_videoCodec));
        if (!m_video.enc)
            throw std::bad_alloc();
        AVCodecContext* enc = m_video.enc.get();
        enc->width = g.OutputWidth();
        enc->height = g.OutputHeight();
        CheckFrameSize(m_videoCodec, enc->width, enc->height);
        enc->pix_fmt = static_cast<AVPixelFormat>(g.OutputFormat());
        enc->sample_aspect_ratio = g.OutputSampleAspect();
        // Tells whether the container can hold frames at uneven times. If it cannot, the encoder's
        // time base has to follow a frame rate.
        const bool anyTime = (m_muxer.Format()->flags & AVFMT_VARIABLE_FPS) || TakesTimesOfItsOwn(m_muxer.Format());
        // A constant-rate format takes the rate the frames were made at, not the average of
        // a clip with a missing frame: on its ticks two frames would meet and one be lost.
        if (!m_videoOnRateTicks && !anyTime && Valid(NearConventionalRate(m_videoGraphFrameRate)))
            m_videoGraphFrameRate = NearConventionalRate(m_videoGraphFrameRate);
        // Kept in the encoder for later use: EncodeVideo derives a frame's length from it, and
        // later sources are converted to it. Rates above 1000 fps do not become the time base
        // below; the graph's is used instead.
        enc->framerate = m_videoGraphFrameRate;
        // Like the command line: frame-rate ticks where the rate is known. Frames that lie on no
        // rate's ticks keep their own times where the container takes frames at any time: on
        // the average's ticks they would be moved and two of them would meet on one.
        enc->time_base = Valid(m_videoGraphFrameRate) && m_videoGraphFrameRate.num <= 1000 * m_videoGraphFrameRate.den
                && (m_videoOnRateTicks || !anyTime)
            ? av_inv_q(m_videoGraphFrameRate)
            : g.OutputTimeBase();
        // The time base can still change here, so EncodeVideo rescales to the encoder's value and
        // not to the one computed above.
        FitEncoderTimeBase(enc, m_videoCodec);
        SetEncoderColours(enc, m_filtered.get());
        // Set after the colours are taken from the frame, so that full range holds for MJPEG
        // whatever the frame says.
        if (m_videoCodec->id == AV_CODEC_ID_MJPEG)
            enc->color_range = AVCOL_RANGE_JPEG;
        SetQuality(enc, m_job.video.bitrate, m_job.video.quality);
        if (m_job.video.constantBitrate)
            SetConstantBitrate(enc, m_videoCodec);
        // An encoder without a preset option ignores the setting; one that has the option but
        // refuses the value fails the job.
        if (!m_job.video.preset.empty() && av_opt_find(enc->priv_data, "preset", nullptr, 0, 0)
            && av_opt_set(enc->priv_data, "preset", m_job.video.preset.c_str(), 0) < 0)
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "the encoder has no preset \"" + m_job.video.preset + "\"");
        // Zero leaves the encoder's own key frame distance.
        if (m_job.video.gop > 0)
            enc->gop_size = m_job.video.gop;
        enc->thread_count = m_job.video.threads;
        ApplyEncoderOptions(enc, m_job.video.options);
        QuietEncoderConsole(enc, m_videoCodec);
        CarryHdrMetadata(enc, m_videoStream, m_hdrMetadata);
        if (m_sources.front().still)
            TuneForStillPicture(enc, m_videoCodec);
        LimitEncoderMemory(enc, m_videoCodec);
        FitX265ThreadsToAffinity(enc, m_videoCodec);
        m_video.stream = m_videoStream;
        // Aspect and rate are set on the stream before the header is written, where the muxer can
        // still use them.
        m_videoStream->sample_aspect_ratio = enc->sample_aspect_ratio;
        m_videoStream->avg_frame_rate = enc->framerate;
        OpenEncoder(enc, m_videoCodec, m_videoStream, m_muxer);
        // Audio and subtitle streams have been ready since SetUpOutputs, and the video was the
        // last to wait for.
        WriteHeader();
    }

    void EncodeVideo(const FilterGraph& g)
    {
        m_control.Checkpoint();  // also while draining, which can take long at the end
        AVFrame* f = m_filtered.get();
        AVCodecContext* enc = m_video.enc.get();
        // Frame times are turned into encoder ticks and moved behind the earlier sources. Time
        // 7200 in 1/90000 ticks is 2 at 25 fps; with an offset of 10 s, or 250 ticks, the frame
        // gets 252.
        const AVRational graphTb = g.OutputTimeBase();
        // A frame without a time goes one tick after the last one, or to zero if it is the first.
        if (f->pts == AV_NOPTS_VALUE)
            f->pts = m_lastVideoPts == AV_NOPTS_VALUE ? 0 : m_lastVideoPts + 1;
        else
            f->pts = av_rescale_q(f->pts, graphTb, enc->time_base) + av_rescale_q(m_offsetUs, kMicro, enc->time_base);
        // Encoders need rising times. At 25 fps, frames at 41 ms and 50 ms both round to tick 1,
        // and the second goes. The last time is kept over joins, so this also covers the first
        // frame of the next source.
        if (m_lastVideoPts != AV_NOPTS_VALUE && f->pts <= m_lastVideoPts)
            return;  // two frames on one tick: the later one is dropped, as a constant-rate output would
        m_lastVideoPts = f->pts;
        // A decoded frame can still carry the source's picture type, which an encoder may take as
        // an order; none leaves the choice to it.
        f->pict_type = AV_PICTURE_TYPE_NONE;
        const int64_t atUs = av_rescale_q(f->pts, enc->time_base, kMicro);
        const int64_t frameUs = Valid(enc->framerate) ? av_rescale_q(1, av_inv_q(enc->framerate), kMicro) : 0;
        // Measured on filtered frames, so cuts and rate changes count. A frame at 10.08 s lasting
        // 40 ms, in a source that starts at 10 s, moves the end to 0.12 s.
        m_sourceEndUs = std::max(m_sourceEndUs, atUs + frameUs - m_offsetUs);
        m_video.Send(f, m_muxer);
        m_control.ReportProgress(atUs);
        // One picture completes an image output: the encoder is flushed and released here, the
        // flag keeps Run from flushing it again, and m_stop ends the loops.
        if (m_layout.singleFrame) {
            m_video.Send(nullptr, m_muxer);
            m_video.enc.reset();
            m_videoFlushed = true;
            m_stop = true;
        }
    }

    // --- audio ----------------------------------------------------------------------------

    void AudioFrame(const OpenedSource& src, SourceState& st, size_t a, AVFrame* f)
    {
        const AVStream* in = src.ctx->streams[src.audio[a]];
        // Built at the first decoded frame, because only then are the real rate, format and layout
        // known; the stream's header may differ.
        if (!st.audioGraphs[a]) {
            AudioSourceFormat fmt;
            fmt.sampleRate = f->sample_rate;
            fmt.sampleFormat = static_cast<AVSampleFormat>(f->format);
            fmt.layout = f->ch_layout;
            fmt.timeBase = in->time_base;
            st.audioGraphs[a] = FilterGraph::CreateAudio(
                FilterGraphBuilder::BuildAudio(src.spans, src.job->filters.audio, m_audioOutput), fmt);
            if (m_audioFrameSize > 0)
                st.audioGraphs[a]->SetFrameSize(m_audioFrameSize);
        }
        int64_t ts = f->best_effort_timestamp;
        const int64_t start = av_rescale_q(src.startUs, kMicro, in->time_base);
        // A frame without a time continues where the previous one ended. If none came before, it
        // goes to the graph without a time.
        if (ts == AV_NOPTS_VALUE)
            ts = st.nextAudioPts[a];
        else
            ts -= start;
        f->pts = ts;
        // 1024 samples at 48000 Hz are 1920 ticks of 1/90000.
        if (ts != AV_NOPTS_VALUE)
            st.nextAudioPts[a] = ts + av_rescale_q(f->nb_samples, AVRational{1, f->sample_rate}, in->time_base);
        const int err = st.audioGraphs[a]->Push(f);
        if (err < 0)
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "the audio filters refused a frame: " + AvErrorText(err));
        DrainAudio(st, a);
    }

    void DrainAudio(SourceState& st, size_t a)
    {
        FilterGraph& g = *st.audioGraphs[a];
        EncodedTrack& track = m_audio[a];
        // The same frame object serves the video side. Both drains clear it after each pull, so it
        // is empty whenever the other takes over.
        AVFrame* f = m_filtered.get();
        while (!m_stop && g.Pull(f) >= 0) {
            const AVRational tb = track.enc->time_base;
            f->pts = av_rescale_q(f->pts, g.OutputTimeBase(), tb) + av_rescale_q(m_offsetUs, kMicro, tb);
            // Works because the encoder's tick is one sample: a frame at 48000 with 1024 samples
            // ends at 49024.
            const int64_t endUs = av_rescale_q(f->pts + f->nb_samples, tb, kMicro);
            m_sourceEndUs = std::max(m_sourceEndUs, endUs - m_offsetUs);
            track.Send(f, m_muxer);
            // With video in the output progress comes from EncodeVideo; reporting both would make
            // it jump back and forth.
            if (!m_layout.video)
                m_control.ReportProgress(endUs);
            av_frame_unref(f);
        }
    }

    // --- subtitles ------------------------------------------------------------------------

    void Subtitle(const OpenedSource& src, SourceState& st, size_t s, AVPacket* pkt)
    {
        SubtitleTrack& track = m_subtitles[s];
        const AVStream* in = src.ctx->streams[pkt->stream_index];
        // Without a time the subtitle cannot be placed in the output.
        if (pkt->pts == AV_NOPTS_VALUE)
            return;
        if (!track.enc) {
            // Subtitles do not pass a graph, so the spans are applied here. An empty result means
            // that the time falls in a part that was cut away.
            const auto mapped = src.MapToOutput(av_rescale_q(pkt->pts, in->time_base, kMicro) - src.startUs);
            if (!mapped)
                return;
            PacketPtr out = MakePacket();
            if (av_packet_ref(out.get(), pkt) < 0)
                throw std::bad_alloc();
            // Subtitles are not reordered, so decode and show times are equal. With an offset of
            // 10 s and a mapped time of 2.5 s, a millisecond time base gives 12500.
            out->pts = out->dts = av_rescale_q(m_offsetUs + *mapped, kMicro, in->time_base);
            out->stream_index = track.stream->index;
            out->pos = -1;
            m_muxer.Write(out.get(), in->time_base);
            return;
        }
        PacketPtr out = MakePacket();
        // Hands the same mapping to the recoder, which gets the place in the whole output, offset
        // included, or nothing for a time that was cut.
        const SubtitlePlacement place = [&](int64_t startUs) -> std::optional<int64_t> {
            const auto mapped = src.MapToOutput(startUs);
            return mapped ? std::optional<int64_t>(m_offsetUs + *mapped) : std::nullopt;
        };
        // A false result leaves nothing to write for this packet.
        if (!RecodeSubtitle(st.subtitleDec[s].get(), track.enc.get(), pkt, in, src.startUs, place, out.get()))
            return;
        out->stream_index = track.stream->index;
        // Recoded packets are timed in microseconds, unlike copied ones, which keep the source
        // stream's time base.
        m_muxer.Write(out.get(), kMicro);
    }

    DecodeReport m_report;
    std::vector<OpenedSource>& m_sources;
    const TranscodeJob& m_job;
    const EncodeLayout& m_layout;
    Muxer& m_muxer;
    RunControl& m_control;

    const AVCodec* m_videoCodec = nullptr;
    AVStream* m_videoStream = nullptr;
    EncodedTrack m_video;
    bool m_videoFlushed = false;
    AVRational m_videoGraphFrameRate{0, 1};
    bool m_videoOnRateTicks = true;  // the first source's frames lie on that rate's ticks
    HdrMetadata m_hdrMetadata;       // of an HDR source kept HDR
    // In encoder ticks and not reset between sources, since times must go on rising over a join.
    int64_t m_lastVideoPts = AV_NOPTS_VALUE;
    std::vector<EncodedTrack> m_audio;
    AudioGraphOutput m_audioOutput;
    int m_audioFrameSize = 0;
    std::vector<SubtitleTrack> m_subtitles;
    // Allocated once and reused for all filtered video and audio frames.
    FramePtr m_filtered = MakeFrame();

    int64_t m_offsetUs = 0;     // where the current source starts in the output
    int64_t m_sourceEndUs = 0;  // how far the current source reaches, from its start
    bool m_readToEnd = false;   // the current source was read up to its end
    bool m_stop = false;        // the output is complete (image output)
};

}  // namespace

DecodeReport RunEncode(std::vector<OpenedSource>& sources, const TranscodeJob& job, const EncodeLayout& layout, Muxer& muxer,
                       RunControl& control)
{
    EncodeRun run(sources, job, layout, muxer, control);
    run.Run();
    return run.Report();
}

}  // namespace Tavrin::Engine::Details
