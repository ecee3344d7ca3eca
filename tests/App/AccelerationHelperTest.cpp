#include "App/AccelerationHelper/AccelerationHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace Tavrin::App::AccelerationHelper {
namespace {

struct FakeAccelerators : ICodecAccelerators {
    std::vector<std::string> GetDecoderAccelerators(int) const override { return decoderAccelerators; }
    std::vector<std::string> GetEncoderAccelerators(int) const override { return encoderAccelerators; }
    std::vector<std::string> GetAcceleratedDecoderCodecs(const std::string& a) const override { return Get(decoders, a); }
    std::vector<std::string> GetAcceleratedEncoderCodecs(const std::string& a) const override { return Get(encoders, a); }
    static std::vector<std::string> Get(const std::map<std::string, std::vector<std::string>>& m, const std::string& a)
    {
        const auto it = m.find(a);
        return it == m.end() ? std::vector<std::string>{} : it->second;
    }
    std::vector<std::string> decoderAccelerators, encoderAccelerators;
    std::map<std::string, std::vector<std::string>> decoders, encoders;
};

struct Policy : IImplementationPolicy {
    bool IsImplementationEnabled(const std::string& codec, const std::string&) const override
    {
        return !disabled.count(codec);
    }
    std::set<std::string> disabled;
};

TEST(AccelerationHelperTest, AnUnknownAcceleratorIsNeitherAvailableNorSupportedNorEnabled)
{
    FakeAccelerators codecs;
    Policy none;
    EXPECT_FALSE(IsAcceleratorAvailable("NOPE", codecs));
    EXPECT_FALSE(IsAcceleratorSupported("NOPE", codecs));
    EXPECT_EQ(IsAcceleratorEnabled("NOPE", none, none, codecs), 0);
    EXPECT_FALSE(IsAcceleratorAvailable("NOPE"));
    EXPECT_FALSE(IsAcceleratorSupported("NOPE"));
}

TEST(AccelerationHelperTest, EnabledStateCountsDisabledCodecsOfBothPolicies)
{
    FakeAccelerators codecs;
    codecs.encoders["NVENC"] = {"h264"};
    codecs.decoders["NVDEC"] = {"h264", "hevc"};
    codecs.decoderAccelerators = {"NVDEC"};
    Policy encoderPolicy, decoderPolicy;
    encoderPolicy.disabled = {"h264"};
    decoderPolicy.disabled = {"hevc"};
    EXPECT_EQ(IsAcceleratorEnabled("NVENC", encoderPolicy, decoderPolicy, codecs), 2);
    EXPECT_EQ(IsAcceleratorEnabled("NVDEC", encoderPolicy, decoderPolicy, codecs), 1);
    EXPECT_EQ(IsAcceleratorEnabled("NVDEC", Policy{}, Policy{}, codecs), 0);
    EXPECT_TRUE(IsAcceleratedDecoderAvailable("NVDEC", codecs));
    EXPECT_FALSE(IsAcceleratedEncoderAvailable("NVDEC", codecs));
    EXPECT_TRUE(IsAcceleratorSupported("NVENC", codecs));
    EXPECT_FALSE(SupportCanBeImproved("NVENC"));
}

}  // namespace
}  // namespace Tavrin::App::AccelerationHelper
