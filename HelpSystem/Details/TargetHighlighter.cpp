/*
 * Keeps the highlighted targets in a vector whose back entry is the current one. Highlight and
 * Remove edit the vector before they call the change handler, so a handler that asks GetCurrent
 * gets the new state.
 */
#include "HelpSystem/Details/TargetHighlighter.h"

#include <algorithm>
#include <utility>

namespace Tavrin::HelpSystem::Details {

void TargetHighlighter::Highlight(const void* key, const GUI::Target& target, GUI::PlacementUtils::Placement placement)
{
    // Dropping the key's old entry keeps each key unique: with A, B stacked, highlighting A again
    // gives B, A.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [key](const Entry& e) { return e.key == key; }),
                    m_entries.end());
    m_entries.push_back(Entry{key, target, placement});
    Changed();
}

void TargetHighlighter::Remove(const void* key)
{
    const auto end = std::remove_if(m_entries.begin(), m_entries.end(), [key](const Entry& e) { return e.key == key; });
    // Nothing matched, so the handler is not called.
    if (end == m_entries.end())
        return;
    m_entries.erase(end, m_entries.end());
    Changed();
}

std::optional<TargetHighlighter::Entry> TargetHighlighter::GetCurrent() const
{
    if (m_entries.empty())
        return std::nullopt;
    return m_entries.back();
}

void TargetHighlighter::SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

void TargetHighlighter::Changed()
{
    if (m_changed)
        m_changed();
}

}  // namespace Tavrin::HelpSystem::Details
