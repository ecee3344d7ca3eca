// The quality controllers over real items: which outputs may be edited, their bounds and
// levels, what reaches the item and when.
#include "QualityEditorFixture.h"

#include "Conf/IFormatCodecAudio.h"
#include "Transcoder/SizePrediction/ItemSizePredictorFactory.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityEditorWidget.h"
#include "src/Applications/Ostrane/QualityEditor/ImageQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/ItemQuality.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorFactory.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityEditorWidget.h"

#include <QLabel>
#include <QSignalSpy>

#include <algorithm>

namespace Tavrin::Test {
namespace {

using namespace Converter;

// Drives the audio, video and image quality controllers and the factory that picks between them.
// Tests load a media file with an output preset through the fixture, hand the item to a controller
// and call its setters. Edits gather in the controller's own preset and reach the item on Accept,
// while Reset writes to the item at once. Size predictions finish later, so tests wait until
// IsSizePredictionWanted turns false. Codec values are read back through Int, which gives -1 for a
// key that is absent or not an Int64, a value no test here expects.
std::int64_t Int(const Core::Property& codec, const std::string& key)
{
    const auto* p = codec.FindChild(key);
    return p && p->GetValueType() == Core::Property::ValueType::Int64 ? p->GetInt64() : -1;
}

// The widget must have a child label of this name, as the result of the search is used directly.
QString Warning(QWidget& widget) { return widget.findChild<QLabel*>("warningLabel")->text(); }

// ---- audio -------------------------------------------------------------------------------

struct AudioCase {
    const char* name;
    Media media;
    const char* container;
    const char* codec;
    bool editable;
    bool vbr;
};

// The parameter comes from WithParamInterface because the fixture already brings in the gtest base
// class; TestWithParam would add a second one.
class AudioEditabilityTest : public QualityEditorFixture, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(AudioEditabilityTest, FollowsTheCodec)
{
    const AudioCase& c = GetParam();
    const auto uid = GivenLoadedItem(c.media, AudioPreset(c.container, c.codec));
    AudioQualityController controller(m_model, nullptr);
    controller.SetItem(uid);
    QSharedPointer<AudioQualityEditorWidget> widget(new AudioQualityEditorWidget);
    controller.SetEditorWidget(widget);
    EXPECT_EQ(controller.IsEditable(), c.editable);
    EXPECT_EQ(widget->isEnabled(), c.editable);
    // A locked codec is done here: the editor is disabled and says why. The vbr field of such rows
    // is therefore never read.
    if (!c.editable) {
        EXPECT_TRUE(Warning(*widget).contains("can not change output size")) << Warning(*widget).toStdString();
        return;
    }
    EXPECT_EQ(controller.IsVBRAllowed(), c.vbr);
    // Choosing VBR where the codec has none changes nothing and says nothing.
    QSignalSpy changed(&controller, &AudioQualityController::BitrateTypeChanged);
    // One signal is expected where VBR exists, so the controller must start in another mode. For
    // AAC the call leaves CBR in place, both in the controller and in the preset's bitrate mode,
    // with no signal.
    controller.SetBitrateType(VBR);
    EXPECT_EQ(controller.GetBitrateType(), c.vbr ? VBR : CBR);
    EXPECT_EQ(changed.count(), c.vbr ? 1 : 0);
    EXPECT_EQ(controller.GetPreset().GetBitrateMode(),
              c.vbr ? Conf::IFormatCodec::TAG_BITRATE_MODE_VBR : Conf::IFormatCodec::TAG_BITRATE_MODE_CBR);
}

// The source file varies little on purpose of the table: what decides is the output codec. FLAC
// and PCM are the locked rows, and AAC is editable but has no VBR.
INSTANTIATE_TEST_SUITE_P(Codecs, AudioEditabilityTest,
                         ::testing::Values(AudioCase{"Mp3", Media::Wav, "mp3", "mp3", true, true},
                                           AudioCase{"Vorbis", Media::Wav, "ogg", "vorbis", true, true},
                                           AudioCase{"Aac", Media::Wav, "m4a", "aac", true, false},
                                           AudioCase{"Flac", Media::Wav, "flac", "flac", false, false},
                                           AudioCase{"Pcm", Media::Mp3, "wav", "pcm_s16le", false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The preset alone would be editable, as the MP3 row above shows; it is the picture without sound
// that locks the editor. The warning differs from the one for a locked codec, and the level is
// Undefined.
TEST_F(QualityEditorFixture, AnAudioOutputOfAPictureHasNoStreamsToSize)
{
    const auto uid = GivenLoadedItem(Media::Png, AudioPreset("mp3", "mp3"));
    AudioQualityController controller(m_model, nullptr);
    controller.SetItem(uid);
    QSharedPointer<AudioQualityEditorWidget> widget(new AudioQualityEditorWidget);
    controller.SetEditorWidget(widget);
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_TRUE(Warning(*widget).contains("no media streams")) << Warning(*widget).toStdString();
    EXPECT_EQ(controller.GetQualityLevel(), Undefined);
}

TEST_F(QualityEditorFixture, Mp3OffersItsBitratesAndKeepsTheChoiceInside)
{
    const auto uid = GivenLoadedItem(Media::Wav, AudioPreset("mp3", "mp3", 128000));
    AudioQualityController controller(m_model, nullptr);
    controller.SetItem(uid);
    const auto& list = controller.GetAvailableBitrates();
    ASSERT_GE(list.size(), 5U);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_NE(std::find(list.begin(), list.end(), 128000U), list.end());
    const auto [low, high] = controller.GetBitrateBounds();
    EXPECT_EQ(low, list.front());
    // The upper bound is the codec's largest bitrate, but never above 512000, while the lower
    // bound is simply the first entry of the sorted list.
    EXPECT_EQ(high, std::min<std::uint64_t>(list.back(), 512000));
    EXPECT_EQ(controller.GetCurrentBitrate(), 128000U);

    // Far above the range, so the value is pulled down to the upper bound, and the controller's
    // preset must hold the clamped number too.
    controller.SetBitrate(10000000);
    EXPECT_EQ(controller.GetCurrentBitrate(), high);
    EXPECT_EQ(Int(controller.GetPreset().GetAudioSettings(), Conf::IFormatCodec::TAG_BITRATE), static_cast<std::int64_t>(high));
    // The duration is in microseconds, hence the division by 1e6. Size is seconds times bits per
    // second over 8: ten seconds at 128000 would give 160000 bytes. The tolerance of 2 bytes
    // leaves room for rounding.
    const double seconds = Item(uid)->GetDestinationDuration(true) / 1e6;
    EXPECT_NEAR(static_cast<double>(controller.GetOutputSize()), seconds * high / 8, 2);
    // Nothing reaches the item before Accept.
    EXPECT_EQ(Int(Item(uid)->GetTrimmedPreset().GetAudioSettings(), Conf::IFormatCodec::TAG_BITRATE), 128000);

    std::vector<std::uint32_t> toAll;
    // Collects every uid sent, so the comparison at the end also proves that the signal came
    // exactly once for this edit and named the edited item.
    QObject::connect(&controller, &AudioQualityController::ApplyBitrateToAll, [&](std::uint32_t u) { toAll.push_back(u); });
    controller.SetApplyBitrateToAll(true);
    controller.Accept();
    EXPECT_EQ(Int(Item(uid)->GetTrimmedPreset().GetAudioSettings(), Conf::IFormatCodec::TAG_BITRATE), static_cast<std::int64_t>(high));
    // Accept marks the bitrate as chosen by the user; Reset takes this mark away again.
    EXPECT_TRUE(Item(uid)->GetTrimmedPreset().IsCustomBitrate());
    EXPECT_EQ(toAll, std::vector<std::uint32_t>{uid});
}

TEST_F(QualityEditorFixture, VorbisGetsTheInvertedEngineScale)
{
    const auto uid = GivenLoadedItem(Media::Wav, AudioPreset("ogg", "vorbis"));
    AudioQualityController controller(m_model, nullptr);
    controller.SetItem(uid);
    controller.SetBitrateType(VBR);
    controller.SetVBRQuality(90);
    const Core::Property codec = controller.GetPreset().GetAudioSettings();
    // Engine values fall as quality rises: 90 stands for 3 here, and 80 for 6 in the image test
    // below. Vorbis wants the opposite direction, so 3 is turned into 31 - 3 = 28. The preset
    // keeps the user's 90 beside it.
    EXPECT_EQ(Int(codec, Conf::IFormatCodec::TAG_QUALITY), 31 - 3);
    EXPECT_EQ(controller.GetPreset().GetVBRQuality(), 90);
    EXPECT_EQ(controller.GetQualityLevel(), High);
}

TEST_F(QualityEditorFixture, ResetWritesThePresetsOwnBitrateAtOnce)
{
    const auto uid = GivenLoadedItem(Media::Wav, AudioPreset("mp3", "mp3", 128000));
    AudioQualityController controller(m_model, nullptr);
    controller.SetItem(uid);
    controller.SetBitrate(64000);
    controller.Accept();
    // The custom bitrate must really be in the item first, or the checks after Reset would pass
    // without Reset doing anything.
    ASSERT_EQ(Int(Item(uid)->GetTrimmedPreset().GetAudioSettings(), Conf::IFormatCodec::TAG_BITRATE), 64000);
    controller.Reset();
    // No second Accept is called: Reset itself has put 128000 back into the item and cleared the
    // custom mark, and the controller shows the same value.
    EXPECT_EQ(Int(Item(uid)->GetTrimmedPreset().GetAudioSettings(), Conf::IFormatCodec::TAG_BITRATE), 128000);
    EXPECT_FALSE(Item(uid)->GetTrimmedPreset().IsCustomBitrate());
    EXPECT_EQ(controller.GetCurrentBitrate(), 128000U);
}

TEST_F(QualityEditorFixture, APredictionShowsTheSizeOfTheEditedSettingsAndMarksTheItemWhenItDiffers)
{
    const auto uid = GivenLoadedItem(Media::Wav, AudioPreset("mp3", "mp3", 128000));
    AudioQualityController controller(m_model, nullptr);
    controller.SetItem(uid);
    QSharedPointer<AudioQualityEditorWidget> widget(new AudioQualityEditorWidget);
    controller.SetEditorWidget(widget);
    controller.SetSizePredictor(ItemSizePredictorFactory::CreateStreamSizePredictor());
    const double seconds = Item(uid)->GetDestinationDuration(true) / 1e6;

    controller.SetBitrate(256000);
    // With a predictor set, a changed bitrate is enough to leave a prediction pending; this test
    // never calls PredictOutputSize. The flag must be true before the wait, or the wait would end
    // at once and prove nothing.
    ASSERT_TRUE(controller.IsSizePredictionWanted());
    ASSERT_TRUE(WaitFor([&] { return !controller.IsSizePredictionWanted(); }, 60000));
    // A constant bitrate: the encoded size is the bitrate's, give or take the file's own frames.
    EXPECT_NEAR(static_cast<double>(controller.GetOutputSize()), seconds * 256000 / 8, seconds * 256000 / 8 * 0.1);
    const QString shown = widget->findChild<QLabel*>("currentSizeLabel")->text();
    // The label must hold a real size once the prediction is in, not the placeholder text.
    EXPECT_NE(shown, QStringLiteral("Undefined"));

    // A VBR quality: the sampled size reaches the item, for the edited settings only: the row
    // shows it once they are the item's.
    controller.SetBitrateType(VBR);
    controller.SetVBRQuality(30);
    ASSERT_TRUE(WaitFor([&] { return !controller.IsSizePredictionWanted(); }, 60000));
    // The controller already knows the size, but the item still has its old settings, for which
    // this number would be wrong.
    EXPECT_FALSE(Item(uid)->IsPredictedSizeSet());
    // Quality 30 must come out smaller than the same duration at a constant 256000 bits per
    // second, and the check for more than 0 rules out a size that was never filled in.
    EXPECT_LT(controller.GetOutputSize(), static_cast<std::uint64_t>(seconds * 256000 / 8));
    EXPECT_GT(controller.GetOutputSize(), 0U);
    // Accept carries both the settings and their predicted size over, so the item and the
    // controller agree from here on.
    controller.Accept();
    ASSERT_TRUE(Item(uid)->IsPredictedSizeSet());
    EXPECT_EQ(Item(uid)->GetPredictedSize(), controller.GetOutputSize());
}

// ---- video -------------------------------------------------------------------------------

struct VideoCase {
    const char* name;
    const char* container;
    const char* codec;
    int vbrQuality;
    bool vbr;
};

class VideoDefaultsTest : public QualityEditorFixture, public ::testing::WithParamInterface<VideoCase> {};

// Nothing is set before the checks, so these are opening values. The MJPEG row shows that a
// quality of 80 is reported even where VBR is not allowed.
TEST_P(VideoDefaultsTest, OpenWithTheCodecsVbrQuality)
{
    const VideoCase& c = GetParam();
    const auto uid = GivenLoadedItem(Media::Mp4, VideoPreset(c.container, c.codec, "aac"));
    VideoQualityController controller(m_model, nullptr);
    controller.SetItem(uid);
    EXPECT_TRUE(controller.IsEditable());
    EXPECT_EQ(controller.GetVBRQuality(), c.vbrQuality);
    EXPECT_EQ(controller.IsVBRAllowed(), c.vbr);
    // The same bitrate range holds for each codec in the table. It is built outside the macro
    // because the comma between the template arguments would split the macro's argument list.
    const std::pair<std::uint64_t, std::uint64_t> bounds{100000, 65000000};
    EXPECT_EQ(controller.GetBitrateBounds(), bounds);
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoDefaultsTest,
                         ::testing::Values(VideoCase{"H264", "mp4", "h264", 43, true}, VideoCase{"Vp8", "webm", "vp8", 87, true},
                                           VideoCase{"Mpeg4", "avi", "mpeg4", 62, true},
                                           VideoCase{"Mjpeg", "avi", "mjpeg", 80, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The preset is a function rather than a value, so it is built when the test runs and not while
// the cases are being registered. Lambdas without captures convert to this pointer type.
struct LockedVideoCase {
    const char* name;
    Conf::IPresetPtr (*preset)();
};

class VideoLockedTest : public QualityEditorFixture, public ::testing::WithParamInterface<LockedVideoCase> {};

TEST_P(VideoLockedTest, PicturesAndGifsKeepTheirSize)
{
    const auto uid = GivenLoadedItem(Media::Mp4, GetParam().preset());
    VideoQualityController controller(m_model, nullptr);
    controller.SetItem(uid);
    QSharedPointer<VideoQualityEditorWidget> widget(new VideoQualityEditorWidget);
    controller.SetEditorWidget(widget);
    EXPECT_FALSE(controller.IsEditable());
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_TRUE(Warning(*widget).contains("can not change output size"));
    const TrimmedPreset before = Item(uid)->GetTrimmedPreset();
    // The value lies inside the usual video range of 100000 to 65000000, so an unchanged item
    // after Accept is due to the locked format and not to clamping.
    controller.SetBitrate(300000);
    controller.Accept();
    EXPECT_EQ(Item(uid)->GetTrimmedPreset(), before);
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoLockedTest,
                         ::testing::Values(LockedVideoCase{"Gif", [] { return VideoPreset("gif", "gif", "aac"); }},
                                           LockedVideoCase{"Jpeg", [] { return ImagePreset(); }}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(QualityEditorFixture, ATypedFileSizeBecomesTheVideoBitrate)
{
    const auto uid = GivenLoadedItem(Media::Mp4, VideoPreset("mp4", "h264", "aac"));
    VideoQualityController controller(m_model, nullptr);
    controller.SetItem(uid);
    // The bounds are read once, before any edit, and must still hold for the clamping checks at
    // the end.
    const auto [minSize, maxSize] = controller.GetFileSizeBounds();
    const std::uint64_t other = controller.GetOtherStreamsSize();
    ASSERT_GT(other, 0U);  // the audio stream's share
    const double seconds = controller.GetDuration() / 1e6;

    // The typed size covers the whole file, so the other streams are taken off first. The 125000
    // bytes left are 1000000 bits, spread over the duration: a clip of five seconds would get
    // 200000 bits per second.
    controller.SetFileSize(other + 125000);
    EXPECT_EQ(controller.GetOutputSize(), other + 125000);
    EXPECT_NEAR(static_cast<double>(controller.GetCurrentBitrate()), 1000000 / seconds, 1);
    EXPECT_EQ(Int(controller.GetPreset().GetVideoSettings(), Conf::IFormatCodec::TAG_BITRATE),
              static_cast<std::int64_t>(controller.GetCurrentBitrate()));

    // One byte is no more than the audio alone takes, which leaves nothing for the picture. The
    // size stops at the lower bound instead, and ten times the maximum stops at the upper one.
    controller.SetFileSize(1);
    EXPECT_EQ(controller.GetOutputSize(), minSize);
    controller.SetFileSize(maxSize * 10);
    EXPECT_EQ(controller.GetOutputSize(), maxSize);
}

TEST_F(QualityEditorFixture, VideoVbrAndBackToCbrWithinTheBounds)
{
    const auto uid = GivenLoadedItem(Media::Mp4, VideoPreset("mp4", "h264", "aac"));
    VideoQualityController controller(m_model, nullptr);
    controller.SetItem(uid);
    ASSERT_GT(controller.GetDefaultBitrate(), 0U);
    std::vector<BitrateType> types;
    QObject::connect(&controller, &VideoQualityController::BitrateTypeChanged, [&](BitrateType t) { types.push_back(t); });
    // Above the range, so 65000000 is kept. This clamped bitrate has to survive the VBR steps
    // below and be written again on the return to CBR.
    controller.SetBitrate(90000000);
    EXPECT_EQ(controller.GetCurrentBitrate(), 65000000U);
    EXPECT_EQ(controller.GetQualityLevel(), Best);
    controller.SetBitrateType(VBR);
    controller.SetVBRQuality(20);
    EXPECT_EQ(controller.GetQualityLevel(), Low);
    // The engine's number and the user's 20 are stored separately: the codec settings get the
    // converted value, and the preset remembers what was chosen.
    EXPECT_EQ(Int(controller.GetPreset().GetVideoSettings(), Conf::IFormatCodec::TAG_QUALITY), ToCoreVBRQuality(20));
    EXPECT_EQ(controller.GetPreset().GetVBRQuality(), 20);
    controller.SetBitrateType(CBR);
    EXPECT_EQ(controller.GetPreset().GetBitrateMode(), Conf::IFormatCodec::TAG_BITRATE_MODE_CBR);
    EXPECT_EQ(Int(controller.GetPreset().GetVideoSettings(), Conf::IFormatCodec::TAG_BITRATE), 65000000);
    // One signal for each real change of type and none from SetBitrate or SetVBRQuality. The extra
    // parentheses keep the comma in the list from splitting the macro's arguments.
    EXPECT_EQ(types, (std::vector<BitrateType>{VBR, CBR}));
}

// ---- both bitrate editors -----------------------------------------------------------------

// A pop-up that was replaced must no longer edit the item: what it reports goes nowhere,
// and what the new one reports arrives.
template <class Controller, class Widget>
void ExpectOnlyTheAttachedEditorEdits(IDataItemSourceChangeable& source, std::uint32_t uid)
{
    Controller controller(source, nullptr);
    controller.SetItem(uid);
    // Both editors are held here by shared pointers, so the replaced one is still alive and able
    // to send signals after the second has taken its place.
    QSharedPointer<Widget> replaced(new Widget);
    QSharedPointer<Widget> attached(new Widget);
    controller.SetEditorWidget(replaced);
    controller.SetEditorWidget(attached);
    QSignalSpy clips(&controller, &Controller::PreviewClipRequested);
    const int opened = controller.GetVBRQuality();
    // If the controller opened at 30, an ignored edit and an applied one would look the same.
    ASSERT_NE(opened, 30);

    emit replaced->VBRQualityEdited(30);
    emit replaced->PreviewClipDurationChanged(90000000);
    EXPECT_EQ(controller.GetVBRQuality(), opened);
    controller.OnPreviewClipRequested();
    ASSERT_EQ(clips.count(), 1);
    // The second argument of the signal is the clip's duration. It is still the default, so the
    // 90000000 sent by the replaced editor was not taken. Taking the entry out empties the spy,
    // which lets the next count be 1 again.
    EXPECT_EQ(clips.takeFirst().at(1).template value<avTime>(), QualityRules::DEFAULT_PREVIEW_CLIP_DURATION);

    emit attached->VBRQualityEdited(30);
    emit attached->PreviewClipDurationChanged(90000000);
    EXPECT_EQ(controller.GetVBRQuality(), 30);
    controller.OnPreviewClipRequested();
    ASSERT_EQ(clips.count(), 1);
    EXPECT_EQ(clips.takeFirst().at(1).template value<avTime>(), 90000000);
}

TEST_F(QualityEditorFixture, AReplacedEditorNoLongerEditsTheItem)
{
    {
        // The helper is shared, so the trace adds to a failure message which of the two editors it
        // was. Each block ends its trace before the next begins.
        SCOPED_TRACE("audio");
        ExpectOnlyTheAttachedEditorEdits<AudioQualityController, AudioQualityEditorWidget>(
            m_model, GivenLoadedItem(Media::Wav, AudioPreset("mp3", "mp3")));
    }
    {
        SCOPED_TRACE("video");
        ExpectOnlyTheAttachedEditorEdits<VideoQualityController, VideoQualityEditorWidget>(
            m_model, GivenLoadedItem(Media::Mp4, VideoPreset("mp4", "h264", "aac")));
    }
}

// ---- image -------------------------------------------------------------------------------

TEST_F(QualityEditorFixture, AnImageOpensAtItsStoredQualityOnlyWhenItWasChosen)
{
    const auto uid = GivenLoadedItem(Media::Png, ImagePreset());
    TrimmedPreset preset = Item(uid)->GetTrimmedPreset();
    // The engine's value and the user's 60 are stored side by side. After these calls the settings
    // carry the custom mark that is removed further down.
    preset.SetVBR(ToCoreVBRQuality(60));
    preset.SetVBRQuality(60);
    Item(uid)->SetTrimmedPreset(preset);
    // The controller is a temporary, built anew for each check, because the opening quality is
    // what is being tested.
    EXPECT_EQ(ImageQualityController(m_model, Item(uid), nullptr).GetQuality(), 60);

    // The same stored quality without the custom mark is the preset's own: the editor starts at 80.
    Core::Property codec = preset.GetVideoSettings();
    // The picture's settings live in the video settings of the preset. They are edited as a copy,
    // so both the preset and the item have to be written back.
    codec.RemoveChild(TrimmedPreset::TAG_CUSTOM_BITRATE);
    preset.SetVideoSettings(codec);
    Item(uid)->SetTrimmedPreset(preset);
    EXPECT_EQ(ImageQualityController(m_model, Item(uid), nullptr).GetQuality(), 80);
}

TEST_F(QualityEditorFixture, AnImageAsksForANewSizeOnlyWhenTheEnginesQualityMoves)
{
    const auto uid = GivenLoadedItem(Media::Png, ImagePreset());
    ImageQualityController controller(m_model, Item(uid), nullptr);
    ASSERT_TRUE(controller.IsEditable());
    controller.SetSizePredictor(ItemSizePredictorFactory::CreateStreamSizePredictor());
    // The first prediction is requested explicitly, for the opening quality of 80, and gives the
    // size the later one is compared with.
    controller.PredictOutputSize();
    ASSERT_TRUE(WaitFor([&] { return !controller.IsSizePredictionWanted(); }));
    EXPECT_EQ(controller.GetOutputSizeStatus(), IItemSizePredictor::Ready);
    EXPECT_GT(controller.GetOutputSize(), 0UL);
    const unsigned long at80 = controller.GetOutputSize();
    controller.SetQuality(81);  // the same engine value, 6
    EXPECT_FALSE(controller.IsSizePredictionWanted());
    controller.SetQuality(20);
    // Quality 20 moves the engine's value, so the known size no longer fits and a new prediction
    // is wanted. It must then come out smaller than the one at 80.
    EXPECT_TRUE(controller.IsSizePredictionWanted());
    controller.PredictOutputSize();
    ASSERT_TRUE(WaitFor([&] { return !controller.IsSizePredictionWanted(); }));
    EXPECT_LT(controller.GetOutputSize(), at80);
}

TEST_F(QualityEditorFixture, ResettingAnImageLeavesNothingForAccept)
{
    const auto uid = GivenLoadedItem(Media::Png, ImagePreset());
    ImageQualityController controller(m_model, Item(uid), nullptr);
    controller.SetQuality(30);
    controller.Accept();
    EXPECT_EQ(Item(uid)->GetTrimmedPreset().GetVBRQuality(), 30);
    // The accepted 30 is undone in the item at once and the editor returns to 80.
    controller.Reset();
    EXPECT_FALSE(Item(uid)->GetTrimmedPreset().IsCustomBitrate());
    EXPECT_EQ(controller.GetQuality(), 80);
    const TrimmedPreset reset = Item(uid)->GetTrimmedPreset();
    // Nothing may be left pending after Reset: an Accept that still wrote the old 30, or marked 80
    // as chosen, would make the item differ from the preset saved just before.
    controller.Accept();
    EXPECT_EQ(Item(uid)->GetTrimmedPreset(), reset);
}

TEST_F(QualityEditorFixture, AVideoOutputIsNoImageToEdit)
{
    // The source is a picture but the output is a video, and the output decides. The image
    // controller then refuses to edit, and its setter and Accept leave the item as it was.
    const auto uid = GivenLoadedItem(Media::Png, VideoPreset("mp4", "h264", "aac"));
    ImageQualityController controller(m_model, Item(uid), nullptr);
    EXPECT_FALSE(controller.IsEditable());
    const TrimmedPreset before = Item(uid)->GetTrimmedPreset();
    controller.SetQuality(10);
    controller.Accept();
    EXPECT_EQ(Item(uid)->GetTrimmedPreset(), before);
}

// ---- factory -----------------------------------------------------------------------------

struct KindCase {
    const char* name;
    Media media;
    Conf::IPresetPtr (*preset)();
    QualityEditorFactory::EditorKind kind;
};

class EditorKindTest : public QualityEditorFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EditorKindTest, ComesFromTheOutputPreset)
{
    const auto uid = GivenLoadedItem(GetParam().media, GetParam().preset());
    QualityEditorFactory factory(&m_model, uid);
    EXPECT_EQ(factory.GetEditorKind(), GetParam().kind);
    // Asking again gives the same controller and the same widget, so callers of one factory share
    // a single pair.
    const auto controller = factory.GetQualityController();
    ASSERT_TRUE(controller);
    EXPECT_EQ(factory.GetQualityController(), controller);
    EXPECT_EQ(factory.GetQualityEditorWidget(), factory.GetQualityEditorWidget());
    // The row shows the level of a fresh controller.
    EXPECT_EQ(GetItemQuality(m_model, uid), controller->GetQualityLevel());
}

// A GIF output gets the video editor although that editor keeps it locked, as the Gif case of
// VideoLockedTest shows.
INSTANTIATE_TEST_SUITE_P(Presets, EditorKindTest,
                         ::testing::Values(KindCase{"Audio", Media::Wav, [] { return AudioPreset("mp3", "mp3"); },
                                                    AudioQualityEditor},
                                           KindCase{"Image", Media::Png, [] { return ImagePreset(); },
                                                    ImageQualityEditor},
                                           KindCase{"Video", Media::Mp4, [] { return VideoPreset(); },
                                                    VideoQualityEditor},
                                           KindCase{"Gif", Media::Mp4, [] { return VideoPreset("gif", "gif", "aac"); },
                                                    VideoQualityEditor}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(QualityEditorFixture, AnUnknownItemGetsTheVideoKindAndNoController)
{
    QualityEditorFactory factory(&m_model, 987654);
    EXPECT_EQ(factory.GetEditorKind(), VideoQualityEditor);
    // The exception is caught by hand because its text, with the uid in it, is checked as well.
    // FAIL is reached only when nothing was thrown.
    try {
        factory.GetQualityController();
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Invalid item: 987654");
    }
    // The level of an unknown item is still a plain answer: the caller gets Undefined and no
    // exception.
    EXPECT_EQ(GetItemQuality(m_model, 987654), Undefined);
}

}  // namespace
}  // namespace Tavrin::Test
