/*
 * Connects the presets panel with the preset store and keeps track of the preset in use. A click
 * in the panel arrives as a signal with a list item; the id in its role is looked up in the store,
 * and the preset found becomes current and is announced by PresetConfigured. Changes in the store
 * come back as events, upon which the user presets are saved, everything is reloaded and the lists
 * are filled again. The tag maps written during filling are what the group lookups search, so
 * filling has to come before them. Without a panel, the current preset and the history are still
 * kept.
 */
#include "src/Applications/Ostrane/Presets/PresetsController.h"

#include "src/Applications/Ostrane/DeviceDetector/UsbHotplugMonitor.h"

#include "App/Application.h"
#include "App/Customization/ConfigFile.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Settings/ISettingsManager.h"
#include "ClientAPI/PresetOrderer.h"
#include "Conf/IFormatFile.h"
#include "Core/AppLocations.h"
#include "Core/IOException.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/DeviceDetector/DeviceDetectionDialog.h"
#include "src/Applications/Ostrane/DeviceDetector/DeviceDetector.h"
#include "src/Applications/Ostrane/Presets/DefaultPresetInitializer.h"
#include "src/Applications/Ostrane/Presets/Details/PresetCollectionPanelProxy.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"
#include "src/Applications/Ostrane/Presets/PresetDialog.h"
#include "src/Applications/Ostrane/Presets/PresetsHistoryManager.h"

#include <QDir>
#include <QListWidget>
#include <QStandardPaths>
#include <QString>

#include <boost/throw_exception.hpp>
#include <glog/logging.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <stdexcept>

namespace Tavrin {
namespace {

// The tab names that SwitchPresetsTab understands.
const std::string kVideoTab = "VideoTab";
const std::string kAudioTab = "AudioTab";
const std::string kPhotoTab = "PhotoTab";
const std::string kDefaultPresetIdKey = "DEFAULT_PRESET_ID";

// Matched against the start of a tag, so "format_mp4" also takes in "format_mp4__hd". A format tag
// that begins with none of the entries here or in the audio list is accepted by neither page's
// filter.
const std::array<const char*, 24> kVideoPrefixes = {
    "format_general_video", "format_dvd_video", "format_hd_video", "format_4k_video", "format_upscale",
    "format_html5_video", "format_online_video", "format_web_compatible_video", "format_3gpp__gsm",
    "format_3gpp2__cdma", "format_avi", "format_flv__flash_video", "format_m2ts__mpeg2_ts", "format_mkv",
    "format_mov__quicktime", "format_mp4", "format_hevc", "format_mpg", "format_ogv", "format_swf", "format_m4v",
    "format_mxf", "format_webm_vp8", "format_wmv"};
const std::array<const char*, 13> kAudioPrefixes = {
    "format_general_audio", "format_aac", "format_audio_apple", "format_flac", "format_mp3", "format_ogg", "format_wav",
    "format_aiff", "format_ac3", "format_au", "format_f4a", "format_mka", "format_wma"};

template <std::size_t N>
bool BeginsWithOneOf(const std::string& tag, const std::array<const char*, N>& prefixes)
{
    const QString text = QString::fromStdString(tag);
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&text](const char* prefix) { return text.startsWith(QLatin1String(prefix), Qt::CaseSensitive); });
}

// The filter for pages where the page type alone is given to the filler to choose by.
bool AnyTag(const std::string&) { return true; }

// Stands in for the lists filler while no panel is given: no lists to fill, but the
// recently used history is kept all the same.
class HistoryOnlyFiller final : public IPresetsFiller {
public:
    explicit HistoryOnlyFiller(std::shared_ptr<App::ISettingsManager> settings) : m_history(std::move(settings))
    {
        // Loaded at once, so the last used preset can be asked for before any list is filled.
        m_history.LoadLastUsed();
    }
    // Leaves the tag maps empty, so with this filler the group lookups find nothing.
    void FillPresets(QListWidget*, TagMap&, PresetGroupType, std::function<bool(std::string)>) override {}
    void FillFeaturedList(QListWidget*, std::vector<Conf::IPresetPtr>) override { m_history.LoadLastUsed(); }
    void FillSearchList(QListWidget*, std::vector<Conf::IPresetPtr>) override {}
    PresetsHistoryManager* GetHistoryManager() override { return &m_history; }

private:
    PresetsHistoryManager m_history;
};

