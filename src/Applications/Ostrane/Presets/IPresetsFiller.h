#pragma once
// Fills the presets panel's lists from the preset store and owns the recently used history.
// GUI thread.
#include "Conf/IPreset.h"
#include "src/Applications/Ostrane/Presets/PresetGroupType.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class QListWidget;

namespace Tavrin {

class PresetsHistoryManager;

class IPresetsFiller {
public:
    // Group tag to the ids of the presets carrying it, in store order.
    using TagMap = std::map<std::string, std::vector<std::string>>;

    virtual ~IPresetsFiller() = default;

    // Fills one of the pages 1..5 with the tags that pass the filter; for pages 1..4 the map is
    // rebuilt, for page 5 it is left untouched.
    virtual void FillPresets(QListWidget* list, TagMap& map, PresetGroupType group,
                             std::function<bool(std::string)> filter) = 0;
    // The popular page: the recently used presets (newest first), the given presets, then
    // default presets up to the history length.
    virtual void FillFeaturedList(QListWidget* list, std::vector<Conf::IPresetPtr> presets) = 0;
    // One row per preset.
    virtual void FillSearchList(QListWidget* list, std::vector<Conf::IPresetPtr> presets) = 0;
    // Never null; lives as long as the filler.
    virtual PresetsHistoryManager* GetHistoryManager() = 0;
};

}  // namespace Tavrin
