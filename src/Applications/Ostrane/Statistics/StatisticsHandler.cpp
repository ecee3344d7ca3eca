/*
 * Collects usage events and sends them through one tracker wrapper. Construction creates the
 * wrapper unless statistics are off, hands it to the page, player and window handlers and wraps
 * the message screen strategies; destruction detaches them again and sends the closing events. The
 * Track methods build a map of text parameters, attach fillers where an event needs item data, and
 * pass it on; without a tracker they send nothing. Items are looked up by uid when the event is
 * built. The two end-of-transcoding reports move themselves to the GUI thread.
 */
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

#include "App/Application.h"
#include "App/NagScreen/IManager.h"
#include "App/Customization/ConfigFile.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/LaunchType/ILaunchTypeProcessor.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/Settings/ISettingsManager.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "App/Tracking/ApplicationTrackerFactory.h"
#include "App/Tracking/Fillers/AcceleratorsPropertiesFiller.h"
#include "App/Tracking/Fillers/AppLanguageFiller.h"
#include "App/Tracking/Fillers/CommonFiller.h"
#include "App/Tracking/Fillers/CountryNameFiller.h"
#include "App/Tracking/Fillers/WorkStationFeaturesFiller.h"
#include "App/Tracking/HardwareId.h"
#include "App/Tracking/RunledgerInstance.h"
#include "ClientAPI/MediaSourceInfo.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/PresetKinds.h"
#include "Tracking/Runledger/IRunledger.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Statistics/Fillers/AfterConversionModeFiller.h"
#include "src/Applications/Ostrane/Statistics/Fillers/CustomPresetSettingsFiller.h"
#include "src/Applications/Ostrane/Statistics/Fillers/EffectsFiller.h"
#include "src/Applications/Ostrane/Statistics/Fillers/InputInfoFiller.h"
#include "src/Applications/Ostrane/Statistics/Fillers/PresetParamsFiller.h"
#include "src/Applications/Ostrane/Statistics/Fillers/SessionInfoFiller.h"
#include "src/Applications/Ostrane/Statistics/Fillers/UsedAccelerationFiller.h"
#include "src/Applications/Ostrane/Statistics/Editor/AudioEffectsStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/CaptionsStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/ColorCorrectionStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/CropRotateStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorCommonStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/StabilizationStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/SubtitlesStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/VideoEffectsStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/WatermarkStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/NagActionHelper.h"
#include "src/Applications/Ostrane/Statistics/NagShowHelper.h"
#include "src/Applications/Ostrane/Statistics/PlayerStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/CutStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/UpscalingStatisticsHandler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QThread>
#include <QUrlQuery>

#include <glog/logging.h>

#include <exception>

namespace Tavrin {

namespace {

const std::string& YesNo(bool value) { return value ? StatisticsHandler::VAR_YES : StatisticsHandler::VAR_NO; }

std::string FileExtension(const DataItem& item)
{
    return item.IsDVD() ? StatisticsHandler::VAR_DVD_TITLE : item.GetSourcePath().extension().utf8string();
}

// The editor's tool pages, in the order they are given and take back the tracker.
const std::vector<Converter::EditorTabStatisticsHandler*>& EditorTabs()
{
    using namespace Converter;
    // Plain pointers to the handlers' singletons, collected on the first call. Set-up and
    // destructor walk the same list, so a page added here is both given the tracker and detached
    // from it.
    static const std::vector<EditorTabStatisticsHandler*> tabs{
        &AudioEffectsStatisticsHandler::GetInstance(), &ColorCorrectionStatisticsHandler::GetInstance(),
        &VideoEffectsStatisticsHandler::GetInstance(), &WatermarkStatisticsHandler::GetInstance(),
        &CaptionsStatisticsHandler::GetInstance(),     &SubtitlesStatisticsHandler::GetInstance(),
        &CropRotateStatisticsHandler::GetInstance(),   &StabilizationStatisticsHandler::GetInstance()};
    return tabs;
}

// The key of the first entry equal to the value; the empty key when none is.
std::string KeyOf(const std::vector<std::pair<std::string, std::string>>& keys, const std::string& value)
{
    // Callers do not test for the empty key, so an unlisted effect or menu action still produces
    // an event, with VAR_YES under an empty name.
    for (const auto& [match, key] : keys)
        if (match == value)
            return key;
    return {};
}

// The salt stays in the application settings, so the id is stable for this installation.
const std::string KEY_HARDWARE_ID_SALT = StatisticsHandler::STORAGE_PREFIX + "hardwareIdSalt";

}  // namespace

StatisticsHandler::Services StatisticsHandler::Services::FromApplication()
{
    Services services;
    services.customization = App::Application::GetCustomizationManager();
    services.applicationSettings = App::Application::GetSettingsManager();
    services.productSettings = App::Application::GetProductSettingsManager();
    services.tracker = Tracking::ApplicationTrackerFactory::getApplicationTracker();
    services.runledger = ::Tracking::getRunledgerInstance();
    services.nags = App::Application::GetNagScreenManager();
    services.links = App::Application::GetLinksManager();
    services.locale = [] {
        const auto lookAndFeel = App::Application::GetLookAndFeel();
        return lookAndFeel ? lookAndFeel->GetCurrentLocale() : std::string("unknown");
    };
    const std::shared_ptr<App::ISettingsManager> settings = services.applicationSettings;
    services.hardwareId = [settings] { return InstallationHardwareId(settings); };
    services.mainMonitorSize = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().size() : QSize();
    };
    return services;
}

QString StatisticsHandler::InstallationHardwareId(const std::shared_ptr<App::ISettingsManager>& settings)
{
    // HashedHardwareId gets two callbacks, one to read the stored salt and one to store it. With
    // no settings manager the read gives an empty array and the write does nothing, so no salt is
    // kept between runs.
    return Tracking::HashedHardwareId(
        [settings] { return settings ? QByteArray::fromStdString(settings->GetString(KEY_HARDWARE_ID_SALT, {})) : QByteArray(); },
        [settings](const QByteArray& salt) {
            if (settings)
                settings->SetString(KEY_HARDWARE_ID_SALT, salt.toStdString());
        });
}

