// A long list added through the window: the call returns before the paths are checked, the
// files reach the list over the next turns of the event loop in the order asked, with the
// output names a single add gives (the same file twice, equal names in two folders), the
// missing ones named, the first rows before the rest; an add asked meanwhile follows it, and
// "remove all" or a cancelled load during it leaves nothing behind.
#include "../Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemDelegate.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Tavrin::Test {
namespace {

class LargeAddTest : public testing::Test, public OrchestratorFixture {
protected:
    void SetUp() override { m_model.SetMediaInfoExtractionQueue(nullptr); }

    MediaFileListModel* List() const { return m_mediator->GetListModel(); }

    // count empty files under the folder, in an order unlike their names'.
    QStringList GivenFiles(const QString& folder, int count)
    {
        const QString path = m_temp.filePath(folder);
        EXPECT_TRUE(QDir().mkpath(path));
        QStringList files;
        for (int i = 0; i < count; ++i) {
            const QString file = QDir(path).filePath(QStringLiteral("clip_%1.mp4").arg((i * 7919) % count));
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            files << file;
        }
        return files;
    }

    std::vector<std::string> ListedSources() const
    {
        std::vector<std::string> sources;
        for (std::size_t row = 0; row < List()->GetItemCount(); ++row)
            sources.push_back(m_model.GetItemByUid(List()->GetUidByIndex(row))->GetSourcePath().utf8string());
        return sources;
    }

    static std::vector<std::string> Utf8(const QStringList& files)
    {
        std::vector<std::string> out;
        for (const QString& file : files)
            out.push_back(file.toStdString());
        return out;
    }

    // One pass of the posted events at a time, so a state between two passes is seen.
    static bool TurnUntil(const std::function<bool()>& done, int turns = 100000)
    {
        for (int i = 0; i < turns; ++i) {
            if (done())
                return true;
            QCoreApplication::processEvents();
        }
        return done();
    }

