// A data change of the media list lays its rows out again only when a row's height changed.
#include "src/Applications/Ostrane/DragDropListView.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

constexpr int kHeightRole = Qt::UserRole + 1;
// 200 rows of 30 px make at least 6000 px of contents for a view 200 px high, so most rows are out
// of sight and a full layout stands out in the hint count.
constexpr int kRows = 200;
constexpr int kHeight = 30;

// Rows as tall as their height role; counts the size hints asked and the rows painted.
class HeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height is read from the model on each call, so a changed height role takes effect as
    // soon as the view asks again. The counters are mutable because Qt declares these overrides
    // const.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        ++hints;
        return QSize(100, index.data(kHeightRole).toInt());
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painted.insert(index.row());
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable int hints = 0;
    mutable std::set<int> painted;
};

// The using declarations make protected geometry functions callable from the tests without
// changing the view's behaviour.
class ProbedListView : public DragDropListView {
public:
    using DragDropListView::contentsSize;
    using DragDropListView::rectForIndex;
};

struct Change {
    const char* name;
    int row;          // -1: the last row
    int heightDelta;  // 0: only the text changes
};

class DragDropListViewLayoutTest : public ::testing::TestWithParam<Change> {
protected:
    void SetUp() override
    {
        for (int i = 0; i < kRows; ++i) {
            auto* item = new QStandardItem(QString("row %1").arg(i));
            item->setData(kHeight, kHeightRole);
            m_model.appendRow(item);
        }
        m_view.setItemDelegate(&m_delegate);
        m_view.setSpacing(1);  // as the main window's list
        m_view.setModel(&m_model);
        m_view.resize(300, 200);
        m_view.show();
        // A fatal failure in SetUp skips the test body, so nothing is measured on a view that
        // never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
        Settle();
    }

    // Layouts and repaints are queued, and handling one may queue another, so several passes are
    // made before anything is measured.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // rectForIndex answers in contents coordinates, so the scroll position does not shift the
    // result.
    int Top(int row) const { return m_view.rectForIndex(m_model.index(row, 0)).top(); }

    // Members are destroyed in reverse order: the view goes first, while the delegate and model it
    // points to but does not own still exist.
    QStandardItemModel m_model;
    HeightDelegate m_delegate;
    ProbedListView m_view;
};

TEST_P(DragDropListViewLayoutTest, RelaysOutOnlyWhenARowsHeightChanges)
{
    const Change& change = GetParam();
    const int row = change.row < 0 ? kRows - 1 : change.row;
    // The last row has to be on screen, otherwise its repaint could not be seen in the painted
    // set.
    if (change.row < 0)
        m_view.scrollToBottom();
    Settle();
    // The last row has none below it; the 0 is never compared, as the checks on nextTop have the
    // same condition.
    const int nextTop = row + 1 < kRows ? Top(row + 1) : 0;
    const int contentsHeight = m_view.contentsSize().height();
    // Cleared after settling, so that the counts hold only the work caused by the change below.
    m_delegate.hints = 0;
    m_delegate.painted.clear();

    QStandardItem* item = m_model.item(row);
    if (change.heightDelta == 0)
        item->setText(item->text() + " changed");
    else
        item->setData(kHeight + change.heightDelta, kHeightRole);
    Settle();

    if (change.heightDelta == 0) {
        // No layout of all rows, and only the changed row painted again.
        EXPECT_LT(m_delegate.hints, 20);
        EXPECT_EQ(m_delegate.painted, std::set<int>{row});
        EXPECT_EQ(m_view.contentsSize().height(), contentsHeight);
        if (row + 1 < kRows) {
            EXPECT_EQ(Top(row + 1), nextTop);
        }
    } else {
        // The rows below move by the change, and the contents grow by it.
        EXPECT_EQ(m_view.contentsSize().height(), contentsHeight + change.heightDelta);
        if (row + 1 < kRows) {
            EXPECT_EQ(Top(row + 1), nextTop + change.heightDelta);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, DragDropListViewLayoutTest,
                         ::testing::Values(Change{"TextOfAShownRow", 2, 0}, Change{"TextOfTheLastRow", -1, 0},
                                           Change{"ShownRowGrows", 2, 20}, Change{"ShownRowShrinks", 2, -10},
                                           Change{"LastRowGrows", -1, 20}, Change{"RowOutOfSightGrows", 150, 20}),
                         [](const ::testing::TestParamInfo<Change>& param) { return std::string(param.param.name); });

// Rows under widgets of their own (as the media list's rows): a label per row that fills
// its background, counting its paints.
class PaintCountingLabel : public QLabel {
public:
    using QLabel::QLabel;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QLabel::paintEvent(event);
    }
};

class LabelDelegate : public HeightDelegate {
public:
    using HeightDelegate::HeightDelegate;
    // The view's parent widget owns the label; the map keeps plain pointers by row so that the
    // test can read texts and paint counts.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* label = new PaintCountingLabel(parent);
        label->setAutoFillBackground(true);
        labels[index.row()] = label;
        return label;
    }
    // A QLabel has no user property for the default implementation to fill, so the text is set
    // here, both when the editor opens and when the row's data changes.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLabel*>(editor)->setText(index.data().toString());
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }
    mutable std::map<int, PaintCountingLabel*> labels;
};

TEST(DragDropListViewRowWidgets, AChangedRowUnderItsWidgetShowsTheNewDataAndNothingElseIsRepainted)
{
    QStandardItemModel model;
    for (int i = 0; i < 20; ++i) {
        auto* item = new QStandardItem(QString("row %1").arg(i));
        item->setData(kHeight, kHeightRole);
        model.appendRow(item);
    }
    LabelDelegate delegate;
    ProbedListView view;
    view.setItemDelegate(&delegate);
    view.setSpacing(1);
    view.setModel(&model);
    view.resize(300, 200);
    // Every row gets its label before the view is shown, so the first layout can already place
    // them all.
    for (int i = 0; i < model.rowCount(); ++i)
        view.openPersistentEditor(model.index(i, 0));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_EQ(delegate.labels.at(2)->text(), "row 2");
    // Showing the view has painted rows and labels already; both records start from zero here.
    delegate.painted.clear();
    for (auto& label : delegate.labels)
        label.second->paints = 0;

    model.item(2)->setText("row 2 changed");
    // Each setData reports its own row. The extra signal after them spans rows 3 and 4, so a
    // change of several rows at once is covered as well as a single one.
    model.setData(model.index(3, 0), "rows 3 and 4 changed together");
    model.setData(model.index(4, 0), "rows 3 and 4 changed together");
    emit model.dataChanged(model.index(3, 0), model.index(4, 0));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();

    EXPECT_EQ(delegate.labels.at(2)->text(), "row 2 changed");
    EXPECT_EQ(delegate.labels.at(4)->text(), "rows 3 and 4 changed together");
    EXPECT_GE(delegate.labels.at(2)->paints, 1) << "the changed row's widget shows its new text";
    EXPECT_TRUE(delegate.painted.empty()) << "the rows under their widgets were painted again";
    // Rows 0 and 1 lie above the changes and row 5 just below them. Six rows of 30 px take 180 px
    // plus spacing, so all three are on screen and an unneeded repaint would be counted.
    for (const int unchanged : {0, 1, 5})
        EXPECT_EQ(delegate.labels.at(unchanged)->paints, 0) << "row " << unchanged << " was repainted";
}

}  // namespace