// The hub keeps a reference to the item source, which must outlive it. m_guiContext belongs to the
// constructing thread, and OnGuiThread treats that thread as the GUI thread, so the hub has to be
// built there.
StatisticsHandler::StatisticsHandler(IDataItemSource& items, const ioPath& dumpPath,
                                     const std::shared_ptr<App::ILaunchTypeProcessor>& launchType, Services services)
    : m_items(items), m_dumpPath(dumpPath), m_launchType(launchType), m_services(std::move(services)),
      m_guiContext(std::make_unique<QObject>())
{
    // The tracker is set up before the observers are registered, so a setting change that arrives
    // through them finds it ready. Observers are registered even when statistics are off; the
    // changes then stop at the tracker test.
    InitializeTracker();
    if (m_services.applicationSettings)
        m_services.applicationSettings->RegisterObserver(this);
    if (m_services.productSettings)
        m_services.productSettings->RegisterObserver(this);
}

// The shared handlers let go of the tracker first and the message screen strategies are restored;
// then the closing events go out while tracker and settings are still usable, and the observers
// are removed last. The handlers are singletons, so skipping Deinit would leave them holding a
// tracker that has been shut down.
StatisticsHandler::~StatisticsHandler()
{
    for (Converter::EditorTabStatisticsHandler* tab : EditorTabs())
        tab->Deinit();
    Converter::EditorCommonStatisticsHandler::GetInstance().Deinit();
    Converter::PlayerStatisticsHandler::GetInstance().Deinit();
    Converter::MainWindowStatisticsHandler::GetInstance().Deinit();
    Converter::AIUpscaling::Adapters::StatisticsHandler::GetInstance().Deinit();
    Converter::Adapters::StatisticsHandler::AddTracker(nullptr);
    UnwrapNagStrategies();
    if (m_tracker) {
        // These three events must precede Uninitialize: window size, end of session and
        // application exit all go through the same tracker.
        TrackWindowSizeOnExit();
        Send(NAME_SESSION_ENDED);
        Send(Tracking::GeneralTavrinTracker::APP_EXIT);
        m_tracker->Uninitialize();
        // The global wrapper is cleared only if it is still the one made here; a wrapper installed
        // by someone else since then stays.
        if (Tracking::ApplicationTrackerFactory::getApplicationTrackerWrapper() == m_tracker)
            Tracking::ApplicationTrackerFactory::createApplicationTrackerWrapper(nullptr);
    }
    if (m_services.applicationSettings)
        m_services.applicationSettings->UnregisterObserver(this);
    if (m_services.productSettings)
        m_services.productSettings->UnregisterObserver(this);
}

// Maps a setting's key to its default value and to the parameter name used in the event. Only
// these settings are reported. A new one needs its default in the type its observer callback
// delivers, since HandleSettingChanged compares the two as QVariant.
std::map<std::string, std::pair<QVariant, std::string>> StatisticsHandler::CreateWatchingPreferencesMap()
{
    return {{App::Settings::KEY_AUTOUPDATE, {QVariant(true), KEY_AUTO_UPDATE_CHECKING}},
            {App::ILookAndFeelManager::locale, {QVariant(QStringLiteral("unknown")), KEY_APP_LANGUAGE}},
            {Settings::overWriteExistingFiles, {QVariant(Settings::overWriteExistingFilesDefault), KEY_OVERWRITE_OUTPUT_FILES}},
            {Settings::openFoldersAfterConversion, {QVariant(Settings::openFoldersAfterConversionDefault), KEY_OPEN_OUTPUT_FOLDER}},
            {Settings::playSoundAfterConversion,
             {QVariant(Settings::playSoundAfterConversionDefault), KEY_PLAY_SOUND_AFTER_CONVERSION}},
            {Settings::losslessConversion, {QVariant(Settings::losslessConversionDefault), KEY_QUICKPASS_ENABLED}}};
}

// An empty old value means the setting had none before. The typed callbacks pass the value twice,
// as a QVariant to compare with the default and as text for the event.
void StatisticsHandler::SettingChangedBool(const std::string& key, bool value, std::optional<bool> old)
{
    HandleSettingChanged(key, QVariant(value), YesNo(value), !old.has_value());
}

void StatisticsHandler::SettingChangedInt(const std::string& key, int value, std::optional<int> old)
{
    HandleSettingChanged(key, QVariant(value), std::to_string(value), !old.has_value());
}

void StatisticsHandler::SettingChangedString(const std::string& key, const std::string& value, std::optional<std::string> old)
{
    HandleSettingChanged(key, QVariant(QString::fromStdString(value)), value, !old.has_value());
}

void StatisticsHandler::SettingChangedInt64(const std::string& key, long long value, std::optional<long long> old)
{
    HandleSettingChanged(key, QVariant(value), std::to_string(value), !old.has_value());
}

void StatisticsHandler::SettingChangedDouble(const std::string& key, double value, std::optional<double> old)
{
    // Seventeen significant digits are enough to restore an IEEE double exactly, at the price of
    // longer text: 0.1 is sent as "0.10000000000000001".
    HandleSettingChanged(key, QVariant(value), QString::number(value, 'g', 17).toStdString(), !old.has_value());
}

void StatisticsHandler::HandleSettingChanged(const std::string& key, const QVariant& value, const std::string& valueText,
                                             bool noPreviousValue)
{
    static const std::map<std::string, std::pair<QVariant, std::string>> watched = CreateWatchingPreferencesMap();
    const auto it = watched.find(key);
    if (it == watched.end())
        return;
    // Writing a default for the first time changes nothing for the user and is not reported. For
    // auto-update, whose default here is true, a first true is skipped and a first false is sent;
    // once a value existed, setting it back to true is sent as well.
    if (noPreviousValue && value == it->second.first)
        return;
    TrackSettingChanged(it->second.second, valueText);
}

