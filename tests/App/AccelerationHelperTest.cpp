/*
 * Checks the acceleration helper in two ways: against a codec factory filled by hand, where each
 * answer follows from a few table entries, and against the real core. What the core offers depends
 * on the FFmpeg in use, so those tests work out the expected codecs by walking libavcodec
 * themselves and skip when a needed codec is absent. Much of it turns on the state from
 * IsAcceleratorEnabled: 0 when no codec is off, 1 when some are and 2 when all are. The core is
 * uninitialized after each core test, so options set in one do not reach the next.
 */
#include "App/AccelerationHelper/AccelerationHelper.h"

#include "Conf/CodecSelection.h"
#include "CoreManager/CoreManager.h"
#include "Proc/PolicyDefault.h"
#include "Shared/ImplNames.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace Tavrin::App::AccelerationHelper {
namespace {

namespace Impl = Proc::ImplNames;

// The accelerator lists and the codec tables are independent, so a test can give an accelerator
// codecs without listing it as usable. The integer argument is ignored, and no stream is ever made
// because the tests only ask for lists.
struct FakeCodecFactory : Proc::ICodecFactory {
    Proc::IVideoStream::SP CreateVideoStream(const Proc::IReaderStream::SP&, const Core::Property&) override
    {
        return nullptr;
    }
    std::vector<std::string> GetDecoderAccelerators(int) const override { return decoderAccelerators; }
    std::vector<std::string> GetEncoderAccelerators(int) const override { return encoderAccelerators; }
    std::vector<std::string> GetAcceleratedDecoderCodecs(const std::string& a) const override { return Get(decoders, a); }
    std::vector<std::string> GetAcceleratedEncoderCodecs(const std::string& a) const override { return Get(encoders, a); }
    // Uses find because the map is const and an unknown accelerator must give an empty list, not
    // an error.
    static std::vector<std::string> Get(const std::map<std::string, std::vector<std::string>>& m, const std::string& a)
    {
        const auto it = m.find(a);
        return it == m.end() ? std::vector<std::string>{} : it->second;
    }
    std::vector<std::string> decoderAccelerators, encoderAccelerators;
    std::map<std::string, std::vector<std::string>> decoders, encoders;
};

// Switches off one implementation for the given codecs and leaves the rest of the default policy
// as it was. The tests use the result for decoders too; an empty set gives the plain default.
Proc::IPolicyEx::Ptr PolicyWithout(const std::string& impl, const std::set<std::string>& codecs)
{
    auto policy = Proc::PolicyDefault::CreateEncoderPolicy();
    for (const auto& codec : codecs)
        policy->SetImplementationEnabled(codec, impl, false);
    return policy;
}

// An accelerator with no codecs must report 0, not 2: having nothing to switch off does not count
// as everything being off. The calls without a factory put the same question to the core.
TEST(AccelerationHelperTest, AnUnknownAcceleratorIsNeitherAvailableNorSupportedNorEnabled)
{
    FakeCodecFactory codecs;
    const auto none = Proc::PolicyDefault::CreateEncoderPolicy();
    EXPECT_FALSE(IsAcceleratorAvailable("NOPE", codecs));
    EXPECT_FALSE(IsAcceleratorSupported("NOPE", codecs));
    EXPECT_EQ(IsAcceleratorEnabled("NOPE", *none, *none, codecs), 0);
    EXPECT_FALSE(IsAcceleratorAvailable("NOPE"));
    EXPECT_FALSE(IsAcceleratorSupported("NOPE"));
}

TEST(AccelerationHelperTest, EnabledStateCountsDisabledCodecsOfBothPolicies)
{
    FakeCodecFactory codecs;
    // NVENC has one codec and it is switched off, 1 of 1, so the state is 2. NVDEC has two with
    // only hevc off, 1 of 2, so it is 1. With the default policies 0 of 2 are off, which gives 0.
    codecs.encoders[Impl::NVENC] = {"h264"};
    codecs.decoders[Impl::NVDEC] = {"h264", "hevc"};
    codecs.decoderAccelerators = {Impl::NVDEC};
    const auto encoderPolicy = PolicyWithout(Impl::NVENC, {"h264"});
    const auto decoderPolicy = PolicyWithout(Impl::NVDEC, {"hevc"});
    const auto none = Proc::PolicyDefault::CreateEncoderPolicy();
    EXPECT_EQ(IsAcceleratorEnabled(Impl::NVENC, *encoderPolicy, *decoderPolicy, codecs), 2);
    EXPECT_EQ(IsAcceleratorEnabled(Impl::NVDEC, *encoderPolicy, *decoderPolicy, codecs), 1);
    EXPECT_EQ(IsAcceleratorEnabled(Impl::NVDEC, *none, *none, codecs), 0);
    EXPECT_TRUE(IsAcceleratedDecoderAvailable(Impl::NVDEC, codecs));
    EXPECT_FALSE(IsAcceleratedEncoderAvailable(Impl::NVDEC, codecs));
    // NVENC is in the encoder table but in neither accelerator list, so this shows that support
    // follows from the codecs alone.
    EXPECT_TRUE(IsAcceleratorSupported(Impl::NVENC, codecs));
    EXPECT_FALSE(SupportCanBeImproved(Impl::NVENC));
}

// The codec ids whose libavcodec encoders (or decoders) the core's codec rules attribute
// to an implementation, found here without the codec factory.
std::set<std::string> CodecsTheRulesAttribute(const std::string& impl, bool encoders)
{
    std::set<std::string> ids;
    // av_codec_iterate keeps its position here; it must start as null, and the walk ends when the
    // call returns null.
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        // Several encoders can share one codec id, and the set keeps it once: h264_qsv and
        // h264_vaapi together add a single h264 to INTEL_MEDIA_HW.
        if ((encoders ? av_codec_is_encoder(codec) : av_codec_is_decoder(codec)) && Conf::ImplementationOf(codec) == impl
            && !Conf::IsBlacklisted(codec))
            ids.insert(Conf::FromAVCodecID(codec->id));
    }
    return ids;
}

