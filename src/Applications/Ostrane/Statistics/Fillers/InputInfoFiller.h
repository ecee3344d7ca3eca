#pragma once
// What the source of an item is: DVD or not, its container and the codec of each stream
// (at most 50 per kind). Holds the item weakly: a removed item adds nothing.
#include "App/Tracking/IDataFiller.h"
#include "Transcoder/ModelStreamInfo.h"

#include <memory>
#include <vector>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Tracking::Fillers {

void FillStreamsInfo(const std::vector<ModelStreamInfo>& streams, const std::string& prefix,
                     std::map<std::string, std::string>& params);

class InputInfoFiller : public IDataFiller {
public:
    explicit InputInfoFiller(std::weak_ptr<DataItem> item) : m_item(std::move(item)) {}
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    std::weak_ptr<DataItem> m_item;
};

}  // namespace Tavrin::Tracking::Fillers
