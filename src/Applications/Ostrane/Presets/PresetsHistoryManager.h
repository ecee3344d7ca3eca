#pragma once
// The recently used preset ids, oldest first, kept in the settings as one serialised
// property tree; and the start preset id of the next run. GUI thread.
#include <deque>
#include <memory>
#include <string>

namespace Tavrin {
namespace App {
class ISettingsManager;
}

class PresetsHistoryManager {
public:
    // Empty settings mean the application's.
    explicit PresetsHistoryManager(std::shared_ptr<App::ISettingsManager> settings = nullptr);
    ~PresetsHistoryManager();

    // Replaces the history with the stored one; an empty stored text leaves it as it is.
    void LoadLastUsed();
    void SaveLastUsed();
    // Moves (or appends) the id to the newest place, trims the oldest entries to the
    // history length and stores the history.
    void AddPresetToLastUsedHistory(std::string presetId);
    // Removes the first entry equal to the id and stores the history; nothing is written
    // when there is none.
    void DeleteFromLastUsed(const std::string& presetId);

    std::string GetLastUsedPreset() const;
    void SaveLastUsedPreset(const std::string& presetId);

    const std::deque<std::string>& GetHistory() const { return m_history; }

private:
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::deque<std::string> m_history;
};

}  // namespace Tavrin
