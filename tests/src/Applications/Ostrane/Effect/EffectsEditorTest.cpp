// The effects editor on real items: each page writes its exact records, Reset removes
// them, Apply commits them to the model's item, the tabs follow what the item can take,
// and the one-click effects toggle their records.
#include "Conf/IFormatFile.h"
#include "Conf/Preset.h"
#include "Engine/CaptionsGenerator.h"
#include "Proc/Settings/CaptionsSettings.h"
#include "Proc/Settings/ImageWatermarkSettings.h"
#include "Proc/Settings/SettingsAudioNoiseGate.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "Proc/Settings/SettingsEffectColorFilter.h"
#include "Proc/Settings/SettingsEffectDenoiseChromaLuma.h"
#include "Proc/Settings/SettingsEffectFishEye.h"
#include "Proc/Settings/SettingsEffectMagicEnhance.h"
#include "Proc/Settings/SettingsEffectStabilizer.h"
#include "Proc/Settings/SettingsEffectVignetteFilter.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/Effect/AdjustAudioSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/ApplyEffectsDialog.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/CropSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropPanel/CropPanel.h"
#include "src/Applications/Ostrane/Features/Rotate/Details/RotatePanel.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Effect/EffectsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/VisualEffectPreview.h"
#include "Gui/MLabel.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/OGLEffectsController.h"
#include "src/Applications/Ostrane/Effect/StabilizerSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Item/Entities/ItemEditorProxy.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"
#include "src/Applications/Ostrane/Effect/Ui_AdjustAudioSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/Ui_AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorCommonStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabs.h"
#include "src/Applications/Ostrane/Statistics/PlayerStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/StatisticsFixture.h"
#include "support/MediaFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QCheckBox>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Tavrin;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

namespace {

// Stands in for the model's list of items, so the editor can look items up by uid and report
// changes without the real application. Tests fill `items` directly and read `notified`
// afterwards.
class FakeSource : public IDataItemSourceChangeable {
public:
    // An unknown uid gives a null pointer and leaves the map as it was. A known one shares
    // ownership, so the object the editor commits into is the same one the test holds.
    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
    {
        const auto it = items.find(uid);
        return it == items.end() ? nullptr : it->second;
    }
    // Repeated calls for one uid are kept in order, so comparing `notified` with a one-element
    // vector proves both which item was reported and that it was reported once.
    void NotifyItemChanged(std::uint32_t uid) override { notified.push_back(uid); }

    // Keyed by the item's own GetUid(). An item has to be entered here before its uid is handed to
    // SetCurrentItem, or the lookup above yields null.
    std::map<std::uint32_t, std::shared_ptr<DataItem>> items;
    std::vector<std::uint32_t> notified;
};

// Builds an item from a media fixture and reads its streams before returning, because the tests go
// straight to the edit streams. Audio files get the same video preset, which the tabs test and the
// frame size test rely on when they load an mp3.
std::shared_ptr<DataItem> LoadedItem(Media media)
{
    auto item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(media)), Tavrin::Test::VideoPreset());
    item->ExtractStreamsInfo();
    return item;
}

// Looks at the first stream only and passes no tag, so a watermark or caption mixer, stored under
// a tag, has to be fetched with GetSettings directly. No streams, no such record, or a record of
// another type gives null. To inspect a later stream, wrap it in a list of its own, as in
// Record<T>({streams[1]}).
template <class T>
std::shared_ptr<T> Record(const std::vector<Proc::SettingsEditStream::SP>& streams)
{
    return streams.empty() ? nullptr : std::dynamic_pointer_cast<T>(streams.front()->GetSettings(T::CLASS_ID, {}));
}

// Two copies of one item matter in these tests: `m_item`, which belongs to the model, and the
// controller's copy returned by Working(). Page edits land in the working copy, and Apply carries
// them over to `m_item`. The question and the alert are replaced by counters, so no modal window
// blocks a test.
class Editor : public testing::Test {
protected:
    void SetUp() override
    {
        // QSignalSpy can record only argument types known to Qt's meta-type system, so both types
        // are registered before a test creates a spy on a signal that carries ids.
        qRegisterMetaType<std::string>();
        qRegisterMetaType<std::vector<std::string>>();
        m_item = LoadedItem(Media::Mp4);
        // The source has to know the item before SetCurrentItem below asks for it by uid.
        m_source.items[m_item->GetUid()] = m_item;
        EffectController::Services services;
        // `m_answer` is read when the question comes, not when the callback is set, so a test can
        // change its answer between two leaves. `m_asked` shows whether the question came at all.
        services.askApply = [this] {
            ++m_asked;
            return m_answer;
        };
        services.alert = [this](const QString&, const QString&) { ++m_alerts; };
        // The controller belongs to the mediator, and the fixture keeps a plain pointer to it.
        // Selecting the item comes last, since it needs both the filled source and the controller.
        m_mediator = std::make_unique<EffectMediator>(m_source, services);
        m_controller = m_mediator->GetEffectController();
        m_controller->SetCurrentItem(m_item->GetUid());
    }
    // The controller's own copy of the item, where unapplied changes live. Fetch it anew after an
    // action instead of keeping the pointer, because dropping or applying changes may alter what
    // the controller holds.
    std::shared_ptr<DataItem> Working() const { return m_controller->GetItemByUid(m_item->GetUid()); }
    EffectsWidget& Panel() const { return *m_controller->GetEffectsWidget(); }
    // Gives direct access to the page's controls. Setting a value on them emits Qt's change
    // signals as a user's action would, but only when the new value differs from the current one.
    const Ui_AdjustVideoSettingsWidget& Video() const { return Panel().GetAdjustVideoSettingsWidget()->GetUi(); }
    const Ui_AdjustAudioSettingsWidget& Audio() const { return Panel().GetAdjustAudioSettingsWidget()->GetUi(); }

    FakeSource m_source;
    std::shared_ptr<DataItem> m_item;
    // Declared after `m_source` and `m_item`, so it is destroyed before them and the source
    // outlives the mediator that was built on it.
    std::unique_ptr<EffectMediator> m_mediator;
    // Not owned: it is valid as long as `m_mediator` lives.
    EffectController* m_controller = nullptr;
    int m_asked = 0;
    // What the replaced question returns: 0 applies the changes, 1 drops them, 2 stands for a
    // question closed without a choice. The default therefore applies.
    int m_answer = 0;
    int m_alerts = 0;
};

// Follows a colour change through its stages: the widgets, the working copy, the model's item, the
// conversion steps, and back into the widgets when the page is reopened.
TEST_F(Editor, TheVideoPageWritesTheColourRecordAndApplyCommitsIt)
{
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    Video().brightnessSlider->setValue(80);
    Video().hueValueEdit->setValue(-180);
    Video().saturationSlider->setValue(40);
    const auto working = Record<Proc::SettingsEffectMagicEnhance>(Working()->GetVideoEditStreams());
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(working->GetBrightness(), 80);
    EXPECT_EQ(working->GetHue(), 180) << "-180 and 180 are the same turn";
    // The slider counts in hundredths around a neutral 1.0, so 40 becomes 1 + 40/100 = 1.4. An
    // untouched slider gives 1.0, which the test for dropped changes checks.
    EXPECT_DOUBLE_EQ(working->GetSaturation(), 1.4);
    EXPECT_EQ(Record<Proc::SettingsEffectMagicEnhance>(m_item->GetVideoEditStreams()), nullptr) << "not before Apply";
    EXPECT_TRUE(m_controller->IsApplyActive());

    // Apply has three effects checked here: the record reaches the model's item, the source is
    // told exactly once, and the Apply state goes inactive because nothing is pending any more.
    m_controller->OnApply();
    const auto applied = Record<Proc::SettingsEffectMagicEnhance>(m_item->GetVideoEditStreams());
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->GetBrightness(), 80);
    EXPECT_EQ(m_source.notified, std::vector<std::uint32_t>{m_item->GetUid()});
    EXPECT_FALSE(m_controller->IsApplyActive());
    // The conversion reads the committed record.
    const auto steps = Runner::ItemVideoSteps(*m_item, 160, 120);
    // Three sliders were moved, yet there is one step, because brightness, hue and saturation
    // share one record. The assertion also guards the index below, and std::get throws if the step
    // is of another kind.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(std::get<Engine::ColorAdjustStep>(steps[0]).brightness, 80);
    // Reopened, the page shows what was stored.
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    // Going to the audio page and back makes the colour page load its values again. Nothing is
    // pending at this point, so the switch raises no question.
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    // Hue was typed as -180, and the slider comes back at 180, the form in which it is stored.
    // Brightness is read from the edit box although the slider was moved, which shows that both
    // controls of a pair are loaded.
    EXPECT_EQ(Video().hueSlider->value(), 180);
    EXPECT_EQ(Video().saturationSlider->value(), 40);
    EXPECT_EQ(Video().brightnessValueEdit->value(), 80);
}

// Ticking the box without touching the noise slider writes the strengths for the slider's starting
// position. Unticking has to take the whole record out, not leave one with zero strengths.
TEST_F(Editor, DenoiseWritesTheDerivedStrengthsAndUntickingRemovesIt)
{
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    Video().denoiseCheckBox->setChecked(true);
    auto d = Record<Proc::SettingsEffectDenoiseChromaLuma>(Working()->GetVideoEditStreams());
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(d->GetLumaSpatial(), 4.0);
    EXPECT_DOUBLE_EQ(d->GetChromaSpatial(), 3.0);
    EXPECT_DOUBLE_EQ(d->GetLumaTemporal(), 6.0);
    // The chroma values keep the ratio of the spatial pair: 3.0 / 4.0 of the luma temporal
    // strength 6.0 gives 4.5.
    EXPECT_DOUBLE_EQ(d->GetChromaTemporal(), 4.5);
    Video().denoiseCheckBox->setChecked(false);
    EXPECT_EQ(Record<Proc::SettingsEffectDenoiseChromaLuma>(Working()->GetVideoEditStreams()), nullptr);
}

