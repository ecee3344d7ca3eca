// The codec and processing views of an item, read from real generated media.
#include "ClientAPI/SizeEstimate.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/ModelItemWithStreams.h"
#include "Transcoder/TestPresets.h"
#include "Transcoder/TranscodingFeatures.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <memory>

namespace {

using namespace Tavrin;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;
using Proc::ModelItem;

// The shared_ptr is needed: GetModelItemWithStreams gives null for an item that none owns.
// ExtractStreamsInfo runs before the item is handed out, so that tests can index its stream lists
// at once; without that call the model has no source format and no output codecs.
std::shared_ptr<DataItem> GivenLoadedItem(Media media, Conf::IPresetPtr preset = Tavrin::Test::VideoPreset())
{
    auto item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(media)), std::move(preset));
    item->ExtractStreamsInfo();
    return item;
}

std::int64_t Int(const Conf::IFormatCodec& c, const std::string& key)
{
    return c.GetProperty().ChildByPath(key).GetInt64();
}

TEST(ModelItem, SourceCodecsAreTheVideoThenTheChosenAudio)
{
    // Loading leaves a single audio track chosen, so the first call yields two codecs although the
    // file holds more tracks.
    const auto item = GivenLoadedItem(Media::MultiTrackMkv);
    const auto model = item->GetModelItemWithStreams();
    ASSERT_TRUE(model);
    auto codecs = model->GetSourceCodecs();
    // ASSERT rather than EXPECT: it ends the test here, before the indexing below could run past
    // the vector.
    ASSERT_EQ(codecs.size(), 2u);
    EXPECT_EQ(ModelItem::MediaTypeOf(*codecs[0]), 1);
    EXPECT_EQ(codecs[0]->GetCodecId(), "h264");
    EXPECT_EQ(Int(*codecs[0], Conf::IFormatCodecVideo::TAG_WIDTH), 160);
    EXPECT_EQ(ModelItem::MediaTypeOf(*codecs[1]), 2);

    // Enabling a track adds it to the one already chosen: video plus two audio tracks make three.
    // The model was fetched before this change and needs no renewal.
    ASSERT_TRUE(item->EnableAudioStream(item->GetAudioStreamsInfo()[1].streamId));
    EXPECT_EQ(model->GetSourceCodecs().size(), 3u);  // read live
}

TEST(ModelItem, OutputCodecsDescribeWhatThePresetWrites)
{
    const auto item = GivenLoadedItem(Media::Mp4);
    const auto codecs = item->GetModelItemWithStreams()->GetOutputCodecs(item->GetTrimmedPreset());
    ASSERT_EQ(codecs.size(), 2u);
    ASSERT_EQ(ModelItem::MediaTypeOf(*codecs[0]), 1);
    EXPECT_EQ(codecs[0]->GetCodecId(), "h264");
    EXPECT_EQ(Int(*codecs[0], Conf::IFormatCodecVideo::TAG_WIDTH), 160);
    EXPECT_EQ(Int(*codecs[0], Conf::IFormatCodecVideo::TAG_HEIGHT), 120);
    // Later tests count on this rate: it is both ends of the constant range, and the re-encoded
    // end when copying is only estimated.
    EXPECT_EQ(Int(*codecs[0], Conf::IFormatCodec::TAG_BITRATE), 2000000);
    ASSERT_EQ(ModelItem::MediaTypeOf(*codecs[1]), 2);
    EXPECT_EQ(codecs[1]->GetCodecId(), "aac");
    EXPECT_EQ(Int(*codecs[1], Conf::IFormatCodecAudio::TAG_SAMPLE_RATE), 44100);
    EXPECT_GT(Int(*codecs[1], Conf::IFormatCodec::TAG_BITRATE), 0);

    // An audio-only source gets no video description from a video preset.
    const auto audio = GivenLoadedItem(Media::Mp3);
    const auto audioCodecs = audio->GetModelItemWithStreams()->GetOutputCodecs(audio->GetTrimmedPreset());
    ASSERT_EQ(audioCodecs.size(), 1u);
    EXPECT_EQ(ModelItem::MediaTypeOf(*audioCodecs[0]), 2);
}

TEST(ModelItem, ConstantBitrateGivesOneValueForTheMainStreamOrTheTotal)
{
    const auto item = GivenLoadedItem(Media::Mp4);
    const auto model = item->GetModelItemWithStreams();
    const TrimmedPreset preset = item->GetTrimmedPreset();
    // The second argument chooses the main stream alone (true) or the total of the streams
    // (false). A constant rate has no spread, so both ends of the pair are the same number.
    EXPECT_EQ(model->EstimateBitrate(preset, true, false), (ModelItem::BitrateRange{2000000, 2000000}));
    const auto total = model->EstimateBitrate(preset, false, false);
    EXPECT_EQ(total.first, total.second);
    EXPECT_GT(total.second, 2000000);
    // The same figures as the size estimate the runner plans with.
    const std::uint64_t size = ClientAPI::EstimateOutputSize(preset.GetFormat(), ClientAPI::SourceFacts{true, true, false, 160, 120, 25,
                                                                                                       0, total.second - 2000000, 44100, 1},
                                                             4000000);
    // The length passed is 4000000 microseconds. Four seconds at B bits per second are 4B bits, or
    // B / 2 bytes. The comparison is exact, so an overhead counted on one side alone would break
    // it.
    EXPECT_EQ(size, static_cast<std::uint64_t>(total.second) / 2);
}

