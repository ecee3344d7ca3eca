#pragma once
// A time ruler: the whole span, the shown window and the label formats (QTime notation).
#include <QString>

#include <cstdint>

namespace Tavrin::Gui::Adapters {

class ITimeScale {
public:
    virtual ~ITimeScale() = default;
    virtual void SetTimeBounds(std::int64_t min, std::int64_t max) = 0;
    virtual void SetZoomWindow(std::int64_t start, std::int64_t end) = 0;
    virtual void SetMajorLabelFormat(const QString& format) = 0;
    virtual void SetMinorLabelFormat(const QString& format) = 0;
};

}  // namespace Tavrin::Gui::Adapters
