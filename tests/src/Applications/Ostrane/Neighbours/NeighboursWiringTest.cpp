// What the orchestrator wires to its process-wide neighbours and the list view: the
// subtitle proxy reaches it only while it lives, the watch folder adds and removes items
// through the window and the orchestrator, and a row moved by a drop is selected.
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>

namespace Tavrin::Test {
namespace {


class NeighboursTest : public testing::Test {
protected:
    void TearDown() override
    {
        m_orchestrator.reset();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<OrchestratorFixture> m_orchestrator = std::make_unique<OrchestratorFixture>();
};

TEST_F(NeighboursTest, WatchFolderAddsThroughTheWindowAndRemovesThroughTheOrchestrator)
{
    WatchFolder::WatchFolder* watchFolder = WatchFolder::WatchFolder::GetInstance();
    const auto uids = m_orchestrator->GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    MediaFileListModel* list = m_orchestrator->m_mediator->GetListModel();

    emit watchFolder->ConvertFile(MediaFixture::Path(Media::Mkv));
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 2; }));

    emit watchFolder->RemoveItemFromModel(uids[0]);
    EXPECT_EQ(list->GetItemCount(), 1u);
    EXPECT_FALSE(m_orchestrator->m_model.GetItemByUid(uids[0]));
    EXPECT_FALSE(watchFolder->IsEnabled()) << "nothing switches the mode on";
}

TEST_F(NeighboursTest, ARowMovedByADropIsSelectedAndCurrent)
{
    m_orchestrator->GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv),
                                      MediaFixture::Path(Media::Avi)});
    MediaFileListModel* list = m_orchestrator->m_mediator->GetListModel();
    QListView* view = m_orchestrator->m_window.GetListView();
    const std::uint32_t moved = list->GetUidByIndex(0);
    view->selectionModel()->clearSelection();
    std::unique_ptr<QMimeData> data(list->mimeData({list->index(0, 0)}));

    ASSERT_TRUE(list->dropMimeData(data.get(), Qt::MoveAction, 3, 0, QModelIndex()));

    ASSERT_EQ(list->GetUidByIndex(2), moved);
    EXPECT_EQ(view->currentIndex().row(), 2);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(2, QModelIndex()));
}

}  // namespace
}  // namespace Tavrin::Test
