/*
 * Turns the start and end of a fragment save into the hub's conversion calls. Both callbacks lock
 * the shared hub and ask for the active item at that moment, and report nothing if either is gone.
 * The end report passes the item's uid, by which the hub looks the item up again.
 */
#include "src/Applications/Ostrane/Statistics/SaveIntervalStatisticsHandler.h"

#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

namespace Tavrin::Converter::Adapters {

namespace {
// A function-local static is built on first use, so a hub can be installed regardless of static
// initialisation order.
std::weak_ptr<Tavrin::StatisticsHandler>& CentralHandler()
{
    static std::weak_ptr<Tavrin::StatisticsHandler> handler;
    return handler;
}
}  // namespace

SaveIntervalStatisticsHandler::SaveIntervalStatisticsHandler(std::function<std::shared_ptr<DataItem>()> activeItem,
                                                             std::function<bool(const DataItem&)> losslessSupported)
    : m_activeItem(std::move(activeItem)), m_losslessSupported(std::move(losslessSupported))
{
}

void SaveIntervalStatisticsHandler::AddStatisticsHandler(const std::shared_ptr<Tavrin::StatisticsHandler>& handler)
{
    CentralHandler() = handler;
}

void SaveIntervalStatisticsHandler::OnSaveStarted()
{
    const auto central = CentralHandler().lock();
    const std::shared_ptr<DataItem> item = m_activeItem ? m_activeItem() : nullptr;
    if (!central || !item)
        return;
    Tavrin::StatisticsHandler::TranscodingStatisticParameters parameters;
    // Job type 2 is what the hub reports as a lossless cut; 0 sets none of its job flags.
    parameters.jobType = m_losslessSupported && m_losslessSupported(*item) ? 2 : 0;
    parameters.convertFromTrim = 1;
    central->TrackConvertStarted(parameters);
}

void SaveIntervalStatisticsHandler::OnSaveCompleted(bool success)
{
    const auto central = CentralHandler().lock();
    const std::shared_ptr<DataItem> item = m_activeItem ? m_activeItem() : nullptr;
    if (!central || !item)
        return;
    Tavrin::StatisticsHandler::TranscodingStatisticParameters parameters;
    parameters.itemUid = item->GetUid();
    parameters.success = success;
    parameters.convertFromTrim = 1;
    central->TrackTranscodingFinished(parameters);
}

}  // namespace Tavrin::Converter::Adapters
