// The Subtitles tab on real items: the hosted panel writes the item's subtitle choice and
// its burnt-in lines as records, Apply commits them, Reset takes them off, and the page
// follows the item-controller proxy's notifications as its host contract says.
#include "ItemSourceFake.h"
#include "Editor/Details/SubtitleEditorPanelProxy.h"
#include "Items/Adapters/ItemControllerProxy.h"
#include "Proc/Settings/SettingsSubtitleMixer.h"
#include "Subtitles/Details/TrackEditorPanel.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/SubtitlesSettingsProxy.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"
#include "support/MediaFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>

using namespace Tavrin;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;
using Converter::Subtitles::Details::TrackEditorPanel;

namespace {

using FakeSource = Tavrin::Test::ItemSourceFake;

// Reads the streams at once, so the tests can rely on the item's video and subtitle tracks being
// known.
std::shared_ptr<DataItem> LoadedItem(Media media)
{
    auto item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(media)), Tavrin::Test::VideoPreset());
    item->ExtractStreamsInfo();
    return item;
}

// Null means that the item has no video stream or that its first one has no subtitle mixer. Only
// the first stream is looked at; a test that cares about the others goes through them itself.
std::shared_ptr<Proc::SettingsSubtitleMixer> MixerOf(const DataItem& item)
{
    const auto streams = item.GetVideoEditStreams();
    return streams.empty() ? nullptr
                           : std::dynamic_pointer_cast<Proc::SettingsSubtitleMixer>(
                                 streams.front()->GetSettings(Proc::SettingsSubtitleMixer::CLASS_ID));
}

// Writes a file with a single one-second line. Truncate makes the content the same however often
// the tests run in this folder.
QString SubtitleFile()
{
    const QString path = QDir(MediaFixture::Folder()).filePath("added.srt");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("1\n00:00:00,000 --> 00:00:01,000\nAdded\n\n");
    return path;
}

// One instance for the whole process, so a panel set in one test is still there in the next.
auto* Proxy() { return Converter::Editor::Details::SubtitleEditorPanelProxy::GetInstance(); }

class SubtitlesPage : public testing::Test {
protected:
    void SetUp() override
    {
        // Qt looks signal argument types up by name, so the alias has to be registered for queued
        // signals and for QSignalSpy to carry it.
        qRegisterMetaType<uint32_t>("uint32_t");
        // The panel is created once and then shared by the tests, while the item and the editor
        // are new for each.
        if (!Proxy()->GetEditingPanel())
            Proxy()->SetEditingPanel(std::make_shared<TrackEditorPanel>());
        m_item = LoadedItem(Media::MultiTrackMkv);
        m_source.items[m_item->GetUid()] = m_item;
        m_mediator = QuietEditorOver(m_source);
        m_controller = m_mediator->GetEffectController();
        m_controller->SetCurrentItem(m_item->GetUid());
    }

    // The copy the controller edits. Changes made on the page show here at once and reach m_item
    // only with Apply, so the tests compare the two.
    std::shared_ptr<DataItem> Working() const { return m_controller->GetItemByUid(m_item->GetUid()); }
    EffectsWidget& Panel() const { return *m_controller->GetEffectsWidget(); }
    Converter::SubtitlesSettingsProxy* Page() const { return Panel().GetSubtitlesSettingsProxy(); }
    // Needs a panel in the proxy, which SetUp provides; a test that takes the panel away must not
    // call this until it is put back.
    TrackEditorPanel& Editor() const { return *Proxy()->GetEditingPanel(); }
    void Open() { m_mediator->ActivateEffect(GUI_EFFECT_SUBTITLES); }

    FakeSource m_source;
    std::shared_ptr<DataItem> m_item;
    std::unique_ptr<EffectMediator> m_mediator;
    // Obtained from the mediator and not owned here, so it must not be used once m_mediator is
    // reset.
    EffectController* m_controller = nullptr;
};

TEST_F(SubtitlesPage, TheTabFollowsWhetherTheItemHasVideo)
{
    auto* button = m_controller->GetPlayerWidget()->GetEffectsToolBar()->GetButton(GUI_EFFECT_SUBTITLES);
    ASSERT_TRUE(button);
    // The window is never shown, so isVisible would be false in any case. isHidden tells whether
    // the button itself was hidden.
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(button->isEnabled());
    auto audio = LoadedItem(Media::Mp3);
    m_source.items[audio->GetUid()] = audio;
    m_controller->SetCurrentItem(audio->GetUid());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), "Not available for the selected format");
}

