/*
 * Each fill empties its list first, then builds the rows from the store through one shared item
 * creator. Group pages go from tags to tiles and record in the caller's map which preset ids stand
 * behind each tag; user presets, the popular page and search results become one row per preset
 * instead. The popular page joins the stored history, the caller's presets and the defaults, in
 * that order. The history manager works on the same settings object as the filler, so both go by
 * the same history length.
 */
#include "src/Applications/Ostrane/Presets/PresetsFiller.h"

#include "App/Application.h"
#include "App/Settings/ISettingsManager.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Presets/InGroupItem.h"
#include "src/Applications/Ostrane/Presets/PresetsHistoryManager.h"

#include <QListWidget>

#include <glog/logging.h>

#include <algorithm>

namespace Tavrin {

// The history is built from m_settings, not from the parameter, which is empty or moved from by
// then; this relies on m_settings being declared before m_history.
PresetsFiller::PresetsFiller(ClientAPI::PresetStoragePtr store, std::shared_ptr<App::ISettingsManager> settings)
    : m_store(std::move(store)),
      m_settings(settings ? std::move(settings) : App::Application::GetSettingsManager()),
      m_itemCreator(std::make_unique<PresetItemCreator>()),
      m_history(std::make_unique<PresetsHistoryManager>(m_settings))
{
}

PresetsFiller::~PresetsFiller() = default;

void PresetsFiller::FillPresets(QListWidget* list, TagMap& map, PresetGroupType group, std::function<bool(std::string)> filter)
{
    list->clear();
    std::vector<std::string> tags;
    switch (group) {
    case TypeDevices:
        tags = m_store->GetGroupTags(ClientAPI::PresetStorage::PresetGroupDevice);
        break;
    // Both pages draw on the same format tags; only the caller's filter tells them apart.
    case TypeVideo:
    case TypeAudio:
        tags = m_store->GetGroupTags(ClientAPI::PresetStorage::PresetGroupFormat);
        break;
    case TypeImages:
        tags = m_store->GetGroupTags(ClientAPI::PresetStorage::PresetGroupImages);
        break;
    case TypeUserPresets:
        tags = m_store->GetGroupTags(ClientAPI::PresetStorage::PresetGroupCustom);
        break;
    default:
        break;
    }
    // User presets get no tiles, so the caller's map is left alone for them; for the other groups,
    // tags from the last fill would otherwise linger.
    if (group != TypeUserPresets)
        map.clear();

    for (const std::string& tag : tags) {
        if (filter && !filter(tag))
            continue;
        std::vector<Conf::IPresetPtr> presets;
        m_store->GetPresetsByTag(tag, presets);
        if (group == TypeUserPresets) {
            for (const Conf::IPresetPtr& preset : presets)
                list->addItem(m_itemCreator->CreatePresetItem(preset, m_store->LocalizedName(preset), TypeUserPresets));
            continue;
        }
        QListWidgetItem* tile = m_itemCreator->CreatePresetGroupItem(tag, m_store->LocalizedName(tag));
        std::vector<std::string> ids;
        ids.reserve(presets.size());
        for (const Conf::IPresetPtr& preset : presets)
            ids.push_back(preset->GetId());
        map[tag] = std::move(ids);
        list->addItem(tile);
    }
}

void PresetsFiller::FillFeaturedList(QListWidget* list, std::vector<Conf::IPresetPtr> presets)
{
    list->clear();
    m_history->LoadLastUsed();
    const std::deque<std::string> history = m_history->GetHistory();
    // Oldest first, each put in front: the newest ends first.
    for (const std::string& id : history) {
        // An id the store no longer knows gets no row but stays in the history.
        if (Conf::IPresetPtr preset = m_store->GetPreset(id))
            presets.insert(presets.begin(), preset);
        else
            LOG(WARNING) << "Can not load one of last used presets by id: " << id;
    }
    AppendDefaultPresets(m_store, presets);
    for (const Conf::IPresetPtr& preset : presets)
        list->addItem(m_itemCreator->CreatePresetItem(preset, m_store->LocalizedName(preset), TypeFeatured));
}

void PresetsFiller::AppendDefaultPresets(const ClientAPI::PresetStoragePtr& store, std::vector<Conf::IPresetPtr>& presets) const
{
    const int length = m_settings ? m_settings->GetInt(Settings::featuredPresetsHistoryLength,
                                                       Settings::featuredPresetsHistoryLengthDefault)
                                  : Settings::featuredPresetsHistoryLengthDefault;
    // The signed comparison also stops a zero or negative length, which the cast below could turn
    // into a huge count. A list that is already longer is not cut.
    if (length <= static_cast<int>(presets.size()))
        return;
    std::vector<Conf::IPresetPtr> defaults;
    store->GetPresetsByTag(Conf::IPreset::KEY_DEFAULT_PRESET, defaults);
    defaults.erase(std::remove_if(defaults.begin(), defaults.end(),
                                  [&presets](const Conf::IPresetPtr& candidate) {
                                      return std::any_of(presets.begin(), presets.end(), [&](const Conf::IPresetPtr& p) {
                                          return p->GetId() == candidate->GetId();
                                      });
                                  }),
                   defaults.end());
    // With length 5 and two presets in the list, wanted is 3; of four defaults, one of them
    // already listed, the other three are added.
    const std::size_t wanted = static_cast<std::size_t>(length) - presets.size();
    for (std::size_t i = 0; i < defaults.size() && i < wanted; ++i)
        presets.push_back(defaults[i]);
}

void PresetsFiller::FillSearchList(QListWidget* list, std::vector<Conf::IPresetPtr> presets)
{
    list->clear();
    for (const Conf::IPresetPtr& preset : presets) {
        auto* row = new InGroupItem(nullptr);
        QListWidgetItem* item = m_itemCreator->CreatePresetItem(preset, m_store->LocalizedName(preset), TypeNoGroup);
        // Emptied so that the view paints no text or icon of its own beneath the row widget.
        item->setData(Qt::DisplayRole, QString());
        item->setData(Qt::DecorationRole, QIcon());
        row->SetGroupItem(item);
        row->SetPresetIcon(m_itemCreator->PresetIcon(preset, {}, {}));
        // The item has to be in the list before setItemWidget can place a widget on it; from then
        // on the list owns the row too, which is why it was created without a parent.
        list->addItem(item);
        item->setSizeHint(row->sizeHint());
        list->setItemWidget(item, row);
    }
}

}  // namespace Tavrin
