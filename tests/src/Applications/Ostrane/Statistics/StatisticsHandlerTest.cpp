/*
 * Checks the events that the statistics hub records over its life, from the crashed sessions and
 * the start to the end of the session. A typical test sets up settings and items, builds the hub,
 * calls one of its Track methods with an item's uid or a set of run parameters, and then looks the
 * event up in the recorded file. Further tests cover the comparison of a user preset with its
 * base, and the main window and player counters. Those counters are process-wide objects that keep
 * their state between tests, so the tests clear them before counting.
 */
#include "StatisticsFixture.h"

#include "App/Tracking/ApplicationTrackerFactory.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Conf/Preset.h"
#include "Proc/ProcessingError.h"
#include "Proc/Settings/SettingsEffectColorFilter.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectDenoiseChromaLuma.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Proc/Settings/SettingsSubtitleMixer.h"
#include "Proc/Settings/SettingsSubtitleSoft.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Statistics/Fillers/CustomPresetSettingsFiller.h"
#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/PlayerStatisticsHandler.h"
#include "support/MediaFixture.h"

#include <QCoreApplication>

#include <functional>
#include <map>
#include <thread>

namespace Tavrin::Test {
namespace {

using Tracking::GeneralTavrinTracker;

class StatisticsHandlerTest : public StatisticsFixture {
protected:
    // The factory's state is static and would outlast this test, so it is reset for the next one.
    ~StatisticsHandlerTest() override { Tracking::ApplicationTrackerFactory::reset(); }

    // Extracts the stream information before the item is used, since the tests read codecs and
    // edit streams from it. Adding it to m_items lets the hub find it by uid.
    std::shared_ptr<DataItem> LoadedItem(Media media)
    {
        auto item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(media)), VideoPreset());
        item->ExtractStreamsInfo();
        m_items.items.push_back(item);
        return item;
    }
};

// A crashed session is reported under its own id and not under that of the running session, which
// appears first on the start event.
TEST_F(StatisticsHandlerTest, TwoCrashedSessionsAreReportedInOrderBeforeTheStart)
{
    // Filled before the hub is made, because the crash reports are already recorded when its
    // constructor returns.
    m_runledger->bad = {"dead-1", "dead-2"};
    const auto hub = MakeHub();
    const std::vector<Event> events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, GeneralTavrinTracker::APP_FAILED);
    EXPECT_EQ(events[0].Param("SID"), "dead-1");
    // The key is sent with an empty value; a key left out would give "<absent>" and fail here.
    EXPECT_EQ(events[0].Param("EXCEPTION_TYPE"), "");
    EXPECT_EQ(events[0].Param("APP_LANGUAGE"), "en");
    EXPECT_EQ(events[1].name, GeneralTavrinTracker::APP_FAILED);
    EXPECT_EQ(events[1].Param("SID"), "dead-2");
    EXPECT_EQ(events[2].name, GeneralTavrinTracker::APP_EVERY_START);
    EXPECT_EQ(events[2].Param("SID"), "current-session");
}

// The comparison covers the whole list of names, so an ordinary start recorded next to the first
// one would fail. For the country just the presence of the key is checked, not its value.
TEST_F(StatisticsHandlerTest, AFirstLaunchSendsOnlyTheFirstStart)
{
    const auto hub = MakeHub(App::ILaunchTypeProcessor::FirstLaunch);
    EXPECT_EQ(Names(), std::vector<std::string>{GeneralTavrinTracker::APP_FIRST_START});
    EXPECT_NE(Find(GeneralTavrinTracker::APP_FIRST_START)->Param("COUNTRY_NAME"), "<absent>");
}