// The automatic mode takes over contrast, brightness and saturation, so those controls are locked.
// Hue stays free, and the mode is stored in the same record class that holds the manual values.
TEST_F(Editor, MagicEnhanceDisablesTheManualControls)
{
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    Video().magicEnhanceCheckBox->setChecked(true);
    EXPECT_FALSE(Video().autoContrastCheckBox->isEnabled());
    EXPECT_FALSE(Video().brightnessSlider->isEnabled());
    EXPECT_FALSE(Video().saturationSlider->isEnabled());
    EXPECT_TRUE(Video().hueSlider->isEnabled());
    EXPECT_EQ(Record<Proc::SettingsEffectMagicEnhance>(Working()->GetVideoEditStreams())->GetMagicEnhance(), 1);
}

// Volume and noise gate are two separate records written by one page. After Apply both reach the
// conversion, and Reset has to clear both from the item and bring the page back to its starting
// values.
TEST_F(Editor, TheAudioPageWritesVolumeAndGateAndResetRemovesThemFromTheItem)
{
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    Audio().volumeSpinBox->setValue(29);
    Audio().removeNoiseCheckBox->setChecked(true);
    const auto v = Record<Proc::SettingsFilterAudioVolume>(Working()->GetAudioEditStreams());
    ASSERT_NE(v, nullptr);
    // The spin box is in percent and the record holds a factor: 29 becomes 29/100 = 0.29.
    EXPECT_DOUBLE_EQ(v->GetGain(), 0.29);
    const auto g = Record<Proc::SettingsAudioNoiseGate>(Working()->GetAudioEditStreams());
    ASSERT_NE(g, nullptr);
    // Only the box was ticked, so level, attack and range are the values the page starts with. A
    // change to those starting values has to be repeated here and in the statistics row that
    // expects -30.
    EXPECT_DOUBLE_EQ(g->GetLevel(), -30);
    EXPECT_DOUBLE_EQ(g->GetAttack(), 0.03);
    EXPECT_FLOAT_EQ(g->GetRange(), 1.0f);
    m_controller->OnApply();
    ASSERT_NE(Record<Proc::SettingsFilterAudioVolume>(m_item->GetAudioEditStreams()), nullptr);
    const auto audio = Runner::ItemAudioSteps(*m_item);
    // One step comes from the volume and one from the gate.
    EXPECT_EQ(audio.size(), 2u);

    // Reset after Apply works on the model's item at once. No second Apply follows before the
    // checks on `m_item`.
    m_controller->OnReset();
    EXPECT_EQ(Record<Proc::SettingsFilterAudioVolume>(m_item->GetAudioEditStreams()), nullptr);
    EXPECT_EQ(Record<Proc::SettingsAudioNoiseGate>(m_item->GetAudioEditStreams()), nullptr);
    // 100 is the neutral position: on the scale used above it is a factor of 1.0.
    EXPECT_EQ(Audio().volumeSlider->value(), 100);
    EXPECT_FALSE(Audio().removeNoiseCheckBox->isChecked());
}

// The mode is set before the page is opened, and opening then ticks the box by itself. The second
// check makes sure this is more than a visual tick, since the working copy has to hold the
// normalise flag too.
TEST_F(Editor, NormalizeModeTicksNormaliseOnOpening)
{
    m_controller->SetNormalizeVolumeMode();
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_TRUE(Audio().normalizeVolumeCheckBox->isChecked());
    EXPECT_TRUE(Record<Proc::SettingsFilterAudioVolume>(Working()->GetAudioEditStreams())->GetNormalize());
}

// Walks through three leaves of the colour page: with a change that is declined, with a change
// that is accepted, and with no change at all. The count of questions goes 1, 2 and stays at 2.
TEST_F(Editor, LeavingAPageWithChangesAsksAndTheAnswerDecides)
{
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    Video().contrastSlider->setValue(50);
    m_answer = 1;  // don't apply
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(Record<Proc::SettingsEffectMagicEnhance>(m_item->GetVideoEditStreams()), nullptr);
    // Declining also clears the working copy, so the dropped contrast can't slip into a later
    // Apply.
    EXPECT_EQ(Record<Proc::SettingsEffectMagicEnhance>(Working()->GetVideoEditStreams()), nullptr);

    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    // The same value as in the first round is a real change only because declining put the slider
    // back. Had it stayed at 50, Qt would emit nothing and no question would follow.
    Video().contrastSlider->setValue(50);
    m_answer = 0;  // apply
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_EQ(m_asked, 2);
    EXPECT_NE(Record<Proc::SettingsEffectMagicEnhance>(m_item->GetVideoEditStreams()), nullptr);

    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_EQ(m_asked, 2) << "nothing unapplied, nothing asked";
}

// Differs from the previous test in having an applied change underneath. Declining must return to
// the last applied state, with brightness 80 and contrast 0, and not to an item without a colour
// record.
TEST_F(Editor, DontApplyDropsOnlyTheUnappliedChanges)
{
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    Video().brightnessSlider->setValue(80);
    m_controller->OnApply();
    Video().contrastSlider->setValue(50);
    m_answer = 1;  // don't apply, on leaving the tab and on closing the window
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_EQ(m_asked, 1);
    // Both copies are checked, because the model's item could be right while the working copy had
    // lost the applied brightness or kept the declined contrast.
    for (const auto& item : {m_item, Working()}) {
        const auto kept = Record<Proc::SettingsEffectMagicEnhance>(item->GetVideoEditStreams());
        ASSERT_NE(kept, nullptr) << "the applied brightness stays";
        EXPECT_EQ(kept->GetBrightness(), 80);
        EXPECT_EQ(kept->GetContrast(), 0);
    }
    // Reopening shows that the widgets were reloaded from the kept record: the applied value is
    // back and the declined one is gone.
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    EXPECT_EQ(Video().brightnessSlider->value(), 80);
    EXPECT_EQ(Video().contrastSlider->value(), 0);

    Video().saturationSlider->setValue(30);
    // Closing the player asks the same question as leaving a tab, and the answer set earlier, 1,
    // still applies. The question count therefore goes from 1 to 2.
    m_controller->HandlePlayerClose();
    EXPECT_EQ(m_asked, 2);
    const auto kept = Record<Proc::SettingsEffectMagicEnhance>(m_item->GetVideoEditStreams());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetBrightness(), 80);
    // The saturation of 30 was declined, so the record keeps the neutral 1.0 and not 1.3.
    EXPECT_DOUBLE_EQ(kept->GetSaturation(), 1.0);
    EXPECT_EQ(Runner::ItemVideoSteps(*m_item, 160, 120).size(), 1u) << "the conversion keeps the applied effect";
}

// Loading values into widgets sets off their change signals, and a page that took those for user
// edits would rewrite the records. This test uses a file with two audio tracks, so it builds its
// own source and mediator in place of the fixture's.
TEST(EditorPages, OpeningAPageChangesNoRecord)
{
    // Two audio tracks with their own volume, a colour record with hue -180: opening the
    // pages leaves each record as it was.
    FakeSource source;
    const auto item = LoadedItem(Media::MultiTrackMkv);
    source.items[item->GetUid()] = item;
    const auto audio = item->GetAudioEditStreams();
    ASSERT_EQ(audio.size(), 2u);
    for (std::size_t i = 0; i < audio.size(); ++i) {
        auto v = std::make_shared<Proc::SettingsFilterAudioVolume>();
        // The gains differ on purpose. A page that wrote its one volume control to both tracks on
        // opening would make them equal, and one of the two checks below would fail.
        v->SetGain(i == 0 ? 0.5 : 1.5);
        audio[i]->AddSettings(v, {});
    }
    auto colour = std::make_shared<Proc::SettingsEffectMagicEnhance>();
    colour->SetHue(180);
    colour->SetBrightness(20);
    for (const auto& stream : item->GetVideoEditStreams())
        stream->AddSettings(colour, {});
    EffectController::Services services;
    // Answers "don't apply" in case a question comes. The check of IsApplyActive in the loop is
    // what shows that there is nothing to ask about.
    services.askApply = [] { return 1; };
    services.alert = [](const QString&, const QString&) {};
    EffectMediator mediator(source, services);
    EffectController* c = mediator.GetEffectController();
    c->SetCurrentItem(item->GetUid());
    // The audio page is opened twice, the second time after the colour page, so both the first
    // load and a later reload are covered. Records are checked again after each switch.
    for (const std::string& page : std::vector<std::string>{GUI_EFFECT_ADJUST_AUDIO, GUI_EFFECT_ADJUST_COLORS, GUI_EFFECT_ADJUST_AUDIO}) {
        c->ActivateEditor(page);
        const auto working = c->GetItemByUid(item->GetUid());
        const auto streams = working->GetAudioEditStreams();
        ASSERT_EQ(streams.size(), 2u);
        // Record looks at the first stream of its list, so each track is passed in a list of its
        // own.
        EXPECT_DOUBLE_EQ(Record<Proc::SettingsFilterAudioVolume>({streams[0]})->GetGain(), 0.5) << page;
        EXPECT_DOUBLE_EQ(Record<Proc::SettingsFilterAudioVolume>({streams[1]})->GetGain(), 1.5) << page;
        const auto stored = Record<Proc::SettingsEffectMagicEnhance>(working->GetVideoEditStreams());
        ASSERT_NE(stored, nullptr) << page;
        EXPECT_EQ(stored->GetHue(), 180) << page;
        EXPECT_EQ(stored->GetBrightness(), 20) << page;
        EXPECT_FALSE(c->IsApplyActive()) << page << ": nothing to apply";
    }
    EXPECT_EQ(c->GetEffectsWidget()->GetAdjustVideoSettingsWidget()->GetUi().hueSlider->value(), 180);
}

