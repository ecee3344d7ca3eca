/*
 * Converts between slider positions and bitrates by straight lines between fixed breakpoints.
 * Initialize places the breakpoints, and both directions then find the piece a value lies in and
 * interpolate there. Results are rounded to the nearest whole number, so bitrates lying between
 * two positions share the closer one.
 */
#include "src/Applications/Ostrane/QualityEditor/QualitySliderConverter.h"

#include <cmath>

namespace Tavrin::Converter {
namespace {

std::uint64_t RoundBitrate(double value) { return static_cast<std::uint64_t>(std::trunc(value + 0.5)); }

// Unsigned differences, as the bitrates are unsigned; converted afterwards.
double Difference(std::uint64_t a, std::uint64_t b) { return static_cast<double>(a - b); }

}  // namespace

void QualitySliderConverter::Initialize(int minPosition, int maxPosition, std::uint64_t minBitrate,
                                        std::uint64_t maxBitrate, std::uint64_t defaultBitrate)
{
    m_minPosition = minPosition;
    m_maxPosition = maxPosition;
    m_minBitrate = minBitrate;
    m_maxBitrate = maxBitrate;
    m_default = defaultBitrate;
    const std::int32_t range = maxPosition - minPosition;
    const double def = static_cast<double>(defaultBitrate);
    m_middle = minPosition + range / 2;
    // A minimum at or above a quarter of the default leaves the first piece without width, and one
    // at or above half removes the second too. For positions 0 to 100, a minimum of 8000 and a
    // default of 128000, the else branch applies: c is 16, so the quarter sits at 16, the half at
    // 32 and the middle at 50.
    if (static_cast<double>(minBitrate) >= 0.25 * def) {
        m_quarter = minPosition;
        m_half = static_cast<double>(minBitrate) >= 0.5 * def ? minPosition : minPosition + range / 4;
    } else {
        const std::int32_t c = range / 6;
        m_quarter = minPosition + c;
        m_half = minPosition + 2 * c;
    }
    // If the maximum does not exceed twice the default, the last piece vanishes and the fourth one
    // runs up to the end of the slider.
    m_double = 2 * defaultBitrate < maxBitrate ? m_middle + range / 4 : maxPosition;
}

std::uint64_t QualitySliderConverter::GetBitrate(int position) const
{
    if (position <= m_minPosition)
        return m_minBitrate;
    if (position >= m_maxPosition)
        return m_maxBitrate;
    const double def = static_cast<double>(m_default);
    double start = 0;
    double base = 0;
    double slope = 0;
    // A piece without width is never entered, because positions up to the minimum have already
    // returned; this keeps its zero width out of the division.
    if (position <= m_quarter) {
        start = m_minPosition;
        base = static_cast<double>(m_minBitrate);
        slope = (0.25 * def - base) / (m_quarter - m_minPosition);
    } else if (position <= m_half) {
        start = m_quarter;
        // The recursion ends quickly, since a breakpoint belongs to the piece below it, or is the
        // minimum position and returns at once.
        base = static_cast<double>(GetBitrate(m_quarter));
        slope = (0.5 * def - base) / (m_half - m_quarter);
    } else if (position <= m_middle) {
        start = m_half;
        base = static_cast<double>(GetBitrate(m_half));
        slope = (def - base) / (m_middle - m_half);
    } else if (position < m_double) {
        start = m_middle;
        base = def;
        // Whole bits per step on this piece.
        slope = static_cast<double>((GetBitrate(m_double) - m_default) /
                                    static_cast<std::uint64_t>(m_double - m_middle));
    } else {
        start = m_double;
        base = 2 * def;
        slope = (static_cast<double>(m_maxBitrate) - 2 * def) / (m_maxPosition - m_double);
    }
    return RoundBitrate((position - start) * slope + base);
}

int QualitySliderConverter::GetPosition(std::uint64_t bitrate) const
{
    if (bitrate <= m_minBitrate)
        return m_minPosition;
    if (bitrate >= m_maxBitrate)
        return m_maxPosition;
    const double b = static_cast<double>(bitrate);
    const double def = static_cast<double>(m_default);
    const double r = b / def;
    double pos = 0;
    // The piece is picked by the ratio to the default, not by position. In that example 179200 has
    // the ratio 1.4, and 51200 / 5120 steps past the middle lead back to 60.
    if (r < 0.25) {
        const double slope = Difference(GetBitrate(m_quarter), m_minBitrate) / (m_quarter - m_minPosition);
        pos = m_minPosition + Difference(bitrate, m_minBitrate) / slope;
    } else if (r < 0.5) {
        const double slope = Difference(GetBitrate(m_half), GetBitrate(m_quarter)) / (m_half - m_quarter);
        pos = m_quarter + (b - 0.25 * def) / slope;
    } else if (r < 1) {
        const double slope = Difference(GetBitrate(m_middle), GetBitrate(m_half)) / (m_middle - m_half);
        pos = m_half + (b - 0.5 * def) / slope;
    } else if (r < 2) {
        const double slope = Difference(GetBitrate(m_double), GetBitrate(m_middle)) / (m_double - m_middle);
        pos = m_middle + Difference(bitrate, m_default) / slope;
    } else {
        const double slope = Difference(m_maxBitrate, GetBitrate(m_double)) / (m_maxPosition - m_double);
        pos = m_double + Difference(bitrate, 2 * m_default) / slope;
    }
    return static_cast<int>(std::trunc(pos + 0.5));
}

}  // namespace Tavrin::Converter
