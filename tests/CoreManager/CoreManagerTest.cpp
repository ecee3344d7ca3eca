/*
 * Takes the process-wide CoreManager through start and stop and watches what depends on it:
 * registered init handlers, module options, and the codec lookups in Conf, which follow the
 * blacklist and the installed policies. Handlers and options have to be in place before
 * Initialize; WaitUntilInitialized must return before a test looks at the result. Manager and
 * handler registry outlive a single test, so the fixture stops the core and unregisters the
 * handlers after each one.
 */
#include "Conf/CodecSelection.h"
#include "Conf/FormatSupport.h"
#include "Conf/ImplLists.h"
#include "Core/CoreInitExtension.h"
#include "CoreManager/CoreManager.h"
#include "Core/Exception.h"
#include "Shared/ImplNames.h"
#include "Proc/PolicyDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tavrin::Core {
namespace {

using Utils::CoreInitExtension;

TAVRIN_DECLARE_EXCEPTION(ExtensionFailure, Tavrin::Exception);

class CoreManagerTest : public testing::Test {
protected:
    // Stops the core first, while m_calls still exists, because deinit handlers write to it. The
    // handlers capture this and must not stay registered beyond the fixture. The loop covers names
    // a test did not register, and a test that registers a new name has to add it here.
    void TearDown() override
    {
        CoreManager::Instance().Uninitialize();
        for (const char* name : {"first", "second", "throwing", "switched off"})
            CoreInitExtension::UnregisterInitHandler(name);
    }

    // Starts with the given options and returns only when the start is complete, so that lookups
    // made afterwards see the options applied.
    static void Start(const ModuleOptions& options = {})
    {
        CoreManager::Instance().Initialize({}, options, nullptr, nullptr);
        CoreManager::Instance().WaitUntilInitialized();
    }

    // Turns a comma-separated list of codec names into the options of the codec factory module,
    // ready for Start.
    static ModuleOptions Blacklist(const std::string& codecs)
    {
        ModuleOptions options;
        Utils::SetModuleOption(options, CoreManagerOptions::MODULE_CODEC_FACTORY,
                               Utils::BlackListCodecsToModuleOptions(codecs));
        return options;
    }