// Answer 2 is neither yes nor no. The change stays out of the model's item but survives in the
// working copy, and the editor still closes, which the empty active id shows.
TEST_F(Editor, DoneClosedWithoutAChoiceKeepsTheWorkingCopy)
{
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    Video().brightnessSlider->setValue(10);
    m_answer = 2;
    m_controller->HandlePlayerClose();
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(Record<Proc::SettingsEffectMagicEnhance>(m_item->GetVideoEditStreams()), nullptr);
    EXPECT_NE(Record<Proc::SettingsEffectMagicEnhance>(Working()->GetVideoEditStreams()), nullptr);
    EXPECT_EQ(m_controller->GetActivatedEditorId(), "");
}

// With the option on, Apply also emits a signal that lists the record classes to carry over to
// other items. Both audio classes are listed although only the volume was changed, so an absent
// gate counts as part of the page's state too.
TEST_F(Editor, ApplyToAllCarriesThePagesClassesWithoutTheCrop)
{
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    Panel().SetApplyToAll(true);
    QSignalSpy spy(m_controller, &EffectController::ApplyEffectToAll);
    Audio().volumeSlider->setValue(150);
    m_controller->OnApply();
    ASSERT_EQ(spy.count(), 1);
    // The second argument carries the class ids. The comparison covers their order as well as the
    // absence of further classes.
    const auto ids = spy.at(0).at(1).value<std::vector<std::string>>();
    EXPECT_EQ(ids, (std::vector<std::string>{Proc::SettingsFilterAudioVolume::CLASS_ID, Proc::SettingsAudioNoiseGate::CLASS_ID}));
}

// Clicks effects on and off and reads the records. Looks share one record class and replace one
// another, while fish eye and vignette have classes of their own and can stand beside a look.
TEST_F(Editor, TheOneClickEffectsToggleTheirRecords)
{
    m_controller->ActivateEditor(GUI_EFFECT_EFFECTS);
    auto* page = Panel().GetEffectsSettingsWidget();
    page->GetPreview(GUI_EFFECT_OMBRELUNE)->click();
    auto look = Record<Proc::SettingsEffectColorFilter>(Working()->GetVideoEditStreams());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->GetType(), 5);
    // Clicking Wood while Ombrelune is on rewrites the type in the one colour filter record from 5
    // to 33. The page has to uncheck Ombrelune itself, since there is no second record that could
    // hold it.
    page->GetPreview(GUI_EFFECT_WOOD)->click();
    look = Record<Proc::SettingsEffectColorFilter>(Working()->GetVideoEditStreams());
    EXPECT_EQ(look->GetType(), 33);
    EXPECT_FALSE(page->IsEffectChecked(GUI_EFFECT_OMBRELUNE));
    EXPECT_TRUE(page->IsEffectChecked(GUI_EFFECT_WOOD));

    // Added on top of the look. The values checked for fish eye and vignette are fixed ones,
    // because a one-click effect has no controls to set them.
    page->GetPreview(GUI_EFFECT_FISH_EYE)->click();
    EXPECT_DOUBLE_EQ(Record<Proc::SettingsEffectFishEye>(Working()->GetVideoEditStreams())->GetDeviation(), -0.04);
    page->GetPreview(GUI_EFFECT_VIGNETTE)->click();
    const auto v = Record<Proc::SettingsEffectVignetteFilter>(Working()->GetVideoEditStreams());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetType(), 0);
    EXPECT_EQ(v->GetDither(), 0);
    EXPECT_EQ(v->GetColor().alpha, 200);
    EXPECT_DOUBLE_EQ(v->GetRadius(), 0.35);
    EXPECT_TRUE(m_controller->IsApplyActive());
    // The second click on the same effect takes its record out again and leaves the other effects
    // alone.
    page->GetPreview(GUI_EFFECT_FISH_EYE)->click();
    EXPECT_EQ(Record<Proc::SettingsEffectFishEye>(Working()->GetVideoEditStreams()), nullptr);

    m_controller->OnApply();
    EXPECT_NE(Record<Proc::SettingsEffectVignetteFilter>(m_item->GetVideoEditStreams()), nullptr);
    // The look and the vignette were both committed, so Reset has two classes to remove from the
    // model's item, and the page must forget its checked effects along with them.
    m_controller->OnReset();
    EXPECT_EQ(Record<Proc::SettingsEffectVignetteFilter>(m_item->GetVideoEditStreams()), nullptr);
    EXPECT_EQ(Record<Proc::SettingsEffectColorFilter>(m_item->GetVideoEditStreams()), nullptr);
    EXPECT_FALSE(page->HasAppliedEffects());
}

// Checks that the marks come from the stored records and not from what the buttons showed last.
TEST_F(Editor, ReopenedEffectsPageMarksTheStoredEffects)
{
    m_controller->ActivateEditor(GUI_EFFECT_EFFECTS);
    auto* page = Panel().GetEffectsSettingsWidget();
    page->GetPreview(GUI_EFFECT_WHITE_BLACK)->click();
    m_controller->OnApply();
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    // Unchecks the button by hand while another page is open. The applied record stays on the
    // item, so reopening has to check the button again, and doing so must not count as a new
    // change.
    page->SetEffectChecked(GUI_EFFECT_WHITE_BLACK, false);
    m_controller->ActivateEditor(GUI_EFFECT_EFFECTS);
    EXPECT_TRUE(page->IsEffectChecked(GUI_EFFECT_WHITE_BLACK));
    EXPECT_FALSE(m_controller->IsApplyActive());
}

// In the Dark theme the Effects tab keeps its distance from the panel's edges, and a
// checked effect's caption stands out from the others.
TEST_F(Editor, TheDarkThemeSpacesTheEffectsTabAndMarksTheCheckedCaption)
{
    QString sheet;
    // The sheets are joined in this order: base, editor, then effects. Between rules of equal
    // weight Qt lets the later one win, so the order affects the result.
    for (const char* module : {"Ostrane_ThemeBase", "Ostrane_Editor", "Ostrane_Editor_Visual_Effects"}) {
        // Reads the theme from the source tree through a path fixed at build time, so the test
        // sees the sheets as they are in the repository.
        QFile file(QStringLiteral(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark/%1.qss").arg(QString::fromLatin1(module)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << module;
        sheet += QString::fromUtf8(file.readAll());
    }
    Panel().setStyleSheet(sheet);
    m_controller->ActivateEditor(GUI_EFFECT_EFFECTS);
    auto* page = Panel().GetEffectsSettingsWidget();
    // The widgets are never shown here, and Qt applies a style sheet when a widget is polished,
    // normally just before it is first shown. Polishing the page and its children by hand makes
    // the margins and palettes below reflect the sheet.
    page->ensurePolished();
    for (QWidget* child : page->findChildren<QWidget*>())
        child->ensurePolished();
    EXPECT_GT(page->layout()->contentsMargins().left(), 0);
    EXPECT_GT(page->layout()->contentsMargins().top(), 0);
    page->GetPreview(GUI_EFFECT_WOOD)->click();
    // The text colour is read from the label's palette, where Qt puts the colour from the style
    // sheet. The label is found by its object name, so renaming it breaks this lookup.
    const auto caption = [page](const std::string& id) {
        return page->GetPreviewCell(id)->findChild<QLabel*>("previewLabel")->palette().color(QPalette::WindowText);
    };
    // Wood was just clicked and Vignette was not. The test asks for a difference and fixes no
    // colour, so the theme can change its shades freely.
    EXPECT_NE(caption(GUI_EFFECT_WOOD), caption(GUI_EFFECT_VIGNETTE)) << "the checked caption has its own look";
    EXPECT_GT(page->GetPreviewCell(GUI_EFFECT_WOOD)->layout()->contentsMargins().top(), 0);
    Panel().setStyleSheet(QString());
}

// Without an address to open (no links are configured here) the tab offers no "More effects?".
TEST_F(Editor, WithoutAnAddressTheEffectsTabOffersNoMoreEffects)
{
    m_controller->ActivateEditor(GUI_EFFECT_EFFECTS);
    auto* page = Panel().GetEffectsSettingsWidget();
    ASSERT_TRUE(page->GetMoreEffectsLink());
    // isHidden is the right question here. The panel is never shown, so isVisible would be false
    // for a link that is on offer too, whereas isHidden tells whether the link itself was hidden.
    EXPECT_TRUE(page->GetMoreEffectsLink()->isHidden());
}

// Follows a caption from typed text to a picture file, to a mixer record that points to it, and on
// to the overlay step. The transparency slider runs to 255 and its counter to 100, so the rounding
// between the two is checked on the way.
TEST_F(Editor, ACaptionBecomesAMixerUnderItsTagAndResetRemovesIt)
{
    QTemporaryDir folder;
    auto* page = Panel().GetCaptionsWidget();
    // Set before any text is typed, since the text is drawn to a file straight away. The temporary
    // folder is deleted together with the pictures when the test ends.
    page->SetPictureFolder(folder.path());
    m_controller->ActivateEditor(GUI_EFFECT_CAPTIONS);
    page->GetTextEdit()->setPlainText("Hello");
    page->GetTransparencySlider()->setValue(3);
    // 3 of 255 is about 1.2 percent, shown as 1.
    EXPECT_EQ(page->GetTransparencyCounter()->value(), 1);
    const auto streams = Working()->GetVideoEditStreams();
    // Captions and image watermarks use the same mixer class and are told apart by the tag given
    // as second argument. That is why Record, which passes no tag, is not used here.
    const auto mixer = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
        streams.front()->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_CAPTIONS));
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(mixer->GetImage());
    // Alpha is the reverse of transparency: 255 - 3 = 252.
    EXPECT_EQ(mixer->GetAlpha(), 252);
    EXPECT_EQ(mixer->GetFrameInfo().width, 144u);  // 0.9 of 160
    EXPECT_EQ(mixer->GetY(), 96);                  // 0.8 of 120
    // Besides the picture, the mixer carries the editor's own settings, and the text is kept
    // there.
    const auto record = std::dynamic_pointer_cast<Proc::CaptionsSettings>(mixer->GetEditorSettings());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetText(), "Hello");
    // The picture is named after the item's uid, and there is a single file although the text and
    // the transparency were set one after the other.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QString::number(m_item->GetUid()) + ".png"});
    // Created after the earlier edits, so it counts only what the next line causes.
    QSignalSpy changed(page, &Converter::AbstractItemEditor::ItemChanged);
    // Typing 100 moves the slider to 255 and alpha to 0. The counter and the slider drive each
    // other, yet the item may report just one change.
    page->GetTransparencyCounter()->setValue(100);
    EXPECT_EQ(page->GetTransparencySlider()->value(), 255);
    EXPECT_EQ(changed.count(), 1) << "a typed transparency changes the item and the picture";
    EXPECT_EQ(std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
                  Working()->GetVideoEditStreams().front()->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_CAPTIONS))
                  ->GetAlpha(),
              0);
    page->GetTransparencyCounter()->setValue(1);
    // 1 percent of 255 is 2.55, and the slider takes 2.
    EXPECT_EQ(page->GetTransparencySlider()->value(), 2);

    m_controller->OnApply();
    const auto steps = Runner::ItemVideoSteps(*m_item, 160, 120);
    ASSERT_EQ(steps.size(), 1u);
    // The overlay keeps the position worked out for the mixer, 0.8 of 120 = 96, because the steps
    // are asked for at the source's own size.
    EXPECT_EQ(std::get<Engine::OverlayStep>(steps[0]).y, 96);
    m_controller->OnReset();
    EXPECT_EQ(m_item->GetVideoEditStreams().front()->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_CAPTIONS), nullptr);
    EXPECT_TRUE(page->GetTextEdit()->toPlainText().isEmpty());
}

