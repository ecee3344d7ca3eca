/*
 * Stores the stabiliser's edge cropping as a name and writes it into the closing event beside the
 * page's four numbers.
 */
#include "src/Applications/Ostrane/Statistics/Editor/StabilizationStatisticsHandler.h"

namespace Tavrin::Converter {

StabilizationStatisticsHandler& StabilizationStatisticsHandler::GetInstance()
{
    static StabilizationStatisticsHandler instance;
    return instance;
}

void StabilizationStatisticsHandler::SetEdgeCropping(int optimalZooming)
{
    switch (optimalZooming) {
    case 0: m_edgeCropping = "None"; break;
    case 1: m_edgeCropping = "Fixed"; break;
    case 2: m_edgeCropping = "Adaptive"; break;
    // An unknown number such as 3 is sent as "undefined", whereas "default" means that
    // SetEdgeCropping was not called since the last clear.
    default: m_edgeCropping = "undefined"; break;
    }
}

void StabilizationStatisticsHandler::FillStatistics(std::map<std::string, std::string>& parameters)
{
    parameters["ACCURACY_CHANGED"] = Numeric(m_accuracy);
    parameters["SHAKING_CHANGED"] = Numeric(m_shaking);
    parameters["RADIUS_CHANGED"] = Numeric(m_radius);
    parameters["SMOOTHING_CHANGED"] = Numeric(m_smoothing);
    parameters["EDGE_CROPPING_CHOSEN"] = Text(m_edgeCropping);
}

void StabilizationStatisticsHandler::ClearStatistics()
{
    // Emptying the marks, rather than setting them to 0, brings back "default" in the next event.
    m_accuracy.reset();
    m_shaking.reset();
    m_radius.reset();
    m_smoothing.reset();
    m_edgeCropping.reset();
}

}  // namespace Tavrin::Converter
