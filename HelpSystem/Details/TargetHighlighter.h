#pragma once
// The help window's highlighter: a stack of highlighted targets, the top one shown. Tells
// its one listener (the help window's view) of every change.
#include "HelpSystem/ITargetHighlighter.h"

#include <functional>
#include <optional>
#include <vector>

namespace Tavrin::HelpSystem::Details {

class TargetHighlighter : public ITargetHighlighter {
public:
    struct Entry {
        const void* key = nullptr;
        GUI::Target target;
        GUI::PlacementUtils::Placement placement = GUI::PlacementUtils::Bottom;
    };

    void Highlight(const void* key, const GUI::Target& target, GUI::PlacementUtils::Placement placement) override;
    void Remove(const void* key) override;

    // The entry shown, none when nothing is highlighted.
    std::optional<Entry> GetCurrent() const;
    void SetChangedHandler(std::function<void()> handler);

private:
    void Changed();

    std::vector<Entry> m_entries;
    std::function<void()> m_changed;
};

}  // namespace Tavrin::HelpSystem::Details
