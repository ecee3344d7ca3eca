/*
 * Plays user actions against the statistics hub and the handlers for help, editor pages, upscaling
 * and trimming, then compares the events that end up in the file. A test sets the preferences,
 * builds the hub, calls the handlers in the order of a real session and reads the events back by
 * name. The statistics preference has to be set before the hub is built, because the tests rely on
 * its value at that moment. The editor and upscaling handlers are singletons, so what one test
 * leaves in them can reach the next unless it is cleared. The last part gives the hub a recording
 * message-screen manager to see how it wraps and restores that manager's strategies.
 */
#include "StatisticsFixture.h"

#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/Tracking/ApplicationTrackerFactory.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/InitAIUpscaling.h"
#include "src/Applications/Ostrane/Statistics/Editor/AudioEffectsStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/ColorCorrectionStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/CropRotateStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorCommonStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/StabilizationStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/SubtitlesStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/VideoEffectsStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/CutStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/HelpStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/UpscalingStatisticsHandler.h"

#include "App/NagScreen/IActionStrategy.h"
#include "App/NagScreen/IManager.h"
#include "App/NagScreen/IShowStrategy.h"

#include <QCoreApplication>
#include <QDialog>

#include <functional>
#include <set>

namespace Tavrin::Test {
namespace {

using Converter::EditorCommonStatisticsHandler;

class UsageEventsTest : public StatisticsFixture {
protected:
    // The factory is reset through a static call, so its state belongs to the process and not to
    // this fixture. The reset keeps one test's tracker from being used by the next; a hub local to
    // the test body is already gone by then.
    ~UsageEventsTest() override { Tracking::ApplicationTrackerFactory::reset(); }
    // Keeps the order in which the events were written, so index 0 is the oldest of that name. A
    // name that never occurred gives an empty vector, which is why tests assert the size before
    // they index.
    std::vector<Event> EventsNamed(const std::string& name) const
    {
        std::vector<Event> found;
        for (const Event& e : Events())
            if (e.name == name)
                found.push_back(e);
        return found;
    }
};

TEST_F(UsageEventsTest, HelpAreasCountDistinctHintsInARowAndTellWholeSeconds)
{
    const auto hub = MakeHub();
    std::int64_t now = 0;
    // The clock is passed in and counts microseconds, so durations are exact and the test does not
    // have to wait.
    Converter::HelpStatisticsHandler help(hub->GetTracker(), [&now] { return now; });
    help.HelpWindowOpened(Converter::HelpStatisticsHandler::TutorialOpenSource::StartButton);
    help.AreaOpened("area.one");
    // A hint counts when it differs from the one before it: A, A, B, A gives A, B, A, which is 3.
    // Counting distinct names would give 2, and counting calls would give 4.
    for (const char* hint : {"A", "A", "B", "A"})
        help.HintChanged(hint);
    // 75.9 seconds, which must be cut to 75 and not rounded to 76, hence 00:01:15 below.
    now = 75900000;
    help.AreaClosed("area.one");
    help.AreaOpened("area.two");
    now += 1900000;
    help.AreaClosed("area.two");
    help.HelpWindowClosed();

    ASSERT_EQ(EventsNamed("HELP_WINDOW_OPENED").size(), 1u);
    EXPECT_EQ(EventsNamed("HELP_WINDOW_OPENED")[0].Param("BUTTON"), "START_BUTTON");
    const std::vector<Event> areas = EventsNamed("HELP_AREA_CLOSED");
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].Param("NAME"), "area.one");
    EXPECT_EQ(areas[0].Param("HINTS_VIEWED_COUNT"), "3");
    EXPECT_EQ(areas[0].Param("DURATION"), "00:01:15");
    // The second area showed no hint, so the count of the first must not carry over.
    EXPECT_EQ(areas[1].Param("HINTS_VIEWED_COUNT"), "0");
    EXPECT_EQ(areas[1].Param("DURATION"), "00:00:01");
    ASSERT_EQ(EventsNamed("HELP_WINDOW_CLOSED").size(), 1u);
    // The window was open for 75.9 + 1.9 = 77.8 seconds, reported as 77. Adding the two shortened
    // area times would give 76, so the total has to come from the window's own opening time.
    EXPECT_EQ(EventsNamed("HELP_WINDOW_CLOSED")[0].Param("DURATION"), "00:01:17");
}

TEST_F(UsageEventsTest, TheHubForwardsHelpOnlyWhileStatisticsRun)
{
    m_product->SetBool(Tracking::Settings::KEY_STATISTICS, false);
    {
        // This hub lives in its own block, so it is gone before the next one is built with the
        // preference switched on.
        const auto hub = MakeHub();
        hub->TrackHelpWindowOpened(StatisticsHandler::TutorialOpenSource::HintButton);
        hub->TrackHelpWindowAreaOpened("x");
    }
    EXPECT_TRUE(Events().empty());
    m_product->SetBool(Tracking::Settings::KEY_STATISTICS, true);
    const auto hub = MakeHub();
    hub->TrackHelpWindowOpened(StatisticsHandler::TutorialOpenSource::HintButton);
    ASSERT_EQ(EventsNamed("HELP_WINDOW_OPENED").size(), 1u);
    EXPECT_EQ(EventsNamed("HELP_WINDOW_OPENED")[0].Param("BUTTON"), "HINT_BUTTON");
}