TEST_F(StatisticsHandlerTest, TheEndOfTheSessionIsReportedWhenTheHubGoes)
{
    m_application->SetInt(Settings::appWindowGeometryFixW, 1500);
    // Builds the hub and destroys it in one statement, so the list holds the start followed by
    // everything that is sent on the way out, in that order.
    MakeHub().reset();
    EXPECT_EQ(Names(), (std::vector<std::string>{GeneralTavrinTracker::APP_EVERY_START, "WINDOW_SIZE", "SESSION_ENDED",
                                                 GeneralTavrinTracker::APP_EXIT}));
    // The size comes from the fixture's fixed monitor and not from the stored window width of
    // 1500; the build number below comes from the ini file.
    EXPECT_EQ(Find("WINDOW_SIZE")->Param("MONITOR_WIDTH_HEIGHT"), "1920x1080");
    EXPECT_EQ(Find("SESSION_ENDED")->Param("BUILD_VERSION"), "7.7");
    EXPECT_EQ(Find("SESSION_ENDED")->Param("DURATION"), "0");
}

class WindowWidthTest : public StatisticsFixture, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(WindowWidthTest, AWideWindowCountsAsCustomSize)
{
    m_application->SetInt(Settings::appWindowGeometryFixW, GetParam().first);
    // Passes a null launch type, which the constructor has to accept. The list may therefore hold
    // other events, so the test searches for WINDOW_SIZE and does not rely on its position.
    std::make_unique<StatisticsHandler>(m_items, ioPath(), nullptr, Services()).reset();
    const std::vector<Event> events = Events();
    const auto size = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.name == "WINDOW_SIZE"; });
    ASSERT_NE(size, events.end());
    EXPECT_EQ(size->Param("CUSTOM_SIZE"), GetParam().second);
}

// The limit lies at 1280: 1279 gives "NO" and 1280 gives "YES". A width of 0 gives "NO" as well.
INSTANTIATE_TEST_SUITE_P(Widths, WindowWidthTest,
                         ::testing::Values(std::make_pair(1279, "NO"), std::make_pair(1280, "YES"), std::make_pair(0, "NO")));

// The three conditions for recording. Each row of the suite closes one of them and leaves the
// other two open, so a failure points at that gate.
struct Gate {
    const char* name;
    bool customizationDisables;
    bool userAllows;
    bool trackerPresent;
};
class GateTest : public StatisticsFixture, public ::testing::WithParamInterface<Gate> {};