TEST(ModelItem, VariableBitrateIsARange)
{
    const auto item = GivenLoadedItem(Media::Mp4);
    TrimmedPreset preset = item->GetTrimmedPreset();
    // Ten percent either way: a mean of 2000000, for example, would give 1800000 to 2200000.
    preset.SetVBR(10);
    const auto range = item->GetModelItemWithStreams()->EstimateBitrate(preset, true, false);
    // The lower end is the divisor below, so it must not be zero. Checking the ratio, 1.1 / 0.9 or
    // about 1.22, leaves the test independent of the mean itself.
    ASSERT_GT(range.first, 0);
    EXPECT_NEAR(static_cast<double>(range.second) / static_cast<double>(range.first), 1.1 / 0.9, 0.01);
}

TEST(ModelItem, CopiedStreamsKeepTheSourceBitrates)
{
    const auto item = GivenLoadedItem(Media::Mp4);
    const auto model = item->GetModelItemWithStreams();
    const TrimmedPreset preset = item->GetTrimmedPreset();
    const std::int64_t sourceVideo = item->GetVideoStreamsInfo()[0].bitrate;
    // With a source rate of zero the lower bound below would hold for nearly any result.
    ASSERT_GT(sourceVideo, 0);

    // Only the item's features change. The preset passed in stays the same one that is worth
    // 2000000 when re-encoded, so a different estimate can come only from the model reading the
    // item's features at the time of the call.
    item->SetTranscodingFeatures(TranscodingFeatureNoReencoding, false);
    // The stream's own rate and its share of the container's bytes: no more than the whole file's.
    const auto copied = model->EstimateBitrate(preset, true, false);
    EXPECT_EQ(copied.first, copied.second);
    EXPECT_GE(copied.first, sourceVideo);
    // Bytes times 8 are bits, and the factor 1000000 turns microseconds into seconds: 250000 bytes
    // over 1000000 us are 2000000 bits per second. Multiplying first keeps the integer division
    // from losing precision.
    EXPECT_LE(copied.first, item->GetMediaInfo().fileSize * 8 * 1000000 / item->GetMediaInfo().durationUs);
    // Only estimated: anywhere between the copy and the re-encode.
    const auto unsure = model->EstimateBitrate(preset, true, true);
    // Whether the copy's rate lies below or above 2000000 depends on the generated file, so min
    // and max put the two ends in order.
    EXPECT_EQ(unsure.first, std::min<std::int64_t>(copied.first, 2000000));
    EXPECT_EQ(unsure.second, std::max<std::int64_t>(copied.first, 2000000));
    // A bitrate the user chose is re-encoded whatever the kind.
    TrimmedPreset custom = preset;
    // The rate is set on a copy of the preset and the item keeps its own; EstimateBitrate goes by
    // the preset it is given.
    custom.SetCBR(500000);
    EXPECT_EQ(model->EstimateBitrate(custom, true, false), (ModelItem::BitrateRange{500000, 500000}));
}

TEST(ModelItem, StillImageOutputSpreadsThePictureOverTheDuration)
{
    const auto item = GivenLoadedItem(Media::Mp4, Tavrin::Test::VideoPreset("png", "png", "aac"));
    const TrimmedPreset preset = item->GetTrimmedPreset();
    const auto model = item->GetModelItemWithStreams();
    const auto perSecond = model->EstimateBitrate(preset, false, false);
    // The last argument is a duration in microseconds. A picture has a fixed number of bits, so
    // two seconds halve the rate: 800000 bits are 800000 a second over one second and 400000 over
    // two. Sound counted in the total would upset this, as its rate does not shrink with the
    // duration.
    const auto overTwo = model->EstimateBitrate(preset, false, false, 2000000);
    ASSERT_GT(perSecond.first, 0);
    EXPECT_EQ(overTwo.first * 2, perSecond.first);
    EXPECT_EQ(model->GetOutputCodecs(preset).size(), 1u);  // a picture carries no sound
}