TEST_F(UsageEventsTest, WatchedPreferencesAreSentExceptAFirstWriteOfTheDefault)
{
    const auto hub = MakeHub();
    m_application->SetBool(Settings::overWriteExistingFiles, Settings::overWriteExistingFilesDefault);  // first, default
    // A key that is not watched: writing it must send nothing, whatever the value.
    m_application->SetBool("someOtherKey", true);
    EXPECT_TRUE(EventsNamed("PREF_CHANGE").empty());
    m_application->SetBool(Settings::overWriteExistingFiles, Settings::overWriteExistingFilesDefault);  // has an old value
    m_product->SetString(App::ILookAndFeelManager::locale, "de_DE");
    m_product->SetBool(App::Settings::KEY_AUTOUPDATE, false);
    // This change is told to the hub directly instead of being noticed through a settings write,
    // yet it ends up as the same kind of event.
    hub->TrackOpenGLChange(true);
    const std::vector<Event> changes = EventsNamed("PREF_CHANGE");
    // The four are the repeated write of the default, the language, the update check and the
    // OpenGL switch, in the order they were made. The repeat counts although the value is the
    // same, because by then the key holds an old value.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].Param("OVERWRITE_OUTPUT_FILES"), "NO");
    EXPECT_EQ(changes[1].Param("APP_LANGUAGE"), "de_DE");
    EXPECT_EQ(changes[2].Param("AUTO_UPDATE_CHECKING"), "NO");
    EXPECT_EQ(changes[3].Param("USE_SOFTWARE_OPENGL"), "YES");
}

TEST_F(UsageEventsTest, TheFirstPromptOfAVersionIsToldOnceAndStored)
{
    const auto hub = MakeHub();
    // Versions have four parts, but trailing zeros are dropped in the events: 2, 1, 0, 0 is
    // reported as 2.1.
    Core::Version current{{2, 1, 0, 0}}, offered{{2, 2, 0, 0}};
    hub->UpdateShowEvent(current, offered);
    hub->UpdateShowEvent(current, offered);
    hub->UpdateShowEvent(current, current);  // nothing stored for it: only the general event
    hub->UpdateAcceptEvent(current, offered);
    std::vector<std::string> names;
    // Matching at position 0 is a prefix test, so events that do not concern updates stay out of
    // the comparison.
    for (const Event& e : Events())
        if (e.name.rfind("UPDATE_", 0) == 0)
            names.push_back(e.name);
    // The first call sends UPDATE_FIRST_SHOW and UPDATE_ALL_SHOW, and the repeat sends only
    // UPDATE_ALL_SHOW. The third call offers 2.1 while 2.2 is stored, so it counts as a first
    // prompt again and sends both. Accepting adds UPDATE_CLICK.
    EXPECT_EQ(names, (std::vector<std::string>{"UPDATE_FIRST_SHOW", "UPDATE_ALL_SHOW", "UPDATE_ALL_SHOW", "UPDATE_FIRST_SHOW",
                                               "UPDATE_ALL_SHOW", "UPDATE_CLICK"}));
    const Event* click = Find("UPDATE_CLICK");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->Param("OLD_VERSION"), "2.1");
    EXPECT_EQ(click->Param("NEW_VERSION"), "2.2");
    EXPECT_EQ(click->Param("COMPLETE_INFO"), "N;2.1;2.2");
    // The stored value is the version offered last, here 2.1 from the third call. A prompt is a
    // first one when its offered version differs from this value.
    EXPECT_EQ(m_application->GetString("Usage/UPDATE_FIRST_SHOW", ""), "2.1");
}

TEST_F(UsageEventsTest, WithoutATrackerAnUpdatePromptIsNeitherSentNorStored)
{
    m_product->SetBool(Tracking::Settings::KEY_STATISTICS, false);
    const auto hub = MakeHub();
    hub->UpdateShowEvent(Core::Version{{1, 0, 0, 0}}, Core::Version{{2, 0, 0, 0}});
    EXPECT_TRUE(Events().empty());
    // The fallback "none" tells a key that was never written from one holding an empty string.
    // Storing the version without sending would use up the first prompt, and its event would be
    // lost once statistics are switched on.
    EXPECT_EQ(m_application->GetString("Usage/UPDATE_FIRST_SHOW", "none"), "none");
}

// A clicked link and the TARGET_URL expected for it; "<absent>" is what Param returns when the
// event lacks the key.
struct Link {
    const char* text;
    const char* target;
};
class NagLinkTest : public UsageEventsTest, public ::testing::WithParamInterface<Link> {};
TEST_P(NagLinkTest, TheTargetIsReadFromTheLinksQuery)
{
    const auto hub = MakeHub();
    hub->NagLinkClicked("app_start", GetParam().text);
    const Event* click = Find("NAG_LINK_CLICK");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->Param("NAG_ID"), "app_start");
    EXPECT_EQ(click->Param("NAG_LINK_ID"), GetParam().text);
    EXPECT_EQ(click->Param("TARGET_URL"), GetParam().target);
}
// The first row shows that %20 becomes a space while %3A and %2F stay encoded, and that the value
// ends at the next &. The third has no question mark, so the whole text is read as a query. An
// empty target_url counts as none, and the key is left out instead of being sent empty.
INSTANTIATE_TEST_SUITE_P(
    Links, NagLinkTest,
    ::testing::Values(Link{"https://example.org/go?target_url=https%3A%2F%2Fexample.org%2Fbuy%20now&x=1",
                                           "https%3A%2F%2Fexample.org%2Fbuy now"},  // Qt's pretty-decoded form
                      Link{"https://example.org/go?x=1&target_url=page", "page"},
                      Link{"a=1&target_url=page2", "page2"}, Link{"https://example.org/go?target_url=", "<absent>"},
                      Link{"https://example.org/go", "<absent>"}));