TEST_P(GateTest, AClosedGateSendsNothingAtAllButTheLaunchCountStillGrows)
{
    // Replaces the fixture's customization, which allows statistics, with one that forbids them.
    // This has to come before MakeHub, where the services are put together.
    if (GetParam().customizationDisables) {
        QFile ini(m_dir.filePath("off.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Features]\nIsStatisticsDisabled=true\n");
        ini.close();
        m_customization = std::make_shared<App::CustomizationManager>(ioPath::from(m_dir.filePath("off.ini")));
    }
    // The user's consent is read from the product settings, not from the application settings.
    m_product->SetBool(Tracking::Settings::KEY_STATISTICS, GetParam().userAllows);
    if (!GetParam().trackerPresent)
        m_recorder.reset();
    // With open gates a crashed session and a ready item would both give the hub something to
    // report, so an empty file below is a real result.
    m_runledger->bad = {"dead"};
    auto item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(Media::Mp4)), VideoPreset());
    item->SetStatus(DataItemStatusReady);
    m_items.items.push_back(item);
    {
        // The hub lives in a scope of its own, so that it is destroyed before the file is read.
        // The events for the end of the session would be found too if they were sent.
        auto hub = MakeHub();
        EXPECT_FALSE(hub->GetTracker());
        hub->TrackItemChanged(item->GetUid(), false, false);
        StatisticsHandler::TranscodingStatisticParameters run;
        hub->TrackConvertStarted(run);
        hub->TrackAllTranscodingFinish(run);
        // The main window counters are reached through their own global instance, so they are
        // given something to send as well.
        Converter::MainWindowStatisticsHandler::GetInstance().OnAdd(Converter::MainWindowStatisticsHandler::AddVideo);
        Converter::MainWindowStatisticsHandler::GetInstance().SendStatistics();
    }
    EXPECT_TRUE(Events().empty());

    // The launch counter does not look at the statistics switch.
    auto settings = std::make_shared<MapSettings>();
    // The stored count is 6, so this launch must be the seventh, both in the counter and in the
    // settings it writes back.
    settings->SetInt64(Converter::AppLaunchCounter::KEY, 6);
    // The suite runs this body once per row, but the counter is one object for the whole process.
    // The static flag lets just the first row initialise and check it.
    static bool counted = false;  // one process-wide counter: counted once per program
    if (!counted) {
        counted = true;
        EXPECT_EQ(Converter::AppLaunchCounter::Initialize(settings).GetTotalLaunchCount(), 7u);
        EXPECT_EQ(settings->GetInt64(Converter::AppLaunchCounter::KEY, 0), 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Gates, GateTest,
                         ::testing::Values(Gate{"UserSaysNo", false, false, true}, Gate{"CustomizationOff", true, true, true},
                                           Gate{"NoTracker", false, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The error's code is reported by its name and the engine's text is passed on unchanged.
TEST_F(StatisticsHandlerTest, AFailedItemReportsItsErrorNameAndTheEnginesDescription)
{
    auto hub = MakeHub();
    auto item = LoadedItem(Media::Mp4);
    // Both the error and the status are set before the hub is told, because the call passes the
    // uid and the hub looks up the item to see what happened.
    item->SetProcessingError(Proc::ProcessingError(Proc::NOT_ENOUGH_DISK_SPACE, "No space left on /out"));
    item->SetStatus(DataItemStatusConversionError);
    hub->TrackItemChanged(item->GetUid(), false, false);
    const Event* failed = Find("CONVERTING_FAILED");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->Param("ERROR_CODE"), "NOT_ENOUGH_DISK_SPACE");
    EXPECT_EQ(failed->Param("ERROR_DESCRIPTION"), "No space left on /out");
    EXPECT_EQ(failed->Param("INPUT_VIDEO_CODEC_0"), "h264");
    // No output exists for a failed item, so this codec has to come from the item's preset, while
    // the input codec comes from the loaded file.
    EXPECT_EQ(failed->Param("OUTPUT_VIDEO_CODEC"), "h264");
    EXPECT_EQ(failed->Param("ACCELERATION_FLAG"), "NONE");
    // No output file: no file keys.
    EXPECT_EQ(failed->Param("OUTPUT_DURATION"), "<absent>");
}

TEST_F(StatisticsHandlerTest, AConvertedItemReportsItsSourceAndOutputFilesOnce)
{
    auto hub = MakeHub();
    auto item = LoadedItem(Media::Mp4);
    // An existing media file plays the part of the result, so its duration and frame rate can be
    // read without converting anything.
    item->SetOutputPath(ioPath::from(MediaFixture::Path(Media::Mkv)));
    item->SetStatus(DataItemStatusFinished);
    hub->TrackItemChanged(item->GetUid(), false, false);
    // The same finished item is announced twice, and the count below must stay at 1.
    hub->TrackItemChanged(item->GetUid(), false, false);
    const std::vector<std::string> names = Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "CONVERTING_SUCCESS"), 1);
    const Event* success = Find("CONVERTING_SUCCESS");
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->Param("INPUT_DURATION"), "1");
    EXPECT_EQ(success->Param("OUTPUT_DURATION"), "1");
    EXPECT_EQ(success->Param("INPUT_FRAME_RATE"), "25.000000");  // the reference stream is the video
    EXPECT_EQ(success->Param("OUTPUT_FRAME_RATE"), "25.000000");
    EXPECT_EQ(success->Param("INPUT_AUDIO_CODEC_0"), "aac");
    EXPECT_EQ(success->Param("OUTPUT_QUALITY"), "NONE");
    EXPECT_NE(success->Param("INPUT_SIZE"), "<absent>");
    // A success carries no error key at all, as opposed to an empty one.
    EXPECT_EQ(success->Param("ERROR_CODE"), "<absent>");
}

// The edits a converted item carries, as its success event reports them; "<absent>" marks a
// key not sent.
struct CarriedEdits {
    const char* name;
    // Applied to an item that is already loaded, since the edits are attached to its video and
    // audio streams.
    std::function<void(DataItem&)> edit;
    std::map<std::string, std::string> params;
};
class EffectsTest : public StatisticsHandlerTest, public ::testing::WithParamInterface<CarriedEdits> {};

