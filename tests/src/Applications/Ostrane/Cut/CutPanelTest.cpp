// The trim editor's widgets on a real item, offscreen: markers set by key and by button,
// a marker dragged with the mouse, segments deleted and restored, undo and redo by keys,
// and the committed cut being the one the conversion uses.
#include "TrimEditorWindow.h"
#include "Core/AppLocations.h"
#include "Engine/MediaProbe.h"
#include "Gui/AdvancedSliderThumb.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutItemPanelPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Entities/IItemCollection.h"
#include "src/Applications/Ostrane/Features/Cut/Details/TrimSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerToolbar.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/ZoomControls.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerViewModeWidget.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStyleOptionButton>
#include <QLabel>
#include <QScrollBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using namespace Tavrin::Converter;
using Cut = Proc::SettingsFilterCutController;
// Item and player times are in microseconds, so 10 * S is ten seconds.
constexpr std::int64_t S = 1000000;

// Gives each test the trim editor over a fresh 30 second item, already in its cut state and in an
// active window. Tests act through keys, buttons and the player position, and read the outcome
// from the item rather than from the widgets wherever they can.
class CutPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty path means there is no clip to work on. A fatal failure in SetUp makes the test
        // framework skip the test body, so no test runs on a half-built editor.
        ASSERT_FALSE(ThirtySecondClip().isEmpty());
        m_items.item = std::make_shared<DataItem>(ioPath::from(ThirtySecondClip()), VideoPreset());
        m_items.item->ExtractStreamsInfo();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1100, 500);
        const TrimEditorWidgets w = AddTrimEditor(new QVBoxLayout(m_window.get()), m_items);
        m_trimPage = w.trimPage;  // the editor panel's segments
        m_player = w.player;
        m_panel = w.panel;
        // The player seeks where its timeline is moved; here it shows the position at once.
        QObject::connect(m_player, &PlayerControlPanel::PlaybackTimeChanged, m_player,
                         [this] { m_player->SetPlaybackPosition(m_player->GetCurrentPlaybackTime()); });
        // Qt delivers shortcuts only in the active window, so the window is shown, activated and
        // waited for before any key is sent. Without the wait the first key of a test could be
        // lost.
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        // The Trim tab opened on the item.
        m_player->OnActiveItemChanged(m_items.item->GetUid());
        m_player->SetEditorActive();
        m_player->ShowCutMarkers();
        // These are the preconditions the tests share. A failure here points to the setup and not
        // to the edit a test is about.
        ASSERT_TRUE(m_panel->IsCutState());
        ASSERT_TRUE(m_panel->GetTimeline()->isVisible());
        // The rows the tests click must belong to the very panel the Trim page uses; with a second
        // panel the clicks would go to one list and the page would show another.
        ASSERT_EQ(m_panel->GetSegmentPanel(), TrimSettingsWidget::GetCutItemCollectionPanel().get());
    }

    // Leaving the tab commits the cut; coming back starts from the item's fragments.
    void Commit() { m_player->IntervalErased(); }
    // Commits nothing by itself; a test that wants the cut committed first calls Commit before it.
    void Reenter()
    {
        m_player->HideCutMarkers();
        m_player->ShowCutMarkers();
    }

    void PlayerAt(std::int64_t t) { m_player->SetPlaybackPosition(t); }
    // The key goes to the window and not to a particular child, so it has to find its way as a
    // shortcut. Pending events are then processed, so that the next line of the test sees the
    // finished edit.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(m_window.get(), static_cast<Qt::Key>(key), mods);
        QApplication::processEvents();
    }
    // Writes the item's fragments as text, D for deleted and K for kept, with bounds in seconds.
    // The start is cut down to a whole second and the end is rounded, because a clip's real length
    // need not be a whole number of seconds: an end at 29966667 gives (29966667 + 500000) /
    // 1000000 = 30. A start one microsecond short of 10 s would print as 9, so starts have to be
    // exact or slightly late.
    std::string Pattern() const
    {
        std::string out;
        for (const auto& f : m_items.item->GetCutIntervals())
            out += (out.empty() ? "" : " ") + std::string(f.deleted ? "D" : "K") + std::to_string(f.start / S) + "-"
                + std::to_string((f.end + S / 2) / S);
        return out;
    }

    // Declared before the window, and members are destroyed in reverse order, so the widgets go
    // first while the item still exists.
    OneItem m_items;
    std::unique_ptr<QWidget> m_window;
    TrimSettingsWidget* m_trimPage = nullptr;
    // Plain pointers into the editor that AddTrimEditor built; the fixture never deletes them.
    PlayerControlPanel* m_player = nullptr;
    Converter::Details::CutPanel* m_panel = nullptr;
};

