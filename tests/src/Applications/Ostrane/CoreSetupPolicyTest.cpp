/*
 * Checks the codec rules the program gives to the core, first as data and then by converting a
 * file. The policy tests put a rule into a temporary settings file, apply the stored policies to
 * in-memory ones, and look at both the result and what was written back. The conversion tests
 * start the core with such an encoder policy, load a WAV file through the media info queue, run
 * the transcoder and wait for its result callback. The core is one instance per process, so each
 * conversion test starts it and shuts it down again.
 */
#include "App/CodecPolicy/CodecPolicyController.h"
#include "App/Settings/IniSettingsStore.h"
#include "Conf/IFormatCodecAudio.h"
#include "Shared/ImplNames.h"
#include "Proc/PolicyDefault.h"
#include "src/Applications/Ostrane/Application/CoreSetup.h"

#include "ClientAPI/PresetStorage.h"
#include "Core/AppLocations.h"
#include "CoreManager/CoreManager.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/TranscoderModel.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace Tavrin::Converter {
namespace {

namespace Impl = Proc::ImplNames;
using Audio = Conf::IFormatCodecAudio;
using App::CodecPolicyController;

class CoreSetupPolicyTest : public testing::Test {
protected:
    // Saves a default encoder policy with one rule changed. The program's own WMA rules are not
    // part of it, since UpdateEncoderPolicy is not called here.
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
        // The prefix alone decides whose rules are read; the policy they are loaded into is a
        // default decoder policy in either case.
        const auto policy = Proc::PolicyDefault::CreateDecoderPolicy();
        CodecPolicyController::LoadFromSettings(*policy, prefix, m_settings);
        return policy;
    }

    // Must stay above m_settings, whose initializer asks it for the path; the folder also outlives
    // the store this way.
    QTemporaryDir m_dir;
    App::IniSettingsStore m_settings{m_dir.filePath(QStringLiteral("application.ini"))};
    Proc::IPolicyEx::Ptr m_decoder = Proc::PolicyDefault::CreateDecoderPolicy();
    Proc::IPolicyEx::Ptr m_encoder = Proc::PolicyDefault::CreateEncoderPolicy();
};

TEST_F(CoreSetupPolicyTest, TheWmaCodecsAreEncodedOnlyThroughFFmpeg)
{
    UpdateEncoderPolicy(*m_encoder);
    for (const std::string& codec : {Audio::CODEC_ID_WMALOSSLESS, Audio::CODEC_ID_WMAPRO, Audio::CODEC_ID_WMAV1,
                                     Audio::CODEC_ID_WMAV2, Audio::CODEC_ID_WMAVOICE}) {
        // Compares the whole list, so any second implementation fails the test, not just Media
        // Foundation. A codec without a rule makes at() throw, which fails it too.
        EXPECT_EQ(*m_encoder->GetRules().at(codec).implementations, std::vector<std::string>{Impl::FFMPEG}) << codec;
        EXPECT_FALSE(m_encoder->IsImplementationEnabled(codec, Impl::MEDIA_FOUNDATION)) << codec;
    }
    // AAC is outside the WMA list and shows that other codecs are not narrowed down to FFmpeg.
    EXPECT_TRUE(m_encoder->IsImplementationEnabled(Audio::CODEC_ID_AAC, Impl::NVENC));
}

