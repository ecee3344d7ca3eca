#include "MediaListFixture.h"

#include "Gui/DropDownButton.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectStabilizer.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectListController.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectListWidget.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace Tavrin::Test {
namespace {

using EffectListTest = MediaListFixture;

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
    for (int i = 0; i < widget->GetList()->count(); ++i)
        if (widget->GetList()->item(i)->text() == QStringLiteral("Crop"))
            widget->GetList()->setCurrentRow(i);
    widget->GetRemoveButton()->click();
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(remove[0][0].toUInt(), uid);
    EXPECT_EQ(remove[0][1].value<std::set<std::string>>(), std::set<std::string>{GUI_EFFECT_CROP});
    widget->GetRemoveButton()->click();
    EXPECT_EQ(remove.count(), 2);
    EXPECT_FALSE(widget->isVisible());  // the last entry closes the pop-up
    EXPECT_FALSE(anchor.IsDropDownShown());
}

TEST_F(EffectListTest, OneStabiliserOnTwoStreamsIsOneEntry)
{
    const auto uid = GivenLoadedItem(Media::MultiTrackMkv, VideoPreset("mkv"));
    auto item = m_model.GetItemByUid(uid);
    for (auto& s : item->GetVideoEditStreams())
        s->AddSettings(std::make_shared<Proc::SettingsEffectStabilizer>());
    const auto groups = EffectListController::BuildGroups(*item);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(groups.at(NAME_EFFECT_STABILIZE).size(), 1U);
}

TEST(EffectListWidget, NamesAreTranslatedTexts)
{
    EXPECT_EQ(EffectGroupText(QStringLiteral("TransformVideo")), QStringLiteral("Transform video"));
    EXPECT_TRUE(EffectGroupText(QStringLiteral("Unknown")).isEmpty());
}

}  // namespace
}  // namespace Tavrin::Test
