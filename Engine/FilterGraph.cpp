/*
 * Runs frames through libavfilter graphs and, for a plan with models, carries them from graph to
 * model to graph behind one interface. Creation configures the graphs in order, because the output
 * size, format and time base of one describe the source of the next. Push and Close feed the first
 * graph, Pump moves whatever is ready across the models, and Pull pumps again before it reads the
 * last sink. Errors at the first source and the last sink are returned as libav codes, while those
 * in between are thrown as EngineException.
 */
#include "Engine/FilterGraph.h"

#include "Engine/Details/AvHelpers.h"
#include "Engine/EngineException.h"
#include "Engine/FilterGraphBuilder.h"
#include "Engine/SuperResolver.h"

#include <glog/logging.h>

#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace Tavrin::Engine {

namespace {

// One configured libavfilter graph between a buffer source and a buffer sink.
struct Graph {
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    std::string text;

    // Freeing the graph frees its filters too, so source and sink are borrowed pointers. This also
    // cleans up when Configure throws halfway.
    ~Graph() { avfilter_graph_free(&graph); }

    void Configure(const std::string& graphText, const char* sourceName, const std::string& sourceArgs, const char* sinkName,
                   int threads, const std::vector<Proc::IDataVideo::SP>& images = {})
    {
        text = graphText;
        graph = avfilter_graph_alloc();
        if (!graph)
            ENGINE_FAIL(Proc::MEMORY_FILTER_NOT_ENOUGH, "cannot allocate a filter graph");
        // Has to be set before the first filter is added; 0 lets libavfilter choose the number of
        // threads.
        graph->nb_threads = threads;
        int err = avfilter_graph_create_filter(&source, avfilter_get_by_name(sourceName), "in", sourceArgs.c_str(), nullptr, graph);
        if (err >= 0)
            err = avfilter_graph_create_filter(&sink, avfilter_get_by_name(sinkName), "out", nullptr, nullptr, graph);
        if (err < 0)
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "cannot create the graph ends: " + Details::AvErrorText(err));

        // The names are seen from outside the text: the source's open output feeds the label [in],
        // and the sink's open input takes [out]. Each image source is appended to the same outputs
        // list as [img0], [img1] and so on, in the order of the images.
        AVFilterInOut* outputs = avfilter_inout_alloc();
        AVFilterInOut* inputs = avfilter_inout_alloc();
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        std::vector<AVFilterContext*> imageSources;
        AVFilterInOut* last = outputs;
        for (size_t i = 0; i < images.size() && err >= 0; ++i) {
            const Conf::FrameInfo info = images[i]->GetFrameInfo();
            const std::string name = "img" + std::to_string(i);
            const std::string args = "video_size=" + std::to_string(info.width) + "x" + std::to_string(info.height)
                + ":pix_fmt=" + std::to_string(images[i]->GetFormat()) + ":time_base=1/25:pixel_aspect=1/1";
            AVFilterContext* ctx = nullptr;
            err = avfilter_graph_create_filter(&ctx, avfilter_get_by_name("buffer"), name.c_str(), args.c_str(), nullptr, graph);
            if (err < 0)
                break;
            imageSources.push_back(ctx);
            last->next = avfilter_inout_alloc();
            last = last->next;
            last->name = av_strdup(name.c_str());
            last->filter_ctx = ctx;
        }
        if (err >= 0)
            err = avfilter_graph_parse_ptr(graph, text.c_str(), &inputs, &outputs, nullptr);
        // Parsing leaves any unlinked ends in these lists, so they are freed on success and on
        // failure alike, before the error is looked at.
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        if (err >= 0)
            err = avfilter_graph_config(graph, nullptr);
        if (err < 0)
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS,
                        "the filters \"" + text + "\" do not fit the source: " + Details::AvErrorText(err));
        // The images go in only once the graph is configured, since a source can pass frames on
        // only over configured links.
        for (size_t i = 0; i < imageSources.size(); ++i)
            PushImage(imageSources[i], *images[i]);
        VLOG(1) << "filter graph: " << text;
    }

    // One frame, then the end: the overlay repeats its last frame for the rest of the video.
    static void PushImage(AVFilterContext* ctx, const Proc::IDataVideo& image)
    {
        const Conf::FrameInfo info = image.GetFrameInfo();
        AVFrame* frame = av_frame_alloc();
        frame->width = static_cast<int>(info.width);
        frame->height = static_cast<int>(info.height);
        frame->format = image.GetFormat();
        int err = frame ? av_frame_get_buffer(frame, 0) : AVERROR(ENOMEM);
        if (err >= 0) {
            const uint8_t* planes[4] = {};
            int lines[4] = {};
            for (int p = 0; p < 4; ++p) {
                planes[p] = image.GetPlanes()[p];
                lines[p] = image.GetLineSizes()[p];
            }
            // The pixels are copied into the frame's own buffer row by row, so the line sizes of
            // the image and the frame may differ.
            av_image_copy(frame->data, frame->linesize, planes, lines, static_cast<AVPixelFormat>(frame->format), frame->width,
                          frame->height);
            frame->pts = 0;
            err = av_buffersrc_add_frame_flags(ctx, frame, 0);
        }
        av_frame_free(&frame);
        // The end is at 1 in the source's time base of 1/25, so the single frame covers 0 to 40 ms
        // and whatever follows is left to the overlay's repeat.
        if (err >= 0)
            err = av_buffersrc_close(ctx, 1, 0);
        if (err < 0)
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "cannot hand the overlay image to the filters: " + Details::AvErrorText(err));
    }
};

