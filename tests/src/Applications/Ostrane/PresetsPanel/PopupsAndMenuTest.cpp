// Group pop-ups, the search list and the tile menu, on the panel filled from the catalogue.
#include "PresetsPanelFixture.h"

#include "src/Applications/Ostrane/Presets/InGroupItem.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <set>

namespace Tavrin::Testing {
namespace {

// The tests drive the panel through its widgets and compare the outcome with the store, the
// controller and the statistics, so the expected values follow the catalogue.
class PopupsAndMenuTest : public PresetsPanelFixture {
protected:
    // As a tab click does, so the controller knows the page too.
    void ShowPage(PresetGroupType page) { m_panel->OnTabGroupClicked(page); }

    // Keeps the order in which the store returns the presets, because the pop-up's rows are
    // compared with it one by one.
    std::vector<std::string> PresetsOfTag(const std::string& tag) const
    {
        std::vector<Conf::IPresetPtr> presets;
        Store()->GetPresetsByTag(tag, presets);
        std::vector<std::string> ids;
        for (const auto& preset : presets)
            ids.push_back(preset->GetId());
        return ids;
    }

    // Rows that do not match may stay in the list hidden, so counting the rows is not enough. A
    // set is returned because the order of the results is not under test.
    std::set<std::string> VisibleSearchRows() const
    {
        std::set<std::string> ids;
        QListWidget* list = m_panel->GetSearchList();
        for (int row = 0; row < list->count(); ++row) {
            if (!list->item(row)->isHidden())
                ids.insert(list->item(row)->data(IPresetsWidget::PresetIdRole).toString().toStdString());
        }
        return ids;
    }

    void Search(const QString& text)
    {
        auto* field = m_panel->findChild<QLineEdit*>(QStringLiteral("search"));
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(PopupsAndMenuTest, GroupTileOpensItsPresetsAboveItFirstPresetNextToTheTile)
{
    GivenPanelWithController();
    ShowPage(TypeVideo);
    QListWidget* page = Page(TypeVideo);
    // Group tiles are found by their tag, which is also the key for asking the store for the
    // group's presets.
    QListWidgetItem* tile = ItemWith(page, IPresetsWidget::GroupNameRole, QStringLiteral("format_mp4"));
    QSignalSpy activated(m_panel.get(), &PresetsWidget::GroupItemActivated);
    Click(page, tile);
    ASSERT_EQ(activated.count(), 1);

    QListWidget* popup = m_panel->GetGroupPopupList();
    ASSERT_TRUE(popup->isVisible());
    const std::vector<std::string> ids = PresetsOfTag("format_mp4");
    ASSERT_EQ(popup->count(), static_cast<int>(ids.size()));
    // The rows run bottom up: with three presets, ids[0] is at row 2 and ids[2] at row 0, so the
    // first preset lies nearest to the tile below the pop-up.
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(popup->item(popup->count() - 1 - static_cast<int>(i))->data(IPresetsWidget::PresetIdRole).toString().toStdString(), ids[i]);
    const int rows = popup->count();
    // Each row takes 80 pixels, plus 2 for the whole list. Five rows give 402, and from six rows
    // on the height stays there.
    EXPECT_EQ(popup->height(), rows < 6 ? 80 * rows + 2 : 402);
    EXPECT_EQ(popup->width(), 604);
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row below
    // the pop-up, which must be the top of the tile. The comparison is in screen coordinates.
    EXPECT_EQ(popup->geometry().bottom() + 1, page->mapToGlobal(page->visualItemRect(tile).topLeft()).y());
    // Each row is a row widget describing its preset.
    auto* row = qobject_cast<InGroupItem*>(popup->itemWidget(popup->item(rows - 1)));
    ASSERT_NE(row, nullptr);
    // The bottom row shows ids.front(), following the reversed order checked above.
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("presetName"))->text().toStdString(),
              Store()->LocalizedName(Store()->GetPreset(ids.front())));
    // 2 is Qt::Checked. The tile carries it while its pop-up is open and goes back to 0,
    // Qt::Unchecked, when the pop-up closes.
    EXPECT_EQ(tile->data(Qt::CheckStateRole).toInt(), 2);

