/*
 * Demuxes, decodes and filters a view's video and audio into two queues, with times on the view's
 * cut timeline. Next calls ReadMore until it can tell which queue goes first; Decode runs the
 * decoder and the filter graph, and TakeVideo or TakeAudio turns source times into view times and
 * queues the result. Graphs are built from decoded frames and rebuilt when their format changes.
 * Seek empties the queues and leaves both streams dropping what lies before the target. Nothing
 * here locks, so calls must not overlap.
 */
#include "Player/Details/MediaReader.h"

#include "Player/Details/FrameParallelGraph.h"

#include "Engine/Details/AvHelpers.h"
#include "Engine/Details/AvInput.h"
#include "Engine/EngineException.h"
#include "Engine/FilterGraph.h"
#include "Engine/FilterGraphBuilder.h"
#include "Engine/HdrOutput.h"

#include <glog/logging.h>

#include <deque>
#include <optional>

extern "C" {
#include <libavutil/cpu.h>
}

namespace Tavrin::Player::Details {
namespace {

namespace av = Engine::Details;
constexpr AVRational kMicro{1, AV_TIME_BASE};

// The kept spans of a view: source time to view time and back.
struct Timeline {
    std::vector<Engine::TimeSpan> spans;  // normalised; empty = the whole source

    // A span includes its start and excludes its end. With spans 10-20 s and 30-40 s, source 12 s
    // is view 2 s, source 35 s is 10 + 5 = 15 s, and 20 s or 25 s is cut out and gives no value.
    std::optional<int64_t> ToView(int64_t sourceUs) const
    {
        if (spans.empty())
            return sourceUs;
        int64_t offset = 0;
        for (const auto& s : spans) {
            if (sourceUs >= s.startUs && sourceUs < s.endUs)
                return offset + sourceUs - s.startUs;
            offset += s.endUs - s.startUs;
        }
        return std::nullopt;
    }
    // With spans 10-20 s and 30-40 s, view 15 s uses up the first span's 10 s and lands at 30 + 5
    // = 35 s. View 10 s gives 30 s, the start of the second span, not the end of the first. A
    // position past the view's end runs on beyond the last span: view 25 s gives 45 s.
    int64_t ToSource(int64_t viewUs) const
    {
        if (spans.empty())
            return viewUs;
        int64_t left = viewUs;
        int64_t source = viewUs;
        for (const auto& s : spans) {
            const int64_t length = s.endUs - s.startUs;
            source = s.startUs + left;
            if (left < length)
                break;
            left -= length;
        }
        return source;
    }
    // Spans are clipped to the source: 10-20 s and 30-40 s of a 35 s source give 10 + 5 = 15 s,
    // and a span wholly past the end adds 0.
    int64_t ViewDuration(int64_t sourceDurationUs) const
    {
        if (spans.empty())
            return sourceDurationUs;
        int64_t total = 0;
        for (const auto& s : spans)
            total += std::max<int64_t>(0, std::min(s.endUs, sourceDurationUs) - s.startUs);
        return total;
    }
};

struct Input {
    av::InputContextPtr ctx;
    std::string path;
    // The container's own start time; it is taken off frame times, so source times count from 0,
    // and added back for seeking.
    int64_t startUs = 0;
    bool eof = false;
};

// Steps whose filters treat every frame on its own, so copies of the graph may filter
// successive frames at once (denoise, deinterlace, stabilisation and the automatic levels
// look at neighbouring frames; subtitles and overlays are left to one graph).
bool FiltersFramesAlone(const std::vector<Engine::VideoStep>& steps)
{
    for (const auto& step : steps) {
        bool alone = std::holds_alternative<Engine::CropStep>(step) || std::holds_alternative<Engine::TransposeStep>(step)
            || std::holds_alternative<Engine::FlipStep>(step) || std::holds_alternative<Engine::ResizeStep>(step)
            || std::holds_alternative<Engine::ColorLookStep>(step) || std::holds_alternative<Engine::FishEyeStep>(step)
            || std::holds_alternative<Engine::VignetteStep>(step) || std::holds_alternative<Engine::RetroStep>(step)
            || std::holds_alternative<Engine::SharpenStep>(step);
        // Colour adjustment qualifies only with both automatic options off.
        if (const auto* c = std::get_if<Engine::ColorAdjustStep>(&step))
            alone = !c->autoContrast && !c->magicEnhance;
        if (!alone)
            return false;
    }
    return true;
}

// One stream's decoder, filter graph and place on the view's timeline. At most one of graph and
// parallel is set, and Push, Pull and OutputTimeBase need one of them, so HasGraph must hold
// first. Audio uses graph only.
struct StreamState {
    Input* input = nullptr;
    int index = -1;
    const AVStream* stream = nullptr;
    av::CodecContextPtr dec;
    std::unique_ptr<Engine::FilterGraph> graph;
    std::unique_ptr<FrameParallelGraph> parallel;  // instead of graph, for the effects of the video
    Engine::FilterChain filters;
    bool toneMapHdr = false;
    Timeline timeline;
    bool ended = false;          // decoder and graph drained
    bool seeking = false;        // frames before the target are dropped
    // The frame format the graph was built for. Audio keeps its sample rate in graphWidth and its
    // channel count in graphHeight. A graphFormat of -1 matches no usable frame.
    int graphWidth = 0, graphHeight = 0, graphFormat = -1;

