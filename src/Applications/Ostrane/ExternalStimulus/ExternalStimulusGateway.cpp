/*
 * Stores proposed actions and runs those that no block, condition or busy storage holds back.
 * ProposeAction is the way in, and it ends by letting HandlePending go over the stored actions
 * again. Exec, ExecAll, Remove and RemoveAll go straight to the storage without asking the
 * conditions.
 */
#include "src/Applications/Ostrane/ExternalStimulus/ExternalStimulusGateway.h"

#include "App/ExternalStimulus/ActionStorage.h"

#include <algorithm>

namespace Tavrin::Converter {

struct ExternalStimulusGateway::Impl {
    ExternalStimulus::ActionStorage storage;
    std::vector<std::pair<std::int64_t, Condition>> conditions;
    std::vector<std::pair<std::int64_t, Processing>> processing;

    // Every condition must agree; with none registered, all_of returns true and the action is
    // allowed.
    bool Allowed(const ExternalStimulus::Action& action) const
    {
        return std::all_of(conditions.begin(), conditions.end(), [&](const auto& c) { return c.second(action); });
    }

    // Called only from ProposeAction, so an action left waiting gets its next chance with the next
    // proposal, unless Exec or ExecAll is called for it first.
    void HandlePending()
    {
        if (storage.IsBusy())
            return;
        for (const ExternalStimulus::Action& action : storage.GetActions()) {
            if (Allowed(action) && !storage.IsBlocked(action.name))
                storage.Exec(action.name);
        }
    }
};

ExternalStimulusGateway::ExternalStimulusGateway() : m_impl(MakePropagateConst<Impl>()) {}
ExternalStimulusGateway::~ExternalStimulusGateway() = default;

void ExternalStimulusGateway::ProposeAction(const ExternalStimulus::Action& action)
{
    bool blocked = false;
    // If storing fails, the actions already waiting still get their turn before the exception goes
    // on to the caller.
    try {
        m_impl->storage.Add(action);
        blocked = m_impl->storage.IsBlocked(action.name);
    } catch (...) {
        m_impl->HandlePending();
        throw;
    }
    // The new action has been stored by now, so returning here leaves it waiting rather than
    // dropping it.
    if (blocked || !m_impl->Allowed(action)) {
        m_impl->HandlePending();
        return;
    }
    // Reached only by a proposal that is neither blocked nor refused, even if the storage is busy.
    // An action released later through HandlePending or Exec does not pass through these
    // callbacks.
    for (const auto& p : m_impl->processing)
        p.second(action);
    if (!m_impl->storage.IsBusy())
        m_impl->storage.Exec(action.name);
    m_impl->HandlePending();
}

void ExternalStimulusGateway::CancelActions(const std::string&) {}

bool ExternalStimulusGateway::IsBlockedActions(const std::string& name) const { return m_impl->storage.IsBlocked(name); }

void ExternalStimulusGateway::Exec(const std::vector<std::string>& names)
{
    for (const auto& n : names)
        m_impl->storage.Exec(n);
}

void ExternalStimulusGateway::Remove(const std::vector<std::string>& names)
{
    for (const auto& n : names)
        m_impl->storage.Remove(n);
}

void ExternalStimulusGateway::Block(const std::vector<std::string>& names) { m_impl->storage.SetBlock(names, true); }
void ExternalStimulusGateway::UnBlock(const std::vector<std::string>& names) { m_impl->storage.SetBlock(names, false); }
void ExternalStimulusGateway::ExecAll() { m_impl->storage.ExecAll(); }
void ExternalStimulusGateway::RemoveAll() { m_impl->storage.Clear(); }

// Ids are not checked for duplicates; entries that share one are removed together by
// DeleteProcessing.
void ExternalStimulusGateway::AddCondition(std::int64_t id, Condition condition)
{
    m_impl->conditions.emplace_back(id, std::move(condition));
}

void ExternalStimulusGateway::AddProcessingAction(std::int64_t id, Processing processing)
{
    m_impl->processing.emplace_back(id, std::move(processing));
}

// Clears both lists, whatever the name suggests: if a condition and a processing action share id
// 5, both go. An unknown id changes nothing, and the remaining entries keep their order.
void ExternalStimulusGateway::DeleteProcessing(std::int64_t id)
{
    auto& c = m_impl->conditions;
    c.erase(std::remove_if(c.begin(), c.end(), [&](const auto& e) { return e.first == id; }), c.end());
    auto& p = m_impl->processing;
    p.erase(std::remove_if(p.begin(), p.end(), [&](const auto& e) { return e.first == id; }), p.end());
}

std::vector<ExternalStimulus::Action> ExternalStimulusGateway::GetActions() const { return m_impl->storage.GetActions(); }

}  // namespace Tavrin::Converter
