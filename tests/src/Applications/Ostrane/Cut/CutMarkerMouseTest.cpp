// Cut markers under the mouse on a real item, offscreen: the pointer is moved as a user
// moves it (the cursor itself, with the button held through the window system), so the
// timeline sees what it sees in the program: a click on a marker, a drag past the edge of a
// zoomed timeline; and the markers' tooltips.
#include "TrimEditorWindow.h"
#include "Engine/MediaProbe.h"
#include "Gui/AdvancedSliderThumb.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Features/Cut/Details/TrimSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/TimelineMarker.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"

#include <QApplication>
#include <QCursor>
#include <QTime>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using namespace Tavrin::Converter;
using Converter::Details::Timeline;
using Converter::Details::TimelineMarker;
constexpr std::int64_t kS = 1000000;

// Two hours in a few hundred pictures.
QString TwoHours()
{
    static const QString path = MakeMedia("marker2h.mp4", {"-f", "lavfi", "-i", "color=c=gray:size=32x32:rate=1/10:duration=7200",
                                                           "-c:v", "libx264", "-preset", "ultrafast"});
    return path;
}

// The trim editor over one clip, 1100 pixels wide as in the program's window.
class CutMarkerMouse : public testing::Test {
protected:
    void Open(const QString& clip)
    {
        ASSERT_FALSE(clip.isEmpty());
        m_items.item = std::make_shared<DataItem>(ioPath::from(clip), VideoPreset());
        m_items.item->ExtractStreamsInfo();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1400, 500);
        auto* layout = new QVBoxLayout(m_window.get());
        // Room in the window on both sides of the timeline: the pointer goes there, and
        // offscreen a pointer outside every window reaches no widget.
        layout->setContentsMargins(150, 0, 150, 0);
        const TrimEditorWidgets w = AddTrimEditor(layout, m_items);
        m_player = w.player;
        m_panel = w.panel;
        // No engine behind the player: a paused player shows where it is sought and reports
        // nothing back.
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_player->OnActiveItemChanged(m_items.item->GetUid());
        m_player->SetEditorActive();
        m_player->ShowCutMarkers();
        ASSERT_TRUE(m_panel->IsCutState());
        ASSERT_TRUE(GetTimeline()->isVisible());
    }
    void TearDown() override
    {
        if (QGuiApplication::mouseButtons() != Qt::NoButton && m_window)
            QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton);
        m_window.reset();
        QApplication::processEvents();
    }

    Timeline* GetTimeline() const { return m_panel->GetTimeline(); }
    // The player reports the picture it shows at t.
    void PlayerAt(std::int64_t t) { m_player->SetPlaybackPosition(t); }
    // The user types t into the playback marker's time field.
    void TypeTime(std::int64_t t)
    {
        auto* playback = dynamic_cast<TimelineMarker*>(GetTimeline()->GetPlaybackMarker());
        ASSERT_TRUE(playback && playback->TimeEdit());
        QWidget* field = playback->TimeEdit();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QTime(0, 0).addMSecs(static_cast<int>(t / 1000)).toString("hh:mm:ss.zzz"));
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(m_window.get(), key, mods);
        QApplication::processEvents();
    }
    void ZoomIn(int levels)
    {
        for (int i = 0; i < levels; ++i)
            Key(Qt::Key_Plus, Qt::ControlModifier);
    }
    // Sets a cut at t with the key, as a user does with the playback marker there.
    TimelineMarker* CutAt(std::int64_t t)
    {
        PlayerAt(t);
        Key(Qt::Key_C);
        for (auto* m : GetTimeline()->GetMarkers())
            if (m->GetType() == Adapters::ITimelineMarker::Type::Cut && m->GetPosition() == t)
                return dynamic_cast<TimelineMarker*>(m);
        return nullptr;
    }
    std::int64_t CutBoundary() const
    {
        const auto list = m_items.item->GetCutIntervals();
        return list.size() == 2 ? list[0].end : -1;
    }

    // The pointer in the window's own pixels; every move goes through the cursor.
    QPoint Global(const QWidget* w, QPoint at) const { return w->mapToGlobal(at); }
    QPoint Local(QPoint global) const { return m_window->windowHandle()->mapFromGlobal(global); }
    void MoveTo(QPoint global)
    {
        QCursor::setPos(global);
        QApplication::processEvents();
    }
    void Press(QPoint global)
    {
        MoveTo(global);
        QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, Local(global));
        QApplication::processEvents();
    }
    void Release(QPoint global)
    {
        MoveTo(global);
        QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, Local(global));
        QApplication::processEvents();
    }
    QPoint ThumbCentre(TimelineMarker* marker) const
    {
        return Global(marker->Thumb(), marker->Thumb()->rect().center());
    }
    // A drag from the marker's thumb to a pixel of the timeline, one move event per step
    // pixels, then held there while the hand trembles by a pixel for a number of moves.
    void Drag(TimelineMarker* marker, int toX, int step = 4, int held = 0)
    {
        const QPoint from = ThumbCentre(marker);
        const QPoint to(Global(GetTimeline(), QPoint(toX, 0)).x(), from.y());
        Press(from);
        const int dir = to.x() >= from.x() ? 1 : -1;
        for (int x = from.x(); dir * (to.x() - x) > 0; x += dir * step)
            MoveTo(QPoint(x, from.y()));
        for (int i = 0; i < held; ++i)
            MoveTo(to + QPoint(i % 2, 0));
        Release(to);
    }

    OneItem m_items;
    std::unique_ptr<QWidget> m_window;
    PlayerControlPanel* m_player = nullptr;
    Converter::Details::CutPanel* m_panel = nullptr;
};

