// The crop frame on a real scene and view, driven by synthetic mouse events: moving stays
// inside the picture, free resizing keeps 16 units, a locked ratio holds, and a disabled
// frame only asks for repaints.
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropAreaPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropAreaControl.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropFrameItem.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using namespace Converter;
using Details::CropFrameItem;

// Keeps each report in order, so a test can look at the last one with back() or compare counts to
// prove that a step reported nothing.
class Recorder : public UseCases::ICropAreaPresenterObserver {
public:
    void OnNeedUpdateOverlay() override { ++updates; }
    void OnSelectionFrameGeometryChanged(const QRectF& r, double ratio) override
    {
        frames.push_back(r);
        ratios.push_back(ratio);
    }
    void OnCursorChanged(Qt::CursorShape s) override { cursors.push_back(s); }
    void OnHandleResizing() override { ++resizes; }
    int updates = 0, resizes = 0;
    std::vector<QRectF> frames;
    std::vector<double> ratios;
    std::vector<Qt::CursorShape> cursors;
};

// A 640x360 view whose scene has the picture at (40, 30) 560x300, as a player with bars shows it.
class CropFrame : public testing::Test {
protected:
    void SetUp() override
    {
        // No border, no scroll bars and one 640x360 size for view and scene make a viewport pixel
        // equal a scene unit. The tests rely on it: mouse positions and frame rectangles are
        // written in the same numbers.
        m_view.setFrameShape(QFrame::NoFrame);
        m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.setScene(&m_scene);
        m_view.setFixedSize(640, 360);
        m_scene.setSceneRect(0, 0, 640, 360);
        m_view.setSceneRect(0, 0, 640, 360);
        m_view.show();
        m_control = Details::CropAreaControl::CreateCropAreaControl(&m_scene);
        m_presenter = std::make_unique<Adapters::CropAreaPresenter>(m_control);
        m_presenter->RegisterEventHandler(&m_recorder);
        // The picture's rectangle has to be known before the relative frame, which is scaled by
        // it: x is 40 + 0.25 * 560 = 180 and y is 30 + 0.25 * 300 = 105.
        m_presenter->SetWorkRect(kWork);
        m_presenter->SetRelativeFrameInScene(QRectF(0.25, 0.25, 0.5, 0.5));  // (180, 105) 280x150
    }
    // The recorder is the last member and so is destroyed before the presenter; it must be
    // unregistered while both still exist.
    void TearDown() override { m_presenter->UnregisterEventHandler(&m_recorder); }