// Compares just the keys that the row lists, so a row may leave out keys that do not matter to it.
// The key is printed on failure because one row checks several.
TEST_P(EffectsTest, TheSuccessEventTellsWhichEditsTheItemCarried)
{
    auto hub = MakeHub();
    auto item = LoadedItem(Media::Mp4);
    // The edit comes before the finished status and the call to the hub, so the event is built
    // from an item that already carries it.
    GetParam().edit(*item);
    item->SetStatus(DataItemStatusFinished);
    hub->TrackItemChanged(item->GetUid(), false, false);
    const Event* success = Find("CONVERTING_SUCCESS");
    ASSERT_NE(success, nullptr);
    for (const auto& [key, value] : GetParam().params)
        EXPECT_EQ(success->Param(key), value) << key;
}

// Needs an item with at least one video stream, because front on an empty list is undefined. Items
// from LoadedItem have had their streams extracted.
Proc::SettingsEditStream& FirstVideo(DataItem& item) { return *item.GetVideoEditStreams().front(); }

// The first row fixes what an untouched item reports: plain effects say "NO", while the colour
// looks, the subtitle encoding and the track count are left out. The later rows check that an edit
// turns on its own keys and, where listed, leaves its neighbours at "NO".
INSTANTIATE_TEST_SUITE_P(
    Edits, EffectsTest,
    ::testing::Values(
        CarriedEdits{"Nothing", [](DataItem&) {},
                     {{"EFFECT_CROP", "NO"}, {"EFFECT_STABILIZE", "NO"}, {"EFFECT_B&W", "NO"}, {"EFFECT_OMBRELUNE", "<absent>"},
                      {"EFFECT_WOOD", "<absent>"}, {"EFFECT_AUDIO_ADJUSTMENTS", "NO"}, {"EFFECT_CUT", "NO"},
                      {"EFFECT_SUBTITLE", "NO"}, {"SUBTITLE_ENCODING", "<absent>"}, {"EFFECT_SOFT_SUBTITLE", "NO"},
                      {"ADDED_SUBTITLE_TRACK_COUNT", "<absent>"}}},
        CarriedEdits{"CropAndImageWatermark",
                     [](DataItem& item) {
                         // Crop and watermark are added with the tag the interface uses for them.
                         // The image watermark must count as EFFECT_WATERMARK and not as
                         // EFFECT_CAPTIONS.
                         FirstVideo(item).AddSettings(std::make_shared<Proc::SettingsEffectCrop>(0, 0, 80, 60), "$$GUI_EFFECT_CROP$$");
                         FirstVideo(item).AddSettings(std::make_shared<Proc::SettingsWatermarkMixer>(), "$$GUI_EFFECT_WATERMARK$$");
                     },
                     {{"EFFECT_CROP", "YES"}, {"EFFECT_WATERMARK", "YES"}, {"EFFECT_CAPTIONS", "NO"}, {"EFFECT_ROTATE", "NO"}}},
        CarriedEdits{"OnlyDenoise",
                     [](DataItem& item) { FirstVideo(item).AddSettings(std::make_shared<Proc::SettingsEffectDenoiseChromaLuma>()); },
                     {{"EFFECT_VIDEO_ADJUSTMENTS", "YES"}, {"EFFECT_CROP", "NO"}}},
        CarriedEdits{"WoodLook",
                     [](DataItem& item) {
                         // Once a colour filter is present, both looks are reported: the chosen
                         // one as "YES" and the other as "NO". Without a filter neither key is
                         // sent, as the first row shows.
                         FirstVideo(item).AddSettings(
                             std::make_shared<Proc::SettingsEffectColorFilter>(Proc::SettingsEffectColorFilter::FILTER_WOOD));
                     },
                     {{"EFFECT_WOOD", "YES"}, {"EFFECT_OMBRELUNE", "NO"}}},
        CarriedEdits{"BurntInSubtitlesAndLouder",
                     [](DataItem& item) {
                         // The encoding is set in lower case and reported in upper case, "utf-8"
                         // becoming "UTF-8". The volume goes on the audio stream, so one event has
                         // to gather edits from two streams.
                         auto mixer = std::make_shared<Proc::SettingsSubtitleMixer>();
                         mixer->SetEncoding("utf-8");
                         mixer->SetStreamIndex(0);
                         FirstVideo(item).AddSettings(mixer);
                         item.GetAudioEditStreams().front()->AddSettings(std::make_shared<Proc::SettingsFilterAudioVolume>());
                     },
                     {{"EFFECT_SUBTITLE", "YES"}, {"SUBTITLE_ENCODING", "UTF-8"}, {"EFFECT_AUDIO_ADJUSTMENTS", "YES"}}},
        CarriedEdits{"AnyEncoding",
                     [](DataItem& item) {
                         // Leaves the encoding unset, which is reported as "AUTO" and not left
                         // out, because a subtitle is present.
                         auto mixer = std::make_shared<Proc::SettingsSubtitleMixer>();
                         mixer->SetStreamIndex(0);
                         FirstVideo(item).AddSettings(mixer);
                     },
                     {{"EFFECT_SUBTITLE", "YES"}, {"SUBTITLE_ENCODING", "AUTO"}}},
        CarriedEdits{"TwoAddedTracks",
                     [](DataItem& item) {
                         // Soft subtitles belong to the item and not to one of its streams. Two
                         // added tracks give the count "2".
                         auto soft = std::make_shared<Proc::SettingsSubtitleSoft>();
                         soft->AddTrack({"/tmp/a.srt", "en", ""});
                         soft->AddTrack({"/tmp/b.srt", "de", ""});
                         item.SetItemSettings(soft);
                     },
                     {{"EFFECT_SOFT_SUBTITLE", "YES"}, {"ADDED_SUBTITLE_TRACK_COUNT", "2"}}}),
    [](const auto& row) { return std::string(row.param.name); });

