#pragma once
// Stored actions in proposal order, the blocked names and the busy state. A name is
// stored once (a new proposal replaces the old); an executed action leaves the storage;
// a blocked name is not executed. Busy while an action runs.
#include "App/ExternalStimulus/Action.h"

#include <set>
#include <vector>

namespace Tavrin::ExternalStimulus {

class ActionStorage {
public:
    void Add(const Action& action);
    void Exec(const std::string& name);
    void ExecAll();
    void Remove(const std::string& name);
    void Clear();
    void SetBlock(const std::vector<std::string>& names, bool blocked);
    bool IsBlocked(const std::string& name) const;
    bool IsBusy() const { return m_busy; }
    std::vector<Action> GetActions() const { return m_actions; }

private:
    std::vector<Action> m_actions;
    std::set<std::string> m_blocked;
    bool m_busy = false;
};

}  // namespace Tavrin::ExternalStimulus
