/*
 * Checks when named actions proposed to a gateway run at once, wait in its storage or are dropped.
 * The controller blocks, executes and removes them by group, while proposals go to the gateway
 * obtained from it. Each test action writes its name into a shared list when it runs, which shows
 * both whether and in what order actions ran. THANK_FOR_INSTALL is blocked from the beginning, the
 * update requests only after a Block.
 */
#include "src/Applications/Ostrane/ExternalStimulus/ExternalStimulusController.h"
#include "src/Applications/Ostrane/ExternalStimulus/ExternalStimulusGateway.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavrin::Converter {
namespace {

using Controller = ExternalStimulusController;

class ExternalStimulusTest : public ::testing::Test {
protected:
    ExternalStimulus::Action Recorded(const std::string& name)
    {
        return {name, [this, name] { ran.push_back(name); }};
    }
    ExternalStimulus::IGateway& Gateway() { return *controller.GetExternalStimulusGateway(); }
    ExternalStimulusGateway& Concrete()
    {
        // The cast relies on the controller handing out this very class; it gives access to the
        // stored actions and the conditions.
        return static_cast<ExternalStimulusGateway&>(*controller.GetExternalStimulusGateway());
    }

    Controller controller;
    std::vector<std::string> ran;
};

TEST_F(ExternalStimulusTest, ThankYouWaitsUntilReleasedThenRunsAndStaysUnblocked)
{
    Gateway().ProposeAction(Recorded("THANK_FOR_INSTALL"));
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(Gateway().IsBlockedActions("THANK_FOR_INSTALL"));
    controller.Do(Controller::Exec, {Controller::ThankForInstall});
    EXPECT_EQ(ran, std::vector<std::string>{"THANK_FOR_INSTALL"});
    EXPECT_FALSE(Gateway().IsBlockedActions("THANK_FOR_INSTALL"));
}

TEST_F(ExternalStimulusTest, AnUnblockedProposalRunsAtOnce)
{
    Gateway().ProposeAction(Recorded("REQUEST_CHECK_AUTO_UPDATE"));
    EXPECT_EQ(ran, std::vector<std::string>{"REQUEST_CHECK_AUTO_UPDATE"});
}

TEST_F(ExternalStimulusTest, BlockedUpdateRequestsWaitAndRunInOrderOnExec)
{
    controller.Do(Controller::Block, {Controller::UpdateRequests});
    // Blocking twice does not add up: the single Exec below lifts it.
    controller.Do(Controller::Block, {Controller::UpdateRequests});
    Gateway().ProposeAction(Recorded("REQUEST_CHECK_AUTO_UPDATE"));
    Gateway().ProposeAction(Recorded("NAG_major_update"));
    EXPECT_TRUE(ran.empty());
    controller.Do(Controller::Exec, {Controller::UpdateRequests});
    // Not the order of the proposals: the update check was proposed first and runs last.
    EXPECT_EQ(ran, (std::vector<std::string>{"NAG_major_update", "REQUEST_CHECK_AUTO_UPDATE"}));
    EXPECT_FALSE(Gateway().IsBlockedActions("NAG_major_update"));
}

TEST_F(ExternalStimulusTest, ExecWithNothingStoredLeavesTheNamesUnblocked)
{
    controller.Do(Controller::Block, {Controller::UpdateRequests});
    controller.Do(Controller::Exec, {Controller::UpdateRequests});
    EXPECT_FALSE(Gateway().IsBlockedActions("NAG_major_update"));
    EXPECT_FALSE(Gateway().IsBlockedActions("REQUEST_CHECK_AUTO_UPDATE"));
}

TEST_F(ExternalStimulusTest, AllBlocksNothingAndRemoveAllEmptiesTheStorage)
{
    // All has no effect for Block, so OTHER still runs at once, while for Remove it empties the
    // storage.
    controller.Do(Controller::Block, {Controller::All});
    Gateway().ProposeAction(Recorded("OTHER"));
    EXPECT_EQ(ran, std::vector<std::string>{"OTHER"});
    Gateway().ProposeAction(Recorded("THANK_FOR_INSTALL"));
    ASSERT_EQ(Concrete().GetActions().size(), 1u);
    controller.Do(Controller::Remove, {Controller::All});
    EXPECT_TRUE(Concrete().GetActions().empty());
}

TEST_F(ExternalStimulusTest, CancelKeepsStoredActionsAndConditionsHoldProposalsBack)
{
    Gateway().ProposeAction(Recorded("THANK_FOR_INSTALL"));
    Gateway().CancelActions("THANK_FOR_INSTALL");
    EXPECT_EQ(Concrete().GetActions().size(), 1u);

    bool allow = false;
    // The condition reads the flag when it is called, so the test can change its answer later.
    Concrete().AddCondition(7, [&](const ExternalStimulus::Action&) { return allow; });
    Gateway().ProposeAction(Recorded("LATER"));
    EXPECT_TRUE(ran.empty());
    allow = true;
    Concrete().DeleteProcessing(7);
    Gateway().ProposeAction(Recorded("NOW"));
    // LATER stays held when the condition goes. The next proposal runs first and then brings the
    // held action with it, hence NOW before LATER.
    EXPECT_EQ(ran, (std::vector<std::string>{"NOW", "LATER"}));
}

}  // namespace
}  // namespace Tavrin::Converter
