/*
 * Checks the ordered container that holds the editing records of a stream, each filed under its
 * class id and a tag. Records go in through AddSettings and come back from GetSettings or
 * GetEntries as the same objects, so a later edit to a record is seen through the stream. The
 * empty tag works as a fallback key for lookup and removal, while a named tag must match exactly.
 * Clone copies the records instead, and a SharedCopies object passed from call to call preserves
 * sharing between streams. Skip lists sit beside the records and take no part in equality.
 */
#include "Proc/Settings/SettingsEditStream.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"

#include <gtest/gtest.h>

using namespace Tavrin::Proc;

namespace {

const std::string ROTATE = "$$GUI_EFFECT_ROTATE$$";
const std::string CAPTIONS = "$$GUI_EFFECT_CAPTIONS$$";
const std::string WATERMARK = "$$GUI_EFFECT_WATERMARK$$";

// The framework builds a new fixture object for each test, so every test starts with its own empty
// stream.
class SettingsEditStreamTest : public testing::Test {
protected:
    SettingsEditStream::SP stream = SettingsEditStream::Create();
};

TEST_F(SettingsEditStreamTest, KeepsTheVeryRecordItWasGiven)
{
    auto flip = std::make_shared<SettingsEffectFlip>();
    stream->AddSettings(flip, ROTATE);
    flip->SetHorizontal(true);  // edited in place after being set

    const auto found = std::dynamic_pointer_cast<SettingsEffectFlip>(stream->GetSettings(SettingsEffectFlip::CLASS_ID, ROTATE));
    // Compares pointers, so a stored copy with equal values would fail. The assertion also stops
    // the test before a null result is dereferenced below.
    ASSERT_EQ(found, flip);
    EXPECT_TRUE(found->GetHorizontal());
}

TEST_F(SettingsEditStreamTest, AddReplacesTheSameClassAndTagInPlace)
{
    stream->AddSettings(std::make_shared<SettingsEffectTranspose>(90), ROTATE);
    stream->AddSettings(std::make_shared<SettingsResizer>());
    // Same class and tag as the first record, so it takes over slot 0 rather than being appended
    // behind the resizer: two entries remain, and the angle reads 180 instead of 90.
    stream->AddSettings(std::make_shared<SettingsEffectTranspose>(180), ROTATE);

    const auto entries = stream->GetEntries();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].settings->GetClassId(), SettingsEffectTranspose::CLASS_ID) << "keeps its place";
    EXPECT_EQ(std::dynamic_pointer_cast<SettingsEffectTranspose>(entries[0].settings)->GetAngle(), 180);
}

TEST_F(SettingsEditStreamTest, SameClassUnderTwoTagsIsTwoRecords)
{
    auto captions = std::make_shared<SettingsWatermarkMixer>();
    auto watermark = std::make_shared<SettingsWatermarkMixer>();
    stream->AddSettings(captions, CAPTIONS);
    stream->AddSettings(watermark, WATERMARK);

    EXPECT_EQ(stream->GetSettings(SettingsWatermarkMixer::CLASS_ID, CAPTIONS), captions);
    EXPECT_EQ(stream->GetSettings(SettingsWatermarkMixer::CLASS_ID, WATERMARK), watermark);
    // Two records of one class yield a single id, so the list of ids can be shorter than the list
    // of entries.
    EXPECT_EQ(stream->GetSettingsClassIds(), std::vector<std::string>{SettingsWatermarkMixer::CLASS_ID});

    stream->RemoveSettings(SettingsWatermarkMixer::CLASS_ID, CAPTIONS);
    EXPECT_EQ(stream->GetSettings(SettingsWatermarkMixer::CLASS_ID, CAPTIONS), nullptr);
    EXPECT_EQ(stream->GetSettings(SettingsWatermarkMixer::CLASS_ID, WATERMARK), watermark);
}

TEST_F(SettingsEditStreamTest, EmptyTagLookupFallsBackToAnyTag)
{
    auto flip = std::make_shared<SettingsEffectFlip>();
    stream->AddSettings(flip, ROTATE);
    // No untagged flip exists yet, so the lookup settles for the one filed under ROTATE.
    EXPECT_EQ(stream->GetSettings(SettingsEffectFlip::CLASS_ID), flip);
    EXPECT_EQ(stream->GetSettings(SettingsEffectFlip::CLASS_ID, CAPTIONS), nullptr) << "a named tag is exact";

    auto untagged = std::make_shared<SettingsEffectFlip>(true, false);
    // The empty tag is a key of its own: this adds a second record and does not replace the one
    // under ROTATE.
    stream->AddSettings(untagged);
    EXPECT_EQ(stream->GetSettings(SettingsEffectFlip::CLASS_ID), untagged) << "the empty tag wins when present";
}

