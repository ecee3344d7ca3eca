#include "Engine/FilterGraph.h"

#include "Engine/Details/AvHelpers.h"
#include "Engine/EngineException.h"

#include <glog/logging.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

namespace Tavrin::Engine {

struct FilterGraph::Impl {
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    std::string text;

    ~Impl() { avfilter_graph_free(&graph); }

    void Configure(const std::string& graphText, const char* sourceName, const std::string& sourceArgs, const char* sinkName,
                   int threads)
    {
        text = graphText;
        graph = avfilter_graph_alloc();
        if (!graph)
            ENGINE_FAIL(Proc::MEMORY_FILTER_NOT_ENOUGH, "cannot allocate a filter graph");
        graph->nb_threads = threads;
        int err = avfilter_graph_create_filter(&source, avfilter_get_by_name(sourceName), "in", sourceArgs.c_str(), nullptr, graph);
        if (err >= 0)
            err = avfilter_graph_create_filter(&sink, avfilter_get_by_name(sinkName), "out", nullptr, nullptr, graph);
        if (err < 0)
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "cannot create the graph ends: " + Details::AvErrorText(err));

        AVFilterInOut* outputs = avfilter_inout_alloc();
        AVFilterInOut* inputs = avfilter_inout_alloc();
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        err = avfilter_graph_parse_ptr(graph, text.c_str(), &inputs, &outputs, nullptr);
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        if (err >= 0)
            err = avfilter_graph_config(graph, nullptr);
        if (err < 0)
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS,
                        "the filters \"" + text + "\" do not fit the source: " + Details::AvErrorText(err));
        VLOG(1) << "filter graph: " << text;
    }
};

FilterGraph::FilterGraph() : m_impl(MakePropagateConst<Impl>()) {}
FilterGraph::~FilterGraph() = default;

std::unique_ptr<FilterGraph> FilterGraph::CreateVideo(const std::string& text, const VideoSourceFormat& s, int threads)
{
    std::unique_ptr<FilterGraph> g(new FilterGraph());
    const AVRational sar = s.sampleAspect.num > 0 ? s.sampleAspect : AVRational{1, 1};
    std::string args = "video_size=" + std::to_string(s.width) + "x" + std::to_string(s.height) + ":pix_fmt="
        + std::to_string(static_cast<int>(s.pixelFormat)) + ":time_base=" + std::to_string(s.timeBase.num) + "/"
        + std::to_string(s.timeBase.den) + ":pixel_aspect=" + std::to_string(sar.num) + "/" + std::to_string(sar.den);
    if (s.frameRate.num > 0 && s.frameRate.den > 0)
        args += ":frame_rate=" + std::to_string(s.frameRate.num) + "/" + std::to_string(s.frameRate.den);
    g->m_impl->Configure(text, "buffer", args, "buffersink", threads);
    return g;
}

std::unique_ptr<FilterGraph> FilterGraph::CreateAudio(const std::string& text, const AudioSourceFormat& s)
{
    std::unique_ptr<FilterGraph> g(new FilterGraph());
    char layout[128] = {0};
    if (s.layout.nb_channels > 0 && s.layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_describe(&s.layout, layout, sizeof layout);
    else {
        AVChannelLayout def{};
        av_channel_layout_default(&def, s.layout.nb_channels > 0 ? s.layout.nb_channels : 2);
        av_channel_layout_describe(&def, layout, sizeof layout);
        av_channel_layout_uninit(&def);
    }
    const std::string args = "time_base=" + std::to_string(s.timeBase.num) + "/" + std::to_string(s.timeBase.den)
        + ":sample_rate=" + std::to_string(s.sampleRate) + ":sample_fmt=" + av_get_sample_fmt_name(s.sampleFormat)
        + ":channel_layout=" + layout;
    g->m_impl->Configure(text, "abuffer", args, "abuffersink", 1);
    return g;
}

int FilterGraph::Push(AVFrame* frame)
{
    return av_buffersrc_add_frame_flags(m_impl->source, frame, AV_BUFFERSRC_FLAG_PUSH);
}

int FilterGraph::Close(int64_t endPts) { return av_buffersrc_close(m_impl->source, endPts, AV_BUFFERSRC_FLAG_PUSH); }

int FilterGraph::Pull(AVFrame* frame) { return av_buffersink_get_frame(m_impl->sink, frame); }

void FilterGraph::SetFrameSize(int samples) { av_buffersink_set_frame_size(m_impl->sink, static_cast<unsigned>(samples)); }

AVRational FilterGraph::OutputTimeBase() const { return av_buffersink_get_time_base(m_impl->sink); }
AVRational FilterGraph::OutputFrameRate() const { return av_buffersink_get_frame_rate(m_impl->sink); }
AVRational FilterGraph::OutputSampleAspect() const { return av_buffersink_get_sample_aspect_ratio(m_impl->sink); }
int FilterGraph::OutputWidth() const { return av_buffersink_get_w(m_impl->sink); }
int FilterGraph::OutputHeight() const { return av_buffersink_get_h(m_impl->sink); }
int FilterGraph::OutputFormat() const { return av_buffersink_get_format(m_impl->sink); }
int FilterGraph::OutputSampleRate() const { return av_buffersink_get_sample_rate(m_impl->sink); }
int FilterGraph::OutputChannelLayout(AVChannelLayout* layout) const { return av_buffersink_get_ch_layout(m_impl->sink, layout); }
const std::string& FilterGraph::Text() const { return m_impl->text; }

}  // namespace Tavrin::Engine
