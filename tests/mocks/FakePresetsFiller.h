/*
 * Fills real list widgets from data the test arranges, and counts the fills so a test can tell
 * whether a page was rebuilt. Group pages take their rows from maps, while the popular page reads
 * the history object that GetHistoryManager also hands out, so a change made through that pointer
 * can show in the next fill.
 */
#pragma once
// A lists filler with a real recently used history. The group pages get the tag maps the
// test arranges; the popular page lists the history, newest first, then extraFeatured.
#include "src/Applications/Ostrane/Presets/IPresetsFiller.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"
#include "src/Applications/Ostrane/Presets/PresetsHistoryManager.h"

#include <QListWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Test {

class FakePresetsFiller : public IPresetsFiller {
public:
    explicit FakePresetsFiller(std::shared_ptr<App::ISettingsManager> settings) : history(std::move(settings)) {}

    void FillPresets(QListWidget* list, TagMap& map, PresetGroupType group,
                     std::function<bool(std::string)> filter) override
    {
        ++fills[group];
        // The user's page is counted but left alone: its list and map keep their content.
        if (group == TypeUserPresets)
            return;
        map.clear();
        list->clear();
        // Indexing creates an empty entry for a page the test did not arrange, which then ends up
        // with no rows.
        for (const auto& [tag, ids] : maps[group]) {
            if (!filter(tag))
                continue;
            // A tag the filter rejects is left out of both the map and the list, so the two agree.
            map[tag] = ids;
            auto* item = new QListWidgetItem(QString::fromStdString(tag), list);
            item->setData(IPresetsWidget::GroupNameRole, QString::fromStdString(tag));
        }
    }
    void FillFeaturedList(QListWidget* list, std::vector<Conf::IPresetPtr>) override
    {
        ++featuredFills;
        list->clear();
        history.LoadLastUsed();
        // Built from the reversed history, so its last entry becomes the first row; extraFeatured
        // follows without removing duplicates.
        std::vector<std::string> rows(history.GetHistory().rbegin(), history.GetHistory().rend());
        rows.insert(rows.end(), extraFeatured.begin(), extraFeatured.end());
        for (const std::string& id : rows) {
            auto* item = new QListWidgetItem(QString::fromStdString(id), list);
            item->setData(IPresetsWidget::PresetIdRole, QString::fromStdString(id));
            item->setData(IPresetsWidget::PresetGroupTypeRole, 0);
        }
    }
    // The list stays untouched; just the number of presets from the latest call is kept.
    void FillSearchList(QListWidget*, std::vector<Conf::IPresetPtr> presets) override { searchRows = presets.size(); }
    PresetsHistoryManager* GetHistoryManager() override { return &history; }

    PresetsHistoryManager history;
    std::map<PresetGroupType, TagMap> maps;  // arranged by the test, per page
    std::vector<std::string> extraFeatured;
    std::map<PresetGroupType, int> fills;
    int featuredFills = 0;
    std::size_t searchRows = 0;
};

}  // namespace Tavrin::Test
