#pragma once
// The program's gateway for actions that framework components propose. A proposal is
// stored; it runs at once unless its name is blocked, a condition refuses it or the
// storage is busy, and otherwise waits until it is released. GUI thread only.
#include "App/ExternalStimulus/IGateway.h"
#include "Core/PropagateConstPtr.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Tavrin::Converter {

class ExternalStimulusGateway : public ExternalStimulus::IGateway {
public:
    using Condition = std::function<bool(const ExternalStimulus::Action&)>;
    using Processing = std::function<void(const ExternalStimulus::Action&)>;

    ExternalStimulusGateway();
    ~ExternalStimulusGateway() override;

    void ProposeAction(const ExternalStimulus::Action& action) override;
    void CancelActions(const std::string& name) override;
    bool IsBlockedActions(const std::string& name) const override;

    void Exec(const std::vector<std::string>& names);
    void Remove(const std::vector<std::string>& names);
    void Block(const std::vector<std::string>& names);
    void UnBlock(const std::vector<std::string>& names);
    void ExecAll();
    void RemoveAll();
    void AddCondition(std::int64_t id, Condition condition);
    void AddProcessingAction(std::int64_t id, Processing processing);
    void DeleteProcessing(std::int64_t id);

    std::vector<ExternalStimulus::Action> GetActions() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