    bool HasGraph() const { return graph || parallel; }
    void ResetGraph()
    {
        parallel.reset();
        graph.reset();
    }
    int Push(AVFrame* f) { return parallel ? parallel->Push(f) : graph->Push(f); }
    int Pull(AVFrame* f) { return parallel ? parallel->Pull(f) : graph->Pull(f); }
    AVRational OutputTimeBase() const { return parallel ? parallel->OutputTimeBase() : graph->OutputTimeBase(); }
};

}  // namespace

struct MediaReader::Impl {
    // Held by pointer, because StreamState keeps the address of its Input while this vector may
    // still grow.
    std::vector<std::unique_ptr<Input>> inputs;
    std::optional<StreamState> video, audio;
    AudioFormat audioFormat;
    int64_t durationUs = 0;
    int64_t targetUs = 0;
    VideoFramePtr pendingVideo;  // while seeking: the last picture at or before the target
    std::deque<VideoFramePtr> videoOut;
    std::deque<AudioChunk> audioOut;
    av::PacketPtr packet = av::MakePacket();
    av::FramePtr decoded = av::MakeFrame();
    av::FramePtr filtered = av::MakeFrame();

    // Opens a path once, so video and audio from the same file share one demuxer and one read
    // position.
    Input* InputFor(const ioPath& path)
    {
        for (auto& in : inputs)
            if (in->path == path.utf8string())
                return in.get();
        auto in = std::make_unique<Input>();
        in->ctx = av::OpenInput(path);
        in->path = path.utf8string();
        in->startUs = av::SourceStartUs(in->ctx.get());
        // Every stream starts discarded; OpenStream turns on those it uses, so the demuxer can
        // drop the packets of the rest.
        for (unsigned i = 0; i < in->ctx->nb_streams; ++i)
            in->ctx->streams[i]->discard = AVDISCARD_ALL;
        inputs.push_back(std::move(in));
        return inputs.back().get();
    }

    void OpenStream(std::optional<StreamState>& state, const Engine::ViewStream& view, AVMediaType type)
    {
        Input* in = InputFor(view.path);
        int index = view.streamIndex;
        if (index == Engine::kAutoStream)
            index = av_find_best_stream(in->ctx.get(), type, -1, -1, nullptr, 0);
        // Also catches the negative result of av_find_best_stream when the file has no stream of
        // this type.
        if (index < 0 || index >= static_cast<int>(in->ctx->nb_streams) || in->ctx->streams[index]->codecpar->codec_type != type)
            ENGINE_FAIL(Proc::NO_ELIGIBLE_STREAMS, "\"" + in->path + "\" has no such stream");
        AVStream* st = in->ctx->streams[index];
        st->discard = AVDISCARD_DEFAULT;
        state.emplace();
        state->input = in;
        state->index = index;
        state->stream = st;
        state->dec = av::OpenDecoder(st, 0);
        state->filters = view.filters;
        state->toneMapHdr = view.toneMapHdr;
        state->timeline.spans = Engine::FilterGraphBuilder::NormalizeSpans(view.filters.keep);
        // An unknown duration counts as 0 and so adds nothing to the longest view time kept below.
        const int64_t source = in->ctx->duration != AV_NOPTS_VALUE ? in->ctx->duration : 0;
        durationUs = std::max(durationUs, state->timeline.ViewDuration(source));
    }

