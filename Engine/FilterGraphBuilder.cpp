#include "Engine/FilterGraphBuilder.h"

#include "Engine/HdrOutput.h"
#include "Engine/SubtitleFileText.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace Tavrin::Engine {
namespace {

// Accurate rounding and interpolated chroma: the exact inverse of the way to YUV, to a fraction of a code value.
constexpr const char* kExactToRgb = "scale=flags=bicubic+accurate_rnd+full_chroma_int";
// What a super-resolution model is handed: the best of these for the picture before it.
constexpr const char* kModelFormats = "yuv444p|yuvj444p|yuv444p10le|yuv444p12le|yuv444p16le|rgb24";

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string Seconds(int64_t us)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%" PRId64 ".%06" PRId64, us / 1000000, us % 1000000);
    return buf;
}

// [in] -> kept spans -> [label]: one trim per span, joined by concat when there are several.
std::string CutText(const std::vector<TimeSpan>& spans, bool audio, const std::string& outLabel, const std::string& inLabel = "[in]")
{
    const char* trim = audio ? "atrim" : "trim";
    const char* setpts = audio ? "asetpts" : "setpts";
    auto trimOf = [&](const TimeSpan& s) {
        std::string t = std::string(trim) + "=start=" + Seconds(s.startUs);
        if (s.endUs != kOpenEnd)
            t += ":end=" + Seconds(s.endUs);
        return t + "," + setpts + "=PTS-STARTPTS";
    };
    if (spans.size() == 1)
        return inLabel + trimOf(spans[0]) + outLabel;
    std::ostringstream os;
    os << inLabel << (audio ? "asplit=" : "split=") << spans.size();
    for (size_t i = 0; i < spans.size(); ++i)
        os << "[cut" << i << "]";
    os << ";";
    for (size_t i = 0; i < spans.size(); ++i)
        os << "[cut" << i << "]" << trimOf(spans[i]) << "[kept" << i << "];";
    for (size_t i = 0; i < spans.size(); ++i)
        os << "[kept" << i << "]";
    os << "concat=n=" << spans.size() << (audio ? ":v=0:a=1" : ":v=1:a=0") << outLabel;
    return os.str();
}

// Joins the cut part and the linear chain into one graph text from [in] to [out].
std::string Assemble(const std::string& cut, std::vector<std::string> chain, bool audio)
{
    chain.erase(std::remove(chain.begin(), chain.end(), std::string()), chain.end());
    std::string linear;
    for (const auto& f : chain)
        linear += (linear.empty() ? "" : ",") + f;
    if (cut.empty())
        return "[in]" + (linear.empty() ? std::string(audio ? "anull" : "null") : linear) + "[out]";
    if (linear.empty())
        return cut + "[out]";
    return cut + "[edited];[edited]" + linear + "[out]";
}

// Shrinks to fit inside the box keeping the shape, never enlarges and never reaches 0; with
// even, the sides are rounded up to even numbers in the same scale (4:2:0 encoders).
std::string UpToScaleText(const ResizeStep& r, bool even)
{
    const std::string s = "min(1,min(" + std::to_string(r.width) + "/iw," + std::to_string(r.height) + "/ih))";
    const std::string w = "max(1,round(iw*" + s + "))", h = "max(1,round(ih*" + s + "))";
    if (even)
        return "scale=w='2*ceil(" + w + "/2)':h='2*ceil(" + h + "/2)'";
    return "scale=w='" + w + "':h='" + h + "'";
}

