/*
 * Runs stored actions by name, one at a time, taking each out of the list before it runs, so a
 * running action may itself change the storage.
 */
#include "App/ExternalStimulus/ActionStorage.h"

#include <algorithm>

namespace Tavrin::ExternalStimulus {

void ActionStorage::Add(const Action& action)
{
    // Removing first also moves a renewed action to the end of the order.
    Remove(action.name);
    m_actions.push_back(action);
}

void ActionStorage::Exec(const std::string& name)
{
    // The action stays stored in both cases, so a later Exec can still run it.
    if (m_busy || IsBlocked(name))
        return;
    const auto it = std::find_if(m_actions.begin(), m_actions.end(), [&](const Action& a) { return a.name == name; });
    if (it == m_actions.end())
        return;
    // Copied because erase destroys the stored one.
    const Action action = *it;
    m_actions.erase(it);
    if (!action.run)
        return;
    m_busy = true;
    // The destructor clears the flag even when the action throws.
    struct Reset {
        bool& busy;
        ~Reset() { busy = false; }
    } reset{m_busy};
    action.run();
}

void ActionStorage::ExecAll()
{
    // Walks a copy, since Exec erases from the list; actions added meanwhile wait for another
    // call.
    for (const Action& a : GetActions())
        Exec(a.name);
}

void ActionStorage::Remove(const std::string& name)
{
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(), [&](const Action& a) { return a.name == name; }),
                    m_actions.end());
}

void ActionStorage::Clear() { m_actions.clear(); }

void ActionStorage::SetBlock(const std::vector<std::string>& names, bool blocked)
{
    for (const std::string& n : names) {
        if (blocked)
            m_blocked.insert(n);
        else
            m_blocked.erase(n);
    }
}

bool ActionStorage::IsBlocked(const std::string& name) const { return m_blocked.count(name) > 0; }

}  // namespace Tavrin::ExternalStimulus
