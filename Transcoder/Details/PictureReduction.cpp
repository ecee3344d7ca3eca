#include "Transcoder/Details/PictureReduction.h"

extern "C" {
#include <libavutil/avconfig.h>
#include <libavutil/common.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <new>
#include <vector>

namespace Tavrin::Details {
namespace {

using Engine::Details::FramePtr;

// Weights of one axis add up to this; a source sample times it is a sample of the sums.
constexpr int kUnit = 256;
// The rows are worked through in blocks of this many samples: loops of a fixed length are
// the ones the compiler turns into vector code at the optimisation level we build with.
constexpr std::size_t kBlock = 16;

// An axis of a plane from source samples to target samples (target == source keeps it as
// it is). A reduced one goes through a grid of 2 target samples: in units of 1/(2 target) of
// a source sample, grid sample j covers [j source, (j + 1) source).
struct GridAxis {
    int source = 0;
    int target = 0;

    GridAxis(int from, int to) : source(from), target(std::min(from, to)) {}
    bool Reduced() const { return target < source; }
    // The grid samples the taps 1 3 3 1 of target sample d read, held at the edges.
    int Grid(int d, int k) const { return std::clamp(2 * d - 1 + k, 0, 2 * target - 1); }

    // f(first, last, begin, end): the source samples a grid sample touches, and its bounds.
    template <typename F>
    void ForEachGridSample(F f) const
    {
        const int n = 2 * target;
        for (int j = 0; j < n; ++j) {
            const std::int64_t begin = static_cast<std::int64_t>(j) * source;
            const std::int64_t end = begin + source;
            f(static_cast<int>(begin / n), static_cast<int>((end - 1) / n), begin, end);
        }
    }
};

// Down: weights rounded to add up to kUnit, for the 16-bit products of the row sums.
struct Axis : GridAxis {
    struct Span {
        int first = 0;
        int count = 0;
        std::size_t offset = 0;  // of its weights
    };
    std::vector<Span> spans;
    std::vector<std::uint16_t> weights;

    Axis(int from, int to) : GridAxis(from, to)
    {
        if (!Reduced())
            return;
        const int n = 2 * target;
        ForEachGridSample([&](int first, int last, std::int64_t begin, std::int64_t end) {
            spans.push_back(Span{first, last - first + 1, weights.size()});
            int before = 0;
            for (int i = first; i <= last; ++i) {
                const std::int64_t covered = std::min<std::int64_t>(end, static_cast<std::int64_t>(i + 1) * n) - begin;
                // Rounded running totals, so the weights add up to exactly kUnit.
                const int upTo = static_cast<int>((covered * 2 * kUnit + source) / (2 * source));
                weights.push_back(static_cast<std::uint16_t>(upTo - before));
                before = upTo;
            }
        });
    }
};

// Across: exact weights. Whole pixels inside a grid sample weigh 2 target alike, so they
// are summed unweighted and only the two end pixels are multiplied.
struct Across : GridAxis {
    struct Span {
        int first = 0;                 // the first pixel touched
        int inner = 0;                 // whole pixels after it
        std::uint32_t firstWeight = 0;
        std::uint32_t lastWeight = 0;  // of the pixel after the inner ones; 0 when none
    };
    std::uint32_t whole = 0;  // the weight of a whole pixel
    double scale = 0;         // from the 1 3 3 1 sum of grid samples to a sample
    std::vector<Span> spans;

    Across(int from, int to) : GridAxis(from, to)
    {
        if (!Reduced())
            return;
        const int n = 2 * target;
        whole = static_cast<std::uint32_t>(n);
        scale = 1.0 / (8.0 * source * kUnit);
        ForEachGridSample([&](int first, int last, std::int64_t begin, std::int64_t end) {
            Span s;
            s.first = first;
            if (first == last) {
                s.firstWeight = static_cast<std::uint32_t>(source);
            } else {
                s.firstWeight = static_cast<std::uint32_t>(static_cast<std::int64_t>(first + 1) * n - begin);
                s.inner = last - first - 1;
                s.lastWeight = static_cast<std::uint32_t>(end - static_cast<std::int64_t>(last) * n);
            }
            spans.push_back(s);
        });
    }
};

// Scratch rows kept by each thread from one picture to the next (grown, never shrunk): a
// fresh block this large comes from the kernel a page at a time, and on some machines
// faulting those pages in costs more than the reduction itself. Slot tells apart two of one
// type in one function.
template <typename T, int Slot>
std::vector<T>& Scratch(std::size_t n)
{
    thread_local std::vector<T> kept;
    if (kept.size() < n)
        kept.resize(n);
    return kept;
}

// Sums of 8-bit samples fit 16 bits (255 * kUnit); of 16-bit samples, 32.
template <typename Sample>
struct Wide;
template <>
struct Wide<std::uint8_t> {
    using Row = std::uint16_t;    // a sample times kUnit
    using Total = std::uint64_t;  // across: times kUnit, the source width and 8
};
template <>
struct Wide<std::uint16_t> {
    using Row = std::uint32_t;
    using Total = std::uint64_t;
};

template <bool Swap, typename Sample>
inline Sample Load(Sample s)
{
    if constexpr (Swap)
        return static_cast<Sample>(__builtin_bswap16(s));
    else
        return s;
}

template <bool Swap, typename Row, typename Sample>
void SetRow(Row* __restrict acc, const Sample* __restrict row, unsigned weight, std::size_t n)
{
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (std::size_t j = 0; j < kBlock; ++j)
            acc[i + j] = static_cast<Row>(weight * Load<Swap>(row[i + j]));
    for (; i < n; ++i)
        acc[i] = static_cast<Row>(weight * Load<Swap>(row[i]));
}

template <bool Swap, typename Row, typename Sample>
void AddRow(Row* __restrict acc, const Sample* __restrict row, unsigned weight, std::size_t n)
{
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (std::size_t j = 0; j < kBlock; ++j)
            acc[i + j] = static_cast<Row>(acc[i + j] + weight * Load<Swap>(row[i + j]));
    for (; i < n; ++i)
        acc[i] = static_cast<Row>(acc[i] + weight * Load<Swap>(row[i]));
}

// out = (a + 3 (b + c) + d) / 8, rounded; 32 bits hold eight row sums of either sample size.
template <typename Row, typename Total>
void CombineRows(Row* __restrict out, const Row* __restrict a, const Row* __restrict b, const Row* __restrict c,
                 const Row* __restrict d, std::size_t n)
{
    auto one = [&](std::size_t i) {
        out[i] = static_cast<Row>((Total{a[i]} + 3 * (Total{b[i]} + c[i]) + d[i] + 4) >> 3);
    };
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (std::size_t j = 0; j < kBlock; ++j)
            one(i + j);
    for (; i < n; ++i)
        one(i);
}

template <bool Swap, typename Sample>
inline void Store(Sample* p, std::uint64_t v)
{
    *p = Load<Swap>(static_cast<Sample>(v));
}

// Per channel of a pixel of Step samples, in registers: a loop over the channels would keep
// them in memory.
template <int Step, typename Total>
struct Pixel {
    Total s0 = 0, s1 = 0, s2 = 0, s3 = 0;

    template <typename In>
    void Add(const In* in)
    {
        s0 += in[0];
        if constexpr (Step > 1)
            s1 += in[1];
        if constexpr (Step > 2)
            s2 += in[2];
        if constexpr (Step > 3)
            s3 += in[3];
    }
    template <typename In>
    void Add(Total w, const In* in)
    {
        s0 += w * in[0];
        if constexpr (Step > 1)
            s1 += w * in[1];
        if constexpr (Step > 2)
            s2 += w * in[2];
        if constexpr (Step > 3)
            s3 += w * in[3];
    }
    template <typename F>
    void Each(F f) const
    {
        f(0, s0);
        if constexpr (Step > 1)
            f(1, s1);
        if constexpr (Step > 2)
            f(2, s2);
        if constexpr (Step > 3)
            f(3, s3);
    }
};

// One row of sums (samples times kUnit) to one output row, across.
template <int Step, bool Swap, typename Sample>
void ReduceAcross(const typename Wide<Sample>::Row* row, const Across& x, std::vector<typename Wide<Sample>::Total>& grid,
                  Sample* out)
{
    using Total = typename Wide<Sample>::Total;
    if (!x.Reduced()) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(x.source) * Step; ++i)
            Store<Swap>(out + i, (Total{row[i]} + kUnit / 2) / kUnit);
        return;
    }
    Total* g = grid.data();
    for (const Across::Span& s : x.spans) {
        const auto* in = row + static_cast<std::size_t>(s.first) * Step;
        Pixel<Step, Total> inner;
        for (int k = 1; k <= s.inner; ++k)
            inner.Add(in + static_cast<std::size_t>(k) * Step);
        Pixel<Step, Total> ends;
        ends.Add(s.firstWeight, in);
        if (s.lastWeight)
            ends.Add(s.lastWeight, in + static_cast<std::size_t>(s.inner + 1) * Step);
        inner.Each([&](int c, Total v) { g[c] = v * x.whole; });
        ends.Each([&](int c, Total v) { g[c] += v; });
        g += Step;
    }
    for (int d = 0; d < x.target; ++d, out += Step) {
        Pixel<Step, Total> sum;
        if (d > 0 && d + 1 < x.target) {
            const Total* t = grid.data() + static_cast<std::size_t>(2 * d - 1) * Step;
            sum.Add(1, t);
            sum.Add(3, t + Step);
            sum.Add(3, t + 2 * Step);
            sum.Add(1, t + 3 * Step);
        } else {
            for (int k = 0; k < 4; ++k)
                sum.Add(k == 0 || k == 3 ? 1 : 3, grid.data() + static_cast<std::size_t>(x.Grid(d, k)) * Step);
        }
        // Through a double: the divisor is no power of two, and a sum stays below 2^53.
        sum.Each([&](int c, Total v) { Store<Swap>(out + c, static_cast<Total>(static_cast<double>(v) * x.scale + 0.5)); });
    }
}

struct Plane {
    std::uint8_t* data;
    int linesize;
    int width;   // in pixels of the plane
    int height;
};

// The vertical pass of 8-bit rows: acc = Count rows times their weights, summed in registers
// and written once.
using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U16x16 = std::uint16_t __attribute__((vector_size(32)));

// By reference: a 32-byte vector passed by value would depend on the instruction set.
inline void AddWidened(U16x16& to, const std::uint8_t* p, std::uint16_t weight)
{
    U8x16 v;
    std::memcpy(&v, p, sizeof v);
    to += __builtin_convertvector(v, U16x16) * weight;
}

template <int Count>
void SumRows(std::uint16_t* __restrict acc, const std::uint8_t* first, std::ptrdiff_t linesize, const std::uint16_t* weights,
             std::size_t n)
{
    const std::uint8_t* r[Count];
    std::uint16_t w[Count];
#pragma GCC unroll 8
    for (int k = 0; k < Count; ++k) {
        r[k] = first + k * linesize;
        w[k] = weights[k];
    }
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        U16x16 t{};
#pragma GCC unroll 8
        for (int k = 0; k < Count; ++k)
            AddWidened(t, r[k] + i, w[k]);
        std::memcpy(acc + i, &t, sizeof t);
    }
    for (; i < n; ++i) {
        unsigned v = 0;
        for (int k = 0; k < Count; ++k)
            v += w[k] * r[k][i];
        acc[i] = static_cast<std::uint16_t>(v);
    }
}

