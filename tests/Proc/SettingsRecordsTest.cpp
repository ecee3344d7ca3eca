/*
 * Checks the settings records as values: their ids, defaults, cloning and comparison. A table of
 * rows pairs each record class with a way to create it and a way to alter it, and the
 * parameterised tests run the same contract over every row. That contract is that a clone equals
 * its original, stays independent of it and never equals a record of another class in the table.
 * Separate tests cover what the table cannot express, such as default values, angle wrapping,
 * guarding against NaN and the way a watermark mixer treats its editor record and its image.
 */
#include "Shared/ImplNames.h"
#include "Proc/Settings/CaptionsSettings.h"
#include "Proc/Settings/IFilterAudioVolume.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"
#include "Proc/Settings/ImageWatermarkSettings.h"
#include "Proc/Settings/SettingsAudioNoiseGate.h"
#include "Proc/Settings/SettingsEffectColorFilter.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectDenoiseChromaLuma.h"
#include "Proc/Settings/SettingsEffectFishEye.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectMagicEnhance.h"
#include "Proc/Settings/SettingsEffectRetroColors.h"
#include "Proc/Settings/SettingsEffectSharpen.h"
#include "Proc/Settings/SettingsEffectStabilizer.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsEffectVignetteFilter.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Proc/Settings/SettingsFrameUploader.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Proc/Settings/SettingsSubtitleMixer.h"
#include "Proc/Settings/SettingsSubtitleSoft.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"

#include "Core/RefCountable.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace Tavrin;
using namespace Tavrin::Proc;

