/*
 * Checks that codec policies survive the trip through an INI settings file. A policy is filled by
 * hand, saved under the encoder or decoder prefix, then loaded into a newly created policy and
 * queried, so saving and loading are tested as a pair. The fixture gives each test a store of its
 * own in a temporary folder.
 */
#include "App/CodecPolicy/CodecPolicyController.h"
#include "App/Settings/IniSettingsStore.h"
#include "Shared/ImplNames.h"
#include "Proc/PolicyDefault.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Tavrin::App {
namespace {

namespace Impl = Proc::ImplNames;

class CodecPolicyControllerTest : public testing::Test {
protected:
    // Must stay declared before m_settings: members are built in this order, and the store's path
    // is made from this folder.
    QTemporaryDir m_dir;
    IniSettingsStore m_settings{m_dir.filePath(QStringLiteral("settings.ini"))};
};

TEST_F(CodecPolicyControllerTest, RulesRoundTripThroughTheSettings)
{
    const auto saved = Proc::PolicyDefault::CreateEncoderPolicy();
    // Three codecs get a rule each by different routes: a whole list, one implementation switched
    // off, one switched on. The count of 3 below stands for them.
    saved->SetImplementations("wmav2", {Impl::MEDIA_FOUNDATION});
    saved->SetImplementationEnabled("h264", Impl::NVENC, false);
    saved->SetImplementationEnabled("hevc", Impl::FFMPEG, true);
    CodecPolicyController::SaveToSettings(*saved, CodecPolicyController::PREFIX_ENCODER, m_settings);

    // A fresh store over the same file, as on the next start.
    IniSettingsStore reread(m_dir.filePath(QStringLiteral("settings.ini")));
    const auto loaded = Proc::PolicyDefault::CreateEncoderPolicy();
    CodecPolicyController::LoadFromSettings(*loaded, CodecPolicyController::PREFIX_ENCODER, reread);
    const auto rules = loaded->GetRules();
    EXPECT_EQ(rules.size(), 3u);
    EXPECT_FALSE(loaded->IsImplementationEnabled("wmav2", Impl::FFMPEG));
    EXPECT_TRUE(loaded->IsImplementationEnabled("wmav2", Impl::MEDIA_FOUNDATION));
    EXPECT_FALSE(loaded->IsImplementationEnabled("h264", Impl::NVENC));
    // Switching off NVENC leaves the codec's other implementations usable, unlike the wmav2 list,
    // which shuts out FFMPEG because it does not name it.
    EXPECT_TRUE(loaded->IsImplementationEnabled("h264", Impl::FFMPEG));
    EXPECT_EQ(rules.at("hevc").enabled, std::vector<std::string>{Impl::FFMPEG});

    // The decoder prefix is apart.
    const auto decoder = Proc::PolicyDefault::CreateDecoderPolicy();
    CodecPolicyController::LoadFromSettings(*decoder, CodecPolicyController::PREFIX_DECODER, reread);
    EXPECT_TRUE(decoder->GetRules().empty());
}

TEST_F(CodecPolicyControllerTest, SavingReplacesWhatWasStored)
{
    const auto first = Proc::PolicyDefault::CreateDecoderPolicy();
    first->SetImplementationEnabled("vorbis", Impl::FFMPEG, false);
    CodecPolicyController::SaveToSettings(*first, CodecPolicyController::PREFIX_DECODER, m_settings);
    const auto second = Proc::PolicyDefault::CreateDecoderPolicy();
    second->SetImplementationEnabled("h264", Impl::NVDEC, false);
    CodecPolicyController::SaveToSettings(*second, CodecPolicyController::PREFIX_DECODER, m_settings);

    const auto loaded = Proc::PolicyDefault::CreateDecoderPolicy();
    CodecPolicyController::LoadFromSettings(*loaded, CodecPolicyController::PREFIX_DECODER, m_settings);
    // The second save does not mention vorbis, so the rule from the first must be gone; if saves
    // were merged, FFMPEG would still be off here.
    EXPECT_TRUE(loaded->IsImplementationEnabled("vorbis", Impl::FFMPEG));
    EXPECT_FALSE(loaded->IsImplementationEnabled("h264", Impl::NVDEC));
}

}  // namespace
}  // namespace Tavrin::App
