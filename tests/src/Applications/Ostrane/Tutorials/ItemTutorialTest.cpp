// The help window's area for the top list row, on the real window with real rows: it
// appears once the row is ready, carries its six hints in order on the row's widgets,
// moves past the joined row and withdraws three hints in join mode, and goes with the
// last item.
#include "HelpSystem/TooltipComponent.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/Tutorials/MainFormTutorialMediator.h"
#include "tests/src/Applications/Ostrane/Mediators/OrchestratorFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using HelpSystem::TutorialComponent;
using Node = std::shared_ptr<TutorialComponent>;

// Loads real media through the orchestrator fixture and compares the help tree's "Item" area with
// the rows of the list view. Area() looks the node up afresh on each call, and HintIds() and
// AreaUid() read from what it finds, so no test holds on to an area that has been replaced. Rows
// and tree change through events, hence the tests poll after each change before they compare. Hint
// lists are compared whole, so order counts as well as content.
const QStringList kAllHints{"Selection", "Preview", "InfoBefore", "OutputName", "SizeAndQuality", "EditFile"};

class ItemTutorialTest : public ::testing::Test {
protected:
    // The window is laid out and shown before the tree is built over it; m_root then shares
    // ownership of the root node.
    ItemTutorialTest()
    {
        m_fixture.m_window.resize(1100, 760);
        m_fixture.m_window.show();
        m_tutorial = std::make_unique<Converter::MainFormTutorialMediator>(m_fixture.m_window, m_fixture.m_model);
        m_root = m_tutorial->GetRootTutorial();
    }

    // The tree goes first, while the window and model it was built on are alive, and pending
    // events run before those are destroyed.
    ~ItemTutorialTest() override
    {
        m_tutorial.reset();
        QCoreApplication::processEvents();
    }

    // Looks at the root's first child alone, so an area standing anywhere else counts as absent.
    // That way a present area is also proved to come first.
    Node Area() const
    {
        return m_root->GetChildCount() > 0 && m_root->GetChild(0)->GetID() == "Item" ? m_root->GetChild(0) : nullptr;
    }

    // Gives an empty list when there is no area, so it can be polled while the area comes and
    // goes.
    QStringList HintIds() const
    {
        QStringList ids;
        const Node area = Area();
        for (int i = 0; area && i < area->GetChildCount(); ++i)
            ids << area->GetChild(i)->GetID();
        return ids;
    }

    // Waits for either state: true until the area appears, false until it is gone.
    bool WaitForArea(bool present) { return WaitUntil([&] { return (Area() != nullptr) == present; }, 20000); }

    // The uid of the row whose widget the area points at.
    std::uint32_t AreaUid() const
    {
        const QList<QWidget*> widgets = Area()->GetTarget().GetWidgets();
        // 0 stands for no single matching row, here and at the end. The area has to exist when
        // this is called.
        if (widgets.size() != 1)
            return 0;
        auto* view = m_fixture.m_window.GetListView();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            // Matched by widget identity, so the uid comes from the row the area really points at
            // and not from a position.
            if (view->indexWidget(index) == widgets.front())
                return index.data(ItemUidRole).toUInt();
        }
        return 0;
    }

    OrchestratorFixture m_fixture;
    std::unique_ptr<Converter::MainFormTutorialMediator> m_tutorial;
    Node m_root;
};

TEST_F(ItemTutorialTest, AReadyTopRowGetsTheFirstAreaWithItsSixHintsOnItsWidgets)
{
    EXPECT_EQ(Area(), nullptr) << "empty list";
    const auto uids = m_fixture.GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    ASSERT_TRUE(WaitForArea(true));
    EXPECT_EQ(HintIds(), kAllHints);
    EXPECT_EQ(AreaUid(), uids.front());
    EXPECT_EQ(Area()->GetPlacement(), 40);
    const Node area = Area();
    for (int i = 0; i < area->GetChildCount(); ++i) {
        auto* hint = qobject_cast<HelpSystem::TooltipComponent*>(area->GetChild(i).get());
        // Fatal, because the checks below call through the pointer.
        ASSERT_NE(hint, nullptr);
        EXPECT_FALSE(hint->GetTarget().IsEmpty()) << hint->GetID().toStdString();
        EXPECT_FALSE(hint->GetText().isEmpty()) << hint->GetID().toStdString();
    }
    EXPECT_EQ(qobject_cast<HelpSystem::TooltipComponent*>(area->GetChild(0).get())->GetText(),
              "Check files you want to convert.");
    EXPECT_EQ(area->GetChild(1)->GetTarget().GetMargins(), QMargins(-5, -5, -5, -5));
    EXPECT_EQ(area->GetChild(1)->GetPlacement(), 16);
}

TEST_F(ItemTutorialTest, JoinModeMovesPastTheJoinedRowAndWithdrawsThreeHintsUntilItEnds)
{
    const auto uids = m_fixture.GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    ASSERT_TRUE(WaitForArea(true));
    ASSERT_EQ(AreaUid(), uids.front());
    // Switched on in the list model; the next line checks that it has reached the transcoder model
    // too.
    m_fixture.m_mediator->GetListModel()->SetJoinModeEnabled(true);
    ASSERT_TRUE(m_fixture.m_model.IsJoinModeEnabled());
    // Selection, OutputName and SizeAndQuality are gone, and the other three keep their order.
    ASSERT_TRUE(WaitUntil([&] { return HintIds() == QStringList({"Preview", "InfoBefore", "EditFile"}); }));
    // Row 0 is the joined file; the area stands on the first file under it.
    EXPECT_EQ(AreaUid(), uids.front());

    // The withdrawn hints have to return to their old places, not to the end: OutputName stands
    // between InfoBefore and SizeAndQuality again. The second round shows that the change can be
    // repeated.
    m_fixture.m_mediator->GetListModel()->SetJoinModeEnabled(false);
    ASSERT_TRUE(WaitUntil([&] { return HintIds() == kAllHints; })) << HintIds().join(",").toStdString();
    m_fixture.m_mediator->GetListModel()->SetJoinModeEnabled(true);
    EXPECT_TRUE(WaitUntil([&] { return HintIds() == QStringList({"Preview", "InfoBefore", "EditFile"}); }));
    m_fixture.m_mediator->GetListModel()->SetJoinModeEnabled(false);
    EXPECT_TRUE(WaitUntil([&] { return HintIds() == kAllHints; }));
}

TEST_F(ItemTutorialTest, RemovingTheLastItemRemovesTheArea)
{
    const auto uids = m_fixture.GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    ASSERT_TRUE(WaitForArea(true));
    m_fixture.m_mediator->RemoveItemFromModel(uids.front());
    EXPECT_TRUE(WaitForArea(false));
    // A new item gets a new area.
    const auto again = m_fixture.GivenLoadedItems({MediaFixture::Path(Media::Mkv)});
    ASSERT_TRUE(WaitForArea(true));
    // Checks that the new area points at the new row and is not a leftover of the removed one.
    EXPECT_EQ(AreaUid(), again.back());
}

}  // namespace
}  // namespace Tavrin::Test