void StatisticsHandler::TrackSettingChanged(const std::string& key, const std::string& value)
{
    if (m_tracker)
        Send(NAME_PREF_CHANGE, {{key, value}});
}

void StatisticsHandler::TrackOpenGLChange(bool software) { TrackSettingChanged("USE_SOFTWARE_OPENGL", YesNo(software)); }

std::map<std::string, std::string> StatisticsHandler::UpdateParameters(const std::string& current,
                                                                     const std::string& offered) const
{
    // For current "1.0" and offered "1.1" the combined entry reads "N;1.0;1.1".
    return {{KEY_OLD_VERSION, current}, {KEY_NEW_VERSION, offered}, {KEY_COMPLETE_INFO, "N;" + current + ";" + offered}};
}

void StatisticsHandler::UpdateShowEvent(const Core::Version& current, const Core::Version& offered)
{
    if (!m_tracker)
        return;
    const std::string currentText = Core::Util::VersionToString(current, 0, ".");
    const std::string offeredText = Core::Util::VersionToString(offered, 0, ".");
    const std::string key = STORAGE_PREFIX + NAME_UPDATE_FIRST_SHOW;
    const std::string stored =
        m_services.applicationSettings ? m_services.applicationSettings->GetString(key, currentText) : currentText;
    std::vector<std::string> events;
    if (stored != offeredText)
        events.push_back(NAME_UPDATE_FIRST_SHOW);
    events.push_back(NAME_UPDATE_ALL_SHOW);
    if (m_services.applicationSettings)
        m_services.applicationSettings->SetString(key, offeredText);
    for (const std::string& name : events)
        Send(name, UpdateParameters(currentText, offeredText));
}

void StatisticsHandler::UpdateAcceptEvent(const Core::Version& current, const Core::Version& offered)
{
    if (m_tracker)
        Send(NAME_UPDATE_CLICK, UpdateParameters(Core::Util::VersionToString(current, 0, "."),
                                                 Core::Util::VersionToString(offered, 0, ".")));
}

void StatisticsHandler::NagShowRequested(const QString& nagId)
{
    if (m_tracker)
        Send("NAG_SHOW", {{KEY_NAG_ID, nagId.toStdString()}});
}

// The link is sent in full, and a "target_url" item in its query is also sent as a parameter of
// its own. Text such as "target_url=abc" has no question mark, so it is parsed as a query as a
// whole and gives "abc". An absent or empty item adds no parameter.
void StatisticsHandler::NagLinkClicked(const QString& nagId, const QString& link)
{
    if (!m_tracker)
        return;
    std::map<std::string, std::string> params{{KEY_NAG_ID, nagId.toStdString()}, {"NAG_LINK_ID", link.toStdString()}};
    // The query of the address itself, so that "target_url" is found also as its first item.
    const QUrl url(link);
    const QUrlQuery query = url.hasQuery() ? QUrlQuery(url) : QUrlQuery(link);
    const QString target = query.queryItemValue(QStringLiteral("target_url"));
    if (!target.isEmpty())
        params["TARGET_URL"] = target.toStdString();
    Send("NAG_LINK_CLICK", std::move(params));
}

void StatisticsHandler::NagDontShowRequested(const QString& nagId)
{
    if (m_tracker)
        Send("NAG_DONT_SHOW_CLICK", {{KEY_NAG_ID, nagId.toStdString()}});
}

void StatisticsHandler::InitializeTracker()
{
    using namespace Tracking;
    using namespace Tracking::Fillers;
    // The hub runs without a tracker if customisation is missing or forbids statistics, if there
    // is no tracker service, or if the product setting is off. That setting counts as on when it
    // is not stored or there are no product settings.
    if (!m_services.customization || m_services.customization->IsStatisticsDisabled())
        return;
    if (!m_services.tracker)
        return;
    if (m_services.productSettings && !m_services.productSettings->GetBool(Tracking::Settings::KEY_STATISTICS, true))
        return;

    m_tracker = new AppcoreTrackerWrapper(m_services.tracker, AppcoreTrackerWrapper::AppcoreTrackerWrapperExcludeFillers);
    ApplicationTrackerFactory::createApplicationTrackerWrapper(m_tracker);

    const auto language = std::make_shared<AppLanguageFiller>(m_services.locale);
    const auto accelerators = std::make_shared<AcceleratorsPropertiesFiller>();
    const auto country = std::make_shared<CountryNameFiller>();
    const auto common = std::make_shared<CommonFiller>(m_services.runledger ? m_services.runledger->SessionId() : std::string(),
                                                       std::string());
    const auto workStation = std::make_shared<WorkStationFeaturesFiller>();
    // Fillers are registered before the first Send, since the crash and start events go out at the
    // end of this method and need them. A first start also reports the country; a failed session
    // adds the workstation features.
    m_tracker->RegisterFiller(GeneralTavrinTracker::APP_FIRST_START, language);
    m_tracker->RegisterFiller(GeneralTavrinTracker::APP_FIRST_START, country);
    m_tracker->RegisterFiller(GeneralTavrinTracker::APP_FIRST_START, accelerators);
    m_tracker->RegisterFiller(GeneralTavrinTracker::APP_EVERY_START, language);
    m_tracker->RegisterFiller(GeneralTavrinTracker::APP_EVERY_START, accelerators);
    m_tracker->RegisterFiller(GeneralTavrinTracker::APP_EXIT, language);
    m_tracker->RegisterFiller(GeneralTavrinTracker::APP_FAILED, language);
    m_tracker->RegisterFiller(GeneralTavrinTracker::APP_FAILED, accelerators);
    m_tracker->RegisterFiller(GeneralTavrinTracker::APP_FAILED, workStation);
    m_tracker->RegisterFiller(NAME_SESSION_ENDED,
                              std::make_shared<SessionInfoFiller>(m_services.customization->GetReader().GetString("BUILD_VERSION")));
    // Registered under "*" with AnyEvent, so the session id from the run ledger goes with events
    // in general and not with one named event; without a ledger the id is empty.
    m_tracker->RegisterFiller("*", common, AnyEvent);

    IApplicationTracker::Initializer initializer;
    const QString hardwareId = m_services.hardwareId ? m_services.hardwareId() : QString();
    initializer.userId = m_services.customization->GetTrackerInitializerString() + IApplicationTracker::USER_ID + "=" +
                         hardwareId.toStdString() + "#";
    initializer.moduleName = m_services.customization->GetModuleName();
    initializer.dumpPath = m_dumpPath.utf8string();
    initializer.customization = m_services.customization;
    m_tracker->Initialize(initializer);

    WrapNagStrategies();
    m_help = std::make_unique<Converter::HelpStatisticsHandler>(m_tracker);

    // These singletons keep the tracker until the destructor calls their Deinit; a handler added
    // here needs its counterpart there.
    Converter::PlayerStatisticsHandler::GetInstance().Init(m_tracker);
    Converter::EditorCommonStatisticsHandler::GetInstance().Init(m_tracker);
    Converter::MainWindowStatisticsHandler::GetInstance().Init(m_tracker);
    Converter::AIUpscaling::Adapters::StatisticsHandler::GetInstance().Init(m_tracker);
    for (Converter::EditorTabStatisticsHandler* tab : EditorTabs())
        tab->Init(m_tracker);
    Converter::Adapters::StatisticsHandler::AddTracker(m_tracker);

    // Crashes of earlier sessions are reported before the start of this one, which keeps the
    // events in the order they happened.
    TrackCrashedSessions();
    TrackApplicationStarted();
}