std::string SourceArgs(const VideoSourceFormat& s)
{
    // An unknown aspect (0/1, the default) is passed as square pixels.
    const AVRational sar = s.sampleAspect.num > 0 ? s.sampleAspect : AVRational{1, 1};
    std::string args = "video_size=" + std::to_string(s.width) + "x" + std::to_string(s.height) + ":pix_fmt="
        + std::to_string(static_cast<int>(s.pixelFormat)) + ":time_base=" + std::to_string(s.timeBase.num) + "/"
        + std::to_string(s.timeBase.den) + ":pixel_aspect=" + std::to_string(sar.num) + "/" + std::to_string(sar.den);
    // The rate is left out when unknown. For a 1920x1080 source with a time base of 1/25 and no
    // rate, the text ends at pixel_aspect=1/1.
    if (s.frameRate.num > 0 && s.frameRate.den > 0)
        args += ":frame_rate=" + std::to_string(s.frameRate.num) + "/" + std::to_string(s.frameRate.den);
    return args;
}

// The factor a model enlarges by, from one run over a small grey picture.
int ModelFactor(const SuperResolver& resolver)
{
    Details::FramePtr probe = Details::MakeFrame();
    probe->format = AV_PIX_FMT_RGB24;
    probe->width = probe->height = 8;
    if (av_frame_get_buffer(probe.get(), 0) < 0)
        throw std::bad_alloc();
    // Filled row by row because linesize can be larger than the 24 bytes that 8 RGB pixels take.
    for (int y = 0; y < probe->height; ++y)
        std::memset(probe->data[0] + y * probe->linesize[0], 128, static_cast<size_t>(probe->width) * 3);
    Details::FramePtr out = Details::MakeFrame();
    resolver.Enlarge(probe.get(), out.get());
    // A model that turns the 8 pixels into 32 gives 4. Only the width is measured, and CreateVideo
    // applies the result to both sides.
    return out->width / probe->width;
}

}  // namespace

// Graphs with the super-resolution models between them: graph i feeds model i, which feeds
// graph i + 1. Without models it is one graph.
struct FilterGraph::Impl {
    // There is one graph more than there are models, and ended has one entry per model.
    std::vector<std::unique_ptr<Graph>> graphs;
    std::vector<std::unique_ptr<SuperResolver>> models;
    std::vector<bool> ended;  // graph i has given its last frame and the next one was closed
    bool cut = false;
    AVRational sourceTimeBase{1, 1};
    std::string text;
    // The one frame that Pump uses for every hand-over, from sink to model and from model to the
    // next source.
    Details::FramePtr moving = Details::MakeFrame();

    Graph& Last() { return *graphs.back(); }
    const Graph& Last() const { return *graphs.back(); }

