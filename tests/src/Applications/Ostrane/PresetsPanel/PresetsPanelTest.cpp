// The panel filled from the shipped catalogue through the controller and the filler:
// pages, tiles, the current preset, scrolling and spacing.
#include "PresetsPanelFixture.h"

#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>

#include <set>

namespace Tavrin::Testing {
namespace {

// Exercises the assembled panel with real clicks and direct calls, and judges the outcome by item
// roles, signal counts and the controller's current preset. Each test first calls
// GivenPanelWithController and attaches its signal spies only afterwards, so signals sent while
// the start preset is loaded are not counted.
class PresetsPanelTest : public PresetsPanelFixture {
protected:
    // Looks a child up by object name and type and gives null if either differs, so the names used
    // in the tests must match those set in the panel.
    template <class T>
    T* Child(const char* name) const
    {
        return m_panel->findChild<T*>(QString::fromLatin1(name));
    }

    // Keeps the row order, which callers rely on to tell what leads the page. A row without a
    // preset id gives an empty string.
    static std::vector<std::string> Ids(QListWidget* list)
    {
        std::vector<std::string> ids;
        for (int row = 0; row < list->count(); ++row)
            ids.push_back(list->item(row)->data(IPresetsWidget::PresetIdRole).toString().toStdString());
        return ids;
    }
};

TEST_F(PresetsPanelTest, PagesAreFilledFromTheStore)
{
    GivenPanelWithController();
    const ClientAPI::PresetStoragePtr store = Store();

    // No history yet: the popular page holds the first defaults, up to the history length.
    std::vector<Conf::IPresetPtr> defaults;
    store->GetPresetsByTag(Conf::IPreset::KEY_DEFAULT_PRESET, defaults);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < defaults.size() && i < std::size_t{Settings::featuredPresetsHistoryLengthDefault}; ++i)
        expected.push_back(defaults[i]->GetId());
    QListWidget* popular = Page(TypeFeatured);
    std::vector<std::string> shown = Ids(popular);
    // The start preset entered the history, so it leads.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), m_controller->GetCurrentPreset()->GetId());
    // Compared as sets because the start preset has moved to the front: with defaults A, B, C and
    // B as the start preset, the page reads B, A, C. Equality also requires the start preset to be
    // among those first defaults, otherwise it would push one of them out.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), std::set<std::string>(expected.begin(), expected.end()));

    const std::vector<std::string> devices = store->GetGroupTags(ClientAPI::PresetStorage::PresetGroupDevice);
    ASSERT_EQ(Page(TypeDevices)->count(), static_cast<int>(devices.size()));
    for (int row = 0; row < Page(TypeDevices)->count(); ++row) {
        // Tiles must follow the store's tag order row by row, and no device tag is filtered out.
        EXPECT_EQ(Page(TypeDevices)->item(row)->data(IPresetsWidget::GroupNameRole).toString().toStdString(), devices[row]);
        EXPECT_EQ(Page(TypeDevices)->item(row)->data(Qt::DisplayRole).toString().toStdString(), store->LocalizedName(devices[row]));
    }
    EXPECT_NE(ItemWith(Page(TypeVideo), IPresetsWidget::GroupNameRole, QStringLiteral("format_mp4")), nullptr);
    // The mp3 format counts as audio only: its tile is absent here and present on the audio page.
    EXPECT_EQ(ItemWith(Page(TypeVideo), IPresetsWidget::GroupNameRole, QStringLiteral("format_mp3")), nullptr);
    EXPECT_NE(ItemWith(Page(TypeAudio), IPresetsWidget::GroupNameRole, QStringLiteral("format_mp3")), nullptr);
    EXPECT_NE(ItemWith(Page(TypeImages), IPresetsWidget::GroupNameRole, QStringLiteral("format_png")), nullptr);
    // The search list holds all stored presets from the start, before anything is searched for.
    EXPECT_EQ(m_panel->GetSearchList()->count(), static_cast<int>(store->GetPresets().size()));

