/*
 * Sends drag, drop, key and selection events straight to a shown list view and checks who is
 * asked, which row becomes current and which signals come out. Recording observers append to one
 * log owned by the fixture, so the order of calls across files and observers can be compared as a
 * whole. A drag has to enter before a drop, since the drop depends on the accepted entry. The
 * remaining tests cover scroll bar reports, the background and frame colours, and a whole window
 * that gathers dropped files into one signal.
 */
#include "src/Applications/Ostrane/DragDropListView.h"

#include "Gui/IDragDropEventFilterObserver.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MainForm.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingObserver : public Tavrin::Gui::IDragDropEventFilterObserver {
public:
    RecordingObserver(std::string name, std::vector<std::string>& log, bool accepts)
        : m_name(std::move(name)), m_log(log), m_accepts(accepts)
    {
    }
    bool HandleFileDrag(const std::string& path) override
    {
        m_log.push_back(m_name + " drag " + path);
        // During a drag this answer steers the view: true ends the questions, false passes the
        // file to the next observer.
        return m_accepts;
    }
    bool HandleFileDrop(const std::string& path) override
    {
        m_log.push_back(m_name + " drop " + path);
        return m_accepts;
    }

private:
    std::string m_name;
    // A reference, so that several observers write into the same log and their relative order is
    // kept.
    std::vector<std::string>& m_log;
    bool m_accepts;
};

class DragDropListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStringList rows;
        // 40 rows do not fit into 150 px, so the view needs its vertical scroll bar.
        for (int i = 0; i < 40; ++i)
            rows << QString("row %1").arg(i);
        m_model.setStringList(rows);
        m_view.setModel(&m_model);
        m_view.setDragDropMode(QAbstractItemView::DragDrop);
        m_view.setDefaultDropAction(Qt::CopyAction);
        m_view.resize(200, 150);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    static std::unique_ptr<QMimeData> Files()
    {
        auto data = std::make_unique<QMimeData>();
        // The third name has a space and an accented letter, which shows that observers receive
        // the decoded local path and not the percent-encoded URL.
        data->setUrls({QUrl::fromLocalFile("/media/a.mp4"), QUrl::fromLocalFile("/media/b.mp4"),
                       QUrl::fromLocalFile("/media/c é.mp4")});
        return data;
    }

    // The event goes to the viewport because that is the widget that receives drags in a scroll
    // area. The mime data stays with the caller.
    bool DragEnter(const QMimeData& data)
    {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &enter);
        return enter.isAccepted();
    }

    bool DragMove(const QMimeData& data)
    {
        QDragMoveEvent move(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &move);
        return move.isAccepted();
    }

    // A drop reaches the widget that accepted the drag's entry.
    bool Drop(const QMimeData& data)
    {
        DragEnter(data);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &drop);
        return drop.isAccepted();
    }

    QStringListModel m_model;
    DragDropListView m_view;
    std::vector<std::string> m_log;
};

}  // namespace

TEST_F(DragDropListViewTest, AFileDragAsksAboutTheLastFileFirstAndStopsAtTheFirstYes)
{
    RecordingObserver refusing("refusing", m_log, false);
    RecordingObserver window("window", m_log, true);
    m_view.InstallDragDropObserver(&refusing);
    m_view.InstallDragDropObserver(&window);
    const auto files = Files();
    EXPECT_TRUE(DragEnter(*files));
    // Only the last of three files is asked about: one no, then one yes, which ends the search.
    // Asking about everything would give up to six entries.
    EXPECT_EQ(m_log, std::vector<std::string>({"refusing drag /media/c é.mp4", "window drag /media/c é.mp4"}));
    m_log.clear();
    EXPECT_TRUE(DragMove(*files));
    // The move asks the same two questions again, so the answer given on entry is not reused.
    EXPECT_EQ(m_log.size(), 2U);
}