namespace {

// A record, how to make it and how to change one of its values.
struct RecordRow {
    // Becomes part of the generated test name, so it must be unique and limited to letters, digits
    // and underscores. It also tells a row from the others in NotEqualToAnyOtherClass.
    std::string name;
    // Returns a new default record at each call, which lets a test create a second one as a
    // reference for the old values.
    std::function<SettingsPtr()> make;
    // Must move a value off its default; otherwise the altered record would still equal its clone
    // and the test would fail.
    std::function<void(Settings&)> change;
    // Held as a string, so ids are compared by their characters and not by address.
    std::string classId;
};

// Wraps a function on a concrete record so that rows of different types fit one field. The cast to
// a reference throws std::bad_cast if a row pairs the function with the wrong class, so such a
// mistake surfaces as a failing test. The function is captured by value because the wrapper
// outlives this call.
template <class T>
std::function<void(Settings&)> Change(std::function<void(T&)> f)
{
    return [f](Settings& s) { f(dynamic_cast<T&>(s)); };
}

// Has the signature that the make field needs, so an instantiation can be put into a row directly.
template <class T>
SettingsPtr Make()
{
    return std::make_shared<T>();
}

// Builds the table anew at each call. A record class added here is picked up by the parameterised
// tests and by the check for distinct ids without further code.
std::vector<RecordRow> AllRecords()
{
    return {
        {"CutController", Make<SettingsFilterCutController>,
         Change<SettingsFilterCutController>([](auto& s) { s.AddInterval(1000, 2000, SettingsFilterCutController::NOPTS, true); }),
         SettingsFilterCutController::CLASS_ID},
        {"Crop", Make<SettingsEffectCrop>, Change<SettingsEffectCrop>([](auto& s) { s.SetRect(2, 4, 100, 50); }),
         SettingsEffectCrop::CLASS_ID},
        {"Transpose", Make<SettingsEffectTranspose>, Change<SettingsEffectTranspose>([](auto& s) { s.AddAngle90(); }),
         SettingsEffectTranspose::CLASS_ID},
        {"Flip", Make<SettingsEffectFlip>, Change<SettingsEffectFlip>([](auto& s) { s.SetVertical(true); }),
         SettingsEffectFlip::CLASS_ID},
        {"Resizer", Make<SettingsResizer>, Change<SettingsResizer>([](auto& s) { s.SetModelData("model"); }),
         SettingsResizer::CLASS_ID},
        {"ColorFilter", Make<SettingsEffectColorFilter>,
         Change<SettingsEffectColorFilter>([](auto& s) { s.SetType(SettingsEffectColorFilter::FILTER_WOOD); }),
         SettingsEffectColorFilter::CLASS_ID},
        {"FishEye", Make<SettingsEffectFishEye>, Change<SettingsEffectFishEye>([](auto& s) { s.SetDeviation(-0.04); }),
         SettingsEffectFishEye::CLASS_ID},
        {"FixVertVideo", Make<SettingsEffectFixVertVideo>,
         Change<SettingsEffectFixVertVideo>([](auto& s) { s.SetFrameInfo({1920, 1080, 1, 1}); }),
         SettingsEffectFixVertVideo::CLASS_ID},
        {"Sharpen", Make<SettingsEffectSharpen>, Change<SettingsEffectSharpen>([](auto& s) { s.SetLevel(0.8); }),
         SettingsEffectSharpen::CLASS_ID},
        {"Vignette", Make<SettingsEffectVignetteFilter>,
         Change<SettingsEffectVignetteFilter>([](auto& s) { s.SetColor(Color(0, 0, 0, 200)); }),
         SettingsEffectVignetteFilter::CLASS_ID},
        {"RetroColors", Make<SettingsEffectRetroColors>, Change<SettingsEffectRetroColors>([](auto& s) { s.SetMode(2); }),
         SettingsEffectRetroColors::CLASS_ID},
        {"Stabilizer", Make<SettingsEffectStabilizer>,
         Change<SettingsEffectStabilizer>([](auto& s) { s.SetOptimalZooming(SettingsEffectStabilizer::OPTZOOM_ADAPTIVE); }),
         SettingsEffectStabilizer::CLASS_ID},
        {"Denoise", Make<SettingsEffectDenoiseChromaLuma>,
         Change<SettingsEffectDenoiseChromaLuma>([](auto& s) { s.SetStrengths(1, 0.75, 1.5, 1.125); }),
         SettingsEffectDenoiseChromaLuma::CLASS_ID},
        {"MagicEnhance", Make<SettingsEffectMagicEnhance>,
         Change<SettingsEffectMagicEnhance>([](auto& s) { s.SetHue(181); }), SettingsEffectMagicEnhance::CLASS_ID},
        {"SubtitleMixer", Make<SettingsSubtitleMixer>,
         Change<SettingsSubtitleMixer>([](auto& s) { s.SetEncoding("cp1251"); }), SettingsSubtitleMixer::CLASS_ID},
        {"SubtitleSoft", Make<SettingsSubtitleSoft>,
         Change<SettingsSubtitleSoft>([](auto& s) { s.AddTrack({"/tmp/a.srt", "en", ""}); }),
         SettingsSubtitleSoft::CLASS_ID},
        {"WatermarkMixer", Make<SettingsWatermarkMixer>,
         Change<SettingsWatermarkMixer>([](auto& s) { s.SetPosition(10, 20); }), SettingsWatermarkMixer::CLASS_ID},
        {"Captions", Make<CaptionsSettings>, Change<CaptionsSettings>([](auto& s) { s.SetFont(QFont("Serif", 31)); }),
         CaptionsSettings::CLASS_ID},
        {"ImageWatermark", Make<ImageWatermarkSettings>,
         Change<ImageWatermarkSettings>([](auto& s) { s.SetKeepAspectRatio(false); }),
         ImageWatermarkSettings::CLASS_ID},
        {"AudioVolume", Make<SettingsFilterAudioVolume>,
         Change<SettingsFilterAudioVolume>([](auto& s) { s.SetNormalize(true); }), SettingsFilterAudioVolume::CLASS_ID},
        {"NoiseGate", Make<SettingsAudioNoiseGate>, Change<SettingsAudioNoiseGate>([](auto& s) { s.SetLevel(-20); }),
         SettingsAudioNoiseGate::CLASS_ID},
    };
}

class SettingsRecordTest : public testing::TestWithParam<RecordRow> {};

TEST_P(SettingsRecordTest, ReportsItsClassId)
{
    EXPECT_EQ(GetParam().make()->GetClassId(), GetParam().classId);
}

TEST_P(SettingsRecordTest, CloneIsEqualButIndependent)
{
    const SettingsPtr original = GetParam().make();
    // At this point the record holds only defaults, so these checks alone would also accept a
    // Clone that returned a new default object; the last line of the test rules that out.
    const SettingsPtr clone = original->Clone();
    ASSERT_NE(clone.get(), original.get());
    EXPECT_TRUE(clone->IsEqualTo(*original));
    EXPECT_EQ(clone->GetClassId(), original->GetClassId());

    // Alters the original and not the clone, so the clone can then be compared with a new default
    // record to show that nothing leaked into it.
    GetParam().change(*original);
    EXPECT_FALSE(original->IsEqualTo(*clone)) << "the change must be seen by IsEqualTo";
    // Asked in both directions, since each object runs its own comparison and the answers must
    // agree.
    EXPECT_FALSE(clone->IsEqualTo(*original));
    EXPECT_TRUE(clone->IsEqualTo(*GetParam().make())) << "the clone kept the old values";
    // Clones the altered record, which shows that Clone carries over the changed value too.
    EXPECT_TRUE(original->Clone()->IsEqualTo(*original));
}

TEST_P(SettingsRecordTest, NotEqualToAnyOtherClass)
{
    const SettingsPtr mine = GetParam().make();
    for (const RecordRow& other : AllRecords()) {
        // The row's own class is left out, since two default records of one class are equal. As
        // each row takes its turn as the parameter, every pair is compared in both directions.
        if (other.name == GetParam().name)
            continue;
        EXPECT_FALSE(mine->IsEqualTo(*other.make())) << other.name;
    }
}

INSTANTIATE_TEST_SUITE_P(AllRecords, SettingsRecordTest, testing::ValuesIn(AllRecords()),
                         [](const testing::TestParamInfo<RecordRow>& row) { return row.param.name; });

TEST(SettingsClassIds, AreDistinct)
{
    std::set<std::string> ids;
    // The insertion reports false when the id is already in the set, and the message then names
    // the second row that uses it.
    for (const RecordRow& row : AllRecords())
        EXPECT_TRUE(ids.insert(row.classId).second) << row.name;
    // This class has no row in the table, so its id is checked against the collected ones
    // separately.
    EXPECT_EQ(ids.count(SettingsFrameUploader::CLASS_ID), 0U);
}

TEST(SettingsClassIds, FilterNamesMatchTheirRecordsAndThePresetPath)
{
    // The ids are spelled out as literals so that changing a constant fails here. The resizer
    // record shares its id with IResize, while IFilterResize has a different one; confusing the
    // two would make a lookup by id miss the record.
    EXPECT_STREQ(IFilterResize::CLASS_ID, "$$VIDEO_RESIZE$$");
    EXPECT_STREQ(IResize::CLASS_ID, "$$RESIZE$$");
    EXPECT_STREQ(SettingsResizer::CLASS_ID, IResize::CLASS_ID);
    EXPECT_STREQ(SettingsFilterAudioVolume::CLASS_ID, IFilterAudioVolume::CLASS_ID);
    EXPECT_STREQ(IResize::FRAME_SIZE_MODE, "frameSize");
    EXPECT_STREQ(IResize::FRAME_SIZE_CUSTOM, "custom");
    EXPECT_STREQ(IResize::FRAME_SIZE_ORIGINAL, "original");
}

TEST(SettingsDefaults, StabilizerStartsDisabledWithTheAnalysisDefaults)
{
    const SettingsEffectStabilizer s;
    EXPECT_FALSE(s.IsEnabled());
    EXPECT_EQ(s.GetShakiness(), 5);
    EXPECT_EQ(s.GetSmoothing(), 15);
    EXPECT_EQ(s.GetAccuracy(), 15);
    EXPECT_EQ(s.GetStepSize(), 6);
    EXPECT_EQ(s.GetOptimalZooming(), SettingsEffectStabilizer::OPTZOOM_STATIC);
}

TEST(SettingsDefaults, VignetteHoldsFourOneOneAndAnOpaqueColour)
{
    const SettingsEffectVignetteFilter v;
    EXPECT_EQ(v.GetType(), 4);
    EXPECT_EQ(v.GetBlend(), 1);
    EXPECT_EQ(v.GetDither(), 1);
    EXPECT_EQ(v.GetColor().alpha, 255);
    // The constructor with three arguments fills in full opacity; the vignette row in the table
    // passes a fourth argument to get 200 instead.
    EXPECT_EQ(Color(0, 0, 0).alpha, 255);
}

TEST(SettingsDefaults, NoiseGateKeepsItsFixedParameters)
{
    // Only the level is given; attack, release, hold and range come from default arguments or
    // overloads and must match the explicit five-value form at the end. Exact comparison of the
    // floating-point values works because they are stored and not computed.
    const SettingsAudioNoiseGate g(-25.0);
    EXPECT_EQ(g.GetLevel(), -25.0);
    EXPECT_EQ(g.GetAttack(), 0.03);
    EXPECT_EQ(g.GetRelease(), 0.08);
    EXPECT_EQ(g.GetHold(), 0.01);
    EXPECT_EQ(g.GetRange(), 1.0f);
    EXPECT_TRUE(g.IsEqualTo(SettingsAudioNoiseGate(-25.0, 0.03, 0.08, 0.01, 1.0f)));
}

TEST(SettingsDefaults, WatermarkMixerIsOpaqueAndDrawnByDefault)
{
    const SettingsWatermarkMixer m;
    EXPECT_EQ(m.GetAlpha(), 255);
    EXPECT_TRUE(m.IsEnabled());
    // Being enabled and being empty are separate states: a new mixer is switched on but has
    // nothing to draw until SetImage supplies an image.
    EXPECT_TRUE(m.IsEmpty()) << "no image yet";
    EXPECT_EQ(m.GetEditorSettings(), nullptr);
}

TEST(SettingsDefaults, NewRecordsChangeNothing)
{
    EXPECT_TRUE(SettingsEffectTranspose().IsEmpty());
    EXPECT_TRUE(SettingsEffectFlip().IsEmpty());
    EXPECT_TRUE(SettingsEffectCrop().IsEmpty());
    EXPECT_TRUE(SettingsFilterAudioVolume().IsEmpty());
    EXPECT_TRUE(SettingsEffectMagicEnhance().IsEmpty());
    EXPECT_TRUE(SettingsFilterCutController().IsEmpty());
    // The neutral saturation is 1.0 and not zero, so an enhancement record can be empty while this
    // field is nonzero.
    EXPECT_EQ(SettingsEffectMagicEnhance().GetSaturation(), 1.0);
    EXPECT_EQ(SettingsResizer().GetImplName(), ImplNames::FFMPEG);
    EXPECT_EQ(SettingsResizer().GetMode(), SettingsResizer::MODE_NONE);
}

TEST(SettingsEffectCropTest, ZeroWidthOrHeightMeansNoCrop)
{
    // One zero dimension is enough, whatever the other dimension and the offsets hold.
    EXPECT_TRUE(SettingsEffectCrop(10, 10, 0, 100).IsEmpty());
    EXPECT_TRUE(SettingsEffectCrop(10, 10, 100, 0).IsEmpty());
    const SettingsEffectCrop c(2, 4, 640, 360);
    EXPECT_FALSE(c.IsEmpty());
    EXPECT_EQ(c.GetLeft(), 2U);
    EXPECT_EQ(c.GetTop(), 4U);
    EXPECT_EQ(c.GetWidth(), 640U);
    EXPECT_EQ(c.GetHeight(), 360U);
}

TEST(SettingsEffectTransposeTest, QuarterTurnsWrapAroundInBothDirections)
{
    SettingsEffectTranspose t;
    // One quarter turn back from 0 gives -90, which is stored as 270. The following step forward
    // reaches 360, which wraps to 0 and makes the record empty again.
    t.SubAngle90();
    EXPECT_EQ(t.GetAngle(), 270);
    EXPECT_EQ(t.GetRotation(), SettingsEffectTranspose::ROTATION_270);
    t.AddAngle90();
    EXPECT_TRUE(t.IsEmpty());
    // Six quarter turns make 540 degrees, and 540 - 360 leaves 180.
    for (int i = 0; i < 6; ++i)
        t.AddAngle90();
    EXPECT_EQ(t.GetRotation(), SettingsEffectTranspose::ROTATION_180);
    // The constructor normalises as well: -90 becomes 270 and 450 becomes 90, so GetAngle gives a
    // value within one turn for both.
    EXPECT_EQ(SettingsEffectTranspose(-90).GetAngle(), 270);
    EXPECT_EQ(SettingsEffectTranspose(450).GetAngle(), 90);
}

TEST(SettingsEffectDenoiseTest, LevelZeroGivesZeroStrengthsNotNaN)
{
    // With level 0 all three strengths are 0, so the fourth argument below, lt * cs / ls, is 0 / 0
    // and arrives as NaN.
    const double ls = 0.0 / 10.0, cs = ls * 3.0 / 4.0, lt = ls * 6.0 / 4.0;
    SettingsEffectDenoiseChromaLuma d;
    d.SetStrengths(ls, cs, lt, lt * cs / ls);
    EXPECT_EQ(d.GetChromaTemporal(), 0.0);
    // NaN differs from itself, so a stored one would make the record unequal even to itself and
    // look like a change at each comparison.
    EXPECT_TRUE(d.IsEqualTo(d));

    // The same formula with nonzero input: 6.0 * 3.0 / 4.0 = 4.5, which must be stored unaltered.
    d.SetStrengths(4.0, 3.0, 6.0, 4.5);
    EXPECT_EQ(d.GetLumaSpatial(), 4.0);
    EXPECT_EQ(d.GetChromaTemporal(), 4.5);
}

TEST(SettingsWatermarkMixerTest, CloneCopiesTheEditorRecordDeeply)
{
    auto captions = std::make_shared<CaptionsSettings>();
    captions->SetText("Hello");
    captions->SetTransparency(40);
    SettingsWatermarkMixer mixer;
    mixer.SetEditorSettings(captions);
    mixer.SetAlpha(215);

    const SettingsPtr clone = mixer.Clone();
    // The mixer holds the caller's own record, so this edit changes the mixer as well. It comes
    // after Clone on purpose: the clone must still read Hello.
    captions->SetText("Changed");

    // The reference cast throws if Clone returned another type, which would fail the test at this
    // point.
    const auto& copy = dynamic_cast<const SettingsWatermarkMixer&>(*clone);
    ASSERT_NE(copy.GetEditorSettings(), nullptr);
    EXPECT_NE(copy.GetEditorSettings().get(), captions.get());
    EXPECT_EQ(dynamic_cast<const CaptionsSettings&>(*copy.GetEditorSettings()).GetText(), "Hello");
    EXPECT_EQ(copy.GetAlpha(), 215);
    EXPECT_FALSE(copy.IsEqualTo(mixer)) << "the editor records now differ";
}

// A frame without pixels, enough for tests that care only about which object is held. The base
// class supplies the reference counting, so instances are created with new and handed straight to
// a smart pointer.
class FakeFrame : public RefCountImpl<IDataVideo> {
public:
    int32_t GetFormat() const override { return 26; }
    // Deliberately different from the 320 by 40 passed to SetImage below, so the test can tell
    // whether the mixer reports the given size or that of the frame.
    Conf::FrameInfo GetFrameInfo() const override { return {4, 2, 1, 1}; }
    // Points into the object itself, so the result is valid only while the frame is alive.
    uint8_t* const* GetPlanes() const override { return m_planes; }
    const int32_t* GetLineSizes() const override { return m_lineSizes; }

private:
    // Zero-initialised, so all plane pointers are null and must not be read through.
    uint8_t* m_planes[MAX_PLANES] = {};
    int32_t m_lineSizes[MAX_PLANES] = {};
};

TEST(SettingsWatermarkMixerTest, CloneSharesTheImageAndComparesItByIdentity)
{
    const IDataVideo::SP image(new FakeFrame);
    SettingsWatermarkMixer mixer;
    mixer.SetImage(image, {320, 40, 1, 1});
    EXPECT_FALSE(mixer.IsEmpty());

    const SettingsPtr clone = mixer.Clone();
    const auto& copy = dynamic_cast<const SettingsWatermarkMixer&>(*clone);
    // The same address means that cloning adds a holder of the frame and copies no pixels.
    EXPECT_EQ(copy.GetImage().get(), image.get());
    EXPECT_EQ(copy.GetFrameInfo(), (Conf::FrameInfo{320, 40, 1, 1}));
    EXPECT_TRUE(copy.IsEqualTo(mixer));

    SettingsWatermarkMixer other;
    // Another frame with the same format, size and null planes. Comparison by content would call
    // the mixers equal; comparison by address must not.
    other.SetImage(IDataVideo::SP(new FakeFrame), {320, 40, 1, 1});
    EXPECT_FALSE(other.IsEqualTo(mixer));
}

}  // namespace
