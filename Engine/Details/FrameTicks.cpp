/*
 * Compares frame rates with time bases in exact fractions, to tell whether frames fall on a rate's
 * ticks and where the last one ends. An invalid rate, with a zero or negative term, gives false or
 * {0, 1}, except in EndOnNearestTick, which needs a valid one.
 */
#include "Engine/Details/FrameTicks.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Tavrin::Engine::Details {
namespace {

constexpr int kHighestRate = 240;
constexpr double kNearRate = 0.01;

bool Valid(AVRational r) { return r.num > 0 && r.den > 0; }

}  // namespace

bool IsConventionalRate(AVRational rate)
{
    if (!Valid(rate))
        return false;
    // Reduced first, so 50/2 passes as 25/1 and 60000/2002 as 30000/1001.
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, INT32_MAX);
    if (rate.den == 1)
        return rate.num <= kHighestRate;
    return rate.den == 1001 && rate.num % 1000 == 0 && rate.num / 1000 <= kHighestRate;
}

bool FramesLieOnRateTicks(AVRational rate, AVRational streamTimeBase)
{
    if (!Valid(rate) || !Valid(streamTimeBase))
        return false;
    // Ticks per frame: (1 / rate) / timeBase.
    const AVRational perFrame = av_div_q(av_inv_q(rate), streamTimeBase);
    // 25 fps in 1/90000 gives 3600/1, exact. 30 fps in 1/1000 gives 100/3 and passes only as a
    // conventional rate; 2500/83 gives 166/5 and fails both.
    return perFrame.den == 1 || IsConventionalRate(rate);
}

int64_t EndOnNearestTick(int64_t startPts, int64_t endPts, AVRational timeBase, AVRational rate)
{
    const AVRational tick = av_inv_q(rate);
    int64_t ticks = av_rescale_q_rnd(endPts, timeBase, tick, AV_ROUND_NEAR_INF);
    // At least one tick past the start: at 25 fps in milliseconds, 990 to 1010 rounds to tick 25
    // at both ends, so the end becomes tick 26, 1040.
    if (startPts != AV_NOPTS_VALUE)
        ticks = std::max(ticks, av_rescale_q_rnd(startPts, timeBase, tick, AV_ROUND_NEAR_INF) + 1);
    // Rounded down, so that rounding it up again gives that tick.
    return av_rescale_q_rnd(ticks, tick, timeBase, AV_ROUND_DOWN);
}

AVRational NearConventionalRate(AVRational rate)
{
    if (!Valid(rate))
        return {0, 1};
    const double fps = av_q2d(rate);
    const AVRational whole{static_cast<int>(std::lround(fps)), 1};
    const AVRational ntsc{static_cast<int>(std::lround(fps * 1.001)) * 1000, 1001};
    AVRational best{0, 1};
    // For 2500/83 (30.12) both 30 and 30000/1001 are within 1 %, and 30 is nearer. For 27.5 both
    // candidates are too far off, leaving {0, 1}.
    for (const AVRational near : {whole, ntsc})
        if (IsConventionalRate(near) && std::abs(av_q2d(near) - fps) <= kNearRate * fps
            && (!Valid(best) || std::abs(av_q2d(near) - fps) < std::abs(av_q2d(best) - fps)))
            best = near;
    return best;
}

}  // namespace Tavrin::Engine::Details
