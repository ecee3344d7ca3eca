/*
 * Reports the crop and rotate tools' marks in the closing event; sizes and the preset go as a
 * value or "default", clicks as YES or NO.
 */
#include "src/Applications/Ostrane/Statistics/Editor/CropRotateStatisticsHandler.h"

namespace Tavrin::Converter {

CropRotateStatisticsHandler& CropRotateStatisticsHandler::GetInstance()
{
    static CropRotateStatisticsHandler instance;
    return instance;
}

void CropRotateStatisticsHandler::FillStatistics(std::map<std::string, std::string>& parameters)
{
    parameters["MAINTAIN_ASPECT_RATIO_CHECKED"] = Flag(m_keepAspect);
    parameters["WIDTH_CHANGED"] = Numeric(m_width);
    parameters["HEIGTH_CHANGED"] = Numeric(m_height);
    parameters["CROP_PRESET_CHOSEN"] = Text(m_preset);
    parameters["CROP_ORIENTATION_CLICKED"] = Flag(m_orientation);
    parameters["ROTATE_CLOCKWISE_CLICKED"] = Flag(m_clockwise);
    parameters["ROTATE_COUNTERCLOCKWISE_CLICKED"] = Flag(m_counterClockwise);
    parameters["FLIP_HORIZONTALLY_CLICKED"] = Flag(m_flipHorizontally);
    parameters["FLIP_VERTICALLY_CLICKED"] = Flag(m_flipVertically);
}

// Runs on Reset as well as on close, so the marks left out here outlive both. A preset once chosen
// is sent with each later event until another replaces it.
void CropRotateStatisticsHandler::ClearStatistics()
{
    m_width.reset();
    m_height.reset();
    m_clockwise = m_counterClockwise = m_flipHorizontally = m_flipVertically = false;
}

}  // namespace Tavrin::Converter
