#pragma once
// Small value types of frame and stream descriptions.
#include <cstdint>

namespace Tavrin::Conf {

// A frame size with its pixel (or display) aspect x:y; the engine passes the last two
// through as it gets them.
struct FrameInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t aspectX = 0;
    std::uint32_t aspectY = 0;

    friend bool operator==(const FrameInfo& a, const FrameInfo& b)
    {
        return a.width == b.width && a.height == b.height && a.aspectX == b.aspectX && a.aspectY == b.aspectY;
    }
    friend bool operator!=(const FrameInfo& a, const FrameInfo& b) { return !(a == b); }
};

// A ratio such as a frame rate (30000/1001). den 0 means unknown.
struct Rational {
    std::int64_t num = 0;
    std::int64_t den = 0;

    bool IsValid() const { return num > 0 && den > 0; }
    double ToDouble() const { return den > 0 ? static_cast<double>(num) / static_cast<double>(den) : 0.0; }
    friend bool operator==(const Rational& a, const Rational& b) { return a.num == b.num && a.den == b.den; }
    friend bool operator!=(const Rational& a, const Rational& b) { return !(a == b); }
};

}  // namespace Tavrin::Conf
