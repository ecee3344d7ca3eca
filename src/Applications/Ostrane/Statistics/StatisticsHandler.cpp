#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

#include <glog/logging.h>

namespace Tavrin {

StatisticsHandler::StatisticsHandler(IDataItemSource& items, const ioPath& dumpPath,
                                     const std::shared_ptr<App::ILaunchTypeProcessor>& launchType)
    : m_items(items), m_dumpPath(dumpPath), m_launchType(launchType)
{
}

StatisticsHandler::~StatisticsHandler() = default;

void StatisticsHandler::TrackConvertStarted(const TranscodingStatisticParameters& p)
{
    VLOG(1) << "Conversion started: " << p.validCheckedItemsCount << " of " << p.addedItemsCount << " items";
}

void StatisticsHandler::TrackAllTranscodingFinish(const TranscodingStatisticParameters& p)
{
    VLOG(1) << "Conversion finished: success " << p.success << ", stopped " << p.stopped << ", paused " << p.paused;
}

void StatisticsHandler::TrackStatOnTranscodingFinished(std::uint32_t firstUid)
{
    VLOG(1) << "Conversion finished, first item " << firstUid;
}

void StatisticsHandler::TrackExport(const std::string& module, bool success, const std::map<std::string, std::string>&)
{
    VLOG(1) << "Export by " << module << ": " << success;
}

}  // namespace Tavrin
