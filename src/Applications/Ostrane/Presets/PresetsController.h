#pragma once
// The logic behind the presets panel: owns the preset store, fills the panel's lists, keeps
// the recently used history and the current preset, and announces every new current preset
// with PresetConfigured. Also the device flow, the preset editor, the store's user-preset
// changes and the platform's page requests. Works without a panel too: then the start
// preset becomes current directly. GUI thread.
#include "ClientAPI/IPresetStorageEvent.h"
#include "ClientAPI/PresetStorage.h"
#include "Conf/IPreset.h"
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"
#include "src/Applications/Ostrane/Presets/IPresetsFiller.h"
#include "src/Applications/Ostrane/Presets/PresetGroupType.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QListWidgetItem;
class QWidget;

namespace Tavrin {
namespace App {
class ICustomizationManager;
class ILaunchTypeProcessor;
class ISettingsManager;
}  // namespace App
namespace Converter::Presets::Details {
class PresetCollectionPanelProxy;
}
namespace Gui {
class PresetDialog;
}
class DeviceDetectionDialog;
class DeviceDetector;
class UsbHotplugMonitor;
class IPresetsWidget;
class PresetsHistoryManager;

// Format tags shown on the video and on the audio page: those that begin with one of the
// page's prefixes (case-sensitive).
bool isVideoFormat(const std::string& tag);
bool isAudioFormat(const std::string& tag);

class PresetsController : public QObject, public ClientAPI::IPresetStorageEvent {
    Q_OBJECT
public:
    struct PresetFiles {
        ioPath standard;  // the shipped catalogue; must exist
        ioPath user;      // the user's presets; missing on a first run
        ioPath order;     // display order; may be missing
        // The shipped files and the user's file in the writable data folder.
        static PresetFiles Default();
    };

    using FillerFactory = std::function<std::unique_ptr<IPresetsFiller>(ClientAPI::PresetStoragePtr)>;
    using DeviceDialogFactory = std::function<DeviceDetectionDialog*(ClientAPI::PresetStoragePtr, QWidget* parent)>;
    using PresetDialogFactory = std::function<std::unique_ptr<Gui::PresetDialog>(
        std::shared_ptr<App::ISettingsManager>, ClientAPI::PresetStoragePtr, std::vector<Conf::IPresetPtr> presets,
        Conf::IPresetPtr current, QWidget* parent)>;

    // Empty members mean the application's own: its settings and customization, the real
    // filler, detector and dialogs.
    struct Options {
        std::shared_ptr<App::ISettingsManager> settings;
        std::shared_ptr<App::ICustomizationManager> customization;
        PresetFiles files = PresetFiles::Default();
        FillerFactory makeFiller;
        std::function<std::unique_ptr<DeviceDetector>()> makeDeviceDetector;
        DeviceDialogFactory makeDeviceDialog;  // the dialog is a Qt child of the panel
        PresetDialogFactory makePresetDialog;
    };

    // Loads the presets; when the catalogue cannot be read the user is told and
    // Core::IOException is rethrown. A panel must offer the signals IPresetsWidget lists
    // (std::logic_error otherwise).
    PresetsController(IPresetsWidget* panel, const std::shared_ptr<App::ILaunchTypeProcessor>& launchType,
                      Options options);
    explicit PresetsController(IPresetsWidget* panel = nullptr,
                               const std::shared_ptr<App::ILaunchTypeProcessor>& launchType = nullptr,
                               std::shared_ptr<App::ISettingsManager> settings = nullptr,
                               const PresetFiles& files = PresetFiles::Default());
    // Keeps the current preset's id as the next run's start preset.
    ~PresetsController() override;

    ClientAPI::PresetStoragePtr GetPresetStorage() const { return m_store; }
    // Empty until the first choice.
    Conf::IPresetPtr GetCurrentPreset() const { return m_currentPreset; }

    // The start preset: the last run's when the store still has it, else the customization's
    // default preset, else the first row of the popular page (both then enter the history).
    void LoadLastUsedPreset();
    // Records the current preset in the recently used history; nothing without one.
    void SaveCurrentPresetToHistory();
    void AddCurrentPresetToLastUsedHistory(PresetsHistoryManager* history, const std::string& presetId);

