// Tiles painted by PresetItemDelegate, rows by InGroupItem and InGroupItemDelegate.
#include "PresetsPanelFixture.h"

#include "src/Applications/Ostrane/Presets/InGroupItem.h"
#include "src/Applications/Ostrane/Presets/InGroupItemDelegate.h"
#include "src/Applications/Ostrane/Presets/PresetItemDelegate.h"
#include "src/Applications/Ostrane/Presets/PresetPictures.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace Tavrin::Testing {
namespace {

// Checks how presets look by reading single pixels and child widgets. Tiles are painted by
// PresetItemDelegate into an off-screen image and compared with expected colours, kPanel being the
// backdrop. Rows are filled by InGroupItem from a list item and their labels and buttons
// inspected, while InGroupItemDelegate is asked for sizes and badge pictures. The list items come
// from PresetItemCreator, and their data roles carry the pictures and flags under test.
// InitPresetPictures runs before the first item or picture is made in each test.
const QColor kPanel("#222532");

// The frame's column is part of the case because a highlighted frame is probed at 8 and a plain or
// hovered one at 7.
struct TileCase {
    const char* name;
    QStyle::State state;
    bool marked;
    int borderX;      // a pixel of the frame's left edge, at mid height
    QColor border;    // its colour
    QColor fill;      // inside the frame, where the picture is transparent
    bool pressedPicture;
};

class TilePaintTest : public ::testing::TestWithParam<TileCase> {
protected:
    void SetUp() override
    {
        InitPresetPictures();
        PresetItemCreator creator;
        // The list takes ownership of the item and also supplies the model index that Paint hands
        // to the delegate.
        m_list.addItem(creator.CreatePresetGroupItem("format_mp4", "MP4"));
    }

    // Draws the list's only tile off-screen. The image is as wide as the tile plus its spacing,
    // and is filled with kPanel first, so a pixel the delegate leaves alone still reads as kPanel.
    QImage Paint(QStyle::State state, bool marked, int spacing = 0)
    {
        m_list.item(0)->setData(IPresetsWidget::GroupSelectedRole, marked);
        PresetItemDelegate delegate(nullptr);
        delegate.SetItemSize(128, 155);
        delegate.SetItemSpacing(spacing);
        QImage image(128 + spacing, 155, QImage::Format_ARGB32);
        image.fill(kPanel);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = state;
        option.widget = &m_list;
        delegate.paint(&painter, option, m_list.model()->index(0, 0));
        return image;
    }

    QListWidget m_list;
};

TEST_P(TilePaintTest, LooksAsItsStateSays)
{
    const TileCase& c = GetParam();
    const QImage tile = Paint(c.state, c.marked);
    EXPECT_EQ(tile.pixelColor(c.borderX, 76).name(), c.border.name());
    EXPECT_EQ(tile.pixelColor(20, 25).name(), c.fill.name());
    // The picture's badge is drawn in the pressed colour only by the pressed picture.
    const QImage pressed =
        qvariant_cast<QIcon>(m_list.item(0)->data(IPresetsWidget::IconPressedRole)).pixmap(112, 112).toImage();
    // The picture starts at (7, 20) in the tile, so its pixel (36, 89) lands on (43, 109).
    // Comparing two booleans checks both ways: highlighted tiles must match the pressed colour
    // there, and the others must differ from it.
    EXPECT_EQ(tile.pixelColor(7 + 36, 20 + 89) == pressed.pixelColor(36, 89), c.pressedPicture);
}

const QStyle::State kEnabled = QStyle::State_Enabled;

// A marked group looks selected even without State_Selected. The last row combines hover,
// selection and the mark but lacks State_Enabled, and still expects the plain look.
INSTANTIATE_TEST_SUITE_P(
    States, TilePaintTest,
    ::testing::Values(
        TileCase{"Plain", kEnabled, false, 7, QColor("#303344"), kPanel, false},
        TileCase{"Hovered", kEnabled | QStyle::State_MouseOver, false, 7, QColor("#2A2D3C"), QColor("#2A2D3C"), false},
        TileCase{"Selected", kEnabled | QStyle::State_Selected, false, 8, QColor("#94A6FF"), QColor("#1D223D"), true},
        TileCase{"HoveredAndSelected", kEnabled | QStyle::State_MouseOver | QStyle::State_Selected, false, 8,
                 QColor("#94A6FF"), QColor("#1D223D"), true},
        TileCase{"MarkedGroup", kEnabled, true, 8, QColor("#94A6FF"), QColor("#1D223D"), true},
        TileCase{"DisabledIgnoresHoverAndSelection", QStyle::State_MouseOver | QStyle::State_Selected, true, 7,
                 QColor("#303344"), kPanel, false}),
    [](const ::testing::TestParamInfo<TileCase>& row) { return std::string(row.param.name); });

using TileSpacingTest = TilePaintTest;

// The alias gives the same fixture a suite of its own. TEST_F supplies no parameter, so this body
// must not call GetParam.
TEST_F(TileSpacingTest, SpacingWidensTheTileAndShiftsItsContent)
{
    PresetItemDelegate delegate(nullptr);
    delegate.SetItemSize(128, 155);
    delegate.SetItemSpacing(14);
    EXPECT_EQ(delegate.sizeHint({}, {}), QSize(142, 155));

    const QImage tile = Paint(kEnabled | QStyle::State_MouseOver, false, 14);
    // Without spacing the edge is at column 7; here it is found at 7 + 14 = 21 and column 7 shows
    // the backdrop, so the whole spacing lies left of the frame.
    EXPECT_EQ(tile.pixelColor(7, 76).name(), kPanel.name());
    EXPECT_EQ(tile.pixelColor(21, 76).name(), QColor("#2A2D3C").name());
}

class PresetRowTest : public PresetsPanelFixture {
protected:
    void SetUp() override
    {
        PresetsPanelFixture::SetUp();
        InitPresetPictures();
        m_store = LoadStore();
    }