    StreamState* StateOf(const AVPacket* p)
    {
        for (auto* s : {&video, &audio})
            if (*s && (*s)->index == p->stream_index && (*s)->input->ctx.get())
                return &**s;
        return nullptr;
    }

    void EnsureVideoGraph(StreamState& s, const AVFrame* f)
    {
        if (s.HasGraph() && s.graphWidth == f->width && s.graphHeight == f->height && s.graphFormat == f->format)
            return;
        if (s.parallel) {  // the pictures still in the copies come first
            s.parallel->Push(nullptr);
            while (s.parallel->Pull(filtered.get()) >= 0) {
                TakeVideo(s, filtered.get());
                av_frame_unref(filtered.get());
            }
        }
        // Comes after the draining above, since TakeVideo still needs the old graph's time base
        // for those pictures.
        s.ResetGraph();
        Engine::VideoSourceFormat in;
        in.width = f->width;
        in.height = f->height;
        in.pixelFormat = static_cast<AVPixelFormat>(f->format);
        in.timeBase = s.stream->time_base;
        // The frame's own pixel shape wins; the stream's is used when the frame gives none.
        in.sampleAspect = f->sample_aspect_ratio.num ? f->sample_aspect_ratio : s.stream->sample_aspect_ratio;
        in.frameRate = s.stream->avg_frame_rate;
        Engine::VideoGraphOutput out;
        out.pixelFormat = "rgba";
        out.toneMap = s.toneMapHdr && Engine::IsHdrTransfer(f->color_trc);
        // The frames keep the container's times.
        // Upright as the source plays, like the conversion's frames.
        const auto steps = Engine::FilterGraphBuilder::Upright(
            Engine::FilterGraphBuilder::TimedToFrames(s.filters.video, s.input->startUs, false), av::DisplayQuarterTurns(s.stream));
        const std::string text = Engine::FilterGraphBuilder::BuildVideo({}, steps, out);
        // A copy for every two CPUs, up to four, the CPUs shared between them for the
        // filters' own slice threads. On two CPUs the decoder's threads and one graph
        // already fill both (measured: no faster, 30 MB more), so one graph there.
        const int cpus = av_cpu_count();
        // With 8 CPUs this makes 4 copies of 2 threads, with 4 CPUs 2 copies of 2, and with 16
        // CPUs 4 copies of 4. With 3 CPUs, 3 / 2 = 1 leaves the single graph.
        const int copies = std::min(cpus / 2, 4);
        if (!steps.empty() && copies > 1 && FiltersFramesAlone(steps)) {
            // The lambda may capture locals by reference, because the constructor makes all its
            // graphs before it returns.
            s.parallel = std::make_unique<FrameParallelGraph>(
                [&](int threads) { return Engine::FilterGraph::CreateVideo(text, in, threads); }, copies,
                std::max(1, cpus / copies));
        } else {
            s.graph = Engine::FilterGraph::CreateVideo(text, in, 0, Engine::FilterGraphBuilder::Images(s.filters.video));
        }
        s.graphWidth = f->width;
        s.graphHeight = f->height;
        s.graphFormat = f->format;
    }