// The text of a role, or nothing when the item does not carry it.
std::optional<std::string> RoleText(const QListWidgetItem* item, int role)
{
    // Accepting null here lets the slots pass on their item unchecked. A role that is set to an
    // empty text still counts as present.
    if (!item)
        return std::nullopt;
    const QVariant value = item->data(role);
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

bool ListHolds(const IPresetsFiller::TagMap::mapped_type& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool isVideoFormat(const std::string& tag) { return BeginsWithOneOf(tag, kVideoPrefixes); }

bool isAudioFormat(const std::string& tag) { return BeginsWithOneOf(tag, kAudioPrefixes); }

PresetsController::PresetFiles PresetsController::PresetFiles::Default()
{
    // The standard presets and their order are read from the resources folder; the user's own
    // presets lie in the writable data folder of the account.
    const ioPath presets = Core::AppLocations::GetLocations().GetResourcesFolder() / "presets";
    const ioPath userData = ioPath::from(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    return {presets / Settings::standardPresetsFilenameDefault, userData / "Presets" / "UserPresets.json",
            presets / "PresetsOrder.json"};
}

// Passes no customization manager and no factories, so the main constructor falls back to the
// application's manager and its built-in choices.
PresetsController::PresetsController(IPresetsWidget* panel, const std::shared_ptr<App::ILaunchTypeProcessor>& launchType,
                                     std::shared_ptr<App::ISettingsManager> settings, const PresetFiles& files)
    : PresetsController(panel, launchType, Options{std::move(settings), nullptr, files, {}, {}, {}, {}})
{
}

PresetsController::PresetsController(IPresetsWidget* panel, const std::shared_ptr<App::ILaunchTypeProcessor>& launchType,
                                     Options options)
    : m_launchType(launchType),
      m_settings(options.settings ? std::move(options.settings) : App::Application::GetSettingsManager()),
      m_customization(options.customization ? std::move(options.customization)
                                            : App::Application::GetCustomizationManager()),
      m_files(std::move(options.files)),
      m_makePresetDialog(std::move(options.makePresetDialog))
{
    // Checked after the fallback above, since the application's own manager may be null as well.
    if (!m_settings)
        BOOST_THROW_EXCEPTION(std::logic_error("The presets controller needs a settings manager"));
    // Lets the pointer type travel in queued signals and in QVariant.
    qRegisterMetaType<Conf::IPresetPtr>();
    // Remembered because USB arrivals are watched only for the built-in detector; one supplied
    // through the options is not driven by real hardware.
    const bool realDetector = !options.makeDeviceDetector;
    m_deviceDetector = options.makeDeviceDetector ? options.makeDeviceDetector()
                                                  : std::make_unique<DeviceDetector>(DeviceDetector::Services{m_settings, {}, {}});
    m_panelProxy = Converter::Presets::Details::PresetCollectionPanelProxy::GetInstance();

    m_store = ClientAPI::PresetStorage::Create();
    // The orderer is handed over before the presets are loaded, so it is in place when they
    // arrive.
    m_store->SetPresetOrderer(ClientAPI::PresetOrderer::Create(m_files.order));
    m_storeRegistration.emplace(m_store->GetEventPublisher(), this);
    try {
        m_store->LoadPresets(m_files.standard, m_files.user);
    } catch (const Core::IOException&) {
        // The subscription ends before the message is shown, so the store can't call into an
        // object whose construction is about to fail. The rethrow means that no controller exists
        // without its standard presets, and the destructor won't run.
        m_storeRegistration.reset();
        Util::AlertBox::Exec(Util::AlertBox::Error, QString(),
                             tr("The program can't start because %1 is missing from your computer. Try reinstalling "
                                "the program to fix the problem.")
                                 .arg(QString::fromStdString(Settings::standardPresetsFilenameDefault)),
                             QMessageBox::NoButton);
        throw;
    }

    if (panel && options.makeFiller)
        m_filler = options.makeFiller(m_store);
    // Also covers a panel without a filler factory and a factory that returns null. From here on
    // the filler is never null, which the destructor and the history methods rely on.
    if (!m_filler)
        m_filler = std::make_unique<HistoryOnlyFiller>(m_settings);
    m_panel = panel;
    if (m_panel) {
        // The widget is kept because the alert boxes use it as their parent, so this comes before
        // the check for damaged user presets.
        m_panelWidget = m_panel->AsWidget();
        m_panel->Initialize(m_store);
    }
    TellOfDamagedUserPresets();

    // The lists are filled before the panel's signals are connected, so a signal sent during this
    // first filling doesn't change the current preset or the stored settings.
    FillAllPresets();
    FillSearchList();
    if (Panel())
        Panel()->UpdateUserPresetsTab();

    // When the detector can't start, automatic detection is switched off in the settings. A
    // detection that the user asks for is still tried.
    if (!m_deviceDetector->Initialize())
        m_settings->SetBool(Settings::deviceAutoDetect, false);

    if (Panel()) {
        // Made only along with a panel, so DetectDevicePreset has to expect that there is none.
        m_deviceDialog = options.makeDeviceDialog ? options.makeDeviceDialog(m_store, Panel()->AsWidget())
                                                  : new DeviceDetectionDialog(m_store, Panel()->AsWidget());
        ConnectPanel();
        // A device plugged in is an automatic detection; none while its dialog is up.
        if (realDetector) {
            m_hotplug = std::make_unique<UsbHotplugMonitor>();
            connect(m_hotplug.get(), &UsbHotplugMonitor::DeviceArrived, this, [this] {
                if (!m_deviceDialog || !m_deviceDialog->isVisible())
                    DetectDevicePreset(false);
            });
        }
    }
}

PresetsController::~PresetsController()
{
    // The id goes to the history, from where LoadLastUsedPreset takes it on a later start. With no
    // current preset, the entry saved earlier stays as it is.
    if (m_currentPreset)
        m_filler->GetHistoryManager()->SaveLastUsedPreset(m_currentPreset->GetId());
}

void PresetsController::ConnectPanel()
{
    // The panel's signals are connected by their text, as the interface is reached here only as a
    // plain QObject. A misspelt or missing signal shows up no sooner than at run time, hence the
    // check that turns a failed connection into an exception naming the signal.
    QObject* panel = Panel()->AsWidget();
    const auto check = [](bool connected, const char* what) {
        if (!connected)
            BOOST_THROW_EXCEPTION(std::logic_error(std::string("The presets panel lacks the signal ") + what));
    };
    if (m_deviceDialog) {
        DeviceDetector* detector = m_deviceDetector.get();
        connect(m_deviceDialog.data(), &DeviceDetectionDialog::DontShowDeviceAgain, this,
                [detector](const Device& device) { detector->DisableDevice(device); }, Qt::DirectConnection);
    }
    // Direct connections run the slot inside the panel's emit, so the item pointers are used
    // before control returns to the panel.
    check(connect(panel, SIGNAL(TabIndexChanged(int)), this, SLOT(OnTabIndexChanged(int)), Qt::DirectConnection),
          "TabIndexChanged(int)");
    check(connect(panel, SIGNAL(GroupItemActivated(QListWidgetItem*)), this,
                  SLOT(OnGroupItemActivated(QListWidgetItem*)), Qt::DirectConnection),
          "GroupItemActivated(QListWidgetItem*)");
    check(connect(panel, SIGNAL(CurrentPresetChanged(QListWidgetItem*)), this,
                  SLOT(OnCurrentPresetChanged(QListWidgetItem*)), Qt::DirectConnection),
          "CurrentPresetChanged(QListWidgetItem*)");
    check(connect(panel, SIGNAL(RemoveFromFeaturedClicked(std::string)), this,
                  SLOT(OnRemoveFromFeaturedClicked(std::string)), Qt::DirectConnection),
          "RemoveFromFeaturedClicked(const std::string&)");
    // Passed straight on as the controller's own signal, without a slot between.
    check(connect(panel, SIGNAL(DevicesTabClicked(int)), this, SIGNAL(OnDevicesTabClicked(int)), Qt::DirectConnection),
          "DevicesTabClicked(int)");
    // The signal's flag becomes detectAnyway.
    check(connect(panel, SIGNAL(DeviceDetectButtonClicked(bool)), this, SLOT(DetectDevicePreset(bool)),
                  Qt::DirectConnection),
          "DeviceDetectButtonClicked(bool)");
    check(connect(panel, SIGNAL(NeedToRefillPresets()), this, SLOT(OnRefillRequested()), Qt::DirectConnection),
          "NeedToRefillPresets()");
}

// The index is cast unchecked, so the panel's tabs must stand in the order of PresetGroupType:
// index 2 means TypeVideo. The group lookups for clicks and for the preset editor depend on this
// value.
void PresetsController::OnTabIndexChanged(int tab) { m_currentTab = static_cast<PresetGroupType>(tab); }

void PresetsController::OnRefillRequested()
{
    FillAllPresets();
    FillSearchList();
}

// Does nothing without a panel, so the tag maps stay empty then. The search list is not part of it
// and is filled by FillSearchList.
void PresetsController::FillAllPresets()
{
    if (!Panel())
        return;
    m_filler->FillFeaturedList(Panel()->GetListWidgetByGroup(TypeFeatured), {});
    // Each map filled here must be the one that GetTagMap returns for the same type, or groups
    // would open with another page's presets.
    m_filler->FillPresets(Panel()->GetListWidgetByGroup(TypeDevices), m_deviceGroups, TypeDevices, AnyTag);
    m_filler->FillPresets(Panel()->GetListWidgetByGroup(TypeVideo), m_videoGroups, TypeVideo, isVideoFormat);
    m_filler->FillPresets(Panel()->GetListWidgetByGroup(TypeAudio), m_audioGroups, TypeAudio, isAudioFormat);
    m_filler->FillPresets(Panel()->GetListWidgetByGroup(TypeImages), m_imageGroups, TypeImages, AnyTag);
    // The filler leaves the map of the user presets page alone.
    IPresetsFiller::TagMap userGroups;
    m_filler->FillPresets(Panel()->GetListWidgetByGroup(TypeUserPresets), userGroups, TypeUserPresets, AnyTag);
}

void PresetsController::FillSearchList()
{
    if (Panel())
        m_filler->FillSearchList(Panel()->GetSearchList(), m_store->GetPresets());
}

// Null means that the page has no groups, as with the popular page and the user presets. Callers
// treat it as "no group found".
const IPresetsFiller::TagMap* PresetsController::GetTagMap(std::uint32_t group) const
{
    switch (group) {
    case TypeDevices:
        return &m_deviceGroups;
    case TypeVideo:
        return &m_videoGroups;
    case TypeAudio:
        return &m_audioGroups;
    case TypeImages:
        return &m_imageGroups;
    default:
        return nullptr;
    }
}

void PresetsController::OnGroupItemActivated(QListWidgetItem* item)
{
    const std::optional<std::string> tag = RoleText(item, IPresetsWidget::GroupNameRole);
    const IPresetsFiller::TagMap* groups = GetTagMap(m_currentTab);
    // A click is ignored when the item has no tag or when the current tab has no tag map.
    if (!tag || !groups || !Panel())
        return;
    const auto found = groups->find(*tag);
    if (found == groups->end())
        return;
    // An item that is in no list yields an empty rectangle; otherwise it is the item's place
    // within the list's viewport.
    const QRect rect = item->listWidget() ? item->listWidget()->visualItemRect(item) : QRect();
    // The ids are handed over in reverse: stored as a, b, c they are shown as c, b, a.
    std::vector<std::string> ids(found->second.rbegin(), found->second.rend());
    Panel()->ShowPresetGroup(ids, rect);
}

void PresetsController::OnCurrentPresetChanged(QListWidgetItem* item)
{
    // Group rows carry no preset id, so they end here and leave the current preset alone.
    const std::optional<std::string> id = RoleText(item, IPresetsWidget::PresetIdRole);
    if (!id)
        return;
    const Conf::IPresetPtr preset = m_store->GetPreset(*id);
    // The id may belong to a preset that the store no longer has; the current one is then kept.
    if (!preset)
        return;
    // Set before the proxy and the signal, so whoever reacts to them and asks for the current
    // preset gets the new one.
    m_currentPreset = preset;
    m_panelProxy->PresetChanged(preset->GetContainer());
    const QVariant type = item->data(IPresetsWidget::PresetGroupTypeRole);
    // The page type is stored for the next start only if the row carries one; a row without it
    // leaves the old setting.
    if (type.isValid())
        m_settings->SetInt(Gui::Settings::lastUsedPresetType, type.toInt());
    emit PresetConfigured(m_currentPreset);
    if (Panel())
        Panel()->UpdateSelectedPreset();

    int group = type.isValid() ? type.toInt() : static_cast<int>(TypeFeatured);
    // A popular row doesn't tell which group the preset belongs to, so the tag maps are searched.
    // If its id is found only among the video groups, TypeFeatured (0) becomes TypeVideo (2).
    if (group == TypeFeatured)
        group = GetPresetGroupByName(*id);
    // For a user preset there is no tag map, so the panel is given an empty group name along with
    // the type.
    if (group != TypeNoGroup && Panel()) {
        const auto kind = static_cast<PresetGroupType>(group);
        Panel()->SetPresetGroupSelected(GetGroupNameByPresetName(*id, kind), kind);
    }
}

// The way to change the preset when no panel exists: it does the steps of OnCurrentPresetChanged
// that need no list item.
void PresetsController::MakeCurrent(const Conf::IPresetPtr& preset, PresetGroupType type)
{
    m_currentPreset = preset;
    m_panelProxy->PresetChanged(preset->GetContainer());
    m_settings->SetInt(Gui::Settings::lastUsedPresetType, static_cast<int>(type));
    emit PresetConfigured(m_currentPreset);
}

PresetGroupType PresetsController::GetPresetGroupByName(const std::string& presetId) const
{
    // The order decides for a preset listed on several pages: one found under both a device and a
    // video tag counts as a device preset. Each type named here must have a map, because the
    // pointer is used unchecked.
    for (const PresetGroupType group : {TypeDevices, TypeVideo, TypeAudio, TypeImages}) {
        const IPresetsFiller::TagMap* groups = GetTagMap(group);
        for (const auto& [tag, ids] : *groups) {
            if (ListHolds(ids, presetId))
                return group;
        }
    }
    return TypeNoGroup;
}

std::string PresetsController::GetGroupNameByPresetName(const std::string& presetId, PresetGroupType group) const
{
    const IPresetsFiller::TagMap* groups = GetTagMap(group);
    if (!groups)
        return {};
    // There is no early exit: when several groups hold the preset, the last in the map's order is
    // taken, whereas GetGroupForPreset takes the first.
    std::string last;
    for (const auto& [tag, ids] : *groups) {
        if (ListHolds(ids, presetId))
            last = tag;
    }
    return last;
}

// Searches only the page that is open now, so the same preset can give a different tag, or an
// empty one, after a change of tab.
std::string PresetsController::GetGroupForPreset(const Conf::IPresetPtr& preset) const
{
    const IPresetsFiller::TagMap* groups = GetTagMap(m_currentTab);
    if (!groups || !preset)
        return {};
    const std::string id = preset->GetId();
    for (const auto& [tag, ids] : *groups) {
        if (ListHolds(ids, id))
            return tag;
    }
    return {};
}

void PresetsController::OnConfigurePresetClicked()
{
    if (!m_currentPreset)
        return;
    // A copy of the pointer keeps the preset alive and unchanged here, even if the current one is
    // replaced while the dialog is open.
    const Conf::IPresetPtr current = m_currentPreset;
    const std::string id = current->GetId();
    const std::string tag = GetGroupForPreset(current);
    std::vector<Conf::IPresetPtr> presets;
    // The editor offers the presets of the group that the user came from. When the open page has
    // no such group, as on the popular page, the preset's first tag supplies them instead, and a
    // preset with no tags at all can't be edited.
    if (!tag.empty()) {
        m_store->GetPresetsByTag(tag, presets);
    } else {
        const std::vector<std::string> tags = current->GetTags();
        if (tags.empty())
            BOOST_THROW_EXCEPTION(std::logic_error("Tags list is empty for preset with id " + id));
        m_store->GetPresetsByTag(tags.front(), presets);
    }
    QWidget* parent = Panel() ? Panel()->AsWidget() : nullptr;
    std::unique_ptr<Gui::PresetDialog> dialog = m_makePresetDialog
        ? m_makePresetDialog(m_settings, m_store, presets, current, parent)
        : std::make_unique<Gui::PresetDialog>(m_settings, m_store, presets, current, false, parent);
    // Only a tag found on the open page is passed on; the first-tag substitute is not.
    if (!tag.empty())
        dialog->SetTagList({tag});
    // After acceptance the store already holds the new preset, so what follows only selects it.
    if (dialog->exec() != QDialog::Accepted)
        return;
    const Conf::IPresetPtr edited = dialog->GetConvertationPreset();
    if (!edited)
        return;
    // With a panel, the new preset is also selected in its list; without one, MakeCurrent does the
    // rest and records the page type.
    if (Panel()) {
        Panel()->SetCurrentPreset(edited, TypeUserPresets);
        emit PresetConfigured(edited);
        m_currentPreset = edited;
    } else {
        MakeCurrent(edited, TypeUserPresets);
    }
}

// The flag separates a user's request (true) from an automatic run (false). A request ignores the
// setting that turns detection off.
void PresetsController::DetectDevicePreset(bool detectAnyway)
{
    if (detectAnyway)
        emit NeedToTrackDeviceDetectClicked();
    if (!m_settings->GetBool(Settings::deviceAutoDetect, Settings::deviceAutoDetectDefault) && !detectAnyway)
        return;
    const std::list<Device> devices = m_deviceDetector->GetDevices(detectAnyway);
    if (devices.empty()) {
        LOG(INFO) << "Device detector hasn't found any devices";
        // Only a request is answered when nothing is found; an automatic run ends without a word
        // in the panel.
        if (detectAnyway) {
            if (Panel())
                Panel()->ShowDeviceNotFoundTooltip();
            emit NeedToTrackDeviceDetected(false);
        }
        return;
    }
    emit NeedToTrackDeviceDetected(true);
    // Without a dialog the detection is still reported by the signal above, but no preset can be
    // chosen.
    if (!m_deviceDialog)
        return;
    if (m_deviceDialog->ShowDialog(devices, !detectAnyway) != QDialog::Accepted)
        return;
    const Conf::IPresetPtr preset = m_store->GetPreset(m_deviceDialog->GetDevice().presetID);
    // The device's preset id may be unknown to the store, in which case no item is made.
    if (preset && Panel())
        Panel()->CreateDevicePresetItem(preset);
}

void PresetsController::SwitchPresetsTab(const std::string& tabName)
{
    if (!Panel())
        return;
    // The video tab opens the popular page, not the video groups. An unknown name leaves the page
    // as it is.
    if (tabName == kVideoTab)
        Panel()->SetDisplayMode(IPresetsWidget::Featured);
    else if (tabName == kAudioTab)
        Panel()->SetDisplayMode(IPresetsWidget::Audio);
    else if (tabName == kPhotoTab)
        Panel()->SetDisplayMode(IPresetsWidget::Images);
}

void PresetsController::SaveAndReloadUserPresets()
{
    try {
        // The empty path stands in the place of the standard presets, as only the user's file is
        // to be written.
        m_store->SavePresets(ioPath(), m_files.user);
    } catch (const Core::IOException& e) {
        LOG(ERROR) << "The user presets were not saved: " << e.what();
        // Opened without blocking and deleted when closed, so the reload below runs while the
        // message is still up. If the panel is gone, the cast gives null and the box has no
        // parent.
        auto* box = new Util::AlertBox(Util::AlertBox::Error, QString(),
                                       tr("Your presets could not be saved:\n%1").arg(QString::fromStdString(e.GetDescription())),
                                       QMessageBox::Ok, qobject_cast<QWidget*>(m_panelWidget.data()));
        box->setObjectName(QStringLiteral("presetsNotSavedAlertBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    // Runs after a failed save as well. Since a load can come upon a damaged user file, the check
    // for it follows each time.
    m_store->LoadPresets(m_files.standard, m_files.user);
    TellOfDamagedUserPresets();
}

void PresetsController::TellOfDamagedUserPresets()
{
    const ioPath kept = m_store->TakeDamagedUserFileCopy();
    // An empty path means that there is nothing to tell.
    if (kept.empty())
        return;
    // Not modal: a damaged file must not hold up the start.
    auto* box = new Util::AlertBox(
        Util::AlertBox::Warning, QString(),
        tr("Your presets file could not be read and was kept as:\n%1\nThe presets you make from now on are saved anew.")
            .arg(QDir::toNativeSeparators(kept.toQString())),
        QMessageBox::Ok, qobject_cast<QWidget*>(m_panelWidget.data()));
    box->setObjectName(QStringLiteral("damagedUserPresetsAlertBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PresetsController::OnNewPreset(const Conf::IPresetPtr&)
{
    // Saving and reloading come first, so the lists are filled from the reloaded store. The page
    // is switched last, when the new preset's row can already be there.
    SaveAndReloadUserPresets();
    FillAllPresets();
    if (Panel()) {
        Panel()->UpdateUserPresetsTab();
        Panel()->SetDisplayMode(IPresetsWidget::UserPresets);
    }
}

void PresetsController::OnDeleteUserPreset(const Conf::IPresetPtr&)
{
    // The reload has to come before the check of the current preset below, which asks the store
    // whether that preset still exists.
    SaveAndReloadUserPresets();
    FillAllPresets();
    if (Panel())
        Panel()->UpdateUserPresetsTab();
    // Only a current preset that is gone is replaced: deleting another user preset keeps the
    // user's choice for the next conversions.
    if (!m_currentPreset || !m_store->GetPreset(m_currentPreset->GetId()))
        LoadLastUsedPreset();
    // Comes after a possible change of the current preset, so the user is left on the page where
    // the deletion took place.
    if (Panel())
        Panel()->SetDisplayMode(IPresetsWidget::UserPresets);
}

// Finds a preset to begin with, trying in turn the last used one, the configured default and the
// first that the popular page would offer. It is also used when the current preset has been
// deleted.
void PresetsController::LoadLastUsedPreset()
{
    PresetsHistoryManager* history = m_filler->GetHistoryManager();
    const std::string id = history->GetLastUsedPreset();
    // The stored page type is used even if another preset has to stand in below; without a stored
    // value it is 0, the popular page.
    const auto type = static_cast<PresetGroupType>(m_settings->GetInt(Gui::Settings::lastUsedPresetType, 0));
    // A remembered id whose preset is gone counts the same as none.
    Conf::IPresetPtr preset = id.empty() ? nullptr : m_store->GetPreset(id);
    if (!preset) {
        const std::string configured =
            m_customization ? m_customization->GetReader().GetString(kDefaultPresetIdKey) : std::string();
        const Converter::DefaultPresetInitializer initializer(std::string(), configured,
                                                              Core::AppLocations::GetLocations().GetBaseFolder());
        const std::string defaultId = initializer.GetDefaultPresetID();
        // The default id is only a proposal: if the store doesn't know it, the search goes on.
        if (!defaultId.empty())
            preset = m_store->GetPreset(defaultId);
        if (!preset) {
            if (Panel()) {
                QListWidget* featured = Panel()->GetListWidgetByGroup(TypeFeatured);
                if (featured && featured->count() > 0) {
                    if (const std::optional<std::string> first = RoleText(featured->item(0), IPresetsWidget::PresetIdRole))
                        preset = m_store->GetPreset(*first);
                }
            } else {
                // What the popular page would show first: the newest used preset, else the
                // first default preset.
                const std::deque<std::string>& used = history->GetHistory();
                // The newest entry is at the back, so the walk runs backwards and skips ids that
                // the store no longer has. With a, b, c stored and c deleted, b is taken.
                for (auto it = used.rbegin(); it != used.rend() && !preset; ++it)
                    preset = m_store->GetPreset(*it);
                if (!preset) {
                    std::vector<Conf::IPresetPtr> defaults;
                    m_store->GetPresetsByTag(Conf::IPreset::KEY_DEFAULT_PRESET, defaults);
                    if (!defaults.empty())
                        preset = defaults.front();
                }
            }
        }
        if (!preset) {
            LOG(ERROR) << "List widget by group TypeFeatured is empty.";
            // Leaves the current preset as it was, which may be none; the other methods therefore
            // check for null.
            return;
        }
        // Reached only for a substitute preset; one that was remembered is not entered again.
        AddCurrentPresetToLastUsedHistory(history, preset->GetId());
    }
    if (Panel()) {
        // With a panel, the choice is handed to it and nothing is announced from here; without
        // one, MakeCurrent announces it.
        Panel()->SetCurrentPreset(preset, type);
        Panel()->SetSelectedPreset(preset);
    } else {
        MakeCurrent(preset, type);
    }
}

void PresetsController::SaveCurrentPresetToHistory()
{
    // Nothing is recorded while no preset is chosen.
    if (m_currentPreset)
        AddCurrentPresetToLastUsedHistory(m_filler->GetHistoryManager(), m_currentPreset->GetId());
}

void PresetsController::AddCurrentPresetToLastUsedHistory(PresetsHistoryManager* history, const std::string& presetId)
{
    history->AddPresetToLastUsedHistory(presetId);
    // The popular page shows recently used presets, so it is refilled after each new entry. The id
    // was entered first, or the refill would miss it.
    if (Panel())
        m_filler->FillFeaturedList(Panel()->GetListWidgetByGroup(TypeFeatured), {});
}

// The id comes by value, so it stays usable after the refill below replaces the row it came from.
void PresetsController::OnRemoveFromFeaturedClicked(std::string presetId)
{
    m_filler->GetHistoryManager()->DeleteFromLastUsed(presetId);
    if (Panel())
        m_filler->FillFeaturedList(Panel()->GetListWidgetByGroup(TypeFeatured), {});
}

}  // namespace Tavrin
