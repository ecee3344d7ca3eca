/*
 * Covers the pop-up that lists an item's effects. Settings attached to the item's video streams
 * are grouped by the controller, which shows one entry a group in its widget; a click on the
 * remove button travels back out as a RemoveEffects signal carrying the item's uid and the effect
 * names of the group. The later cases build the widget without a controller and check its texts,
 * the icons stored in the list's data roles and the pixels its delegate paints.
 */
#include "MediaListFixture.h"

#include "Gui/DropDownButton.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectStabilizer.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectListController.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectListWidget.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QSignalSpy>

namespace Tavrin::Test {
namespace {

using EffectListTest = MediaListFixture;

// Three settings give two groups: the captions setting is a clone of the watermark's and falls
// into the watermark group beside it, while the crop stands alone.
TEST_F(EffectListTest, GroupsTheItemsEffectsAndRemovesOneGroup)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    auto item = m_model.GetItemByUid(uid);
    auto stream = item->GetVideoEditStreams().front();
    stream->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(0, 0, 80, 60), GUI_EFFECT_CROP);
    auto watermark = std::make_shared<Proc::SettingsWatermarkMixer>();
    stream->AddSettings(watermark, GUI_EFFECT_WATERMARK);
    stream->AddSettings(watermark->Clone(), GUI_EFFECT_CAPTIONS);

    EffectListController controller;
    // The groups come from the current item, so it is set before the pop-up is opened on the
    // anchor.
    controller.SetCurrentItem(item);
    GUI::DropDownButton anchor;
    anchor.show();
    controller.ShowEffectsList(&anchor);
    const auto& groups = controller.GetGroups();
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(groups.at(NAME_EFFECT_WATERMARK), (std::set<std::string>{GUI_EFFECT_CAPTIONS, GUI_EFFECT_WATERMARK}));
    auto* widget = controller.GetWidget();
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->GetEntryCount(), 2);

    QSignalSpy remove(&controller, &EffectListController::RemoveEffects);
    // The row is looked up by its text, which keeps the test independent of the order of the
    // entries.
    for (int i = 0; i < widget->GetList()->count(); ++i)
        if (widget->GetList()->item(i)->text() == QStringLiteral("Crop"))
            widget->GetList()->setCurrentRow(i);
    widget->GetRemoveButton()->click();
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(remove[0][0].toUInt(), uid);
    EXPECT_EQ(remove[0][1].value<std::set<std::string>>(), std::set<std::string>{GUI_EFFECT_CROP});
    // No row is chosen for this second click: after the crop's entry has gone the list must have
    // moved its current row to the remaining one, or no second signal would come.
    widget->GetRemoveButton()->click();
    EXPECT_EQ(remove.count(), 2);
    EXPECT_FALSE(widget->isVisible());  // the last entry closes the pop-up
    EXPECT_FALSE(anchor.IsDropDownShown());
}

TEST_F(EffectListTest, OneStabiliserOnTwoStreamsIsOneEntry)
{
    const auto uid = GivenLoadedItem(Media::MultiTrackMkv, VideoPreset("mkv"));
    auto item = m_model.GetItemByUid(uid);
    // The same setting goes on both streams under its default name. A group keeps effect names in
    // a set, so the two collapse into one name.
    for (auto& s : item->GetVideoEditStreams())
        s->AddSettings(std::make_shared<Proc::SettingsEffectStabilizer>());
    const auto groups = EffectListController::BuildGroups(*item);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups.at(NAME_EFFECT_STABILIZE).size(), 1U);
}

TEST(EffectListWidget, NamesAreTranslatedTexts)
{
    EXPECT_EQ(EffectGroupText(QStringLiteral("TransformVideo")), QStringLiteral("Transform video"));
    // An unknown group gives an empty text, not its raw name.
    EXPECT_TRUE(EffectGroupText(QStringLiteral("Unknown")).isEmpty());
}

// Every group's entry has its picture in each of the three states, and the states differ.
TEST(EffectListWidget, EveryEntryHasItsIcons)
{
    EffectListWidget widget;
    const QStringList groups{QString::fromStdString(NAME_EFFECT_TRIM),      QString::fromStdString(NAME_EFFECT_TRANSFORM),
                             QString::fromStdString(NAME_EFFECT_STABILIZE), QString::fromStdString(NAME_EFFECT_WATERMARK),
                             QString::fromStdString(NAME_EFFECT_CROP),      QString::fromStdString(NAME_EFFECT_ADJUST_VIDEO),
                             QString::fromStdString(NAME_EFFECT_ADJUST_AUDIO), QString::fromStdString(NAME_EFFECT_SUBTITLES),
                             QString::fromStdString(NAME_EFFECT_EFFECTS),   QString::fromStdString(NAME_EFFECT_UPSCALING)};
    widget.ShowEffectsList(groups);
    auto* list = widget.findChild<QListWidget*>(QStringLiteral("effectList"));
    ASSERT_EQ(list->count(), groups.size());
    for (int i = 0; i < list->count(); ++i) {
        QImage states[3];
        for (int role = 0; role < 3; ++role) {
            // The three pictures sit in consecutive roles from Qt::UserRole + 1, that is 257, 258
            // and 259, the numbers the failure message prints.
            const QIcon icon = list->item(i)->data(Qt::UserRole + 1 + role).value<QIcon>();
            states[role] = icon.pixmap(17, 17).toImage();
            ASSERT_FALSE(states[role].isNull()) << groups[i].toStdString() << " role " << 257 + role;
            // A pixmap can have a size and still be fully transparent, so one pixel with some
            // alpha is looked for.
            bool drawn = false;
            for (int y = 0; y < states[role].height() && !drawn; ++y)
                for (int x = 0; x < states[role].width() && !drawn; ++x)
                    drawn = qAlpha(states[role].pixel(x, y)) > 0;
            EXPECT_TRUE(drawn) << groups[i].toStdString();
        }
        EXPECT_NE(states[0], states[1]) << groups[i].toStdString();
        EXPECT_NE(states[1], states[2]) << groups[i].toStdString();
    }
}

// In a list wider than the entry's own width the picture keeps its square and stays clear
// of the text.
TEST(EffectItemDelegate, TheIconStaysSquareInAWideList)
{
    EffectListWidget widget;
    widget.ShowEffectsList({QString::fromStdString(NAME_EFFECT_CROP)});
    auto* list = widget.findChild<QListWidget*>(QStringLiteral("effectList"));
    QImage image(320, 24, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 320, 24);
    // Enabled is the sole state flag, so the row is painted neither selected nor hovered.
    option.state = QStyle::State_Enabled;
    list->itemDelegate()->paint(&painter, option, list->model()->index(0, 0));
    painter.end();
    // Sampled after painting, since the delegate may have filled over the black.
    const QRgb background = image.pixel(0, 0);
    bool iconDrawn = false;
    for (int y = 0; y < 24; ++y) {
        // Columns 8 to 24 are the 17 pixels of the icon's square. Columns 26 to 35 must still be
        // background; an icon stretched with the row would spill into them.
        for (int x = 8; x < 25; ++x)
            iconDrawn = iconDrawn || image.pixel(x, y) != background;
        for (int x = 26; x < 36; ++x)
            EXPECT_EQ(image.pixel(x, y), background) << x << "," << y;
    }
    EXPECT_TRUE(iconDrawn);
}

}  // namespace
}  // namespace Tavrin::Test
