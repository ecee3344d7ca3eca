#pragma once
// Drives the time ruler: its bounds, its zoom window and its format ("mm:ss.zzz" up to a
// minute, "mm:ss" above, with "hh:" in front from an hour).
#include "Gui/Adapters/ITimeScale.h"

#include <memory>

namespace Tavrin::Converter::AIUpscaling::Adapters {

class IAIUpscalingTimeScalePresenter {
public:
    virtual void SetTimeBounds(std::int64_t minUs, std::int64_t maxUs) = 0;
    virtual ~IAIUpscalingTimeScalePresenter() = default;
};

class AIUpscalingTimeScalePresenter : public IAIUpscalingTimeScalePresenter {
public:
    explicit AIUpscalingTimeScalePresenter(std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> ruler);
    void SetTimeBounds(std::int64_t minUs, std::int64_t maxUs) override;
    std::int64_t GetZoomWindowSize() const { return m_end - m_start; }
    static QString FormatFor(std::int64_t zoomUs, std::int64_t boundsUs);

private:
    std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> m_ruler;
    std::int64_t m_start = 0, m_end = 0, m_min = 0, m_max = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
