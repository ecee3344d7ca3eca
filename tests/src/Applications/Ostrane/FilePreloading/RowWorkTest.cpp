// Work that grows with the list (the rows' widgets, the total output size) is done a slice
// at a time: every row of a hidden list gets its widget, a shown list gives them to the rows
// near its visible part and to the others as they scroll near, rows removed before their
// turn are skipped, and the header's total is the sum of the checked rows once the changes
// stop.
#include "../Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>

#include <algorithm>

namespace Tavrin::Test {
namespace {

class RowWorkTest : public testing::Test, public OrchestratorFixture {
protected:
    QListView* View() const { return m_window.GetListView(); }
    MediaFileListModel* List() const { return m_mediator->GetListModel(); }

    bool AllEditorsOpen() const
    {
        for (int row = 0; row < List()->rowCount(); ++row)
            if (!View()->isPersistentEditorOpen(List()->index(row, 0)))
                return false;
        return true;
    }

    QString TotalShown() const
    {
        return m_window.GetItemListHeader()->findChild<QLabel*>("textOutputSizeNormalModeLabel")->text();
    }

    static QStringList Copies(int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << MediaFixture::Path(i % 2 ? Media::Mkv : Media::Mp4);
        return files;
    }
};

TEST_F(RowWorkTest, EveryAddedRowGetsItsWidgetAndRowsRemovedBeforeTheirTurnAreSkipped)
{
    m_model.SetMediaInfoExtractionQueue(nullptr);
    m_window.AddFiles(Copies(40));
    ASSERT_TRUE(WaitUntil([&] { return List()->GetItemCount() == 40; }));
    // Straight after the rows arrive, before later slices had their turn.
    const auto uids = m_model.GetItemUids();
    for (std::size_t i = 20; i < uids.size(); i += 2)
        m_mediator->RemoveItemFromModel(uids[i]);
    ASSERT_EQ(List()->GetItemCount(), 30u);
    ASSERT_TRUE(WaitUntil([&] { return AllEditorsOpen(); }));
    for (int row = 0; row < List()->rowCount(); ++row)
        EXPECT_NE(qobject_cast<DataItemWidget*>(View()->indexWidget(List()->index(row, 0))), nullptr) << row;
}

// Rows whose place lies within the list's visible part.
std::vector<int> VisibleRows(QListView* view, int count)
{
    std::vector<int> rows;
    for (int row = 0; row < count; ++row)
        if (view->visualRect(view->model()->index(row, 0)).intersects(view->viewport()->rect()))
            rows.push_back(row);
    return rows;
}

TEST_F(RowWorkTest, AShownListGivesWidgetsToTheRowsNearItsVisiblePartAndToTheOthersWhenTheyScrollNear)
{
    m_model.SetMediaInfoExtractionQueue(nullptr);
    m_window.resize(1000, 700);
    m_window.show();
    m_window.AddFiles(Copies(80));
    ASSERT_TRUE(WaitUntil([&] { return List()->GetItemCount() == 80 && View()->isVisible(); }));
    const auto seenRowsHaveWidgets = [&] {
        const auto rows = VisibleRows(View(), List()->rowCount());
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](int row) {
            return qobject_cast<DataItemWidget*>(View()->indexWidget(List()->index(row, 0))) != nullptr;
        });
    };
    ASSERT_TRUE(WaitUntil(seenRowsHaveWidgets));
    WaitUntil([] { return false; }, 200);  // later turns of the event loop open nothing far away
    EXPECT_TRUE(View()->isPersistentEditorOpen(List()->index(0, 0)));
    EXPECT_FALSE(View()->isPersistentEditorOpen(List()->index(79, 0))) << "a row far below waits";

    const auto uids = m_model.GetItemUids();
    m_mediator->RemoveItemFromModel(uids[78]);  // removed while waiting: skipped
    View()->scrollToBottom();
    ASSERT_TRUE(WaitUntil(seenRowsHaveWidgets));
    EXPECT_TRUE(View()->isPersistentEditorOpen(List()->index(List()->rowCount() - 1, 0)));
    EXPECT_EQ(List()->GetItemCount(), 79u);
    m_window.hide();
}

TEST_F(RowWorkTest, ARowAddedToAShownListThatStillFitsGetsItsWidget)
{
    // One row, then a second that fits without scrolling: the scroll range does not change.
    m_model.SetMediaInfoExtractionQueue(nullptr);
    m_window.resize(1000, 700);
    m_window.show();
    m_window.AddFiles(Copies(1));
    ASSERT_TRUE(WaitUntil([&] { return List()->GetItemCount() == 1 && AllEditorsOpen(); }));
    ASSERT_EQ(View()->verticalScrollBar()->maximum(), 0);
    m_window.AddFiles(Copies(1));
    ASSERT_TRUE(WaitUntil([&] { return List()->GetItemCount() == 2; }));
    EXPECT_TRUE(WaitUntil([&] { return AllEditorsOpen(); })) << "the second row stays blank";
    EXPECT_EQ(View()->verticalScrollBar()->maximum(), 0);
    m_window.hide();
}

TEST_F(RowWorkTest, TheHeaderShowsTheTotalOfTheCheckedRowsOnceTheChangesStop)
{
    GivenLoadedItems(Copies(6));
    ASSERT_TRUE(WaitUntil([&] { return TotalShown().contains(ToString(List()->GetTotalFileSize())); })) << TotalShown().toStdString();
    const QString all = TotalShown();
    EXPECT_NE(ToString(List()->GetTotalFileSize()), ToString(SizePair(0, 0)));

    m_mediator->RemoveItemFromModel(m_model.GetItemUids().front());
    ASSERT_TRUE(WaitUntil([&] { return TotalShown().contains(ToString(List()->GetTotalFileSize())); })) << TotalShown().toStdString();
    EXPECT_NE(TotalShown(), all);
}

}  // namespace
}  // namespace Tavrin::Test
