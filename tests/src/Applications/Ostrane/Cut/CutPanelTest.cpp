// The trim editor's widgets on a real item, offscreen: markers set by key and by button,
// a marker dragged with the mouse, segments deleted and restored, undo and redo by keys,
// and Apply writing the cut the conversion uses.
#include "Engine/MediaProbe.h"
#include "Gui/AdvancedSliderThumb.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using namespace Tavrin::Converter;
using Cut = Proc::SettingsFilterCutController;
constexpr std::int64_t S = 1000000;

QString Clip()
{
    static const QString path = MakeMedia("panel30.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=5:duration=30",
                                                          "-c:v", "libx264", "-preset", "ultrafast"});
    return path;
}

struct OneItem : IDataItemSourceChangeable {
    std::shared_ptr<DataItem> item;
    int changes = 0;
    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
    {
        return item && item->GetUid() == uid ? item : nullptr;
    }
    void NotifyItemChanged(std::uint32_t) override { ++changes; }
};

class CutPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Clip().isEmpty());
        m_items.item = std::make_shared<DataItem>(ioPath::from(Clip()), VideoPreset());
        m_items.item->ExtractStreamsInfo();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1100, 400);
        auto* layout = new QVBoxLayout(m_window.get());
        m_player = new PlayerControlPanel(m_window.get());
        m_player->SetTimeBounds(0, m_items.item->GetSourceDuration());
        Converter::Details::CutPanel::Services services;
        services.reveal = [](const QString&, const QStringList&) {};
        services.saveFailed = [] {};
        m_panel = new Converter::Details::CutPanel(m_player, m_items, services, m_window.get());
        layout->addWidget(m_player);
        layout->addWidget(m_panel);
        // The player seeks where its timeline is moved; here it shows the position at once.
        QObject::connect(m_player, &PlayerControlPanel::PlaybackTimeChanged, m_player,
                         [this] { m_player->SetPlaybackPosition(m_player->GetCurrentPlaybackTime()); });
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_panel->SetItem(m_items.item->GetUid());
        QTest::mouseClick(m_panel->GetToggleButton(), Qt::LeftButton);
        ASSERT_TRUE(m_panel->IsOpen());
    }

    void PlayerAt(std::int64_t t) { m_player->SetPlaybackPosition(t); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(m_window.get(), static_cast<Qt::Key>(key), mods);
        QApplication::processEvents();
    }
    std::string Pattern() const
    {
        std::string out;
        for (const auto& f : m_items.item->GetCutIntervals())
            out += (out.empty() ? "" : " ") + std::string(f.deleted ? "D" : "K") + std::to_string(f.start / S) + "-"
                + std::to_string((f.end + S / 2) / S);
        return out;
    }

    OneItem m_items;
    std::unique_ptr<QWidget> m_window;
    PlayerControlPanel* m_player = nullptr;
    Converter::Details::CutPanel* m_panel = nullptr;
};

TEST_F(CutPanelTest, KeysCutDeleteUndoAndRedo)
{
    PlayerAt(10 * S);
    Key(Qt::Key_C);
    PlayerAt(20 * S);
    QTest::mouseClick(m_panel->GetCutControls()->Button(1), Qt::LeftButton);  // the scissors
    EXPECT_EQ(Pattern(), "K0-10 K10-20 K20-30");
    EXPECT_EQ(m_panel->GetSegmentPanel()->Rows().size(), 3u);

    PlayerAt(15 * S);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Pattern(), "K0-10 D10-20 K20-30");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Pattern(), "K0-10 K10-20 K20-30");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Pattern(), "K0-10 D10-20 K20-30");

    QTest::mouseClick(m_panel->GetApplyButton(), Qt::LeftButton);
    const auto cut = std::dynamic_pointer_cast<const Cut>(m_items.item->GetItemSettings(Cut::CLASS_ID));
    ASSERT_TRUE(cut);
    EXPECT_EQ(m_items.item->GetDestinationDuration(false), m_items.item->GetSourceDuration() - 10 * S);
    EXPECT_GT(m_items.changes, 0);
}

TEST_F(CutPanelTest, SegmentRowsDeleteAndRestore)
{
    PlayerAt(10 * S);
    Key(Qt::Key_C);
    auto rows = m_panel->GetSegmentPanel()->Rows();
    ASSERT_EQ(rows.size(), 2u);
    QTest::mouseClick(rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Delete), Qt::LeftButton);
    EXPECT_EQ(Pattern(), "K0-10 D10-30");
    rows = m_panel->GetSegmentPanel()->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->GetIntervalState(), Converter::Details::CutItemCollectionDelegate::Deleted);
    QTest::mouseClick(rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Restore), Qt::LeftButton);
    EXPECT_EQ(Pattern(), "K0-10 K10-30");
    // Applying, restoring and applying again leaves no cut behind.
    QTest::mouseClick(m_panel->GetSegmentPanel()->Rows()[1]->Button(Converter::Details::CutItemCollectionDelegate::Delete),
                      Qt::LeftButton);
    QTest::mouseClick(m_panel->GetApplyButton(), Qt::LeftButton);
    EXPECT_EQ(m_items.item->GetDestinationDuration(false), 10 * S);
    QTest::mouseClick(m_panel->GetSegmentPanel()->Rows()[1]->Button(Converter::Details::CutItemCollectionDelegate::Restore),
                      Qt::LeftButton);
    QTest::mouseClick(m_panel->GetApplyButton(), Qt::LeftButton);
    EXPECT_EQ(m_items.item->GetDestinationDuration(false), m_items.item->GetSourceDuration());
}

TEST_F(CutPanelTest, ACutMarkerDraggedWithTheMouseMovesTheBoundary)
{
    PlayerAt(10 * S);
    Key(Qt::Key_C);
    Converter::Details::Timeline* timeline = m_panel->GetTimeline();
    Gui::AdvancedSliderThumb* thumb = nullptr;
    for (auto* t : timeline->thumbs())
        if (t->styleTag() == "CutMarker")
            thumb = t;
    ASSERT_TRUE(thumb);
    const QPoint grab = thumb->rect().center();
    const int target = timeline->valueToPixel(timeline->ValueOfTime(15000));
    QTest::mousePress(thumb, Qt::LeftButton, Qt::NoModifier, grab);
    for (int x = thumb->geometry().center().x(); x <= target; x += 20) {
        QMouseEvent move(QEvent::MouseMove, thumb->mapFromParent(QPoint(x, thumb->geometry().center().y())), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(thumb, &move);
    }
    QMouseEvent last(QEvent::MouseMove, thumb->mapFromParent(QPoint(target, thumb->geometry().center().y())),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(thumb, &last);
    QTest::mouseRelease(thumb, Qt::LeftButton, Qt::NoModifier, thumb->mapFromParent(QPoint(target, thumb->geometry().center().y())));
    const auto list = m_items.item->GetCutIntervals();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NEAR(static_cast<double>(list[0].end), 15.0 * S, 0.1 * S) << "within a pixel of the track";
}

}  // namespace
}  // namespace Tavrin::Test