// A picture folder that does not exist makes drawing fail. The user has to be told, and no mixer
// may be left that points to a picture which was never written. The number of alerts is left open,
// because one edit may lead to more than one attempt.
TEST_F(Editor, ACaptionThatCannotBeMadeAlertsAndLeavesTheItem)
{
    auto* page = Panel().GetCaptionsWidget();
    page->SetPictureFolder("/nonexistent-folder-for-captions");
    m_controller->ActivateEditor(GUI_EFFECT_CAPTIONS);
    page->GetTextEdit()->setPlainText("Hello");
    EXPECT_GE(m_alerts, 1);
    EXPECT_EQ(Working()->GetVideoEditStreams().front()->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_CAPTIONS), nullptr);
}

// Fixes the names, classes, texts and ranges of the form, then checks that the transparency and
// aspect controls become usable once a picture is chosen.
TEST_F(Editor, TheImageWatermarkPageHasItsFormAndItsControlsWaitForAPicture)
{
    WatermarkSettingsWidget* page = Panel().GetWatermarkSettingsWidget();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), "WatermarkSettingsWidget");
    EXPECT_STREQ(page->metaObject()->className(), "Tavrin::WatermarkSettingsWidget");
    // The theme finds the controls by these names.
    struct Control {
        const char* name;
        const char* className;
    };
    // The names are compared letter by letter, in the spelling they have here. Changing one means
    // changing the theme's sheets and this table along with the form.
    for (const Control& c : {Control{"filpathWidget", "Tavrin::GUI::MFrame"}, Control{"filePathEdit", "QLineEdit"},
                             Control{"browse", "QToolButton"}, Control{"transperancyFrame", "Tavrin::GUI::MFrame"},
                             Control{"transparencyLabel", "QLabel"}, Control{"transperancyWidget", "Tavrin::GUI::MFrame"},
                             Control{"transparencySlider", "QSlider"}, Control{"transparencyCounter", "QSpinBox"},
                             Control{"keepAspectRatioCheckbox", "QCheckBox"}}) {
        const QWidget* w = page->findChild<QWidget*>(c.name);
        ASSERT_TRUE(w) << c.name;
        // className gives the exact class of the object, so a widget of a derived class with its
        // own Q_OBJECT would not match.
        EXPECT_STREQ(w->metaObject()->className(), c.className) << c.name;
    }
    const auto& ui = page->GetUi();
    EXPECT_EQ(ui.filePathEdit->placeholderText(), "Click Browse to add an image file");
    EXPECT_TRUE(ui.filePathEdit->isReadOnly());
    EXPECT_EQ(ui.browse->toolTip(), "Open File");
    EXPECT_EQ(ui.transparencyLabel->text(), "Transparency");
    EXPECT_EQ(ui.keepAspectRatioCheckbox->text(), "Keep aspect ratio");
    EXPECT_TRUE(ui.keepAspectRatioCheckbox->isChecked());
    EXPECT_EQ(ui.transparencySlider->maximum(), 100);
    EXPECT_EQ(ui.transparencyCounter->maximum(), 100);
    for (const QWidget* w : std::initializer_list<const QWidget*>{ui.transparencySlider, ui.transparencyCounter, ui.keepAspectRatioCheckbox})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " before a picture";

    m_controller->ActivateEditor(GUI_EFFECT_WATERMARK);
    // Choosing a picture through the page is what unlocks the controls. `ui` is a reference to the
    // page's own form, so the loop below looks at the same widgets as the one above.
    page->SetImagePath(MediaFixture::Path(Media::Png));
    for (const QWidget* w : std::initializer_list<const QWidget*>{ui.transparencySlider, ui.transparencyCounter, ui.keepAspectRatioCheckbox})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString() << " with a picture";
}

// Covers the default placement of a picture, its transparency, and what happens to a good
// watermark when the next file is not an image.
TEST_F(Editor, AnImageWatermarkIsPlacedInPixelsAndABadFileLeavesTheItem)
{
    auto* page = Panel().GetWatermarkSettingsWidget();
    m_controller->ActivateEditor(GUI_EFFECT_WATERMARK);
    page->SetImagePath(MediaFixture::Path(Media::Png));  // 160x120
    const auto mixer = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
        Working()->GetVideoEditStreams().front()->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_WATERMARK));
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(mixer->GetImage());
    EXPECT_EQ(mixer->GetFrameInfo().width, 40u);  // a quarter of 160
    EXPECT_EQ(mixer->GetFrameInfo().height, 30u);  // its own aspect
    // The right edge stays 4 pixels inside the frame, which puts the left edge at 116.
    EXPECT_EQ(mixer->GetX(), 160 - 40 - 4);
    EXPECT_EQ(mixer->GetAlpha(), 255);
    page->GetTransparencySlider()->setValue(50);
    const auto half = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
        Working()->GetVideoEditStreams().front()->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_WATERMARK));
    // This page's slider is in percent, unlike the one for captions. 50 leaves half of 255, which
    // is 127.5, rounded up to 128.
    EXPECT_EQ(half->GetAlpha(), 128);

    // The file holds text and can't be read as a picture. The page alerts and keeps the earlier
    // mixer along with its path, so a failed choice does not remove a working watermark.
    page->SetImagePath(MediaFixture::Path(Media::TextAsMp4));
    EXPECT_GE(m_alerts, 1);
    const auto kept = std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
        Working()->GetVideoEditStreams().front()->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_WATERMARK));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Proc::ImageWatermarkSettings>(kept->GetEditorSettings())->GetFilePath(),
              MediaFixture::Path(Media::Png).toStdString());
    m_controller->OnApply();
    // Apply came first, so switching pages asks nothing. The captions page finds a mixer of its
    // own class on the item but under the other tag, and must not report itself as applied.
    m_controller->ActivateEditor(GUI_EFFECT_CAPTIONS);
    EXPECT_NE(m_item->GetVideoEditStreams().front()->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_WATERMARK), nullptr)
        << "a caption page does not see the image's mixer";
    EXPECT_FALSE(Panel().GetCaptionsWidget()->IsAppliedEffect());
}

// The test preset with the first stream's resize node as the presets editor writes it.
Conf::IPresetPtr PresetWithFrameSize(const std::string& mode, std::int64_t width, std::int64_t height)
{
    // The properties of the shared test preset are copied into `format` below, so the edits do not
    // reach the preset itself.
    const auto base = Tavrin::Test::VideoPreset();
    Core::Property root;
    root.SetChildT(Conf::IPreset::KEY_ID, std::string("resized-test"));
    root.SetChildT(Conf::IPreset::KEY_NAME, std::string("resized test"));
    root.SetChildT(Conf::IPreset::KEY_EXTENSION, std::string("mp4"));
    Core::Property format = base->GetProperty();
    // Goes to the first stream and creates the two resize nodes if they are not there. `resize`
    // refers into `format`, so its values are filled in before `format` is put under the root.
    Core::Property& resize = format.ChildByPath(Conf::IPreset::KEY_STREAMS + "/0").GetOrAddChild("$$VIDEO_RESIZE$$").GetOrAddChild("$$RESIZE$$");
    resize.SetChildT(std::string("frameSize"), mode);
    resize.SetChildT(std::string("width"), width);
    resize.SetChildT(std::string("height"), height);
    root.SetChild(Conf::IFormatFile::TAG_CONTAINER, format);
    return Conf::Preset::Create(root);
}