class CoreTest : public testing::Test {
protected:
    // Runs after failed and skipped tests as well, so the core does not stay initialized for the
    // next one.
    void TearDown() override { Core::CoreManager::Instance().Uninitialize(); }
};

class CoreAgreementTest : public CoreTest, public testing::WithParamInterface<const char*> {};

// The helper answers from the core: every codec the rules give the accelerator counts, among
// them those only VA-API brings (INTEL_MEDIA_HW counts VA-API with QSV), and nothing else.
TEST_P(CoreAgreementTest, TheHelperCountsWhatTheCodecRulesAttribute)
{
    const std::string impl = GetParam();
    const std::set<std::string> encoders = CodecsTheRulesAttribute(impl, true);
    const std::set<std::string> decoders = CodecsTheRulesAttribute(impl, false);
    const auto none = Proc::PolicyDefault::CreateEncoderPolicy();
    const auto core = Core::CoreManager::Instance().GetCodecFactory();

    EXPECT_EQ(IsAcceleratedEncoderSupported(impl), !encoders.empty());
    EXPECT_EQ(IsAcceleratedDecoderSupported(impl), !decoders.empty());
    // Availability is compared with the core's own list and not with the rules, since a codec can
    // be built in without being usable on this machine. The count must be exactly 1, so a
    // duplicate entry would fail too.
    const auto usable = core->GetEncoderAccelerators(0);
    EXPECT_EQ(IsAcceleratedEncoderAvailable(impl), std::count(usable.begin(), usable.end(), impl) == 1);
    // Checked before the early return, so it also covers accelerators for which this FFmpeg has no
    // codecs.
    EXPECT_EQ(IsAcceleratorEnabled(impl, *none, *none), 0);
    if (encoders.empty() && decoders.empty())
        return;

    // Everything the rules attribute switched off: all of it is counted as off.
    EXPECT_EQ(IsAcceleratorEnabled(impl, *PolicyWithout(impl, encoders), *PolicyWithout(impl, decoders)), 2);
    // One codec off while the rest stays on: only some are off.
    if (encoders.size() + decoders.size() > 1) {
        if (!encoders.empty())
            EXPECT_EQ(IsAcceleratorEnabled(impl, *PolicyWithout(impl, {*encoders.begin()}), *none), 1);
        else
            EXPECT_EQ(IsAcceleratorEnabled(impl, *none, *PolicyWithout(impl, {*decoders.begin()})), 1);
    }
}