TEST_F(CoreSetupPolicyTest, StoredRulesAreAppliedAndSavedBack)
{
    UpdateEncoderPolicy(*m_encoder);
    GivenStoredEncoderRule("h264", Impl::NVENC, false);
    GivenStoredDecoderRule("h264", Impl::NVDEC, false);
    // Takes the policies as defaults, lays the stored rules over them and saves the outcome, so
    // the program's WMA rules have to be in m_encoder before this call.
    ApplyStoredCodecPolicies(*m_decoder, *m_encoder, m_settings);

    EXPECT_FALSE(m_encoder->IsImplementationEnabled("h264", Impl::NVENC));
    EXPECT_FALSE(m_decoder->IsImplementationEnabled("h264", Impl::NVDEC));
    // The default decoder policy has FFmpeg Vorbis on, so the stored policies decide it.
    EXPECT_TRUE(m_decoder->IsImplementationEnabled(Audio::CODEC_ID_VORBIS, Impl::FFMPEG));
    // Read back from the settings, not from memory. The WMA rules here were not put there by the
    // helpers above, so they show that the merged policy was saved.
    const auto encoder = Reloaded(CodecPolicyController::PREFIX_ENCODER);
    EXPECT_FALSE(encoder->IsImplementationEnabled("h264", Impl::NVENC));
    EXPECT_TRUE(encoder->IsImplementationEnabled(Audio::CODEC_ID_WMAV2, Impl::FFMPEG));
    EXPECT_FALSE(encoder->IsImplementationEnabled(Audio::CODEC_ID_WMAV2, Impl::MEDIA_FOUNDATION));
    EXPECT_FALSE(Reloaded(CodecPolicyController::PREFIX_DECODER)->IsImplementationEnabled("h264", Impl::NVDEC));
}

TEST_F(CoreSetupPolicyTest, FFmpegVorbisOffByDefaultStaysOffWhateverIsStored)
{
    // Only the decoder policy is changed, yet the encoder has to end up with FFmpeg Vorbis off as
    // well. The stored "on" loses on both sides and is overwritten in the settings.
    m_decoder->SetImplementationEnabled(Audio::CODEC_ID_VORBIS, Impl::FFMPEG, false);
    GivenStoredDecoderRule(Audio::CODEC_ID_VORBIS, Impl::FFMPEG, true);
    GivenStoredEncoderRule(Audio::CODEC_ID_VORBIS, Impl::FFMPEG, true);
    ApplyStoredCodecPolicies(*m_decoder, *m_encoder, m_settings);

    EXPECT_FALSE(m_decoder->IsImplementationEnabled(Audio::CODEC_ID_VORBIS, Impl::FFMPEG));
    EXPECT_FALSE(m_encoder->IsImplementationEnabled(Audio::CODEC_ID_VORBIS, Impl::FFMPEG));
    for (const std::string& prefix : {CodecPolicyController::PREFIX_DECODER, CodecPolicyController::PREFIX_ENCODER})
        EXPECT_FALSE(Reloaded(prefix)->IsImplementationEnabled(Audio::CODEC_ID_VORBIS, Impl::FFMPEG)) << prefix;
}

// A WMA preset converting a real file with the core running under the program's encoder rule,
// and under one that switches FFmpeg's WMA encoder off: the runner must ask the rules.
struct WmaRow {
    const char* name;
    bool ffmpegWmaOff;
    const char* presetId;
    const char* expectedCodec;  // "" = the item fails for want of an encoder
};