// The size comes from one of two places. In "custom" mode it is the preset's 1280x720, and in
// "original" mode it is the source's 160x120 even though the preset still lists 1280 and 720. An
// item without video has no frame to measure, so the call throws.
TEST(FixVertFrame, CorrectsThePixelAspectOrTakesThePresetsOwnSize)
{
    const auto item = LoadedItem(Media::Mp4);
    EXPECT_EQ(Converter::GetFixVertEffectOutputFrameInfo(item), (Conf::FrameInfo{160, 120, 1, 1}));
    EXPECT_THROW(Converter::GetFixVertEffectOutputFrameInfo(LoadedItem(Media::Mp3)), std::logic_error);
    item->UpdatePreset(PresetWithFrameSize("custom", 1280, 720));
    EXPECT_EQ(Converter::GetFixVertEffectOutputFrameInfo(item), (Conf::FrameInfo{1280, 720, 1, 1}));
    item->UpdatePreset(PresetWithFrameSize("original", 1280, 720));
    EXPECT_EQ(Converter::GetFixVertEffectOutputFrameInfo(item), (Conf::FrameInfo{160, 120, 1, 1}));
}

// Switches between an mp3 and the mp4. Audio stays available for the mp3 while the picture tabs
// are disabled with a tooltip that gives the reason, and coming back to the mp4 has to clear both
// the lock and the tooltip.
TEST_F(Editor, TheTabsFollowWhatTheItemCanTake)
{
    auto* bar = m_controller->GetPlayerWidget()->GetEffectsToolBar();
    auto audioOnly = LoadedItem(Media::Mp3);
    // Added to the source first, because SetCurrentItem looks the item up by uid.
    m_source.items[audioOnly->GetUid()] = audioOnly;
    m_controller->SetCurrentItem(audioOnly->GetUid());
    EXPECT_TRUE(bar->GetButton(GUI_EFFECT_ADJUST_AUDIO)->isEnabled());
    EXPECT_FALSE(bar->GetButton(GUI_EFFECT_ADJUST_COLORS)->isEnabled());
    EXPECT_FALSE(bar->GetButton(GUI_EFFECT_EFFECTS)->isEnabled());
    EXPECT_EQ(bar->GetButton(GUI_EFFECT_EFFECTS)->toolTip(), "Not available for the selected format");
    m_controller->SetCurrentItem(m_item->GetUid());
    EXPECT_TRUE(bar->GetButton(GUI_EFFECT_EFFECTS)->isEnabled());
    EXPECT_TRUE(bar->GetButton(GUI_EFFECT_EFFECTS)->toolTip().isEmpty());
}

// The request travels as a signal of a process-wide proxy object, so the test emits it the way
// other parts of the program would.
TEST_F(Editor, AControlsDisableRequestLeavesOnlyApply)
{
    emit Converter::Entities::ItemEditorProxy::GetInstance()->ControlsEnableRequsted(false);
    EXPECT_FALSE(m_controller->GetPlayerWidget()->GetEffectsToolBar()->isEnabled());
    EXPECT_FALSE(Panel().GetActionDone()->isEnabled());
    EXPECT_FALSE(Panel().GetActionResetEffect()->isEnabled());
    // Apply is inactive when there is nothing to apply, so it is enabled by hand here. The second
    // request then shows that disabling the controls leaves Apply as it was.
    Panel().GetActionApplyEffect()->setEnabled(true);
    emit Converter::Entities::ItemEditorProxy::GetInstance()->ControlsEnableRequsted(false);
    EXPECT_TRUE(Panel().GetActionApplyEffect()->isEnabled());
    emit Converter::Entities::ItemEditorProxy::GetInstance()->ControlsEnableRequsted(true);
    EXPECT_TRUE(m_controller->GetPlayerWidget()->GetEffectsToolBar()->isEnabled());
    EXPECT_TRUE(Panel().GetActionDone()->isEnabled());
}

// Uses the panel's real buttons in place of direct controller calls, to check that they are
// connected. Visibility is asked relative to the panel, since the panel itself is not shown.
TEST_F(Editor, TheEditorsButtonsDriveTheController)
{
    m_mediator->ActivateEffect(GUI_EFFECT_ADJUST_COLORS);
    EXPECT_EQ(m_controller->GetActivatedEditorId(), GUI_EFFECT_ADJUST_COLORS);
    EXPECT_TRUE(Panel().GetActionApplyEffect()->isVisibleTo(&Panel()));
    Video().brightnessSlider->setValue(30);
    // This matters for the next line too: Qt ignores a click on a disabled button, so without it a
    // failure there would be harder to read.
    EXPECT_TRUE(Panel().GetActionApplyEffect()->isEnabled());
    Panel().GetActionApplyEffect()->click();
    EXPECT_NE(Record<Proc::SettingsEffectMagicEnhance>(m_item->GetVideoEditStreams()), nullptr);
    Panel().GetActionResetEffect()->click();
    EXPECT_EQ(Record<Proc::SettingsEffectMagicEnhance>(m_item->GetVideoEditStreams()), nullptr);
    Video().contrastSlider->setValue(20);
    // Done closes the editor and has to ask about the contrast that was never applied. With the
    // answer 1 the item stays without a colour record, as Reset left it.
    m_answer = 1;
    Panel().GetActionDone()->click();
    EXPECT_EQ(m_asked, 1) << "unapplied changes are asked about on Done";
    EXPECT_EQ(Record<Proc::SettingsEffectMagicEnhance>(m_item->GetVideoEditStreams()), nullptr);
}

// The bar is tested without a controller. Its watermark button announces the captions id,
// activating one tab unchecks the other, and the applied marks are set through SetEffectApplied.
TEST(EffectsToolBarTest, TheWatermarkTabAnnouncesCaptionsAndIndicatorsFollowApplied)
{
    // This test does not use the Editor fixture, so it registers the type itself before the spy is
    // made.
    qRegisterMetaType<std::string>();
    EffectsToolBar bar;
    QSignalSpy spy(&bar, &EffectsToolBar::EffectActivated);
    bar.GetButton(GUI_EFFECT_WATERMARK)->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<std::string>(), GUI_EFFECT_CAPTIONS);
    bar.ActivateEffect(GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_TRUE(bar.GetButton(GUI_EFFECT_ADJUST_AUDIO)->isChecked());
    EXPECT_FALSE(bar.GetButton(GUI_EFFECT_WATERMARK)->isChecked());
    bar.SetEffectApplied(GUI_EFFECT_CROP, true);
    // Reporting rotation as not applied must leave the crop mark lit. Only the later call for crop
    // itself puts it out.
    bar.SetEffectApplied(GUI_EFFECT_ROTATE, false);
    EXPECT_TRUE(bar.GetButton(GUI_EFFECT_CROP)->IsEffectsIndicatorVisible());
    bar.SetEffectApplied(GUI_EFFECT_CROP, false);
    EXPECT_FALSE(bar.GetButton(GUI_EFFECT_CROP)->IsEffectsIndicatorVisible());
}

// One way to end the question and what the dialog should then report.
struct DialogRow {
    const char* name;
    int button;  // 0 Ok, 1 Cancel, 2 Escape
    int result;  // QDialog result
    // Needed because Cancel and Escape both end in Rejected. This flag is what separates "Don't
    // Apply" from closing the window.
    bool closedWithoutChoice;
};

class ApplyDialog : public testing::TestWithParam<DialogRow> {};

TEST_P(ApplyDialog, TellsApplyDontApplyAndClosed)
{
    ApplyEffectsDialog dialog;
    // exec blocks until the dialog ends, so the action is queued beforehand and runs once the
    // dialog's own event loop has started.
    QTimer::singleShot(0, &dialog, [&dialog] {
        switch (GetParam().button) {
        case 0: dialog.GetButtonBox()->button(QDialogButtonBox::Ok)->click(); break;
        case 1: dialog.GetButtonBox()->button(QDialogButtonBox::Cancel)->click(); break;
        default: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        }
    });
    EXPECT_EQ(dialog.exec(), GetParam().result);
    EXPECT_EQ(dialog.ClosedWithoutChoice(), GetParam().closedWithoutChoice);
    EXPECT_EQ(dialog.GetButtonBox()->button(QDialogButtonBox::Ok)->text(), "Apply");
    EXPECT_EQ(dialog.GetButtonBox()->button(QDialogButtonBox::Cancel)->text(), "Don't Apply");
}

INSTANTIATE_TEST_SUITE_P(All, ApplyDialog,
                         testing::Values(DialogRow{"Apply", 0, QDialog::Accepted, false},
                                         DialogRow{"DontApply", 1, QDialog::Rejected, false},
                                         DialogRow{"Closed", 2, QDialog::Rejected, true}),
                         [](const testing::TestParamInfo<DialogRow>& p) { return p.param.name; });

// The page runs here without the controller, so there is no working copy and no Apply: moving the
// slider writes straight to the source's item. The page gets its source, then the item, then the
// active state before it is used.
TEST(StabilizerPage, WritesAnEnabledRecordPerVideoStream)
{
    FakeSource source;
    auto item = LoadedItem(Media::Mp4);
    source.items[item->GetUid()] = item;
    Converter::StabilizerSettingsWidget page;
    page.SetItemSource(&source);
    page.OnActiveItemChanged(item->GetUid());
    page.SetEditorActive();
    page.GetShakinessSlider()->setValue(8);
    const auto s = Record<Proc::SettingsEffectStabilizer>(item->GetVideoEditStreams());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsEnabled());
    EXPECT_EQ(s->GetShakiness(), 8);
    // Smoothing was not touched, so this is the value the page starts with.
    EXPECT_EQ(s->GetSmoothing(), 15);
}

