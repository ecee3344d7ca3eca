// Work that grows with the list (the rows' widgets, the total output size) is done a slice
// at a time: every row of a hidden list gets its widget, a shown list gives them to the rows
// near its visible part and to the others as they scroll near, rows removed before their
// turn are skipped, and the header's total is the sum of the checked rows once the changes
// stop.
#include "../Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/Mediators/RowWorkSlicer.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

// The running total, step by step: each change takes out the row's old estimate and puts in
// its new one, and once the changes are counted the sum equals a fresh sum over the list.
TEST_F(RowWorkTest, TheRunningTotalStaysTheSumOfTheCheckedRowsThroughAddsRemovalsEstimatesAndJoins)
{
    GivenLoadedItems(Copies(6));
    std::optional<SizePair> reported;
    TotalSizeCounter counter(*List(), m_model, [&](SizePair total) { reported = total; }, nullptr);
    QObject::connect(List(), &MediaFileListModel::TotalFileSizeChanged, &counter,
                     [&](std::uint32_t uid) { counter.Invalidate(uid); });
    counter.Invalidate(0);
    const auto settled = [&] {
        return counter.IsIdle() && reported && *reported == List()->GetTotalFileSize()
            && TotalShown().contains(ToString(*reported));
    };
    ASSERT_TRUE(WaitUntil(settled));
    ASSERT_NE(*reported, SizePair(0, 0));

    const auto uid = [&](int row) { return List()->GetUidByIndex(static_cast<size_t>(row)); };
    const struct {
        const char* step;
        std::function<void()> act;
    } steps[] = {
        {"a file added", [&] { m_window.AddFiles({MediaFixture::Path(Media::Mkv)}); }},
        {"a row removed", [&] { m_mediator->RemoveItemFromModel(uid(1)); }},
        {"a row's estimate changed",
         [&] {
             const auto item = m_model.GetItemByUid(uid(2));
             item->SetPredictedSize(123456789, item->GetTrimmedPreset());
             m_model.NotifyItemChanged(item->GetUid());
         }},
        {"a row unchecked", [&] { List()->UpdateData(List()->index(3, 0), false, ItemSelectedRole); }},
        {"join mode on (every row checked)", [&] { List()->SetJoinModeEnabled(true); }},
        {"join mode off (the unchecked row again)", [&] { List()->SetJoinModeEnabled(false); }},
        {"everything removed", [&] { List()->RemoveAllFiles(); }},
    };
    for (const auto& step : steps) {
        const SizePair before = *reported;
        step.act();
        ASSERT_TRUE(WaitUntil([&] { return settled() && *reported != before; }))
            << step.step << ": counted " << reported->second << ", the rows add up to "
            << List()->GetTotalFileSize().second;
    }
    EXPECT_EQ(*reported, SizePair(0, 0));
}

// Every "selected/total" the header's counter shows, read before each event is handled, so
// each state that could be painted is seen.
class CounterRecorder : public QObject {
public:
    explicit CounterRecorder(const QLabel* counter) : m_counter(counter) { qApp->installEventFilter(this); }
    ~CounterRecorder() override { qApp->removeEventFilter(this); }

    std::vector<std::pair<int, int>> shown;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        static const QRegularExpression pair(QStringLiteral("(\\d+)/(\\d+)"));
        const QString text = m_counter->text();
        if (text == m_last)
            return false;
        m_last = text;
        const auto match = pair.match(text);
        if (match.hasMatch())
            shown.emplace_back(match.captured(1).toInt(), match.captured(2).toInt());
        return false;
    }

private:
    const QLabel* m_counter;
    QString m_last;
};

TEST_F(RowWorkTest, AFolderOfNumberedFilesListsInNaturalOrderAndTheCounterNeverShowsMoreThanThereAre)
{
    // More than one part of the list's adds, so the rows arrive in several turns.
    constexpr int kFiles = 130;
    const QString folder = m_temp.filePath("numbered");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString source = MediaFixture::Path(Media::Mp4);
    // Made from the last to the first, unlike the names' order.
    for (int i = kFiles; i >= 1; --i)
        ASSERT_TRUE(QFile::copy(source, QDir(folder).filePath(QString("clip_%1.mp4").arg(i))));

    const auto* counter = m_window.GetItemListHeader()->findChild<QLabel*>("textFileTotalNormalModeLabel");
    ASSERT_NE(counter, nullptr);
    CounterRecorder recorder(counter);
    m_window.AddFiles({folder});
    ASSERT_TRUE(WaitUntil([&] {
        return List()->GetItemCount() == static_cast<std::size_t>(kFiles) && (m_model.GetStatus() & TranscoderModel::StatusLoading) == 0
            && m_model.GetNotReadyItems().empty();
    }, 120000));

    for (int row = 0; row < kFiles; ++row) {
        const auto item = m_model.GetItemByUid(List()->GetUidByIndex(static_cast<size_t>(row)));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetSourcePath().toQString().toStdString(),
                  QDir(folder).filePath(QString("clip_%1.mp4").arg(row + 1)).toStdString());
    }
    ASSERT_TRUE(WaitUntil([&] { return !recorder.shown.empty() && recorder.shown.back() == std::make_pair(kFiles, kFiles); }))
        << counter->text().toStdString() << " after " << recorder.shown.size() << " states";
    for (const auto& [selected, total] : recorder.shown) {
        EXPECT_LE(selected, total);
        EXPECT_LE(total, kFiles);
    }
}

// The files of a large add reach the engine before their rows reach the list; a row's change
// reported in between (a load finished) must not show more selected files than the total.
TEST_F(RowWorkTest, ARowChangeWhileTheEngineIsAheadOfTheRowsShowsCountsThatAddUp)
{
    GivenLoadedItems(Copies(2));
    const auto* counter = m_window.GetItemListHeader()->findChild<QLabel*>("textFileTotalNormalModeLabel");
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(counter->text().contains("2/2")) << counter->text().toStdString();
    std::vector<ioPath> more;
    for (const QString& file : Copies(3))
        more.push_back(ioPath::from(file));
    // The engine has five now; the list learns of the three on its next turn.
    m_model.AddListItems(more, nullptr, std::string());
    ASSERT_EQ(List()->GetItemCount(), 2u);
    emit List()->dataChanged(List()->index(0, 0), List()->index(0, 0));
    static const QRegularExpression pair(QStringLiteral("(\\d+)/(\\d+)"));
    const auto shown = pair.match(counter->text());
    ASSERT_TRUE(shown.hasMatch()) << counter->text().toStdString();
    EXPECT_LE(shown.captured(1).toInt(), shown.captured(2).toInt()) << counter->text().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return List()->GetItemCount() == 5u && counter->text().contains("5/5"); }))
        << counter->text().toStdString();
}

}  // namespace
}  // namespace Tavrin::Test
