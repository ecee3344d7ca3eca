/*
 * Takes the readable system name and the kernel version from Qt, replacing values already under
 * those two keys.
 */
#include "App/Tracking/Fillers/WorkStationFeaturesFiller.h"

#include <QString>
#include <QSysInfo>

namespace Tavrin::Tracking::Fillers {

void WorkStationFeaturesFiller::appendParams(std::map<std::string, std::string>& params)
{
    params["OS"] = QSysInfo::prettyProductName().toStdString();
    params["KERNEL"] = QSysInfo::kernelVersion().toStdString();
}

}  // namespace Tavrin::Tracking::Fillers