TEST_F(UsageEventsTest, MessageScreensShownAndSwitchedOffAreTold)
{
    const auto hub = MakeHub();
    // The hub is called directly here; the route through a manager's wrapped strategies is covered
    // by NagHelpersTest.
    hub->NagShowRequested("app_close");
    hub->NagDontShowRequested("app_close");
    ASSERT_NE(Find("NAG_SHOW"), nullptr);
    EXPECT_EQ(Find("NAG_SHOW")->Param("NAG_ID"), "app_close");
    EXPECT_EQ(Find("NAG_DONT_SHOW_CLICK")->Param("NAG_ID"), "app_close");
}

// Starts each editor test from a clean common handler, which is one object for the whole process.
// The apply-to-all mark is switched off explicitly because it is kept from one session to the
// next, so an earlier test could have left it on.
class EditorStatisticsTest : public UsageEventsTest {
protected:
    EditorStatisticsTest()
    {
        EditorCommonStatisticsHandler::GetInstance().OnAppliedToAllChanged(false);
        EditorCommonStatisticsHandler::GetInstance().ClearStatistics();
    }
};

TEST_F(EditorStatisticsTest, AColourSessionReportsOnlyWhatMovedAndTheEditorWideMarks)
{
    const auto hub = MakeHub();
    auto& colour = Converter::ColorCorrectionStatisticsHandler::GetInstance();
    colour.OnTabClosed();  // never opened: nothing
    colour.OnTabOpened();
    // The only control touched in this session, so it alone carries a number. Sliders left alone
    // must report "default", and boxes left alone "NO".
    colour.SetHue(30);
    colour.OnTabClosed();
    const std::vector<Event> events = EventsNamed("COLOR_CORRECTION_CLOSED");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Param("HUE_CHANGED"), "30");
    for (const char* key : {"BRIGHTNESS_CHANGED", "CONTRAST_CHANGED", "SATURATION_CHANGED", "NOISE_LEVEL_CHANGED"})
        EXPECT_EQ(events[0].Param(key), "default") << key;
    for (const char* key : {"AUTO_CONTRAST_CHECKED", "AUTO_WB_CHECKED", "MAGIC_ENHANCE_CHECKED", "REMOVE_NOISE_CHECKED"})
        EXPECT_EQ(events[0].Param(key), "NO") << key;
    EXPECT_EQ(events[0].Param("CHANGES_APPLIED"), "NO");
    EXPECT_EQ(events[0].Param("PARAM_APPLY_TO_ALL"), "NO");
}

TEST_F(EditorStatisticsTest, ApplyKeepsTheSessionThroughThePagesReinitialisation)
{
    const auto hub = MakeHub();
    auto& audio = Converter::AudioEffectsStatisticsHandler::GetInstance();
    auto& common = EditorCommonStatisticsHandler::GetInstance();
    audio.OnTabOpened();
    audio.SetVolume(150);
    // Applying makes the page initialise itself again, which closes and reopens the tab although
    // the user has not left. This call marks the next close as part of that, so it neither sends
    // an event nor forgets the volume.
    common.OnApplyEffect();
    audio.OnTabClosed();  // the re-initialisation
    audio.OnTabOpened();
    EXPECT_TRUE(EventsNamed("AUDIO_EFFECTS_CLOSED").empty());
    common.OnAppliedToAllChanged(true);
    audio.OnTabClosed();
    const std::vector<Event> events = EventsNamed("AUDIO_EFFECTS_CLOSED");
    // Two closes but one event: the first belonged to applying, and only the second ended the
    // session. The volume set before applying is still there.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Param("CHANGES_APPLIED"), "YES");
    EXPECT_EQ(events[0].Param("VOLUME_CHANGED"), "150");
    EXPECT_EQ(events[0].Param("PARAM_APPLY_TO_ALL"), "YES");

    // A third opening without any action separates what lasts from what does not: the apply-to-all
    // mark stays, while the volume returns to "default".
    audio.OnTabOpened();  // apply to all is kept across sessions
    audio.OnTabClosed();
    ASSERT_EQ(EventsNamed("AUDIO_EFFECTS_CLOSED").size(), 2u);
    EXPECT_EQ(EventsNamed("AUDIO_EFFECTS_CLOSED")[1].Param("PARAM_APPLY_TO_ALL"), "YES");
    EXPECT_EQ(EventsNamed("AUDIO_EFFECTS_CLOSED")[1].Param("VOLUME_CHANGED"), "default");
}

TEST_F(EditorStatisticsTest, TheResetButtonUndoesTheAppliedMarkAndTheTabsMarks)
{
    const auto hub = MakeHub();
    auto& stabiliser = Converter::StabilizationStatisticsHandler::GetInstance();
    auto& common = EditorCommonStatisticsHandler::GetInstance();
    stabiliser.OnTabOpened();
    stabiliser.SetRadius(12);
    common.OnApplyEffect();
    stabiliser.OnTabClosed();
    stabiliser.OnTabOpened();
    // Resetting comes after applying and reopening, so it has to undo marks carried over from
    // before: the radius 12 goes back to "default" and CHANGES_APPLIED to "NO". The click itself
    // is still reported.
    common.OnResetClicked();
    // Set after the reset, so the reset cannot have cleared it. The value 3 has no name in the
    // handler and is reported as "undefined" instead of being left out.
    stabiliser.SetEdgeCropping(3);
    stabiliser.OnTabClosed();
    const std::vector<Event> events = EventsNamed("STABILIZATION_CLOSED");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Param("CHANGES_APPLIED"), "NO");
    EXPECT_EQ(events[0].Param("RESET_CLICKED"), "YES");
    EXPECT_EQ(events[0].Param("RADIUS_CHANGED"), "default");
    EXPECT_EQ(events[0].Param("EDGE_CROPPING_CHOSEN"), "undefined");
}

