#include "Engine/Details/OutputCheck.h"

#include "Engine/EngineException.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdio>

namespace Tavrin::Engine::Details {
namespace {

std::string SecondsText(int64_t us)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f s", static_cast<double>(us) / 1e6);
    return text;
}

// The source's length the output is measured against: what loading found, less what streams
// the output leaves out last beyond those it takes (the video alone ends with the video); 0
// when that cannot be told. The streams' own lengths alone would not do: some demuxers find
// them in what is left of a truncated file.
int64_t ExpectedSourceUs(const OpenedSource& s, const WrittenLayout& layout)
{
    const int64_t loaded = s.DurationUs();
    if (s.still || loaded <= 0)
        return loaded;
    std::vector<int> taken, all;
    if (layout.video && s.video >= 0)
        taken.push_back(s.video);
    for (size_t a = 0; a < layout.audioTracks && a < s.audio.size(); ++a)
        taken.push_back(s.audio[a]);
    bool leavesOut = false;
    for (unsigned i = 0; i < s.ctx->nb_streams; ++i) {
        const AVStream* st = s.ctx->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        const int index = static_cast<int>(i);
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE)
            || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        const bool isTaken = std::find(taken.begin(), taken.end(), index) != taken.end();
        // Subtitles count where their length is known; they seldom outlast the picture and sound.
        if (type == AVMEDIA_TYPE_SUBTITLE && !isTaken && s.StreamsDurationUs({index}) <= 0)
            continue;
        leavesOut = leavesOut || !isTaken;
        all.push_back(index);
    }
    if (!leavesOut)
        return loaded;
    const int64_t takenUs = s.StreamsDurationUs(taken), allUs = s.StreamsDurationUs(all);
    if (takenUs <= 0 || allUs <= 0)
        return 0;  // what the left-out streams add is not known
    return std::max<int64_t>(loaded - std::max<int64_t>(allUs - takenUs, 0), 0);
}

// A length libavformat guessed from the bitrate, and loading found no other (it reads such
// files to their end where it can): nothing to hold the output or the reading against.
bool LengthUnknown(const OpenedSource& s)
{
    return !s.still && s.ctx->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE
        && (s.job->durationUs <= 0 || s.job->durationUs == s.ctx->duration);
}

// Read to its end with the bytes it had when it was loaded: the source gave all it holds, and
// a header promising more (as some do) was an estimate.
bool ReadWhole(const OpenedSource& s)
{
    return !s.still && s.readToEnd && s.readEndUs != INT64_MIN && s.job->sizeAtLoad > 0 && s.sizeAtOpen >= s.job->sizeAtLoad;
}

// The source's length the output is measured against; 0 when unknown.
int64_t HeldLengthUs(const OpenedSource& s, const WrittenLayout& layout)
{
    if (LengthUnknown(s))
        return 0;
    const int64_t length = ExpectedSourceUs(s, layout);
    return length > 0 && ReadWhole(s) ? std::min(length, s.readEndUs) : length;
}

// The time the source's first taken sound stream ends, when it says so and that is before the
// first kept span: nothing of its sound was to be written.
int64_t SoundEndsBeforeTheSpanUs(const OpenedSource& s, size_t audioTracks)
{
    if (s.spans.empty() || s.audio.empty() || audioTracks == 0)
        return 0;
    const int64_t endUs = s.StreamsDurationUs({s.audio.front()});
    return endUs > 0 && endUs <= s.spans.front().startUs ? endUs : 0;
}

int64_t KeptUs(const OpenedSource& s, int64_t lengthUs)
{
    if (s.spans.empty())
        return lengthUs;
    int64_t total = 0;
    for (const auto& span : s.spans) {
        const int64_t end = std::min(span.endUs, lengthUs);
        if (end > span.startUs)
            total += end - span.startUs;
    }
    return total;
}

int64_t FrameUs(const OpenedSource& s, bool video)
{
    if (video && s.video >= 0) {
        const AVStream* st = s.ctx->streams[s.video];
        const AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            return av_rescale_q(1, av_inv_q(rate), kMicro);
    }
    return 40000;
}

}  // namespace