// Takes the same edit through the item's fragments, the undo history and the commit, so it fails
// if any of the three loses track of the others.
TEST_F(CutPanelTest, KeysCutDeleteUndoAndRedo)
{
    // A cut lands at the playback position, so the player is moved before each cut. The first cut
    // uses the key and the second the button, and both must split the item the same way.
    PlayerAt(10 * S);
    Key(Qt::Key_C);
    PlayerAt(20 * S);
    QTest::mouseClick(m_panel->GetCutControls()->Button(1), Qt::LeftButton);  // the scissors
    EXPECT_EQ(Pattern(), "K0-10 K10-20 K20-30");
    EXPECT_EQ(m_panel->GetSegmentPanel()->Rows().size(), 3u);

    // 15 s lies inside the 10-20 fragment, which makes it the one that Delete takes out.
    PlayerAt(15 * S);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Pattern(), "K0-10 D10-20 K20-30");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Pattern(), "K0-10 K10-20 K20-30");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Pattern(), "K0-10 D10-20 K20-30");

    // A spy counts only what is emitted after it is created, so it has to exist before the commit.
    QSignalSpy applies(m_player, &PlayerControlPanel::RequestApply);
    Commit();
    // The cast gives null both when the item has no such settings and when they are of another
    // type, so the assertion below covers both cases.
    const auto cut = std::dynamic_pointer_cast<const Cut>(m_items.item->GetItemSettings(Cut::CLASS_ID));
    ASSERT_TRUE(cut);
    // The deleted fragment runs from 10 s to 20 s, so exactly 10 s are missing from the source
    // length.
    EXPECT_EQ(m_items.item->GetDestinationDuration(false), m_items.item->GetSourceDuration() - 10 * S);
    EXPECT_GT(applies.count(), 0) << "the page asks the editor to apply";
    EXPECT_TRUE(m_player->IsAppliedEffect());
}

TEST_F(CutPanelTest, SegmentRowsDeleteAndRestore)
{
    PlayerAt(10 * S);
    Key(Qt::Key_C);
    // The rows are fetched again after each edit in this test, so it does not rely on a row widget
    // outliving a change of the list.
    auto rows = m_panel->GetSegmentPanel()->Rows();
    ASSERT_EQ(rows.size(), 2u);
    // Row 1 is the second fragment, 10-30, as rows count from 0.
    QTest::mouseClick(rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Delete), Qt::LeftButton);
    EXPECT_EQ(Pattern(), "K0-10 D10-30");
    rows = m_panel->GetSegmentPanel()->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->GetIntervalState(), Converter::Details::CutItemCollectionDelegate::Deleted);
    QTest::mouseClick(rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Restore), Qt::LeftButton);
    EXPECT_EQ(Pattern(), "K0-10 K10-30");
    // Committing, restoring after coming back and committing again leaves no cut behind.
    QTest::mouseClick(m_panel->GetSegmentPanel()->Rows()[1]->Button(Converter::Details::CutItemCollectionDelegate::Delete),
                      Qt::LeftButton);
    Commit();
    // Only 0-10 is kept, so the committed result is 10 s long.
    EXPECT_EQ(m_items.item->GetDestinationDuration(false), 10 * S);
    Reenter();
    EXPECT_EQ(m_items.item->GetDestinationDuration(false), m_items.item->GetSourceDuration()) << "the whole source while trimming";
    // Both fragments are back, the deleted one included; otherwise there would be no row left to
    // restore.
    ASSERT_EQ(m_panel->GetSegmentPanel()->Rows().size(), 2u);
    QTest::mouseClick(m_panel->GetSegmentPanel()->Rows()[1]->Button(Converter::Details::CutItemCollectionDelegate::Restore),
                      Qt::LeftButton);
    Commit();
    // With nothing deleted any more, the second commit has to undo the effect of the first, and
    // the result is as long as the source again.
    EXPECT_EQ(m_items.item->GetDestinationDuration(false), m_items.item->GetSourceDuration());
}

// Each row shows its name over its bounds, neither cut, and its buttons whole inside it.
TEST_F(CutPanelTest, SegmentRowsShowTheirTextsAndButtonsWhole)
{
    // Two cuts give three rows, so a middle row with neighbours on both sides is measured as well.
    PlayerAt(10 * S);
    Key(Qt::Key_C);
    PlayerAt(20 * S);
    Key(Qt::Key_C);
    QApplication::processEvents();
    using Row = Converter::Details::CutItemCollectionDelegate;
    const auto rows = m_panel->GetSegmentPanel()->Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (Row* row : rows) {
        ASSERT_TRUE(row->isVisible());
        // Maps a widget's rectangle into the row's coordinates. geometry() would be relative to
        // the direct parent, which need not be the row, and rectangles with different origins
        // cannot be compared.
        const auto inRow = [row](const QWidget* w) { return QRect(w->mapTo(row, QPoint(0, 0)), w->size()); };
        auto* name = row->findChild<QLabel*>("activeIntervalLabel");
        auto* borders = row->findChild<QLabel*>("activeIntervalBordersLabel");
        ASSERT_TRUE(name && borders);
        // A label's size hint is the height its text needs; a label squeezed below it would show
        // cut letters.
        EXPECT_GE(name->height(), name->sizeHint().height()) << name->text().toStdString();
        EXPECT_GE(borders->height(), borders->sizeHint().height());
        // QRect::bottom() is top + height - 1: a name 16 pixels high at 0 ends at 15, so bounds
        // that start at 16 pass.
        EXPECT_LE(inRow(name).bottom(), inRow(borders).top()) << "the name does not run into the bounds";
        for (Row::Control c : {Row::Save, Row::Delete}) {
            QPushButton* button = row->Button(c);
            // A button may be smaller than its preferred size, but not smaller than its minimum
            // hint.
            EXPECT_GE(button->height(), button->minimumSizeHint().height()) << button->objectName().toStdString();
            // contains() with a rectangle requires all of it to be inside, so a button that sticks
            // out by one pixel fails.
            EXPECT_TRUE(row->rect().contains(inRow(button))) << button->objectName().toStdString() << " lies inside its row";
        }
    }
}

