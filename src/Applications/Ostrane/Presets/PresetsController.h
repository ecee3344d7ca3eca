#pragma once
// The presets panel's controller. Until the panel lands it owns and loads the preset
// store, keeps the current preset (the start preset, or one set by the caller) and
// announces it with PresetConfigured; the panel, the editor, the history and the device
// flow come with the panel. GUI thread.
#include "ClientAPI/IPresetStorageEvent.h"
#include "ClientAPI/PresetStorage.h"
#include "Conf/IPreset.h"
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace Tavrin {
namespace App {
class ILaunchTypeProcessor;
class ISettingsManager;
}  // namespace App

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

    // Loads the presets; when the catalogue cannot be read the user is told and
    // Core::IOException is rethrown. Empty settings mean the application's.
    explicit PresetsController(QWidget* panel = nullptr,
                               const std::shared_ptr<App::ILaunchTypeProcessor>& launchType = nullptr,
                               std::shared_ptr<App::ISettingsManager> settings = nullptr,
                               const PresetFiles& files = PresetFiles::Default());
    // Keeps the current preset's id as the next run's start preset.
    ~PresetsController() override;

    ClientAPI::PresetStoragePtr GetPresetStorage() const { return m_store; }
    // Empty until the first choice.
    Conf::IPresetPtr GetCurrentPreset() const { return m_currentPreset; }
    // Makes the preset current and announces it; a null preset changes nothing.
    void SetCurrentPreset(const Conf::IPresetPtr& preset);

    // The start preset: the last run's when the store still has it, else the first
    // default preset; without either there is no current preset.
    void LoadLastUsedPreset();
    // The recently used history comes with the panel; until then nothing is recorded.
    void SaveCurrentPresetToHistory();

    // "VideoTab", "AudioTab" or "PhotoTab"; any other name changes nothing. GUI thread.
    virtual void SwitchPresetsTab(const std::string& tab);

    void OnNewPreset(const Conf::IPresetPtr& preset) override;
    void OnDeleteUserPreset(const Conf::IPresetPtr& preset) override;

signals:
    void PresetChanged();
    void PresetConfigured(Conf::IPresetPtr preset);
    void OnDevicesTabClicked(int tab);
    void NeedToTrackDeviceDetectClicked();
    void NeedToTrackDeviceDetected(bool found);

public slots:
    // Opens the preset editor; it comes with the panel.
    void OnConfigurePresetClicked();
    // Without a device detector no device is ever found.
    void DetectDevicePreset(bool detectAnyway);

private:
    ClientAPI::PresetStoragePtr m_store;
    Conf::IPresetPtr m_currentPreset;
    QWidget* m_panel = nullptr;
    std::shared_ptr<App::ILaunchTypeProcessor> m_launchType;
    std::shared_ptr<App::ISettingsManager> m_settings;
    // Last, so it ends first: the store never calls a controller being destroyed.
    std::optional<Core::ScopedEventRegistration<Core::EventPublisher<ClientAPI::IPresetStorageEvent>, ClientAPI::IPresetStorageEvent>>
        m_storeRegistration;
};

}  // namespace Tavrin

Q_DECLARE_METATYPE(Tavrin::Conf::IPresetPtr)
