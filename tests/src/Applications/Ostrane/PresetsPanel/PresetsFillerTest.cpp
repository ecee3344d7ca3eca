// The lists filler over the shipped catalogue: popular page from history and defaults, group
// pages with their tag maps, the user page and the search list.
#include "PresetsPanelFixture.h"

#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Presets/InGroupItem.h"
#include "src/Applications/Ostrane/Presets/PresetsHistoryManager.h"

namespace Tavrin::Testing {
namespace {

// Runs PresetsFiller on a bare QListWidget, with no panel or controller between them. The filler
// shares m_settings with the test, so a history length set after SetUp still counts at the next
// fill. m_defaults keeps the store's default presets in store order and serves as the yardstick
// for the popular page.
class PresetsFillerTest : public PresetsPanelFixture {
protected:
    void SetUp() override
    {
        PresetsPanelFixture::SetUp();
        m_store = LoadStore();
        m_filler = std::make_unique<PresetsFiller>(m_store, m_settings);
        m_store->GetPresetsByTag(Conf::IPreset::KEY_DEFAULT_PRESET, m_defaults);
        // The tests index the defaults and ask for pages of up to four rows. A fatal failure in
        // SetUp makes gtest skip the test body.
        ASSERT_GE(m_defaults.size(), 4u);
    }

    // Oldest first, as the user chose them.
    void GivenHistory(const std::vector<std::string>& ids)
    {
        for (const std::string& id : ids)
            m_filler->GetHistoryManager()->AddPresetToLastUsedHistory(id);
    }

    // Fills the same list again at each call and returns the ids from the first row to the last.
    // Repeated calls must not pile up rows, which the size check after a second history entry
    // relies on.
    std::vector<std::string> Popular()
    {
        m_filler->FillFeaturedList(&m_list, {});
        std::vector<std::string> ids;
        for (int row = 0; row < m_list.count(); ++row)
            ids.push_back(m_list.item(row)->data(IPresetsWidget::PresetIdRole).toString().toStdString());
        return ids;
    }

    std::string Default(std::size_t i) const { return m_defaults.at(i)->GetId(); }