// Three fragments: each row writes its bounds; a click checks that row alone, and Ctrl+S
// saves the checked row's fragment and no other.
TEST_F(CutPanelTest, CtrlSSavesTheCheckedSegment)
{
    PlayerAt(10 * S);
    Key(Qt::Key_C);
    PlayerAt(20 * S);
    Key(Qt::Key_C);
    auto* panel = m_panel->GetSegmentPanel();
    auto rows = panel->Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->NameText(), "Segment 1");
    // The second fragment runs from 10000000 to 20000000 microseconds and is written in whole
    // seconds.
    EXPECT_EQ(rows[1]->Borders(), "00:00:10 - 00:00:20");
    EXPECT_TRUE(rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Save)->toolTip().endsWith("(Ctrl+S)"));
    EXPECT_TRUE(rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Delete)->toolTip().endsWith("(Del)"));
    // The click decides which row Ctrl+S acts on; the middle row is chosen so that neither the
    // first nor the last row can pass by default.
    QTest::mouseClick(rows[1]->MainButton(), Qt::LeftButton);
    // Fetched again after the click, because the spies below must watch the rows that are in the
    // list when the key comes.
    rows = panel->Rows();
    ASSERT_EQ(rows.size(), 3u);
    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers to them.
    std::vector<std::unique_ptr<QSignalSpy>> saves;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]->IsChecked(), i == 1) << i;
        saves.push_back(std::make_unique<QSignalSpy>(rows[i], &Converter::Details::CutItemCollectionDelegate::SaveRequested));
    }
    // Sent to the window and not to a row, so the checked state alone has to pick the fragment.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves[0]->count(), 0);
    EXPECT_EQ(saves[1]->count(), 1) << "the checked row's fragment";
    EXPECT_EQ(saves[2]->count(), 0);
}

// A click anywhere on a row's texts selects its fragment and takes the playback marker to
// its start, a deleted fragment's row as a kept one's.
struct RowClick {
    const char* name;
    // Counts from 0 and also gives the expected time: the fragments start every 10 s, so row 1
    // starts at 10 s.
    std::size_t row;
    // Object name of the label to click; kept and deleted rows show different labels.
    const char* label;
};

class RowClickTest : public CutPanelTest, public testing::WithParamInterface<RowClick> {};

TEST_P(RowClickTest, SelectsTheFragmentAndMovesTheMarkerToIt)
{
    PlayerAt(10 * S);
    Key(Qt::Key_C);
    PlayerAt(20 * S);
    Key(Qt::Key_C);
    auto rows = m_panel->GetSegmentPanel()->Rows();
    ASSERT_EQ(rows.size(), 3u);
    // The middle fragment is deleted so that one case can click a deleted row while the other
    // clicks a kept one.
    QTest::mouseClick(rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Delete), Qt::LeftButton);
    ASSERT_EQ(Pattern(), "K0-10 D10-20 K20-30");
    // 25 s lies in the third fragment, which no case clicks, so neither the expected position nor
    // the expected selection is there beforehand.
    PlayerAt(25 * S);
    rows = m_panel->GetSegmentPanel()->Rows();
    auto* label = rows[GetParam().row]->findChild<QLabel*>(GetParam().label);
    // A label that exists but is hidden would mean that the row is in the other state, and the
    // click would prove nothing.
    ASSERT_TRUE(label && label->isVisible());
    // The click lands on the text itself, so the row has to react to a press on its child widget.
    QTest::mouseClick(label, Qt::LeftButton);
    rows = m_panel->GetSegmentPanel()->Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->IsChecked(), i == GetParam().row) << i;
    // Row 0 expects 0 and row 1 expects 10000000, the starts of their fragments.
    EXPECT_EQ(m_player->GetCurrentPlaybackTime(), static_cast<std::int64_t>(GetParam().row) * 10 * S);
}

