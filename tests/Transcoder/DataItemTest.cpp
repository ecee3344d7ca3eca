/*
 * Tests how a media item is loaded, edited, copied and written back, and how its trimmed preset is
 * changed. The item tests load a fixture, then alter the item or a clone of it and compare the
 * results by value and by pointer. Equal values show that the content arrived, while different
 * pointers show that the two sides share no record. The preset tests work on value copies, where
 * an edit reaches an item only when it is set back.
 */
#include "Transcoder/DataItem.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/TestPresets.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Tavrin;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

// Constructing an item reads no streams; ExtractStreamsInfo does that and throws on failure, so a
// broken fixture ends the calling test here.
std::shared_ptr<DataItem> LoadedItem(Media media)
{
    auto item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(media)), Tavrin::Test::VideoPreset());
    item->ExtractStreamsInfo();
    return item;
}

TEST(DataItem, LoadsStreamsAsModelStreamInfo)
{
    const auto item = LoadedItem(Media::MultiTrackMkv);
    EXPECT_EQ(item->GetStatus(), DataItemStatusReady);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::NO_TRANSCODING_ERROR);
    EXPECT_TRUE(item->IsValidForTranscoding());
    EXPECT_EQ(item->GetTitle(), "tracks");
    EXPECT_EQ(item->GetSourceContainerId(), "mkv");

    const auto video = item->GetVideoStreamsInfo();
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0].codecId, "h264");
    // The codec pointer is dereferenced below, so a null one has to stop the test and not merely
    // fail it.
    ASSERT_TRUE(video[0].videoCodec);
    // The parentheses around FrameInfo are needed: the macro would otherwise split its arguments
    // at the commas inside the braces.
    EXPECT_EQ(video[0].videoCodec->GetFrameInfo(), (Conf::FrameInfo{160, 120, 1, 1}));
    EXPECT_NEAR(video[0].videoCodec->GetFrameRate().ToDouble(), 25.0, 0.01);

    const auto audio = item->GetAudioStreamsInfo();
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0].language, "eng");
    EXPECT_EQ(audio[1].language, "ger");
    ASSERT_TRUE(audio[0].audioCodec);
    EXPECT_EQ(audio[0].audioCodec->GetSampleInfo().sampleRate, 44100);
    // One audio stream goes out until the user chooses otherwise.
    EXPECT_EQ(item->GetEnabledAudioStreamsInfo().size(), 1u);
    // This is a position in the audio list, counted from 0, not a streamId.
    EXPECT_EQ(item->GetSelectedAudioStream(), 0);
    EXPECT_EQ(item->GetAudioEditStreams().size(), 2u);
    EXPECT_EQ(item->GetVideoEditStreams().size(), 1u);

    ASSERT_EQ(item->GetSubtitleStreamsInfo().size(), 1u);
    EXPECT_EQ(item->GetSubtitleStreamsInfo()[0].codecId, "subrip");
    EXPECT_EQ(item->GetSubtitlesManager()->GetStreamCount(), 1u);
}

TEST(DataItem, AudioChoiceAndSubtitleChoice)
{
    const auto item = LoadedItem(Media::MultiTrackMkv);
    const auto audio = item->GetAudioStreamsInfo();
    item->DisableAllAudioStreams();
    // With no stream enabled the selected position is -1.
    EXPECT_EQ(item->GetSelectedAudioStream(), -1);
    // Enabling goes by streamId, whereas the selection is reported as a list position, here 1 for
    // the second stream. An unknown id is refused with false and leaves the choice as it was.
    EXPECT_TRUE(item->EnableAudioStream(audio[1].streamId));
    EXPECT_FALSE(item->EnableAudioStream(9999));
    EXPECT_EQ(item->GetSelectedAudioStream(), 1);
    ASSERT_EQ(item->GetEnabledAudioStreamsInfo().size(), 1u);
    EXPECT_EQ(item->GetEnabledAudioStreamsInfo()[0].language, "ger");

    SubtitlesManager* subs = item->GetSubtitlesManager();
    // The file has one subtitle stream, yet both 0 and 1 are accepted and 2 is the first number
    // refused. These numbers therefore do not follow the zero-based audio positions.
    EXPECT_FALSE(subs->SetStreamChecked(2));
    EXPECT_TRUE(subs->SetStreamChecked(1));
    EXPECT_EQ(item->GetOutputSubtitleTrack(), 0u) << "taken over only by UpdateSubtitlesSettings";
    item->UpdateSubtitlesSettings();
    EXPECT_EQ(item->GetOutputSubtitleTrack(), 1u);
    EXPECT_TRUE(subs->SetStreamChecked(0));
}