    void PushOn(size_t next, AVFrame* f)
    {
        // Without the keep-reference flag the source takes over the frame's reference and resets
        // the frame, which leaves moving empty for the next use.
        const int err = av_buffersrc_add_frame_flags(graphs[next]->source, f, AV_BUFFERSRC_FLAG_PUSH);
        if (err < 0)
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "the filters after the super-resolution refused a frame: " + Details::AvErrorText(err));
    }

    // Moves what graph i and model i have ready on to graph i + 1. `endPts` (source time
    // base) is where the input ended, when it did.
    void Pump(int64_t endPts)
    {
        // Going upwards matters: what is pushed into graph i + 1 here is read from its sink in the
        // next round, so one call can carry frames, and the end, through all the models.
        for (size_t i = 0; i < models.size(); ++i) {
            // A finished stage is skipped, or its sink would report the end again and the next
            // source would be closed twice.
            if (ended[i])
                continue;
            SuperResolver& model = *models[i];
            int err = 0;
            while ((err = av_buffersink_get_frame(graphs[i]->sink, moving.get())) >= 0) {
                model.Push(moving.get());
                // Frames in flight are bounded: the oldest is waited for.
                while (model.InFlight() > model.Workers() && model.Pull(moving.get(), true))
                    PushOn(i + 1, moving.get());
            }
            // EAGAIN only means that the graph needs more input; EOF means that no frame will
            // follow.
            const bool last = err == AVERROR_EOF;
            if (err < 0 && !last && err != AVERROR(EAGAIN))
                ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "the filters before the super-resolution failed: " + Details::AvErrorText(err));
            // Before the end, only results that are ready are taken. At the end the call waits,
            // because every frame still in the model must reach the next graph before its source
            // is closed.
            while (model.Pull(moving.get(), last))
                PushOn(i + 1, moving.get());
            if (last) {
                ended[i] = true;
                const AVRational tb = av_buffersink_get_time_base(graphs[i]->sink);
                // The next source runs on this sink's time base, so the end is converted: 250 at
                // 1/25 becomes 900000 at 1/90000. After a cut the source's end no longer matches
                // the shortened timeline, and a null frame ends the input without a stated time,
                // as it does when no end was given.
                err = endPts != AV_NOPTS_VALUE && !cut
                    ? av_buffersrc_close(graphs[i + 1]->source, av_rescale_q(endPts, sourceTimeBase, tb), AV_BUFFERSRC_FLAG_PUSH)
                    : av_buffersrc_add_frame_flags(graphs[i + 1]->source, nullptr, AV_BUFFERSRC_FLAG_PUSH);
                if (err < 0)
                    ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "the filters after the super-resolution did not end: " + Details::AvErrorText(err));
            }
        }
    }
};

FilterGraph::FilterGraph() : m_impl(MakePropagateConst<Impl>()) {}
FilterGraph::~FilterGraph() = default;

std::unique_ptr<FilterGraph> FilterGraph::CreateVideo(const std::string& text, const VideoSourceFormat& s, int threads,
                                                      const std::vector<Proc::IDataVideo::SP>& images)
{
    // A single text is a plan without models, so both ways of creating a video share the code
    // below.
    VideoPlan plan;
    plan.texts.push_back(text);
    plan.images.push_back(images);
    return CreateVideo(plan, s, threads);
}

std::unique_ptr<FilterGraph> FilterGraph::CreateVideo(const VideoPlan& plan, const VideoSourceFormat& s, int threads)
{
    if (plan.texts.empty() || plan.texts.size() != plan.models.size() + 1)
        throw std::logic_error("FilterGraph::CreateVideo: a plan of n models has n + 1 texts");
    std::unique_ptr<FilterGraph> g(new FilterGraph());
    Impl& impl = *g->m_impl;
    impl.cut = plan.cut;
    impl.sourceTimeBase = s.timeBase;
    // Describes the input of the graph about to be configured: first the real source, then the
    // output of the model before it.
    VideoSourceFormat format = s;
    for (size_t i = 0; i < plan.texts.size(); ++i) {
        auto graph = std::make_unique<Graph>();
        graph->Configure(plan.texts[i], "buffer", SourceArgs(format), "buffersink", threads,
                         i < plan.images.size() ? plan.images[i] : std::vector<Proc::IDataVideo::SP>{});
        impl.text += (i ? " | super-resolution | " : "") + plan.texts[i];
        if (i < plan.models.size()) {
            auto model = std::make_unique<SuperResolver>(plan.models[i]);
            // Measured up front because the next graph needs its input size before any real frame
            // has passed: a 640x360 sink and a factor of 4 give 2560x1440.
            const int factor = ModelFactor(*model);
            AVFilterContext* sink = graph->sink;
            format.width = av_buffersink_get_w(sink) * factor;
            format.height = av_buffersink_get_h(sink) * factor;
            format.pixelFormat = static_cast<AVPixelFormat>(av_buffersink_get_format(sink));
            // Has to be the sink's own time base, since Pump hands frames on without rescaling
            // their timestamps.
            format.timeBase = av_buffersink_get_time_base(sink);
            format.sampleAspect = av_buffersink_get_sample_aspect_ratio(sink);
            format.frameRate = av_buffersink_get_frame_rate(sink);
            impl.models.push_back(std::move(model));
            impl.ended.push_back(false);
        }
        impl.graphs.push_back(std::move(graph));
    }
    return g;
}