// The manager's present strategies are read out and put inside the helpers, which then take their
// place. The show helper gets the manager as a weak pointer: the manager holds the helper, so a
// strong one would form a cycle and neither would be destroyed.
void StatisticsHandler::WrapNagStrategies()
{
    const std::shared_ptr<App::NagScreen::IManager>& nags = m_services.nags;
    if (!nags)
        return;
    nags->SetShowStrategy(std::make_shared<NagShowHelper>(this, nags->GetShowStrategy(), nags));
    nags->SetActionStrategy(std::make_shared<NagActionHelper>(this, nags->GetActionStrategy(), m_services.links));
}

void StatisticsHandler::UnwrapNagStrategies()
{
    // The helpers point at this hub; the manager outlives it, so it gets its own strategies back.
    const std::shared_ptr<App::NagScreen::IManager>& nags = m_services.nags;
    if (!nags)
        return;
    // The cast tells whether the installed strategy is one of the helpers. If statistics were off,
    // or the strategy was replaced since, it fails and the manager keeps what it has, so a call
    // without a previous wrap changes nothing.
    if (const auto show = std::dynamic_pointer_cast<NagShowHelper>(nags->GetShowStrategy()))
        nags->SetShowStrategy(show->Wrapped());
    if (const auto action = std::dynamic_pointer_cast<NagActionHelper>(nags->GetActionStrategy()))
        nags->SetActionStrategy(action->Wrapped());
}

void StatisticsHandler::TrackCrashedSessions()
{
    if (!m_services.runledger)
        return;
    // One failure event is sent for each session in the run ledger's bad list, with that session's
    // id rather than the running one. The list holds only ids, so the exception fields go out
    // empty.
    for (const std::string& id : m_services.runledger->BadSessionsList())
        Send(Tracking::GeneralTavrinTracker::APP_FAILED, {{Tracking::GeneralTavrinTracker::SID, id},
                                                           {"EXCEPTION_TYPE", ""},
                                                           {"EXCEPTION_MESSAGE", ""},
                                                           {"EXCEPTION_STACKTRACE", ""}});
}

void StatisticsHandler::TrackApplicationStarted()
{
    const bool first = m_launchType && m_launchType->GetLaunchType() == App::ILaunchTypeProcessor::FirstLaunch;
    Send(first ? Tracking::GeneralTavrinTracker::APP_FIRST_START : Tracking::GeneralTavrinTracker::APP_EVERY_START);
}

void StatisticsHandler::TrackWindowSizeOnExit()
{
    if (!m_tracker)
        return;
    // The saved window width decides CUSTOM_SIZE: 1279 gives NO and 1280 gives YES. The default
    // width stands in when nothing is stored or there are no settings.
    const int width = m_services.applicationSettings
                          ? m_services.applicationSettings->GetInt(Settings::appWindowGeometryFixW, Settings::appWindowGeometryFixWDefault)
                          : Settings::appWindowGeometryFixWDefault;
    // Without a screen this is a default QSize, whose sides are -1, and the event then reads
    // "-1x-1".
    const QSize monitor = m_services.mainMonitorSize ? m_services.mainMonitorSize() : QSize();
    Send(NAME_WINDOW_SIZE, {{"CUSTOM_SIZE", YesNo(width >= 1280)},
                            {"MONITOR_WIDTH_HEIGHT", QString("%1x%2")
                                                         .arg(double(monitor.width()), 0, 'g', 6)
                                                         .arg(double(monitor.height()), 0, 'g', 6)
                                                         .toStdString()}});
}

// The tracker test here covers callers that have none of their own, such as
// TrackApplicationStarted. The map is taken by value and moved on, so callers can hand theirs over
// without a copy.
void StatisticsHandler::Send(const std::string& name, std::map<std::string, std::string> params)
{
    if (m_tracker)
        m_tracker->SendEvent(name, std::move(params));
}

// True tells the caller to go on in this thread; false means the call was queued and the caller
// must return at once. The queued lambda calls the same method again on the context's thread,
// where the answer is true and the work is done. Without a QCoreApplication the caller carries on
// in place.
bool StatisticsHandler::OnGuiThread(std::function<void()> call)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == m_guiContext->thread())
        return true;
    // Dropped with the context when the hub is gone before the GUI thread gets to it.
    QMetaObject::invokeMethod(m_guiContext.get(), std::move(call), Qt::QueuedConnection);
    return false;
}