    // Log of handler calls in the order they ran, read only after the start or stop that fills it
    // has returned.
    std::vector<std::string> m_calls;
};

TEST_F(CoreManagerTest, ExtensionsStartInOrderAndStopInReverseAndAFailureIsSkipped)
{
    CoreInitExtension::RegisterInitHandler(
        "first", [this] { m_calls.push_back("init first"); }, [this] { m_calls.push_back("deinit first"); });
    // This handler fails between the two others. The start has to go on with "second", and since
    // "throwing" never started, its deinit function must not run.
    CoreInitExtension::RegisterInitHandler(
        "throwing", [] { TAVRIN_THROW(ExtensionFailure, "no runtime"); },
        [this] { m_calls.push_back("deinit throwing"); });
    CoreInitExtension::RegisterInitHandler(
        "second", [this] { m_calls.push_back("init second"); },
        [this] {
            m_calls.push_back("deinit second");
            // Thrown after the call was logged: an exception while stopping must neither leave
            // Uninitialize nor keep "first" from being stopped.
            throw std::runtime_error("stuck");
        });
    bool ready = false;
    CoreManager::Instance().Initialize([&] { ready = true; }, {}, nullptr, nullptr);
    CoreManager::Instance().WaitUntilInitialized();
    EXPECT_TRUE(ready);
    EXPECT_TRUE(CoreManager::Instance().IsInitialized());
    EXPECT_EQ(m_calls, (std::vector<std::string>{"init first", "init second"}));

    m_calls.clear();
    CoreManager::Instance().Uninitialize();
    // The extension that failed to start is not stopped.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"deinit second", "deinit first"}));
    EXPECT_FALSE(CoreManager::Instance().IsInitialized());
}

TEST_F(CoreManagerTest, SwitchedOffPluginsAndUnregisteredExtensionsDoNotStart)
{
    // The empty braces leave out the deinit function, which has to be accepted when the core
    // stops.
    CoreInitExtension::RegisterInitHandler("switched off", [this] { m_calls.push_back("switched off"); }, {});
    CoreInitExtension::RegisterInitHandler("first", [this] { m_calls.push_back("first"); }, {});
    CoreInitExtension::RegisterInitHandler("second", [this] { m_calls.push_back("second"); }, {});
    CoreInitExtension::UnregisterInitHandler("second");
    ModuleOptions options;
    Utils::SetModuleOption(options, CoreManagerOptions::MODULE_PLUGIN_LOADER, CoreManagerOptions::OPT_DISABLED_PLUGINS,
                           {"switched off"});
    Start(options);
    EXPECT_EQ(m_calls, std::vector<std::string>{"first"});
}

TEST_F(CoreManagerTest, StartingTwiceIsRefusedAndStoppingTwiceIsHarmless)
{
    Start();
    // A running core refuses a second Initialize with an exception. Uninitialize, in contrast, may
    // be repeated, which the fixture relies on when a test has already stopped the core.
    EXPECT_THROW(CoreManager::Instance().Initialize({}, {}, nullptr, nullptr), std::logic_error);
    CoreManager::Instance().Uninitialize();
    CoreManager::Instance().Uninitialize();
    EXPECT_FALSE(CoreManager::Instance().IsInitialized());
}

TEST(BlackListCodecsTest, EntriesAreTrimmedAndEmptyOnesDropped)
{
    // The commas split the text into " libx264 ", an empty piece, "h264_vaapi" and another empty
    // piece; trimming and dropping leave two names.
    const auto values = Utils::BlackListCodecsToModuleOptions(" libx264 ,,h264_vaapi,");
    EXPECT_EQ(values.at(CoreManagerOptions::OPT_BLACKLISTED_CODECS),
              (std::vector<std::string>{"libx264", "h264_vaapi"}));
}

TEST_F(CoreManagerTest, ABlacklistedCodecIsRefusedByTheEngineLookupsUntilTheCoreStops)
{
    // Asked before the core starts, so that a refusal further down can only come from the
    // blacklist and not from an FFmpeg built without this encoder.
    ASSERT_TRUE(Conf::CanEncode("mpeg4"));
    Start(Blacklist("mpeg4"));
    EXPECT_EQ(Conf::FindEncoder("mpeg4"), nullptr);
    EXPECT_FALSE(Conf::CanEncode("mpeg4"));
    EXPECT_FALSE(Conf::CanDecode("mpeg4"));
    EXPECT_TRUE(Conf::GetEncoderImplList("mpeg4").empty());
    // A codec outside the list stays available.
    EXPECT_TRUE(Conf::CanEncode("mpeg2video"));

    CoreManager::Instance().Uninitialize();
    EXPECT_TRUE(Conf::CanEncode("mpeg4"));
}

TEST_F(CoreManagerTest, ABlacklistedCodecNameLeavesTheOtherImplementationsOfItsCodec)
{
    // Takes the decoder chosen without a blacklist and then bans exactly that name. Whether
    // another vorbis decoder exists depends on the FFmpeg build, so a null result is accepted and
    // only the banned one is ruled out.
    const AVCodec* preferred = Conf::FindDecoder("vorbis");
    ASSERT_NE(preferred, nullptr);
    Start(Blacklist(preferred->name));
    const AVCodec* chosen = Conf::FindDecoder("vorbis");
    if (chosen) {
        EXPECT_STRNE(chosen->name, preferred->name);
    }
}

TEST_F(CoreManagerTest, TheInstalledPoliciesDecideWhichImplementationTheEngineChooses)
{
    Start();
    ASSERT_NE(Conf::FindEncoder("mpeg4"), nullptr);
    auto encoder = Proc::PolicyDefault::CreateEncoderPolicy();
    encoder->SetImplementationEnabled("mpeg4", Proc::ImplNames::FFMPEG, false);
    CoreManager::Instance().SetEncoderPolicy(encoder);
    // The manager hands back the very object that was installed; later changes made through
    // encoder therefore reach the lookups without installing it again.
    EXPECT_EQ(CoreManager::Instance().GetEncoderPolicy(), encoder);
    EXPECT_FALSE(Conf::CanEncode("mpeg4"));
    // The encoder policy has no say in decoding, which stays possible until the decoder policy is
    // replaced.
    EXPECT_TRUE(Conf::CanDecode("mpeg4"));

    auto decoder = Proc::PolicyDefault::CreateDecoderPolicy();
    // Leaves Media Foundation as the only implementation allowed for mpeg4, so FFmpeg's own
    // decoder no longer counts.
    decoder->SetImplementations("mpeg4", {Proc::ImplNames::MEDIA_FOUNDATION});
    CoreManager::Instance().SetDecoderPolicy(decoder);
    EXPECT_FALSE(Conf::CanDecode("mpeg4"));

    // Changes of an installed policy take effect at the next lookup.
    encoder->SetImplementationEnabled("mpeg4", Proc::ImplNames::FFMPEG, true);
    EXPECT_TRUE(Conf::CanEncode("mpeg4"));
}

TEST_F(CoreManagerTest, TheCodecFactoryLeavesBlacklistedAcceleratedCodecsOut)
{
    // The factory is fetched before the core starts and used again after it, so its lists have to
    // respect the blacklist at the time of each call, not at creation.
    const auto factory = CoreManager::Instance().GetCodecFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(CoreManager::Instance().GetCodecFactory(), factory);
    EXPECT_TRUE(factory->GetAcceleratedEncoderCodecs("NO_SUCH_ACCELERATOR").empty());
    const auto nvenc = factory->GetAcceleratedEncoderCodecs(Proc::ImplNames::NVENC);
    if (nvenc.empty())
        GTEST_SKIP() << "this FFmpeg has no NVENC encoders";
    Start(Blacklist(nvenc.front()));
    const auto left = factory->GetAcceleratedEncoderCodecs(Proc::ImplNames::NVENC);
    EXPECT_EQ(std::find(left.begin(), left.end(), nvenc.front()), left.end());
}

}  // namespace
}  // namespace Tavrin::Core