std::unique_ptr<FilterGraph> FilterGraph::CreateAudio(const std::string& text, const AudioSourceFormat& s)
{
    std::unique_ptr<FilterGraph> g(new FilterGraph());
    char layout[128] = {0};
    if (s.layout.nb_channels > 0 && s.layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_describe(&s.layout, layout, sizeof layout);
    else {
        // Without a known channel order the usual layout for the count is assumed, such as 5.1 for
        // 6 channels, and stereo when even the count is missing.
        AVChannelLayout def{};
        av_channel_layout_default(&def, s.layout.nb_channels > 0 ? s.layout.nb_channels : 2);
        av_channel_layout_describe(&def, layout, sizeof layout);
        av_channel_layout_uninit(&def);
    }
    const std::string args = "time_base=" + std::to_string(s.timeBase.num) + "/" + std::to_string(s.timeBase.den)
        + ":sample_rate=" + std::to_string(s.sampleRate) + ":sample_fmt=" + av_get_sample_fmt_name(s.sampleFormat)
        + ":channel_layout=" + layout;
    auto graph = std::make_unique<Graph>();
    graph->Configure(text, "abuffer", args, "abuffersink", 1);
    g->m_impl->text = text;
    g->m_impl->graphs.push_back(std::move(graph));
    return g;
}

int FilterGraph::Push(AVFrame* frame)
{
    const int err = av_buffersrc_add_frame_flags(m_impl->graphs.front()->source, frame, AV_BUFFERSRC_FLAG_PUSH);
    // Pumping right away gets the models working while the caller prepares the next frame. The
    // returned code covers the first graph only.
    if (err >= 0 && !m_impl->models.empty())
        m_impl->Pump(AV_NOPTS_VALUE);
    return err;
}

int FilterGraph::Close(int64_t endPts)
{
    const int err = av_buffersrc_close(m_impl->graphs.front()->source, endPts, AV_BUFFERSRC_FLAG_PUSH);
    // The end time goes along so that the graphs behind the models can also hold their last frame
    // up to it.
    if (err >= 0 && !m_impl->models.empty())
        m_impl->Pump(endPts);
    return err;
}

int FilterGraph::Pull(AVFrame* frame)
{
    // A model may have finished frames since the last Push, so they are collected first. EAGAIN
    // can therefore also mean that frames are still inside a model.
    if (!m_impl->models.empty())
        m_impl->Pump(AV_NOPTS_VALUE);
    return av_buffersink_get_frame(m_impl->Last().sink, frame);
}

void FilterGraph::SetFrameSize(int samples) { av_buffersink_set_frame_size(m_impl->Last().sink, static_cast<unsigned>(samples)); }

// These values come from the configured last sink, so they can be read as soon as the graph is
// created, before any frame is pushed.
AVRational FilterGraph::OutputTimeBase() const { return av_buffersink_get_time_base(m_impl->Last().sink); }
AVRational FilterGraph::OutputFrameRate() const { return av_buffersink_get_frame_rate(m_impl->Last().sink); }
AVRational FilterGraph::OutputSampleAspect() const { return av_buffersink_get_sample_aspect_ratio(m_impl->Last().sink); }
int FilterGraph::OutputWidth() const { return av_buffersink_get_w(m_impl->Last().sink); }
int FilterGraph::OutputHeight() const { return av_buffersink_get_h(m_impl->Last().sink); }
int FilterGraph::OutputFormat() const { return av_buffersink_get_format(m_impl->Last().sink); }
int FilterGraph::OutputSampleRate() const { return av_buffersink_get_sample_rate(m_impl->Last().sink); }
// Returns a libav error code; the layout is a copy that the caller has to uninit.
int FilterGraph::OutputChannelLayout(AVChannelLayout* layout) const { return av_buffersink_get_ch_layout(m_impl->Last().sink, layout); }
const std::string& FilterGraph::Text() const { return m_impl->text; }

}  // namespace Tavrin::Engine