std::string Num(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// Labels inside a step's text must be unique in the graph: each step gets its own index.
struct Labels {
    int step = 0;
    int image = 0;
    std::string Name(const char* base) const { return std::string("[") + base + std::to_string(step) + "]"; }
};

std::string ColorAdjustText(const ColorAdjustStep& c)
{
    std::vector<std::string> parts;
    if (c.magicEnhance) {
        // One automatic look: levels stretched over the frame (smoothed so it does not pump)
        // and a little more colour; the manual brightness, contrast and saturation step back.
        parts.push_back("normalize=smoothing=24:independence=0");
        parts.push_back("eq=saturation=1.25");
    } else {
        if (c.autoContrast)
            parts.push_back("normalize=smoothing=24:independence=0");  // levels only, colours kept
        std::string eq;
        if (!c.autoContrast && c.brightness != 0)
            eq += ":brightness=" + Num(std::clamp(c.brightness, -255, 255) / 255.0);
        if (!c.autoContrast && c.contrast != 0)
            eq += ":contrast=" + Num(1.0 + std::clamp(c.contrast, -127, 127) / 127.0);  // 0..2 around 1
        if (std::isfinite(c.saturation) && c.saturation != 1.0)
            eq += ":saturation=" + Num(std::clamp(c.saturation, 0.0, 3.0));
        if (!eq.empty())
            parts.push_back("eq=" + eq.substr(1));
    }
    if (c.autoWhiteBalance)
        parts.push_back("grayworld");  // neutralises a colour cast by the grey-world assumption
    if (const int hue = ((c.hue % 360) + 360) % 360; hue != 0)
        parts.push_back("hue=h=" + std::to_string(hue));
    std::string text;
    for (const auto& p : parts)
        text += (text.empty() ? "" : ",") + p;
    return text;
}

// 0xAARRGGBB as libass writes colours: &HAABBGGRR, its alpha a transparency.
std::string AssColor(int64_t argb)
{
    const auto v = static_cast<uint32_t>(argb);
    const uint32_t a = 255 - (v >> 24), r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
    char buf[16];
    std::snprintf(buf, sizeof buf, "&H%02X%02X%02X%02X", a, b, g, r);
    return buf;
}

// The style overrides of a subtitle step, "Key=Value" joined by commas; empty when none.
std::string ForceStyle(const SubtitleStep& s)
{
    std::vector<std::string> parts;
    std::string font;
    for (char ch : s.fontName)  // the override list is split at commas
        if (ch != ',' && static_cast<unsigned char>(ch) >= 0x20)
            font += ch;
    if (!font.empty())
        parts.push_back("FontName=" + font);
    if (s.fontSize > 0)
        parts.push_back("FontSize=" + std::to_string(std::min(s.fontSize, 500)));
    if (s.textColor >= 0)
        parts.push_back("PrimaryColour=" + AssColor(s.textColor));
    if (s.outlineColor >= 0)
        parts.push_back("OutlineColour=" + AssColor(s.outlineColor));
    // libass reads an overridden alignment in the older numbering: 1-3 bottom, +4 top, +8
    // middle. The lower edge sits without a margin.
    static constexpr int kKeypad[] = {0, 6, 10, 2, 1, 2, 3};
    const int align = s.align >= 0 && s.align <= 6 ? s.align : 0;
    if (align != 0)
        parts.push_back("Alignment=" + std::to_string(kKeypad[align]));
    if (align == 3 || s.positionShift != 0) {
        const int base = align == 3 ? 0 : 10;  // 10: the margin of the default style of text subtitles
        parts.push_back("MarginV=" + std::to_string(std::clamp(base + s.positionShift, 0, 2000)));
    }
    std::string text;
    for (const auto& p : parts)
        text += (text.empty() ? "" : ",") + p;
    return text;
}

std::string SubtitleText(const SubtitleStep& s)
{
    if (s.file.empty())
        return {};
    // The filter opens the name as a URL: a local file, named in full, so "word:" in a name
    // given relative is never taken for a protocol.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(s.file, ec);
    const std::string local = "file:" + (ec ? s.file : absolute.string());
    std::string text = "subtitles=filename=" + FilterGraphBuilder::QuoteArgument(local);
    if (s.track >= 0)
        text += ":si=" + std::to_string(s.track);
    // Empty is "Auto": the filter itself reads only UTF-8.
    if (const std::string charset = s.encoding.empty() ? SubtitleFileCharset(s.file) : s.encoding; !charset.empty())
        text += ":charenc=" + FilterGraphBuilder::QuoteArgument(charset);
    if (const std::string style = ForceStyle(s); !style.empty())
        text += ":force_style=" + FilterGraphBuilder::QuoteArgument(style);
    if (s.timeShiftUs == 0)
        return text;
    // The filter picks the lines by the frame's time: shifting the frames' times around it
    // moves the lines the other way.
    const int64_t shift = std::clamp<int64_t>(s.timeShiftUs, -86400000000LL, 86400000000LL);
    const std::string sec = (shift < 0 ? "-" : "") + Seconds(shift < 0 ? -shift : shift);
    return "setpts=PTS-(" + sec + ")/TB," + text + ",setpts=PTS+(" + sec + ")/TB";
}

}  // namespace