void CheckWrittenOutput(const std::vector<OpenedSource>& sources, const WrittenLayout& layout, const Muxer& muxer)
{
    const auto& written = muxer.WrittenStreams();
    const AVFormatContext* ctx = muxer.Context();
    const int64_t frameUs = FrameUs(sources.front(), layout.video);
    // A source that stopped giving packets early is the cause of whatever is missing.
    auto blameSource = [&](int64_t writtenUs, int64_t expectedUs, int64_t slackUs) {
        for (const auto& s : sources) {
            VLOG(1) << s.job->path << " read to " << s.readEndUs << " us";
            const std::string path = s.job->path.utf8string();
            if (!s.readProblem.empty())
                ENGINE_FAIL(Proc::SOURCE_FILE_IO_ERROR, "cannot read \"" + path + "\" to its end: " + s.readProblem);
            if (s.still || LengthUnknown(s) || ReadWhole(s))
                continue;
            const int64_t length = ExpectedSourceUs(s, layout);
            const int64_t needed = std::min(length, s.LastKeptUs());
            if (length > 0 && s.readEndUs != INT64_MIN && s.readEndUs < needed - slackUs)
                ENGINE_FAIL(Proc::SOURCE_FILE_IO_ERROR, "\"" + path + "\" ends at " + SecondsText(s.readEndUs) + ", not at the "
                                                            + SecondsText(length) + " it had when it was loaded: it is damaged or was cut short");
        }
        if (writtenUs != INT64_MIN)
            ENGINE_FAIL(Proc::TRANSCODING_EXCEPTION,
                        "the output lasts " + SecondsText(writtenUs) + " where " + SecondsText(expectedUs) + " were to be kept");
    };

    for (unsigned i = 0; i < ctx->nb_streams && i < written.size(); ++i) {
        const AVMediaType type = ctx->streams[i]->codecpar->codec_type;
        if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) && written[i].packets == 0) {
            blameSource(INT64_MIN, 0, 2 * frameUs);
            if (type == AVMEDIA_TYPE_AUDIO && sources.size() == 1)
                if (const int64_t soundEndUs = SoundEndsBeforeTheSpanUs(sources.front(), layout.audioTracks))
                    ENGINE_FAIL(Proc::TRANSCODING_EXCEPTION, "the kept span has no sound: the source's sound ends at "
                                                                 + SecondsText(soundEndUs) + ", before the span starts");
            ENGINE_FAIL(Proc::TRANSCODING_EXCEPTION, std::string("nothing was written into the output's ") + av_get_media_type_string(type)
                                                         + " stream");
        }
    }
    if (layout.singleFrame)
        return;

    int64_t expectedUs = 0;
    for (const auto& s : sources) {
        const int64_t length = HeldLengthUs(s, layout);
        // A length nobody knows cannot be held against the output.
        if (length <= 0)
            return;
        expectedUs += KeptUs(s, length);
    }
    int64_t writtenUs = INT64_MIN, longestPacketUs = 0;
    for (unsigned i = 0; i < ctx->nb_streams && i < written.size(); ++i) {
        const AVMediaType type = ctx->streams[i]->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        writtenUs = std::max(writtenUs, written[i].endUs);
        longestPacketUs = std::max(longestPacketUs, written[i].longestPacketUs);
    }
    // A frame's worth: the last packet's own length may be missing, and the output's frames
    // (another rate, an audio frame) need not end where the source's do.
    const int64_t slackUs = frameUs + longestPacketUs + 10000;
    VLOG(1) << "the output lasts " << writtenUs << " us of the " << expectedUs << " us to keep";
    if (writtenUs != INT64_MIN && writtenUs >= expectedUs - slackUs)
        return;
    LOG(WARNING) << "the output lasts " << writtenUs << " us of the " << expectedUs << " us to keep";
    blameSource(writtenUs == INT64_MIN ? 0 : writtenUs, expectedUs, slackUs);
}

}  // namespace Tavrin::Engine::Details
