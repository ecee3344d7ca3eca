#pragma once
// Where components propose actions; the program decides when they may run. GUI thread.
#include "App/ExternalStimulus/Action.h"

namespace Tavrin::ExternalStimulus {

class IGateway {
public:
    virtual ~IGateway() = default;
    virtual void ProposeAction(const Action& action) = 0;
    virtual void CancelActions(const std::string& name) = 0;
    virtual bool IsBlockedActions(const std::string& name) const = 0;
};

}  // namespace Tavrin::ExternalStimulus