TEST_F(EditorStatisticsTest, CropPresetsCarryOverWhileSizesAndRotationsAreCleared)
{
    const auto hub = MakeHub();
    auto& crop = Converter::CropRotateStatisticsHandler::GetInstance();
    crop.OnTabOpened();
    crop.SetCropPresetChosen("16:9");
    // The second choice replaces the first: one preset is reported, the latest.
    crop.SetCropPresetChosen("4:3");
    crop.SetWidth(640);
    crop.OnRotateClockwiseClicked();
    crop.OnTabClosed();
    // A session with no action at all, so whatever it reports was left over from the one before.
    // Only the preset may carry over; the width must be "default" and the rotation "NO".
    crop.OnTabOpened();
    crop.OnTabClosed();
    const std::vector<Event> events = EventsNamed("CROP_ROTATE_CLOSED");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Param("CROP_PRESET_CHOSEN"), "4:3");
    EXPECT_EQ(events[0].Param("WIDTH_CHANGED"), "640");
    EXPECT_EQ(events[0].Param("ROTATE_CLOCKWISE_CLICKED"), "YES");
    EXPECT_EQ(events[1].Param("CROP_PRESET_CHOSEN"), "4:3");
    EXPECT_EQ(events[1].Param("WIDTH_CHANGED"), "default");
    EXPECT_EQ(events[1].Param("ROTATE_CLOCKWISE_CLICKED"), "NO");
}

TEST_F(EditorStatisticsTest, EffectsAndSubtitleAlignmentAreReportedByName)
{
    const auto hub = MakeHub();
    auto& effects = Converter::VideoEffectsStatisticsHandler::GetInstance();
    auto& subtitles = Converter::SubtitlesStatisticsHandler::GetInstance();
    effects.OnTabOpened();
    effects.SetEffectApplied("$$EFFECT_WOOD$$", true);
    effects.SetEffectApplied("$$EFFECT_VIGNETTE$$", true);
    // Switching an effect on and off again must end as "NO": the last state counts, not the fact
    // that it was used.
    effects.SetEffectApplied("$$EFFECT_VIGNETTE$$", false);
    // A name the handler does not know must be ignored. The check below looks for the raw name,
    // since passing it straight through would add a key that no report expects.
    effects.SetEffectApplied("$$NOT_AN_EFFECT$$", true);
    effects.OnTabClosed();
    subtitles.OnTabOpened();
    subtitles.OnAlignChanged(5);
    subtitles.OnTabClosed();
    // The second session changes nothing, so the alignment of the first must not be repeated:
    // BOTTOM gives way to "default".
    subtitles.OnTabOpened();
    subtitles.OnTabClosed();
    const Event* effect = Find("EFFECTS_CLOSED");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Param("EFFECTS_WOOD"), "YES");
    EXPECT_EQ(effect->Param("EFFECTS_VIGNETTE"), "NO");
    EXPECT_EQ(effect->params.count("$$NOT_AN_EFFECT$$"), 0u);
    const std::vector<Event> subtitleEvents = EventsNamed("SUBTITLES_CLOSED");
    ASSERT_EQ(subtitleEvents.size(), 2u);
    EXPECT_EQ(subtitleEvents[0].Param("SUBTITLES_POSITION_CHOSEN"), "BOTTOM");
    EXPECT_EQ(subtitleEvents[1].Param("SUBTITLES_POSITION_CHOSEN"), "default");
}

TEST_F(EditorStatisticsTest, WithoutATrackerPagesSendNothing)
{
    // Switched off before the hub is built, so the page goes through a full session with a changed
    // value and still has no tracker to send to.
    m_product->SetBool(Tracking::Settings::KEY_STATISTICS, false);
    const auto hub = MakeHub();
    auto& audio = Converter::AudioEffectsStatisticsHandler::GetInstance();
    audio.OnTabOpened();
    audio.SetVolume(3);
    audio.OnTabClosed();
    EXPECT_TRUE(Events().empty());
}

TEST_F(UsageEventsTest, TheUpscalingWindowOfTheProgramReportsItsOpening)
{
    const auto hub = MakeHub();
    App::ApplicationContext top;
    auto interactor = InitAIUpscaling(top, nullptr, nullptr, true);
    ASSERT_TRUE(interactor);
    // Pending events are delivered before the count, so an opening that is reported through the
    // queue is included.
    QCoreApplication::processEvents();
    EXPECT_EQ(EventsNamed("UPSCALING_WINDOW_OPEN").size(), 1u);
    interactor.reset();
}