// The accelerator name becomes part of the test name, where GoogleTest accepts only letters,
// digits and underscores, so a new value must keep to these.
INSTANTIATE_TEST_SUITE_P(Accelerators, CoreAgreementTest,
                         testing::Values(Impl::NVENC, Impl::NVDEC, Impl::INTEL_MEDIA_HW, Impl::AMF),
                         [](const testing::TestParamInfo<const char*>& row) { return std::string(row.param); });

TEST_F(CoreTest, ACodecVaapiAloneEncodesCountsForIntelMedia)
{
    std::set<std::string> vaapiOnly;
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        const std::string name = codec->name;
        // The suffix has 6 characters and the name must be longer. For vp8_vaapi the comparison
        // starts at position 3; the codec name vp8 then gives vp8_qsv, and if no such encoder is
        // found the codec is one that VA-API alone encodes.
        if (av_codec_is_encoder(codec) && name.size() > 6 && name.compare(name.size() - 6, 6, "_vaapi") == 0) {
            const std::string id = avcodec_get_name(codec->id);
            if (!avcodec_find_encoder_by_name((id + "_qsv").c_str()))
                vaapiOnly.insert(Conf::FromAVCodecID(codec->id));
        }
    }
    if (vaapiOnly.empty())
        GTEST_SKIP() << "this FFmpeg has no encoder that only VA-API brings";
    const auto none = Proc::PolicyDefault::CreateEncoderPolicy();
    const auto encoderPolicy = PolicyWithout(Impl::INTEL_MEDIA_HW, vaapiOnly);
    // A result of 0 would mean the VA-API codecs are not counted at all. 1 says they are counted
    // while other codecs of the accelerator remain on.
    EXPECT_EQ(IsAcceleratorEnabled(Impl::INTEL_MEDIA_HW, *encoderPolicy, *none), 1) << *vaapiOnly.begin();
}

// Codecs recorded as broken are left out by the core, and so by the helper.
TEST_F(CoreTest, CodecsSwitchedOffInTheCoreAreNotCounted)
{
    const std::set<std::string> before = CodecsTheRulesAttribute(Impl::INTEL_MEDIA_HW, true);
    if (!before.count("h264"))
        GTEST_SKIP() << "no hardware H.264 encoder of the kind in this FFmpeg";
    // The list of broken codecs reaches the codec factory as a module option, so it must be set
    // before Initialize; the wait makes sure the core is ready before the helper asks it.
    Core::ModuleOptions options;
    Core::Utils::SetModuleOption(options, Core::CoreManagerOptions::MODULE_CODEC_FACTORY,
                                 Core::Utils::BlackListCodecsToModuleOptions("h264"));
    Core::CoreManager::Instance().Initialize({}, options, nullptr, nullptr);
    Core::CoreManager::Instance().WaitUntilInitialized();

    std::set<std::string> others = before;
    others.erase("h264");
    const auto none = Proc::PolicyDefault::CreateEncoderPolicy();
    // All decoders are switched off too, so only the encoders can change the result. The policy
    // leaves the h264 encoder on, so if the core still counted it, the state would be 1 and not 2.
    const auto decoders = PolicyWithout(Impl::INTEL_MEDIA_HW, CodecsTheRulesAttribute(Impl::INTEL_MEDIA_HW, false));
    // All the rest off: all counted codecs are off, h264 no longer being one of them.
    EXPECT_EQ(IsAcceleratorEnabled(Impl::INTEL_MEDIA_HW, *PolicyWithout(Impl::INTEL_MEDIA_HW, others), *decoders), 2);
}

}  // namespace
}  // namespace Tavrin::App::AccelerationHelper
