#pragma once
// A configured libavfilter graph with one buffer source [in] and one buffer sink
// [out], made from the text FilterGraphBuilder writes.
#include "Core/PropagateConstPtr.h"
#include "Proc/IDataVideo.h"

#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

namespace Tavrin::Engine {

struct VideoSourceFormat {
    int width = 0, height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    AVRational timeBase{1, 25};
    AVRational sampleAspect{0, 1};
    AVRational frameRate{0, 1};
};

struct AudioSourceFormat {
    int sampleRate = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
    AVChannelLayout layout{};  // copied
    AVRational timeBase{1, 1};
};

struct VideoPlan;

class FilterGraph {
public:
    // The graphs of a plan with its super-resolution models between them (SuperResolver);
    // pushing and pulling are as for one graph. Also throws when a model does not load.
    static std::unique_ptr<FilterGraph> CreateVideo(const VideoPlan& plan, const VideoSourceFormat& source, int threads = 0);
    // Throw EngineException (INVALID_FRAME_PARAMETERS) when the text does not configure.
    // The images feed the graph's inputs [img0], [img1]... as single frames
    // (FilterGraphBuilder::Images gives them for the steps of the text).
    static std::unique_ptr<FilterGraph> CreateVideo(const std::string& text, const VideoSourceFormat& source, int threads = 0,
                                                    const std::vector<Proc::IDataVideo::SP>& images = {});
    static std::unique_ptr<FilterGraph> CreateAudio(const std::string& text, const AudioSourceFormat& source);
    ~FilterGraph();

    // Takes the frame's reference; nullptr ends the input. Returns a libav error code.
    int Push(AVFrame* frame);
    // Ends the input at endPts (source time base), where the last frame ends: a constant
    // output rate then repeats that frame up to there instead of stopping at its start.
    int Close(int64_t endPts);
    // 0 with a frame, AVERROR(EAGAIN) when more input is needed, AVERROR_EOF at the end.
    int Pull(AVFrame* frame);
    // Audio sinks: deliver frames of exactly this many samples (the last may be shorter).
    void SetFrameSize(int samples);

    AVRational OutputTimeBase() const;
    AVRational OutputFrameRate() const;
    AVRational OutputSampleAspect() const;
    int OutputWidth() const;
    int OutputHeight() const;
    int OutputFormat() const;  // AVPixelFormat or AVSampleFormat
    int OutputSampleRate() const;
    int OutputChannelLayout(AVChannelLayout* layout) const;
    const std::string& Text() const;

private:
    struct Impl;
    FilterGraph();
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Engine