TEST(DataItem, FailedLoadThrowsAndLeavesStatusAndCode)
{
    DataItem item(ioPath::from(MediaFixture::Path(Media::TextAsMp4)), Tavrin::Test::VideoPreset());
    // The exception does not replace the item's own state: a caller that catches it can still read
    // the status and the error code, and finds no streams.
    EXPECT_THROW(item.ExtractStreamsInfo(), MediaInfoException);
    EXPECT_EQ(item.GetStatus(), DataItemStatusCannotOpen);
    EXPECT_EQ(item.GetProcessingError().GetErrorCode(), Proc::UNKNOWN_FORMAT);
    EXPECT_FALSE(item.IsValidForTranscoding());
    EXPECT_TRUE(item.GetVideoStreamsInfo().empty());
}

// One source file and the availability expected for it. The braces in the rows fill
// EffectsAvailability in its declared member order, so reordering those members changes what the
// rows mean.
struct Availability {
    const char* name;
    Media media;
    EffectsAvailability expected;
};

class DataItemAvailability : public testing::TestWithParam<Availability> {};

TEST_P(DataItemAvailability, FollowsTheSourceStreams)
{
    const auto a = LoadedItem(GetParam().media)->GetEffectsAvailabilitySettings();
    const auto& e = GetParam().expected;
    // Comparing field by field lets a failure name the flag that differs.
    EXPECT_EQ(a.hasVideo, e.hasVideo);
    EXPECT_EQ(a.hasAudio, e.hasAudio);
    EXPECT_EQ(a.picturePreset, e.picturePreset);
    EXPECT_EQ(a.isImage, e.isImage);
}

INSTANTIATE_TEST_SUITE_P(Sources, DataItemAvailability,
                         testing::Values(Availability{"Mp4", Media::Mp4, {1, 1, 0, 0}}, Availability{"Mp3", Media::Mp3, {0, 1, 0, 0}},
                                         Availability{"Png", Media::Png, {1, 0, 0, 1}}),
                         [](const testing::TestParamInfo<Availability>& row) { return std::string(row.param.name); });

TEST(DataItem, DestinationDurationFollowsTheCutAtOnce)
{
    const auto item = LoadedItem(Media::Mp4);
    // The expected values are derived from the loaded duration, so the test does not depend on the
    // fixture's exact length.
    const std::int64_t source = item->GetSourceDuration();
    EXPECT_EQ(item->GetDestinationDuration(false), source);
    auto cut = std::make_shared<Proc::SettingsFilterCutController>();
    // Cutting 0 to 400000 must shorten the result by exactly 400000, whichever argument
    // GetDestinationDuration gets.
    cut->AddInterval(0, 400000, Proc::SettingsFilterCutController::NOPTS, true);
    item->SetItemSettings(cut);
    EXPECT_EQ(item->GetDestinationDuration(false), source - 400000);
    EXPECT_EQ(item->GetDestinationDuration(true), source - 400000);
    // Settings are removed by class id, and the full duration must return without loading the item
    // again.
    item->RemoveItemSettings(Proc::SettingsFilterCutController::CLASS_ID);
    EXPECT_EQ(item->GetDestinationDuration(false), source);
}

