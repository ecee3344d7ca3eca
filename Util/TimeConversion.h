#pragma once
// Microseconds of the engine to and from the QTime of time fields: whole milliseconds,
// rounded to the nearest (halves away from zero), held inside one day.
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tavrin::Util {

inline QTime AvTimeToQTime(std::int64_t microseconds)
{
    constexpr std::int64_t lastMs = 24LL * 3600 * 1000 - 1;
    const auto ms = static_cast<std::int64_t>(std::llround(static_cast<double>(microseconds) / 1000.0));
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::clamp<std::int64_t>(ms, 0, lastMs)));
}

inline std::int64_t QTimeToAvTime(const QTime& time)
{
    return time.isValid() ? static_cast<std::int64_t>(time.msecsSinceStartOfDay()) * 1000 : 0;
}

}  // namespace Tavrin::Util