std::string FilterGraphBuilder::QuoteArgument(const std::string& value)
{
    // Two levels: the option parser splits at ':' and '=', the graph parser at '[],;'; both
    // take a backslash as escape. Escaping for the inner level first, then the outer one.
    auto escape = [](const std::string& in, const char* special) {
        std::string out;
        for (char ch : in) {
            if (std::strchr(special, ch))
                out += '\\';
            out += ch;
        }
        return out;
    };
    return escape(escape(value, "\\':="), "\\'[],;");
}

std::string FilterGraphBuilder::StabilizeDetectText(const StabilizeStep& s)
{
    return "vidstabdetect=shakiness=" + std::to_string(std::clamp(s.shakiness, 1, 10)) + ":accuracy="
        + std::to_string(std::clamp(s.accuracy, 1, 15)) + ":stepsize=" + std::to_string(std::clamp(s.stepSize, 1, 32))
        + ":result=" + QuoteArgument(s.motionsFile);
}

std::vector<VideoStep> FilterGraphBuilder::TimedToFrames(std::vector<VideoStep> steps, int64_t sourceStartUs, bool framesFromStart)
{
    for (auto& step : steps)
        if (auto* s = std::get_if<SubtitleStep>(&step)) {
            const bool ownTrack = s->track >= 0;
            if (framesFromStart && ownTrack)
                s->timeShiftUs -= sourceStartUs;
            else if (!framesFromStart && !ownTrack)
                s->timeShiftUs += sourceStartUs;
        }
    return steps;
}

std::vector<VideoStep> FilterGraphBuilder::Upright(std::vector<VideoStep> steps, int quarterTurns)
{
    if (((quarterTurns % 4) + 4) % 4 == 0)
        return steps;
    auto at = steps.begin();
    while (at != steps.end() && std::holds_alternative<DeinterlaceStep>(*at))
        ++at;
    steps.insert(at, TransposeStep{quarterTurns});
    return steps;
}

std::vector<Proc::IDataVideo::SP> FilterGraphBuilder::Images(const std::vector<VideoStep>& steps)
{
    std::vector<Proc::IDataVideo::SP> images;
    for (const auto& s : steps)
        if (const auto* o = std::get_if<OverlayStep>(&s); o && o->image && o->alpha > 0)
            images.push_back(o->image);
    return images;
}

std::vector<TimeSpan> FilterGraphBuilder::NormalizeSpans(const std::vector<TimeSpan>& keep)
{
    std::vector<TimeSpan> spans;
    for (TimeSpan s : keep) {
        s.startUs = std::max<int64_t>(0, s.startUs);
        if (s.endUs > s.startUs)
            spans.push_back(s);
    }
    std::sort(spans.begin(), spans.end(), [](const TimeSpan& a, const TimeSpan& b) { return a.startUs < b.startUs; });
    std::vector<TimeSpan> merged;
    for (const auto& s : spans) {
        if (!merged.empty() && s.startUs <= merged.back().endUs)
            merged.back().endUs = std::max(merged.back().endUs, s.endUs);
        else
            merged.push_back(s);
    }
    return merged;
}

namespace {
std::string StepText(const VideoStep& step, Labels& labels);
}

std::string FilterGraphBuilder::VideoStepText(const VideoStep& step)
{
    Labels labels;
    return StepText(step, labels);
}