void SumRowsOf(std::uint16_t* acc, const std::uint8_t* first, std::ptrdiff_t linesize, const std::uint16_t* weights, int count,
               std::size_t n)
{
    switch (count) {
    case 1: return SumRows<1>(acc, first, linesize, weights, n);
    case 2: return SumRows<2>(acc, first, linesize, weights, n);
    case 3: return SumRows<3>(acc, first, linesize, weights, n);
    case 4: return SumRows<4>(acc, first, linesize, weights, n);
    case 5: return SumRows<5>(acc, first, linesize, weights, n);
    default:
        SumRows<6>(acc, first, linesize, weights, n);
        for (int k = 6; k < count; ++k)
            AddRow<false>(acc, first + k * linesize, weights[k], n);
    }
}

// Grid row j of a plane's rows, reduced down: its source rows times their weights.
template <bool Swap, typename Row, typename Sample>
void MakeGridRow(Row* acc, const Axis& y, int j, const Plane& from, std::size_t n)
{
    const Axis::Span& s = y.spans[static_cast<std::size_t>(j)];
    const std::uint16_t* w = &y.weights[s.offset];
    const std::uint8_t* first = from.data + static_cast<std::ptrdiff_t>(s.first) * from.linesize;
    if constexpr (std::is_same_v<Sample, std::uint8_t>) {
        SumRowsOf(acc, first, from.linesize, w, s.count, n);
    } else {
        auto row = [&](int k) { return reinterpret_cast<const Sample*>(first + static_cast<std::ptrdiff_t>(k) * from.linesize); };
        SetRow<Swap>(acc, row(0), w[0], n);
        for (int k = 1; k < s.count; ++k)
            AddRow<Swap>(acc, row(k), w[k], n);
    }
}