TEST_F(DragDropListViewTest, ADropHandsEveryFileToEveryObserverLastFileFirst)
{
    RecordingObserver first("first", m_log, true);
    RecordingObserver second("second", m_log, false);
    m_view.InstallDragDropObserver(&first);
    m_view.InstallDragDropObserver(&second);
    const QStringList before = m_model.stringList();
    const auto files = Files();
    ASSERT_TRUE(DragEnter(*files));
    // The entry has logged its own questions; without this they would stand before the drops in
    // the comparison.
    m_log.clear();
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Three files times two observers give six calls. The yes of the first observer does not keep
    // the file from the second, unlike in a drag.
    EXPECT_EQ(m_log, std::vector<std::string>({"first drop /media/c é.mp4", "second drop /media/c é.mp4",
                                               "first drop /media/b.mp4", "second drop /media/b.mp4",
                                               "first drop /media/a.mp4", "second drop /media/a.mp4"}));
    // The files go to the observers alone and are not inserted into the list as rows.
    EXPECT_EQ(m_model.stringList(), before);
}

TEST_F(DragDropListViewTest, RowsOfTheListNeverReachTheObservers)
{
    RecordingObserver window("window", m_log, true);
    m_view.InstallDragDropObserver(&window);
    // mimeData returns a new object that the caller must delete. It carries the model's own row
    // format and no URLs, which is how it differs from a file drag.
    std::unique_ptr<QMimeData> rows(m_model.mimeData({m_model.index(0, 0)}));
    EXPECT_TRUE(DragEnter(*rows));
    Drop(*rows);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DragDropListViewTest, WithoutObserversFilesFallBackToTheModelWhichRefusesThem)
{
    EXPECT_FALSE(DragEnter(*Files()));
}

TEST_F(DragDropListViewTest, AnObserverRegisteredTwiceIsAskedOnceAndRemovedEntirely)
{
    // The observer must refuse: a yes would stop after the first file and hide a double
    // registration. With no each time, three files give 3 questions, or 6 if it were stored twice.
    RecordingObserver window("window", m_log, false);
    m_view.InstallDragDropObserver(&window);
    m_view.InstallDragDropObserver(&window);
    DragEnter(*Files());
    EXPECT_EQ(m_log.size(), 3U);  // one question per file
    // One removal has to undo both installations.
    m_view.RemoveDragDropObserver(&window);
    m_log.clear();
    DragEnter(*Files());
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DragDropListViewTest, SpaceAndSideArrowsGoToTheParentUpAndDownMoveTheRow)
{
    m_view.setCurrentIndex(m_model.index(1, 0));
    for (int key : {Qt::Key_Space, Qt::Key_Left, Qt::Key_Right}) {
        // Sent directly instead of through keyClick so that the event can be inspected afterwards;
        // an ignored key is what Qt passes on to the parent.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&m_view, &press);
        EXPECT_FALSE(press.isAccepted()) << key;
    }
    // Created after row 1 was made current, so the spy sees only the move from row 1 to row 2.
    QSignalSpy row(&m_view, &DragDropListView::currentRowChanged);
    QTest::keyClick(&m_view, Qt::Key_Down);
    ASSERT_EQ(row.count(), 1);
    EXPECT_EQ(row.at(0).at(0).toInt(), 2);
    QTest::keyClick(&m_view, Qt::Key_Up);
    EXPECT_EQ(m_view.currentIndex().row(), 1);
}

TEST_F(DragDropListViewTest, SelectingWithoutACurrentRowMakesTheFirstSelectedCurrent)
{
    m_view.selectionModel()->clearCurrentIndex();
    QSignalSpy row(&m_view, &DragDropListView::currentRowChanged);
    // Select changes the selection but not the current index, so the current row 3 checked below
    // has to be set by the view itself.
    m_view.selectionModel()->select(m_model.index(3, 0), QItemSelectionModel::Select);
    EXPECT_EQ(m_view.currentIndex().row(), 3);
    ASSERT_EQ(row.count(), 1);
    EXPECT_EQ(row.at(0).at(0).toInt(), 3);
    EXPECT_TRUE(m_view.selectionModel()->isSelected(m_model.index(3, 0)));
}