// A user preset made from the test preset, with its video codec node edited by the caller.
Conf::IPresetPtr UserPresetOf(const Conf::IPresetPtr& base, const std::function<void(Core::Property& videoCodec)>& edit)
{
    // Starts from the base's own tree, so the result differs from it just in the ids, the user
    // flag and whatever the caller edits.
    Core::Property root = base->GetRoot();
    root.SetChildT(Conf::IPreset::KEY_ID, std::string("user-1"));
    // Links the preset to its base, whose id is what the filler reports, not "user-1".
    root.SetChildT(Conf::IPreset::KEY_BASE_ID, base->GetId());
    root.SetChildT(Conf::IPreset::KEY_USER_PRESET, true);
    // Held by reference, so the caller's edit changes the tree that the preset is created from.
    // The first child is taken as the video stream, which fits the test preset.
    Core::Property& streams = root[Conf::IFormatFile::TAG_CONTAINER][Conf::IPreset::KEY_STREAMS];
    edit(streams.GetChild(0)[Conf::IPreset::KEY_FILTER_VIDEO_CODEC]);
    return Conf::Preset::Create(root);
}

TEST(CustomPresetSettingsFillerTest, OnlyWhatTheUserChangedIsReportedWithTheBasesId)
{
    const Conf::IPresetPtr base = VideoPreset();
    const Conf::IPresetPtr user = UserPresetOf(base, [](Core::Property& codec) {
        codec.SetChildT(Conf::IFormatCodec::TAG_BITRATE, std::int64_t{3000000});
        codec.SetChildT(Conf::IFormatCodec::TAG_MULTIPASS_ENCODING, std::int64_t{2});
    });
    std::map<std::string, std::string> params;
    Tracking::Fillers::CustomPresetSettingsFiller(user, base).appendParams(params);
    // Compares the whole map, so a setting reported without having been changed fails too. The
    // bitrate of 3000000 and the two passes are the only edits, next to the base's id.
    EXPECT_EQ(params, (std::map<std::string, std::string>{
                          {"PRESET_ID", base->GetId()}, {"VIDEO_BITRATE", "3000000"}, {"ENCODING_TYPE", "2"}}));
}

