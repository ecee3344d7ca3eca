#pragma once
// Decides when proposed actions may run, by named groups (tags). The thank-you action
// is held back from construction until the application has started. GUI thread only.
#include "Core/PropagateConstPtr.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::ExternalStimulus {
class IGateway;
}

namespace Tavrin::Converter {

class ExternalStimulusGateway;

class ExternalStimulusController {
public:
    enum Action { Block = 0, UnBlock = 1, Exec = 2, Remove = 3 };
    enum ActionTagId { ThankForInstall = 0, UpdateRequests = 1, All = 2 };

    ExternalStimulusController();
    ~ExternalStimulusController();

    std::shared_ptr<ExternalStimulus::IGateway> GetExternalStimulusGateway() const;
    void Do(Action action, const std::vector<ActionTagId>& tags);

    static std::vector<std::string> NamesOf(ActionTagId tag);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter
