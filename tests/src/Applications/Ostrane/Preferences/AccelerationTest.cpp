/*
 * Checks how the acceleration boxes of the settings dialog turn into per-codec switches in an
 * encoder and a decoder policy, and how those policies decide what the boxes show. A test lays out
 * codecs, devices and disabled pairs in the world, opens the dialog, changes boxes and presses OK,
 * then compares the fake policies' state or their recorded calls. The starting layout has to be in
 * place before Open, which builds the dialog from it. Calls made before OK are thrown away where a
 * test wants to see what OK alone did.
 */
#include "App/CodecPolicy/CodecPolicyController.h"
#include "Shared/ImplNames.h"
#include "src/Applications/Ostrane/SettingsDialog.h"
#include "tests/src/Applications/Ostrane/Preferences/PreferencesFixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace Tavrin {
namespace {

namespace Names = Proc::ImplNames;
using Call = Tavrin::Test::FakePolicy::Call;
using Pairs = std::set<std::pair<std::string, std::string>>;

// Each accelerator handles two encoders and one decoder; none of them is present here
// unless a test says so.
class AccelerationTest : public testing::Test {
protected:
    // AMD and the two Intel names appear among both encoders and decoders, while NVIDIA has one
    // name for encoding, NVENC, and another for decoding, NVDEC. That split is why its box has
    // tests of its own.
    AccelerationTest()
    {
        for (const char* impl : {Names::NVENC, Names::INTEL_MEDIA_HW, Names::INTEL_MEDIA_SW, Names::AMF})
            world.codecs->encoders[impl] = {"h264", "hevc"};
        world.codecs->decoders[Names::NVDEC] = {"h264"};
        world.codecs->decoders[Names::INTEL_MEDIA_HW] = {"h264"};
        world.codecs->decoders[Names::INTEL_MEDIA_SW] = {"h264"};
        world.codecs->decoders[Names::AMF] = {"h264"};
    }
    // Builds a new dialog on the world's fakes as they are now and drops any earlier one.
    SettingsDialog& Open()
    {
        dialog = std::make_unique<SettingsDialog>(nullptr, world.Services());
        return *dialog;
    }
    QCheckBox* Box(const char* name) const { return dialog->findChild<QCheckBox*>(name); }
    // Clicks the real button, so the dialog's own OK handling runs. The dialog object stays alive,
    // and tests go on using it afterwards.
    void Ok() { dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click(); }
    void ForgetCalls()
    {
        world.encoder->calls.clear();
        world.decoder->calls.clear();
    }

