#include "App/CodecPolicy/CodecPolicyController.h"
#include "App/Settings/IniSettingsStore.h"
#include "Conf/IFormatCodecAudio.h"
#include "Shared/ImplNames.h"
#include "Proc/PolicyDefault.h"
#include "src/Applications/Ostrane/Application/CoreSetup.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Tavrin::Converter {
namespace {

namespace Impl = Proc::ImplNames;
using Audio = Conf::IFormatCodecAudio;
using App::CodecPolicyController;

class CoreSetupPolicyTest : public testing::Test {
protected:
    void GivenStoredEncoderRule(const std::string& codec, const std::string& impl, bool enabled)
    {
        const auto stored = Proc::PolicyDefault::CreateEncoderPolicy();
        stored->SetImplementationEnabled(codec, impl, enabled);
        CodecPolicyController::SaveToSettings(*stored, CodecPolicyController::PREFIX_ENCODER, m_settings);
    }

    void GivenStoredDecoderRule(const std::string& codec, const std::string& impl, bool enabled)
    {
        const auto stored = Proc::PolicyDefault::CreateDecoderPolicy();
        stored->SetImplementationEnabled(codec, impl, enabled);
        CodecPolicyController::SaveToSettings(*stored, CodecPolicyController::PREFIX_DECODER, m_settings);
    }

    Proc::IPolicyEx::Ptr Reloaded(const std::string& prefix)
    {
        const auto policy = Proc::PolicyDefault::CreateDecoderPolicy();
        CodecPolicyController::LoadFromSettings(*policy, prefix, m_settings);
        return policy;
    }

    QTemporaryDir m_dir;
    App::IniSettingsStore m_settings{m_dir.filePath(QStringLiteral("application.ini"))};
    Proc::IPolicyEx::Ptr m_decoder = Proc::PolicyDefault::CreateDecoderPolicy();
    Proc::IPolicyEx::Ptr m_encoder = Proc::PolicyDefault::CreateEncoderPolicy();
};

TEST_F(CoreSetupPolicyTest, TheWmaCodecsAreEncodedOnlyThroughMediaFoundation)
{
    UpdateEncoderPolicy(*m_encoder);
    for (const std::string& codec : {Audio::CODEC_ID_WMALOSSLESS, Audio::CODEC_ID_WMAPRO, Audio::CODEC_ID_WMAV1,
                                     Audio::CODEC_ID_WMAV2, Audio::CODEC_ID_WMAVOICE}) {
        EXPECT_EQ(*m_encoder->GetRules().at(codec).implementations, std::vector<std::string>{Impl::MEDIA_FOUNDATION})
            << codec;
        EXPECT_FALSE(m_encoder->IsImplementationEnabled(codec, Impl::FFMPEG)) << codec;
    }
    EXPECT_TRUE(m_encoder->IsImplementationEnabled(Audio::CODEC_ID_AAC, Impl::FFMPEG));
}

TEST_F(CoreSetupPolicyTest, StoredRulesAreAppliedAndSavedBack)
{
    UpdateEncoderPolicy(*m_encoder);
    GivenStoredEncoderRule("h264", Impl::NVENC, false);
    GivenStoredDecoderRule("h264", Impl::NVDEC, false);
    ApplyStoredCodecPolicies(*m_decoder, *m_encoder, m_settings);

    EXPECT_FALSE(m_encoder->IsImplementationEnabled("h264", Impl::NVENC));
    EXPECT_FALSE(m_decoder->IsImplementationEnabled("h264", Impl::NVDEC));
    // The default decoder policy has FFmpeg Vorbis on, so the stored policies decide it.
    EXPECT_TRUE(m_decoder->IsImplementationEnabled(Audio::CODEC_ID_VORBIS, Impl::FFMPEG));
    const auto encoder = Reloaded(CodecPolicyController::PREFIX_ENCODER);
    EXPECT_FALSE(encoder->IsImplementationEnabled("h264", Impl::NVENC));
    EXPECT_FALSE(encoder->IsImplementationEnabled(Audio::CODEC_ID_WMAV2, Impl::FFMPEG));
    EXPECT_FALSE(Reloaded(CodecPolicyController::PREFIX_DECODER)->IsImplementationEnabled("h264", Impl::NVDEC));
}

TEST_F(CoreSetupPolicyTest, FFmpegVorbisOffByDefaultStaysOffWhateverIsStored)
{
    m_decoder->SetImplementationEnabled(Audio::CODEC_ID_VORBIS, Impl::FFMPEG, false);
    GivenStoredDecoderRule(Audio::CODEC_ID_VORBIS, Impl::FFMPEG, true);
    GivenStoredEncoderRule(Audio::CODEC_ID_VORBIS, Impl::FFMPEG, true);
    ApplyStoredCodecPolicies(*m_decoder, *m_encoder, m_settings);

    EXPECT_FALSE(m_decoder->IsImplementationEnabled(Audio::CODEC_ID_VORBIS, Impl::FFMPEG));
    EXPECT_FALSE(m_encoder->IsImplementationEnabled(Audio::CODEC_ID_VORBIS, Impl::FFMPEG));
    for (const std::string& prefix : {CodecPolicyController::PREFIX_DECODER, CodecPolicyController::PREFIX_ENCODER})
        EXPECT_FALSE(Reloaded(prefix)->IsImplementationEnabled(Audio::CODEC_ID_VORBIS, Impl::FFMPEG)) << prefix;
}

}  // namespace
}  // namespace Tavrin::Converter