TEST(CustomPresetSettingsFillerTest, WithoutItsBaseNothingIsReported)
{
    const Conf::IPresetPtr user = UserPresetOf(VideoPreset(), [](Core::Property& codec) {
        codec.SetChildT(Conf::IFormatCodec::TAG_CODEC_ID, std::string("hevc"));
    });
    std::map<std::string, std::string> params;
    // The codec was changed, but with a null base there is nothing to compare it with, so not even
    // an id is added.
    Tracking::Fillers::CustomPresetSettingsFiller(user, nullptr).appendParams(params);
    EXPECT_TRUE(params.empty());
}

// What the item is given, a status and an error code, followed by the name and the description
// that the event should carry.
struct NotOpen {
    DataItemStatus status;
    Proc::TranscodingErrors code;
    const char* errorCode;
    const char* description;
};
class NotOpenTest : public StatisticsHandlerTest, public ::testing::WithParamInterface<NotOpen> {};

TEST_P(NotOpenTest, AFileThatCannotBeOpenedSaysWhy)
{
    auto hub = MakeHub();
    // Built by hand and not through LoadedItem, so no streams are extracted. The status and the
    // error are set directly, and the event's extension comes from the path.
    auto item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(Media::TextAsMp4)), VideoPreset());
    item->SetProcessingError(Proc::ProcessingError(GetParam().code, "engine says"));
    item->SetStatus(GetParam().status);
    m_items.items.push_back(item);
    hub->TrackItemChanged(item->GetUid(), false, false);
    const Event* event = Find("FILE_NOT_OPEN");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Param("ERROR_CODE"), GetParam().errorCode);
    EXPECT_EQ(event->Param("ERROR_DESCRIPTION"), GetParam().description);
    EXPECT_EQ(event->Param("FILE_EXTENSION"), ".mp4");
}

// A damaged file is reported as "DRM_FILE" without a description, although an error text was set.
// A file that cannot be opened gives "BAD_FILE" when the code says there was no error, and the
// code's own name otherwise, both with the engine's text.
INSTANTIATE_TEST_SUITE_P(Statuses, NotOpenTest,
                         ::testing::Values(NotOpen{DataItemStatusDamaged, Proc::CANT_OPEN_FILE, "DRM_FILE", "<absent>"},
                                           NotOpen{DataItemStatusCannotOpen, Proc::NO_TRANSCODING_ERROR, "BAD_FILE", "engine says"},
                                           NotOpen{DataItemStatusCannotOpen, Proc::UNKNOWN_FORMAT, "UNKNOWN_FORMAT", "engine says"}));

TEST_F(StatisticsHandlerTest, AStoppedPausedBatchSaysSo)
{
    auto hub = MakeHub();
    StatisticsHandler::TranscodingStatisticParameters run;
    // Set to different numbers so that the two counts cannot be mixed up in the event unnoticed.
    // The flags left alone, such as the preview one, are expected as "NO".
    run.addedItemsCount = 3;
    run.validCheckedItemsCount = 2;
    run.stopped = true;
    run.paused = true;
    hub->TrackAllTranscodingFinish(run);
    const Event* finish = Find("ALL_TRANSCODING_FINISH");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->Param("STOP"), "YES");
    EXPECT_EQ(finish->Param("PAUSE"), "YES");
    EXPECT_EQ(finish->Param("SUCCESS"), "NO");
    EXPECT_EQ(finish->Param("ADDED_COUNT"), "3");
    EXPECT_EQ(finish->Param("VALID_FILES_CHECKED"), "2");
    EXPECT_EQ(finish->Param("PREVIEW_CONVERSION"), "NO");
}