namespace {
std::string StepText(const VideoStep& step, Labels& labels)
{
    return std::visit(
        Overloaded{
            [](const CropStep& c) -> std::string {
                if (c.width == 0 || c.height == 0)
                    return {};
                return "crop=" + std::to_string(c.width) + ":" + std::to_string(c.height) + ":" + std::to_string(c.left) + ":"
                    + std::to_string(c.top) + ":exact=1";
            },
            [](const TransposeStep& t) -> std::string {
                switch (((t.quarterTurns % 4) + 4) % 4) {
                case 1: return "transpose=clock";
                case 2: return "hflip,vflip";
                case 3: return "transpose=cclock";
                default: return {};
                }
            },
            [](const FlipStep& f) -> std::string {
                if (f.horizontal && f.vertical)
                    return "hflip,vflip";
                if (f.horizontal)
                    return "hflip";
                if (f.vertical)
                    return "vflip";
                return {};
            },
            [](const ResizeStep& r) -> std::string {
                if (r.mode == ResizeMode::KeepSource || r.width <= 0 || r.height <= 0)
                    return {};
                const std::string w = std::to_string(r.width), h = std::to_string(r.height);
                switch (r.mode) {
                case ResizeMode::Custom:
                    return "scale=" + w + ":" + h + (r.lanczos ? ":flags=lanczos" : "") + ",setsar=1";
                case ResizeMode::FitInside: {
                    // Fitted by the shape it is shown in: its width in the box's pixels is
                    // iw*sar/box (an anamorphic DVD frame is wider than its pixels).
                    const bool shaped = r.aspectNum > 0 && r.aspectDen > 0;
                    const std::string box = shaped ? std::to_string(r.aspectNum) + "/" + std::to_string(r.aspectDen) : "1";
                    const std::string iw = shaped ? "(iw*sar*" + std::to_string(r.aspectDen) + "/" + std::to_string(r.aspectNum) + ")"
                                                  : "(iw*sar)";
                    // Even sides, rounded up and never to 0, within the box: a thin strip keeps a row.
                    const std::string s = "min(" + w + "/" + iw + "," + h + "/ih)";
                    // pad rounds an odd box down to whole chroma samples, below the picture: odd
                    // boxes are padded without subsampling.
                    const std::string full = r.width % 2 || r.height % 2 ? ",format=pix_fmts=yuva444p|yuv444p|rgba|rgb24" : "";
                    return "scale=w='min(" + w + ",max(2,2*ceil(round(" + iw + "*" + s + ")/2)))':h='min(" + h + ",max(2,2*ceil(round(ih*" + s
                        + ")/2)))'" + full + ",pad=" + w + ":" + h + ":(ow-iw)/2:(oh-ih)/2,setsar=" + box;
                }
                case ResizeMode::UpTo:
                    return UpToScaleText(r, false);
                case ResizeMode::KeepSource: break;
                }
                return {};
            },
            [](const DeinterlaceStep&) -> std::string { return "yadif"; },
            [](const ColorAdjustStep& c) -> std::string { return ColorAdjustText(c); },
            [](const DenoiseStep& d) -> std::string {
                // hqdn3d: the spatial and temporal strengths the record keeps are its own four.
                auto v = [](double x) { return Num(std::isfinite(x) ? std::clamp(x, 0.0, 255.0) : 0.0); };
                if (!(d.lumaSpatial > 0 || d.chromaSpatial > 0 || d.lumaTemporal > 0 || d.chromaTemporal > 0))
                    return {};
                return "hqdn3d=" + v(d.lumaSpatial) + ":" + v(d.chromaSpatial) + ":" + v(d.lumaTemporal) + ":" + v(d.chromaTemporal);
            },
            [](const ColorLookStep& l) -> std::string {
                // Tone curves per channel: a look is a mapping of levels, which curves does exactly.
                switch (static_cast<ColorLook>(l.look)) {
                case ColorLook::Ombrelune:  // cool moonlight: blue lifted shadows, red held back
                    return "curves=r='0/0 0.5/0.40 1/0.88':g='0/0 0.5/0.47 1/0.94':b='0/0.10 0.5/0.60 1/1'";
                case ColorLook::Wood:  // warm brown: red lifted, blue pressed down
                    return "curves=r='0/0.06 0.5/0.60 1/1':g='0/0.03 0.5/0.47 1/0.90':b='0/0 0.5/0.34 1/0.74'";
                }
                return {};
            },
            [](const FishEyeStep& f) -> std::string {
                // lenscorrection maps radius r to r(1 + k1 r^2 + k2 r^4); a negative k1 magnifies
                // the middle: the bulge of a fish-eye lens. The deviation is scaled to be visible.
                if (!std::isfinite(f.deviation) || f.deviation == 0)
                    return {};
                const double k1 = std::clamp(f.deviation * 10.0, -1.0, 1.0);
                return "lenscorrection=k1=" + Num(k1) + ":k2=" + Num(k1 / 2);
            },
            [&labels](const SideFillStep& f) -> std::string {
                if (f.width <= 0 || f.height <= 0)
                    return {};
                // The picture fitted in the middle over a scaled, blurred copy of itself filling the frame.
                const std::string w = std::to_string(f.width), h = std::to_string(f.height);
                const std::string a = labels.Name("sfa"), b = labels.Name("sfb"), bg = labels.Name("sfbg"), fg = labels.Name("sffg");
                return "split=2" + a + b + ";" + a + "scale=" + w + ":" + h + ",setsar=1,boxblur=lr='min(w,h)/20':lp=2" + bg + ";" + b
                    + "scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease:force_divisible_by=2,setsar=1" + fg + ";" + bg + fg
                    + "overlay=x=(W-w)/2:y=(H-h)/2";
            },
            [](const VignetteStep& v) -> std::string {
                // vignette darkens towards the edges; a smaller radius is a wider lens angle.
                const double strength = std::clamp(v.strength, 0.0, 1.0);
                const double angle = std::clamp((1.0 - std::clamp(v.radius, 0.0, 1.0)) * 1.5707963 * strength, 0.0, 1.5707963);
                if (angle <= 0)
                    return {};
                return "vignette=angle=" + Num(angle) + ":x0=w*" + Num(std::clamp(v.centerX, 0.0, 1.0)) + ":y0=h*"
                    + Num(std::clamp(v.centerY, 0.0, 1.0));
            },
            [](const RetroStep& r) -> std::string {
                if (r.mode == 2)
                    return "hue=s=0";  // black and white: the chroma dropped, the luma kept as it is
                return "colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131";  // sepia
            },
            [](const SharpenStep& s) -> std::string {
                // unsharp: a 5x5 mask on the luma only, so colour edges do not fringe.
                if (!std::isfinite(s.level) || s.level <= 0)
                    return {};
                return "unsharp=5:5:" + Num(std::clamp(s.level, 0.0, 1.0) * 2.5) + ":5:5:0";
            },
            [&labels](const OverlayStep& o) -> std::string {
                if (!o.image || o.alpha <= 0)
                    return {};
                const std::string main = labels.Name("ovm"), pic = labels.Name("ovi");
                std::string image = "[img" + std::to_string(labels.image++) + "]";
                std::string prep;
                if (o.width > 0 && o.height > 0)
                    prep += "scale=" + std::to_string(o.width) + ":" + std::to_string(o.height) + ",";
                prep += "format=rgba";
                if (o.alpha < 255)
                    prep += ",colorchannelmixer=aa=" + Num(o.alpha / 255.0);
                // The image is one frame; overlay keeps showing it to the end.
                return "null" + main + ";" + image + prep + pic + ";" + main + pic + "overlay=x=" + std::to_string(o.x)
                    + ":y=" + std::to_string(o.y) + ":eof_action=repeat:format=auto";
            },
            [](const SuperResolutionStep&) -> std::string { return {}; },  // not a libavfilter filter: see BuildVideoPlan
            [](const SubtitleStep& s) -> std::string { return SubtitleText(s); },
            [](const StabilizeStep& s) -> std::string {
                if (s.motionsFile.empty())
                    return {};
                if (s.detect)
                    return FilterGraphBuilder::StabilizeDetectText(s);
                // The transform moves the frame, which softens it; the light sharpening is the filter's own advice.
                return "vidstabtransform=input=" + FilterGraphBuilder::QuoteArgument(s.motionsFile) + ":smoothing="
                    + std::to_string(std::clamp(s.smoothing, 0, 1000)) + ":optzoom=" + std::to_string(std::clamp(s.optimalZoom, 0, 2))
                    + ",unsharp=5:5:0.8:3:3:0.4";
            },
        },
        step);
}
}  // namespace

