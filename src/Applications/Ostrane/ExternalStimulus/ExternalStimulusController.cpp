/*
 * Translates tags into action names and applies one operation to the gateway for each tag in turn.
 * The constructor blocks the ThankForInstall names, so that action is held back until a later Do
 * call with its tag releases it.
 */
#include "src/Applications/Ostrane/ExternalStimulus/ExternalStimulusController.h"

#include "src/Applications/Ostrane/ExternalStimulus/ExternalStimulusGateway.h"

namespace Tavrin::Converter {

struct ExternalStimulusController::Impl {
    std::shared_ptr<ExternalStimulusGateway> gateway = std::make_shared<ExternalStimulusGateway>();
};

std::vector<std::string> ExternalStimulusController::NamesOf(ActionTagId tag)
{
    switch (tag) {
    case ThankForInstall:
        return {"THANK_FOR_INSTALL"};
    case UpdateRequests:
        return {"NAG_major_update", "REQUEST_CHECK_AUTO_UPDATE"};
    // All has no names of its own. Exec and Remove therefore test for it, while Block and UnBlock
    // pass on an empty list.
    default:
        return {};
    }
}

ExternalStimulusController::ExternalStimulusController() : m_impl(MakePropagateConst<Impl>())
{
    m_impl->gateway->Block(NamesOf(ThankForInstall));
}

ExternalStimulusController::~ExternalStimulusController() = default;

std::shared_ptr<ExternalStimulus::IGateway> ExternalStimulusController::GetExternalStimulusGateway() const
{
    return m_impl->gateway;
}

void ExternalStimulusController::Do(Action action, const std::vector<ActionTagId>& tags)
{
    auto& gateway = *m_impl->gateway;
    for (const ActionTagId tag : tags) {
        const std::vector<std::string> names = NamesOf(tag);
        for (const std::string& name : names) {
            // One blocked name releases the whole group before the switch runs. Exec on
            // UpdateRequests with only NAG_major_update blocked unblocks both names, then executes
            // both; Block sets its block anew afterwards.
            if (gateway.IsBlockedActions(name)) {
                gateway.UnBlock(names);
                break;
            }
        }
        switch (action) {
        case Block:
            gateway.Block(names);
            break;
        case UnBlock:
            gateway.UnBlock(names);
            break;
        case Exec:
            if (tag == All)
                gateway.ExecAll();
            else
                gateway.Exec(names);
            break;
        case Remove:
            if (tag == All)
                gateway.RemoveAll();
            else
                gateway.Remove(names);
            break;
        default:
            break;
        }
    }
}

}  // namespace Tavrin::Converter