// The flags exclude one another: type 2 gives YES for the lossless cut and NO for the others, type
// 0 gives NO for all three. The keys are written in each case.
void StatisticsHandler::SerializeSingleItemJobType(std::int32_t jobType, std::map<std::string, std::string>& params)
{
    params[KEY_PREVIEW_CONVERSION] = YesNo(jobType == 1);
    params[KEY_LOSSLESS_CUT] = YesNo(jobType == 2);
    params[KEY_LOSSLESS_ROTATE] = YesNo(jobType == 3);
}

void StatisticsHandler::TrackConvertStarted(const TranscodingStatisticParameters& p)
{
    if (!m_tracker)
        return;
    // AfterConversionModeFiller is built with the mode of this moment, so the event is cleared and
    // a new filler registered at each start.
    m_tracker->ClearEvent(NAME_CONVERT_STARTED);
    m_tracker->RegisterFiller(NAME_CONVERT_STARTED, std::make_shared<Tracking::Fillers::AfterConversionModeFiller>(m_whenCompleteMode));
    std::map<std::string, std::string> params;
    // A fragment save from the trim editor does not come from the item list, so the count, join
    // and watch folder entries are left out instead of being sent with values that mean nothing
    // there.
    if (p.convertFromTrim == 1) {
        params[KEY_CONVERT_FROM_TRIM] = VAR_YES;
    } else {
        params[KEY_ITEM_COUNT] = std::to_string(p.addedItemsCount);
        params[KEY_JOIN_MODE] = YesNo(p.joinMode);
        params[KEY_AUTOCONVERT_MODE] = YesNo(p.watchFolderMode);
    }
    SerializeSingleItemJobType(p.jobType, params);
    Send(NAME_CONVERT_STARTED, std::move(params));
}

// Turns the item's current status into the matching event, at most once for each pair of uid and
// status. If item 7 reports Ready twice, the second insert into its set fails and the method ends
// before anything is sent. Items of a join and removed items leave no entry in the set.
void StatisticsHandler::TrackItemChanged(std::uint32_t uid, bool, bool isJoinItem)
{
    if (!m_tracker || isJoinItem)
        return;
    const std::shared_ptr<DataItem> item = m_items.GetItemByUid(uid);
    if (!item)
        return;
    const int status = item->GetStatus();
    if (!m_seenStatuses[uid].insert(status).second)
        return;
    // This comes after the duplicate test, so an item whose two audio stream counts differ sends
    // one change event per new status, including statuses the switch ignores.
    if (item->GetAudioEditStreams().size() != item->GetAudioStreamsInfo().size())
        TrackFileAudioChange();
    TranscodingStatisticParameters result;
    result.itemUid = uid;
    switch (status) {
    case DataItemStatusReady: TrackFileAdded(uid, false, false); break;
    case DataItemStatusFinished: result.success = true; TrackTranscodingFinished(result); break;
    case DataItemStatusConversionError: TrackTranscodingFinished(result); break;
    case DataItemStatusCannotOpen: TrackFileNotOpen(uid, false); break;
    case DataItemStatusDamaged: TrackFileNotOpen(uid, true); break;
    case DataItemStatusProtected: TrackFileAdded(uid, false, true); break;
    default: break;
    }
}

void StatisticsHandler::TrackFileAdded(std::uint32_t uid, bool, bool copyProtected)
{
    if (!m_tracker)
        return;
    const std::shared_ptr<DataItem> item = m_items.GetItemByUid(uid);
    if (!item)
        return;
    // InputInfoFiller is bound to this item, so the event is cleared and the filler registered
    // anew for each file, unlike the start-up fillers that are registered once.
    m_tracker->ClearEvent(NAME_FILE_ADDED);
    m_tracker->RegisterFiller(NAME_FILE_ADDED, std::make_shared<Tracking::Fillers::InputInfoFiller>(item));
    std::map<std::string, std::string> params;
    params["INPUT_AUDIO_TRACK_COUNT"] = std::to_string(item->GetAudioStreamsInfo().size());
    params["INPUT_VIDEO_TRACK_COUNT"] = std::to_string(item->GetVideoStreamsInfo().size());
    params["INPUT_SUBTITLE_TRACK_COUNT"] = std::to_string(item->GetSubtitleStreamsInfo().size());
    // Integer division drops the remainder, so 90500000 becomes "90".
    params[KEY_FILE_DURATION] = std::to_string(item->GetSourceDuration() / 1000000);
    // The cast to double keeps the two decimals: 1234567 gives "1.23", where an integer division
    // would leave 1.
    params[KEY_FILE_SIZE] = QString("%1").arg(static_cast<double>(item->GetSourceFileSize()) / 1000000, 0, 'f', 2).toStdString();
    params[KEY_FILE_EXTENSION] = FileExtension(*item);
    params[KEY_COPY_PROTECTED_FILE] = YesNo(copyProtected);
    const SubtitlesManager* subtitles = item->GetSubtitlesManager();
    params[KEY_AUTO_ADDED_SUBTITLE] = YesNo(subtitles && subtitles->IsAutoAddedTrack());
    Send(NAME_FILE_ADDED, std::move(params));
}

void StatisticsHandler::TrackFileNotOpen(std::uint32_t uid, bool drmProtected)
{
    if (!m_tracker)
        return;
    const std::shared_ptr<DataItem> item = m_items.GetItemByUid(uid);
    if (!item)
        return;
    m_tracker->ClearEvent(NAME_FILE_NOT_OPEN);
    std::map<std::string, std::string> params;
    if (drmProtected) {
        params[KEY_ERROR_CODE] = VAR_DRM_FILE;
    } else {
        // An error code without a name falls back to VAR_BAD_FILE, so the event does not go out
        // with an empty code. A protected file has a fixed code and no description.
        const Proc::ProcessingError error = item->GetProcessingError();
        const std::string name = GetErrorCode(error.GetErrorCode());
        params[KEY_ERROR_CODE] = name.empty() ? VAR_BAD_FILE : name;
        params[KEY_ERROR_DESCRIPTION] = error.GetErrorDescription();
    }
    params[KEY_DVD_INPUT] = YesNo(item->IsDVD());
    params[KEY_FILE_EXTENSION] = FileExtension(*item);
    Send(NAME_FILE_NOT_OPEN, std::move(params));
}

