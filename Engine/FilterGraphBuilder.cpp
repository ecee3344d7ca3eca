#include "Engine/FilterGraphBuilder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace Tavrin::Engine {
namespace {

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
std::string CutText(const std::vector<TimeSpan>& spans, bool audio, const std::string& outLabel)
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
        return "[in]" + trimOf(spans[0]) + outLabel;
    std::ostringstream os;
    os << "[in]" << (audio ? "asplit=" : "split=") << spans.size();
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

}  // namespace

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

std::string FilterGraphBuilder::VideoStepText(const VideoStep& step)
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
                    return "scale=" + w + ":" + h + ",setsar=1";
                case ResizeMode::FitInside: {
                    // Even sides, rounded up and never to 0, within the box: a thin strip keeps a row.
                    const std::string s = "min(" + w + "/iw," + h + "/ih)";
                    return "scale=w='min(" + w + ",max(2,2*ceil(round(iw*" + s + ")/2)))':h='min(" + h + ",max(2,2*ceil(round(ih*" + s
                        + ")/2)))',pad=" + w + ":" + h + ":(ow-iw)/2:(oh-ih)/2,setsar=1";
                }
                case ResizeMode::UpTo: {
                    // Never to 0 and never larger; the consumer's even-size step follows where it needs one.
                    const std::string s = "min(1,min(" + w + "/iw," + h + "/ih))";
                    return "scale=w='max(1,round(iw*" + s + "))':h='max(1,round(ih*" + s + "))'";
                }
                case ResizeMode::KeepSource: break;
                }
                return {};
            },
            [](const DeinterlaceStep&) -> std::string { return "yadif"; },
        },
        step);
}

std::string FilterGraphBuilder::AudioStepText(const AudioStep& step)
{
    return std::visit(Overloaded{[](const VolumeStep& v) -> std::string {
                          if (v.normalize)
                              return "loudnorm";
                          if (v.gain == 1.0 || v.gain < 0)
                              return {};
                          char buf[40];
                          std::snprintf(buf, sizeof buf, "volume=%.4f", v.gain);
                          return buf;
                      }},
                      step);
}

std::string FilterGraphBuilder::BuildVideo(const std::vector<TimeSpan>& keep, const std::vector<VideoStep>& steps,
                                           const VideoGraphOutput& output)
{
    const auto spans = NormalizeSpans(keep);
    const bool wholeSource = spans.empty() || (spans.size() == 1 && spans[0].startUs == 0 && spans[0].endUs == kOpenEnd);
    const std::string cut = wholeSource ? std::string() : CutText(spans, false, "");
    std::vector<std::string> chain;
    for (const auto& s : steps)
        chain.push_back(VideoStepText(s));
    if (output.width > 0 && output.height > 0)
        chain.push_back(VideoStepText(ResizeStep{output.letterbox ? ResizeMode::FitInside : ResizeMode::Custom, output.width, output.height}));
    else if (output.evenSize)
        chain.push_back("scale=ceil(iw/2)*2:ceil(ih/2)*2");  // up: down would make a single row 0, which scale reads as unchanged
    if (output.frameRateNum > 0)
        // The end rounds up: every output tick before the end of the source gets a frame.
        chain.push_back("fps=" + std::to_string(output.frameRateNum) + "/" + std::to_string(std::max(1, output.frameRateDen))
                        + ":eof_action=pass");
    if (!output.pixelFormat.empty())
        chain.push_back("format=pix_fmts=" + output.pixelFormat);
    std::string text = Assemble(cut, chain, false);
    if (output.gifPalette) {
        // palettegen answers only at the end, so paletteuse holds the frames until then.
        const std::string body = text.substr(0, text.size() - 5);  // without "[out]"
        text = body + ",split[gif0][gif1];[gif0]palettegen=stats_mode=diff[pal];[gif1][pal]paletteuse=dither=bayer[out]";
    }
    return text;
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