TEST(DataItem, WorkingCopyIsIndependentUntilApplied)
{
    const auto item = LoadedItem(Media::Mp4);
    // Held from before the clone is made, to show later that applying settings changes this very
    // stream object and does not swap it for another.
    const auto originalStream = item->GetVideoEditStreams().at(0);
    const auto copy = item->Clone(true);
    // Clone(true) keeps the uid, so the working copy still stands for the same item.
    EXPECT_EQ(copy->GetUid(), item->GetUid());
    EXPECT_TRUE(*copy == *item);

    // The crop is stored under its class id together with this tag; each lookup below has to pass
    // the same pair.
    copy->GetVideoEditStreams().at(0)->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(2, 2, 100, 80), "$$GUI_EFFECT_CROP$$");
    auto cut = std::make_shared<Proc::SettingsFilterCutController>();
    cut->AddInterval(0, 100000, Proc::SettingsFilterCutController::NOPTS, true);
    copy->SetItemSettings(cut);
    // The interval list is set separately from the cut record, and applying must carry both over.
    // The two entries meet at 100000, where the cut above ends.
    copy->SetCutIntervals({{0, 0, 100000, true, false}, {1, 100000, 1000000, false, false}});
    EXPECT_FALSE(*copy == *item);
    // Finding nothing here shows that the clone has stream objects of its own, since a shared one
    // would already hold the crop.
    EXPECT_EQ(originalStream->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$"), nullptr);

    item->ApplySettingsFromItem(*copy);
    EXPECT_TRUE(*item == *copy);
    EXPECT_TRUE(*item->Clone(true) == *copy);
    // The item keeps its stream objects, and holds copies, not the copy's records.
    EXPECT_EQ(item->GetVideoEditStreams().at(0), originalStream);
    const auto crop = originalStream->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$");
    ASSERT_NE(crop, nullptr);
    // Equal content in different objects: if the pointers matched, a later edit of the copy would
    // change the item as well.
    EXPECT_NE(crop, copy->GetVideoEditStreams().at(0)->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, "$$GUI_EFFECT_CROP$$"));
    EXPECT_NE(item->GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID), cut);
    EXPECT_EQ(item->GetCutIntervals().size(), 2u);
    EXPECT_EQ(item->Clone(false)->GetCutIntervals(), copy->GetCutIntervals());
}

TEST(DataItem, CopyForTheListHasANewUidAndKeepsSharedRecordsShared)
{
    const auto item = LoadedItem(Media::MultiTrackMkv);
    // One record is put on both audio streams on purpose, so that a change of gain reaches the two
    // together.
    auto volume = std::make_shared<Proc::SettingsFilterAudioVolume>(1.5, false);
    for (const auto& s : item->GetAudioEditStreams())
        s->AddSettings(volume);
    const auto copy = item->Clone(false);
    // Clone(false) gives a new, nonzero uid. The copy still compares equal, so operator== leaves
    // the uid out.
    EXPECT_NE(copy->GetUid(), item->GetUid());
    EXPECT_NE(copy->GetUid(), 0u);
    EXPECT_TRUE(*copy == *item);
    const auto a = copy->GetAudioEditStreams().at(0)->GetSettings(Proc::SettingsFilterAudioVolume::CLASS_ID);
    const auto b = copy->GetAudioEditStreams().at(1)->GetSettings(Proc::SettingsFilterAudioVolume::CLASS_ID);
    ASSERT_NE(a, nullptr);
    // The sharing must survive cloning: both copied streams point to one new record. Copying the
    // record once per stream would give two, and a later gain change would reach only one stream.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, volume);
    // Changing the clone's record to 0.5 must leave the source's 1.5 alone.
    std::static_pointer_cast<Proc::SettingsFilterAudioVolume>(a)->SetGain(0.5);
    EXPECT_DOUBLE_EQ(volume->GetGain(), 1.5);
}

TEST(DataItem, PreviewFrameIsTheLoadedPictureAtTheListsSize)
{
    const auto item = LoadedItem(Media::Mkv);  // 160 x 120
    const auto preview = item->GetPreviewFrame();
    // 160 x 120 is scaled by 0.8 to 128 x 96, which keeps the proportions.
    EXPECT_EQ(preview.width, 128u);
    EXPECT_EQ(preview.height, 96u);
    // A row takes at least 4 bytes for each of 128 pixels, 512 in all, and may be padded; readers
    // must step by stride, not by width.
    EXPECT_GE(preview.stride, 4 * 128);
    EXPECT_EQ(preview.pixels.size(), static_cast<std::size_t>(preview.stride) * preview.height);
    EXPECT_TRUE(item->HasPreviewFrame());
    EXPECT_FALSE(DataItem(ioPath::from(MediaFixture::Path(Media::Mkv)), Tavrin::Test::VideoPreset()).HasPreviewFrame())
        << "not loaded yet";
    EXPECT_FALSE(LoadedItem(Media::Mp3)->HasPreviewFrame()) << "no picture in the file";
}