void StatisticsHandler::TrackFileAudioChange()
{
    if (m_tracker)
        Send(NAME_FILE_AUDIO_CHANGE);
}

// Serves the list conversion, through TrackItemChanged, and the fragment save of the trim editor.
// The parameters are copied into the queued lambda, since the caller's struct may be gone when it
// runs. The item is looked up only after the thread switch, and one removed in the meantime is not
// reported.
void StatisticsHandler::TrackTranscodingFinished(const TranscodingStatisticParameters& p)
{
    if (!m_tracker)
        return;
    // The one-item runner reports from an engine thread; fillers change on the GUI thread only.
    if (!OnGuiThread([this, p] { TrackTranscodingFinished(p); }))
        return;
    const std::shared_ptr<DataItem> item = m_items.GetItemByUid(p.itemUid);
    if (!item)
        return;
    using namespace Tracking::Fillers;
    const std::string& name = p.success ? NAME_CONVERTING_SUCCESS : NAME_CONVERTING_FAILED;
    m_tracker->ClearEvent(name);
    m_tracker->RegisterFiller(name, std::make_shared<UsedAccelerationFiller>(item->GetUsedAcceleration()));
    m_tracker->RegisterFiller(name, std::make_shared<PresetParamsFiller>(item->GetPreset()));
    m_tracker->RegisterFiller(name, std::make_shared<EffectsFiller>(item));
    m_tracker->RegisterFiller(name, std::make_shared<InputInfoFiller>(item));
    std::map<std::string, std::string> params;
    params[KEY_FILE_BITRATE_TYPE] = item->GetTrimmedPreset().GetBitrateMode();
    if (p.convertFromTrim == 1)
        params[KEY_CONVERT_FROM_TRIM] = VAR_YES;
    if (!p.success) {
        const Proc::ProcessingError error = item->GetProcessingError();
        params[KEY_ERROR_CODE] = GetErrorCode(error.GetErrorCode());
        params[KEY_ERROR_DESCRIPTION] = error.GetErrorDescription();
    }
    // On failure the output may not exist, and AddFileInfo then adds nothing; the event is sent
    // either way.
    AddFileInfo(item, params);
    Send(name, std::move(params));
}

// Adds values read from the source and output files, under INPUT_ and OUTPUT_. Both files must
// exist and the item needs a video stream or an enabled audio stream, otherwise no entry is added.
void StatisticsHandler::AddFileInfo(const std::shared_ptr<DataItem>& item, std::map<std::string, std::string>& params) const
{
    const bool video = !item->GetVideoStreamsInfo().empty();
    const std::vector<ModelStreamInfo> audio = item->GetEnabledAudioStreamsInfo();
    if (!video && audio.empty())
        return;
    // One reference stream is chosen for both files: the first video stream, or the first enabled
    // audio stream when there is no video.
    const std::uint32_t reference = video ? item->GetVideoStreamsInfo().front().sourceIndex : audio.front().sourceIndex;
    const ioPath source = item->GetSourcePath();
    const ioPath output = item->GetOutputPath();
    if (!source.exists() || !output.exists())
        return;
    const auto addFile = [&params, reference](const ioPath& path, const std::string& prefix) {
        const std::shared_ptr<ClientAPI::MediaSourceInfo> info = ClientAPI::MediaSourceInfo::Create(path);
        if (!info || info->GetStreamCount() == 0)
            return;
        // The index belongs to the source and may not exist in the output. With reference 2 and an
        // output of two streams, valid indexes are 0 and 1, so stream 0 is used.
        const std::uint32_t index = reference < info->GetStreamCount() ? reference : 0;
        params[prefix + "DURATION"] = std::to_string(static_cast<std::uint64_t>(info->GetFileDuration()) / 1000000);
        // Divided by 1000 here, while the file size in TrackFileAdded is divided by 1000000, so
        // the two are not in the same unit.
        params[prefix + "SIZE"] = std::to_string(info->GetFileSize() / 1000);
        const Core::Property& codec = info->GetStreamFormatCodecInfo(index);
        const Core::Property* bitrate = codec.FindChild(Conf::IFormatCodec::TAG_BITRATE);
        // The stream's own bitrate is preferred and the whole file's is the fallback; 128000 is
        // sent as "128".
        params[prefix + "BITRATE"] = std::to_string((bitrate ? bitrate->GetInt64() : info->GetBitrate()) / 1000);
        const Core::Property* mode = codec.FindChild(Conf::IFormatCodec::TAG_BITRATE_MODE);
        params[prefix + "BITRATE_TYPE"] = mode ? mode->GetString() : std::string();
        const Core::Property& stream = info->GetStreamCodecInfo(index);
        if (stream.GetName() == Conf::IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO) {
            if (const Core::Property* fps = stream.FindChild(Conf::IFormatCodecVideo::TAG_FPS)) {
                const Core::Property* num = fps->FindChild(Conf::IFormatCodecVideo::TAG_NUM);
                const Core::Property* den = fps->FindChild(Conf::IFormatCodecVideo::TAG_DEN);
                const std::int64_t d = den ? den->GetInt64() : 0;
                // A missing numerator or a denominator below 1 gives 0.0 and avoids a division by
                // zero. Otherwise 30000 over 1001 is sent as "29.970030", since to_string prints
                // six decimals.
                params[prefix + "FRAME_RATE"] = std::to_string(d < 1 || !num ? 0.0 : double(num->GetInt64()) / double(d));
            }
        } else if (stream.GetName() == Conf::IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO) {
            // For an audio reference stream the FRAME_RATE entry carries the sample rate, for
            // example "48000".
            if (const Core::Property* rate = stream.FindChild(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE))
                params[prefix + "FRAME_RATE"] = std::to_string(rate->GetInt64());
        }
    };
    // An exception while the files are read must not cost the event, so it is logged and
    // swallowed. Entries added before it stay and those after it are absent: a failure in the
    // source also leaves out the output and the quality.
    try {
        addFile(source, "INPUT_");
        addFile(output, "OUTPUT_");
        const TrimmedPreset preset = item->GetTrimmedPreset();
        // In VBR mode a preset without a quality value adds no entry, while other modes send
        // "NONE", so an absent key and "NONE" mean different things.
        if (preset.GetBitrateMode() == VAR_FILE_BITRATE_TYPE_VBR) {
            if (const std::optional<int> quality = preset.GetVBRQuality())
                params[KEY_FILE_OUTPUT_QUALITY] = std::to_string(*quality);
        } else {
            params[KEY_FILE_OUTPUT_QUALITY] = "NONE";
        }
    } catch (const std::exception& e) {
        LOG(ERROR) << "Error filling file info params: " << e.what();
    } catch (...) {
        LOG(ERROR) << "Error filling file info params";
    }
}

