#pragma once
// Counts what the user does in the main window's file list, for the main window's usage
// event. For now it only keeps the counts; nothing is sent yet.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace Tavrin::Converter {

class MainWindowStatisticsHandler {
public:
    enum ReasonItemRemoved { Hotkey = 0, CloseButton = 1, RemoveSelected = 2, ContextMenu = 3, RemoveAllFromContextMenu = 4 };

    static MainWindowStatisticsHandler& GetInstance();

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
};

}  // namespace Tavrin::Converter