TEST_F(SubtitlesPage, OpeningShowsTheSharedPanelWithTheItemsTracks)
{
    Open();
    EXPECT_EQ(m_controller->GetActivatedEditorId(), GUI_EFFECT_SUBTITLES);
    EXPECT_EQ(Editor().parentWidget(), Page());
    // Entry 0 stands for no subtitles and the file's own track follows, which makes two. Burning
    // in needs a track, so its box is disabled while entry 0 is chosen.
    ASSERT_EQ(Editor().GetTrackComboBox()->count(), 2);
    EXPECT_EQ(Editor().GetTrackComboBox()->itemText(0), "No subtitles");
    EXPECT_EQ(Editor().GetTrackComboBox()->currentIndex(), 0);
    EXPECT_FALSE(Editor().GetBurnInCheckBox()->isEnabled());
    EXPECT_FALSE(Panel().GetApplyToAllCheckBox()->isVisibleTo(&Panel()));
    EXPECT_FALSE(Page()->HasDefaultSettings());
    // A second opening builds nothing twice.
    m_mediator->ActivateEffect(GUI_EFFECT_ADJUST_AUDIO);
    // The panel is already in the page's layout from the first opening, so the count has to stay
    // at one.
    Open();
    ASSERT_TRUE(Page()->layout());
    EXPECT_EQ(Page()->layout()->count(), 1);
    EXPECT_EQ(Editor().parentWidget(), Page());
}

TEST_F(SubtitlesPage, ATrackChosenIsKeptAsAStreamAndApplyAndResetCommitIt)
{
    Open();
    Editor().GetTrackComboBox()->setCurrentIndex(1);
    // Kept tracks are counted from 1, and 0 means none, so the list's index and the track number
    // agree here.
    EXPECT_EQ(Working()->GetSubtitlesManager()->GetCurrentIndexChecked(), 1u);
    EXPECT_EQ(Working()->GetOutputSubtitleTrack(), 1u);
    EXPECT_EQ(MixerOf(*Working()), nullptr);
    EXPECT_EQ(m_item->GetOutputSubtitleTrack(), 0u) << "the model's item waits for Apply";
    EXPECT_TRUE(Panel().GetActionApplyEffect()->isEnabled());
    Panel().GetActionApplyEffect()->click();
    EXPECT_EQ(m_item->GetOutputSubtitleTrack(), 1u);
    EXPECT_FALSE(Page()->IsAppliedEffect()) << "a kept track is not a burnt-in effect";
    // Reset does not wait for Apply: the model's item loses the track at once, and the list goes
    // back to its first entry.
    m_controller->OnReset();
    EXPECT_EQ(m_item->GetOutputSubtitleTrack(), 0u);
    EXPECT_EQ(Editor().GetTrackComboBox()->currentIndex(), 0);
}