template <int Step, bool Swap, typename Sample>
void ReducePlane(const Plane& from, const Plane& to)
{
    using Row = typename Wide<Sample>::Row;
    const Across x(from.width, to.width);
    const Axis y(from.height, to.height);
    const std::size_t n = static_cast<std::size_t>(from.width) * Step;
    auto sourceRow = [&](int i) {
        return reinterpret_cast<const Sample*>(from.data + static_cast<std::ptrdiff_t>(i) * from.linesize);
    };
    std::vector<Row>& ring = Scratch<Row, 0>(y.Reduced() ? 4 * n : 0);  // the last four rows of the doubled grid
    std::vector<Row>& row = Scratch<Row, 1>(n);
    std::vector<typename Wide<Sample>::Total>& grid
        = Scratch<typename Wide<Sample>::Total, 0>(x.Reduced() ? 2 * static_cast<std::size_t>(x.target) * Step : 0);
    int made = 0;  // doubled-grid rows in the ring so far
    for (int d = 0; d < y.target; ++d) {
        if (y.Reduced()) {
            for (; made <= y.Grid(d, 3); ++made)
                MakeGridRow<Swap, Row, Sample>(&ring[static_cast<std::size_t>(made % 4) * n], y, made, from, n);
            auto at = [&](int k) { return &ring[static_cast<std::size_t>(y.Grid(d, k) % 4) * n]; };
            CombineRows<Row, std::uint32_t>(row.data(), at(0), at(1), at(2), at(3), n);
        } else {
            SetRow<Swap>(row.data(), sourceRow(d), kUnit, n);
        }
        ReduceAcross<Step, Swap>(row.data(), x, grid,
                                 reinterpret_cast<Sample*>(to.data + static_cast<std::ptrdiff_t>(d) * to.linesize));
    }
}