// Job type 2 is reported as a cut without conversion and not as a rotation, and the item count is
// left out for such a save.
TEST_F(StatisticsHandlerTest, ACutSaveStartReportsTheTrimAndTheAfterConversionMode)
{
    auto hub = MakeHub();
    // Set on the hub and not on the run, since the mode belongs to the program as a whole. The
    // value 1 is reported as "SHUTDOWN".
    hub->m_whenCompleteMode = 1;
    StatisticsHandler::TranscodingStatisticParameters save;
    save.convertFromTrim = 1;
    save.jobType = 2;
    hub->TrackConvertStarted(save);
    const Event* started = Find("CONVERT_STARTED");
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->Param("CONVERT_FROM_TRIM"), "YES");
    EXPECT_EQ(started->Param("CUT_NO_CONVERSION"), "YES");
    EXPECT_EQ(started->Param("ROTATE_NO_CONVERSION"), "NO");
    EXPECT_EQ(started->Param("ITEM_COUNT"), "<absent>");
    EXPECT_EQ(started->Param("AFTER_CONVERSION_MODE"), "SHUTDOWN");
}

// The hub is called from a second thread, and the event must be recorded later, from the event
// loop of the thread that runs the test.
TEST_F(StatisticsHandlerTest, AResultFromAnEngineThreadIsRecordedOnTheGuiThread)
{
    auto hub = MakeHub();
    auto item = LoadedItem(Media::Mp4);
    StatisticsHandler::TranscodingStatisticParameters result;
    result.itemUid = item->GetUid();
    result.success = true;
    std::thread engine([&] { hub->TrackTranscodingFinished(result); });
    // Joining first means the call has returned, so the missing event below shows that it was
    // queued and not that the thread was slow.
    engine.join();
    EXPECT_EQ(Find("CONVERTING_SUCCESS"), nullptr);
    // Runs the queued call. Until the event loop gets its turn, nothing is in the file.
    QCoreApplication::processEvents();
    EXPECT_NE(Find("CONVERTING_SUCCESS"), nullptr);
}

TEST_F(StatisticsHandlerTest, TheMainWindowEventCarriesWhatWasDoneSinceTheLastOne)
{
    using M = Converter::MainWindowStatisticsHandler;
    auto& window = M::GetInstance();
    // The instance is shared by the whole program, so counts from earlier tests have to go before
    // this one starts counting.
    window.Reset();
    auto hub = MakeHub();
    // Three removals without a reason and one after a reason has been set add up to the 4 in
    // FILES_REMOVED.
    for (int i = 0; i < 3; ++i)
        window.OnItemRemoved();
    window.SetReasonItemRemoved(M::RemoveSelected);
    window.OnItemRemoved();
    // No removal follows this reason, and the event must still name "REMOVE_SELECTED".
    window.SetReasonItemRemoved(M::CloseButton);
    // Twelve changes, from preset0 to preset11, against ten keys numbered from 1. The tenth key
    // therefore holds preset9, and an eleventh is not sent.
    for (int i = 0; i < 12; ++i)
        window.OnCurrentPresetChanged("preset" + std::to_string(i));
    // Two searches are made and the first one is kept.
    window.OnPresetSearched("first");
    window.OnPresetSearched("second");
    window.SendStatistics();
    window.SendStatistics();  // nothing new: nothing sent

    const std::vector<std::string> names = Names();
    ASSERT_EQ(std::count(names.begin(), names.end(), "MAIN_WINDOW"), 1);
    const Event* event = Find("MAIN_WINDOW");
    EXPECT_EQ(event->Param("FILES_REMOVED"), "4");
    EXPECT_EQ(event->Param("FILE_REMOVAL_OPTION"), "REMOVE_SELECTED");
    EXPECT_EQ(event->Param("ADD_MEDIA_CLICKED"), "NO");
    EXPECT_EQ(event->Param("SETTINGS_CLICKED"), "NO");
    EXPECT_EQ(event->Param("SELECT_ALL_FILES_CHECKED"), "0");
    EXPECT_EQ(event->Param("PRESET_CHANGED_10"), "preset9");
    EXPECT_EQ(event->Param("PRESET_CHANGED_11"), "<absent>");
    EXPECT_EQ(event->Param("PRESET_SEARCHED"), "first");
    // Sending without a hub must neither fail nor keep the counts for the next hub.
    hub.reset();
    window.OnAdd(M::AddVideo);
    window.SendStatistics();  // no tracker after the hub went: cleared, not sent
    EXPECT_EQ(window.GetRemovedFilesCount(), 0u);
}

}  // namespace
}  // namespace Tavrin::Test