TEST_F(DragDropListViewTest, ADroppedRowBecomesSelectedAndCurrent)
{
    // The orchestrator connects the model's ElementDropped to this slot by name.
    m_view.setSelectionMode(QAbstractItemView::SingleSelection);
    // invokeMethod returns false when no slot matches this name and argument type, so renaming the
    // slot fails here.
    ASSERT_TRUE(QMetaObject::invokeMethod(&m_view, "OnElementDropped", Q_ARG(QModelIndex, m_model.index(5, 0))));
    EXPECT_EQ(m_view.currentIndex().row(), 5);
    EXPECT_TRUE(m_view.selectionModel()->isSelected(m_model.index(5, 0)));
}

TEST_F(DragDropListViewTest, ReportsScrollingAndTheScrollBarOnceShown)
{
    // A view of its own, because the fixture's view was already shown before a spy could be
    // attached.
    DragDropListView view;
    QSignalSpy scrollBar(&view, &DragDropListView::ScrollBarVisibilityChanged);
    QSignalSpy scrolled(&view, &DragDropListView::Scrolled);
    view.setModel(&m_model);
    view.resize(200, 150);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(50);  // the rows are laid out later
    // grab() paints at once. The second one checks that an unchanged scroll bar is not reported
    // again, hence a count of exactly 1.
    view.grab();
    view.grab();
    ASSERT_EQ(scrollBar.count(), 1);
    EXPECT_TRUE(scrollBar.at(0).at(0).toBool());
    view.verticalScrollBar()->setValue(5);
    EXPECT_GE(scrolled.count(), 1);
    // A single row fits into the view, so the scroll bar goes away and the second report carries
    // false.
    m_model.setStringList({"only"});
    QTest::qWait(50);
    view.grab();
    ASSERT_EQ(scrollBar.count(), 2);
    EXPECT_FALSE(scrollBar.at(1).at(0).toBool());
}

TEST_F(DragDropListViewTest, PaintsItsBackgroundColour)
{
    m_view.SetBackgroundColor(QColor(0x12, 0x13, 0x16));
    // Without rows, nothing but the background can cover the pixel that is read.
    m_model.setStringList({});
    const QImage picture = m_view.viewport()->grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(50, 50)), QColor(0x12, 0x13, 0x16));
}

struct FrameCase {
    const char* name;
    QColor background;
    QColor frame;
};

class DragFrame : public ::testing::TestWithParam<FrameCase> {};

// Each colour channel becomes 255 minus its value, so 10, 20, 30 turn into 245, 235, 225. Alpha is
// halved and rounded down: 200 gives 100 and 255 gives 127.
TEST_P(DragFrame, IsTheBackgroundInvertedAtHalfItsAlpha)
{
    EXPECT_EQ(DragDropListView::DragFrameColor(GetParam().background).rgba(), GetParam().frame.rgba());
}

INSTANTIATE_TEST_SUITE_P(DragDropListView, DragFrame,
                         ::testing::Values(FrameCase{"Translucent", QColor(10, 20, 30, 200), QColor(245, 235, 225, 100)},
                                           FrameCase{"OddAlpha", QColor(0, 0, 0, 255), QColor(255, 255, 255, 127)}),
                         [](const ::testing::TestParamInfo<FrameCase>& row) { return std::string(row.param.name); });

TEST(DragDropListViewInWindow, FilesDroppedOnTheWindowsListAreAddedTogether)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QUrl> urls;
    for (const char* name : {"a.mp4", "b.mp4"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        urls << QUrl::fromLocalFile(file.fileName());
    }
    // Declared before the window that is given a reference to it, so it is destroyed after the
    // window.
    Tavrin::TranscoderModel model;
    MainForm window(model, nullptr);
    std::vector<std::vector<Tavrin::ioPath>> added;
    // Each signal adds one inner list. This tells one signal with two files apart from two signals
    // with one file each.
    QObject::connect(&window, &MainForm::AddListItems,
                     [&](const std::vector<Tavrin::ioPath>& files, const QString&) { added.push_back(files); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* viewport = window.GetListView()->viewport();
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(added.empty());  // added from the event loop, not inside the drag
    // Runs the queued work that emits the signal; both files must then arrive in a single list.
    QCoreApplication::processEvents();
    ASSERT_EQ(added.size(), 1U);
    EXPECT_EQ(added[0].size(), 2U);
}