    // Declared before the dialog so that it is destroyed after it: the dialog's services hold
    // callbacks that point into this object.
    Tavrin::Test::DialogWorld world;
    std::unique_ptr<SettingsDialog> dialog;
};

// Both sets list (codec, implementation) pairs that are switched off, so an empty set means
// everything is on.
struct StateRow {
    const char* label;
    Pairs encoderDisabled;
    Pairs decoderDisabled;
    const char* box;
    bool ticked;
};

// Takes only the parameter interface, since TestWithParam would bring in a second testing::Test
// base.
class AcceleratorBoxTest : public AccelerationTest, public testing::WithParamInterface<StateRow> {};

TEST_P(AcceleratorBoxTest, IsTickedWhileOneOfItsCodecsIsEnabled)
{
    world.encoder->disabled = GetParam().encoderDisabled;
    world.decoder->disabled = GetParam().decoderDisabled;
    Open();
    // Compared as a check state because isChecked is also true for a partial tick.
    EXPECT_EQ(Box(GetParam().box)->checkState(), GetParam().ticked ? Qt::Checked : Qt::Unchecked);
}

// One counted codec that is on keeps a box ticked. AMD counts two encoders and a decoder: with
// h264 encoding off, hevc keeps the tick; with both encoders off, the decoder does; only with all
// three off is it gone.
INSTANTIATE_TEST_SUITE_P(
    Rows, AcceleratorBoxTest,
    testing::Values(
        StateRow{"AllEnabled", {}, {}, "amdConversionCheckBox", true},
        StateRow{"PartlyDisabledShowsTicked", {{"h264", Names::AMF}}, {}, "amdConversionCheckBox", true},
        StateRow{"AllDisabled", {{"h264", Names::AMF}, {"hevc", Names::AMF}}, {{"h264", Names::AMF}},
                 "amdConversionCheckBox", false},
        StateRow{"DecoderAloneKeepsItTicked", {{"h264", Names::AMF}, {"hevc", Names::AMF}}, {},
                 "amdConversionCheckBox", true},
        // Intel hardware counts its encoders only.
        StateRow{"IntelHardwareIgnoresItsDecoders", {{"h264", Names::INTEL_MEDIA_HW}, {"hevc", Names::INTEL_MEDIA_HW}},
                 {}, "intelHWConversionCheckBox", false},
        StateRow{"IntelSoftwareCountsBoth", {{"h264", Names::INTEL_MEDIA_SW}, {"hevc", Names::INTEL_MEDIA_SW}}, {},
                 "intelSWConversionCheckBox", true},
        StateRow{"NvidiaFollowsTheEncoders", {{"h264", Names::NVENC}, {"hevc", Names::NVENC}}, {},
                 "nvidiaConversionCheckBox", false}),
    [](const testing::TestParamInfo<StateRow>& row) { return row.param.label; });

TEST_F(AccelerationTest, OkLeavesTheCodecsOfABoxNobodyChanged)
{
    // AMD is mixed here, h264 off and hevc on, yet its box is ticked. Writing that tick back would
    // switch h264 on, so a box nobody touched must cause no call at all.
    world.encoder->disabled = {{"h264", Names::AMF}, {"h264", Names::NVENC}, {"hevc", Names::NVENC}};
    Open();
    ASSERT_TRUE(Box("amdConversionCheckBox")->isChecked());
    ForgetCalls();
    Ok();
    EXPECT_TRUE(world.encoder->calls.empty());
    EXPECT_TRUE(world.decoder->calls.empty());
    EXPECT_EQ(world.encoder->disabled, (Pairs{{"h264", Names::AMF}, {"h264", Names::NVENC}, {"hevc", Names::NVENC}}));
}

TEST_F(AccelerationTest, AChangedBoxSwitchesEveryCodecOfItsAcceleratorInBothPolicies)
{
    world.encoder->disabled = {{"h264", Names::AMF}};
    Open();
    Box("amdConversionCheckBox")->setChecked(false);
    Box("intelSWConversionCheckBox")->setChecked(false);
    ForgetCalls();
    Ok();
    EXPECT_EQ(world.encoder->disabled, (Pairs{{"h264", Names::AMF}, {"hevc", Names::AMF},
                                               {"h264", Names::INTEL_MEDIA_SW}, {"hevc", Names::INTEL_MEDIA_SW}}));
    EXPECT_EQ(world.decoder->disabled, (Pairs{{"h264", Names::AMF}, {"h264", Names::INTEL_MEDIA_SW}}));

    // Loads the boxes again from the policies in the same dialog. All AMD codecs are off by now,
    // so its box must come back unticked.
    dialog->UpdateSettings(SettingsDialog::Acceleration);
    EXPECT_FALSE(Box("amdConversionCheckBox")->isChecked());
    Box("amdConversionCheckBox")->setChecked(true);
    ForgetCalls();
    Ok();
    // Once per codec: reopening kept one map entry per accelerator.
    EXPECT_EQ(world.encoder->calls, (std::vector<Call>{{"h264", Names::AMF, true}, {"hevc", Names::AMF, true}}));
    EXPECT_EQ(world.decoder->calls, (std::vector<Call>{{"h264", Names::AMF, true}}));
}

TEST_F(AccelerationTest, WithBothNvidiaKindsTheBoxStandsForTheEncodersAlone)
{
    // Both encoders are off while NVDEC's h264 is still on; the box is unticked, so the decoder
    // has no say in it.
    world.encoder->disabled = {{"h264", Names::NVENC}, {"hevc", Names::NVENC}};
    Open();
    QCheckBox* nvidia = Box("nvidiaConversionCheckBox");
    EXPECT_FALSE(nvidia->isChecked());
    EXPECT_TRUE(nvidia->isEnabled());
    nvidia->setChecked(true);
    ForgetCalls();
    Ok();
    EXPECT_EQ(world.encoder->calls, (std::vector<Call>{{"h264", Names::NVENC, true}, {"hevc", Names::NVENC, true}}));
    EXPECT_TRUE(world.decoder->calls.empty()) << "NVDEC's codecs stay as they are";
}

TEST_F(AccelerationTest, WithDecodersAloneTheNvidiaBoxStandsForThem)
{
    // With no NVENC codecs left, the box falls back to NVDEC: ticked because h264 decoding is on,
    // and unticking it gives a single decoder call.
    world.codecs->encoders.erase(Names::NVENC);
    Open();
    QCheckBox* nvidia = Box("nvidiaConversionCheckBox");
    ASSERT_TRUE(nvidia->isChecked());
    nvidia->setChecked(false);
    ForgetCalls();
    Ok();
    EXPECT_EQ(world.decoder->calls, (std::vector<Call>{{"h264", Names::NVDEC, false}}));
}

TEST_F(AccelerationTest, AnUnsupportedAcceleratorStaysUntickedAndOkChangesNothingForIt)
{
    world.codecs->encoders.erase(Names::AMF);
    world.codecs->decoders.erase(Names::AMF);
    Open();
    QCheckBox* amd = Box("amdConversionCheckBox");
    EXPECT_FALSE(amd->isChecked());
    EXPECT_FALSE(amd->isEnabled());
    // setChecked works from code even on a disabled box, so this forces a change no user could
    // make; OK must still write nothing.
    amd->setChecked(true);
    ForgetCalls();
    Ok();
    EXPECT_TRUE(world.encoder->calls.empty());
    EXPECT_TRUE(world.decoder->calls.empty());
}

TEST_F(AccelerationTest, RowsAppearForPresentDevicesAndTheBuildSEHidesThemAll)
{
    world.codecs->present = {Names::NVDEC, Names::INTEL_MEDIA_SW};
    Open();
    // isVisibleTo tells whether a widget would show if the given ancestor were shown. The rows can
    // thus be checked although the frame itself is hidden and the dialog is never opened on
    // screen.
    auto visible = [&](const char* name) { return dialog->findChild<QWidget*>(name)->isVisibleTo(dialog->findChild<QWidget*>("accelerationWidget")); };
    EXPECT_TRUE(visible("nvidiaConversionCheckBox"));
    EXPECT_TRUE(visible("nvidiaConversionLinkLabel"));
    EXPECT_TRUE(visible("intelSWConversionCheckBox"));
    EXPECT_TRUE(visible("intelMediaConversionLinkLabel"));
    EXPECT_FALSE(visible("intelHWConversionCheckBox"));
    EXPECT_FALSE(visible("amdConversionLabel"));
    EXPECT_TRUE(dialog->findChild<QWidget*>("accelerationWidget")->isHidden());

    Tavrin::Test::DialogWorld se;
    se.customization.buildIsSE = true;
    // Both worlds share the codecs and the present devices, so the missing rows can only come from
    // the SE switch.
    se.codecs = world.codecs;
    SettingsDialog seDialog(nullptr, se.Services());
    auto* frame = seDialog.findChild<QWidget*>("accelerationWidget");
    for (const char* name : {"nvidiaConversionCheckBox", "intelSWConversionCheckBox", "intelMediaConversionLinkLabel"})
        EXPECT_FALSE(seDialog.findChild<QWidget*>(name)->isVisibleTo(frame)) << name;
    QCheckBox* amd = seDialog.findChild<QCheckBox*>("amdConversionCheckBox");
    // Device presence and the SE switch decide what is visible; the AMD box is still enabled and
    // ticked because its codecs are known and on.
    EXPECT_TRUE(amd->isEnabled());
    EXPECT_TRUE(amd->isChecked());
}

TEST_F(AccelerationTest, TheH265RuleFollowsWhetherAcceleratedH265Exists)
{
    world.mediaFoundation = {"MF_HW", "MF_SW"};
    world.h265Accelerated = true;
    Open();
    Ok();
    EXPECT_EQ(world.encoder->disabled, (Pairs{{"hevc", "MF_HW"}, {"hevc", "MF_SW"}}));
    // The dialog asks for this through a callback, so the change reaches it without a new dialog.
    // OK then lifts the hevc ban it set before.
    world.h265Accelerated = false;
    dialog->UpdateSettings(SettingsDialog::General);
    Ok();
    EXPECT_TRUE(world.encoder->disabled.empty());
}

TEST_F(AccelerationTest, OkSavesBothPoliciesUnderTheirPrefixesAndInstallsThem)
{
    Open();
    Box("amdConversionCheckBox")->setChecked(false);
    Ok();
    EXPECT_EQ(world.installs, (std::vector<std::string>{"decoder", "encoder"}));
    // Two fresh policies are filled from the stored settings alone, so a match shows that the
    // pairs were written under the right prefix and not merely kept in memory.
    boost::intrusive_ptr<Tavrin::Test::FakePolicy> encoder(new Tavrin::Test::FakePolicy);
    boost::intrusive_ptr<Tavrin::Test::FakePolicy> decoder(new Tavrin::Test::FakePolicy);
    App::CodecPolicyController::LoadFromSettings(*encoder, App::CodecPolicyController::PREFIX_ENCODER, *world.application);
    App::CodecPolicyController::LoadFromSettings(*decoder, App::CodecPolicyController::PREFIX_DECODER, *world.application);
    EXPECT_EQ(encoder->disabled, (Pairs{{"h264", Names::AMF}, {"hevc", Names::AMF}}));
    EXPECT_EQ(decoder->disabled, (Pairs{{"h264", Names::AMF}}));
}

TEST_F(AccelerationTest, TheBoxesNeverShowThePartialState)
{
    Open();
    QCheckBox* amd = Box("amdConversionCheckBox");
    amd->setTristate(true);
    // In Qt, setting the partial state turns tristate on by itself, so the check below covers this
    // call as well as the one before.
    amd->setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(amd->isTristate());
}

}  // namespace
}  // namespace Tavrin