    // The item joins no list, so the caller owns it and passes only a raw pointer on to the row.
    // The badge is itself a role number, stored as the value of AccelerationRole.
    std::unique_ptr<QListWidgetItem> ItemOf(const std::string& id, int badge) const
    {
        const Conf::IPresetPtr preset = m_store->GetPreset(id);
        std::unique_ptr<QListWidgetItem> item(m_creator.CreatePresetItem(preset, m_store->LocalizedName(preset), TypeNoGroup));
        item->setData(IPresetsWidget::AccelerationRole, badge);
        return item;
    }

    ClientAPI::PresetStoragePtr m_store;
    PresetItemCreator m_creator;
};

TEST_F(PresetRowTest, RowShowsThePresetAndHidesWhatItLacks)
{
    InGroupItem video(nullptr);
    const auto withAudio = ItemOf("mp4_h264_hd", IPresetsWidget::NvencIconRole);
    video.SetGroupItem(withAudio.get());
    EXPECT_EQ(video.findChild<QLabel*>(QStringLiteral("format"))->text(), QStringLiteral("MP4"));
    EXPECT_EQ(video.findChild<QLabel*>(QStringLiteral("videoCodec"))->text(), QStringLiteral("H.264"));
    // The test never shows the row, so isVisible would be false for its children whatever their
    // state; isHidden tells whether the child itself was hidden.
    EXPECT_FALSE(video.findChild<QLabel*>(QStringLiteral("audioCodec"))->isHidden());
    EXPECT_FALSE(video.findChild<QPushButton*>(QStringLiteral("tooltipButton"))->isHidden());

    InGroupItem image(nullptr);
    const auto silent = ItemOf("png", IPresetsWidget::NoAccelerationRole);
    image.SetGroupItem(silent.get());
    EXPECT_TRUE(image.findChild<QLabel*>(QStringLiteral("audioCodec"))->isHidden());
    EXPECT_TRUE(image.findChild<QPushButton*>(QStringLiteral("tooltipButton"))->isHidden());
}

TEST(InGroupItemDelegateTest, RowsAreWiderWhenThePopupScrollsAndBadgesFollowTheRowState)
{
    InitPresetPictures();
    EXPECT_EQ(InGroupItemDelegate(false, nullptr).sizeHint({}, {}), QSize(592, 80));
    EXPECT_EQ(InGroupItemDelegate(true, nullptr).sizeHint({}, {}), QSize(608, 80));

    const InGroupItemDelegate delegate(false, nullptr);
    const QImage normal = delegate.GetAdditionalIcon(IPresetsWidget::NvencIconRole, QStyle::State_None).pixmap(117, 30).toImage();
    const QImage lit = delegate.GetAdditionalIcon(IPresetsWidget::NvencIconRole, QStyle::State_MouseOver).pixmap(117, 30).toImage();
    // Two null images compare equal, so without these checks the hovered and selected comparison
    // below could pass with no picture at all.
    EXPECT_FALSE(normal.isNull());
    EXPECT_FALSE(lit.isNull());
    EXPECT_NE(normal, lit);
    EXPECT_EQ(lit, delegate.GetAdditionalIcon(IPresetsWidget::NvencIconRole, QStyle::State_Selected).pixmap(117, 30).toImage());
    EXPECT_NE(normal, delegate.GetAdditionalIcon(IPresetsWidget::AmfIconRole, QStyle::State_None).pixmap(117, 30).toImage());
    EXPECT_TRUE(delegate.GetAdditionalIcon(IPresetsWidget::NoAccelerationRole, QStyle::State_None).isNull());
}

}  // namespace
}  // namespace Tavrin::Testing
