/*
 * Covers the two proxies that stand between an editor page and the things it edits. DataItemProxy
 * passes reads and writes on to its active item and holds a view mode that decides whether times
 * are mapped through the cut; with no item it answers with empty values. ItemEditorProxy passes
 * button states and apply requests to a PlayerControlPanel, and reset and close events to
 * registered observers. The panel is deleted at the end of the last test to check that the proxy
 * outlives it.
 */
#include "MediaListFixture.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"
#include "src/Applications/Ostrane/Features/Item/Entities/ItemEditorProxy.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"

#include <QSignalSpy>

#include <limits>

namespace Tavrin::Test {
namespace {

using namespace Tavrin::Converter::Entities;

TEST(DataItemProxy, WithoutAnItemEverythingIsEmptyAndSafe)
{
    DataItemProxy proxy;
    EXPECT_FALSE(proxy.IsValid());
    EXPECT_TRUE(proxy.GetSourcePath().empty());
    EXPECT_TRUE(proxy.GetFullDestinationPath().empty());
    EXPECT_TRUE(proxy.GetInputNameWithoutExtension().empty());
    EXPECT_TRUE(proxy.GetOutputExtension().empty());
    EXPECT_EQ(proxy.GetOutputSize().width, 0);
    // The lowest 64-bit value means no time, because 0 would read as the start of the source.
    EXPECT_EQ(proxy.GetSourceTime(5), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(proxy.GetSourceDuration(), 0);
    EXPECT_EQ(proxy.GetDestinationDuration(true), 0);
    EXPECT_TRUE(proxy.GetCutIntervals().empty());
    EXPECT_FALSE(proxy.IsAudioOrImage());
    // Even without an item the copy is a real object, so the result can be used without a null
    // check.
    EXPECT_FALSE(proxy.Duplicate()->IsValid());
    // Setters without an item are ignored without an error: the view mode stays at None although
    // Output was asked for.
    proxy.SetOutputName("x.mp4");
    proxy.SetCutIntervals({CutInterval{}});
    proxy.SetViewMode(PlayerViewModeOutput);
    EXPECT_EQ(proxy.GetViewMode(), PlayerViewModeNone);
}

using ItemProxyTest = MediaListFixture;

TEST_F(ItemProxyTest, ServesTheActiveItem)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    auto item = m_model.GetItemByUid(uid);
    DataItemProxy proxy;
    proxy.SetActiveItem(item);
    EXPECT_TRUE(proxy.IsValid());
    EXPECT_EQ(proxy.GetSourcePath(), item->GetSourcePath());
    EXPECT_EQ(proxy.GetInputNameWithoutExtension(), item->GetSourcePath().filename().replace_extension().utf8string());
    EXPECT_EQ(proxy.GetOutputExtension(), "mp4");
    EXPECT_EQ(proxy.GetOutputSize().width, 160);
    EXPECT_EQ(proxy.GetOutputSize().height, 120);
    EXPECT_FALSE(proxy.IsAudioOrImage());
    // Taken before the rename, to show that a new name changes the file and leaves the folder
    // alone.
    const ioPath folder = item->GetOutputPath().parent_path();
    proxy.SetOutputName("b.mkv");
    EXPECT_EQ(item->GetOutputPath(), folder / ioPath("b.mkv"));
    // Both names carry a folder part. They are refused silently, so the refusal shows in the path
    // still ending in b.mkv.
    proxy.SetOutputName("../escape.mkv");
    proxy.SetOutputName("sub/escape.mkv");
    EXPECT_EQ(item->GetOutputPath(), folder / ioPath("b.mkv"));
}

TEST_F(ItemProxyTest, ACropWinsOverThePresetFrame)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    auto item = m_model.GetItemByUid(uid);
    DataItemProxy proxy;
    proxy.SetActiveItem(item);
    auto stream = item->GetVideoEditStreams().front();
    stream->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(0, 0, 640, 0), GUI_EFFECT_CROP);
    EXPECT_EQ(proxy.GetOutputSize().width, 160);  // a crop without height is no crop
    // With both sides above zero the crop decides the size: 80x60 in place of the preset's
    // 160x120.
    stream->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(10, 10, 80, 60), GUI_EFFECT_CROP);
    EXPECT_EQ(proxy.GetOutputSize().width, 80);
    EXPECT_EQ(proxy.GetOutputSize().height, 60);
}