    ClientAPI::PresetStoragePtr m_store;
    std::unique_ptr<PresetsFiller> m_filler;
    std::vector<Conf::IPresetPtr> m_defaults;
    QListWidget m_list;
};

TEST_F(PresetsFillerTest, EmptyHistoryShowsTheFirstDefaultsUpToTheLength)
{
    m_settings->SetInt(Settings::featuredPresetsHistoryLength, 3);
    EXPECT_EQ(Popular(), (std::vector<std::string>{Default(0), Default(1), Default(2)}));
}

TEST_F(PresetsFillerTest, HistoryComesFirstNewestFirstAndADefaultInItIsShownOnce)
{
    m_settings->SetInt(Settings::featuredPresetsHistoryLength, 4);
    GivenHistory({"flac_lossless", Default(1)});
    // Four rows: the history from newest to oldest gives Default(1) and flac_lossless, then the
    // defaults fill up with Default(0), skip Default(1) as already shown, and end with Default(2).
    EXPECT_EQ(Popular(), (std::vector<std::string>{Default(1), "flac_lossless", Default(0), Default(2)}));
}

TEST_F(PresetsFillerTest, FullHistoryGetsNoDefaultsAndUnknownIdsAreSkippedButKept)
{
    m_settings->SetInt(Settings::featuredPresetsHistoryLength, 3);
    GivenHistory({"png", "gone_preset", "mp3_320"});
    // From newest to oldest the history is mp3_320, gone_preset, png. The unknown id takes up no
    // row, so two rows are filled and Default(0) becomes the third.
    EXPECT_EQ(Popular(), (std::vector<std::string>{"mp3_320", "png", Default(0)}));
    // Read after the fill, to show that skipping an unknown id does not remove it from the
    // history.
    const auto& history = m_filler->GetHistoryManager()->GetHistory();
    EXPECT_NE(std::find(history.begin(), history.end(), "gone_preset"), history.end());

    GivenHistory({"flac_lossless"});
    EXPECT_EQ(Popular().size(), 3u);
    EXPECT_EQ(Popular().front(), "flac_lossless");
}

TEST_F(PresetsFillerTest, GroupPagesGetOneTilePerAcceptedTagAndTheMapOfItsPresets)
{
    // The map starts with an entry that belongs to no accepted tag. The later size check of 2
    // proves that filling a group page drops old entries.
    IPresetsFiller::TagMap map{{"stale", {"x"}}};
    // The predicate alone decides which tags get a tile: format_mp3 is accepted here although the
    // page asked for is the video one.
    m_filler->FillPresets(&m_list, map, TypeVideo, [](std::string tag) { return tag == "format_mp4" || tag == "format_mp3"; });
    std::vector<std::string> tiles;
    for (int row = 0; row < m_list.count(); ++row) {
        const QListWidgetItem* tile = m_list.item(row);
        EXPECT_FALSE(tile->data(IPresetsWidget::PresetIdRole).isValid());
        tiles.push_back(tile->data(IPresetsWidget::GroupNameRole).toString().toStdString());
    }
    EXPECT_EQ(tiles, (std::vector<std::string>{"format_mp4", "format_mp3"}));
    ASSERT_EQ(map.size(), 2u);
    std::vector<Conf::IPresetPtr> mp3;
    m_store->GetPresetsByTag("format_mp3", mp3);
    // The ids must match in order too, not just in number, since they are compared index by index
    // with the store's own list for the tag.
    ASSERT_EQ(map["format_mp3"].size(), mp3.size());
    for (std::size_t i = 0; i < mp3.size(); ++i)
        EXPECT_EQ(map["format_mp3"][i], mp3[i]->GetId());
}

TEST_F(PresetsFillerTest, UserPageListsUserPresetsAndLeavesTheMapAlone)
{
    const Conf::IPresetPtr user = AddUserPreset(m_store, "mp3_192", "Podcast");
    IPresetsFiller::TagMap map{{"format_mp4", {"mp4_h264_hd"}}};
    const IPresetsFiller::TagMap before = map;
    // The predicate accepts every tag, so an unchanged map shows that the user page adds no tags,
    // rather than that they were filtered out.
    m_filler->FillPresets(&m_list, map, TypeUserPresets, [](std::string) { return true; });
    EXPECT_EQ(map, before);
    ASSERT_EQ(m_list.count(), 1);
    EXPECT_EQ(m_list.item(0)->data(IPresetsWidget::PresetIdRole).toString().toStdString(), user->GetId());
    EXPECT_EQ(m_list.item(0)->data(IPresetsWidget::PresetGroupTypeRole).toInt(), TypeUserPresets);
}

TEST_F(PresetsFillerTest, SearchListHasARowWidgetPerStoredPreset)
{
    const auto presets = m_store->GetPresets();
    m_filler->FillSearchList(&m_list, presets);
    ASSERT_EQ(m_list.count(), static_cast<int>(presets.size()));
    for (int row = 0; row < m_list.count(); ++row) {
        QListWidgetItem* item = m_list.item(row);
        EXPECT_EQ(item->data(IPresetsWidget::PresetIdRole).toString().toStdString(), presets[row]->GetId());
        EXPECT_EQ(item->data(IPresetsWidget::PresetGroupTypeRole).toInt(), TypeNoGroup);
        // The row widget shows the preset. Text on the item would be painted by the list's
        // delegate as well, beneath that widget.
        EXPECT_TRUE(item->text().isEmpty());
        EXPECT_NE(qobject_cast<InGroupItem*>(m_list.itemWidget(item)), nullptr);
    }
}

}  // namespace
}  // namespace Tavrin::Testing
