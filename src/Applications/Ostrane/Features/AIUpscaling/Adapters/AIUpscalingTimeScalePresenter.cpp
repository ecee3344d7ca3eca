/*
 * Passes a time range in microseconds to the ruler, zooms it to the whole range and picks the
 * label format from its length.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingTimeScalePresenter.h"

namespace Tavrin::Converter::AIUpscaling::Adapters {

AIUpscalingTimeScalePresenter::AIUpscalingTimeScalePresenter(std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> ruler) : m_ruler(std::move(ruler)) {}

QString AIUpscalingTimeScalePresenter::FormatFor(std::int64_t zoomUs, std::int64_t boundsUs)
{
    // Exactly 60000000 us still shows milliseconds. A full view of 90 minutes, 5400000000 us,
    // gives "hh:mm:ss".
    QString format = zoomUs <= 60000000 ? "mm:ss.zzz" : "mm:ss";
    if (boundsUs >= 3600000000LL)
        format.prepend("hh:");
    return format;
}

void AIUpscalingTimeScalePresenter::SetTimeBounds(std::int64_t minUs, std::int64_t maxUs)
{
    // Stored before the null test, so GetZoomWindowSize is right even without a ruler.
    m_min = m_start = minUs;
    m_max = m_end = maxUs;
    if (!m_ruler)
        return;
    m_ruler->SetTimeBounds(minUs, maxUs);
    m_ruler->SetZoomWindow(minUs, maxUs);
    const QString format = FormatFor(m_end - m_start, m_max - m_min);
    m_ruler->SetMajorLabelFormat(format);
    m_ruler->SetMinorLabelFormat(format);
}

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