    // No user presets: their tab is hidden and asking for the page shows the popular one.
    EXPECT_TRUE(Child<QToolButton>("usersTabButton")->isHidden());
    QSignalSpy tabs(m_panel.get(), &PresetsWidget::TabIndexChanged);
    m_panel->OnTabGroupClicked(TypeUserPresets);
    ASSERT_EQ(tabs.count(), 1);
    // The signal reports the group that was asked for, not the page that ends up on show.
    EXPECT_EQ(tabs.at(0).at(0).toInt(), TypeUserPresets);
    EXPECT_EQ(m_panel->GetCurrentListWidget(), popular);
    EXPECT_TRUE(Child<QToolButton>("featuredTabButton")->isChecked());
}

// A detection the user asked for that finds nothing (or cannot read the bus) says so at its button.
TEST_F(PresetsPanelTest, ADetectionThatFindsNoDeviceTellsTheUser)
{
    GivenPanelWithController();
    m_panel->ShowDeviceNotFoundTooltip();
    EXPECT_TRUE(QToolTip::isVisible());
    // Only the start of the text is compared, as the message may go on after it.
    EXPECT_TRUE(QToolTip::text().startsWith("No device was detected.")) << QToolTip::text().toStdString();
    // The tooltip belongs to the whole application and would otherwise stay visible into the next
    // test.
    QToolTip::hideText();
}

TEST_F(PresetsPanelTest, ClickingAPopularTileMakesItsPresetCurrent)
{
    GivenPanelWithController();
    QListWidget* popular = Page(TypeFeatured);
    ASSERT_GE(popular->count(), 2);
    // The second tile, because the first one is the start preset and is already current.
    QListWidgetItem* tile = popular->item(1);
    const QString id = tile->data(IPresetsWidget::PresetIdRole).toString();
    QListWidgetItem* before = m_panel->GetCurrentPresetItem();
    QSignalSpy changed(m_panel.get(), &PresetsWidget::CurrentPresetChanged);
    QSignalSpy chosen(m_panel.get(), &PresetsWidget::PresetIsChosen);
    QSignalSpy configured(m_controller.get(), &PresetsController::PresetConfigured);

    Click(popular, tile);

    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(chosen.count(), 1);
    // One click must configure the preset exactly once, since a repeated signal would repeat the
    // work of whoever listens.
    ASSERT_EQ(configured.count(), 1);
    EXPECT_EQ(QString::fromStdString(m_controller->GetCurrentPreset()->GetId()), id);
    QListWidgetItem* current = m_panel->GetCurrentPresetItem();
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current, before);
    EXPECT_EQ(current->data(IPresetsWidget::PresetIdRole).toString(), id);
    EXPECT_EQ(current->data(IPresetsWidget::PresetGroupTypeRole).toInt(), TypeFeatured);
    // The current item is a separate object that is in no list, so refilling or clearing a page
    // does not delete it. It is matched to its tile by preset id, not by pointer.
    EXPECT_EQ(current->listWidget(), nullptr);
    EXPECT_TRUE(tile->isSelected());
    // The handler is a single instance for the process and may carry counts from earlier tests, so
    // only the last preset id is checked.
    EXPECT_EQ(QString::fromStdString(Converter::MainWindowStatisticsHandler::GetInstance().GetPresetsPanelCounts().lastPresetId), id);
}

TEST_F(PresetsPanelTest, TabButtonsShowTheirPagesAndReselectTheCurrentPreset)
{
    GivenPanelWithController();
    const QString current = QString::fromStdString(m_controller->GetCurrentPreset()->GetId());
    // Despite its name, this signal comes for the audio and popular tabs as well, with the group
    // as its argument. Hence two clicks give two entries.
    QSignalSpy statistics(m_panel.get(), &PresetsWidget::DevicesTabClicked);
    QTest::mouseClick(Child<QToolButton>("audioTabButton"), Qt::LeftButton);
    EXPECT_EQ(m_panel->GetCurrentListWidget(), Page(TypeAudio));
    EXPECT_TRUE(Child<QToolButton>("audioTabButton")->isChecked());
    EXPECT_FALSE(Child<QToolButton>("featuredTabButton")->isChecked());
    QTest::mouseClick(Child<QToolButton>("featuredTabButton"), Qt::LeftButton);
    ASSERT_EQ(statistics.count(), 2);
    EXPECT_EQ(statistics.at(0).at(0).toInt(), TypeAudio);
    // Returning to the page must select the tile of the current preset again, although no preset
    // was clicked.
    QListWidgetItem* selected = Page(TypeFeatured)->currentItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->isSelected());
    EXPECT_EQ(selected->data(IPresetsWidget::PresetIdRole).toString(), current);
}

TEST_F(PresetsPanelTest, ScrollButtonsFollowTheEndsOfTheRow)
{
    GivenPanelWithController({700, 201});
    auto* left = Child<QPushButton>("scrollLeftButton");
    auto* right = Child<QPushButton>("scrollRightButton");
    // A precondition for the rest: the row has to be wider than the list. Six tiles of 128 pixels,
    // for example, take 768 pixels and do not fit into a panel of 700.
    ASSERT_GT(Page(TypeFeatured)->count() * 128, Page(TypeFeatured)->width());
    EXPECT_FALSE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());
    // The number of clicks depends on the scroll step, so the loop goes on until the button turns
    // itself off. The scroll bar check below confirms that this happens at the very end of the
    // row.
    while (right->isEnabled())
        QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_TRUE(left->isEnabled());
    EXPECT_EQ(Page(TypeFeatured)->horizontalScrollBar()->value(), Page(TypeFeatured)->horizontalScrollBar()->maximum());

    // Up to 23 tiles of 128 pixels fit into 3000, so there is nothing left to scroll and both
    // buttons must be off.
    m_panel->resize(3000, 201);
    QApplication::processEvents();
    EXPECT_FALSE(left->isEnabled());
    EXPECT_FALSE(right->isEnabled());
}

