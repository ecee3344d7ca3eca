#include "src/Applications/Ostrane/Presets/PresetsController.h"

#include "App/Application.h"
#include "App/Settings/ISettingsManager.h"
#include "ClientAPI/PresetOrderer.h"
#include "Core/AppLocations.h"
#include "Core/IOException.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"

#include <QStandardPaths>

#include <glog/logging.h>

namespace Tavrin {

PresetsController::PresetFiles PresetsController::PresetFiles::Default()
{
    const ioPath presets = Core::AppLocations::GetLocations().GetResourcesFolder() / "presets";
    const ioPath userData = ioPath::from(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    return {presets / Settings::standardPresetsFilenameDefault, userData / "Presets" / "UserPresets.json",
            presets / "PresetsOrder.json"};
}

PresetsController::PresetsController(QWidget* panel, const std::shared_ptr<App::ILaunchTypeProcessor>& launchType,
                                     std::shared_ptr<App::ISettingsManager> settings, const PresetFiles& files)
    : m_panel(panel),
      m_launchType(launchType),
      m_settings(settings ? std::move(settings) : App::Application::GetSettingsManager())
{
    qRegisterMetaType<Conf::IPresetPtr>();
    m_store = ClientAPI::PresetStorage::Create();
    m_store->SetPresetOrderer(ClientAPI::PresetOrderer::Create(files.order));
    m_storeRegistration.emplace(m_store->GetEventPublisher(), this);
    try {
        m_store->LoadPresets(files.standard, files.user);
    } catch (const Core::IOException&) {
        m_storeRegistration.reset();
        Util::AlertBox::Exec(Util::AlertBox::Error, QString(),
                             tr("The program can't start because %1 is missing from your computer. Try reinstalling "
                                "the program to fix the problem.")
                                 .arg(QString::fromStdString(Settings::standardPresetsFilenameDefault)),
                             QMessageBox::NoButton);
        throw;
    }
}

PresetsController::~PresetsController()
{
    if (m_currentPreset && m_settings)
        m_settings->SetString(Gui::Settings::lastUsedPresetId, m_currentPreset->GetId());
}

void PresetsController::SetCurrentPreset(const Conf::IPresetPtr& preset)
{
    if (!preset)
        return;
    m_currentPreset = preset;
    emit PresetConfigured(preset);
}

void PresetsController::LoadLastUsedPreset()
{
    const std::string id = m_settings ? m_settings->GetString(Gui::Settings::lastUsedPresetId, {}) : std::string();
    Conf::IPresetPtr preset = id.empty() ? nullptr : m_store->GetPreset(id);
    if (!preset) {
        std::vector<Conf::IPresetPtr> defaults;
        m_store->GetPresetsByTag(Conf::IPreset::KEY_DEFAULT_PRESET, defaults);
        if (!defaults.empty())
            preset = defaults.front();
    }
    if (!preset) {
        LOG(ERROR) << "List widget by group TypeFeatured is empty.";
        return;
    }
    SetCurrentPreset(preset);
}

void PresetsController::SaveCurrentPresetToHistory() {}

void PresetsController::SwitchPresetsTab(const std::string& tab) { VLOG(1) << "Presets tab requested: " << tab; }

void PresetsController::OnNewPreset(const Conf::IPresetPtr&) {}

void PresetsController::OnDeleteUserPreset(const Conf::IPresetPtr& preset)
{
    // The start rule picks another preset when the current one is gone.
    if (preset && m_currentPreset && preset->GetId() == m_currentPreset->GetId())
        LoadLastUsedPreset();
}

void PresetsController::OnConfigurePresetClicked() {}

void PresetsController::DetectDevicePreset(bool detectAnyway)
{
    if (!detectAnyway)
        return;
    emit NeedToTrackDeviceDetectClicked();
    emit NeedToTrackDeviceDetected(false);
}

}  // namespace Tavrin