    QRectF Frame() const
    {
        const CropFrameItem* item = m_control->GetItem();
        return QRectF(item->pos(), item->GetSelectionFrameRect().size());
    }
    // Goes to the viewport and not to the view, because that is the widget on which a graphics
    // view receives its mouse input.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, at, m_view.viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &e);
    }
    // The held move is made in two steps, so the frame has to add up or recompute correctly over
    // several events: from (300, 180) to (350, 200) it passes (325, 190).
    void Drag(QPoint from, QPoint to)
    {
        Send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        const QPoint half = from + (to - from) / 2;
        Send(QEvent::MouseMove, half, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // Starts away from the origin, so mixing up scene and picture coordinates changes the results
    // instead of going unnoticed.
    static inline const QRectF kWork{40, 30, 560, 300};
    QGraphicsScene m_scene;
    QGraphicsView m_view;
    std::shared_ptr<Details::CropAreaControl> m_control;
    std::unique_ptr<Adapters::CropAreaPresenter> m_presenter;
    Recorder m_recorder;
};

TEST_F(CropFrame, TheRelativeFrameIsPlacedOnThePicture)
{
    EXPECT_EQ(Frame(), QRectF(180, 105, 280, 150));
    ASSERT_FALSE(m_recorder.frames.empty());
    // Reports are relative to the picture again, (180 - 40) / 560 = 0.25, but the ratio is that of
    // the scene sizes, 280 / 150 = 1.87; the relative sizes alone would give 1.
    EXPECT_EQ(m_recorder.frames.back(), QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_DOUBLE_EQ(m_recorder.ratios.back(), 280.0 / 150.0);
}

TEST_F(CropFrame, DraggingTheInsideMovesItAndNeverOutOfThePicture)
{
    Drag(QPoint(300, 180), QPoint(350, 200));
    EXPECT_EQ(Frame(), QRectF(230, 125, 280, 150));
    EXPECT_EQ(m_recorder.cursors.back(), Qt::SizeAllCursor);  // the release position's, inside the frame
    EXPECT_GE(m_recorder.updates, 2);                            // after the press and after the release
    EXPECT_EQ(m_recorder.resizes, 0);

    // The pointer itself leaves the picture here, and the frame still follows until its top left
    // corner meets the picture's at (40, 30). A move is clamped in this way, unlike a resize.
    Drag(QPoint(300, 180), QPoint(0, 0));
    EXPECT_EQ(Frame(), QRectF(40, 30, 280, 150));
    Drag(QPoint(100, 100), QPoint(639, 359));
    // 320 is 40 + 560 - 280 and 180 is 30 + 300 - 150: the size is kept and the position stops
    // where the far edges meet.
    EXPECT_EQ(Frame(), QRectF(320, 180, 280, 150));  // right and bottom edges on the picture's
}

TEST_F(CropFrame, AFreeResizeFollowsTheEdgeAndKeepsSixteenUnits)
{
    Drag(QPoint(457, 180), QPoint(500, 180));  // the right edge, grabbed inside the frame
    // The edge goes to the pointer and does not keep the distance at which it was grabbed: pressed
    // 3 units inside the edge at 460 and released at 500, it ends at 500, so the width is 320 and
    // not 323.
    EXPECT_EQ(Frame(), QRectF(180, 105, 320, 150));
    EXPECT_GT(m_recorder.resizes, 0);

    Drag(QPoint(182, 180), QPoint(560, 180));  // the left edge beyond the right one
    // The right edge stays at 500 and the left one stops 16 before it, at 484, so the frame cannot
    // turn inside out.
    EXPECT_EQ(Frame(), QRectF(484, 105, 16, 150));
}

TEST_F(CropFrame, APointerOutsideThePictureResizesNothing)
{
    const QRectF before = Frame();
    Send(QEvent::MouseMove, QPoint(457, 180), Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, QPoint(457, 180), Qt::LeftButton, Qt::LeftButton);
    // Counted after the press, so that the comparison below covers the held move alone.
    const int resizes = m_recorder.resizes;
    // The picture ends at 600, so this pointer is outside it. The edge is not pulled to 600; the
    // event is dropped for resizing altogether.
    Send(QEvent::MouseMove, QPoint(620, 180), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Frame(), before);
    EXPECT_EQ(m_recorder.resizes, resizes);  // not even told
    Send(QEvent::MouseButtonRelease, QPoint(620, 180), Qt::LeftButton, Qt::NoButton);
}

TEST_F(CropFrame, ALockedRatioHoldsAtACornerAndAnUpDownMoveThereChangesNothing)
{
    m_presenter->SetAspectRatio(16.0 / 9.0);
    m_presenter->SetKeepAspectRatio(true);
    QRectF f = Frame();
    EXPECT_NEAR(f.width() / f.height(), 16.0 / 9.0, 1e-9);
    // Two units inside the frame on both axes, to press on the corner and not on an edge or the
    // interior.
    const QPoint corner = f.bottomRight().toPoint() - QPoint(2, 2);
    Drag(corner, corner + QPoint(40, 0));
    f = Frame();
    EXPECT_NEAR(f.width() / f.height(), 16.0 / 9.0, 1e-9);
    // The right edge follows the pointer's x, and the height is then derived from the ratio.
    EXPECT_NEAR(f.right(), corner.x() + 40, 1.0);
    // Taken afresh, because the first drag has moved the corner.
    const QPoint again = Frame().bottomRight().toPoint() - QPoint(2, 2);
    Send(QEvent::MouseMove, again, Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, again, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, again + QPoint(4, 0), Qt::NoButton, Qt::LeftButton);
    const QRectF before = Frame();
    // Differs from the previous move in y alone. The width is led by x, so with x unchanged the
    // frame must stay exactly as it was.
    Send(QEvent::MouseMove, again + QPoint(4, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Frame(), before);
    Send(QEvent::MouseButtonRelease, again + QPoint(4, 40), Qt::LeftButton, Qt::NoButton);
}

TEST_F(CropFrame, KeepingTheRatioKeepsTheFramesOwnShape)
{
    const QRectF before = Frame();
    m_presenter->SetKeepAspectRatio(true);
    // Locking takes over the shape the frame already has, 280 / 150, and does not force some
    // earlier or default ratio on it.
    EXPECT_NEAR(Frame().width() / Frame().height(), before.width() / before.height(), 1e-9);
    // Counted after the first lock, so a report made by that call does not matter; the two calls
    // that follow must add none.
    const std::size_t reports = m_recorder.frames.size();
    m_presenter->SetKeepAspectRatio(true);  // a second time does nothing
    m_presenter->SetAspectRatio(280.0 / 150.0 + 0.0005);  // within 0.001 of the stored ratio
    EXPECT_EQ(m_recorder.frames.size(), reports);
}

TEST_F(CropFrame, ADisabledFrameOnlyAsksForRepaintsAndStillTakesPlacements)
{
    m_presenter->SetCropAreaEnabled(false);
    const QRectF before = Frame();
    const int updates = m_recorder.updates;
    const std::size_t reports = m_recorder.frames.size();
    Drag(QPoint(300, 180), QPoint(350, 200));
    EXPECT_EQ(Frame(), before);
    // Drag sends five events, yet just two repaint requests come from them, and the lines around
    // this one show that neither the frame nor the number of reports changes.
    EXPECT_EQ(m_recorder.updates, updates + 2);
    EXPECT_EQ(m_recorder.frames.size(), reports);
    // A new ratio is ignored while the frame is disabled, but a placement from the program is
    // carried out, which is how the full frame can be shown over the output view.
    m_presenter->SetAspectRatio(1.0);
    EXPECT_EQ(Frame(), before);
    m_presenter->SetRelativeFrameInScene(QRectF(0, 0, 1, 1));
    EXPECT_EQ(Frame(), kWork);
}

TEST_F(CropFrame, OnATinyFrameTheFirstCornerWins)
{
    // Smaller than the 16 units a resize stops at: that minimum does not apply to placements. At
    // this size the corner zones overlap, so the order in which they are tested decides.
    m_presenter->SetRelativeFrameInScene(QRectF(0.5, 0.5, 8.0 / 560, 8.0 / 300));  // 8x8 at (320, 180)
    const CropFrameItem* item = m_control->GetItem();
    EXPECT_EQ(item->FrameSideForMousePosition(QPointF(324, 184)), CropFrameItem::LeftTopCorner);
    // One unit beyond the right edge at 328, so a corner can be grabbed from slightly outside the
    // frame. The left top corner no longer reaches this far and the right one is found.
    EXPECT_EQ(item->FrameSideForMousePosition(QPointF(329, 184)), CropFrameItem::RightTopCorner);
    EXPECT_EQ(item->FrameSideForMousePosition(QPointF(200, 200)), CropFrameItem::NoSide);
}

TEST_F(CropFrame, TheControlLeavesTheSceneWithItsPresenter)
{
    EXPECT_EQ(m_scene.items().size(), 1);
    m_presenter->UnregisterEventHandler(&m_recorder);
    // Both the presenter and the test hold the control, so both pointers must be dropped before it
    // goes and takes its item out of the scene.
    m_presenter.reset();
    m_control.reset();
    EXPECT_TRUE(m_scene.items().isEmpty());
    // TearDown calls the presenter, so one must exist again. Built on a null control, it also
    // shows that construction and unregistering work without one.
    m_presenter = std::make_unique<Adapters::CropAreaPresenter>(nullptr);
}

TEST_F(CropFrame, PaintingDimsThePictureAndLeavesTheInsideClear)
{
    // Starts fully transparent, so the alpha values read below come from the painting alone.
    // Source and target rectangles are equal, which makes image pixels and scene units the same.
    QImage image(640, 360, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_scene.render(&painter, QRectF(0, 0, 640, 360), QRectF(0, 0, 640, 360));
    // Ended before the pixels are read, so that the painter no longer works on the image.
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(60, 60)), 127);   // picture outside the frame
    EXPECT_EQ(qAlpha(image.pixel(300, 200)), 0);   // inside, between the grid lines
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);     // the bars beside the picture
}

}  // namespace
}  // namespace Tavrin::Test