std::string FilterGraphBuilder::AudioStepText(const AudioStep& step)
{
    return std::visit(Overloaded{[](const VolumeStep& v) -> std::string {
                                     if (v.normalize)
                                         return "loudnorm";
                                     if (v.gain == 1.0 || v.gain < 0 || !std::isfinite(v.gain))
                                         return {};
                                     char buf[40];
                                     std::snprintf(buf, sizeof buf, "volume=%.4f", v.gain);
                                     return buf;
                                 },
                                 [](const NoiseGateStep& g) -> std::string {
                                     // agate: the record is a gate (threshold, attack, release), which agate is.
                                     if (!std::isfinite(g.levelDb))
                                         return {};
                                     const double threshold = std::clamp(std::pow(10.0, g.levelDb / 20.0), 0.0, 1.0);
                                     const double range = std::clamp(1.0 - g.range, 0.0, 1.0);
                                     auto ms = [](double s) { return Num(std::clamp(s * 1000.0, 0.01, 9000.0)); };
                                     return "agate=threshold=" + Num(threshold) + ":range=" + Num(range) + ":attack=" + ms(g.attack)
                                         + ":release=" + ms(g.release);
                                 }},
                      step);
}

namespace {

// What the consumer needs at the end of the video chain. A chain that ends in an "up to" resize
// takes the even rounding into that scale: a second scale would filter every frame again.
void AppendOutput(std::vector<std::string>& chain, const VideoGraphOutput& output, const VideoStep* last = nullptr)
{
    const auto* upTo = last ? std::get_if<ResizeStep>(last) : nullptr;
    if (upTo && (upTo->mode != ResizeMode::UpTo || upTo->width <= 0 || upTo->height <= 0))
        upTo = nullptr;
    if (output.width > 0 && output.height > 0)
        chain.push_back(FilterGraphBuilder::VideoStepText(ResizeStep{output.letterbox ? ResizeMode::FitInside : ResizeMode::Custom,
                                                                     output.width, output.height, false, output.aspectNum,
                                                                     output.aspectDen}));
    else if (output.evenSize && upTo && !chain.empty())
        chain.back() = UpToScaleText(*upTo, true);
    else if (output.evenSize)
        chain.push_back("scale=ceil(iw/2)*2:ceil(ih/2)*2");  // up: down would make a single row 0, which scale reads as unchanged
    if (output.frameRateNum > 0)
        // The end rounds up: every output tick before the end of the source gets a frame.
        chain.push_back("fps=" + std::to_string(output.frameRateNum) + "/" + std::to_string(std::max(1, output.frameRateDen))
                        + ":eof_action=pass");
    if (!output.pixelFormat.empty())
        chain.push_back("format=pix_fmts=" + output.pixelFormat);
}

std::string WithPalette(std::string text, const VideoGraphOutput& output)
{
    if (output.gifPalette) {
        // palettegen answers only at the end, so paletteuse holds the frames until then.
        const std::string body = text.substr(0, text.size() - 5);  // without "[out]"
        text = body + ",split[gif0][gif1];[gif0]palettegen=stats_mode=diff[pal];[gif1][pal]paletteuse=dither=bayer[out]";
    }
    return text;
}

// The edits and the cut see the picture as it will be shown: SDR.
std::string WithToneMap(std::string text, const VideoGraphOutput& output)
{
    if (output.toneMap)
        text = "[in]" + ToneMapToSdrText(output.pixelFormat) + "[sdr];[sdr]" + text.substr(4);  // every text reads "[in]" first
    return text;
}

// Subtitles are timed on the source, so the steps up to the last of them go before the cut,
// unless one of those depends on which frames the cut leaves (stabilisation, a model).
size_t StepsBeforeCut(const std::vector<VideoStep>& steps)
{
    size_t n = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (std::holds_alternative<StabilizeStep>(steps[i]) || std::holds_alternative<SuperResolutionStep>(steps[i]))
            break;
        if (const auto* s = std::get_if<SubtitleStep>(&steps[i]); s && !s->file.empty())
            n = i + 1;
    }
    return n;
}