    void EnsureAudioGraph(StreamState& s, const AVFrame* f)
    {
        if (s.graph && s.graphFormat == f->format && s.graphWidth == f->sample_rate && s.graphHeight == f->ch_layout.nb_channels)
            return;
        Engine::AudioSourceFormat in;
        in.sampleRate = f->sample_rate;
        in.sampleFormat = static_cast<AVSampleFormat>(f->format);
        av_channel_layout_copy(&in.layout, &f->ch_layout);
        in.timeBase = s.stream->time_base;
        std::string text = Engine::FilterGraphBuilder::BuildAudio({}, s.filters.audio);
        // The conversion to the device's format keeps the timestamps, unlike the encoders' one.
        const std::string tail = "[out]";
        // The closing label is cut off and put back after the added filters, so the built text
        // must end in it. For 44100 Hz stereo the end becomes
        // ",aresample=44100,aformat=sample_fmts=s16:channel_layouts=stereo[out]".
        text = text.substr(0, text.size() - tail.size()) + ",aresample=" + std::to_string(audioFormat.sampleRate)
            + ",aformat=sample_fmts=s16:channel_layouts=" + (audioFormat.channels == 1 ? "mono" : "stereo") + tail;
        s.graph = Engine::FilterGraph::CreateAudio(text, in);
        // Releases the copy of the layout made above, which may own memory.
        av_channel_layout_uninit(&in.layout);
        s.graphFormat = f->format;
        s.graphWidth = f->sample_rate;
        s.graphHeight = f->ch_layout.nb_channels;
    }

    int64_t FrameDurationUs(const StreamState& s) const
    {
        // The average rate comes first, then the stream's base rate. At 30000/1001 a frame lasts
        // 1000000 * 1001 / 30000 = 33367 us; with neither rate known, 40000 us stands for 25
        // frames per second.
        const AVRational rate = s.stream->avg_frame_rate.num > 0 ? s.stream->avg_frame_rate : s.stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            return av_rescale(AV_TIME_BASE, rate.den, rate.num);
        return 40000;
    }

    void TakeVideo(StreamState& s, const AVFrame* f)
    {
        if (f->pts == AV_NOPTS_VALUE)
            return;
        // With a time base of 1/90000, a pts of 180000 is 2000000 us; with an input start of
        // 500000 us that gives source time 1500000.
        const int64_t sourceUs = av_rescale_q(f->pts, s.OutputTimeBase(), kMicro) - s.input->startUs;
        const auto viewUs = s.timeline.ToView(sourceUs);
        if (!viewUs)
            return;  // cut out
        auto frame = std::make_shared<const VideoFrame>(f, *viewUs, FrameDurationUs(s));
        // Seeking to 1000000 with pictures at 960000, 1000000 and 1040000: the second replaces the
        // first in pendingVideo, and the third ends the seek and queues both 1000000 and itself.
        // If the first picture is already past the target, it is queued alone.
        if (s.seeking) {
            if (*viewUs <= targetUs) {
                pendingVideo = std::move(frame);
                return;
            }
            s.seeking = false;
            if (pendingVideo)
                videoOut.push_back(std::move(pendingVideo));
        }
        videoOut.push_back(std::move(frame));
    }

    void TakeAudio(StreamState& s, const AVFrame* f)
    {
        if (f->pts == AV_NOPTS_VALUE || f->nb_samples <= 0)
            return;
        const int64_t sourceUs = av_rescale_q(f->pts, s.OutputTimeBase(), kMicro) - s.input->startUs;
        const auto viewUs = s.timeline.ToView(sourceUs);
        if (!viewUs)
            return;
        // Two bytes for each 16-bit sample, times the channels: 4 bytes per sample position in
        // stereo. The graph's last filter delivers this packed format, so all channels lie
        // interleaved in data[0].
        const int bytesPerSample = 2 * audioFormat.channels;
        AudioChunk chunk;
        chunk.ptsUs = *viewUs;
        chunk.durationUs = av_rescale(f->nb_samples, AV_TIME_BASE, f->sample_rate);
        size_t skip = 0;
        if (s.seeking) {
            // A chunk that ends at or before the target is dropped whole, and the seek goes on.
            if (chunk.ptsUs + chunk.durationUs <= targetUs)
                return;
            if (chunk.ptsUs < targetUs) {  // start the sound exactly at the target
                // A 1024-sample stereo chunk at 990000 us and 48000 Hz, with the target at
                // 1000000: 10000 us are 480 samples, so 1920 of the 4096 bytes are skipped and the
                // duration falls from 21333 to 11333 us.
                const int64_t samples = av_rescale(targetUs - chunk.ptsUs, f->sample_rate, AV_TIME_BASE);
                skip = static_cast<size_t>(samples) * bytesPerSample;
                chunk.ptsUs = targetUs;
                chunk.durationUs -= av_rescale(samples, AV_TIME_BASE, f->sample_rate);
            }
            s.seeking = false;
        }
        const size_t bytes = static_cast<size_t>(f->nb_samples) * bytesPerSample;
        // Rounding to whole samples can make the skip cover the entire chunk; the next chunk then
        // starts the sound.
        if (skip >= bytes)
            return;
        chunk.bytes.assign(reinterpret_cast<const char*>(f->data[0]) + skip, bytes - skip);
        audioOut.push_back(std::move(chunk));
    }

