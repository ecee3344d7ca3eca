// The Crop tab of the effects editor on a real item, as a user drives it: the frame over the
// preview is dragged and set to a preset, the picture is turned, and Apply commits the records.
#include "CropRotateMedia.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Transcoder/IDataItemSource.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/CropRotateTools.h"
#include "src/Applications/Ostrane/Effect/CropSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Effect/EffectsEditorWindow.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropAreaControl.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropFrameItem.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/PreviewOverlay.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropPanel/CropPanel.h"
#include "src/Applications/Ostrane/Features/Rotate/Details/RotatePanel.h"

#include <QApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>

namespace Tavrin::Test {
namespace {

// Stands in for the application's item list: the editor finds its item here by uid, and change
// notifications are collected in order instead of being acted on.
class FakeSource : public IDataItemSourceChangeable {
public:
    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
    {
        // Uses find because the method is const and because operator[] would add an empty entry
        // for an unknown uid; such a uid gives null.
        const auto it = items.find(uid);
        return it == items.end() ? nullptr : it->second;
    }
    void NotifyItemChanged(std::uint32_t uid) override { notified.push_back(uid); }
    std::map<std::uint32_t, std::shared_ptr<DataItem>> items;
    std::vector<std::uint32_t> notified;
};

// Fetches a record of the given type by its class id and tag, and gives null when there is none or
// it has another type. The item must have at least one video edit stream, since back() on an empty
// list is undefined.
template <class Record>
std::shared_ptr<Record> Stored(const DataItem& item, const std::string& tag)
{
    return std::dynamic_pointer_cast<Record>(item.GetVideoEditStreams().back()->GetSettings(Record::CLASS_ID, tag));
}

// Opens the real editor window on one item for each test. The controller is declared after the
// source it is built from, so it is destroyed before it.
class CropEditor : public testing::Test {
protected:
    void SetUp() override
    {
        m_item = LoadedItem(QuadrantClip(), "mp4_h264_original");
        // The item has to be in the source before OpenEditor, which is given nothing but the uid
        // and must look the item up.
        m_source.items[m_item->GetUid()] = m_item;
        EffectController::Services services;
        // Both services return at once, so no dialog can stop a test to wait for a user.
        services.askApply = [] { return 0; };
        services.alert = [](const QString&, const QString&) {};
        m_controller = std::make_unique<EffectController>(m_source, services);
        m_controller->OpenEditor(m_item->GetUid(), GUI_EFFECT_CROP);
        m_controller->GetWindow()->resize(1200, 700);
        // The preview picture arrives later, through the event loop. qWaitFor keeps that loop
        // running and returns as soon as the condition holds, so the 20 seconds are a limit and
        // not a delay.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Picture().isNull(); }, 20000));
        // The frame follows the picture once its new size is in place.
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(FrameRect().width() - Picture().width() / 2.0) < 1.0; }, 5000));
    }
    QLabel* Preview() const { return m_controller->GetWindow()->GetPreview(); }
    // The Qt::ReturnByValue overload yields a null pixmap while the label has no picture, which is
    // the state SetUp waits to end.
    QPixmap Picture() const { return Preview()->pixmap(Qt::ReturnByValue); }
    // Found by object name, so the overlay view must keep the name "cropOverlayView"; findChild
    // gives null for a name it cannot find.
    QGraphicsView* View() const { return Preview()->findChild<QGraphicsView*>("cropOverlayView"); }
    // The copy being edited, as opposed to m_item, which receives the changes on Apply. Tests read
    // this one for what the user has done so far and m_item for what was committed.
    std::shared_ptr<DataItem> Working() const { return m_controller->GetItemByUid(m_item->GetUid()); }
    CropSettingsWidget* Page() const { return m_controller->GetWindow()->GetPanel()->GetCropSettingsWidget(); }
    // Frame in scene coordinates, its place taken from the item's position and its size from the
    // selection rectangle. The static_cast is unchecked, so the topmost item of the scene, which
    // items() lists first, has to be the crop frame. An empty scene gives an empty rectangle, so
    // the polling in SetUp just tries again.
    QRectF FrameRect() const
    {
        auto items = View()->scene()->items();
        if (items.isEmpty())
            return {};
        const auto* item = static_cast<Converter::Details::CropFrameItem*>(items.front());
        return QRectF(item->pos(), item->GetSelectionFrameRect().size());
    }
    // Delivers the event synchronously to the viewport, so its effect can be checked on the next
    // line. The position is in viewport coordinates. As in Qt itself, button is the one that
    // caused the event and buttons the ones held afterwards, hence NoButton in buttons for a
    // release.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, at, View()->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(View()->viewport(), &e);
    }
    void Drag(QPoint from, QPoint to)
    {
        Send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    FakeSource m_source;
    std::shared_ptr<DataItem> m_item;
    std::unique_ptr<EffectController> m_controller;
};

