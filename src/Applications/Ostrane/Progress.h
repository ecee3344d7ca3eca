#pragma once
// Progress of a conversion: percent done, a value unused here (0), remaining seconds
// (negative while unknown).
#include <QMetaType>

#include <cstdint>

struct Progress {
    std::int32_t percent = 0;
    std::int64_t value = 0;
    std::int64_t remainingSeconds = -1;
};

Q_DECLARE_METATYPE(Progress)