TEST_F(UsageEventsTest, UpscalingReportsTheFactorChosenLastAndTheFrameSizes)
{
    using Upscaling = Converter::AIUpscaling::Adapters::StatisticsHandler;
    const auto hub = MakeHub();
    auto& upscaling = Upscaling::GetInstance();
    QSize input(1920, 1080), output(7680, 4320);
    // The sizes are handed over as callbacks that read the locals by reference, so the handler
    // asks for them when an event is sent. Changing input further down is therefore enough to
    // change the next report.
    upscaling.SetFrameResolutions([&input] { return input; }, [&output] { return output; });
    upscaling.OnShowWindow();
    upscaling.OnAddFile();
    upscaling.OnUpscalingStarted();  // no factor pressed
    upscaling.OnX8UpscaleRequested();
    upscaling.OnUpscalingStarted();
    upscaling.OnUpscalingSuccessCompleted();
    // The factor is chosen and then the file is deleted, which must forget it. The next start
    // therefore reports x2, not x4.
    upscaling.OnX4UpscaleRequested();
    upscaling.OnDeleteClicked();
    input = QSize(640, 360);
    upscaling.OnUpscalingStarted();
    upscaling.OnUpscaleStopRequested();
    upscaling.OnCloseWindow();
    // The handler is a singleton and outlives this test. Without clearing the callbacks it would
    // keep references to input and output after they are gone.
    upscaling.SetFrameResolutions({}, {});

    const std::vector<Event> starts = EventsNamed("UPSCALING_START");
    // The three starts cover no factor chosen, a chosen factor, and a factor forgotten with its
    // file. The first and the last both fall back to x2.
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].Param("MULTI"), "x2");
    EXPECT_EQ(starts[1].Param("MULTI"), "x8");
    EXPECT_EQ(starts[1].Param("RESOLUTION_WIDTH"), "1920");
    EXPECT_EQ(starts[1].Param("RESOLUTION_HEIGHT"), "1080");
    EXPECT_EQ(starts[2].Param("MULTI"), "x2");  // the file was deleted since
    // 640 and not 1920: the size is read at each start instead of being remembered from the first.
    EXPECT_EQ(starts[2].Param("RESOLUTION_WIDTH"), "640");
    const std::vector<Event> success = EventsNamed("UPSCALING_SUCCESS");
    ASSERT_EQ(success.size(), 1u);
    // Success reports the size of the result, 7680, where a start reports the size of the source.
    // The factor is not repeated in it.
    EXPECT_EQ(success[0].Param("RESOLUTION_WIDTH"), "7680");
    EXPECT_EQ(success[0].Param("MULTI"), "<absent>");
    for (const char* name : {"UPSCALING_WINDOW_OPEN", "UPSCALING_ADD_FILE", "UPSCALING_STOPPED", "UPSCALING_WINDOW_CLOSED"})
        EXPECT_EQ(EventsNamed(name).size(), 1u) << name;
}

