/*
 * Writes two facts about the processor into the event, replacing values already under those keys;
 * the thread count is "0" when the standard library cannot tell it.
 */
#include "App/Tracking/Fillers/AcceleratorsPropertiesFiller.h"

#include <QString>
#include <QSysInfo>

#include <thread>

namespace Tavrin::Tracking::Fillers {

void AcceleratorsPropertiesFiller::appendParams(std::map<std::string, std::string>& params)
{
    params["CPU_ARCHITECTURE"] = QSysInfo::currentCpuArchitecture().toStdString();
    params["CPU_THREADS"] = std::to_string(std::thread::hardware_concurrency());
}

}  // namespace Tavrin::Tracking::Fillers