TEST(TrimmedPreset, BitrateEditsTouchTheCopyOnlyAndResetRestoresThePreset)
{
    const auto preset = Tavrin::Test::VideoPreset();
    TrimmedPreset trimmed(*preset);
    // An untouched copy, kept as the reference that the reset has to match.
    const TrimmedPreset original = trimmed;
    EXPECT_EQ(trimmed.GetFormatId(), "mp4");
    EXPECT_EQ(trimmed.GetBitrateMode(), Conf::IFormatCodec::TAG_BITRATE_MODE_CBR);
    EXPECT_FALSE(trimmed.IsCustomBitrate());

    trimmed.SetVBR(40);
    EXPECT_EQ(trimmed.GetBitrateMode(), Conf::IFormatCodec::TAG_BITRATE_MODE_VBR);
    // The value stored for the encoder is on another scale than the argument: 40 becomes 31.
    // GetVBRQuality below answers on the caller's scale.
    EXPECT_EQ(trimmed.GetMainStreamEncoderSettings()[Conf::IFormatCodec::TAG_QUALITY].GetInt64(), 31);
    EXPECT_TRUE(trimmed.IsCustomBitrate());
    trimmed.SetVBRQuality(80);
    EXPECT_EQ(trimmed.GetVBRQuality(), 80);

    trimmed.SetCBR(500000);
    EXPECT_EQ(trimmed.GetVideoSettings()[Conf::IFormatCodec::TAG_BITRATE].GetInt64(), 500000);
    EXPECT_NE(trimmed, original);

    trimmed.ResetBitrateSettings();
    EXPECT_EQ(trimmed, original);
    EXPECT_EQ(trimmed.GetVideoSettings()[Conf::IFormatCodec::TAG_BITRATE].GetInt64(), 2000000);
    // Outside VBR mode there is no quality to report, so the optional is empty, not 0.
    EXPECT_FALSE(trimmed.GetVBRQuality().has_value());
}

// Items made with one trimmed preset (as a list is added) each edit their own.
TEST(TrimmedPreset, ItemsSharingOneKeepTheirEditsApart)
{
    const auto preset = Tavrin::Test::VideoPreset();
    const TrimmedPreset shared(*preset);
    DataItem first(ioPath("/tmp/a.mp4"), preset, shared);
    DataItem second(ioPath("/tmp/b.mp4"), preset, shared);
    EXPECT_EQ(first.GetTrimmedPreset(), TrimmedPreset(*preset));
    EXPECT_EQ(first.GetOutputContainerId(), "mp4");

    // This is a local copy, so the edits below reach the item only through SetTrimmedPreset.
    TrimmedPreset edited = first.GetTrimmedPreset();
    edited.SetCBR(750000);
    Core::Property codec = edited.GetAudioSettings();
    codec.SetChildT(Conf::IFormatCodec::TAG_BITRATE, std::int64_t{96000});
    edited.SetAudioSettings(codec);
    first.SetTrimmedPreset(edited);

    EXPECT_EQ(first.GetTrimmedPreset().GetVideoSettings()[Conf::IFormatCodec::TAG_BITRATE].GetInt64(), 750000);
    EXPECT_EQ(first.GetTrimmedPreset().GetAudioSettings()[Conf::IFormatCodec::TAG_BITRATE].GetInt64(), 96000);
    for (const TrimmedPreset& untouched : {second.GetTrimmedPreset(), shared}) {
        EXPECT_EQ(untouched.GetVideoSettings()[Conf::IFormatCodec::TAG_BITRATE].GetInt64(), 2000000);
        // The preset has no audio bitrate of its own, so an untouched copy must lack the entry
        // altogether, not hold a zero.
        EXPECT_FALSE(untouched.GetAudioSettings().ChildExists(Conf::IFormatCodec::TAG_BITRATE));
        EXPECT_FALSE(untouched.IsCustomBitrate());
    }
    EXPECT_EQ(second.GetTrimmedPreset(), TrimmedPreset(*preset));
    // The edited item's reset goes back to the preset, not to what another item holds.
    edited.ResetBitrateSettings();
    EXPECT_EQ(edited.GetVideoSettings()[Conf::IFormatCodec::TAG_BITRATE].GetInt64(), 2000000);
    // An item without a preset has none, whatever it was handed.
    EXPECT_TRUE(DataItem(ioPath("/tmp/c.mp4"), nullptr, shared).GetTrimmedPreset().IsEmpty());
}

}  // namespace