// Assemble for video, the first `before` entries of the chain (one per step) ahead of the cut.
std::string AssembleVideo(const std::string& cut, const std::vector<std::string>& chain, size_t before)
{
    if (cut.empty() || before == 0)
        return Assemble(cut, chain, false);
    std::string head = Assemble({}, {chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(before)}, false);
    head.resize(head.size() - 5);  // without "[out]"
    const std::string movedCut = "[timed]" + cut.substr(4);  // the cut reads "[in]" first
    return head + "[timed];" + Assemble(movedCut, {chain.begin() + static_cast<std::ptrdiff_t>(before), chain.end()}, false);
}

std::string CutOf(const std::vector<TimeSpan>& keep)
{
    const auto spans = FilterGraphBuilder::NormalizeSpans(keep);
    const bool wholeSource = spans.empty() || (spans.size() == 1 && spans[0].startUs == 0 && spans[0].endUs == kOpenEnd);
    return wholeSource ? std::string() : CutText(spans, false, "");
}

}  // namespace

std::string FilterGraphBuilder::BuildVideo(const std::vector<TimeSpan>& keep, const std::vector<VideoStep>& steps,
                                           const VideoGraphOutput& output)
{
    std::vector<std::string> chain;
    Labels labels;
    for (const auto& s : steps) {
        chain.push_back(StepText(s, labels));
        ++labels.step;
    }
    AppendOutput(chain, output, steps.empty() ? nullptr : &steps.back());
    return WithToneMap(WithPalette(AssembleVideo(CutOf(keep), chain, StepsBeforeCut(steps)), output), output);
}

