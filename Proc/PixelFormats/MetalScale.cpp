/*
 * Resizes an image in two passes, first across each source row and then down the columns. The
 * weights for both directions are worked out beforehand, one run of source samples per target
 * column and per target row. Source rows arrive through a callback in order from the top, and only
 * the narrowed or widened rows are kept between the passes. Both routes end by storing the target,
 * which puts 8-bit textures back on their grid.
 */
#include "Proc/PixelFormats/MetalScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Tavrin::Proc::Metal {

namespace {

struct Taps {
    uint32_t first = 0;
    std::vector<float> weights;
};

// Weight at distance d: 1 at 0, and 0 at 1 and from 2 on. Halfway between samples the four taps
// weigh -0.0625, 0.5625, 0.5625 and -0.0625, so results can overshoot the range of the input.
float CatmullRom(double d)
{
    d = std::fabs(d);
    if (d < 1)
        return static_cast<float>(1.5 * d * d * d - 2.5 * d * d + 1);
    if (d < 2)
        return static_cast<float>(-0.5 * d * d * d + 2.5 * d * d - 4 * d + 2);
    return 0.0f;
}

// Per target sample, the run of source samples it reads and their weights (summing to one);
// taps past either border fold onto the edge sample.
std::vector<Taps> TapsFor(uint32_t source, uint32_t target)
{
    const double ratio = double(source) / target;
    const double stretch = std::max(1.0, ratio);
    const double support = 2 * stretch;
    std::vector<Taps> taps(target);
    for (uint32_t i = 0; i < target; ++i) {
        // Pixel centres sit at half positions. Shrinking 4 samples to 2 gives ratio 2 and support
        // 4, so target 0 is centred on 0.5 and its taps run from -3 to 4; -3 to -1 fold onto
        // sample 0, and 4 onto sample 3.
        const double centre = (i + 0.5) * ratio - 0.5;
        const long lo = static_cast<long>(std::floor(centre - support)) + 1;
        const long hi = static_cast<long>(std::ceil(centre + support)) - 1;
        const long first = std::max(0L, lo), last = std::min(long(source) - 1, hi);
        Taps& t = taps[i];
        t.first = static_cast<uint32_t>(first);
        t.weights.assign(size_t(last - first + 1), 0.0f);
        double sum = 0;
        for (long k = lo; k <= hi; ++k) {
            const float w = CatmullRom((k - centre) / stretch);
            const long at = std::min(last, std::max(first, k));
            t.weights[size_t(at - first)] += w;
            sum += w;
        }
        // Widening the kernel raises the raw sum, to 2 in a 4 to 2 shrink; dividing by it keeps
        // flat areas at their level.
        for (float& w : t.weights)
            w = static_cast<float>(w / sum);
    }
    return taps;
}

}  // namespace

void MetalScale::Encode(const MetalTexture& source, MetalTexture& target)
{
    Encode(source.GetWidth(), source.GetHeight(),
           [&](uint32_t y, float* rgba) { std::memcpy(rgba, source.Row(y), size_t(source.GetWidth()) * 4 * sizeof(float)); },
           target);
}

void MetalScale::Encode(uint32_t sw, uint32_t sh, const RowReader& read, MetalTexture& target)
{
    const uint32_t tw = target.GetWidth(), th = target.GetHeight();
    if (sw == tw && sh == th) {
        for (uint32_t y = 0; y < th; ++y)
            read(y, target.Row(y));
        target.Store();
        return;
    }
    const std::vector<Taps> across = TapsFor(sw, tw), down = TapsFor(sh, th);
    // Horizontal pass into target-wide rows, then the vertical pass from those.
    std::unique_ptr<float[]> rows(new float[size_t(tw) * 4 * sh]);
    std::vector<float> in(size_t(sw) * 4);
    for (uint32_t y = 0; y < sh; ++y) {
        read(y, in.data());
        // The intermediate rows start uninitialised, so this loop has to fill each of them before
        // the vertical pass reads any.
        float* out = rows.get() + size_t(y) * tw * 4;
        for (uint32_t x = 0; x < tw; ++x) {
            const Taps& t = across[x];
            float acc[4] = {0, 0, 0, 0};
            const float* p = in.data() + size_t(t.first) * 4;
            for (size_t k = 0; k < t.weights.size(); ++k)
                for (int c = 0; c < 4; ++c)
                    acc[c] += t.weights[k] * p[4 * k + c];
            std::memcpy(out + 4 * x, acc, sizeof acc);
        }
    }
    for (uint32_t y = 0; y < th; ++y) {
        const Taps& t = down[y];
        float* out = target.Row(y);
        // The taps are added up in place, so whatever the target row held before must be cleared
        // first.
        std::fill_n(out, size_t(tw) * 4, 0.0f);
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const float w = t.weights[k];
            const float* src = rows.get() + (t.first + k) * tw * 4;
            for (size_t i = 0; i < size_t(tw) * 4; ++i)
                out[i] += w * src[i];
        }
    }
    target.Store();
}

}  // namespace Tavrin::Proc::Metal
