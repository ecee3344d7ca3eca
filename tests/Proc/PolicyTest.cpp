/*
 * Checks how a policy decides whether an implementation may serve a codec, and how the policy
 * object is reference counted. Tests take fresh policies from PolicyDefault, change the rules of a
 * codec by name and read the result through IsImplementationEnabled and GetRules. A codec without
 * a rule accepts the implementations tried here, so restrictions come from explicit calls alone.
 */
#include "Shared/ImplNames.h"
#include "Proc/PolicyDefault.h"

#include <gtest/gtest.h>

namespace Tavrin::Proc {
namespace {

TEST(PolicyTest, TheDefaultPoliciesAllowEveryImplementation)
{
    // The braced list compiles only because the four factories return the same pointer type.
    for (const auto& policy : {PolicyDefault::CreateDecoderPolicy(), PolicyDefault::CreateEncoderPolicy(),
                               PolicyDefault::CreateMuxerPolicy(), PolicyDefault::CreateParserPolicy()}) {
        ASSERT_TRUE(policy);
        EXPECT_TRUE(policy->IsImplementationEnabled("h264", ImplNames::FFMPEG));
        EXPECT_TRUE(policy->IsImplementationEnabled("h264", ImplNames::NVENC));
        EXPECT_TRUE(policy->GetRules().empty());
    }
}

TEST(PolicyTest, AListRestrictsTheCodecAndEnablingAddsToIt)
{
    const auto policy = PolicyDefault::CreateEncoderPolicy();
    policy->SetImplementations("wmav2", {ImplNames::MEDIA_FOUNDATION});
    EXPECT_FALSE(policy->IsImplementationEnabled("wmav2", ImplNames::FFMPEG));
    EXPECT_TRUE(policy->IsImplementationEnabled("wmav2", ImplNames::MEDIA_FOUNDATION));
    EXPECT_TRUE(policy->IsImplementationEnabled("wmav1", ImplNames::FFMPEG));

    // Enabling appends to the list: MEDIA_FOUNDATION stays first, and the vector comparison
    // depends on that order.
    policy->SetImplementationEnabled("wmav2", ImplNames::FFMPEG, true);
    EXPECT_TRUE(policy->IsImplementationEnabled("wmav2", ImplNames::FFMPEG));
    EXPECT_EQ(*policy->GetRules().at("wmav2").implementations,
              (std::vector<std::string>{ImplNames::MEDIA_FOUNDATION, ImplNames::FFMPEG}));

    policy->SetImplementationEnabled("wmav2", ImplNames::FFMPEG, false);
    EXPECT_FALSE(policy->IsImplementationEnabled("wmav2", ImplNames::FFMPEG));
    // After switching off, the name must stand in disabled and no longer in enabled, so the two
    // lists cannot contradict each other.
    const auto rule = policy->GetRules().at("wmav2");
    EXPECT_TRUE(rule.enabled.empty());
    EXPECT_EQ(rule.disabled, std::vector<std::string>{ImplNames::FFMPEG});
}

TEST(PolicyTest, ThePolicyIsReleasedWithItsLastReference)
{
    IPolicyEx::Ptr policy = PolicyDefault::CreateDecoderPolicy();
    EXPECT_EQ(policy->GetRefCount(), 1);
    {
        const IPolicyEx::Ptr other = policy;
        EXPECT_EQ(policy->GetRefCount(), 2);
    }
    EXPECT_EQ(policy->GetRefCount(), 1);
}

}  // namespace
}  // namespace Tavrin::Proc
