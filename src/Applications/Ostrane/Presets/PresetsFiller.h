#pragma once
// Fills the presets panel's lists from the preset store: the group tiles of the device,
// video, audio and image pages with their tag maps, the user presets, the popular page
// (recently used presets, then defaults) and the search list. Owns the recently used
// history. GUI thread.
#include "ClientAPI/PresetStorage.h"
#include "src/Applications/Ostrane/Presets/IPresetsFiller.h"
#include "src/Applications/Ostrane/Presets/PresetItemCreator.h"

#include <memory>

namespace Tavrin {
namespace App {
class ISettingsManager;
}

class PresetsFiller : public IPresetsFiller {
public:
    // Empty settings mean the application's.
    explicit PresetsFiller(ClientAPI::PresetStoragePtr store, std::shared_ptr<App::ISettingsManager> settings = nullptr);
    ~PresetsFiller() override;

    void FillPresets(QListWidget* list, TagMap& map, PresetGroupType group, std::function<bool(std::string)> filter) override;
    void FillFeaturedList(QListWidget* list, std::vector<Conf::IPresetPtr> presets) override;
    void FillSearchList(QListWidget* list, std::vector<Conf::IPresetPtr> presets) override;
    PresetsHistoryManager* GetHistoryManager() override { return m_history.get(); }

    // Tops the list up with default presets not in it yet, up to the history length.
    void AppendDefaultPresets(const ClientAPI::PresetStoragePtr& store, std::vector<Conf::IPresetPtr>& presets) const;

private:
    ClientAPI::PresetStoragePtr m_store;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::unique_ptr<PresetItemCreator> m_itemCreator;
    std::unique_ptr<PresetsHistoryManager> m_history;
};

}  // namespace Tavrin
