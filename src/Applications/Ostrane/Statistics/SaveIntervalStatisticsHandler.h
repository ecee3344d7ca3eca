#pragma once
// Reports a fragment save of the cut editor as a conversion of the statistics hub, marked as
// coming from the trim editor. The hub is installed once for all instances and held weakly,
// so no instance keeps it alive and none can take it from the others. GUI thread.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin {
class DataItem;
class StatisticsHandler;
}  // namespace Tavrin

namespace Tavrin::Converter::Adapters {

class SaveIntervalStatisticsHandler {
public:
    // The edited item's active data item (or null), and whether it saves without re-encoding.
    SaveIntervalStatisticsHandler(std::function<std::shared_ptr<DataItem>()> activeItem,
                                  std::function<bool(const DataItem&)> losslessSupported);

    static void AddStatisticsHandler(const std::shared_ptr<Tavrin::StatisticsHandler>& handler);

    void OnSaveStarted();
    void OnSaveCompleted(bool success);

private:
    std::function<std::shared_ptr<DataItem>()> m_activeItem;
    std::function<bool(const DataItem&)> m_losslessSupported;
};

}  // namespace Tavrin::Converter::Adapters