TEST_F(SettingsEditStreamTest, RemoveTakesWhatTheLookupFinds)
{
    auto untagged = std::make_shared<SettingsEffectFlip>(true, false);
    auto rotated = std::make_shared<SettingsEffectFlip>();
    // The tagged record goes in first on purpose. If removal simply took the first entry of the
    // class, it would take this one and the check after the untagged removal would fail.
    stream->AddSettings(rotated, ROTATE);
    stream->AddSettings(untagged);
    stream->RemoveSettings(SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$");  // absent: no error
    stream->RemoveSettings(SettingsEffectFlip::CLASS_ID, CAPTIONS);              // named tag is exact
    EXPECT_EQ(stream->GetEntries().size(), 2U);

    stream->RemoveSettings(SettingsEffectFlip::CLASS_ID);
    EXPECT_EQ(stream->GetSettings(SettingsEffectFlip::CLASS_ID), rotated) << "the untagged one went first";

    // A page resetting its classes untagged also clears the tagged crop and rotation.
    stream->AddSettings(std::make_shared<SettingsEffectCrop>(0, 0, 8, 8), "$$GUI_EFFECT_CROP$$");
    stream->RemoveSettings(SettingsEffectCrop::CLASS_ID);
    // Only the record under ROTATE is left, so the fallback removes it, just as the crop above was
    // removed without naming its tag.
    stream->RemoveSettings(SettingsEffectFlip::CLASS_ID);
    EXPECT_TRUE(stream->IsEmpty());
}

TEST_F(SettingsEditStreamTest, NullRecordIsIgnored)
{
    // A null pointer adds no entry, so code that walks the entries does not meet a null record
    // from this call.
    stream->AddSettings(nullptr);
    EXPECT_TRUE(stream->IsEmpty());
}

TEST_F(SettingsEditStreamTest, CloneIsDeepAndKeepsSharingAcrossStreams)
{
    auto shared = std::make_shared<SettingsEffectCrop>(0, 0, 100, 100);
    auto second = SettingsEditStream::Create();
    // The third argument is the start of the entry; it belongs to the entry and not to the record,
    // and Clone has to carry it over.
    stream->AddSettings(shared, "$$GUI_EFFECT_CROP$$", 5);
    second->AddSettings(shared, "$$GUI_EFFECT_CROP$$");
    stream->SetSkippedSettings(PLAY_MODE_INPUT_VIEW, {SettingsResizer::CLASS_ID});

    // Remembers which original was copied to which clone. Both calls must receive the same object;
    // with separate ones the shared crop would be copied twice and the two clones would no longer
    // point to one record.
    SettingsEditStream::SharedCopies copies;
    const auto copy1 = stream->Clone(copies);
    const auto copy2 = second->Clone(copies);

    const auto c1 = copy1->GetSettings(SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$");
    ASSERT_NE(c1, nullptr);
    EXPECT_NE(c1, shared);
    EXPECT_EQ(copy2->GetSettings(SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$"), c1);
    EXPECT_EQ(copy1->GetEntries()[0].start, 5);
    EXPECT_TRUE(copy1->IsSettingsSkipped(SettingsResizer::CLASS_ID, PLAY_MODE_INPUT_VIEW));
    EXPECT_TRUE(copy1->IsEqualTo(*stream));

    // Narrowing the original from 100 to 50 must leave the clone at 100, which proves that the
    // record was copied and not shared.
    shared->SetRect(0, 0, 50, 50);
    EXPECT_EQ(std::dynamic_pointer_cast<SettingsEffectCrop>(c1)->GetWidth(), 100U);
    EXPECT_FALSE(copy1->IsEqualTo(*stream));
}

TEST_F(SettingsEditStreamTest, EqualityComparesValuesOrderAndTagsButNotSkipLists)
{
    auto other = SettingsEditStream::Create();
    stream->AddSettings(std::make_shared<SettingsFilterAudioVolume>(1.5, false));
    other->AddSettings(std::make_shared<SettingsFilterAudioVolume>(1.5, false));
    // Set on one side only, and the streams still compare equal.
    other->SetSkippedSettings(PLAY_MODE_ALL, {SettingsFilterAudioVolume::CLASS_ID});
    EXPECT_TRUE(stream->IsEqualTo(*other));

    // Replaces the untagged volume record, so both streams still hold one entry and differ in just
    // the last value, false against true.
    other->AddSettings(std::make_shared<SettingsFilterAudioVolume>(1.5, true));
    EXPECT_FALSE(stream->IsEqualTo(*other));

    auto tagged = SettingsEditStream::Create();
    // Same class and values as in the first stream; the tag alone makes the difference.
    tagged->AddSettings(std::make_shared<SettingsFilterAudioVolume>(1.5, false), "x");
    EXPECT_FALSE(stream->IsEqualTo(*tagged));
}

TEST_F(SettingsEditStreamTest, SkipListsApplyPerModeAndModeAllCoversEvery)
{
    stream->SetSkippedSettings(PLAY_MODE_INPUT, {SettingsResizer::CLASS_ID});
    stream->SetSkippedSettings(PLAY_MODE_INPUT_VIEW, {SettingsResizer::CLASS_ID});
    EXPECT_TRUE(stream->IsSettingsSkipped(SettingsResizer::CLASS_ID, PLAY_MODE_INPUT_VIEW));
    // Lists were set for the two input modes only, so the output view still applies the resizer.
    EXPECT_FALSE(stream->IsSettingsSkipped(SettingsResizer::CLASS_ID, PLAY_MODE_OUTPUT_VIEW));

    // A list under PLAY_MODE_ALL is consulted in addition to that of the mode asked for, so the
    // crop is skipped in the output view although that mode has no list.
    stream->SetSkippedSettings(PLAY_MODE_ALL, {SettingsEffectCrop::CLASS_ID});
    EXPECT_TRUE(stream->IsSettingsSkipped(SettingsEffectCrop::CLASS_ID, PLAY_MODE_OUTPUT_VIEW));
    // Setting a list replaces the former one, so an empty list is the way to clear it.
    stream->SetSkippedSettings(PLAY_MODE_ALL, {});
    EXPECT_FALSE(stream->IsSettingsSkipped(SettingsEffectCrop::CLASS_ID, PLAY_MODE_OUTPUT_VIEW));
    EXPECT_TRUE(stream->GetSkippedSettings(PLAY_MODE_ALL).empty());
}

}  // namespace