VideoPlan FilterGraphBuilder::BuildVideoPlan(const std::vector<TimeSpan>& keep, const std::vector<VideoStep>& steps,
                                             const VideoGraphOutput& output)
{
    VideoPlan plan;
    std::vector<std::string> chain;
    std::vector<VideoStep> segment;  // the steps of the current text, for its images
    Labels labels;
    std::string cut = CutOf(keep);
    plan.cut = !cut.empty();
    const size_t beforeCut = StepsBeforeCut(steps);  // within the first text: no model comes before
    for (const auto& s : steps) {
        if (const auto* sr = std::get_if<SuperResolutionStep>(&s); sr && sr->model && !sr->model->empty()) {
            // The model's input stays Y'CbCr where the source is: libswscale's way to RGB clamps away what
            // limited-range video holds below black and above white. Chroma is brought to full size exactly.
            chain.push_back(std::string(kExactToRgb) + ",format=pix_fmts=" + kModelFormats);
            plan.texts.push_back(AssembleVideo(cut, chain, beforeCut));
            plan.images.push_back(Images(segment));
            plan.models.push_back(sr->model);
            cut.clear();
            chain.clear();
            segment.clear();
            labels = Labels{};
            continue;
        }
        chain.push_back(StepText(s, labels));
        segment.push_back(s);
        ++labels.step;
    }
    AppendOutput(chain, output, segment.empty() ? nullptr : &segment.back());
    plan.texts.push_back(WithPalette(AssembleVideo(cut, chain, plan.models.empty() ? beforeCut : 0), output));
    plan.images.push_back(Images(segment));
    plan.texts.front() = WithToneMap(plan.texts.front(), output);
    return plan;
}

std::string FilterGraphBuilder::BuildAudio(const std::vector<TimeSpan>& keep, const std::vector<AudioStep>& steps,
                                           const AudioGraphOutput& output)
{
    const auto spans = NormalizeSpans(keep);
    const bool wholeSource = spans.empty() || (spans.size() == 1 && spans[0].startUs == 0 && spans[0].endUs == kOpenEnd);
    const std::string cut = wholeSource ? std::string() : CutText(spans, true, "");
    std::vector<std::string> chain;
    for (const auto& s : steps)
        chain.push_back(AudioStepText(s));
    std::string fmt;
    if (!output.sampleFormat.empty())
        fmt += "sample_fmts=" + output.sampleFormat;
    if (output.sampleRate > 0)
        fmt += (fmt.empty() ? "" : ":") + std::string("sample_rates=") + std::to_string(output.sampleRate);
    if (!output.channelLayout.empty())
        fmt += (fmt.empty() ? "" : ":") + std::string("channel_layouts=") + output.channelLayout;
    if (!fmt.empty()) {
        // aresample keeps the timestamps continuous when the source has gaps or jitter.
        chain.push_back("aresample=async=1:first_pts=0");
        chain.push_back("aformat=" + fmt);
    }
    return Assemble(cut, chain, true);
}

}  // namespace Tavrin::Engine