TEST(ModelItemWithStreams, SharesStreamsAndRecordsWithTheItem)
{
    const auto item = GivenLoadedItem(Media::MultiTrackMkv);
    const auto model = item->GetModelItemWithStreams();
    EXPECT_EQ(model->GetEditStreams(Proc::STREAMS_OUTPUT), item->GetVideoEditStreams());
    EXPECT_EQ(model->GetAudioEditStreams(Proc::STREAMS_ALL), item->GetAudioEditStreams());
    // STREAMS_ALL keeps the audio tracks that are not chosen, while STREAMS_OUTPUT leaves them
    // out.
    ASSERT_EQ(model->GetAudioEditStreams(Proc::STREAMS_OUTPUT).size(), 1u);
    EXPECT_EQ(model->GetAudioEditStreams(Proc::STREAMS_OUTPUT)[0], item->GetAudioEditStreams()[0]);
    EXPECT_EQ(model->GetAudioStreamsInfo(Proc::STREAMS_OUTPUT).size(), 1u);
    EXPECT_EQ(model->GetVideoStreamsInfo(Proc::STREAMS_OUTPUT).size(), 1u);
    // Everything is switched off first because enabling alone would add the second track beside
    // the first, and the output list would then have two entries.
    item->DisableAllAudioStreams();
    ASSERT_TRUE(item->EnableAudioStream(item->GetAudioStreamsInfo()[1].streamId));
    ASSERT_EQ(model->GetAudioEditStreams(Proc::STREAMS_OUTPUT).size(), 1u);
    EXPECT_EQ(model->GetAudioEditStreams(Proc::STREAMS_OUTPUT)[0], item->GetAudioEditStreams()[1]);

    auto cut = std::make_shared<Proc::SettingsFilterCutController>();
    cut->AddInterval(0, 400000, Proc::SettingsFilterCutController::NOPTS, true);
    // Settings live in one store, the item's, under their CLASS_ID. What is set or removed through
    // the model is therefore set or removed for the item too, and both hand back the same object,
    // not a copy.
    model->SetItemSettings(cut);
    EXPECT_EQ(item->GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID), cut);
    EXPECT_EQ(model->GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID), cut);
    model->RemoveItemSettings(Proc::SettingsFilterCutController::CLASS_ID);
    EXPECT_FALSE(item->GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID));
}

TEST(ModelItemWithStreams, DescribesTheSource)
{
    auto item = GivenLoadedItem(Media::Mp4);
    const Proc::ModelItemWithStreams::SP model = item->GetModelItemWithStreams();
    EXPECT_TRUE(dynamic_cast<const Proc::ModelItemFile*>(model.get()));
    const auto description = model->GetSourceDescription();
    // Durations are in microseconds: about one second, with a tenth of a second allowed either
    // way.
    EXPECT_NEAR(static_cast<double>(description.duration), 1e6, 1e5);
    EXPECT_EQ(description.size, static_cast<std::uint64_t>(QFileInfo(MediaFixture::Path(Media::Mp4)).size()));
    const auto format = model->GetSourceFormat();
    ASSERT_TRUE(format);
    EXPECT_EQ(format->ChildByPath(Conf::IFormatFile::TAG_CONTAINER).GetString(), "mp4");
    EXPECT_EQ(model->GetMetadata(), (Proc::ItemMetadata{"mp4", description.duration, description.size}));

    // The view keeps its item alive.
    item.reset();
    EXPECT_EQ(model->GetMetadata().container, "mp4");

    // This item never had ExtractStreamsInfo called. Its model still exists and answers with empty
    // values: a null format, default metadata and no codecs.
    const auto unloaded = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(Media::Mp4)), Tavrin::Test::VideoPreset());
    EXPECT_FALSE(unloaded->GetModelItemWithStreams()->GetSourceFormat());
    EXPECT_EQ(unloaded->GetModelItemWithStreams()->GetMetadata(), Proc::ItemMetadata{});
    EXPECT_TRUE(unloaded->GetModelItemWithStreams()->GetOutputCodecs(unloaded->GetTrimmedPreset()).empty());

    // A model shares ownership of its item, which is impossible for an object on the stack, so the
    // result is null and callers must be ready for it.
    DataItem notShared(ioPath::from(MediaFixture::Path(Media::Mp4)), Tavrin::Test::VideoPreset());
    EXPECT_FALSE(notShared.GetModelItemWithStreams());
}

TEST(DataItem, PredictedSizeIsSetOnceStoredAndTravelsWithClones)
{
    const auto item = GivenLoadedItem(Media::Mp4);
    EXPECT_FALSE(item->IsPredictedSizeSet());
    // The size is stored together with the preset it was made for, and it counts as set only while
    // the item's own preset matches.
    item->SetPredictedSize(5000, item->GetTrimmedPreset());
    EXPECT_TRUE(item->IsPredictedSizeSet());
    const auto copy = item->Clone(true);
    EXPECT_TRUE(copy->IsPredictedSizeSet());
    EXPECT_EQ(copy->GetPredictedSize(), 5000u);
}

TEST(DataItem, APredictionForOtherSettingsDoesNotStand)
{
    const auto item = GivenLoadedItem(Media::Mp4);
    TrimmedPreset edited = item->GetTrimmedPreset();
    edited.SetCBR(300000);
    // Predicted for settings the item does not have yet (an editor's), then taken on.
    item->SetPredictedSize(5000, edited);
    // The edits went into a copy, so the item still has its old settings and the size does not
    // apply to them.
    EXPECT_FALSE(item->IsPredictedSizeSet());
    const TrimmedPreset original = item->GetTrimmedPreset();
    item->SetTrimmedPreset(edited);
    // No second SetPredictedSize was needed: the stored size was kept and begins to count once the
    // presets agree. Going back to the original preset ends that again.
    EXPECT_TRUE(item->IsPredictedSizeSet());
    item->SetTrimmedPreset(original);
    EXPECT_FALSE(item->IsPredictedSizeSet());
}

}  // namespace
