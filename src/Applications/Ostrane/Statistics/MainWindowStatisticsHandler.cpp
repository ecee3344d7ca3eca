#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"

namespace Tavrin::Converter {

MainWindowStatisticsHandler& MainWindowStatisticsHandler::GetInstance()
{
    static MainWindowStatisticsHandler handler;
    return handler;
}

void MainWindowStatisticsHandler::OnItemRemoved()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_removed;
}

void MainWindowStatisticsHandler::SetReasonItemRemoved(const ReasonItemRemoved& reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_reason)
        m_reason = reason;
}

void MainWindowStatisticsHandler::OnCheckedAllFiles()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_checkedAll;
}

void MainWindowStatisticsHandler::OnUncheckedAllFiles()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_uncheckedAll;
}

void MainWindowStatisticsHandler::OnTabGroupClicked(int)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_presets.tabClicks;
}

void MainWindowStatisticsHandler::OnCurrentPresetChanged(const std::string& presetId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_presets.presetChoices;
    m_presets.lastPresetId = presetId;
}

void MainWindowStatisticsHandler::OnCurrentPresetGroupChanged(const std::string& groupTag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_presets.groupOpenings;
    m_presets.lastGroupTag = groupTag;
}

void MainWindowStatisticsHandler::OnPresetSearched(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_presets.searches;
    m_presets.lastSearch = text;
}

MainWindowStatisticsHandler::PresetsPanelCounts MainWindowStatisticsHandler::GetPresetsPanelCounts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_presets;
}

std::uint64_t MainWindowStatisticsHandler::GetRemovedFilesCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_removed;
}

std::optional<MainWindowStatisticsHandler::ReasonItemRemoved> MainWindowStatisticsHandler::GetReasonItemRemoved() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reason;
}

std::uint64_t MainWindowStatisticsHandler::GetCheckedAllFilesCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_checkedAll;
}

std::uint64_t MainWindowStatisticsHandler::GetUncheckedAllFilesCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uncheckedAll;
}

void MainWindowStatisticsHandler::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removed = 0;
    m_reason.reset();
    m_checkedAll = 0;
    m_uncheckedAll = 0;
    m_presets = {};
}

}  // namespace Tavrin::Converter