// The markers' small buttons name the key that does the same.
TEST_F(CutMarkerMouse, TheMarkerButtonsTooltipsNameTheirKeys)
{
    Open(ThirtySecondClip());
    auto* playback = dynamic_cast<TimelineMarker*>(GetTimeline()->GetPlaybackMarker());
    ASSERT_TRUE(playback);
    EXPECT_EQ(playback->Button(Adapters::ITimelineMarker::Control::CutHere)->toolTip(), "Cut here (C)");
    TimelineMarker* cut = CutAt(10 * kS);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Button(Adapters::ITimelineMarker::Control::DeleteMark)->toolTip(), "Delete mark (Ctrl+Delete)");
}

// A click on a cut marker takes the playback marker to the cut and leaves the cut where it
// is, to the microsecond: whether the cut came from the key or from a drag, zoomed or not.
struct ClickRow {
    const char* name;
    QString (*clip)();
    std::int64_t cut;
    std::int64_t playbackBefore;  // typed into the time field before the cut is clicked
    int zoomLevels;
    bool draggedFirst;  // the cut was dragged into place by 40 pixels before the click
};

class CutMarkerClick : public CutMarkerMouse, public testing::WithParamInterface<ClickRow> {};

TEST_P(CutMarkerClick, TakesThePlaybackMarkerToTheCutAndLeavesTheCut)
{
    const ClickRow& row = GetParam();
    Open(row.clip());
    PlayerAt(row.cut);
    ZoomIn(row.zoomLevels);
    TimelineMarker* marker = CutAt(row.cut);
    ASSERT_TRUE(marker);
    if (row.draggedFirst) {
        Drag(marker, marker->Thumb()->geometry().center().x() + 40);
        ASSERT_NE(marker->GetPosition(), row.cut) << "the drag moved it";
    }
    const std::int64_t cut = marker->GetPosition();
    ASSERT_EQ(CutBoundary(), cut);
    TypeTime(row.playbackBefore);
    ASSERT_EQ(GetTimeline()->GetPlaybackPosition(), row.playbackBefore);
    ASSERT_EQ(m_player->GetCurrentPlaybackTime(), row.playbackBefore) << "the player was sought there";
    const std::int64_t zoomStart = GetTimeline()->GetZoomStart();

    const QPoint at = ThumbCentre(marker);
    Press(at);
    Release(at);

    EXPECT_EQ(marker->GetPosition(), cut) << "the marker stays";
    EXPECT_EQ(CutBoundary(), cut) << "the fragments keep their border";
    EXPECT_EQ(GetTimeline()->GetPlaybackPosition(), cut) << "the playback marker went to the cut";
    EXPECT_EQ(GetTimeline()->GetPlaybackMarker()->GetPosition(), cut);
    EXPECT_EQ(m_player->GetCurrentPlaybackTime(), cut) << "the player shows the cut";
    EXPECT_EQ(GetTimeline()->GetZoomStart(), zoomStart) << "the cut is in the window: it stays";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CutMarkerClick,
    testing::Values(ClickRow{"ThirtySecondsAtTen", ThirtySecondClip, 10 * kS, 20 * kS, 0, false},
                    ClickRow{"ThirtySecondsZoomed", ThirtySecondClip, 10 * kS, 11 * kS, 3, false},
                    ClickRow{"ThirtySecondsDraggedIntoPlace", ThirtySecondClip, 10 * kS, 25 * kS, 0, true},
                    ClickRow{"TwoHoursAt2400", TwoHours, 2400 * kS, 3000 * kS, 0, false},
                    ClickRow{"TwoHoursDraggedIntoPlace", TwoHours, 2400 * kS, 3300 * kS, 0, true}),
    [](const auto& r) { return std::string(r.param.name); });