TEST_F(ItemProxyTest, TimesMapThroughTheCutInTheOutputViewOnly)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    auto item = m_model.GetItemByUid(uid);
    auto cut = std::make_shared<Proc::SettingsFilterCutController>();
    cut->AddInterval(0, 500000, 0, true);  // the first half second is cut out
    item->SetItemSettings(cut);
    DataItemProxy proxy;
    proxy.SetActiveItem(item);
    // No view mode has been set yet, and the time passes through unchanged just as it does in the
    // input view.
    EXPECT_EQ(proxy.GetSourceTime(100000), 100000);
    proxy.SetViewMode(PlayerViewModeOutput);
    // Times are in microseconds. The output begins where the cut ends, so 100000 in the output is
    // 500000 + 100000 = 600000 in the source.
    EXPECT_EQ(proxy.GetSourceTime(100000), 600000);
    proxy.SetViewMode(PlayerViewModeInput);
    EXPECT_EQ(proxy.GetSourceTime(100000), 100000);
}

TEST_F(ItemProxyTest, CutIntervalsStayWithTheItemAndItsCopy)
{
    const auto uid = GivenLoadedItem(Media::Mp3);
    DataItemProxy proxy;
    proxy.SetActiveItem(m_model.GetItemByUid(uid));
    EXPECT_TRUE(proxy.IsAudioOrImage());
    const std::vector<CutInterval> list{{0, 0, 100, false, false}, {1, 200, 300, true, true}};
    proxy.SetCutIntervals(list);
    EXPECT_EQ(proxy.GetCutIntervals(), list);
    auto copy = proxy.Duplicate();
    EXPECT_TRUE(copy->IsValid());
    // The copy is an item of its own with a new uid. Its intervals are separate too, which is why
    // they survive the reset of the original below.
    EXPECT_NE(copy->GetActiveItem()->GetUid(), uid);
    EXPECT_EQ(copy->GetCutIntervals(), list);
    proxy.ResetCutIntervals();
    EXPECT_TRUE(proxy.GetCutIntervals().empty());
    EXPECT_EQ(copy->GetCutIntervals(), list);
}

// Counts the calls, so that a double registration would show as 2.
class Observer : public IItemEditorPublisher {
public:
    void OnReset() override { ++resets; }
    void OnEditorClosed() override { ++closes; }
    int resets = 0;
    int closes = 0;
};

TEST(ItemEditorProxy, DrivesTheTrimPage)
{
    // Created without a parent because the test deletes it itself while the proxy is still alive.
    auto* panel = new PlayerControlPanel;
    ItemEditorProxy proxy(panel);
    QSignalSpy reset(panel, &PlayerControlPanel::ChangeResetState);
    QSignalSpy apply(panel, &PlayerControlPanel::ChangeApplyState);
    QSignalSpy requested(panel, &PlayerControlPanel::RequestApply);
    // This signal is watched on the shared instance, not on the local proxy, so a request made
    // through the local one has to surface there.
    QSignalSpy controls(ItemEditorProxy::GetInstance(), &ObjectProxy::ControlsEnableRequsted);
    proxy.ChangeState(IItemEditor::ResetButton, true);
    proxy.ChangeState(IItemEditor::ApplyButton, false);
    // A value outside the tested button types must reach neither signal; both counts stay at 1.
    proxy.ChangeState(static_cast<IItemEditor::Type>(7), true);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(apply.count(), 1);
    EXPECT_FALSE(proxy.IsEffectApplied());
    proxy.ApplyEffect();
    EXPECT_TRUE(proxy.IsEffectApplied());
    EXPECT_EQ(requested.count(), 1);
    proxy.SetControlsEnabled(false);
    EXPECT_FALSE(panel->isEnabled());
    ASSERT_EQ(controls.count(), 1);
    EXPECT_FALSE(controls[0][0].toBool());

    Observer observer;
    proxy.RegisterEventHandler(&observer);
    // Registering twice still gives one call an event, and a null handler is ignored instead of
    // being called later.
    proxy.RegisterEventHandler(&observer);
    proxy.RegisterEventHandler(nullptr);
    proxy.Reset();
    proxy.HandleEditorClosed();
    EXPECT_EQ(observer.resets, 1);
    EXPECT_EQ(observer.closes, 1);
    proxy.UnregisterEventHandler(&observer);
    proxy.Reset();
    EXPECT_EQ(observer.resets, 1);

    delete panel;  // the page went: every operation stays safe
    // The effect was applied a moment ago, so this turns false because the panel has gone.
    EXPECT_FALSE(proxy.IsEffectApplied());
    proxy.ApplyEffect();
    proxy.Changed();
    proxy.SetControlsEnabled(true);
}

}  // namespace
}  // namespace Tavrin::Test