TEST_F(SubtitlesPage, BurningInWritesOneMixerWithTheLookOnEveryVideoStreamAndResetRemovesIt)
{
    Open();
    Editor().GetTrackComboBox()->setCurrentIndex(1);
    Editor().GetBurnInCheckBox()->setChecked(true);
    Editor().GetAlignComboBox()->setCurrentIndex(5);
    Editor().GetPositionShiftSpinBox()->setValue(20);
    Editor().GetSynchronizeSpinBox()->setValue(1.5);
    Editor().GetEncodingComboBox()->setCurrentIndex(3);
    // Takes the place of the colour dialog. Returning true accepts the colour written into c.
    Editor().SetColorChooser([](QColor& c) {
        c = QColor(255, 0, 0);
        return true;
    });
    Editor().GetTextColorButton()->click();
    const auto mixer = MixerOf(*Working());
    ASSERT_TRUE(mixer);
    // Compares pointers: the streams share one mixer object, not equal copies.
    for (const auto& stream : Working()->GetVideoEditStreams())
        EXPECT_EQ(stream->GetSettings(Proc::SettingsSubtitleMixer::CLASS_ID), mixer);
    // An empty path means a track of the item itself. The mixer counts those from 0, so entry 1 of
    // the list becomes stream 0.
    EXPECT_TRUE(mixer->GetFilePath().empty());
    EXPECT_EQ(mixer->GetStreamIndex(), 0);
    EXPECT_EQ(mixer->GetAlign(), 5);
    EXPECT_EQ(mixer->GetPositionShift(), 20);
    // The box is in seconds and the mixer in microseconds: 1.5 * 1000000 = 1500000.
    EXPECT_EQ(mixer->GetTimeShift(), 1500000);
    EXPECT_EQ(mixer->GetEncoding(), "CP1251");
    // The colour is packed as alpha, red, green, blue, one byte each, so opaque red is FF FF 00
    // 00.
    EXPECT_EQ(mixer->GetTextColor(), 0xFFFF0000);
    EXPECT_EQ(mixer->GetOutlineColor(), -1) << "an untouched colour stays the subtitles' own";
    EXPECT_EQ(Working()->GetOutputSubtitleTrack(), 0u) << "a burnt-in track is not also kept";
    // What the conversion and the output view make of it.
    const auto steps = Runner::ItemVideoSteps(*Working(), 160, 120, {});
    ASSERT_FALSE(steps.empty());
    // get_if gives null if the last step is of another kind, so this also checks that the
    // subtitles are drawn after the other steps.
    const auto* step = std::get_if<Engine::SubtitleStep>(&steps.back());
    ASSERT_TRUE(step);
    // The mixer's path was empty, so the step has to name the item's source file.
    EXPECT_EQ(step->file, m_item->GetSourcePath().utf8string());
    EXPECT_EQ(step->track, 0);

    // Created before Apply so that it catches both changes: applied after Apply, and not applied
    // after Reset, which must come last.
    QSignalSpy applied(Page(), &Converter::AbstractItemEditor::ChangeAppliedState);
    Panel().GetActionApplyEffect()->click();
    EXPECT_TRUE(Page()->IsAppliedEffect());
    ASSERT_TRUE(MixerOf(*m_item));
    EXPECT_EQ(MixerOf(*m_item)->GetAlign(), 5);
    EXPECT_TRUE(Panel().GetActionResetEffect()->isEnabled());
    Panel().GetActionResetEffect()->click();
    EXPECT_EQ(MixerOf(*m_item), nullptr);
    EXPECT_EQ(MixerOf(*Working()), nullptr);
    EXPECT_EQ(m_item->GetOutputSubtitleTrack(), 0u);
    EXPECT_FALSE(Page()->IsAppliedEffect());
    ASSERT_GE(applied.count(), 2);
    EXPECT_FALSE(applied.last().at(0).toBool());
}

TEST_F(SubtitlesPage, ItsDialogHoldsThePlayerControlsOnceTheTrimTabHasBeenOpen)
{
    m_mediator->ActivateEffect(GUI_EFFECT_TRIM);
    Open();
    PlayerControlPanel* controls = m_controller->GetPlayerPlaybackControlPanel();
    ASSERT_TRUE(controls);
    bool heldDuringDialog = false;
    // Runs in place of the file dialog, so what it sees is the state while a dialog would be open.
    // The empty string it returns means that no file was chosen.
    Editor().SetFileChooser([&] {
        // Qt sets this attribute on a widget that was disabled itself, whereas isEnabled would
        // also be false because of a disabled parent.
        heldDuringDialog = controls->testAttribute(Qt::WA_ForceDisabled);
        return QString();
    });
    Editor().GetAddFileButton()->click();
    EXPECT_TRUE(heldDuringDialog);
    EXPECT_FALSE(controls->testAttribute(Qt::WA_ForceDisabled));
}