TEST_F(UsageEventsTest, WithoutATrackerUpscalingSendsNothing)
{
    m_product->SetBool(Tracking::Settings::KEY_STATISTICS, false);
    const auto hub = MakeHub();
    auto& upscaling = Converter::AIUpscaling::Adapters::StatisticsHandler::GetInstance();
    upscaling.OnShowWindow();
    upscaling.OnUpscalingStarted();
    EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace Tavrin::Test

namespace Tavrin::Test {
namespace {

class TrimStatisticsTest : public UsageEventsTest {
protected:
    // Builds a trim handler with fixed answers: the file length in microseconds, by default 95.5
    // seconds, and the save mode, where 0 is reported as ONE_FILE and 1 as SEPARATE_FILES. The
    // clock reads m_now through this, so a test moves time by assigning it, and the handler must
    // not outlive the fixture.
    Converter::Adapters::StatisticsHandler MakeTrim(std::int64_t durationUs = 95500000, int saveMode = 0)
    {
        Converter::Adapters::StatisticsHandler::Sources sources;
        sources.destinationDuration = [durationUs] { return durationUs; };
        sources.intervalsSaveMode = [saveMode] { return saveMode; };
        sources.clock = [this] { return m_now; };
        return Converter::Adapters::StatisticsHandler(std::move(sources));
    }
    std::int64_t m_now = 0;
};

TEST_F(TrimStatisticsTest, AZoomOnlySessionIsSentWithItsLengthAndZeroCounts)
{
    const auto hub = MakeHub();
    auto trim = MakeTrim();
    trim.CutSessionStart();
    // The only action of the session. A zoom is enough for the event to be sent, although it
    // raises none of the counters.
    trim.OnZoomChanged();
    m_now = 12500000;
    trim.CutSessionEnd();
    const std::vector<Event> events = EventsNamed("TRIM_CLOSED");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Param("SCALE_CHANGED"), "YES");
    // 95.5 and 12.5 seconds are both cut to whole seconds, giving 95 and 12.
    EXPECT_EQ(events[0].Param("FILE_DURATION"), "95");
    EXPECT_EQ(events[0].Param("SESSION_DURATION"), "12");
    // Counters that stayed at zero are still sent as "0", so the event has the same keys however
    // little was done.
    for (const char* key : {"MARKER_FROM_PANEL_ADDED", "MARKER_FROM_TIMELINE_ADDED", "MARKER_DELETED", "FRAGMENTS_DELETED",
                            "FRAGMENTS_SAVED", "RESET_CLICKED"})
        EXPECT_EQ(events[0].Param(key), "0") << key;
    EXPECT_EQ(events[0].Param("SAVING_OPTION"), "ONE_FILE");
    EXPECT_EQ(events[0].Param("CHANGES_APPLIED"), "NO");
}

TEST_F(TrimStatisticsTest, NothingCountableSendsNothingEvenInFullScreen)
{
    const auto hub = MakeHub();
    auto trim = MakeTrim();
    trim.CutSessionStart();
    // Neither full screen nor a changed number of intervals counts as an action, so together they
    // must not cause an event. The call is static and goes to the class, not to this handler.
    Converter::Adapters::StatisticsHandler::FullScreenChanged(true);
    trim.OnCutIntervalsChanged(3);
    trim.CutSessionEnd();
    EXPECT_TRUE(EventsNamed("TRIM_CLOSED").empty());
}

TEST_F(TrimStatisticsTest, TheLatestErasedIntervalsAreReportedUpToFiftyAndResetsAreCounted)
{
    const auto hub = MakeHub();
    auto trim = MakeTrim(10000000, 1);
    trim.CutSessionStart();
    // This list is replaced by the next one, not added to: the count below is 60 and not 61, and
    // the first fragment starts at 0 and not at 1.
    trim.OnIntervalsErased({{1000000, 2000000}});
    std::vector<Converter::Adapters::StatisticsHandler::Interval> sixty;
    // Interval i runs from 10 * i + 0.9 to 10 * i + 5.9 seconds, so cutting and rounding give
    // different results. Fragment 1 is i = 0, reported as 0 to 5; fragment 50 is i = 49 and starts
    // at 490.9, reported as 490.
    for (int i = 0; i < 60; ++i)
        sixty.emplace_back(std::int64_t(i) * 10000000 + 900000, std::int64_t(i) * 10000000 + 5900000);
    trim.OnIntervalsErased(sixty);
    trim.OnReset();
    trim.OnReset();
    trim.CutSessionEnd();
    const std::vector<Event> events = EventsNamed("TRIM_CLOSED");
    ASSERT_EQ(events.size(), 1u);
    // The total is not limited, although the start and end keys stop at fragment 50.
    EXPECT_EQ(events[0].Param("FRAGMENTS_DELETED"), "60");
    EXPECT_EQ(events[0].Param("DELETED_FRAGMENT_START_1"), "0");
    EXPECT_EQ(events[0].Param("DELETED_FRAGMENT_END_1"), "5");
    EXPECT_EQ(events[0].Param("DELETED_FRAGMENT_START_50"), "490");
    EXPECT_EQ(events[0].Param("DELETED_FRAGMENT_START_51"), "<absent>");
    EXPECT_EQ(events[0].Param("RESET_CLICKED"), "2");
    EXPECT_EQ(events[0].Param("SAVING_OPTION"), "SEPARATE_FILES");

    trim.CutSessionStart();  // the next session starts from nothing
    // One countable action is needed for the session to be sent at all; with it, the zero count
    // and the absent fragment keys can be checked.
    trim.OnAddCutMarkerFromPanel();
    trim.CutSessionEnd();
    ASSERT_EQ(EventsNamed("TRIM_CLOSED").size(), 2u);
    EXPECT_EQ(EventsNamed("TRIM_CLOSED")[1].Param("FRAGMENTS_DELETED"), "0");
    EXPECT_EQ(EventsNamed("TRIM_CLOSED")[1].Param("MARKER_FROM_PANEL_ADDED"), "1");
    EXPECT_EQ(EventsNamed("TRIM_CLOSED")[1].Param("DELETED_FRAGMENT_START_1"), "<absent>");
}

// One interface action of the hub and the event it writes; "<absent>" marks a key not sent.
struct InterfaceEvent {
    // Becomes the last part of the generated test name, so it must be unique in the list and hold
    // only letters, digits or underscores.
    std::string name;
    std::function<void(StatisticsHandler&)> act;
    std::string event;
    // Only the keys listed here are compared; a key the event carries beyond them does not fail
    // the test.
    std::map<std::string, std::string> params;
};

class InterfaceEventTest : public UsageEventsTest, public testing::WithParamInterface<InterfaceEvent> {};

TEST_P(InterfaceEventTest, TheEventCarriesThePartsKeysAndValues)
{
    const auto hub = MakeHub();
    GetParam().act(*hub);
    const std::vector<Event> events = EventsNamed(GetParam().event);
    // The action must write its event exactly once; other kinds of events are not looked at.
    ASSERT_EQ(events.size(), 1u);
    for (const auto& [key, value] : GetParam().params)
        EXPECT_EQ(events[0].Param(key), value) << key;
}

// Input the hub does not know still sends its event, with an empty key: tab 6 and tab -1 lie
// outside the named tabs, of which 2 gives VIDEO and 5 gives CUSTOM. Rows with "<absent>" make
// sure that a similar key, such as ITEM_COUNT beside FILE_COUNT, is not sent too. In the dialog
// rows the first argument is the answer and the second tells that it came by default, so false and
// true give NOT_APPLY_DEFAULT.
INSTANTIATE_TEST_SUITE_P(
    Actions, InterfaceEventTest,
    testing::Values(
        InterfaceEvent{"VideoTab", [](StatisticsHandler& h) { h.TrackPresetsTabClicked(2); }, "PRESETS_TAB_CLICKED",
                       {{"VIDEO", "YES"}, {"TAB", "<absent>"}}},
        InterfaceEvent{"CustomTab", [](StatisticsHandler& h) { h.TrackPresetsTabClicked(5); }, "PRESETS_TAB_CLICKED",
                       {{"CUSTOM", "YES"}}},
        InterfaceEvent{"UnknownTab", [](StatisticsHandler& h) { h.TrackPresetsTabClicked(6); }, "PRESETS_TAB_CLICKED",
                       {{"", "YES"}}},
        InterfaceEvent{"NegativeTab", [](StatisticsHandler& h) { h.TrackPresetsTabClicked(-1); }, "PRESETS_TAB_CLICKED",
                       {{"", "YES"}}},
        InterfaceEvent{"FolderWithSubfolders", [](StatisticsHandler& h) { h.TrackFolderAdded(12, true); }, "FOLDER_ADDED",
                       {{"FILE_COUNT", "12"}, {"SUBFOLDER", "YES"}, {"ITEM_COUNT", "<absent>"}, {"SUBFOLDERS", "<absent>"}}},
        InterfaceEvent{"FlatFolder", [](StatisticsHandler& h) { h.TrackFolderAdded(0, false); }, "FOLDER_ADDED",
                       {{"FILE_COUNT", "0"}, {"SUBFOLDER", "NO"}}},
        InterfaceEvent{"TrimTool", [](StatisticsHandler& h) { h.TrackToolsMenuClicked("$$FILTER_CUT_CONTROLLER$$"); },
                       "TOOLS_CLICKED", {{"TRIM_TAB", "YES"}}},
        InterfaceEvent{"SubtitlesTool", [](StatisticsHandler& h) { h.TrackToolsMenuClicked("$$GUI_EFFECT_SUBTITLES"); },
                       "TOOLS_CLICKED", {{"SUBTITLES_TAB", "YES"}}},
        InterfaceEvent{"AdjustColoursTool", [](StatisticsHandler& h) { h.TrackToolsMenuClicked("$$GUI_EFFECT_ADJUST_COLORS$$"); },
                       "TOOLS_CLICKED", {{"ADJUSTMENTS_TAB", "YES"}}},
        InterfaceEvent{"WatchFolderTool", [](StatisticsHandler& h) { h.TrackToolsMenuClicked("WATCH_FOLDER_TOOLS_ACTION"); },
                       "TOOLS_CLICKED", {{"WF_CLICKED", "YES"}}},
        InterfaceEvent{"UnknownTool", [](StatisticsHandler& h) { h.TrackToolsMenuClicked("$$GUI_EFFECT_CAPTIONS$$"); },
                       "TOOLS_CLICKED", {{"", "YES"}}},
        InterfaceEvent{"UpscalingRemoved", [](StatisticsHandler& h) { h.TrackEffectRemoved("Upscaling"); },
                       "UNDO_EFFECTS_MAIN_WINDOW", {{"EFFECT_UPSCALE", "YES"}, {"EFFECT", "<absent>"}}},
        InterfaceEvent{"RotationRemoved", [](StatisticsHandler& h) { h.TrackEffectRemoved("TransformVideo"); },
                       "UNDO_EFFECTS_MAIN_WINDOW", {{"ROTATE_REMOVE", "YES"}}},
        InterfaceEvent{"EditorWithSample", [](StatisticsHandler& h) { h.TrackShowPlayer(true, true); }, "EDITOR_LAUNCH",
                       {{"TEST_FILE_LAUNCH", "YES"}}},
        InterfaceEvent{"EditorWithoutSample", [](StatisticsHandler& h) { h.TrackShowPlayer(true, false); }, "EDITOR_LAUNCH",
                       {{"TEST_FILE_LAUNCH", "<absent>"}}},
        InterfaceEvent{"QualityEditorOfARemovedItem", [](StatisticsHandler& h) { h.TrackQualityEditorOpened(4242); },
                       "MAIN_WINDOW_FILE_SIZE_CHANGE", {{"SHOWN", "YES"}, {"DIALOG_TYPE", ""}}},
        InterfaceEvent{"DiscardAnsweredByDefault", [](StatisticsHandler& h) { h.TrackApplyEffectDialogShown(false, true); },
                       "EFFECT_DISCARD_DIALOG_CLOSE", {{"EFFECT_DISCARD_DIALOG_RESPONSE", "NOT_APPLY_DEFAULT"}}},
        InterfaceEvent{"ApplyChosen", [](StatisticsHandler& h) { h.TrackApplyEffectDialogShown(true, false); },
                       "EFFECT_DISCARD_DIALOG_CLOSE", {{"EFFECT_DISCARD_DIALOG_RESPONSE", "APPLY"}}}),
    [](const testing::TestParamInfo<InterfaceEvent>& row) { return row.param.name; });

TEST_F(UsageEventsTest, OpeningThePlayerForPlaybackSendsNoEditorLaunch)
{
    const auto hub = MakeHub();
    // The first argument decides whether this counts as opening the editor. With false nothing is
    // sent, even though the second is true, which in the table above adds TEST_FILE_LAUNCH.
    hub->TrackShowPlayer(false, true);
    EXPECT_TRUE(EventsNamed("EDITOR_LAUNCH").empty());
}

// A message-screen manager whose strategies record what reaches them.
class RecordingNags : public App::NagScreen::IManager {
public:
    // Stands for the manager's own way of showing a screen. It displays nothing, but notes the
    // trigger and how many events had been written by then, which reveals whether the hub reports
    // before or after calling it.
    struct Show : App::NagScreen::IShowStrategy {
        void Place(QWidget&) override {}
        int ShowNag(const QString& trigger, QDialog&) override
        {
            shown.push_back(trigger);
            eventsWhenShown = events();
            // An arbitrary value that a wrapper would not return by chance, so finding it in the
            // caller proves that the result was passed through.
            return 7;
        }
        // Must be set before ShowNag runs, since calling an empty std::function throws;
        // NagHelpersTest does so in its constructor.
        std::function<std::size_t()> events;
        std::vector<QString> shown;
        std::size_t eventsWhenShown = 0;
    };
    // Notes each action as the screen's id, a slash and what was asked for, and returns true. The
    // comma operator lets one return statement do both.
    struct Actions : App::NagScreen::IActionStrategy {
        bool OpenUrl(const Context& c, const QUrl& url) override { return runs.push_back(c.nagId + "/url " + url.toString()), true; }
        bool OpenUrlKey(const Context& c, const QString& key) override { return runs.push_back(c.nagId + "/key " + key), true; }
        bool PerformCustomAction(const Context& c, const QString& name, const QVariant&) override
        {
            return runs.push_back(c.nagId + "/" + name), true;
        }
        std::vector<QString> runs;
    };
    bool show(const QString&) override { return false; }
    bool isTriggerAvailable(const QString&) const override { return false; }
    void refresh() override {}
    std::shared_ptr<App::NagScreen::IShowStrategy> GetShowStrategy() const override { return showStrategy; }
    void SetShowStrategy(std::shared_ptr<App::NagScreen::IShowStrategy> s) override { showStrategy = std::move(s); }
    std::shared_ptr<App::NagScreen::IActionStrategy> GetActionStrategy() const override { return actionStrategy; }
    void SetActionStrategy(std::shared_ptr<App::NagScreen::IActionStrategy> s) override { actionStrategy = std::move(s); }
    bool isTriggerSwitchedOff(const QString& trigger) const override { return switchedOff.count(trigger) > 0; }

    // Keeps the first strategies under their own type, so a test can read their records and
    // compare pointers even after the hub has put wrappers in their place.
    std::shared_ptr<Show> originalShow = std::make_shared<Show>();
    std::shared_ptr<Actions> originalActions = std::make_shared<Actions>();
    // Starts out as the original strategy. Members are initialised in the order they are declared,
    // so originalShow and originalActions must stay above these two.
    std::shared_ptr<App::NagScreen::IShowStrategy> showStrategy = originalShow;
    std::shared_ptr<App::NagScreen::IActionStrategy> actionStrategy = originalActions;
    std::set<QString> switchedOff;
};

class NagHelpersTest : public UsageEventsTest {
protected:
    // Lets the recording strategy count the events written so far. The callback holds this, which
    // is valid as long as screens are shown only from within a test body.
    NagHelpersTest() { m_nags->originalShow->events = [this] { return Events().size(); }; }
    // Builds a hub like the other tests do, but with the recording manager among its services,
    // which gives the hub strategies to wrap.
    std::unique_ptr<StatisticsHandler> MakeHubWithNags()
    {
        StatisticsHandler::Services services = Services();
        services.nags = m_nags;
        return std::make_unique<StatisticsHandler>(m_items, ioPath(),
                                                   std::make_shared<FixedLaunchType>(App::ILaunchTypeProcessor::Regular), services);
    }
    std::shared_ptr<RecordingNags> m_nags = std::make_shared<RecordingNags>();
};

TEST_F(NagHelpersTest, AScreenIsToldBeforeItShowsAndItsSwitchingOffAfter)
{
    // Set in advance to stand for a user who switches the screen off while it is open.
    m_nags->switchedOff.insert("app_close");
    const auto hub = MakeHubWithNags();
    ASSERT_NE(m_nags->GetShowStrategy(), m_nags->originalShow) << "wrapped while statistics run";
    // Counted after the hub is built, so that events it may have written by then do not disturb
    // the positions checked below.
    const std::size_t before = Events().size();
    QDialog screen;
    EXPECT_EQ(m_nags->GetShowStrategy()->ShowNag("app_close", screen), 7) << "the wrapped strategy's result";
    EXPECT_EQ(m_nags->originalShow->shown, std::vector<QString>{"app_close"});
    EXPECT_EQ(m_nags->originalShow->eventsWhenShown, before + 1) << "NAG_SHOW is written before the screen shows";
    const std::vector<Event> events = Events();
    // Exactly two events were added: one for the showing and one for the switching off.
    ASSERT_EQ(events.size(), before + 2);
    EXPECT_EQ(events[before].name, "NAG_SHOW");
    EXPECT_EQ(events[before].Param("NAG_ID"), "app_close");
    EXPECT_EQ(events[before + 1].name, "NAG_DONT_SHOW_CLICK");
    EXPECT_EQ(events[before + 1].Param("NAG_ID"), "app_close");

    // This trigger is not in switchedOff, so it adds a second NAG_SHOW but no further
    // NAG_DONT_SHOW_CLICK.
    m_nags->GetShowStrategy()->ShowNag("nps", screen);
    EXPECT_EQ(EventsNamed("NAG_SHOW").size(), 2u);
    EXPECT_EQ(EventsNamed("NAG_DONT_SHOW_CLICK").size(), 1u) << "a screen still on is not switched off";
}

TEST_F(NagHelpersTest, AnEmailSignUpIsToldAndEveryActionStillRuns)
{
    const auto hub = MakeHubWithNags();
    // Both actions must reach the original strategy, but only collectEmail is reported. Its event
    // carries the fixed link id EmailSendUrl and no target, as there is no link to read one from.
    EXPECT_TRUE(m_nags->GetActionStrategy()->PerformCustomAction({"nps"}, "collectEmail", {}));
    EXPECT_TRUE(m_nags->GetActionStrategy()->PerformCustomAction({"nps"}, "close", {}));
    EXPECT_EQ(m_nags->originalActions->runs, (std::vector<QString>{"nps/collectEmail", "nps/close"}));
    const std::vector<Event> clicks = EventsNamed("NAG_LINK_CLICK");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Param("NAG_ID"), "nps");
    EXPECT_EQ(clicks[0].Param("NAG_LINK_ID"), "EmailSendUrl");
    EXPECT_EQ(clicks[0].Param("TARGET_URL"), "<absent>");
}

TEST_F(NagHelpersTest, TheManagerGetsItsOwnStrategiesBackWhenTheHubGoes)
{
    // The hub is built and destroyed at once. The pointers must then be the very same originals,
    // since a wrapper left behind would still be called by the manager after its hub is gone.
    MakeHubWithNags().reset();
    EXPECT_EQ(m_nags->GetShowStrategy(), m_nags->originalShow);
    EXPECT_EQ(m_nags->GetActionStrategy(), m_nags->originalActions);
}

TEST_F(NagHelpersTest, WithStatisticsOffTheStrategiesAreLeftAlone)
{
    m_product->SetBool("sendStatistics", false);
    const auto hub = MakeHubWithNags();
    // Comparing pointers shows that nothing was wrapped at all, not merely that a wrapper stayed
    // silent.
    EXPECT_EQ(m_nags->GetShowStrategy(), m_nags->originalShow);
    EXPECT_EQ(m_nags->GetActionStrategy(), m_nags->originalActions);
}

}  // namespace
}  // namespace Tavrin::Test