// The ids are compared as literal text because they do more than name tabs: the captions and
// watermark ids are the tags under which mixers are stored. Some end in "$$" and some do not, and
// that has to stay as it is.
TEST(EffectIds, HaveTheirExactValues)
{
    EXPECT_EQ(GUI_EFFECT_TRIM, "$$FILTER_CUT_CONTROLLER$$");
    EXPECT_EQ(GUI_EFFECT_SUBTITLES, "$$GUI_EFFECT_SUBTITLES");
    EXPECT_EQ(GUI_EFFECT_NONE, "$$GUI_EFFECT_NONE");
    EXPECT_EQ(GUI_EFFECT_ADJUST_COLORS, "$$GUI_EFFECT_ADJUST_COLORS$$");
    EXPECT_EQ(GUI_EFFECT_WHITE_BLACK, "$$EFFECT_WHITE_BLACK$$");
    EXPECT_EQ(GUI_EFFECT_WORK_RECT_ASPECT_RATIO, "$$WORK_RECT_ASPECT_RATIO$$");
}

TEST(EffectIds, NameTheirToolsAndNothingElse)
{
    // Two ids share the name "Watermark", because captions and pictures sit behind one tab. Ids
    // that are not tools give an empty name, and so does a known id with "$$" added, which shows
    // that the match is exact.
    const std::pair<std::string, const char*> rows[] = {
        {GUI_EFFECT_STABILIZER, "Stabilize video"}, {GUI_EFFECT_WATERMARK, "Watermark"}, {GUI_EFFECT_CAPTIONS, "Watermark"},
        {GUI_EFFECT_ADJUST_COLORS, "Adjust video"},  {GUI_EFFECT_ADJUST_AUDIO, "Adjust audio"}, {GUI_EFFECT_CROP, "Crop"},
        {GUI_EFFECT_SUBTITLES, "Subtitles"},         {GUI_EFFECT_EFFECTS, "Effects"},         {GUI_EFFECT_ROTATE, "Rotate"},
        {GUI_EFFECT_TRIM, "Trim"},                   {GUI_EFFECT_NONE, ""},                    {GUI_EFFECT_WHITE_BLACK, ""},
        {GUI_EFFECT_WORK_RECT_ASPECT_RATIO, ""},     {GUI_EFFECT_SUBTITLES + "$$", ""},        {GUI_EFFECT_NONE + "$$", ""},
    };
    for (const auto& [id, name] : rows)
        EXPECT_EQ(GetTranslatedEffectName(id), QString(name)) << id;
}

// Drawing text needs the GUI application the program runs in.
TEST(Captions, AreDrawnIntoTheFramesSizeAndWrittenWhole)
{
    Engine::CaptionsGenerator generator;
    Engine::CaptionsGenerator::Caption caption;
    caption.text = "Hello";
    caption.fill = Qt::red;
    caption.outline = Qt::black;
    caption.frame = QRectF(0.25, 0.5, 0.5, 0.1);
    generator.Initialize(caption);
    generator.SetResolution(QSize(1920, 1080));
    // The frame is given in fractions of the video: 0.5 of 1920 is 960 and 0.1 of 1080 is 108. The
    // left and top fractions do not affect the picture's size.
    EXPECT_EQ(generator.FrameSize(), QSize(960, 108));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("caption.png");
    generator.GenerateImage(path);
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(960, 108));
    int red = 0, clear = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts pixels that are fully opaque and clearly red, which leaves out the black
            // outline and the softened edges. The comparison adds 1 or 0.
            red += c.alpha() == 255 && c.red() > 200 && c.green() < 40;
            clear += c.alpha() == 0;
        }
    EXPECT_GT(red, 500) << "the fill";
    // A quarter of 960 x 108 is 25920 pixels. The text is drawn on a transparent ground, so at
    // least that much has to stay clear.
    EXPECT_GT(clear, image.width() * image.height() / 4) << "around the letters the video shows";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"caption.png"}) << "no half-written file left";
}

}  // namespace

namespace {

// The pages' statistics sessions as the local usage file records them.
class EditorStatistics : public Editor {
protected:
    // Adds statistics to the Editor fixture: a recorder that writes to a file, a tracker on top of
    // it, and the handlers and tabs that report to the tracker. The base set-up runs first, so the
    // editor exists before sessions are counted.
    void SetUp() override
    {
        Editor::SetUp();
        m_recorder = std::make_shared<Tavrin::Tracking::LocalEventRecorder>(m_dir.filePath("events.jsonl"));
        m_tracker = new Tavrin::Tracking::AppcoreTrackerWrapper(m_recorder, Tavrin::Tracking::AppcoreTrackerWrapper::AppcoreTrackerWrapperExcludeFillers);
        m_tracker->Initialize({});
        Converter::PlayerStatisticsHandler::GetInstance().Init(m_tracker);
        Converter::EditorCommonStatisticsHandler::GetInstance().Init(m_tracker);
        // Earlier tests left editor-wide marks in the process-wide handler.
        Converter::EditorCommonStatisticsHandler::GetInstance().ClearStatistics();
        Converter::EditorCommonStatisticsHandler::GetInstance().OnAppliedToAllChanged(false);
        // Uses the same list as TearDown, so a tab that gets the tracker here also gives it up
        // there.
        for (const std::string& page : Pages())
            Converter::EditorTabForPage(page)->Init(m_tracker);
    }
    // The handlers are process-wide and outlive the test, while the recorder's folder is deleted
    // with the fixture. Detaching them here keeps a later test from reporting into this one's
    // file.
    void TearDown() override
    {
        for (const std::string& page : Pages())
            Converter::EditorTabForPage(page)->Deinit();
        Converter::EditorCommonStatisticsHandler::GetInstance().Deinit();
        Converter::PlayerStatisticsHandler::GetInstance().Deinit();
    }
    // The pages whose tabs take part. A page left out of this list gets no tracker from the
    // fixture.
    static std::vector<std::string> Pages()
    {
        return {GUI_EFFECT_ADJUST_COLORS, GUI_EFFECT_ADJUST_AUDIO, GUI_EFFECT_EFFECTS, GUI_EFFECT_WATERMARK,
                GUI_EFFECT_CAPTIONS, GUI_EFFECT_STABILIZER, GUI_EFFECT_CROP};
    }
    // Reads the whole file again on each call and returns the events of one name in the order they
    // were written. An empty result means that no such session has ended yet, so a test can ask
    // before and after a step.
    std::vector<Tavrin::Test::Event> Closed(const std::string& name) const
    {
        std::vector<Tavrin::Test::Event> found;
        for (const Tavrin::Test::Event& e : Tavrin::Test::ReadEvents(m_dir.filePath("events.jsonl")))
            if (e.name == name)
                found.push_back(e);
        return found;
    }
    // Declared before the recorder, so the folder is removed after the fixture has let go of the
    // recorder that writes into it.
    QTemporaryDir m_dir;
    std::shared_ptr<Tavrin::Tracking::LocalEventRecorder> m_recorder;
    Tavrin::Tracking::GeneralTavrinTrackerPtr m_tracker;
};

// A session lasts as long as the page is open. Apply only marks it, leaving for another page ends
// it, and closing the player ends the last one. The marks belong to one session, so the colour
// page's applied change does not show up in the audio event.
TEST_F(EditorStatistics, APageSessionOutlivesApplyAndEndsWhenThePageIsLeft)
{
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    Video().brightnessSlider->setValue(80);
    m_controller->OnApply();
    EXPECT_TRUE(Closed("COLOR_CORRECTION_CLOSED").empty());
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    const std::vector<Tavrin::Test::Event> colour = Closed("COLOR_CORRECTION_CLOSED");
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_EQ(colour[0].Param("CHANGES_APPLIED"), "YES");
    EXPECT_EQ(colour[0].Param("RESET_CLICKED"), "NO");
    m_controller->OnReset();
    m_controller->HandlePlayerClose();
    const std::vector<Tavrin::Test::Event> audio = Closed("AUDIO_EFFECTS_CLOSED");
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].Param("RESET_CLICKED"), "YES");
    // Reset alone does not count as applied changes.
    EXPECT_EQ(audio[0].Param("CHANGES_APPLIED"), "NO");
}

// One answer to the real question, with the number that is stored for it and the contrast the item
// should then hold.
struct RememberedRow {
    const char* name;
    QDialogButtonBox::StandardButton button;
    int remembered;  // the stored answer: 1 apply, 2 don't apply
    int contrastAfterLeave;  // in the model's item after each leave
};

// With the pages' statistics sessions, which the editor's close ends, so no marks stay behind.
class RememberedAnswer : public EditorStatistics, public testing::WithParamInterface<RememberedRow> {};