// The last argument names each case. The test framework accepts only letters, digits and
// underscores there, and each name must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Rows, RowClickTest,
                         testing::Values(RowClick{"KeptFragment", 0, "activeIntervalLabel"},
                                         RowClick{"DeletedFragment", 1, "deletedIntervalBordersLabel"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A saved row comes checked, and it is then the only checked row: the saved state leaves
// one row for Ctrl+S, and a later selection moves the check as usual.
TEST(SegmentSelectionTest, TheSavedRowIsTheOneCheckedRow)
{
    // No item and no player are needed: the presenter fills the panel directly, so only the list's
    // own handling of the check is tested.
    QWidget window;
    auto* panel = new Converter::Details::CutItemCollectionPanel(&window);
    Converter::Adapters::CutItemPanelPresenter presenter(panel);
    // The presenter's indexes start at 1: index 1 covers 0-10 s, index 2 covers 10-20 s and index
    // 3 covers 20-30 s.
    for (std::uint32_t i = 1; i <= 3; ++i)
        presenter.AddCutItem(i, (i - 1) * 10 * S, i * 10 * S);
    // Checks row 1 first, so that the saved state has a check to take away and not only one to
    // set.
    presenter.SetCutItemSelected(1);
    presenter.SetCutItemState(2, Converter::Adapters::ICutItemPanelPresenter::Saved);
    // Draws the rows as one string, x for checked, so a second checked row shows up as clearly as
    // a missing one.
    const auto checked = [&] {
        std::string out;
        for (auto* row : panel->Rows())
            out += row->IsChecked() ? "x" : "-";
        return out;
    };
    EXPECT_EQ(checked(), "-x-");
    presenter.SetCutItemSelected(3);
    EXPECT_EQ(checked(), "--x");
}

// Selecting a fragment scrolls the list to its row, down and up again, with room around it.
TEST(SegmentSelectionTest, TheListScrollsToTheSelectedRow)
{
    QWidget window;
    // Kept small on purpose: fifteen rows must not fit, or there would be nothing to scroll.
    window.resize(300, 260);
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new Converter::Details::CutItemCollectionPanel(&window);
    layout->addWidget(panel);
    Converter::Adapters::CutItemPanelPresenter presenter(panel);
    for (std::uint32_t i = 1; i <= 15; ++i)
        presenter.AddCutItem(i, (i - 1) * 10 * S, i * 10 * S);
    window.show();
    // The rows get their real positions only once the window is shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* list = panel->findChild<QScrollArea*>("cutItemCollection");
    ASSERT_TRUE(list);
    // Tells whether a row lies wholly inside the visible part of the list. Pending events run
    // first so that scrolling and layout have settled. The argument counts from 0 while the
    // presenter counts from 1, so shown(14) goes with SetCutItemSelected(15).
    const auto shown = [&](std::size_t row) {
        QCoreApplication::processEvents();
        QWidget* r = panel->Rows().at(row);
        const QRect inViewport(r->mapTo(list->viewport(), QPoint(0, 0)), r->size());
        return list->viewport()->rect().contains(inViewport);
    };
    // Guards the test itself: if the last row were visible from the start, the check after
    // selecting it would pass without any scrolling.
    ASSERT_FALSE(shown(14)) << "the list is longer than its window";
    presenter.SetCutItemSelected(15);
    EXPECT_TRUE(shown(14));
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    presenter.SetCutItemSelected(1);
    EXPECT_TRUE(shown(0));
    // Stricter than seeing the row: selecting the first one has to bring the list all the way back
    // to its top.
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

struct BordersRow {
    const char* name;
    // Both in microseconds.
    std::int64_t start, end;
    const char* text;
};

class SegmentBorders : public testing::TestWithParam<BordersRow> {};

// Calls the static formatter directly, so no row or window is needed.
TEST_P(SegmentBorders, WrittenAsTheClockShowsThem)
{
    EXPECT_EQ(Converter::Details::CutItemCollectionDelegate::BordersText(GetParam().start, GetParam().end), GetParam().text);
}

// 83000000 is 83 s, or 1 min 23 s. 3725500000 is 3725.5 s, or 1 h 2 min 5.5 s, and the half second
// is dropped, not rounded up. 86400000000 is exactly 24 h and starts again at zero. 999999 is one
// microsecond short of a second and still shows 00, while 1000000 shows 01.
INSTANTIATE_TEST_SUITE_P(Rows, SegmentBorders,
                         testing::Values(BordersRow{"MinutesAndHours", 83000000, 3725500000, "00:01:23 - 01:02:05"},
                                         BordersRow{"ADayWrapsRound", 86400000000, 86401000000, "00:00:00 - 00:00:01"},
                                         BordersRow{"WithinASecond", 999999, 1000000, "00:00:00 - 00:00:01"}),
                         [](const auto& r) { return std::string(r.param.name); });

TEST_F(CutPanelTest, ACutMarkerDraggedWithTheMouseMovesTheBoundary)
{
    PlayerAt(10 * S);
    Key(Qt::Key_C);
    Converter::Details::Timeline* timeline = m_panel->GetTimeline();
    Gui::AdvancedSliderThumb* thumb = nullptr;
    // One cut was made, so there is one cut marker among the thumbs; the others carry different
    // style tags.
    for (auto* t : timeline->thumbs())
        if (t->styleTag() == "CutMarker")
            thumb = t;
    ASSERT_TRUE(thumb);
    const QPoint grab = thumb->rect().center();
    // ValueOfTime is given 15 s as 15000, in milliseconds, unlike the microseconds used for the
    // item.
    const int target = timeline->valueToPixel(timeline->ValueOfTime(15000));
    QTest::mousePress(thumb, Qt::LeftButton, Qt::NoModifier, grab);
    // Moves on in 20 pixel steps, as a hand would, rather than in one jump. The thumb travels with
    // the drag, so each position is converted to the thumb's own coordinates from where it is at
    // that moment.
    for (int x = thumb->geometry().center().x(); x <= target; x += 20) {
        QMouseEvent move(QEvent::MouseMove, thumb->mapFromParent(QPoint(x, thumb->geometry().center().y())), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(thumb, &move);
    }
    // The steps can stop up to 19 pixels short of the target, so one last move goes exactly there
    // before the button is released.
    QMouseEvent last(QEvent::MouseMove, thumb->mapFromParent(QPoint(target, thumb->geometry().center().y())),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(thumb, &last);
    QTest::mouseRelease(thumb, Qt::LeftButton, Qt::NoModifier, thumb->mapFromParent(QPoint(target, thumb->geometry().center().y())));
    const auto list = m_items.item->GetCutIntervals();
    ASSERT_EQ(list.size(), 2u);
    // The first fragment's end is the boundary the marker stands for. With 30 s spread over a
    // window 1100 pixels wide, one pixel is worth roughly 27 ms or more, so the exact microsecond
    // cannot be expected.
    EXPECT_NEAR(static_cast<double>(list[0].end), 15.0 * S, 0.1 * S) << "within a pixel of the track";
}

struct ZoomKeyRow {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    // The net gain over all keys: two steps in and one out make 1.
    int levels;        // zoom levels gained
    // Measured from after the first key because zooming may itself move the window's start, and
    // only the later keys should count here.
    int windowMoved;   // the window's start against where the first key left it: -1, 0, 1
};

class ZoomKeysTest : public CutPanelTest, public testing::WithParamInterface<ZoomKeyRow> {};

// The keys reach the timeline's zoom through the window, as the user presses them.
TEST_P(ZoomKeysTest, TheKeysZoomAndMoveTheTimelinesWindow)
{
    Converter::Details::Timeline* timeline = m_panel->GetTimeline();
    Converter::Details::ZoomSlider* zoom = m_panel->GetZoomSlider();
    EXPECT_EQ(zoom->ScaleLabel()->text(), "Scale:");
    EXPECT_TRUE(zoom->ScaleLabel()->isVisible());
    // The level and the visible span are read before any key, so the checks below depend on the
    // change and not on the starting level.
    const int level = zoom->LevelSlider()->value();
    const std::int64_t whole = timeline->GetZoomEnd() - timeline->GetZoomStart();
    std::int64_t firstStart = -1;
    for (const auto& [key, mods] : GetParam().keys) {
        Key(key, mods);
        // Taken once, after the first key: -1 cannot be a real start, so it marks that nothing has
        // been stored yet.
        if (firstStart < 0)
            firstStart = timeline->GetZoomStart();
    }
    EXPECT_EQ(zoom->LevelSlider()->value(), level + GetParam().levels);
    if (GetParam().levels > 0) {
        EXPECT_LT(timeline->GetZoomEnd() - timeline->GetZoomStart(), whole) << "a shorter window shows";
    }
    const std::int64_t start = timeline->GetZoomStart();
    // The difference of the two comparisons is the sign of the movement: 1 to the right, -1 to the
    // left, 0 when the start is the same.
    EXPECT_EQ((start > firstStart) - (start < firstStart), GetParam().windowMoved);
}

constexpr auto kCtrl = Qt::ControlModifier;
// In each case the first key zooms in, since a window that shows everything has nowhere to move.
// The zoom-out case goes in twice and out once, ending at level 1 with the start where it was. The
// last case goes right twice and left once, so it still ends to the right of the first start.
INSTANTIATE_TEST_SUITE_P(
    Rows, ZoomKeysTest,
    testing::Values(ZoomKeyRow{"CtrlPlusZoomsIn", {{Qt::Key_Plus, kCtrl}}, 1, 0},
                    ZoomKeyRow{"CtrlEqualZoomsIn", {{Qt::Key_Equal, kCtrl}}, 1, 0},
                    ZoomKeyRow{"CtrlMinusZoomsOut", {{Qt::Key_Plus, kCtrl}, {Qt::Key_Plus, kCtrl}, {Qt::Key_Minus, kCtrl}}, 1, 0},
                    ZoomKeyRow{"CtrlRightMovesTheWindowOn", {{Qt::Key_Plus, kCtrl}, {Qt::Key_Right, kCtrl}}, 1, 1},
                    ZoomKeyRow{"CtrlLeftMovesItBack",
                               {{Qt::Key_Plus, kCtrl}, {Qt::Key_Right, kCtrl}, {Qt::Key_Right, kCtrl}, {Qt::Key_Left, kCtrl}},
                               1,
                               1}),
    [](const auto& r) { return std::string(r.param.name); });

TEST_F(CutPanelTest, TheScrollBarShowsThePlaybackPositionOnlyWhenZoomedIn)
{
    Converter::Details::PlayerZoomScrollbar* bar = m_panel->GetZoomScrollbar();
    EXPECT_TRUE(bar->IndicatorRect().isEmpty()) << "the whole item shows: nothing to scroll";
    // One level is enough to make the window shorter than the item, which is the condition for the
    // indicator.
    Key(Qt::Key_Plus, Qt::ControlModifier);
    PlayerAt(3 * S);
    QApplication::processEvents();
    const QRect indicator = bar->IndicatorRect();
    ASSERT_FALSE(indicator.isEmpty());
    EXPECT_EQ(indicator.width(), 1);
    const QRect track = bar->contentsRect();
    // The indicator is placed on the scale of the whole item, not of the zoomed window: 3 s of 30
    // s is a tenth of the track, so on a track 1000 pixels wide it stands 100 pixels from the
    // left.
    EXPECT_NEAR(indicator.center().x(), track.left() + track.width() * 3.0 / 30.0, 2.0);
}

// The editor as the user meets it: the player window's tool bar opens the Trim tab.
class TrimTabTest : public testing::Test {
protected:
    // Holds a single item and gives null for any other uid.
    struct Model : IDataItemSourceChangeable {
        std::shared_ptr<DataItem> item;
        std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
        {
            return item && item->GetUid() == uid ? item : nullptr;
        }
        void NotifyItemChanged(std::uint32_t) override {}
    };

    void SetUp() override
    {
        ASSERT_FALSE(ThirtySecondClip().isEmpty());
        // Makes std::string known to Qt's meta type system, which queued signals need in order to
        // carry one.
        qRegisterMetaType<std::string>();
        m_model.item = std::make_shared<DataItem>(ioPath::from(ThirtySecondClip()), VideoPreset());
        m_model.item->ExtractStreamsInfo();
        EffectController::Services services;
        // askApply answers 1 at once and alert does nothing, so no step of a test waits for a
        // user.
        services.askApply = [] { return 1; };
        services.alert = [](const QString&, const QString&) {};
        m_editor = std::make_unique<EffectMediator>(m_model, services);
        m_controller = m_editor->GetEffectController();
        m_panel = m_controller->GetPlayerPlaybackControlPanel();
        // Both callbacks are given and do nothing, so a save can neither open anything on the
        // desktop nor show a message.
        Converter::Details::CutPanel::Services cut;
        cut.reveal = [](const QString&, const QStringList&) {};
        cut.saveFailed = [] {};
        // The player's control panel is its Qt parent and deletes it, so the fixture keeps only a
        // plain pointer.
        m_cut = new Converter::Details::CutPanel(m_panel, cut);
        m_panel->AttachCutPanel(m_cut, m_cut);
        // No player reports a duration here, so the timeline gets its range by hand from the item.
        // The cut positions used below depend on it.
        m_panel->SetTimeBounds(0, m_model.item->GetSourceDuration());
        m_controller->SetCurrentItem(m_model.item->GetUid());
        m_controller->GetPlayerWidget()->ShowPlayerWindow(PlayerStateEditor);
        // Clicks need widgets that are laid out and visible, so the setup ends only once the
        // window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller->GetPlayerWidget()));
    }
    void TearDown() override { m_controller->GetPlayerWidget()->hide(); }

    QAbstractButton* Tab(const std::string& id) const { return m_controller->GetPlayerWidget()->GetEffectsToolBar()->GetButton(id); }
    // Moves the playback position first, because the cut button cuts wherever the player stands.
    void MarkerAt(std::int64_t t)
    {
        m_panel->SetPlaybackPosition(t);
        QTest::mouseClick(m_cut->GetCutControls()->Button(1), Qt::LeftButton);
    }

    // Declared before the mediator that is built on it, and therefore destroyed after it.
    Model m_model;
    std::unique_ptr<EffectMediator> m_editor;
    EffectController* m_controller = nullptr;
    PlayerControlPanel* m_panel = nullptr;
    Converter::Details::CutPanel* m_cut = nullptr;
};

// Follows one session in order: the player state, the Trim tab, another tab, back again, reset and
// close. Each stage starts from what the one before it left, so the steps cannot be rearranged.
TEST_F(TrimTabTest, TheTrimTabShowsTheCutEditorAndLeavingItCommitsTheCut)
{
    ASSERT_TRUE(Tab(GUI_EFFECT_TRIM));
    EXPECT_TRUE(Tab(GUI_EFFECT_TRIM)->isVisible());
    EXPECT_TRUE(m_cut->GetTimeline()->isVisible()) << "the player's one timeline";
    EXPECT_FALSE(m_cut->GetCutControls()->isVisible()) << "the cut tools wait for their tab";
    EXPECT_TRUE(m_panel->GetViewModeWidget()->isVisible()) << "the player state shows the Input/Output switch";
    EXPECT_FALSE(m_cut->GetZoomSlider()->ScaleLabel()->isVisible()) << "and no zoom";
    QTest::mouseClick(Tab(GUI_EFFECT_TRIM), Qt::LeftButton);

    EffectsWidget* editor = m_controller->GetEffectsWidget();
    EXPECT_EQ(m_controller->GetActivatedEditorId(), GUI_EFFECT_TRIM);
    EXPECT_EQ(editor->GetStack()->currentWidget(), editor->GetTrimSettingsWidget());
    EXPECT_EQ(editor->GetTrimSettingsWidget()->objectName(), "effectTrimWidget");
    EXPECT_TRUE(editor->GetTrimSettingsWidget()->isAncestorOf(m_cut->GetSegmentPanel())) << "the segments are the tab's page";
    EXPECT_TRUE(m_panel->GetUI()->Toolbar()->isVisible());
    EXPECT_TRUE(m_cut->GetTimeline()->isVisible());
    EXPECT_TRUE(m_cut->GetCutControls()->isVisible()) << "the cut state shows the cut buttons";
    EXPECT_FALSE(m_panel->GetViewModeWidget()->isVisible()) << "and not the switch";
    EXPECT_TRUE(m_cut->GetZoomSlider()->ScaleLabel()->isVisible()) << "the zoom row";
    EXPECT_FALSE(editor->GetActionApplyEffect()->isVisible());

    MarkerAt(10 * S);
    MarkerAt(20 * S);
    auto rows = m_cut->GetSegmentPanel()->Rows();
    ASSERT_EQ(rows.size(), 3u);
    QTest::mouseClick(rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Delete), Qt::LeftButton);
    // Deleting a row only marks the fragment; the item's result keeps its full length until the
    // tab is left.
    EXPECT_EQ(m_model.item->GetDestinationDuration(false), m_model.item->GetSourceDuration()) << "nothing committed yet";

    // Any other tab would do; choosing one is what commits the cut.
    QTest::mouseClick(Tab(GUI_EFFECT_ADJUST_COLORS), Qt::LeftButton);
    EXPECT_FALSE(m_cut->GetCutControls()->isVisible()) << "back in the player state";
    EXPECT_TRUE(m_panel->GetViewModeWidget()->isVisible());
    // 30 s less the deleted 10 s. The small tolerance allows for a clip whose length is not
    // exactly 30 s.
    EXPECT_NEAR(static_cast<double>(m_model.item->GetDestinationDuration(false)), 20.0 * S, 0.01 * S);
    // The commit keeps all three fragments with their marks and not only the kept ones, which is
    // what lets the tab show them again later.
    ASSERT_EQ(m_model.item->GetCutIntervals().size(), 3u);
    EXPECT_TRUE(m_model.item->GetCutIntervals()[1].deleted);

    // Back on the tab the fragments come back and the whole source plays while trimming.
    QTest::mouseClick(Tab(GUI_EFFECT_TRIM), Qt::LeftButton);
    EXPECT_EQ(m_cut->GetSegmentPanel()->Rows().size(), 3u);
    EXPECT_EQ(m_model.item->GetDestinationDuration(false), m_model.item->GetSourceDuration());
    // Reset on the tab removes every fragment and the cut.
    editor->GetActionResetEffect()->click();
    // The list is empty and not a single whole fragment: after a reset the item has no marks at
    // all.
    EXPECT_TRUE(m_model.item->GetCutIntervals().empty());
    m_controller->HandlePlayerClose();
    // Closing the player must not bring the earlier cut back, so the length is checked once more
    // after it.
    EXPECT_EQ(m_model.item->GetDestinationDuration(false), m_model.item->GetSourceDuration());
}

// Keeps the added items in the order they come, which the test uses to match them with the
// fragments. Removals are only counted.
struct CollectedItems : Converter::Entities::IItemCollection {
    std::vector<std::shared_ptr<DataItem>> added;
    int removed = 0;
    void AddItem(const std::shared_ptr<DataItem>& item, const std::shared_ptr<DataItem>&) override { added.push_back(item); }
    void RemoveItem(const std::shared_ptr<DataItem>&) override { ++removed; }
};

// Done splits the marked fragments off whichever tab it comes on.
class DoneTest : public TrimTabTest, public ::testing::WithParamInterface<std::string> {};

// Runs once for each tab on which Done can be pressed; the fragments and the expected items are
// the same both times.
TEST_P(DoneTest, WithSeparateFilesAddsOneItemPerKeptFragment)
{
    const auto collected = std::make_shared<CollectedItems>();
    m_controller->SetItemCollection(collected);
    QTest::mouseClick(Tab(GUI_EFFECT_TRIM), Qt::LeftButton);
    MarkerAt(10 * S);
    MarkerAt(20 * S);
    auto rows = m_cut->GetSegmentPanel()->Rows();
    ASSERT_EQ(rows.size(), 3u);
    QTest::mouseClick(rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Delete), Qt::LeftButton);
    // Looked up by object name. It selects the mode in which each kept fragment becomes an item of
    // its own.
    auto* separate = m_cut->GetSegmentPanel()->findChild<QRadioButton*>("separateSaveButton");
    ASSERT_TRUE(separate);
    separate->click();
    // Leaving the tab commits the cut but splits nothing: one session adds one set.
    QTest::mouseClick(Tab(GUI_EFFECT_ADJUST_COLORS), Qt::LeftButton);
    EXPECT_TRUE(collected->added.empty());
    // For the Trim case this goes back to the cut editor; for the other it clicks the tab that is
    // already open, which has to stay active.
    QTest::mouseClick(Tab(GetParam()), Qt::LeftButton);
    ASSERT_EQ(m_controller->GetActivatedEditorId(), GetParam());
    m_controller->OnDone();

    // Three fragments less the deleted one.
    ASSERT_EQ(collected->added.size(), 2u);
    const std::string ext = m_model.item->GetOutputPath().extension().utf8string();
    // The number is the fragment's place among all fragments, deleted ones included, so the kept
    // first and third give _01 and _03 and not _01 and _02.
    const char* suffixes[] = {"_01", "_03"};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& part = collected->added[i];
        EXPECT_NE(part->GetUid(), m_model.item->GetUid());
        const std::string name = part->GetOutputPath().filename().utf8string();
        // Compares the last three characters before the extension together with it: for
        // "clip_03.mp4" that is 11 - 4 - 3 = 4, and from there the name reads "_03.mp4".
        EXPECT_EQ(name.substr(name.size() - ext.size() - 3), std::string(suffixes[i]) + ext) << name;
        EXPECT_NEAR(static_cast<double>(part->GetDestinationDuration(false)), 10.0 * S, 0.05 * S) << name;
    }
    EXPECT_EQ(collected->removed, 1) << "the fragments replace the original, which would be converted whole too";
}

INSTANTIATE_TEST_SUITE_P(Tabs, DoneTest, ::testing::Values(GUI_EFFECT_TRIM, GUI_EFFECT_ADJUST_COLORS),
                         [](const auto& tab) { return tab.param == GUI_EFFECT_TRIM ? "OnTheTrimTab" : "OnAnotherTab"; });

// For a 100 s span, a 10 s window and a 400-pixel track the handle is 40 pixels long and
// travels over 360; a window at 45 s puts it at 180, and the bar moved to 200 asks for the
// window at 50 s.
TEST(PlayerZoomScrollbarTest, TheHandleIsTheZoomWindow)
{
    // Notes each window the bar asks for, so the test can tell a request from silence.
    struct Windows : Converter::Adapters::IZoomWindowControlObserver {
        std::vector<std::pair<std::int64_t, std::int64_t>> asked;
        void OnMoveLeft() override {}
        void OnMoveRight() override {}
        void OnZoomWindowChanged(std::int64_t s, std::int64_t e) override { asked.push_back({s, e}); }
    } windows;
    Converter::Details::PlayerZoomScrollbar bar;
    // Without borders, margins and padding the track is the full 400 pixels wide, and the figures
    // below come out whole under any style.
    bar.setStyleSheet("QScrollBar { border: none; margin: 0; padding: 0; }");
    bar.resize(400, 12);
    bar.RegisterEventHandler(&windows);
    // The bounds come first because the handle's length and place are worked out from the window's
    // share of the whole span.
    bar.SetTimeBounds(0, 100 * S);
    bar.SetZoomWindow(45 * S, 55 * S);
    ASSERT_EQ(bar.contentsRect().width(), 400);
    // 10 s of 100 s is a tenth of 400 pixels, so 40, which leaves 400 - 40 = 360 to travel. The
    // window's start can lie between 0 and 90 s, so a second is 4 pixels and 45 s gives 180.
    EXPECT_EQ(bar.pageStep(), 40);
    EXPECT_EQ(bar.maximum(), 360);
    EXPECT_EQ(bar.value(), 180);
    EXPECT_TRUE(windows.asked.empty()) << "setting the window reports nothing";
    // Stands for the user moving the handle. 200 pixels at 4 to the second is 50 s, and the window
    // keeps its length of 10 s, so it ends at 60 s.
    bar.setValue(200);
    ASSERT_EQ(windows.asked.size(), 1u);
    EXPECT_EQ(windows.asked[0].first, 50 * S);
    EXPECT_EQ(windows.asked[0].second, 60 * S);
    // The observer is declared before the bar and so outlives it, but it is still taken off the
    // list in the same way as it was put on.
    bar.UnregisterEventHandler(&windows);
}

// With the program's theme the zoom buttons are square on the 4-pixel grid and their signs
// fit inside them (the theme's button padding once left no room for them).
TEST(ZoomButtonsTest, SquareWithTheirSignInsideUnderTheTheme)
{
    QString sheet;
    // The order matters: where two rules are equally specific the later one wins, so the cut
    // editor's sheet has to follow the base sheet.
    for (const char* module : {"Ostrane_ThemeBase", "Ostrane_Editor_Cut"}) {
        const ioPath path = Core::AppLocations::GetLocations().GetResourcesFolder() / "themes" / "Dark" / (std::string(module) + ".qss");
        QFile file(path.toQString());
        // A missing sheet would leave the buttons in the plain style, and the checks would then
        // say nothing about the theme.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << module;
        sheet += QString::fromUtf8(file.readAll());
    }
    QWidget window;
    window.setStyleSheet(sheet);
    auto* layout = new QVBoxLayout(&window);
    auto* zoom = new Converter::Details::ZoomSlider(&window);
    layout->addWidget(zoom);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QPushButton* button : {zoom->ZoomOutButton(), zoom->ZoomInButton()}) {
        EXPECT_EQ(button->width(), button->height());
        EXPECT_EQ(button->width() % 4, 0);
        // A lower limit is needed too, since a tiny square button would pass the two checks above.
        EXPECT_GE(button->width(), 28);
        QStyleOptionButton option;
        // initFrom copies the widget's size, state and font but knows nothing of button text, so
        // the text is set separately.
        option.initFrom(button);
        option.text = button->text();
        // The style itself says what is left for the label once the sheet's border and padding are
        // taken off; the button's own width would hide a padding that is too large.
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // Compares that space with the width of the sign in the button's real font.
        EXPECT_GE(contents.width(), button->fontMetrics().horizontalAdvance(button->text())) << button->objectName().toStdString();
    }
}

}  // namespace
}  // namespace Tavrin::Test
