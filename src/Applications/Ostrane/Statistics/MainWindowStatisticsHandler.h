#pragma once
// Gathers what the user does in the main window between two conversions and sends it as one
// "MAIN_WINDOW" usage event when a conversion starts and when the program quits; every
// count then starts again. It collects whether or not a tracker is held.
#include "App/Tracking/GeneralTavrinTracker.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace Tavrin::Converter {

class MainWindowStatisticsHandler {
public:
    enum ReasonItemRemoved { Hotkey = 0, CloseButton = 1, RemoveSelected = 2, ContextMenu = 3, RemoveAllFromContextMenu = 4 };

    static MainWindowStatisticsHandler& GetInstance();

    void Init(const Tracking::GeneralTavrinTrackerPtr& tracker);
    void Deinit();

    enum AddFlag { AddMedia, AddVideo, AddAudio, AddImages, AddFolder, AddDVD, AddDragNDrop, AddPlus };
    void OnAdd(AddFlag flag);
    enum SettingsFlag { SettingsButton, SettingsPreferences, SettingsUserManual, SettingsLeaveFeedback };
    void OnSettings(SettingsFlag flag);
    void OnUpscalingButtonClicked();
    // Fills, sends (when a tracker is held and anything was recorded) and clears.
    void SendStatistics();

    void OnItemRemoved();
    // Only the first reason is kept.
    void SetReasonItemRemoved(const ReasonItemRemoved& reason);
    void OnCheckedAllFiles();
    void OnUncheckedAllFiles();

    // What the user does in the presets panel.
    void OnTabGroupClicked(int page);
    void OnCurrentPresetChanged(const std::string& presetId);
    void OnCurrentPresetGroupChanged(const std::string& groupTag);
    void OnPresetSearched(const std::string& text);

    struct PresetsPanelCounts {
        std::uint64_t tabClicks = 0;
        std::uint64_t presetChoices = 0;
        std::uint64_t groupOpenings = 0;
        std::uint64_t searches = 0;
        std::string lastPresetId;
        std::string lastGroupTag;
        std::string lastSearch;
    };
    PresetsPanelCounts GetPresetsPanelCounts() const;

    std::uint64_t GetRemovedFilesCount() const;
    std::optional<ReasonItemRemoved> GetReasonItemRemoved() const;
    std::uint64_t GetCheckedAllFilesCount() const;
    std::uint64_t GetUncheckedAllFilesCount() const;
    // Forgets the counts, as after sending them.
    void Reset();

private:
    MainWindowStatisticsHandler() = default;

    mutable std::mutex m_mutex;
    std::uint64_t m_removed = 0;
    std::optional<ReasonItemRemoved> m_reason;
    std::uint64_t m_checkedAll = 0;
    std::uint64_t m_uncheckedAll = 0;
    PresetsPanelCounts m_presets;
    Tracking::GeneralTavrinTrackerPtr m_tracker;
    bool m_add[8] = {};
    bool m_settings[4] = {};
    bool m_tabs[6] = {};
    std::map<std::string, std::string> m_presetChanges;
    std::map<std::string, std::string> m_groupClicks;
    std::string m_firstSearch;
    std::uint64_t m_upscalingClicks = 0;
};

}  // namespace Tavrin::Converter