namespace Tavrin::Test {
namespace {

// Drives the global player counters with a clock that the test moves by hand, so that durations
// are exact and do not depend on how fast the test runs.
class PlayerStatisticsTest : public StatisticsFixture {
protected:
    PlayerStatisticsTest()
    {
        // The lambda reads m_now through this fixture, so the time changes as soon as a test
        // changes the member.
        m_player.SetClock([this] { return m_now; });
        // Mode and sending are put into a known state first and the counters are cleared last,
        // because an earlier test may have left the shared instance in another mode or with
        // clicks.
        m_player.SetPlayerMode(Converter::PlayerStatisticsHandler::Player);
        m_player.SetSendStatistics(true);
        m_player.ClearStatistics();
    }
    // The instance outlives the fixture, and the clock refers to it. Left in place, it would read
    // a destroyed object at the next use.
    ~PlayerStatisticsTest() override { m_player.SetClock(nullptr); }

    Converter::PlayerStatisticsHandler& m_player = Converter::PlayerStatisticsHandler::GetInstance();
    std::int64_t m_now = 1000000;
};

TEST_F(PlayerStatisticsTest, APlayerSessionIsReportedWithItsClicksCappedAtFifty)
{
    // Needed for the session to be recorded at all, although the player is driven directly and the
    // hub is not used by name.
    auto hub = MakeHub();
    m_player.PlayerOpened(Converter::PlayerStatisticsHandler::Player);
    // Sixty clicks go in and the event says "50", so the count stops at the cap.
    for (int i = 0; i < 60; ++i)
        m_player.OnGotoPrevFrame();
    // Full screen is switched on and off again, and the event still says "YES": it tells whether
    // it was used at all, not the state at closing.
    m_player.OnSetFullscreen(true);
    m_player.OnSetFullscreen(false);
    // The clock counts microseconds: 2900000 are 2.9 seconds, reported as "2" because the fraction
    // is cut off and not rounded.
    m_now += 2900000;
    m_player.PlayerClosed();
    const Event* event = Find("PLAYER_LAUNCH");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Param("PREV_FRAME_CLICKED"), "50");
    EXPECT_EQ(event->Param("NEXT_FRAME_CLICKED"), "0");
    EXPECT_EQ(event->Param("FULL_SCREEN"), "YES");
    EXPECT_EQ(event->Param("SESSION_DURATION"), "2");
    // Closing the player clears the counters after the event is sent, so the next session starts
    // from "0".
    EXPECT_EQ(m_player.GetParameters().at("PREV_FRAME_CLICKED"), "0");
}

TEST_F(PlayerStatisticsTest, ClicksInAnotherModeAreNotCountedAndAClosedWindowThenSendsNothing)
{
    auto hub = MakeHub();
    m_player.PlayerOpened(Converter::PlayerStatisticsHandler::Player);
    m_player.OnPlayVideo();
    // Changes the mode while the window is open. The play click before it has been counted; the
    // one after it and the snapshot must not be.
    m_player.SetPlayerMode(Converter::PlayerStatisticsHandler::Editor);  // a trim session
    m_player.OnPlayVideo();
    m_player.SnapshotSaved();
    m_player.PlayerClosed();
    // Closing in the other mode sends nothing and does not clear the counters either, so the one
    // counted play click is still there below.
    EXPECT_EQ(Find("PLAYER_LAUNCH"), nullptr);
    EXPECT_EQ(m_player.GetParameters().at("PLAY_CLICKED"), "1");
    EXPECT_EQ(m_player.GetParameters().at("SCREENSHOT_CLICKED"), "NO");
}

}  // namespace
}  // namespace Tavrin::Test