    // Takes everything the graph can give now. EAGAIN just means it wants more input, while the
    // end of its output marks the stream as ended. With parallel copies, Pull may wait for a
    // worker.
    void Drain(StreamState& s, bool isVideo)
    {
        int err;
        while ((err = s.Pull(filtered.get())) >= 0) {
            if (isVideo)
                TakeVideo(s, filtered.get());
            else
                TakeAudio(s, filtered.get());
            av_frame_unref(filtered.get());
        }
        if (err == AVERROR_EOF)
            s.ended = true;
    }

    // A null packet tells the decoder that the input is over and makes it give up the frames it
    // holds back.
    void Decode(StreamState& s, const AVPacket* p)
    {
        const bool isVideo = &s == (video ? &*video : nullptr);
        int err = avcodec_send_packet(s.dec.get(), p);
        // A packet the decoder rejects is only logged, so decoding goes on with the next one.
        if (err < 0 && err != AVERROR_EOF && err != AVERROR(EAGAIN))
            VLOG(1) << "Damaged data in " << s.input->path << ": " << av::AvErrorText(err);
        while ((err = avcodec_receive_frame(s.dec.get(), decoded.get())) >= 0) {
            // The decoder's best estimate gives a time even to many frames that carry no pts; the
            // Take methods drop frames without one.
            decoded->pts = decoded->best_effort_timestamp;
            if (isVideo)
                EnsureVideoGraph(s, decoded.get());
            else
                EnsureAudioGraph(s, decoded.get());
            s.Push(decoded.get());
            av_frame_unref(decoded.get());
            // Drained after each frame, so finished frames do not pile up in the graph.
            Drain(s, isVideo);
        }
        if (err == AVERROR_EOF) {
            if (s.HasGraph()) {
                // The decoder is empty now, but the graph may still hold frames; ending its input
                // brings them out.
                s.Push(nullptr);
                Drain(s, isVideo);
            }
            // Set even when there was no graph, as for a stream that never gave a frame; otherwise
            // ReadMore would go on flushing it.
            s.ended = true;
            if (isVideo && pendingVideo)  // sought past the last picture: show that one
                videoOut.push_back(std::move(pendingVideo));
        }
    }