    bool AllListed(std::size_t count) const
    {
        return m_model.GetItemCount() == count && List()->GetItemCount() == count;
    }
};

TEST_F(LargeAddTest, ALongAddReturnsAtOnceAndListsEveryFileInOrderWithTheNamesOfASingleAdd)
{
    QStringList asked = GivenFiles("many", 1000);
    // The same file twice, a name that another folder has too, and a path that names nothing.
    asked.insert(500, asked[10]);
    asked.insert(700, GivenFiles("other", 1).front());
    const QString missing = m_temp.filePath("many/gone.mp4");
    asked.insert(300, missing);

    m_window.AddFiles(asked);
    EXPECT_EQ(m_model.GetItemCount(), 0u) << "the call checked the paths itself";
    EXPECT_EQ(m_window.findChild<QMessageBox*>(QStringLiteral("missingFilesAlertBox")), nullptr);

    ASSERT_TRUE(TurnUntil([&] { return List()->GetItemCount() > 0; }));
    EXPECT_LT(m_model.GetItemCount(), 1002u) << "the first rows wait for the whole add";
    ASSERT_TRUE(WaitUntil([&] { return AllListed(1002); })) << List()->GetItemCount();

    QStringList existing = asked;
    existing.removeAll(missing);
    EXPECT_EQ(ListedSources(), Utf8(existing));
    auto* box = m_window.findChild<QMessageBox*>(QStringLiteral("missingFilesAlertBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(missing)) << box->text().toStdString();
    box->done(QMessageBox::Ok);

    // The output names one add of the whole list gives.
    TranscoderModel reference;
    reference.SetMediaInfoExtractionQueue(nullptr);
    reference.SetDestinationTheSameAsSource(m_model.IsDestinationTheSameAsSource());
    reference.SetDestinationDirectoryPath(m_model.GetDestinationDirectoryPath(), false);
    std::vector<ioPath> paths;
    for (const QString& file : existing)
        paths.push_back(ioPath::from(file));
    reference.AddListItems(paths, m_presets->GetCurrentPreset(), std::string());
    const auto referenceUids = reference.GetItemUids();
    ASSERT_EQ(referenceUids.size(), 1002u);
    for (std::size_t row = 0; row < 1002; ++row)
        ASSERT_EQ(m_model.GetItemByUid(List()->GetUidByIndex(row))->GetOutputPath(),
                  reference.GetItemByUid(referenceUids[row])->GetOutputPath())
            << "row " << row << " of " << existing[static_cast<int>(row)].toStdString();
    EXPECT_NE(m_model.GetItemByUid(List()->GetUidByIndex(10))->GetOutputPath(),
              m_model.GetItemByUid(List()->GetUidByIndex(499))->GetOutputPath())
        << "the same file twice, one output";
}

TEST_F(LargeAddTest, AddsAskedDuringALongAddFollowItInTheOrderAsked)
{
    const QStringList first = GivenFiles("first", 400);
    const QStringList single = GivenFiles("single", 1);
    const QStringList small = GivenFiles("small", 3);
    const QStringList second = GivenFiles("second", 150);
    m_window.AddFiles(first);
    m_window.AddFiles(single);
    m_window.AddFiles(small);
    m_window.AddFiles(second);
    ASSERT_TRUE(WaitUntil([&] { return AllListed(554); })) << List()->GetItemCount();
    EXPECT_EQ(ListedSources(), Utf8(first + single + small + second));
}

// The rows' widgets are freed a few per turn after "remove all": none may hear a row update meanwhile,
// and none is left behind.
TEST_F(LargeAddTest, RowWidgetsGoWithTheirRowsAndHearNothingMeanwhile)
{
    m_window.AddFiles(GivenFiles("rows", 40));
    QAbstractItemView* view = m_window.GetListView();
    const auto rowWidgets = [view] { return view->viewport()->findChildren<DataItemWidget*>(); };
    ASSERT_TRUE(WaitUntil([&] { return AllListed(40) && rowWidgets().size() >= 40; })) << rowWidgets().size();
    const std::uint32_t uid = List()->GetUidByIndex(0);
    std::vector<QPointer<DataItemWidget>> rows;
    for (DataItemWidget* row : rowWidgets())
        rows.emplace_back(row);

    emit m_window.RemoveAllFilesClicked(false);
    auto* delegate = qobject_cast<DataItemDelegate*>(view->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    emit delegate->NeedToUpdateItem(uid);
    emit delegate->ThemeChanged();
    ASSERT_TRUE(WaitUntil([&] { return std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r.isNull(); }); }));
    EXPECT_EQ(List()->GetItemCount(), 0u);
}

struct StopCase {
    const char* name;
    bool cancelLoad;  // the loading overlay's cancel, else "remove all"
    bool afterFirstRows;  // once rows are listed, else while the paths are still checked
};

class LargeAddStopTest : public LargeAddTest, public testing::WithParamInterface<StopCase> {};

TEST_P(LargeAddStopTest, NothingIsLeftBehind)
{
    m_window.AddFiles(GivenFiles("many", 1000));
    if (GetParam().afterFirstRows) {
        ASSERT_TRUE(TurnUntil([&] { return List()->GetItemCount() > 0; }));
        ASSERT_LT(m_model.GetItemCount(), 1000u) << "the add ended before it could be stopped";
    }
    if (GetParam().cancelLoad)
        emit m_window.FilesLoadingCanceled();
    else
        emit m_window.RemoveAllFilesClicked(false);
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(m_model.GetItemCount(), 0u);
    EXPECT_EQ(List()->GetItemCount(), 0u);

    // Adding works again afterwards.
    const QStringList later = GivenFiles("later", 120);
    m_window.AddFiles(later);
    ASSERT_TRUE(WaitUntil([&] { return AllListed(120); })) << List()->GetItemCount();
    EXPECT_EQ(ListedSources(), Utf8(later));
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeAddStopTest,
                         testing::Values(StopCase{"RemoveAllWhileThePathsAreChecked", false, false},
                                         StopCase{"RemoveAllOnceRowsAreListed", false, true},
                                         StopCase{"CancelledLoadWhileThePathsAreChecked", true, false},
                                         StopCase{"CancelledLoadOnceRowsAreListed", true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace Tavrin::Test
