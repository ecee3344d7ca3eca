#pragma once
// Plain description of one conversion: what to read, which streams, which edits and
// how to encode and store the result. Filled by the runner from an item and a preset.
#include "Core/ioPath.h"
#include "Proc/IDataVideo.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Tavrin::Engine {

// Stream selectors: an index into the source container's stream list, or one of these.
inline constexpr int kNoStream = -1;
inline constexpr int kAutoStream = -2;  // the container's best stream of that kind

inline constexpr int64_t kOpenEnd = std::numeric_limits<int64_t>::max();

// A kept span of source time [startUs, endUs), microseconds from the first frame.
struct TimeSpan {
    int64_t startUs = 0;
    int64_t endUs = kOpenEnd;
};

struct CropStep {  // source pixels of the frame entering the step; zero width or height: no crop
    uint32_t left = 0, top = 0, width = 0, height = 0;
};
struct TransposeStep {  // clockwise quarter turns, 0..3
    int quarterTurns = 0;
};
struct FlipStep {
    bool horizontal = false, vertical = false;
};
enum class ResizeMode {
    KeepSource,  // no scaling
    Custom,      // exactly width x height
    FitInside,   // keep aspect inside width x height, pad to it (letterbox)
    UpTo,        // keep aspect, shrink only when larger than width x height
};
struct ResizeStep {
    ResizeMode mode = ResizeMode::KeepSource;
    int width = 0, height = 0;
    bool lanczos = false;  // the sharper scaler, for enlarging a picture several times
    // FitInside: the shape of the box's pixels (a DVD frame's 64:45 or 16:15); 0 = square. The
    // picture is fitted by the shape it is shown in, whatever the shape of its own pixels.
    int aspectNum = 0, aspectDen = 1;
};
// Enlargement by a super-resolution model (ONNX); the model decides the factor.
struct SuperResolutionStep {
    std::shared_ptr<const std::string> model;
};
struct DeinterlaceStep {};
struct ColorAdjustStep {   // the editor's colour controls
    int brightness = 0;    // -255..255
    int contrast = 0;      // -127..127
    double saturation = 1; // factor
    int hue = 0;           // degrees
    bool autoContrast = false, autoWhiteBalance = false, magicEnhance = false;
};
struct DenoiseStep {  // 3-D denoise strengths
    double lumaSpatial = 0, chromaSpatial = 0, lumaTemporal = 0, chromaTemporal = 0;
};
enum class ColorLook { Ombrelune = 5, Wood = 33 };
struct ColorLookStep {
    int look = 0;  // a ColorLook; others change nothing
};
struct FishEyeStep {
    double deviation = 0;  // negative bulges outwards
};
struct SideFillStep {  // a portrait picture centred in this frame over a blurred copy of itself
    int width = 0, height = 0;
};
struct VignetteStep {
    double centerX = 0.5, centerY = 0.5;  // relative
    double radius = 0.5;                  // relative to the half diagonal
    double strength = 1;                  // 0..1, the darkening's opacity
};
struct RetroStep {
    int mode = 0;  // 2 = black and white; others sepia
};
struct SharpenStep {
    double level = 0;  // 0..1
};
struct OverlayStep {  // an image over the picture, its top-left at (x, y), scaled to width x height
    Proc::IDataVideo::SP image;
    int x = 0, y = 0;
    int width = 0, height = 0;  // 0 = the image's own size
    int alpha = 255;            // 0..255, 255 opaque
};
struct StabilizeStep {  // two passes: the first analyses the motion into the file, the second moves the frames
    std::string motionsFile;  // empty: the conversion runs the first pass itself, into a file of its own
    bool detect = false;      // this is the first pass
    int shakiness = 5, accuracy = 15, stepSize = 6;  // the first pass's analysis
    int smoothing = 15;
    int optimalZoom = 1;  // 0 none, 1 static, 2 adaptive
};
// Text subtitles drawn into the picture (libass): a subtitle file, or a subtitle track of a
// media file. Unset style fields keep what the subtitles themselves say.
struct SubtitleStep {
    std::string file;     // UTF-8 path
    int track = -1;       // position among the file's subtitle tracks; -1 = its first
    std::string encoding; // character set of the text; empty = detected
    std::string fontName;
    int fontSize = 0;        // 0 = the subtitles' own
    int64_t textColor = -1;  // 0xAARRGGBB; negative = the subtitles' own
    int64_t outlineColor = -1;
    int align = 0;           // 0 from the file, 1 top, 2 centre, 3 lower edge, 4 bottom left, 5 bottom, 6 bottom right
    int positionShift = 0;   // vertical margin added to the position's own, in script pixels
    int64_t timeShiftUs = 0; // positive shows every line later
};
struct VolumeStep {
    double gain = 1.0;       // 1 = unchanged
    bool normalize = false;  // loudness normalisation instead of a fixed gain
};
struct NoiseGateStep {
    double levelDb = -40;                              // below it sound is attenuated
    double attack = 0.03, release = 0.08, hold = 0.01;  // seconds
    double range = 1;                                  // 1 = full attenuation
};