    // Reads one packet of the input that is furthest behind, or flushes the ended ones.
    bool ReadMore()
    {
        Input* in = nullptr;
        for (auto& i : inputs)
            if (!i->eof) {
                in = i.get();
                break;
            }
        // Once every input is read out, each stream that has not ended is flushed. False means
        // that nothing is left to do.
        if (!in) {
            bool progressed = false;
            for (auto* s : {&video, &audio})
                if (*s && !(*s)->ended) {
                    Decode(**s, nullptr);
                    progressed = true;
                }
            return progressed;
        }
        const int err = av_read_frame(in->ctx.get(), packet.get());
        if (err < 0) {
            // A read error is logged and then treated as the end of the input, so what was read
            // before it still comes out.
            if (err != AVERROR_EOF)
                LOG(WARNING) << "Reading " << in->path << " stopped: " << av::AvErrorText(err);
            in->eof = true;
            return true;
        }
        if (StreamState* s = StateOf(packet.get()); s && !s->ended)
            Decode(*s, packet.get());
        av_packet_unref(packet.get());
        return true;
    }
};

// Either view stream may be null, and the reader then counts that stream as done from the start.
// Opening decodes no frames; that begins with the first call of Next.
MediaReader::MediaReader(const Engine::ViewStream* v, const Engine::ViewStream* a, const AudioFormat& audioFormat)
    : m_impl(MakePropagateConst<Impl>())
{
    m_impl->audioFormat = audioFormat;
    if (v)
        m_impl->OpenStream(m_impl->video, *v, AVMEDIA_TYPE_VIDEO);
    if (a)
        m_impl->OpenStream(m_impl->audio, *a, AVMEDIA_TYPE_AUDIO);
}

MediaReader::~MediaReader() = default;

bool MediaReader::HasVideo() const { return m_impl->video.has_value(); }
bool MediaReader::HasAudio() const { return m_impl->audio.has_value(); }
int64_t MediaReader::DurationUs() const { return m_impl->durationUs; }

void MediaReader::Seek(int64_t positionUs)
{
    Impl& d = *m_impl;
    // A negative position seeks to the start.
    d.targetUs = std::max<int64_t>(0, positionUs);
    d.videoOut.clear();
    d.audioOut.clear();
    d.pendingVideo.reset();
    for (auto& in : d.inputs) {
        // Each input at the source time of the first of its streams.
        const StreamState* s = d.video && d.video->input == in.get() ? &*d.video : d.audio && d.audio->input == in.get() ? &*d.audio : nullptr;
        // The target is a view time, so it goes back through the kept spans to find where to read.
        // When both streams share the input, the video's spans decide.
        const int64_t source = s ? s->timeline.ToSource(d.targetUs) : d.targetUs;
        // In the stream's own time base, rounded down: rounded to the nearest, a position
        // just before a keyframe would land on that keyframe, after the picture wanted.
        const int index = s ? s->index : -1;
        const AVRational tb = s ? s->stream->time_base : kMicro;
        // With a time base of 1/25, 1999900 us is 49.9975 units: rounding down gives 49, while the
        // nearest would be 50.
        const int64_t ts = av_rescale_q_rnd(in->startUs + source, kMicro, tb, AV_ROUND_DOWN);
        // Aims at a keyframe at or before the target, as decoding has to start from one; the
        // seeking flag then drops what comes too early. The second try accepts any frame.
        if (av_seek_frame(in->ctx.get(), index, ts, AVSEEK_FLAG_BACKWARD) < 0
            && av_seek_frame(in->ctx.get(), index, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            VLOG(1) << "Cannot seek in " << in->path << "; decoding on from where reading is";
        in->eof = false;
    }
    for (auto* s : {&d.video, &d.audio})
        if (*s) {
            // Flushing removes frames from before the jump and lets a decoder that had reached its
            // end take packets again.
            avcodec_flush_buffers((*s)->dec.get());
            (*s)->ResetGraph();  // timestamps jump: a fresh graph
            (*s)->graphFormat = -1;
            (*s)->ended = false;
            (*s)->seeking = true;
        }
}

MediaReader::Item MediaReader::Next(VideoFramePtr& video, AudioChunk& audio)
{
    Impl& d = *m_impl;
    auto giveVideo = [&] {
        video = std::move(d.videoOut.front());
        d.videoOut.pop_front();
        return Item::Video;
    };
    auto giveAudio = [&] {
        audio = std::move(d.audioOut.front());
        d.audioOut.pop_front();
        return Item::Audio;
    };
    for (;;) {
        const bool haveV = !d.videoOut.empty(), haveA = !d.audioOut.empty();
        // A stream the view does not have counts as done, so the other one is never held back for
        // it.
        const bool videoDone = !d.video || d.video->ended, audioDone = !d.audio || d.audio->ended;
        // The earlier of the two once the other stream has something too; a few of one
        // kind go ahead when the other is slow to come (sparse or late interleaving).
        if (haveV && haveA)
            return d.videoOut.front()->PtsUs() <= d.audioOut.front().ptsUs ? giveVideo() : giveAudio();
        // Without the limits of 4 pictures and 16 chunks, a file whose other stream starts late
        // would be decoded into memory until that stream appears.
        if (haveV && (audioDone || d.videoOut.size() >= 4))
            return giveVideo();
        if (haveA && (videoDone || d.audioOut.size() >= 16))
            return giveAudio();
        if (!haveV && !haveA && videoDone && audioDone)
            return Item::End;
        // If nothing more can be read, whatever is still queued goes out before the end is
        // reported.
        if (!d.ReadMore())
            return haveV ? giveVideo() : haveA ? giveAudio() : Item::End;
    }
}

}  // namespace Tavrin::Player::Details
