/*
 * Reports which caption properties were touched as YES or NO and forgets them when the session
 * closes or is reset.
 */
#include "src/Applications/Ostrane/Statistics/Editor/CaptionsStatisticsHandler.h"

namespace Tavrin::Converter {

CaptionsStatisticsHandler& CaptionsStatisticsHandler::GetInstance()
{
    static CaptionsStatisticsHandler instance;
    return instance;
}

void CaptionsStatisticsHandler::FillStatistics(std::map<std::string, std::string>& parameters)
{
    // These keys say WATERMARK, and position and transparency share theirs with
    // WatermarkStatisticsHandler; the event name, TEXT_WATERMARK_CLOSED or IMAGE_WATERMARK_CLOSED,
    // tells them apart.
    parameters["WATERMARK_POSITION_CHANGED"] = Flag(m_captionMoved);
    parameters["WATERMARK_FONT_CHANGED"] = Flag(m_fontChanged);
    parameters["WATERMARK_COLOR_CHANGED"] = Flag(m_colorChanged);
    parameters["WATERMARK_OUTLINE_CHANGED"] = Flag(m_outlineChanged);
    parameters["WATERMARK_TRANSPARENCY_CHANGED"] = Flag(m_transparencyChanged);
}

void CaptionsStatisticsHandler::ClearStatistics()
{
    m_captionMoved = false;
    m_fontChanged = false;
    m_colorChanged = false;
    m_outlineChanged = false;
    m_transparencyChanged = false;
}

}  // namespace Tavrin::Converter
