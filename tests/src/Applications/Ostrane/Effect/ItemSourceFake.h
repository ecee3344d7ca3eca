#pragma once
// The items an editor works on, by uid, without a conversion model; changes are not told.
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

namespace Tavrin::Test {

class ItemSourceFake : public IDataItemSourceChangeable {
public:
    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
    {
        const auto it = items.find(uid);
        return it == items.end() ? nullptr : it->second;
    }
    void NotifyItemChanged(std::uint32_t) override {}
    std::map<std::uint32_t, std::shared_ptr<DataItem>> items;
};

// The editor over source's items: Apply asks nothing, and no alert is shown.
inline std::unique_ptr<EffectMediator> QuietEditorOver(IDataItemSourceChangeable& source)
{
    EffectController::Services services;
    services.askApply = [] { return 0; };
    services.alert = [](const QString&, const QString&) {};
    return std::make_unique<EffectMediator>(source, services);
}

}  // namespace Tavrin::Test
