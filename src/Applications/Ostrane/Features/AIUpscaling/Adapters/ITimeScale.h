#pragma once
// The time ruler under a timeline. Times in microseconds; the format is a QTime pattern.
#include <QString>

#include <cstdint>

namespace Tavrin::Converter::Gui::Adapters {

class ITimeScale {
public:
    virtual void SetTimeBounds(std::int64_t minUs, std::int64_t maxUs) = 0;
    virtual void SetZoomWindow(std::int64_t startUs, std::int64_t endUs) = 0;
    virtual void SetTimeFormat(const QString& format) = 0;
    virtual ~ITimeScale() = default;
};

}  // namespace Tavrin::Converter::Gui::Adapters
