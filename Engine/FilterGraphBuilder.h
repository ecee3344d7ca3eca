#pragma once
// Turns the edits of a source into libavfilter graph text: one chain from the
// label [in] to the label [out] for video and one for audio. The converter and the
// preview both build their graphs here, so the preview shows what gets converted.
#include "Engine/TranscodeJob.h"

#include <string>
#include <vector>

namespace Tavrin::Engine {

// What the consumer of the graph needs at its end, applied after the edits.
struct VideoGraphOutput {
    std::string pixelFormat;  // e.g. "yuv420p", "rgba"; empty = any
    int width = 0, height = 0;  // exact final size; 0 = as the edits leave it
    bool letterbox = false;     // reach that size keeping the aspect, padded with black
    int aspectNum = 0, aspectDen = 1;  // with letterbox: the shape of the frame's pixels; 0 = square
    int frameRateNum = 0, frameRateDen = 1;  // constant output rate; 0 = keep the timestamps
    bool evenSize = false;    // round the size up to even numbers (4:2:0 encoders)
    bool gifPalette = false;  // build an optimised palette for animated GIF (pal8 output)
    bool toneMap = false;     // the frames are HDR: tone-mapped to BT.709 SDR before the edits
};

struct AudioGraphOutput {
    std::string sampleFormat;   // e.g. "fltp"; empty = any
    int sampleRate = 0;         // 0 = any
    std::string channelLayout;  // e.g. "stereo"; empty = any
};

// A video chain cut at its super-resolution steps: graph text i runs before model i, the
// last text after the last model. Each text before a model ends in RGB24, the model's input.
struct VideoPlan {
    std::vector<std::string> texts;
    std::vector<std::shared_ptr<const std::string>> models;
    std::vector<std::vector<Proc::IDataVideo::SP>> images;  // per text, its [img<n>] inputs
    bool cut = false;  // the first text trims: its output times are not the source's
};

class FilterGraphBuilder {
public:
    static VideoPlan BuildVideoPlan(const std::vector<TimeSpan>& keep, const std::vector<VideoStep>& steps,
                                    const VideoGraphOutput& output = {});
    // One graph; super-resolution steps are left out (the player's preview).
    static std::string BuildVideo(const std::vector<TimeSpan>& keep, const std::vector<VideoStep>& steps,
                                  const VideoGraphOutput& output = {});
    static std::string BuildAudio(const std::vector<TimeSpan>& keep, const std::vector<AudioStep>& steps,
                                  const AudioGraphOutput& output = {});

    // The filters of one step, empty when the step changes nothing. Steps that mix in an
    // image read it from the graph input [img<n>], n counting those steps from 0.
    static std::string VideoStepText(const VideoStep& step);
    static std::string AudioStepText(const AudioStep& step);

    // The images the graph of these steps reads, in the order of their [img<n>] inputs.
    static std::vector<Proc::IDataVideo::SP> Images(const std::vector<VideoStep>& steps);

    // The first of the two stabilisation passes: analyses the motion into the step's file.
    static std::string StabilizeDetectText(const StabilizeStep& step);

    // Burnt-in subtitles pick their lines by the frames' times. A subtitle file counts from the
    // start of the media, a track of the source from the container's zero: this moves the
    // lines of each to frames that count from the start (framesFromStart) or from zero.
    static std::vector<VideoStep> TimedToFrames(std::vector<VideoStep> steps, int64_t sourceStartUs, bool framesFromStart);

    // The steps of a source stored turned (a display rotation, clockwise quarter turns): its
    // frames are turned upright first, so the edits work on the picture as it plays. A
    // deinterlace stays ahead of the turn: it needs the rows as they were coded.
    static std::vector<VideoStep> Upright(std::vector<VideoStep> steps, int quarterTurns);

    // A text as one option value inside graph text, whatever characters it holds.
    static std::string QuoteArgument(const std::string& value);

    // The kept spans in order, overlaps merged and empty spans dropped.
    static std::vector<TimeSpan> NormalizeSpans(const std::vector<TimeSpan>& keep);
};

}  // namespace Tavrin::Engine