void StatisticsHandler::TrackAllTranscodingFinish(const TranscodingStatisticParameters& p)
{
    if (!m_tracker)
        return;
    if (!OnGuiThread([this, p] { TrackAllTranscodingFinish(p); }))
        return;
    std::map<std::string, std::string> params{{"STOP", YesNo(p.stopped)},
                                              {"PAUSE", YesNo(p.paused)},
                                              {KEY_SUCCESS, YesNo(p.success)},
                                              {KEY_ADDED_ITEMS_COUNT, std::to_string(p.addedItemsCount)},
                                              {KEY_VALID_FILES_CHECKED, std::to_string(p.validCheckedItemsCount)},
                                              {KEY_AUTOCONVERT_MODE, YesNo(p.watchFolderMode)},
                                              {KEY_JOIN_MODE, YesNo(p.joinMode)}};
    SerializeSingleItemJobType(p.jobType, params);
    Send(NAME_ALL_TRANSCODING_FINISH, std::move(params));
}

void StatisticsHandler::TrackStatOnTranscodingFinished(std::uint32_t firstUid)
{
    if (!m_tracker)
        return;
    const std::shared_ptr<DataItem> item = m_items.GetItemByUid(firstUid);
    const Conf::IPresetPtr preset = item ? item->GetPreset() : nullptr;
    // A preset that is not a user preset ends here, as it has no user changes to compare with a
    // base; so does an item that is gone or has no preset.
    if (!preset || !preset->IsUserPreset())
        return;
    // The base may be gone from the store; the event then carries nothing the filler can compare.
    const Conf::IPresetPtr base = m_presetStorage ? m_presetStorage->GetPreset(preset->GetBaseId()) : nullptr;
    m_tracker->ClearEvent(NAME_PRESET_CHANGE);
    m_tracker->RegisterFiller(NAME_PRESET_CHANGE, std::make_shared<Tracking::Fillers::CustomPresetSettingsFiller>(preset, base));
    Send(NAME_PRESET_CHANGE);
}

void StatisticsHandler::TrackExtractSubtitles()
{
    if (m_tracker)
        Send(NAME_FILE_SUBTITLES_CHANGE, {{KEY_EXTRACT_SUBTITLES, VAR_YES}});
}

void StatisticsHandler::TrackExport(const std::string& module, bool success, const std::map<std::string, std::string>& parameters)
{
    if (!m_tracker)
        return;
    std::map<std::string, std::string> params{{module, success ? VAR_SUCCESS : VAR_ERROR}};
    // Insert does not overwrite: if the extra parameters contain the module's name as a key, the
    // result written first is kept.
    params.insert(parameters.begin(), parameters.end());
    Send(NAME_EXPORT, std::move(params));
}

void StatisticsHandler::TrackDeviceDetectClicked()
{
    if (m_tracker)
        Send(NAME_DEVICE_DETECT_CLICKED);
}

void StatisticsHandler::TrackDeviceDetected(bool found)
{
    if (m_tracker)
        Send(found ? NAME_DEVICE_DETECTED : NAME_DEVICE_NOT_DETECTED);
}

void StatisticsHandler::TrackPresetsTabClicked(int tab)
{
    // By the presets panel's display mode; another value is sent under the empty key.
    static const std::map<int, std::string> keys{{0, "POPULAR"}, {1, "DEVICES"}, {2, "VIDEO"},
                                                 {3, "AUDIO"},   {4, "IMAGES"},  {5, "CUSTOM"}};
    if (!m_tracker)
        return;
    const auto it = keys.find(tab);
    // The tab's name is the parameter key and not its value: tab 2 sends "VIDEO" with VAR_YES.
    Send(NAME_PRESETS_TAB_CLICKED, {{it == keys.end() ? std::string() : it->second, VAR_YES}});
}

void StatisticsHandler::TrackEffectRemoved(const std::string& effectName)
{
    static const std::vector<std::pair<std::string, std::string>> keys{
        {NAME_EFFECT_TRIM, "TRIM_REMOVE"},           {NAME_EFFECT_TRANSFORM, "ROTATE_REMOVE"},
        {NAME_EFFECT_STABILIZE, "STABILIZATION_REMOVE"}, {NAME_EFFECT_WATERMARK, "WATERMARK_REMOVE"},
        {NAME_EFFECT_CROP, "CROP_REMOVE"},           {NAME_EFFECT_ADJUST_VIDEO, "ADJUSTMENTS_REMOVE"},
        {NAME_EFFECT_ADJUST_AUDIO, "AUDIO_REMOVE"},  {NAME_EFFECT_SUBTITLES, "SUBTITLES_REMOVE"},
        {NAME_EFFECT_EFFECTS, "EFFECTS_REMOVE"},     {NAME_EFFECT_UPSCALING, "EFFECT_UPSCALE"}};
    if (m_tracker)
        Send(NAME_UNDO_EFFECTS_MAIN_WINDOW, {{KeyOf(keys, effectName), VAR_YES}});
}