using VideoStep = std::variant<CropStep, TransposeStep, FlipStep, ResizeStep, DeinterlaceStep, ColorAdjustStep, DenoiseStep,
                               ColorLookStep, FishEyeStep, SideFillStep, VignetteStep, RetroStep, SharpenStep, OverlayStep,
                               StabilizeStep, SuperResolutionStep, SubtitleStep>;
using AudioStep = std::variant<VolumeStep, NoiseGateStep>;

// The edits of one source; cuts apply to every stream of it.
struct FilterChain {
    std::vector<TimeSpan> keep;  // empty: the whole source
    std::vector<VideoStep> video;
    std::vector<AudioStep> audio;
};

struct JobInput {
    ioPath path;
    int videoStream = kAutoStream;
    std::vector<int> audioStreams{kAutoStream};  // one output track per entry
    std::vector<int> subtitleStreams;            // kept as streams where the container takes them
    FilterChain filters;
    // A still image becomes a video of this length (at the output frame rate, 25 when unset).
    int64_t stillDurationUs = 0;
    // The source's length where it is known better than its container tells (an estimate
    // from the bitrate); 0 = the container's. Progress is measured against it.
    int64_t durationUs = 0;
    // The file's size in bytes when it was loaded; 0 = unknown. Smaller now, it was cut since;
    // as large and read to its end, it holds all it had, whatever its header promised.
    int64_t sizeAtLoad = 0;
};

struct VideoEncoding {
    std::string encoder;      // libavcodec encoder name; empty and no copy: no video output
    bool copy = false;        // copy the packets when the container takes the codec and nothing edits the frames
    // A copy carries the quarter turns of the steps as the track's display rotation instead
    // of turning the frames (the container must take one); re-encoding turns the frames.
    bool turnsAsDisplayRotation = false;
    int64_t bitrate = 0;      // bits/s; 0 = the encoder's own or the quality below
    bool constantBitrate = false;  // the bitrate held over every second (CBR), not only on average
    double quality = -1;      // CRF where the encoder has one, otherwise qscale; negative = unset
    std::string preset;       // encoder speed preset ("medium") where the encoder has one
    std::string pixelFormat;  // empty = the encoder's best match for the source
    bool toneMapHdr = false;  // an HDR source becomes SDR even where the codec keeps HDR (devices)
    int width = 0, height = 0;  // non-zero: the exact output size after the steps
    int frameRateNum = 0, frameRateDen = 1;  // 0 = the source's
    int threads = 0;          // 0 = all cores
    int gop = 0;              // 0 = the encoder's default
    std::map<std::string, std::string> options;  // the encoder's own options ("row-mt" = "1"), as given
};

struct AudioEncoding {
    std::string encoder;  // empty and no copy: no audio output
    bool copy = false;
    int64_t bitrate = 0;
    double quality = -1;  // the encoder's VBR scale (qscale); negative = unset
    int sampleRate = 0;   // 0 = the source's, or the nearest the encoder takes
    int channels = 0;     // 0 = the source's
    std::map<std::string, std::string> options;  // the encoder's own options, as given
};

struct TranscodeJob {
    std::vector<JobInput> inputs;  // several inputs are joined into one output, in order
    ioPath output;
    std::string container;  // muxer name ("mp4", "matroska", "image2", "gif"); empty = from the extension
    VideoEncoding video;
    AudioEncoding audio;
    bool overwrite = false;  // replace an existing output file; otherwise such a file is an error
    // Files the output must never replace, overwrite or not (the batch's other sources): the
    // output then takes "<name>_<n>" beside it, as it does when it names one of its own inputs.
    std::vector<ioPath> keep;
};

}  // namespace Tavrin::Engine