// Four output rows at once, one per lane of a vector: across, every row of a plane takes the
// same steps with the same weights, which one row at a time are scalar work on short runs.
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using I32x4 = std::int32_t __attribute__((vector_size(16)));
// Floats hold the row sums exactly and the weighted sums across to 24 bits: far finer than
// the half a level that the last rounding needs.
using F32x4 = float __attribute__((vector_size(16)));
constexpr int kLanes = 4;

inline U16x8 LoadRow(const std::uint16_t* p)
{
    U16x8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// (x + y + 1) / 2 of unsigned 16-bit lanes, without leaving 16 bits.
inline U16x8 MeanOf(U16x8 x, U16x8 y)
{
    return (x | y) - ((x ^ y) >> 1);
}

// lanes[i] = the four rows' sample i, each (a + 3 (b + c) + d) / 8 of its four grid rows.
void CombineToLanes(F32x4* __restrict lanes, const std::uint16_t* const (&at)[kLanes][4], std::size_t n)
{
    constexpr std::size_t kStep = 8;
    std::size_t i = 0;
    U16x8 o[kLanes];
    for (; i + kStep <= n; i += kStep) {
        for (int r = 0; r < kLanes; ++r) {
            const U16x8 q = MeanOf(LoadRow(at[r][1] + i), LoadRow(at[r][2] + i));
            o[r] = MeanOf(MeanOf(MeanOf(LoadRow(at[r][0] + i), LoadRow(at[r][3] + i)), q), q);
        }
        // Each sample beside a zero reads as a 32-bit lane on a little-endian machine.
        static_assert(!AV_HAVE_BIGENDIAN, "the lanes are read in little-endian order");
        const U16x8 zero{};
        const U16x8 lo01 = __builtin_shufflevector(o[0], o[1], 0, 8, 1, 9, 2, 10, 3, 11);
        const U16x8 hi01 = __builtin_shufflevector(o[0], o[1], 4, 12, 5, 13, 6, 14, 7, 15);
        const U16x8 lo23 = __builtin_shufflevector(o[2], o[3], 0, 8, 1, 9, 2, 10, 3, 11);
        const U16x8 hi23 = __builtin_shufflevector(o[2], o[3], 4, 12, 5, 13, 6, 14, 7, 15);
        // Samples 0 and 1, 2 and 3, ... with the four rows' values side by side.
        const U16x8 pairs[4] = {
            __builtin_shufflevector(lo01, lo23, 0, 1, 8, 9, 2, 3, 10, 11),
            __builtin_shufflevector(lo01, lo23, 4, 5, 12, 13, 6, 7, 14, 15),
            __builtin_shufflevector(hi01, hi23, 0, 1, 8, 9, 2, 3, 10, 11),
            __builtin_shufflevector(hi01, hi23, 4, 5, 12, 13, 6, 7, 14, 15),
        };
        for (int k = 0; k < 4; ++k) {
            const U16x8 first = __builtin_shufflevector(pairs[k], zero, 0, 8, 1, 9, 2, 10, 3, 11);
            const U16x8 second = __builtin_shufflevector(pairs[k], zero, 4, 12, 5, 13, 6, 14, 7, 15);
            I32x4 a, b;
            std::memcpy(&a, &first, sizeof a);
            std::memcpy(&b, &second, sizeof b);
            lanes[i + 2 * k] = __builtin_convertvector(a, F32x4);
            lanes[i + 2 * k + 1] = __builtin_convertvector(b, F32x4);
        }
    }
    for (; i < n; ++i) {
        F32x4 v;
        for (int r = 0; r < kLanes; ++r) {
            const unsigned q = (at[r][1][i] + at[r][2][i] + 1u) >> 1;
            const unsigned p = (at[r][0][i] + at[r][3][i] + 1u) >> 1;
            v[r] = static_cast<float>((((p + q + 1u) >> 1) + q + 1u) >> 1);
        }
        lanes[i] = v;
    }
}

// The four rows across, as ReduceAcross does one: to the grid, then 1 3 3 1.
template <int Step>
void AcrossLanes(const F32x4* lanes, const Across& x, std::vector<F32x4>& grid, std::uint8_t* const (&out)[kLanes])
{
    F32x4* g = grid.data();
    const auto whole = static_cast<float>(x.whole);
    for (const Across::Span& s : x.spans) {
        const F32x4* in = lanes + static_cast<std::size_t>(s.first) * Step;
        const auto firstWeight = static_cast<float>(s.firstWeight);
        const auto lastWeight = static_cast<float>(s.lastWeight);
        const F32x4* last = in + static_cast<std::size_t>(s.inner + 1) * Step;
        for (int c = 0; c < Step; ++c) {
            F32x4 inner{};
            for (int k = 1; k <= s.inner; ++k)
                inner += in[static_cast<std::size_t>(k) * Step + c];
            // A last weight of 0 may read one pixel past the row's end: the lanes have room.
            g[c] = inner * whole + in[c] * firstWeight + last[c] * lastWeight;
        }
        g += Step;
    }
    const auto scale = static_cast<float>(x.scale);
    for (int d = 0; d < x.target; ++d) {
        const F32x4* t[4];
        for (int k = 0; k < 4; ++k)
            t[k] = grid.data() + static_cast<std::size_t>(x.Grid(d, k)) * Step;
        for (int c = 0; c < Step; ++c) {
            const F32x4 sum = t[0][c] + 3.0F * (t[1][c] + t[2][c]) + t[3][c];
            const I32x4 v = __builtin_convertvector(sum * scale + 0.5F, I32x4);
            for (int r = 0; r < kLanes; ++r)
                if (out[r])
                    out[r][static_cast<std::size_t>(d) * Step + c] = static_cast<std::uint8_t>(v[r]);
        }
    }
}

// 8-bit samples, both axes reduced.
template <int Step>
void ReducePlaneInLanes(const Plane& from, const Plane& to)
{
    const Across x(from.width, to.width);
    const Axis y(from.height, to.height);
    const std::size_t n = static_cast<std::size_t>(from.width) * Step;
    // The grid rows four output rows read: 2 d - 1 to 2 (d + 3) + 2.
    constexpr int kRing = 12;
    std::vector<std::uint16_t>& ring = Scratch<std::uint16_t, 2>(kRing * n);
    std::vector<F32x4>& lanes = Scratch<F32x4, 0>(n + Step);
    std::fill(lanes.begin() + static_cast<std::ptrdiff_t>(n), lanes.begin() + static_cast<std::ptrdiff_t>(n + Step), F32x4{});
    std::vector<F32x4>& grid = Scratch<F32x4, 1>(2 * static_cast<std::size_t>(x.target) * Step);
    int made = 0;
    for (int d0 = 0; d0 < y.target; d0 += kLanes) {
        const std::uint16_t* at[kLanes][4];
        std::uint8_t* out[kLanes];
        for (int r = 0; r < kLanes; ++r) {
            // Past the last row, a lane repeats it and writes nothing.
            const int d = std::min(d0 + r, y.target - 1);
            out[r] = d0 + r < y.target ? to.data + static_cast<std::ptrdiff_t>(d) * to.linesize : nullptr;
            for (; made <= y.Grid(d, 3); ++made)
                MakeGridRow<false, std::uint16_t, std::uint8_t>(&ring[static_cast<std::size_t>(made % kRing) * n], y, made, from, n);
            for (int k = 0; k < 4; ++k)
                at[r][k] = &ring[static_cast<std::size_t>(y.Grid(d, k) % kRing) * n];
        }
        CombineToLanes(lanes.data(), at, n);
        AcrossLanes<Step>(lanes.data(), x, grid, out);
    }
}

template <bool Swap, typename Sample>
void ReducePlaneOfStep(int step, const Plane& from, const Plane& to)
{
    if constexpr (std::is_same_v<Sample, std::uint8_t>) {
        if (from.width > to.width && from.height > to.height) {
            switch (step) {
            case 1: return ReducePlaneInLanes<1>(from, to);
            case 2: return ReducePlaneInLanes<2>(from, to);
            case 3: return ReducePlaneInLanes<3>(from, to);
            default: return ReducePlaneInLanes<4>(from, to);
            }
        }
    }
    switch (step) {
    case 1: return ReducePlane<1, Swap, Sample>(from, to);
    case 2: return ReducePlane<2, Swap, Sample>(from, to);
    case 3: return ReducePlane<3, Swap, Sample>(from, to);
    default: return ReducePlane<4, Swap, Sample>(from, to);
    }
}

// How the samples of a pixel format lie, when every one is a whole byte or a whole 16-bit
// word and the samples of a plane repeat at one step.
struct Layout {
    int sampleBytes = 0;
    int planes = 0;
    std::array<int, 4> step{};          // samples from one pixel to the next, per plane
    std::array<bool, 4> subsampled{};   // holds chroma at the format's chroma resolution
};

bool Describe(const AVPixFmtDescriptor* desc, Layout& layout)
{
    constexpr std::uint64_t kUnusable = AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL
        | AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BAYER;
    if (!desc || (desc->flags & kUnusable) || desc->nb_components == 0)
        return false;
    for (int i = 0; i < desc->nb_components; ++i) {
        const AVComponentDescriptor& c = desc->comp[i];
        const int bytes = c.depth == 8 ? 1 : (c.depth > 8 && c.depth <= 16 ? 2 : 0);
        if (bytes == 0 || c.shift != 0 || c.step % bytes != 0 || c.offset % bytes != 0 || c.plane < 0 || c.plane > 3)
            return false;
        if (layout.sampleBytes != 0 && layout.sampleBytes != bytes)
            return false;
        layout.sampleBytes = bytes;
        const int step = c.step / bytes;
        int& planeStep = layout.step[static_cast<std::size_t>(c.plane)];
        if (step < 1 || step > 4 || (planeStep != 0 && planeStep != step))
            return false;
        planeStep = step;
        // As libavutil sizes planes: those of the second and third component are chroma.
        if ((i == 1 || i == 2) && c.plane != desc->comp[0].plane)
            layout.subsampled[static_cast<std::size_t>(c.plane)] = true;
        layout.planes = std::max(layout.planes, c.plane + 1);
    }
    for (int p = 0; p < layout.planes; ++p)
        if (layout.step[static_cast<std::size_t>(p)] == 0)
            return false;
    return true;
}

}  // namespace