TEST_F(PresetsPanelTest, MaximizedWindowSpreadsTheTilesOverTheWidth)
{
    GivenPanelWithController();
    QListWidget* list = m_panel->GetCurrentListWidget();
    const QModelIndex first = list->model()->index(0, 0);
    m_panel->SetState(Qt::WindowMaximized);
    m_panel->RefreshPresetsList();
    const int w = list->width();
    // The width left over after the whole tiles is shared among them, rounded down. For a list
    // 1000 pixels wide, 7 tiles fit and 104 pixels remain, which gives 14 each and a step of 142;
    // 7 times 142 is 994, so the row still fits.
    const int spacing = (w % 128) / (w / 128);
    EXPECT_EQ(list->itemDelegate()->sizeHint({}, first).width(), 128 + spacing);
    // Checks the actual distance between two tiles as well, since a new size hint has no visible
    // effect until the list is laid out again.
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).left() - list->visualRect(first).left(), 128 + spacing);

    // The extra spacing applies when the state is WindowMaximized alone. With WindowActive added,
    // the tiles go back to 128 pixels.
    m_panel->SetState(Qt::WindowMaximized | Qt::WindowActive);
    m_panel->RefreshPresetsList();
    EXPECT_EQ(list->itemDelegate()->sizeHint({}, first).width(), 128);
}

TEST_F(PresetsPanelTest, ControllerChoicesReplaceTheCurrentItem)
{
    GivenPanelWithController();
    QSignalSpy changed(m_panel.get(), &PresetsWidget::CurrentPresetChanged);
    QSignalSpy tabs(m_panel.get(), &PresetsWidget::TabIndexChanged);
    const Conf::IPresetPtr device = Store()->GetPreset("smart_tv_4k");
    m_panel->CreateDevicePresetItem(device);
    // Choosing a preset this way announces it once but leaves the open tab alone. The new item
    // belongs to no group, because it did not come from a page.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(tabs.count(), 0);
    EXPECT_EQ(m_panel->GetCurrentPresetItem()->data(IPresetsWidget::PresetGroupTypeRole).toInt(), TypeNoGroup);
    EXPECT_EQ(m_controller->GetCurrentPreset()->GetId(), "smart_tv_4k");

    // A null preset is ignored: there is no further signal and the current preset stays.
    m_panel->SetCurrentPreset(nullptr, TypeVideo);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PresetsPanelTest, LanguageChangeRefillsBeforeTheCurrentItemIsRebuilt)
{
    GivenPanelWithController();
    std::vector<std::string> order;
    // Both handlers write to one vector, because two separate spies would give the counts but not
    // which signal came first.
    QObject::connect(m_panel.get(), &PresetsWidget::NeedToRefillPresets, [&order] { order.push_back("refill"); });
    QObject::connect(m_panel.get(), &PresetsWidget::CurrentPresetChanged, [&order](QListWidgetItem*) { order.push_back("current"); });
    const QString id = m_panel->GetCurrentPresetItem()->data(IPresetsWidget::PresetIdRole).toString();
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event before it returns, so the order can be checked straight away.
    QApplication::sendEvent(m_panel.get(), &change);
    EXPECT_EQ(order, (std::vector<std::string>{"refill", "current"}));
    EXPECT_EQ(m_panel->GetCurrentPresetItem()->data(IPresetsWidget::PresetIdRole).toString(), id);
    EXPECT_GT(Page(TypeDevices)->count(), 0);
}

TEST_F(PresetsPanelTest, GroupMarkMovesOnlyToAnotherTag)
{
    GivenPanelWithController();
    // Looks the tile up again at each call and reads its mark directly, so the tag must exist on
    // the given page.
    auto marked = [this](PresetGroupType page, const char* tag) {
        return ItemWith(Page(page), IPresetsWidget::GroupNameRole, QLatin1String(tag))->data(IPresetsWidget::GroupSelectedRole).toBool();
    };
    m_panel->SetPresetGroupSelected("format_mp4", TypeVideo);
    EXPECT_TRUE(marked(TypeVideo, "format_mp4"));
    // The same tag again, even named for another page, leaves the mark where it is.
    m_panel->SetPresetGroupSelected("format_mp4", TypeAudio);
    EXPECT_TRUE(marked(TypeVideo, "format_mp4"));
    m_panel->SetPresetGroupSelected("device_tv", TypeDevices);
    // The mark is shared by all pages: marking a device group clears the one on the video page.
    EXPECT_FALSE(marked(TypeVideo, "format_mp4"));
    EXPECT_TRUE(marked(TypeDevices, "device_tv"));
}

}  // namespace
}  // namespace Tavrin::Testing