// A cut marker held past the edge of a zoomed timeline scrolls the window that way with
// every move of the pointer, and the cut follows to beyond where the window first ended.
struct EdgeRow {
    const char* name;
    QString (*clip)();
    std::int64_t centre;  // where the zoom is centred
    int zoomLevels;
    int direction;  // +1 past the right edge, -1 past the left
};

class CutMarkerDraggedPastTheEdge : public CutMarkerMouse, public testing::WithParamInterface<EdgeRow> {};

TEST_P(CutMarkerDraggedPastTheEdge, ScrollsTheZoomWindow)
{
    const EdgeRow& row = GetParam();
    Open(row.clip());
    PlayerAt(row.centre);
    ZoomIn(row.zoomLevels);
    Timeline* timeline = GetTimeline();
    const std::int64_t start = timeline->GetZoomStart(), end = timeline->GetZoomEnd();
    ASSERT_LT(end - start, timeline->GetMaxTime() - timeline->GetMinTime()) << "zoomed in";
    // A cut a tenth of the window in from the edge it is dragged to.
    const std::int64_t cutAt = row.direction > 0 ? end - (end - start) / 10 : start + (end - start) / 10;
    TimelineMarker* marker = CutAt(cutAt / 1000 * 1000);
    ASSERT_TRUE(marker);

    // Past the edge by 5 % of the track: 0.15 of a tenth of the window per move.
    const int past = timeline->UsableTrackWidth() / 20;
    const int toX = row.direction > 0 ? timeline->trackRight() + past : timeline->trackLeft() - past;
    Drag(marker, toX, 4, 30);

    const std::int64_t length = end - start;
    if (row.direction > 0) {
        EXPECT_GT(timeline->GetZoomStart(), start + length / 4) << "the window scrolled right";
        EXPECT_GT(marker->GetPosition(), end) << "the cut went past where the window ended";
        EXPECT_LE(marker->GetPosition(), timeline->GetZoomEnd());
    } else {
        EXPECT_LT(timeline->GetZoomEnd(), end - length / 4) << "the window scrolled left";
        EXPECT_LT(marker->GetPosition(), start) << "the cut went before where the window started";
        EXPECT_GE(marker->GetPosition(), timeline->GetZoomStart());
    }
    EXPECT_NEAR(static_cast<double>(timeline->GetZoomEnd() - timeline->GetZoomStart()), static_cast<double>(length), 1000.0)
        << "scrolling keeps the zoom, to the timeline's millisecond";
    EXPECT_EQ(CutBoundary(), marker->GetPosition());
}

INSTANTIATE_TEST_SUITE_P(Rows, CutMarkerDraggedPastTheEdge,
                         testing::Values(EdgeRow{"ThirtySecondsRight", ThirtySecondClip, 12 * kS, 3, 1},
                                         EdgeRow{"ThirtySecondsLeft", ThirtySecondClip, 18 * kS, 3, -1},
                                         EdgeRow{"TwoHoursRight", TwoHours, 2400 * kS, 8, 1},
                                         EdgeRow{"TwoHoursLeft", TwoHours, 4800 * kS, 8, -1}),
                         [](const auto& r) { return std::string(r.param.name); });

}  // namespace
}  // namespace Tavrin::Test