FramePtr ReducePicture(const AVFrame& source, int width, int height)
{
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0 || (width >= source.width && height >= source.height))
        return nullptr;
    const auto format = static_cast<AVPixelFormat>(source.format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    Layout layout;
    if (!Describe(desc, layout) || source.hw_frames_ctx)
        return nullptr;

    FramePtr out = Engine::Details::MakeFrame();
    out->format = format;
    out->width = std::min(width, source.width);
    out->height = std::min(height, source.height);
    if (av_frame_get_buffer(out.get(), 0) < 0)
        throw std::bad_alloc();
    out->sample_aspect_ratio = source.sample_aspect_ratio;
    out->color_range = source.color_range;
    out->colorspace = source.colorspace;
    out->color_primaries = source.color_primaries;
    out->color_trc = source.color_trc;
    out->chroma_location = source.chroma_location;

    const bool bigEndian = (desc->flags & AV_PIX_FMT_FLAG_BE) != 0;
    const bool swap = layout.sampleBytes == 2 && bigEndian != (AV_HAVE_BIGENDIAN != 0);
    for (int p = 0; p < layout.planes; ++p) {
        const auto i = static_cast<std::size_t>(p);
        const int sx = layout.subsampled[i] ? desc->log2_chroma_w : 0;
        const int sy = layout.subsampled[i] ? desc->log2_chroma_h : 0;
        const Plane from{source.data[i], source.linesize[i], AV_CEIL_RSHIFT(source.width, sx), AV_CEIL_RSHIFT(source.height, sy)};
        const Plane to{out->data[i], out->linesize[i], AV_CEIL_RSHIFT(out->width, sx), AV_CEIL_RSHIFT(out->height, sy)};
        if (layout.sampleBytes == 1)
            ReducePlaneOfStep<false, std::uint8_t>(layout.step[i], from, to);
        else if (swap)
            ReducePlaneOfStep<true, std::uint16_t>(layout.step[i], from, to);
        else
            ReducePlaneOfStep<false, std::uint16_t>(layout.step[i], from, to);
    }
    return out;
}

}  // namespace Tavrin::Details