// The real question, answered once with "Remember my choice" ticked: later leaves ask
// nothing and do what was answered; "Don't Apply" drops only the unapplied change.
TEST_P(RememberedAnswer, IsUsedOnLaterLeavesWithoutAsking)
{
    // An answer left from an earlier run would keep the dialog from appearing, so the test starts
    // without one and removes its own at the end.
    QSettings().remove("Effects/rememberedEffectAction");
    // askApply is left unset here, which makes the editor show its real dialog. For that reason
    // the test builds its own mediator and does not use the fixture's, whose answer is replaced.
    EffectController::Services services;
    services.alert = [](const QString&, const QString&) {};
    int dialogs = 0;
    // The dialog opens inside ActivateEditor and blocks it, so it has to be answered from a timer,
    // which keeps running in the dialog's event loop. Polling every 20 ms also catches a second
    // dialog that should not come, and counts it.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<ApplyEffectsDialog*>(QApplication::activeModalWidget())) {
            ++dialogs;
            dialog->GetRemember()->setChecked(true);
            dialog->GetButtonBox()->button(GetParam().button)->click();
        }
    });
    answer.start();
    EffectMediator mediator(m_source, services);
    EffectController* c = mediator.GetEffectController();
    c->SetCurrentItem(m_item->GetUid());
    auto& ui = c->GetEffectsWidget()->GetAdjustVideoSettingsWidget()->GetUi();
    c->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    // Applied up front to give the item a state to fall back on. Without it, declining would leave
    // no record at all and the checks in the loop would have nothing to compare.
    ui.brightnessSlider->setValue(60);
    c->OnApply();
    for (int round = 0; round < 2; ++round) {
        // The value changes from 40 to 41, so the second round is a real edit even when the first
        // was applied and the slider still stands at 40.
        ui.contrastSlider->setValue(40 + round);
        c->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
        const auto kept = Record<Proc::SettingsEffectMagicEnhance>(m_item->GetVideoEditStreams());
        ASSERT_NE(kept, nullptr) << round;
        EXPECT_EQ(kept->GetBrightness(), 60) << round << ": the applied brightness stays";
        // With Apply the item holds 40 after the first leave and 41 after the second. With Don't
        // Apply the row's 0 selects the other branch, and contrast stays 0 both times.
        EXPECT_EQ(kept->GetContrast(), GetParam().contrastAfterLeave ? GetParam().contrastAfterLeave + round : 0) << round;
        c->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
        EXPECT_EQ(ui.contrastSlider->value(), kept->GetContrast()) << round << ": the page shows what the item holds";
    }
    EXPECT_EQ(dialogs, 1) << "the second leave used the remembered answer";
    // The stored numbers are not those of the askApply callback: apply is 1 here and 0 there,
    // don't apply is 2 here and 1 there.
    EXPECT_EQ(QSettings().value("Effects/rememberedEffectAction").toInt(), GetParam().remembered);
    // Ends the open statistics session before the local mediator goes away. Nothing is pending
    // after the last round, so closing brings up no further dialog.
    c->HandlePlayerClose();
    QSettings().remove("Effects/rememberedEffectAction");
}

INSTANTIATE_TEST_SUITE_P(All, RememberedAnswer,
                         testing::Values(RememberedRow{"Apply", QDialogButtonBox::Ok, 1, 40},
                                         RememberedRow{"DontApply", QDialogButtonBox::Cancel, 2, 0}),
                         [](const testing::TestParamInfo<RememberedRow>& p) { return p.param.name; });

}  // namespace

namespace {

// One user action on a page and the marks its tab's closing event then carries.
struct PageAction {
    std::string name;
    std::string page;
    // Gets the panel and the test's temporary folder, and does to the page's controls what a user
    // would do.
    std::function<void(EffectsWidget&, const QString& folder)> act;
    std::string event;
    // Expected parameters of the closing event. Keys that are not listed are not checked, so a row
    // can name just the ones it is about.
    std::map<std::string, std::string> marks;
};

// Runs one page action for each row and reads the closing event of that page's tab.
class PageMarks : public EditorStatistics, public testing::WithParamInterface<PageAction> {};

TEST_P(PageMarks, TheTabsEventCarriesWhatTheUserChanged)
{
    const PageAction& c = GetParam();
    // Set for all rows, though it matters to the caption rows, which draw their text into a file
    // as soon as it is typed.
    Panel().GetCaptionsWidget()->SetPictureFolder(m_dir.path());
    m_controller->ActivateEditor(c.page);
    c.act(Panel(), m_dir.path());
    // Closing ends the session and writes the event. Pending changes bring up the replaced
    // question, which answers with its default, apply.
    m_controller->HandlePlayerClose();
    const std::vector<Tavrin::Test::Event> closed = Closed(c.event);
    ASSERT_EQ(closed.size(), 1u);
    for (const auto& [key, value] : c.marks)
        EXPECT_EQ(closed[0].Param(key), value) << key;
}

// Clicks the button, so it toggles: a second call on the same effect switches it off again, which
// one of the rows below uses. The assertion returns from this function alone, and the test that
// called it goes on.
void SetChecked(QToolButton* button)
{
    ASSERT_TRUE(button);
    button->click();
}

// What a value mark holds when its control was not touched, as opposed to the number the user left
// there.
const std::string D = "default";

INSTANTIATE_TEST_SUITE_P(
    Pages, PageMarks,
    testing::Values(
        PageAction{"HueOnly", GUI_EFFECT_ADJUST_COLORS,
                   [](EffectsWidget& p, const QString&) { p.GetAdjustVideoSettingsWidget()->GetUi().hueSlider->setValue(30); },
                   "COLOR_CORRECTION_CLOSED",
                   {{"HUE_CHANGED", "30"}, {"BRIGHTNESS_CHANGED", D}, {"CONTRAST_CHANGED", D}, {"SATURATION_CHANGED", D},
                    {"NOISE_LEVEL_CHANGED", D}, {"AUTO_CONTRAST_CHECKED", "NO"}, {"AUTO_WB_CHECKED", "NO"},
                    {"MAGIC_ENHANCE_CHECKED", "NO"}, {"REMOVE_NOISE_CHECKED", "NO"}}},
        PageAction{"EveryColourControl", GUI_EFFECT_ADJUST_COLORS,
                   [](EffectsWidget& p, const QString&) {
                       const auto& ui = p.GetAdjustVideoSettingsWidget()->GetUi();
                       ui.brightnessSlider->setValue(-20);
                       ui.contrastSlider->setValue(15);
                       ui.saturationSlider->setValue(40);
                       ui.autoWhiteBalanceCheckBox->setChecked(true);
                       ui.autoContrastCheckBox->setChecked(true);
                       // Magic enhance locks the manual sliders, yet the values set before it
                       // still have to appear in the event. Hue is left alone and shows up as
                       // untouched.
                       ui.magicEnhanceCheckBox->setChecked(true);
                       ui.denoiseCheckBox->setChecked(true);
                       ui.noiseSlider->setValue(60);
                   },
                   "COLOR_CORRECTION_CLOSED",
                   {{"BRIGHTNESS_CHANGED", "-20"}, {"CONTRAST_CHANGED", "15"}, {"SATURATION_CHANGED", "40"}, {"HUE_CHANGED", D},
                    {"NOISE_LEVEL_CHANGED", "60"}, {"AUTO_CONTRAST_CHECKED", "YES"}, {"AUTO_WB_CHECKED", "YES"},
                    {"MAGIC_ENHANCE_CHECKED", "YES"}, {"REMOVE_NOISE_CHECKED", "YES"}}},
        PageAction{"VolumeTyped", GUI_EFFECT_ADJUST_AUDIO,
                   [](EffectsWidget& p, const QString&) { p.GetAdjustAudioSettingsWidget()->GetUi().volumeSpinBox->setValue(150); },
                   "AUDIO_EFFECTS_CLOSED",
                   {{"VOLUME_CHANGED", "150"}, {"NORMALIZE_CHECKED", "NO"}, {"NOISE_LEVEL_CHANGED", D},
                    {"REMOVE_NOISE_CHECKED", "NO"}}},
        PageAction{"NormalizedAndDenoised", GUI_EFFECT_ADJUST_AUDIO,
                   [](EffectsWidget& p, const QString&) {
                       const auto& ui = p.GetAdjustAudioSettingsWidget()->GetUi();
                       // Ticking normalise makes the event report the volume as "100" and not as
                       // "default", although nobody moved the volume control. In the row after
                       // this one the volume stays at "default".
                       ui.normalizeVolumeCheckBox->setChecked(true);
                       ui.removeNoiseCheckBox->setChecked(true);
                       ui.noiseLevelSlider->setValue(-12);
                   },
                   "AUDIO_EFFECTS_CLOSED",
                   {{"VOLUME_CHANGED", "100"}, {"NORMALIZE_CHECKED", "YES"}, {"NOISE_LEVEL_CHANGED", "-12"},
                    {"REMOVE_NOISE_CHECKED", "YES"}}},
        // Unticking the noise box still marks it as used.
        PageAction{"NoiseRemovedAgain", GUI_EFFECT_ADJUST_AUDIO,
                   [](EffectsWidget& p, const QString&) {
                       const auto& ui = p.GetAdjustAudioSettingsWidget()->GetUi();
                       ui.removeNoiseCheckBox->setChecked(true);
                       // The level is reported as well, with the -30 the page starts with, because
                       // the box had been ticked during the session.
                       ui.removeNoiseCheckBox->setChecked(false);
                   },
                   "AUDIO_EFFECTS_CLOSED", {{"REMOVE_NOISE_CHECKED", "YES"}, {"NOISE_LEVEL_CHANGED", "-30"}, {"VOLUME_CHANGED", D}}},
        PageAction{"TwoEffectsOneTakenBack", GUI_EFFECT_EFFECTS,
                   [](EffectsWidget& p, const QString&) {
                       auto* page = p.GetEffectsSettingsWidget();
                       SetChecked(page->GetPreview(GUI_EFFECT_FISH_EYE));
                       SetChecked(page->GetPreview(GUI_EFFECT_VIGNETTE));
                       // The second click takes the vignette back, so the event says NO for it
                       // while fish eye stays YES. The marks describe what is on at the end, not
                       // what was clicked on the way.
                       SetChecked(page->GetPreview(GUI_EFFECT_VIGNETTE));
                   },
                   "EFFECTS_CLOSED",
                   {{"EFFECTS_FISH_EYE", "YES"}, {"EFFECTS_VIGNETTE", "NO"}, {"EFFECTS_FILL_EDGES", "NO"}, {"EFFECTS_BW", "NO"},
                    {"EFFECTS_WOOD", "NO"}, {"EFFECTS_OMBRELUNE", "NO"}, {"EFFECTS_SHARPEN", "NO"}}},
        PageAction{"CaptionColoursTransparencyAndMove", GUI_EFFECT_CAPTIONS,
                   [](EffectsWidget& p, const QString&) {
                       auto* page = p.GetCaptionsWidget();
                       page->GetTextEdit()->setPlainText("Hello");
                       page->SetFillColor(Qt::red);
                       page->GetTransparencySlider()->setValue(40);
                       // Plays the part of the preview reporting that the user moved the caption's
                       // frame.
                       page->SettingsChanged(Converter::SelectionFrameSettings(QRectF(0.1, 0.1, 0.5, 0.2)));
                   },
                   "TEXT_WATERMARK_CLOSED",
                   {{"WATERMARK_COLOR_CHANGED", "YES"}, {"WATERMARK_TRANSPARENCY_CHANGED", "YES"},
                    {"WATERMARK_POSITION_CHANGED", "YES"}, {"WATERMARK_OUTLINE_CHANGED", "NO"}, {"WATERMARK_FONT_CHANGED", "NO"}}},
        PageAction{"CaptionTextAndOutlineOnly", GUI_EFFECT_CAPTIONS,
                   [](EffectsWidget& p, const QString&) {
                       auto* page = p.GetCaptionsWidget();
                       page->GetTextEdit()->setPlainText("Hello");
                       // Text and outline are changed here and nothing else, so placing a new
                       // caption must not count as moving it or as recolouring its fill.
                       page->SetOutlineColor(Qt::blue);
                   },
                   "TEXT_WATERMARK_CLOSED",
                   {{"WATERMARK_COLOR_CHANGED", "NO"}, {"WATERMARK_OUTLINE_CHANGED", "YES"},
                    {"WATERMARK_TRANSPARENCY_CHANGED", "NO"}, {"WATERMARK_POSITION_CHANGED", "NO"}}},
        PageAction{"WatermarkPlacedMovedAndFaded", GUI_EFFECT_WATERMARK,
                   [](EffectsWidget& p, const QString&) {
                       auto* page = p.GetWatermarkSettingsWidget();
                       // The picture comes first, because the page's controls wait for one. The
                       // two frames that follow differ in their left edge, 0.2 and then 0.4, and
                       // have the same size, so the second is a pure move.
                       page->SetImagePath(MediaFixture::Path(Media::Png));
                       page->SettingsChanged(Converter::SelectionFrameSettings(QRectF(0.2, 0.2, 0.3, 0.3)));
                       page->SettingsChanged(Converter::SelectionFrameSettings(QRectF(0.4, 0.2, 0.3, 0.3)));
                       page->GetTransparencySlider()->setValue(30);
                   },
                   "IMAGE_WATERMARK_CLOSED", {{"WATERMARK_POSITION_CHANGED", "YES"}, {"WATERMARK_TRANSPARENCY_CHANGED", "YES"}}},
        PageAction{"CropPresetOrientationKeepRatioTurnAndFlip", GUI_EFFECT_CROP,
                   [](EffectsWidget& p, const QString&) {
                       auto* crop = p.GetCropSettingsWidget()->GetCropPanel();
                       crop->GetKeepAspectRatioCheckBox()->click();
                       // The chosen ratio is reported by its label, "1:1", while the other
                       // controls of this page report YES or NO.
                       crop->GetAspectButton(Converter::Adapters::ICropPanel::OneToOne)->click();
                       crop->GetFrameOrientationButton()->click();
                       auto* rotate = p.GetCropSettingsWidget()->GetRotatePanel();
                       rotate->GetButton(Converter::Adapters::IRotatePanelObserver::RotateClockwise)->click();
                       rotate->GetButton(Converter::Adapters::IRotatePanelObserver::FlipHorizontally)->click();
                   },
                   "CROP_ROTATE_CLOSED",
                   {{"MAINTAIN_ASPECT_RATIO_CHECKED", "YES"}, {"CROP_PRESET_CHOSEN", "1:1"}, {"CROP_ORIENTATION_CLICKED", "YES"},
                    {"ROTATE_CLOCKWISE_CLICKED", "YES"}, {"FLIP_HORIZONTALLY_CLICKED", "YES"},
                    {"ROTATE_COUNTERCLOCKWISE_CLICKED", "NO"}, {"FLIP_VERTICALLY_CLICKED", "NO"}}},
        PageAction{"CropTabOnlyTurnedBack", GUI_EFFECT_CROP,
                   [](EffectsWidget& p, const QString&) {
                       // The mirror image of the row before: the other turn and the other flip are
                       // used, so a mix-up of two buttons would show in one of the rows.
                       auto* rotate = p.GetCropSettingsWidget()->GetRotatePanel();
                       rotate->GetButton(Converter::Adapters::IRotatePanelObserver::RotateCounterClockwise)->click();
                       rotate->GetButton(Converter::Adapters::IRotatePanelObserver::FlipVertically)->click();
                   },
                   "CROP_ROTATE_CLOSED",
                   {{"ROTATE_COUNTERCLOCKWISE_CLICKED", "YES"}, {"FLIP_VERTICALLY_CLICKED", "YES"},
                    {"ROTATE_CLOCKWISE_CLICKED", "NO"}, {"FLIP_HORIZONTALLY_CLICKED", "NO"}}},
        PageAction{"WatermarkOnlyChosen", GUI_EFFECT_WATERMARK,
                   [](EffectsWidget& p, const QString&) { p.GetWatermarkSettingsWidget()->SetImagePath(MediaFixture::Path(Media::Png)); },
                   "IMAGE_WATERMARK_CLOSED", {{"WATERMARK_POSITION_CHANGED", "NO"}, {"WATERMARK_TRANSPARENCY_CHANGED", "NO"}}}),
    [](const testing::TestParamInfo<PageAction>& row) { return row.param.name; });

// No tab opens the stabiliser page, so its session is opened here by hand.
TEST_F(EditorStatistics, TheStabiliserPageMarksItsValuesAndTheEdgeCropping)
{
    // The fixture has already given this tab its tracker, so opening and closing the session is
    // all that is left to do.
    auto& tab = *Converter::EditorTabForPage(GUI_EFFECT_STABILIZER);
    // Comes before the controls are touched, so that the changes fall inside the session. Closing
    // it below is what writes the event.
    tab.OnTabOpened();
    auto* page = Panel().GetStabilizerSettingsWidget();
    page->GetShakinessSlider()->setValue(7);
    page->GetZoomBox()->setCurrentIndex(2);
    tab.OnTabClosed();
    const std::vector<Tavrin::Test::Event> closed = Closed("STABILIZATION_CLOSED");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].Param("SHAKING_CHANGED"), "7");
    EXPECT_EQ(closed[0].Param("ACCURACY_CHANGED"), "default");
    EXPECT_EQ(closed[0].Param("RADIUS_CHANGED"), "default");
    EXPECT_EQ(closed[0].Param("SMOOTHING_CHANGED"), "default");
    // The third entry of the zoom box is reported by a name and not by its index. The controls
    // that were left alone stay at "default".
    EXPECT_EQ(closed[0].Param("EDGE_CROPPING_CHOSEN"), "Adaptive");
}