    // "VideoTab" shows the popular page, "AudioTab" the audio page, "PhotoTab" the images
    // page; any other name changes nothing.
    virtual void SwitchPresetsTab(const std::string& tabName);

    void OnNewPreset(const Conf::IPresetPtr& preset) override;
    void OnDeleteUserPreset(const Conf::IPresetPtr& preset) override;

    // The first of the device, video, audio and image groups one of whose tags holds the id;
    // TypeNoGroup when none does.
    PresetGroupType GetPresetGroupByName(const std::string& presetId) const;
    // For groups 1..4: the last tag, in ascending order, whose presets include the id.
    std::string GetGroupNameByPresetName(const std::string& presetId, PresetGroupType group) const;
    // On the pages 1..4: the first tag of the page, in ascending order, holding the preset.
    std::string GetGroupForPreset(const Conf::IPresetPtr& preset) const;

    PresetGroupType GetCurrentTab() const { return m_currentTab; }

signals:
    // For listeners; never emitted by the controller.
    void PresetChanged();
    void PresetConfigured(Conf::IPresetPtr preset);
    void OnDevicesTabClicked(int tab);
    void NeedToTrackDeviceDetectClicked();
    void NeedToTrackDeviceDetected(bool found);

public slots:
    void OnConfigurePresetClicked();
    void OnCurrentPresetChanged(QListWidgetItem* item);
    void FillAllPresets();
    void OnRemoveFromFeaturedClicked(std::string presetId);
    // detectAnyway: asked for by the user (true) or automatic (false).
    void DetectDevicePreset(bool detectAnyway);

private slots:
    void OnGroupItemActivated(QListWidgetItem* item);
    void OnTabIndexChanged(int tab);
    void OnRefillRequested();

private:
    const IPresetsFiller::TagMap* GetTagMap(std::uint32_t group) const;
    void FillSearchList();
    void ConnectPanel();
    // Without a panel the chosen preset becomes current here, as the panel's row would make it.
    void MakeCurrent(const Conf::IPresetPtr& preset, PresetGroupType type);
    // Writes the user presets and reads both files again, after a user preset was added or deleted.
    void SaveAndReloadUserPresets();
    // Tells the user, once, that the user presets file was damaged and where it was kept.
    void TellOfDamagedUserPresets();
    // The panel while it exists: the application keeps the controller past the main window.
    IPresetsWidget* Panel() const { return m_panelWidget ? m_panel : nullptr; }

    ClientAPI::PresetStoragePtr m_store;
    Conf::IPresetPtr m_currentPreset;
    std::unique_ptr<IPresetsFiller> m_filler;
    std::unique_ptr<DeviceDetector> m_deviceDetector;
    IPresetsWidget* m_panel = nullptr;
    QPointer<QObject> m_panelWidget;
    QPointer<DeviceDetectionDialog> m_deviceDialog;
    std::unique_ptr<UsbHotplugMonitor> m_hotplug;
    IPresetsFiller::TagMap m_deviceGroups;
    IPresetsFiller::TagMap m_videoGroups;
    IPresetsFiller::TagMap m_audioGroups;
    IPresetsFiller::TagMap m_imageGroups;
    PresetGroupType m_currentTab = TypeFeatured;
    std::shared_ptr<App::ILaunchTypeProcessor> m_launchType;
    Converter::Presets::Details::PresetCollectionPanelProxy* m_panelProxy = nullptr;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::shared_ptr<App::ICustomizationManager> m_customization;
    PresetFiles m_files;
    PresetDialogFactory m_makePresetDialog;
    // Last, so it ends first: the store never calls a controller being destroyed.
    std::optional<Core::ScopedEventRegistration<Core::EventPublisher<ClientAPI::IPresetStorageEvent>, ClientAPI::IPresetStorageEvent>>
        m_storeRegistration;
};

}  // namespace Tavrin

Q_DECLARE_METATYPE(Tavrin::Conf::IPresetPtr)