TEST_F(SubtitlesPage, AnAddedFileIsBurntInAndAFileThatIsNoSubtitlesIsRefused)
{
    Open();
    const QString path = SubtitleFile();
    Editor().SetFileChooser([path] { return path; });
    Editor().GetAddFileButton()->click();
    // No subtitles, the item's own track and the added file make three. An added file can only be
    // burnt in, so the box is checked and locked.
    EXPECT_EQ(Editor().GetTrackComboBox()->count(), 3);
    EXPECT_EQ(Editor().GetTrackComboBox()->currentText(), "added.srt");
    EXPECT_TRUE(Editor().GetBurnInCheckBox()->isChecked());
    EXPECT_FALSE(Editor().GetBurnInCheckBox()->isEnabled());
    const auto mixer = MixerOf(*Working());
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->GetFilePath(), path.toStdString());
    // A file of its own has no stream in the item, hence -1 together with the path.
    EXPECT_EQ(mixer->GetStreamIndex(), -1);

    const QString notSubtitles = MediaFixture::Path(Media::Png);
    // The refusal must leave no trace: the list keeps its three entries, and the mixer still names
    // the earlier file.
    EXPECT_FALSE(Editor().AddSubtitleFile(notSubtitles));
    EXPECT_EQ(Editor().GetTrackComboBox()->count(), 3);
    EXPECT_EQ(MixerOf(*Working())->GetFilePath(), path.toStdString());
    // Opened again after Apply, the panel shows the applied file.
    Panel().GetActionApplyEffect()->click();
    m_mediator->ActivateEffect(GUI_EFFECT_ADJUST_AUDIO);
    Open();
    EXPECT_EQ(Editor().GetTrackComboBox()->currentText(), "added.srt");
}

TEST_F(SubtitlesPage, TheProxysNotificationsDriveResetApplyAndTheShownTrack)
{
    Open();
    QSignalSpy reset(Page(), &Converter::AbstractItemEditor::ChangeResetState);
    QSignalSpy apply(Page(), &Converter::AbstractItemEditor::ChangeApplyState);
    QSignalSpy shown(Page(), &Converter::SubtitlesSettingsProxy::currentSubtitlesChanged);
    QSignalSpy index(&Panel(), &EffectsWidget::SubtitlesIndexChanged);
    auto* items = Converter::Items::Adapters::ItemControllerProxy::GetInstance();
    // No item has this uid, so the page must stay silent; it reacts only to the item it shows.
    items->RefreshSubtitleSettings(Working()->GetUid() + 1000);
    EXPECT_EQ(reset.count() + apply.count() + shown.count(), 0);
    // The right uid, but nothing has changed yet: the page reports that there is nothing to reset
    // and does not announce new subtitles.
    items->RefreshSubtitleSettings(Working()->GetUid());
    ASSERT_EQ(reset.count(), 1);
    EXPECT_FALSE(reset.last().at(0).toBool());
    EXPECT_EQ(shown.count(), 0);
    // Changes the working item behind the panel's back, as another part of the program could, so
    // the page learns of it only through the next notification.
    for (const auto& stream : Working()->GetVideoEditStreams())
        stream->AddSettings(std::make_shared<Proc::SettingsSubtitleMixer>());
    items->RefreshSubtitleSettings(Working()->GetUid());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.last().at(0).toUInt(), Working()->GetUid());
    EXPECT_EQ(index.count(), 1);
    EXPECT_TRUE(reset.last().at(0).toBool());
    EXPECT_TRUE(apply.last().at(0).toBool());
}

TEST_F(SubtitlesPage, WithoutAnEditingPanelThePageOpensEmpty)
{
    // This pointer keeps the panel alive while the proxy has none, so the same one can be put back
    // at the end. The proxy outlives the test.
    const auto panel = Proxy()->GetEditingPanel();
    Proxy()->SetEditingPanel(nullptr);
    Open();
    EXPECT_EQ(m_controller->GetActivatedEditorId(), GUI_EFFECT_SUBTITLES);
    EXPECT_EQ(Page()->layout(), nullptr);
    // Both calls must do without a panel, as the page has nothing to apply or reset then.
    Page()->ApplyEffect();
    Page()->ResetEffects({});
    EXPECT_FALSE(Page()->IsAppliedEffect());
    Proxy()->SetEditingPanel(panel);
}

TEST_F(SubtitlesPage, ThePanelOutlivesThePageThatShowedIt)
{
    Open();
    const auto panel = Proxy()->GetEditingPanel();
    // Destroys the page that holds the panel. Qt deletes a widget's children with it, but the
    // panel belongs to shared pointers, so it has to be released from its parent first or it would
    // be deleted twice.
    m_mediator.reset();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parentWidget(), nullptr);
}

}  // namespace