TEST_F(CropEditor, TheTabShowsTheFrameOverTheSourceAtItsDefaultPlace)
{
    auto* tab = m_controller->GetWindow()->GetToolBar()->GetButton(GUI_EFFECT_CROP);
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->isVisible());
    ASSERT_TRUE(View());
    EXPECT_TRUE(View()->isVisible());
    const QRectF frame = FrameRect();
    const QSizeF picture = QSizeF(Picture().size());
    EXPECT_NEAR(frame.width(), picture.width() / 2, 1.0);
    EXPECT_NEAR(frame.height(), picture.height() / 2, 1.0);
    // Measured against the label and not the picture: the overlay's scene uses the label's
    // coordinates, in which the picture is centred.
    EXPECT_NEAR(frame.center().x(), Preview()->width() / 2.0, 1.0);
    EXPECT_FALSE(Stored<Proc::SettingsEffectCrop>(*Working(), GUI_EFFECT_CROP));  // nothing until the user moves it
}

TEST_F(CropEditor, DraggingTheFrameCropsTheWorkingCopyAndApplyCommitsIt)
{
    const QRectF frame = FrameRect();
    const QSizeF picture = QSizeF(Picture().size());
    const QPoint inside = frame.center().toPoint();
    // A quarter of the frame to the left: its left edge on the picture's.
    Drag(inside, inside - QPoint(static_cast<int>(picture.width()), 0));
    const auto crop = Stored<Proc::SettingsEffectCrop>(*Working(), GUI_EFFECT_CROP);
    ASSERT_TRUE(crop);
    // The pointer travels a whole picture width, much farther than the gap beside the frame, so
    // the left edge ends at exactly 0 only because the move is held at the picture's edge.
    EXPECT_EQ(crop->GetLeft(), 0u);
    // The source is 320x240: half its width is 160 and a quarter of its height is 60. The
    // tolerance of 2 covers the scaling from preview to source and the rounding to even pixels.
    EXPECT_NEAR(crop->GetWidth(), 160, 2);
    EXPECT_NEAR(crop->GetTop(), 60, 2);
    EXPECT_EQ(crop->GetWidth() % 2, 0u);
    EXPECT_TRUE(m_controller->GetWindow()->GetPanel()->GetActionApplyEffect()->isEnabled());

    m_controller->OnApply();
    // Read from m_item this time, the item in the source. The crop pointer taken before Apply
    // keeps the earlier record alive, so the two widths can be compared whatever became of the
    // working copy.
    const auto committed = Stored<Proc::SettingsEffectCrop>(*m_item, GUI_EFFECT_CROP);
    ASSERT_TRUE(committed);
    EXPECT_EQ(committed->GetWidth(), crop->GetWidth());
}

TEST_F(CropEditor, ASixteenToNinePresetShapesTheCrop)
{
    QTest::mouseClick(Page()->GetCropPanel()->GetAspectButton(Converter::Details::CropPanel::SixteenToNine), Qt::LeftButton);
    const QRectF frame = FrameRect();
    EXPECT_NEAR(frame.width() / frame.height(), 16.0 / 9.0, 0.01);
    // The preset's frame is the user's choice: the crop follows it.
    const auto crop = Stored<Proc::SettingsEffectCrop>(*Working(), GUI_EFFECT_CROP);
    ASSERT_TRUE(crop);
    // Looser than the check on the frame because the stored pixels are even numbers: a crop 160
    // wide and 88 high instead of 90 has a ratio of 1.818, already 0.04 away from 16:9.
    EXPECT_NEAR(static_cast<double>(crop->GetWidth()) / crop->GetHeight(), 16.0 / 9.0, 0.05);
}

TEST_F(CropEditor, ATurnIsWrittenAtOnceAndTheOutputViewShowsTheWholeTurnedPicture)
{
    Page()->GetRotatePanel()->GetButton(Converter::Adapters::IRotatePanelObserver::RotateClockwise)->click();
    // Checked without waiting: the record must be in the working copy when click() returns, while
    // the turned preview comes later and is waited for below.
    const auto turn = Stored<Proc::SettingsEffectTranspose>(*Working(), GUI_EFFECT_ROTATE);
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->GetAngle(), 90);
    EXPECT_TRUE(m_controller->GetWindow()->GetPanel()->GetActionResetEffect()->isEnabled());
    // The preview turns to the converted picture (240x320 scaled) and the frame covers all of it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Picture().width() < Picture().height(); }, 20000));
    // A second wait, because the picture is replaced first and the frame is fitted to it
    // afterwards; checking the frame straight after the first wait could still see the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(FrameRect().width() - Picture().width()) < 1.5; }, 5000));
    EXPECT_NEAR(FrameRect().height(), Picture().height(), 1.5);
    EXPECT_FALSE(Stored<Proc::SettingsEffectCrop>(*Working(), GUI_EFFECT_CROP));  // the whole picture shown is no crop

    // Reset takes the turn away again.
    m_controller->OnReset();
    EXPECT_FALSE(Stored<Proc::SettingsEffectTranspose>(*Working(), GUI_EFFECT_ROTATE));
}

}  // namespace
}  // namespace Tavrin::Test