    // Choosing a row makes its preset current, closes the pop-up and marks the group.
    QListWidgetItem* chosen = popup->item(rows - 2);
    // Row rows - 2 holds the second preset, so the group needs at least two. The id is copied
    // before the click, so the later check does not depend on the row still being there.
    const std::string id = chosen->data(IPresetsWidget::PresetIdRole).toString().toStdString();
    Click(popup, chosen);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(m_controller->GetCurrentPreset()->GetId(), id);
    EXPECT_EQ(m_panel->GetCurrentPresetItem()->data(IPresetsWidget::PresetGroupTypeRole).toInt(), TypeVideo);
    EXPECT_TRUE(tile->data(IPresetsWidget::GroupSelectedRole).toBool());
}

TEST_F(PopupsAndMenuTest, ClickingTheOpenTileAgainClosesItsPopup)
{
    GivenPanelWithController();
    ShowPage(TypeDevices);
    QListWidget* page = Page(TypeDevices);
    QListWidgetItem* tile = page->item(0);
    // Calls the slot directly, so that both activations of the tile take the same path without any
    // mouse handling by the open pop-up in between.
    m_panel->OnGroupItemActivated(tile);
    ASSERT_TRUE(m_panel->GetGroupPopupList()->isVisible());
    // Created after the first activation, so it counts only the second: closing a pop-up is not
    // announced as an activation.
    QSignalSpy activated(m_panel.get(), &PresetsWidget::GroupItemActivated);
    m_panel->OnGroupItemActivated(tile);
    EXPECT_FALSE(m_panel->GetGroupPopupList()->isVisible());
    EXPECT_EQ(tile->data(Qt::CheckStateRole).toInt(), 0);
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(PopupsAndMenuTest, PressOutsideTheOpenPopupClosesIt)
{
    GivenPanelWithController();
    ShowPage(TypeAudio);
    QListWidget* page = Page(TypeAudio);
    QListWidget* popup = m_panel->GetGroupPopupList();
    Click(page, page->item(0));
    ASSERT_TRUE(popup->isVisible());
    // The press goes to the pop-up itself with a point left of and below its rectangle, the way Qt
    // hands outside presses to an open pop-up window.
    QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(-20, popup->height() + 40));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(page->item(0)->data(Qt::CheckStateRole).toInt(), 0);
}

struct SearchCase {
    const char* name;
    const char* text;
};

class SearchTest : public PopupsAndMenuTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, ShowsThePresetsWhoseNameOrFormatContainsTheText)
{
    GivenPanelWithController();
    const QString text = QString::fromLatin1(GetParam().text);
    // The expected ids are worked out from the store with the same rule the panel should follow:
    // the localized name or the format name contains the text, in either case. New presets in the
    // catalogue therefore need no change here.
    std::set<std::string> expected;
    for (const auto& preset : Store()->GetPresets()) {
        if (QString::fromStdString(Store()->LocalizedName(preset)).contains(text, Qt::CaseInsensitive) ||
            QString::fromStdString(preset->GetFormatName()).contains(text, Qt::CaseInsensitive))
            expected.insert(preset->GetId());
    }
    // The statistics handler is one instance for the whole process and earlier tests may have
    // counted searches, so only the difference is checked.
    const auto before = Converter::MainWindowStatisticsHandler::GetInstance().GetPresetsPanelCounts().searches;
    Search(text);
    EXPECT_EQ(VisibleSearchRows(), expected);
    // With no match the list is not shown at all, yet the search still counts as one.
    EXPECT_EQ(m_panel->GetSearchList()->isVisible(), !expected.empty());
    EXPECT_EQ(Converter::MainWindowStatisticsHandler::GetInstance().GetPresetsPanelCounts().searches, before + 1);
    if (!expected.empty()) {
        const QLineEdit* field = m_panel->findChild<QLineEdit*>(QStringLiteral("search"));
        // The results end directly above the search field, as a group's pop-up does above its
        // tile. There is no position to check when the list is hidden.
        EXPECT_EQ(m_panel->GetSearchList()->geometry().bottom() + 1, field->mapToGlobal(QPoint(0, 0)).y());
    }
}

// "WaV" shows that case is ignored, and "zzqx" is there to leave the expected set empty and reach
// the branch with no list.
INSTANTIATE_TEST_SUITE_P(Texts, SearchTest,
                         ::testing::Values(SearchCase{"FormatMp4", "mp4"}, SearchCase{"FormatInOtherCase", "WaV"},
                                           SearchCase{"DeviceName", "Phone"}, SearchCase{"NothingMatches", "zzqx"}),
                         [](const ::testing::TestParamInfo<SearchCase>& row) { return std::string(row.param.name); });

TEST_F(PopupsAndMenuTest, SearchRowChosenMakesItsPresetCurrentAndEmptySearchDoesNothing)
{
    GivenPanelWithController();
    Search(QStringLiteral("flac"));
    QListWidget* results = m_panel->GetSearchList();
    ASSERT_TRUE(results->isVisible());
    QListWidgetItem* row = nullptr;
    // Stops at the first row that is not hidden. A hidden row leaves the pointer null, so the loop
    // goes on.
    for (int i = 0; i < results->count() && !row; ++i)
        row = results->item(i)->isHidden() ? nullptr : results->item(i);
    ASSERT_NE(row, nullptr);
    const std::string id = row->data(IPresetsWidget::PresetIdRole).toString().toStdString();
    Click(results, row);
    EXPECT_FALSE(results->isVisible());
    EXPECT_EQ(m_controller->GetCurrentPreset()->GetId(), id);

    // Taken after the "flac" search, which has been counted already. An empty text must neither
    // open the list nor raise the count.
    const auto before = Converter::MainWindowStatisticsHandler::GetInstance().GetPresetsPanelCounts().searches;
    Search(QString());
    EXPECT_FALSE(results->isVisible());
    EXPECT_EQ(Converter::MainWindowStatisticsHandler::GetInstance().GetPresetsPanelCounts().searches, before);
}

TEST_F(PopupsAndMenuTest, UserTileMenuDeletesTheUserPresetFromStoreAndFile)
{
    GivenPanelWithController();
    // The user preset is made from a catalogue preset, which has to be still in the store after
    // the copy is deleted.
    const Conf::IPresetPtr user = AddUserPreset(Store(), "mp4_h264_hd", "Holiday clips");
    ASSERT_TRUE(user);
    // The controller saved and refilled: the user page is shown with the new tile.
    QListWidget* page = Page(TypeUserPresets);
    EXPECT_EQ(m_panel->GetCurrentListWidget(), page);
    EXPECT_FALSE(m_panel->findChild<QToolButton*>(QStringLiteral("usersTabButton"))->isHidden());
    QListWidgetItem* tile = ItemWith(page, IPresetsWidget::PresetIdRole, QString::fromStdString(user->GetId()));
    ASSERT_NE(tile, nullptr);
    QFile saved(m_dir.filePath(QStringLiteral("UserPresets.json")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ASSERT_TRUE(saved.readAll().contains("Holiday clips"));
    // The same QFile is opened again after the deletion, and open() fails on a file that is
    // already open.
    saved.close();

    // The menu is offered only for the selected current tile, so the tile is clicked first.
    Click(page, tile);
    // The result lists the menu's entries. Naming "Delete" also chooses that entry, which sets off
    // the deletion checked below.
    EXPECT_EQ(ContextMenuOf(page, page->currentItem(), QStringLiteral("Delete")), QStringList{QStringLiteral("+Delete")});

    EXPECT_EQ(Store()->GetPreset(user->GetId()), nullptr);
    EXPECT_TRUE(Store()->GetPreset("mp4_h264_hd"));
    // It was the only user preset, so its page is left empty and the tab button is hidden again.
    EXPECT_EQ(page->count(), 0);
    EXPECT_TRUE(m_panel->findChild<QToolButton*>(QStringLiteral("usersTabButton"))->isHidden());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("Holiday clips"));
}

TEST_F(PopupsAndMenuTest, PopularTilesOfferRemoveUnlessProtectedAndGroupTilesNoMenu)
{
    GivenPanelWithController();
    QListWidget* popular = Page(TypeFeatured);
    Click(popular, popular->item(0));
    // Copied before the menu is used, since the tile itself may not outlast the removal.
    const std::string id = popular->item(0)->data(IPresetsWidget::PresetIdRole).toString().toStdString();
    std::vector<std::string> removed;
    QObject::connect(m_panel.get(), &PresetsWidget::RemoveFromFeaturedClicked, [&removed](const std::string& presetId) {
        removed.push_back(presetId);
    });
    EXPECT_EQ(ContextMenuOf(popular, popular->item(0), QStringLiteral("Remove")), QStringList{QStringLiteral("+Remove")});
    EXPECT_EQ(removed, std::vector<std::string>{id});

    // The page and its first tile are looked up again and clicked again, so nothing relies on the
    // tile from before the removal.
    popular = Page(TypeFeatured);
    Click(popular, popular->item(0));
    // Listing the tile's preset as last used protects it: the menu still shows Remove, but marked
    // with a minus instead of a plus.
    m_panel->SetLastUsedPresetsList({popular->item(0)->data(IPresetsWidget::PresetIdRole).toString().toStdString()});
    EXPECT_EQ(ContextMenuOf(popular, popular->item(0)), QStringList{QStringLiteral("-Remove")});

    // Not over the selected current tile: no menu.
    EXPECT_TRUE(ContextMenuOf(popular, popular->item(1)).isEmpty());

    ShowPage(TypeVideo);
    QListWidget* video = Page(TypeVideo);
    // Made current first, so that the missing menu is due to the tile being a group and not to it
    // being unselected.
    video->setCurrentItem(video->item(0));
    EXPECT_TRUE(ContextMenuOf(video, video->item(0)).isEmpty());
}

}  // namespace
}  // namespace Tavrin::Testing