// Loading stored values into the controls must not look like a user's change. The first session
// reports 80, and the second, which only loads that 80 back, reports "default".
TEST_F(EditorStatistics, ReopeningAPageWithItsRecordsMarksNothing)
{
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);
    Video().brightnessSlider->setValue(80);
    m_controller->OnApply();
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_AUDIO);
    m_controller->ActivateEditor(GUI_EFFECT_ADJUST_COLORS);  // loads brightness 80 back
    m_controller->HandlePlayerClose();
    const std::vector<Tavrin::Test::Event> colour = Closed("COLOR_CORRECTION_CLOSED");
    // Two events, since the colour page was left once for the audio page and once by closing the
    // player. They are in the order in which the sessions ended.
    ASSERT_EQ(colour.size(), 2u);
    EXPECT_EQ(colour[0].Param("BRIGHTNESS_CHANGED"), "80");
    EXPECT_EQ(colour[1].Param("BRIGHTNESS_CHANGED"), "default");
}

// Wood and Ombrelune are two looks of one colour filter: choosing one drops the other.
TEST_F(EditorStatistics, ALookDroppedForTheOtherIsNotReported)
{
    m_controller->ActivateEditor(GUI_EFFECT_EFFECTS);
    SetChecked(Panel().GetEffectsSettingsWidget()->GetPreview(GUI_EFFECT_WOOD));
    // Wood is never clicked off here. Its mark has to be withdrawn as a result of choosing the
    // other look.
    SetChecked(Panel().GetEffectsSettingsWidget()->GetPreview(GUI_EFFECT_OMBRELUNE));
    m_controller->HandlePlayerClose();
    const std::vector<Tavrin::Test::Event> closed = Closed("EFFECTS_CLOSED");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].Param("EFFECTS_OMBRELUNE"), "YES");
    EXPECT_EQ(closed[0].Param("EFFECTS_WOOD"), "NO");
}

// Reset here is called on the page itself and not through the controller. The mark set by the
// click has to go with the effect, so the closing event reports NO.
TEST_F(EditorStatistics, ResettingTheEffectsPageForgetsItsEffects)
{
    m_controller->ActivateEditor(GUI_EFFECT_EFFECTS);
    SetChecked(Panel().GetEffectsSettingsWidget()->GetPreview(GUI_EFFECT_WOOD));
    Panel().GetEffectsSettingsWidget()->ResetEffects({});
    m_controller->HandlePlayerClose();
    const std::vector<Tavrin::Test::Event> closed = Closed("EFFECTS_CLOSED");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].Param("EFFECTS_WOOD"), "NO");
}

}  // namespace
