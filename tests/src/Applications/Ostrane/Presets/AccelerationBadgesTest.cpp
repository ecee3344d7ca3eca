// Badges of preset rows from the capability manager's acceleration kinds.
#include "src/Applications/Ostrane/Presets/AccelerationCapabilitiesHandler.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <thread>

namespace Tavrin::Test {
namespace {

using Capabilities = std::map<std::string, TranscodingFeatures>;

// Constructing the item with the list as parent appends it and makes the list its owner. The row
// starts without a badge, so a different badge later must come from the handler.
QListWidgetItem* AddRow(QListWidget& list, const QString& id)
{
    auto* item = new QListWidgetItem(id, &list);
    item->setData(IPresetsWidget::PresetIdRole, id);
    item->setData(IPresetsWidget::AccelerationRole, static_cast<int>(IPresetsWidget::NoAccelerationRole));
    return item;
}

int Badge(const QListWidgetItem* item) { return item->data(IPresetsWidget::AccelerationRole).toInt(); }

// The kind is a plain int so that the table can also hold values outside the enumeration, such as
// 6 and -1.
struct KindCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    int kind;
    int badge;
};

class BadgeKindTest : public testing::TestWithParam<KindCase> {};

// No update list is registered, so the row gets its badge only through the explicit update call,
// after the set is in place.
TEST_P(BadgeKindTest, ARowShowsTheBadgeOfItsPresetsKind)
{
    AccelerationCapabilitiesHandler handler(nullptr);
    QListWidget list;
    QListWidgetItem* row = AddRow(list, "p");
    handler.SetPresetsCapabilities({{"p", static_cast<TranscodingFeatures>(GetParam().kind)}});
    handler.UpdateAdditionalIconRoleForItem(row);
    EXPECT_EQ(Badge(row), GetParam().badge);
}

// Kinds 1, 2, 4 and 5 have an icon. Kind 3 and the values outside that range, 0, 6 and -1, all
// give the no-acceleration badge.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BadgeKindTest,
    testing::Values(KindCase{"NoReencoding", 1, IPresetsWidget::QuickpassIconRole},
                    KindCase{"Intel", 2, IPresetsWidget::IntelIconRole},
                    KindCase{"None", 3, IPresetsWidget::NoAccelerationRole},
                    KindCase{"Nvidia", 4, IPresetsWidget::NvencIconRole},
                    KindCase{"Amd", 5, IPresetsWidget::AmfIconRole},
                    KindCase{"Zero", 0, IPresetsWidget::NoAccelerationRole},
                    KindCase{"Six", 6, IPresetsWidget::NoAccelerationRole},
                    KindCase{"Negative", -1, IPresetsWidget::NoAccelerationRole}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AccelerationBadgesTest, RowsMadeBeforeAndAfterASetAndRowsWithoutAnId)
{
    AccelerationCapabilitiesHandler handler(nullptr);
    QListWidget list;
    QListWidgetItem* early = AddRow(list, "p");
    // Before any set has arrived, an update leaves the row without a badge.
    handler.UpdateAdditionalIconRoleForItem(early);
    EXPECT_EQ(Badge(early), IPresetsWidget::NoAccelerationRole);

    handler.SetPresetsCapabilities({{"p", TranscodingFeatureNvidia}});
    QListWidgetItem* late = AddRow(list, "p");
    QListWidgetItem* absent = AddRow(list, "not in the set");
    auto* group = new QListWidgetItem("group", &list);
    // This row has no preset id. 999 serves as a marker: if the handler wrote any badge to such a
    // row, the value would be gone.
    group->setData(IPresetsWidget::AccelerationRole, 999);
    for (QListWidgetItem* item : {late, absent, group})
        handler.UpdateAdditionalIconRoleForItem(item);
    EXPECT_EQ(Badge(late), IPresetsWidget::NvencIconRole);
    EXPECT_EQ(Badge(absent), IPresetsWidget::NoAccelerationRole);
    EXPECT_EQ(Badge(group), 999);
    EXPECT_EQ(Badge(early), IPresetsWidget::NoAccelerationRole);  // no update list registered
}

TEST(AccelerationBadgesTest, AChangedSetRewritesOnlyTheBadgesThatChangeAndIsAnnouncedOnce)
{
    AccelerationCapabilitiesHandler handler(nullptr);
    QListWidget first, second;
    QListWidgetItem* a = AddRow(first, "a");
    QListWidgetItem* b = AddRow(first, "b");
    QListWidgetItem* c = AddRow(second, "c");
    // Registered lists are rewritten by the handler itself when a set arrives, so this test never
    // updates a row by hand.
    handler.SetUpdateList({&first, &second});
    QSignalSpy announced(&handler, &AccelerationCapabilitiesHandler::UpdateCurrentPresetAcceleration);

    handler.SetPresetsCapabilities({{"a", TranscodingFeatureIntel}, {"b", TranscodingFeatureAmd}, {"c", TranscodingFeatureNone}});
    EXPECT_EQ(Badge(a), IPresetsWidget::IntelIconRole);
    EXPECT_EQ(Badge(b), IPresetsWidget::AmfIconRole);
    EXPECT_EQ(Badge(c), IPresetsWidget::NoAccelerationRole);
    // One announcement for the whole set, although two rows in two lists changed.
    EXPECT_EQ(announced.count(), 1);

    // Created after the first set, so both spies start at zero and count only the later writes.
    QSignalSpy firstChanged(first.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy secondChanged(second.model(), &QAbstractItemModel::dataChanged);
    // The same set again: nothing is written or announced.
    handler.SetPresetsCapabilities({{"a", TranscodingFeatureIntel}, {"b", TranscodingFeatureAmd}, {"c", TranscodingFeatureNone}});
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(firstChanged.count() + secondChanged.count(), 0);

    // One kind differs: only that row is written.
    handler.SetPresetsCapabilities(
        {{"a", TranscodingFeatureIntel}, {"b", TranscodingFeatureNoReencoding}, {"c", TranscodingFeatureNone}});
    EXPECT_EQ(announced.count(), 2);
    // ASSERT stops the test here, since front() on an empty spy would be undefined. The first
    // argument of dataChanged is the top left index, and row 1 is "b".
    ASSERT_EQ(firstChanged.count(), 1);
    EXPECT_EQ(firstChanged.front().front().toModelIndex().row(), 1);
    EXPECT_EQ(secondChanged.count(), 0);
    EXPECT_EQ(Badge(b), IPresetsWidget::QuickpassIconRole);

    // A smaller set is a change too: the dropped preset loses its badge.
    handler.SetPresetsCapabilities({{"b", TranscodingFeatureNoReencoding}});
    // "a" had the Intel badge until now; its absence from the new set takes it back to none.
    EXPECT_EQ(Badge(a), IPresetsWidget::NoAccelerationRole);
    EXPECT_EQ(announced.count(), 3);
}

TEST(AccelerationBadgesTest, ResultsFromTheManagersThreadReachTheRowsOnTheGuiThread)
{
    AccelerationCapabilitiesHandler handler(nullptr);
    QListWidget list;
    QListWidgetItem* row = AddRow(list, "p");
    handler.SetUpdateList({&list});
    QSignalSpy announced(&handler, &AccelerationCapabilitiesHandler::UpdateCurrentPresetAcceleration);
    // The join makes sure the adapter's call has returned before the count is read, so the zero
    // below is not a matter of timing: the change waits for the GUI thread's event loop.
    std::thread([&handler] { handler.GetAdapter()->SetPresetsCapabilities({{"p", TranscodingFeatureAmd}}); }).join();
    EXPECT_EQ(announced.count(), 0);  // not on the manager's thread
    QElapsedTimer timer;
    timer.start();
    // Runs the event loop until the change arrives. The five-second limit turns a lost delivery
    // into a failed check instead of a hang.
    while (announced.count() == 0 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(Badge(row), IPresetsWidget::AmfIconRole);
}

}  // namespace
}  // namespace Tavrin::Test
