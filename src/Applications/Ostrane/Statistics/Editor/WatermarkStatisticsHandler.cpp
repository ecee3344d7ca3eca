/*
 * Sends whether the image watermark was moved or its transparency changed, and lowers both marks
 * so that the next session starts from NO.
 */
#include "src/Applications/Ostrane/Statistics/Editor/WatermarkStatisticsHandler.h"

namespace Tavrin::Converter {

WatermarkStatisticsHandler& WatermarkStatisticsHandler::GetInstance()
{
    static WatermarkStatisticsHandler instance;
    return instance;
}

void WatermarkStatisticsHandler::FillStatistics(std::map<std::string, std::string>& parameters)
{
    parameters["WATERMARK_POSITION_CHANGED"] = Flag(m_watermarkMoved);
    parameters["WATERMARK_TRANSPARENCY_CHANGED"] = Flag(m_transparencyChanged);
}

void WatermarkStatisticsHandler::ClearStatistics()
{
    m_watermarkMoved = false;
    m_transparencyChanged = false;
}

}  // namespace Tavrin::Converter