class WmaConversionTest : public testing::TestWithParam<WmaRow> {
protected:
    // Brings the core up, waits until it is ready and only then sets the policies, so that they
    // are in place before an item is added.
    void SetUp() override
    {
        auto& core = Core::CoreManager::Instance();
        core.Initialize({}, {}, nullptr, nullptr);
        core.WaitUntilInitialized();
        const auto encoder = Proc::PolicyDefault::CreateEncoderPolicy();
        UpdateEncoderPolicy(*encoder);
        // UpdateEncoderPolicy leaves FFmpeg as the only WMA implementation, so switching it off
        // for WMAV2 leaves that codec with no encoder at all.
        if (GetParam().ffmpegWmaOff)
            encoder->SetImplementationEnabled(Audio::CODEC_ID_WMAV2, Impl::FFMPEG, false);
        core.SetEncoderPolicy(encoder);
        core.SetDecoderPolicy(Proc::PolicyDefault::CreateDecoderPolicy());

        m_store = ClientAPI::PresetStorage::Create();
        const ioPath presets = Core::AppLocations::GetLocations().GetResourcesFolder() / "presets" / "Presets.json";
        // The user presets are pointed at the temporary folder, which keeps the test away from a
        // real user's file.
        m_store->LoadPresets(presets, ioPath::from(m_out.filePath("User.json")));
        m_queue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_queue);
        // Sends the output to the temporary folder instead of next to the source, where the check
        // for leftover files could not see it.
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
    }

    void TearDown() override { Core::CoreManager::Instance().Uninitialize(); }

    std::shared_ptr<Tavrin::DataItem> AddLoaded(const QString& path, const std::string& presetId)
    {
        m_model.AddItem(ioPath::from(path), m_store->GetPreset(presetId));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Loading runs in the background. The item count is tested as well as the loading flag,
        // because the flag may still be clear before the item has been added. After ten seconds
        // the loop gives up and the caller's assertion decides.
        while (std::chrono::steady_clock::now() < deadline
               && (m_model.GetItemCount() == 0 || (m_model.GetStatus() & TranscoderModel::StatusLoading)))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_model.GetItemByIndex(0);
    }

    static QString AudioCodecOf(const QString& path)
    {
        QProcess probe;
        // Needs ffprobe on the search path. The output options reduce the answer to the bare codec
        // name of the first audio stream; if the program can't be started, the result is empty and
        // the comparison fails.
        probe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name", "-of",
                                "default=noprint_wrappers=1:nokey=1", path});
        probe.waitForFinished(30000);
        return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir m_out;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_store;
    TranscoderModel m_model;
    MediaInfoExtractorQueue::Ptr m_queue;
};

TEST_P(WmaConversionTest, ThePresetConvertsOnlyWhenTheRulesLetFFmpegEncodeIt)
{
    const WmaRow& row = GetParam();
    const auto item = AddLoaded(Tavrin::Test::MediaFixture::Path(Tavrin::Test::Media::Wav), row.presetId);
    ASSERT_TRUE(item && item->IsValidForTranscoding());
    // The destination paths have to be worked out before the runner starts on the item.
    m_model.UpdateDestFilePathForItems();

    // Declared before the runner because the result callback keeps a reference to it. The callback
    // may run only once, as a second set_value() would throw.
    std::promise<Tavrin::Transcoder::TranscondingResult> done;
    Tavrin::Transcoder runner(m_model);
    runner.SetItemChangedCallback([](std::uint32_t) {});
    runner.SetTotalProgressCallback([](int, int) {});
    runner.SetTranscondingResultCallback([&done](const Tavrin::Transcoder::TranscondingResult& r) { done.set_value(r); });
    ASSERT_TRUE(runner.ReadyToStart());
    runner.Start(std::vector<std::shared_ptr<Tavrin::DataItem>>{item});
    // Taking the future after the start loses nothing: a result that has already arrived is kept
    // in the promise's shared state.
    auto result = done.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    const Tavrin::Transcoder::TranscondingResult outcome = result.get();

    // Tests the first character, so an empty name selects the branch for the expected failure.
    if (*row.expectedCodec) {
        ASSERT_TRUE(outcome.success) << item->GetProcessingError().GetErrorDescription();
        ASSERT_EQ(outcome.outputs.size(), 1u);
        EXPECT_EQ(AudioCodecOf(outcome.outputs.front().toQString()), row.expectedCodec);
    } else {
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(item->GetStatus(), DataItemStatusConversionError);
        // The failure must come from the missing encoder and not from some other error, and no
        // partial WMA file may be left behind.
        EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::ENCODER_NOT_EXISTS);
        EXPECT_TRUE(QDir(m_out.path()).entryList({"*.wma"}, QDir::Files).isEmpty());
    }
}

// Both rows use the same preset and source and differ only in the FFmpeg rule, so the rule alone
// accounts for the different outcome.
INSTANTIATE_TEST_SUITE_P(Rules, WmaConversionTest,
                         testing::Values(WmaRow{"ProgramRule", false, "wma_192", "wmav2"},
                                         WmaRow{"FFmpegWmaSwitchedOff", true, "wma_192", ""}),
                         [](const testing::TestParamInfo<WmaRow>& row) { return row.param.name; });

}  // namespace
}  // namespace Tavrin::Converter
