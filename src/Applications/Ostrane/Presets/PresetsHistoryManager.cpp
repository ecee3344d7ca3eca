/*
 * Changes are made on the in-memory deque, and each one writes the whole list back over the stored
 * text. LoadLastUsed therefore has to run before the first change, or the stored history is
 * replaced by the new entries alone. The start preset id has its own settings key and is read and
 * written directly, without touching the deque.
 */
#include "src/Applications/Ostrane/Presets/PresetsHistoryManager.h"

#include "App/Application.h"
#include "App/Settings/ISettingsManager.h"
#include "Core/DataInputString.h"
#include "Core/DataOutputString.h"
#include "Core/Property.h"
#include "Core/PropertySerializer.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <algorithm>

namespace Tavrin {

PresetsHistoryManager::PresetsHistoryManager(std::shared_ptr<App::ISettingsManager> settings)
    : m_settings(settings ? std::move(settings) : App::Application::GetSettingsManager())
{
}

PresetsHistoryManager::~PresetsHistoryManager() = default;

void PresetsHistoryManager::LoadLastUsed()
{
    const std::string text = m_settings->GetString(Gui::Settings::lastUsedPresetsHistory, {});
    if (text.empty())
        return;
    // Cleared before parsing, so text that is damaged or not an array leaves an empty history
    // rather than the former one; the stored text itself stays until the next save.
    m_history.clear();
    try {
        Core::Property root;
        Core::PropertySerializer::Deserialize(root, Core::DataInputString::Create(text), true);
        if (!root.IsArray()) {
            LOG(WARNING) << "Can not parse last used presets history";
            return;
        }
        for (const Core::Property& child : root.GetChildren()) {
            if (child.GetValueType() == Core::Property::ValueType::String)
                m_history.push_back(child.GetString());
        }
    } catch (...) {
        LOG(ERROR) << "Exception caught while reading last used presets history. Details: "
                   << boost::current_exception_diagnostic_information();
    }
}

void PresetsHistoryManager::SaveLastUsed()
{
    Core::Property record(Gui::Settings::lastUsedPresetsHistory, Core::Property::Type::Array);
    for (const std::string& id : m_history)
        record.AddChildT(std::string(), id);
    Core::DataOutputString out;
    Core::PropertySerializer::Serialize(record, out, true);
    m_settings->SetString(Gui::Settings::lastUsedPresetsHistory, out.GetString());
}

// With length 3 and the history a, b, c, adding a gives b, c, a; adding d then makes b, c, a, d,
// and b is dropped from the front.
void PresetsHistoryManager::AddPresetToLastUsedHistory(std::string presetId)
{
    m_history.erase(std::remove(m_history.begin(), m_history.end(), presetId), m_history.end());
    m_history.push_back(std::move(presetId));
    const int length = m_settings->GetInt(Settings::featuredPresetsHistoryLength, Settings::featuredPresetsHistoryLengthDefault);
    // A negative length counts as 0, which empties the history, the new id included.
    const std::size_t keep = length < 0 ? 0 : static_cast<std::size_t>(length);
    while (m_history.size() > keep)
        m_history.pop_front();
    SaveLastUsed();
}

void PresetsHistoryManager::DeleteFromLastUsed(const std::string& presetId)
{
    const auto found = std::find(m_history.begin(), m_history.end(), presetId);
    if (found == m_history.end())
        return;
    m_history.erase(found);
    SaveLastUsed();
}

// Empty when no id has been stored yet.
std::string PresetsHistoryManager::GetLastUsedPreset() const
{
    return m_settings->GetString(Gui::Settings::lastUsedPresetId, {});
}

void PresetsHistoryManager::SaveLastUsedPreset(const std::string& presetId)
{
    m_settings->SetString(Gui::Settings::lastUsedPresetId, presetId);
}

}  // namespace Tavrin
