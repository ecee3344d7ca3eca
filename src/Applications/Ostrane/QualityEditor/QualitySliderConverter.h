#pragma once
// Maps the positions of a constant-bitrate quality slider to bitrates and back. The slider
// is cut into five linear pieces that meet at a quarter, half, once and twice the preset's
// own (default) bitrate, so the middle of the slider is always the default.
#include <cstdint>

namespace Tavrin::Converter {

class QualitySliderConverter {
public:
    // Must come before the other calls.
    void Initialize(int minPosition, int maxPosition, std::uint64_t minBitrate, std::uint64_t maxBitrate,
                    std::uint64_t defaultBitrate);
    std::uint64_t GetBitrate(int position) const;
    int GetPosition(std::uint64_t bitrate) const;

    int QuarterPosition() const { return m_quarter; }
    int HalfPosition() const { return m_half; }
    int MiddlePosition() const { return m_middle; }
    int DoublePosition() const { return m_double; }

private:
    std::int32_t m_quarter = 0;
    std::int32_t m_half = 0;
    std::int32_t m_middle = 0;
    std::int32_t m_double = 0;
    std::int32_t m_minPosition = 0;
    std::int32_t m_maxPosition = 0;
    std::uint64_t m_default = 0;
    std::uint64_t m_minBitrate = 0;
    std::uint64_t m_maxBitrate = 0;
};

}  // namespace Tavrin::Converter