void StatisticsHandler::TrackToolsMenuClicked(const std::string& action)
{
    static const std::vector<std::pair<std::string, std::string>> keys{
        {GUI_EFFECT_TRIM, "TRIM_TAB"},           {GUI_EFFECT_ROTATE, "ROTATE_TAB"},
        {GUI_EFFECT_STABILIZER, "STABILIZATION_TAB"}, {GUI_EFFECT_WATERMARK, "WATERMARK_TAB"},
        {GUI_EFFECT_CROP, "CROP_TAB"},           {GUI_EFFECT_ADJUST_COLORS, "ADJUSTMENTS_TAB"},
        {GUI_EFFECT_ADJUST_AUDIO, "AUDIO_TAB"},  {GUI_EFFECT_SUBTITLES, "SUBTITLES_TAB"},
        {GUI_EFFECT_EFFECTS, "EFFECTS_TAB"},     {"WATCH_FOLDER_TOOLS_ACTION", "WF_CLICKED"}};
    if (m_tracker)
        Send(NAME_TOOLS_CLICKED, {{KeyOf(keys, action), VAR_YES}});
}

void StatisticsHandler::TrackShowPlayer(bool editorOpened, bool tutorialItemAdded)
{
    if (!m_tracker || !editorOpened)
        return;
    std::map<std::string, std::string> params;
    // The key is added only for the tutorial item; its absence stands for no, and NO itself is not
    // sent.
    if (tutorialItemAdded)
        params["TEST_FILE_LAUNCH"] = VAR_YES;
    Send(NAME_EDITOR_LAUNCH, std::move(params));
}

void StatisticsHandler::TrackApplyEffectDialogShown(bool applied, bool defaultChoice)
{
    if (!m_tracker)
        return;
    // Two flags select one of four constants: defaultChoice picks the pair and applied the member
    // of it. With defaultChoice true and applied false, the response is the DEFAULT_NOTAPPLIED
    // one.
    const std::string& response =
        defaultChoice ? (applied ? VAR_EFFECT_DISCARD_DIALOG_RESPONSE_DEFAULT_APPLIED : VAR_EFFECT_DISCARD_DIALOG_RESPONSE_DEFAULT_NOTAPPLIED)
                      : (applied ? VAR_EFFECT_DISCARD_DIALOG_RESPONSE_APPLIED : VAR_EFFECT_DISCARD_DIALOG_RESPONSE_NOTAPPLIED);
    Send(NAME_EFFECT_DISCARD_DIALOG_CLOSE, {{KEY_EFFECT_DISCARD_DIALOG_RESPONSE, response}});
}

void StatisticsHandler::TrackAppliedEffectsClicked()
{
    if (m_tracker)
        Send(NAME_APPLIED_EFFECTS_CLICKED);
}

void StatisticsHandler::TrackFolderAdded(int itemCount, bool hasSubfolders)
{
    if (m_tracker)
        Send(NAME_FOLDER_ADDED, {{"FILE_COUNT", std::to_string(itemCount)}, {"SUBFOLDER", YesNo(hasSubfolders)}});
}

void StatisticsHandler::TrackAppliedBitrateToAll(std::uint32_t)
{
    if (m_tracker)
        Send(NAME_FILE_QUALITY_CHANGE, {{KEY_APPLY_TO_ALL, VAR_YES}});
}

void StatisticsHandler::TrackAppliedAudioToAll()
{
    // TrackFileAudioChange sends the same event without parameters; the key here is what marks a
    // change applied to all.
    if (m_tracker)
        Send(NAME_FILE_AUDIO_CHANGE, {{KEY_APPLY_TO_ALL, VAR_YES}});
}

void StatisticsHandler::TrackAppliedSubtitlesToAll()
{
    if (m_tracker)
        Send(NAME_FILE_SUBTITLES_CHANGE, {{KEY_APPLY_TO_ALL, VAR_YES}});
}

void StatisticsHandler::TrackQualityEditorOpened(std::uint32_t uid)
{
    if (!m_tracker)
        return;
    const std::shared_ptr<DataItem> item = m_items.GetItemByUid(uid);
    // The kind of the output preset; empty when the item was removed meanwhile.
    std::string type;
    if (item) {
        const auto preset = item->GetPreset();
        // Still image is tested first, then audio, and video is what remains. An item without a
        // preset therefore counts as video, and only a missing item leaves the type empty.
        if (preset && Conf::Utils::IsStillImagePreset(*preset))
            type = VAR_QUALITY_EDITOR_MEDIATYPE_IMAGE;
        else if (preset && Conf::Utils::IsAudioPreset(*preset))
            type = VAR_QUALITY_EDITOR_MEDIATYPE_AUDIO;
        else
            type = VAR_QUALITY_EDITOR_MEDIATYPE_VIDEO;
    }
    Send(NAME_FILE_QUALITY_CHANGE, {{KEY_QUALITY_EDITOR_SHOWN, VAR_YES}, {KEY_QUALITY_EDITOR_MEDIATYPE, type}});
}

void StatisticsHandler::TrackQualityEditorBitrateChanged(std::uint32_t bitrateType)
{
    // Only 0 is reported as CBR; other values count as VBR.
    if (m_tracker)
        Send(NAME_FILE_QUALITY_CHANGE,
             {{KEY_FILE_BITRATE_TYPE, bitrateType == 0 ? VAR_FILE_BITRATE_TYPE_CBR : VAR_FILE_BITRATE_TYPE_VBR}});
}

// The help window reports go through m_help, which InitializeTracker creates only after the
// tracker is set up, so testing it takes the place of the tracker test used elsewhere.
void StatisticsHandler::TrackHelpWindowOpened(TutorialOpenSource source)
{
    if (m_help)
        m_help->HelpWindowOpened(source);
}

void StatisticsHandler::TrackHelpWindowClosed()
{
    if (m_help)
        m_help->HelpWindowClosed();
}

void StatisticsHandler::TrackHelpWindowAreaOpened(const QString& name)
{
    if (m_help)
        m_help->AreaOpened(name);
}

void StatisticsHandler::TrackHelpWindowAreaClosed(const QString& name)
{
    if (m_help)
        m_help->AreaClosed(name);
}

void StatisticsHandler::TrackHelpWindowHintChanged(const QString& id)
{
    if (m_help)
        m_help->HintChanged(id);
}

}  // namespace Tavrin
