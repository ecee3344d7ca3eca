/*
 * Covers MediaFileDataHelper, which answers the data roles of one row in the media list from the
 * model item behind its uid, and takes edits back through SetData. Tests load a real clip with a
 * chosen preset, change the item's settings and read the roles again, so a role must follow the
 * item's present state. Most checks set the input side, which describes the source, against the
 * output side, which describes what the conversion would write. Parameterised suites cover the
 * answers that depend on a file name, a bitrate or a pairing of source and format. Tests that make
 * their own helper also look at what it caches and which edits it refuses.
 */
#include "MediaListFixture.h"

#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Conf/Preset.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "GuiUtil/Formats.h"
#include "Transcoder/ModelItemWithStreams.h"
#include "Transcoder/TranscodingFeatures.h"
#include "src/Applications/Ostrane/Errors/TranscoderModelGuiErrorReporter.h"
#include "src/Applications/Ostrane/MediaFileDataHelper.h"
#include "src/Applications/Ostrane/QualityEditor/ItemQuality.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>

namespace Tavrin::Test {
namespace {

using DataHelperTest = MediaListFixture;

TEST_F(DataHelperTest, WithoutAnItemOnlyTheUidAndNoPreviewAnswer)
{
    MediaFileDataHelper helper(0, m_model);
    // Uid 0 names no item here. The helper still returns it, while roles that need an item give an
    // invalid QVariant, which a view takes as nothing to show.
    EXPECT_EQ(helper.GetData(ItemUidRole).toUInt(), 0U);
    EXPECT_EQ(helper.GetData(PreviewTypeRole).toInt(), NoPreview);
    for (int role : {TitleRole, DurationRole, StatusRole, OutputSizeRole, AudioStreamListRole, ItemSelectedRole,
                     CompatibleStreamsCountRole, SelectedAudioStreamsRole})
        EXPECT_FALSE(helper.GetData(role).isValid()) << role;
    EXPECT_FALSE(helper.SetData(ItemSelectedRole, true));
    EXPECT_FALSE(helper.SetData(TitleRole, QStringLiteral("x")));
}

TEST_F(DataHelperTest, ALoadedVideoAnswersItsFileInformation)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    EXPECT_EQ(Data(uid, StatusRole).toInt(), DataItemStatusReady);
    EXPECT_FALSE(Data(uid, TitleRole).toString().isEmpty());
    // Durations are in microseconds: the clip lasts about one second, and a tenth of a second
    // either way is allowed.
    EXPECT_NEAR(Data(uid, DurationRole).toLongLong(), 1000000, 100000);
    EXPECT_GT(Data(uid, InputSizeRole).toLongLong(), 0);
    EXPECT_EQ(Data(uid, InputContainerNameRole).toString(), QStringLiteral("mp4"));
    EXPECT_EQ(Data(uid, OutputContainerNameRole).toString(), QStringLiteral("mp4"));
    EXPECT_EQ(Data(uid, InputResolutionRole).toString(), QStringLiteral("160x120"));
    EXPECT_EQ(Data(uid, OutputResolutionRole).toString(), QStringLiteral("160x120"));
    EXPECT_EQ(Data(uid, InputCodecNameRole).toString(), QStringLiteral("H.264"));
    EXPECT_EQ(Data(uid, OutputBitrateRole).toString(), QStringLiteral("2.0 Mbps"));
    const QStringList video = Data(uid, VideoStreamListRole).toStringList();
    // One video stream gives two entries, because the list ends with the choice of converting no
    // video.
    ASSERT_EQ(video.size(), 2);
    EXPECT_TRUE(video[0].startsWith(QStringLiteral("H.264 160x120")));
    EXPECT_EQ(video[1], QStringLiteral("No Video"));
    EXPECT_EQ(Data(uid, AudioStreamListRole).toStringList().last(), QStringLiteral("No Audio"));
    EXPECT_TRUE(Data(uid, ItemSelectedRole).toBool());
    EXPECT_FALSE(Data(uid, HasVideoEffectsRole).toBool());
    EXPECT_TRUE(Data(uid, OutputSizeAdjustableRole).toBool());
    EXPECT_TRUE(Data(uid, OutputFileNameRole).toString().endsWith(QStringLiteral(".mp4")));
}

TEST_F(DataHelperTest, TheOutputResolutionFollowsTheCropAndTheTurn)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    const auto stream = m_model.GetItemByUid(uid)->GetVideoEditStreams().back();
    stream->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(0, 0, 96, 64), "crop");
    EXPECT_EQ(Data(uid, OutputResolutionRole).toString(), QStringLiteral("96x64"));
    // The crop is measured before the turn, so a quarter turn swaps its sides from 96x64 to 64x96.
    stream->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(90), "rotate");
    EXPECT_EQ(Data(uid, OutputResolutionRole).toString(), QStringLiteral("64x96"));
    EXPECT_EQ(Data(uid, InputResolutionRole).toString(), QStringLiteral("160x120")) << "the source stays as it is";
}

// The row's message is the one the error reporter gives; a file that is gone says so.
TEST_F(DataHelperTest, AnUnreadableFileTellsWhyAndAMissingOneThatItIsGone)
{
    // Adds a file, waits until its row exists, runs the hook and then waits for the analysis to
    // end. The hook lets a test change the file after it was accepted into the list.
    const auto addAndWait = [this](const QString& path, auto&& beforeLoaded) {
        const auto before = m_list->GetItemCount();
        m_list->AddItem(ioPath::from(path), VideoPreset());
        EXPECT_TRUE(WaitFor([&] { return m_list->GetItemCount() == before + 1; }));
        beforeLoaded();
        // A new item is appended, so its internal position equals the count before it was added;
        // that position still has to be turned into a list index.
        const auto uid = m_list->GetUidByIndex(m_list->InternalPositionToIndex(before));
        EXPECT_TRUE(WaitFor([&] {
            const auto item = m_model.GetItemByUid(uid);
            return item && item->GetStatus() != DataItemStatusAnalyzing;
        }));
        Drain();
        return uid;
    };
    const auto unreadable = addAndWait(MediaFixture::Path(Media::TextAsMp4), [] {});
    const auto status = Data(unreadable, StatusRole).toInt();
    // Either status will do: which of the two a text file named .mp4 gets is not the point, but
    // the message must match it.
    ASSERT_TRUE(status == DataItemStatusCannotOpen || status == DataItemStatusDamaged) << status;
    EXPECT_EQ(Data(unreadable, ErrorMessageRole).toString(),
              TranscoderModelGuiErrorReporter::GetErrorMessage(m_model.GetItemByUid(unreadable)));
    EXPECT_FALSE(Data(unreadable, ErrorMessageRole).toString().isEmpty());
    EXPECT_NE(Data(unreadable, ErrorMessageRole).toString(), SourceNotFoundMessage());

    const QString gone = MediaFixture::Folder() + QStringLiteral("/gone.mp4");
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::TextAsMp4), gone));
    // The file is deleted after its row has appeared, so the list accepts it and the message has
    // to tell of a missing source, not of damaged content.
    const auto missing = addAndWait(gone, [&] { QFile::remove(gone); });
    EXPECT_EQ(Data(missing, ErrorMessageRole).toString(), SourceNotFoundMessage());

    // A good clip the user may not read (mode 000) is told as such, not as damaged.
    const QString locked = MediaFixture::Folder() + QStringLiteral("/locked.mp4");
    // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(locked);
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // A superuser can open the file whatever its mode, and then the case under test cannot be
    // produced. The temporary QFile closes again at once.
    if (QFile(locked).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not hold for this user";
    const auto forbidden = addAndWait(locked, [] {});
    EXPECT_EQ(Data(forbidden, ErrorMessageRole).toString(), SourceNotReadableMessage());
    // Gives the owner access again, so that the locked copy does not stay behind unreadable.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(DataHelperTest, AReadyFileHasNoMessage)
{
    EXPECT_TRUE(Data(GivenLoadedItem(Media::Mp4), ErrorMessageRole).toString().isEmpty());
}

TEST_F(DataHelperTest, OutputSizeFollowsThePresetBitrateAndTheDuration)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    const auto size = Data(uid, OutputSizeRole).value<SizePair>();
    // 2 Mbit/s of video for about a second: about 250 kB, plus the audio's share.
    EXPECT_GT(size.first, 200000U);
    EXPECT_LT(size.second, 400000U);
    EXPECT_LE(size.first, size.second);
    const auto item = m_model.GetItemByUid(uid);
    // The prediction is stored together with the preset it was made for. It replaces both bounds
    // of the estimate as long as the item's preset still matches.
    item->SetPredictedSize(5000, item->GetTrimmedPreset());
    EXPECT_EQ(Data(uid, OutputSizeRole).value<SizePair>(), SizePair(5000, 5000));
    // Once the settings change the prediction no longer stands: the row shows the estimate
    // for the new settings again (0.5 Mbit/s of video for about a second, plus the audio).
    TrimmedPreset changed = item->GetTrimmedPreset();
    changed.SetCBR(500000);
    item->SetTrimmedPreset(changed);
    const auto estimate = Data(uid, OutputSizeRole).value<SizePair>();
    EXPECT_NE(estimate, SizePair(5000, 5000));
    EXPECT_GT(estimate.first, 50000U);
    // Even the upper bound at 0.5 Mbit/s must lie below the lower bound found at 2 Mbit/s.
    EXPECT_LT(estimate.second, size.first);
}

// The output size is the output's bitrate range spread over its duration, in bytes.
TEST_F(DataHelperTest, OutputSizeIsTheBitrateRangeOverTheDuration)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    auto item = m_model.GetItemByUid(uid);
    const double seconds = static_cast<double>(item->GetDestinationDuration(true)) / 1000000;
    // The checks below compare differences that grow with the duration; on a clip of nearly no
    // length they would pass without showing anything.
    ASSERT_GT(seconds, 0.5);
    // Puts the bitrate on the item and reads the row afterwards. The preset is fetched afresh and
    // written back, since the row reads the item's own settings.
    auto sizeAt = [&](std::int64_t videoBitrate) {
        TrimmedPreset preset = item->GetTrimmedPreset();
        preset.SetCBR(videoBitrate);
        item->SetTrimmedPreset(preset);
        return Data(uid, OutputSizeRole).value<SizePair>();
    };
    const SizePair at2 = sizeAt(2000000);
    const SizePair at4 = sizeAt(4000000);
    // Two more megabits a second make a quarter megabyte more each second, at both bounds.
    EXPECT_NEAR(static_cast<double>(at4.first - at2.first), 250000 * seconds, 2);
    EXPECT_NEAR(static_cast<double>(at4.second - at2.second), 250000 * seconds, 2);
    const auto [low, high] = item->GetModelItemWithStreams()->EstimateBitrate(
        item->GetTrimmedPreset(), false, item->IsTranscodingFeaturesEstimated(), item->GetDestinationDuration(true));
    // Bits become bytes by the division by 8 and the cast cuts off the fraction: 4000000 bit/s
    // over one second would be 500000 bytes. The audio in the output comes on top through the
    // estimated bounds.
    EXPECT_EQ(at4.first, static_cast<qulonglong>(low * seconds / 8));
    EXPECT_EQ(at4.second, static_cast<qulonglong>(high * seconds / 8));
}

// The source's rate of a file of sound alone, whether its container stores the stream's
// bitrate (MP4) or not (Matroska): the row shows it, not "no audio".
class AudioOnlyRateTest : public MediaListFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(AudioOnlyRateTest, IsTheSoundsRate)
{
    const QString path = QDir(MediaFixture::Folder()).filePath(QStringLiteral("tone.") + QString::fromLatin1(GetParam()));
    QProcess ffmpeg;
    // Makes a four-second tone with the ffmpeg program, which has to be on the path. The file's
    // extension picks the container, so the same sound is written once as MP4 and once as
    // Matroska.
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=4",
                            "-c:a", "aac", "-b:a", "128k", path});
    // waitForFinished is also false when the program could not be started, so a machine without
    // ffmpeg fails here and not later with a puzzling rate.
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    const auto uid = GivenLoadedItem(ioPath::from(path), VideoPreset());
    const QString shown = Data(uid, InputBitrateRole).toString();
    ASSERT_TRUE(shown.endsWith(QStringLiteral(" Kbps"))) << shown.toStdString();
    // The number is cut from the text before the first space, so "130 Kbps" gives 130. The margin
    // of 25 is there because an encoder does not hit its target rate exactly.
    EXPECT_NEAR(shown.section(' ', 0, 0).toInt(), 128, 25) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Containers, AudioOnlyRateTest, ::testing::Values("m4a", "mkv"));

// The icon kind of an item without a picture comes from its file's extension, in any case.
struct IconCase {
    // Becomes the suffix of the test's name, so it has to be unique in the suite and made of
    // characters googletest accepts.
    const char* name;
    const char* fileName;
    MediaFileItemPreviewType expected;
};

class PreviewTypeTest : public MediaListFixture, public ::testing::WithParamInterface<IconCase> {};

TEST_P(PreviewTypeTest, ComesFromTheFileName)
{
    // Files that are not media, so no picture is ever taken from them.
    const QString path = QDir(MediaFixture::Folder()).filePath(QString::fromLatin1(GetParam().fileName));
    // Makes room for the copy, which would fail if the file were still there.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::TextAsMp4), path));
    m_list->AddItem(ioPath::from(path), VideoPreset());
    ASSERT_TRUE(WaitFor([&] { return m_list->GetItemCount() == 1; }));
    const auto uid = m_list->GetUidByIndex(size_t{0});
    // The analysis is expected to fail, so the wait is for any status other than analysing and not
    // for a ready one.
    ASSERT_TRUE(WaitFor([&] { return m_model.GetItemByUid(uid)->GetStatus() != DataItemStatusAnalyzing; }));
    EXPECT_EQ(Data(uid, PreviewTypeRole).toInt(), GetParam().expected);
}

// The rows cover upper case, an extension that is no media type and a name with no extension at
// all; the last two share the same icon.
INSTANTIATE_TEST_SUITE_P(Names, PreviewTypeTest,
                         ::testing::Values(IconCase{"Video", "notes.mkv", VideoIcon},
                                           IconCase{"Audio", "voice.wav", AudioIcon},
                                           IconCase{"AudioMp3", "song.mp3", AudioIcon},
                                           IconCase{"UpperCase", "CLIP.MP4", VideoIcon},
                                           IconCase{"Other", "readme.txt", OtherIcon},
                                           IconCase{"NoExtension", "plain", OtherIcon}),
                         [](const auto& row) { return std::string(row.param.name); });

// The level the row shows, as the item's quality editor would judge its settings.
struct QualityCase {
    // The names describe the cases loosely; the shares in the next field are what the test uses.
    const char* name;
    double ofDefault;  // the video bitrate as a share of what the preset would choose; 0: untouched
    int vbrQuality;    // > 0: VBR with this quality instead
    Converter::Quality expected;
};

class ItemQualityTest : public MediaListFixture, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(ItemQualityTest, FollowsTheBitrateAgainstThePresetsOwn)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    auto item = m_model.GetItemByUid(uid);
    TrimmedPreset preset = item->GetTrimmedPreset();
    // A copy set to the automatic bitrate, so that the estimate tells what would be chosen without
    // a user's setting. The item's own preset is left as it is until the case is applied.
    TrimmedPreset automatic = preset;
    automatic.SetAutoBitrate();
    // The upper bound of the estimate is the reference against which the shares are taken.
    const auto chosen = item->GetModelItemWithStreams()->EstimateBitrate(automatic, true, item->IsTranscodingFeaturesEstimated()).second;
    ASSERT_GT(chosen, 0);
    const auto& c = GetParam();
    // A VBR quality takes precedence over a share, and with both at zero the bitrate stays
    // automatic.
    if (c.vbrQuality > 0) {
        // The quality is stored twice: converted to the core's scale for encoding, and as the
        // user's own figure from 10 to 90 in these cases. Both are set so that they agree.
        preset.SetVBR(Converter::ToCoreVBRQuality(c.vbrQuality));
        preset.SetVBRQuality(c.vbrQuality);
    } else if (c.ofDefault > 0) {
        // With a chosen rate of 2000000, a share of 0.4 gives a constant rate of 800000.
        preset.SetCBR(static_cast<std::int64_t>(chosen * c.ofDefault));
    } else {
        preset.SetAutoBitrate();
    }
    item->SetTrimmedPreset(preset);
    EXPECT_EQ(Data(uid, BitrateQualityRole).toInt(), static_cast<int>(c.expected));
}

// The automatic bitrate is Good by definition of the scale: shares below it lead to Normal and
// Low, shares above it to High and Best.
INSTANTIATE_TEST_SUITE_P(Levels, ItemQualityTest,
                         ::testing::Values(QualityCase{"Quarter", 0.2, 0, Converter::Low},
                                           QualityCase{"Half", 0.4, 0, Converter::Normal},
                                           QualityCase{"Automatic", 0, 0, Converter::Good},
                                           QualityCase{"Double", 1.5, 0, Converter::High},
                                           QualityCase{"Triple", 3, 0, Converter::Best},
                                           QualityCase{"VbrHigh", 0, 90, Converter::High},
                                           QualityCase{"VbrLow", 0, 10, Converter::Low}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DataHelperTest, QualityOfAStillImageIsItsPictureQuality)
{
    const auto uid = GivenLoadedItem(Media::Jpeg, VideoPreset("png", "png"));
    auto item = m_model.GetItemByUid(uid);
    // The item's quality has not been touched here, and the row already has to give a level for
    // it.
    EXPECT_EQ(Data(uid, BitrateQualityRole).toInt(), Converter::High);  // 80 until the user sets one
    TrimmedPreset preset = item->GetTrimmedPreset();
    preset.SetVBR(Converter::ToCoreVBRQuality(40));
    preset.SetVBRQuality(40);
    item->SetTrimmedPreset(preset);
    EXPECT_EQ(Data(uid, BitrateQualityRole).toInt(), Converter::Normal);
    // No item has this uid. The lookup answers Undefined instead of failing.
    EXPECT_EQ(Converter::GetItemQuality(m_model, uid + 1000), Converter::Undefined);
}

TEST_F(MediaListFixture, AnOutputWithoutAudioListsNoTrack)
{
    const auto uid = GivenLoadedItem(Media::MultiTrackMkv, VideoPreset("gif", "gif", ""));
    // Without tracks in the source the empty output list would prove nothing, so their presence is
    // checked first.
    ASSERT_FALSE(m_model.GetItemByUid(uid)->GetAudioStreamsInfo().empty());
    EXPECT_TRUE(Data(uid, OutputAudioStreamListRole).toStringList().isEmpty());
    // The source's tracks stay listed on the input side.
    EXPECT_FALSE(Data(uid, AudioStreamListRole).toStringList().isEmpty());
}

// A GIF and a video at a quality are sized from their codec's measured rate: a GIF's as one
// figure (a bitrate in its settings is ignored, as its encoder does), a quality's as a narrow range.
TEST_F(MediaListFixture, ASizeWithNoRateIsMeasured)
{
    const auto gif = GivenLoadedItem(Media::Mp4, VideoPreset("gif", "gif", ""));
    const SizePair gifSize = Data(gif, OutputSizeRole).value<SizePair>();
    EXPECT_GT(gifSize.first, 0U);
    // Equal bounds are what makes the row's size one figure instead of a range.
    EXPECT_EQ(gifSize.first, gifSize.second);
    const auto uid = GivenLoadedItem(Media::Mp4);
    // The same clip has a size at a plain bitrate first. The preset is then switched to a quality
    // on the same item, so the second reading must come from the new settings.
    EXPECT_GT(Data(uid, OutputSizeRole).value<SizePair>().first, 0U);
    const auto item = m_model.GetItemByUid(uid);
    TrimmedPreset quality = item->GetTrimmedPreset();
    quality.SetVBR(10);
    item->SetTrimmedPreset(quality);
    const SizePair atQuality = Data(uid, OutputSizeRole).value<SizePair>();
    EXPECT_GT(atQuality.first, 0U);
    // The upper bound may exceed the lower by less than a quarter: from 100000 bytes it has to
    // stay under 125000.
    EXPECT_LT(static_cast<double>(atQuality.second), static_cast<double>(atQuality.first) * 1.25);
}

// Whether the row's quality button opens an editor: a picture has its own quality editor, a
// GIF and the join's output have none, and a picture drawn from no picture has nothing to set.
struct AdjustableCase {
    // Used both as the test's suffix and as the printed form of the case.
    const char* name;
    Media source;
    const char* container;
    const char* videoCodec;
    bool adjustable;
};

// googletest finds this by the type's namespace and prints the name with it. Otherwise it would
// dump the bytes of the struct, pointers included, which differ from run to run.
void PrintTo(const AdjustableCase& c, std::ostream* os) { *os << c.name; }

class OutputSizeAdjustableTest : public MediaListFixture, public ::testing::WithParamInterface<AdjustableCase> {};

TEST_P(OutputSizeAdjustableTest, FollowsWhetherTheOutputHasAQualityToSet)
{
    const AdjustableCase& c = GetParam();
    const auto uid = GivenLoadedItem(c.source, VideoPreset(c.container, c.videoCodec, ""));
    // Read before the flag is set, because the flag turns the answer to false whatever the formats
    // are.
    EXPECT_EQ(Data(uid, OutputSizeAdjustableRole).toBool(), c.adjustable);
    // A file converted on arrival keeps its preset's quality.
    m_model.SetAutoConvertFlag(uid, true);
    EXPECT_FALSE(Data(uid, OutputSizeAdjustableRole).toBool());
}

// The same PNG output is adjustable from a picture and not from a sound, so the answer depends on
// the source as well as the format. A video into JPEG counts as a picture with a quality.
INSTANTIATE_TEST_SUITE_P(Outputs, OutputSizeAdjustableTest,
                         ::testing::Values(AdjustableCase{"VideoToVideo", Media::Mp4, "mp4", "h264", true},
                                           AdjustableCase{"PictureToJpeg", Media::Png, "jpg", "mjpeg", true},
                                           AdjustableCase{"VideoToJpeg", Media::Mp4, "jpg", "mjpeg", true},
                                           AdjustableCase{"JpegToPng", Media::Jpeg, "png", "png", true},
                                           AdjustableCase{"SoundToPng", Media::Wav, "png", "png", false},
                                           AdjustableCase{"VideoToGif", Media::Mp4, "gif", "gif", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A copied item's output side is the source's streams as they are kept.
TEST_F(MediaListFixture, ACopyDescribesTheSourcesStreams)
{
    const auto uid = GivenLoadedItem(Media::Mp4, VideoPreset("mp4", "h264", "aac"));
    const auto item = m_model.GetItemByUid(uid);
    // The preset's own 2 Mbit/s shows first, which proves that the change below comes from the
    // item no longer being re-encoded.
    EXPECT_EQ(Data(uid, OutputBitrateRole), QVariant(Util::FormatBitrate(2000000)));
    item->SetTranscodingFeatures(TranscodingFeatureNoReencoding, false);
    EXPECT_EQ(Data(uid, OutputBitrateRole), Data(uid, InputBitrateRole));
    QStringList source = Data(uid, AudioStreamListRole).toStringList();
    // The output list has no such closing entry, so it is dropped before the two are compared.
    source.removeLast();  // the "no audio" choice
    EXPECT_EQ(Data(uid, OutputAudioStreamListRole).toStringList(), source);
    // A bitrate of the user's own is encoded: the output side says so again.
    TrimmedPreset custom = item->GetTrimmedPreset();
    custom.SetCBR(500000);
    // The constant bitrate wins over the copy set above: the output shows 500000 and no longer the
    // source's rate.
    item->SetTrimmedPreset(custom);
    EXPECT_EQ(Data(uid, OutputBitrateRole), QVariant(Util::FormatBitrate(500000)));
}

// A preset that cannot take the item's streams is told on the ready row, with the message
// the conversion would fail with.
Conf::IPresetPtr AudioOnlyPreset()
{
    // Builds by hand the property tree that Preset::Create reads: id, name and extension at the
    // root, and below them a container node with its format name and its streams. No video stream
    // is described, which is what makes the preset one for sound alone.
    Core::Property root;
    root.SetChildT(Conf::IPreset::KEY_ID, std::string("mp3-test"));
    root.SetChildT(Conf::IPreset::KEY_NAME, std::string("mp3 test"));
    root.SetChildT(Conf::IPreset::KEY_EXTENSION, std::string("mp3"));
    // The same key is used on two levels: here it names the node, and inside that node it holds
    // the format's name.
    Core::Property& format = root.GetOrAddChild(Conf::IFormatFile::TAG_CONTAINER);
    format.SetChildT(Conf::IFormatFile::TAG_CONTAINER, std::string("mp3"));
    // An array, so that the streams are elements in order and need no keys of their own.
    Core::Property streams(Conf::IPreset::KEY_STREAMS, Core::Property::Type::Array);
    Core::Property audio;
    audio.SetChildT(Conf::IPreset::KEY_TYPE_ID, Conf::IPreset::STREAM_TYPE_AUDIO);
    // The codec id lies one level deeper than the stream's type, in a codec node that is created
    // on the way.
    audio.GetOrAddChild(Conf::IPreset::KEY_FILTER_AUDIO_CODEC).SetChildT(Conf::IFormatCodec::TAG_CODEC_ID, std::string("mp3"));
    streams.AddChild(audio);
    // The list is complete before it is attached to the format.
    format.SetChild(Conf::IPreset::KEY_STREAMS, streams);
    return Conf::Preset::Create(root);
}

struct MismatchCase {
    const char* name;
    Media media;
    bool audioPreset;  // else a picture preset, or a video preset when picture is false too
    bool picturePreset;
    // The full text expected on the row; an empty one means that the preset can take the item's
    // streams.
    const char* message;
};

class PresetMismatchTest : public MediaListFixture, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(PresetMismatchTest, IsToldBeforeTheConversion)
{
    const auto& row = GetParam();
    // The audio flag is looked at first, so the picture flag counts just when it is false. With
    // both false the fixture's default video preset is used.
    const auto preset = row.audioPreset ? AudioOnlyPreset() : row.picturePreset ? VideoPreset("png", "png") : VideoPreset();
    const auto uid = GivenLoadedItem(row.media, preset);
    EXPECT_EQ(Data(uid, PresetMismatchRole).toString(), QString::fromUtf8(row.message));
}

// Two pairings fail, each with its own message; the other three show that a fitting pair leaves
// the row without one.
INSTANTIATE_TEST_SUITE_P(
    Presets, PresetMismatchTest,
    ::testing::Values(
        MismatchCase{"PictureToAudio", Media::Png, true, false,
                     "Conversion error. Sorry, you cannot convert file without audio stream to audio format."},
        MismatchCase{"SoundToPicture", Media::Mp3, false, true,
                     "Conversion error. Audio files cannot be converted into image formats."},
        MismatchCase{"SoundToAudio", Media::Wav, true, false, ""},
        MismatchCase{"PictureToPicture", Media::Jpeg, false, true, ""},
        MismatchCase{"VideoToVideo", Media::Mp4, false, false, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The output side describes what the conversion writes, not what the source holds.
struct WrittenCase {
    const char* name;
    Media media;
    // Looked for inside the labels without regard to case, so it need not match their spelling.
    const char* sourceCodec;
};

class WrittenAudioTest : public MediaListFixture, public ::testing::WithParamInterface<WrittenCase> {};

TEST_P(WrittenAudioTest, IsTheOutputsCodec)
{
    const auto uid = GivenLoadedItem(GetParam().media, VideoPreset("mp4", "h264", "aac"));
    const QStringList written = Data(uid, OutputAudioStreamListRole).toStringList();
    // One label a track and no closing "No Audio" entry. The exact count also keeps the loop below
    // from passing on an empty list.
    ASSERT_EQ(written.size(), static_cast<int>(m_model.GetItemByUid(uid)->GetAudioStreamsInfo().size()));
    for (const QString& label : written) {
        EXPECT_TRUE(label.contains(QStringLiteral("AAC"))) << label.toStdString();
        EXPECT_FALSE(label.contains(QString::fromLatin1(GetParam().sourceCodec), Qt::CaseInsensitive)) << label.toStdString();
    }
    // The source's own labels stay as they are, for choosing the tracks.
    EXPECT_TRUE(Data(uid, AudioStreamListRole).toStringList().front().contains(QString::fromLatin1(GetParam().sourceCodec),
                                                                                Qt::CaseInsensitive));
}

// Three sources whose codec is not AAC, so a label copied from the source would be caught.
INSTANTIATE_TEST_SUITE_P(Sources, WrittenAudioTest,
                         ::testing::Values(WrittenCase{"Pcm", Media::Wav, "PCM"}, WrittenCase{"Mp3", Media::Avi, "MP3"},
                                           WrittenCase{"Vorbis", Media::Mkv, "VORBIS"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DataHelperTest, AnAudioSourceIntoAVideoFormatIsDescribedByItsAudio)
{
    const auto uid = GivenLoadedItem(Media::Wav, VideoPreset("mp4", "h264", "aac"));
    // A sound file brings no video to encode, so although the preset names h264 the row shows the
    // audio codec, and the resolution is an invalid value instead of 0x0.
    EXPECT_EQ(Data(uid, OutputCodecNameRole).toString(), QStringLiteral("AAC"));
    EXPECT_FALSE(Data(uid, OutputResolutionRole).isValid());
}

TEST_F(DataHelperTest, PreviewIsCopiedFromTheFrame)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    // The frame is read below, so the test stops here if the row has fallen back to an icon.
    ASSERT_EQ(Data(uid, PreviewTypeRole).toInt(), FramePreview);
    const auto frame = m_model.GetItemByUid(uid)->GetPreviewFrame();
    const QPixmap preview = Data(uid, PreviewRole).value<QPixmap>();
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.width(), static_cast<int>(frame.width));
    EXPECT_EQ(preview.height(), static_cast<int>(frame.height));
    // The first pixel as the frame holds it.
    const QColor first = preview.toImage().convertToFormat(QImage::Format_RGBA8888).pixelColor(0, 0);
    EXPECT_EQ(first.red(), frame.pixels[0]);
    EXPECT_EQ(first.green(), frame.pixels[1]);
    EXPECT_EQ(first.blue(), frame.pixels[2]);
}

TEST_F(DataHelperTest, AudioTracksAreLabelledWithTheirLanguages)
{
    const auto uid = GivenLoadedItem(Media::MultiTrackMkv, VideoPreset("mkv"));
    const QStringList audio = Data(uid, AudioStreamListRole).toStringList();
    // Two tracks and the closing choice of none.
    ASSERT_EQ(audio.size(), 3);
    EXPECT_TRUE(audio[0].startsWith(QStringLiteral("English "))) << audio[0].toStdString();
    EXPECT_TRUE(audio[1].startsWith(QStringLiteral("German "))) << audio[1].toStdString();
    EXPECT_EQ(audio[2], QStringLiteral("No Audio"));
    // Until the user chooses, every track that fits the format is converted.
    EXPECT_EQ(Data(uid, SelectedAudioStreamsRole).toList(), (QVariantList{0, 1}));
    EXPECT_TRUE(Data(uid, CompatibleStreamsCountRole).toBool());
    // Both tracks are selected and count as compatible while the limit reads 0, so 0 stands for no
    // limit and not for no tracks.
    EXPECT_EQ(Data(uid, AudioStreamsLimitRole).toLongLong(), 0);
    EXPECT_TRUE(Data(uid, SubtitleManagerRole).value<SubtitlesManager*>() != nullptr);
}

TEST_F(DataHelperTest, ReadingTheCompatibilityRoleChangesNothing)
{
    const auto uid = GivenLoadedItem(Media::MultiTrackMkv, VideoPreset("mkv"));
    auto item = m_model.GetItemByUid(uid);
    // Leaves just the second track on, a state that differs from the default of both tracks.
    item->DisableAllAudioStreams();
    item->EnableAudioStream(item->GetAudioStreamsInfo()[1].streamId);
    MediaFileDataHelper helper(uid, m_model);
    // The role is read several times because a read that switched tracks back on would raise the
    // enabled count from 1 to 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(helper.GetData(CompatibleStreamsCountRole).toBool());
    EXPECT_EQ(item->GetEnabledAudioStreamsInfo().size(), 1U);
    // The stream enabled by its id comes back as position 1.
    EXPECT_EQ(helper.GetData(SelectedAudioStreamsRole).toList(), (QVariantList{1}));
}

TEST_F(DataHelperTest, AnAudioFormatKeepsOnlyTheFirstTrackWhenAdjusted)
{
    // An audio container takes one audio stream.
    const auto uid = GivenLoadedItem(Media::MultiTrackMkv, VideoPreset("mkv"));
    // The preset is changed on the item behind the helper's back, so the helper is told to update
    // before it is asked for the limit.
    m_model.GetItemByUid(uid)->UpdatePreset(VideoPreset("mp3", "h264", "mp3"));
    MediaFileDataHelper helper(uid, m_model);
    helper.Update();
    const auto limit = helper.GetData(AudioStreamsLimitRole).toLongLong();
    // The limit depends on the containers available where the test runs; without a limit of one
    // there is nothing to adjust.
    if (limit != 1)
        GTEST_SKIP() << "no one-track audio container on this machine";
    EXPECT_FALSE(helper.GetData(CompatibleStreamsCountRole).toBool());
    // Changing the format does not drop tracks by itself: both stay selected and are reported as
    // not compatible until the adjustment is asked for.
    EXPECT_EQ(helper.GetData(SelectedAudioStreamsRole).toList().size(), 2);
    EXPECT_TRUE(helper.AdjustAudioStreamsToLimit());
    EXPECT_EQ(helper.GetData(SelectedAudioStreamsRole).toList(), (QVariantList{0}));
    // The result tells whether something was changed, so a second call with one track left answers
    // false.
    EXPECT_FALSE(helper.AdjustAudioStreamsToLimit());
}

TEST_F(DataHelperTest, ChosenAudioTracksAreEnabled)
{
    const auto uid = GivenLoadedItem(Media::MultiTrackMkv, VideoPreset("mkv"));
    MediaFileDataHelper helper(uid, m_model);
    // The choice carries the number of tracks it was made for, here 2, and the chosen positions,
    // here the second track.
    EXPECT_TRUE(helper.SetData(SelectedAudioStreamsRole, QVariant::fromValue(AudioStreamsChoice(2, {1}))));
    EXPECT_EQ(helper.GetData(SelectedAudioStreamsRole).toList(), (QVariantList{1}));
    // A choice made on an item with another number of tracks is refused.
    EXPECT_FALSE(helper.SetData(SelectedAudioStreamsRole, QVariant::fromValue(AudioStreamsChoice(3, {0}))));
    EXPECT_EQ(helper.GetData(SelectedAudioStreamsRole).toList(), (QVariantList{1}));
    // No audio is fine for a video output.
    EXPECT_TRUE(helper.SetData(SelectedAudioStreamsRole, QVariant::fromValue(AudioStreamsChoice(2, {}))));
    EXPECT_TRUE(helper.GetData(SelectedAudioStreamsRole).toList().isEmpty());
    // Once the user chose, the compatibility read no longer brings every track back.
    EXPECT_FALSE(helper.AdjustAudioStreamsToLimit());
    EXPECT_TRUE(helper.GetData(SelectedAudioStreamsRole).toList().isEmpty());
}

TEST_F(DataHelperTest, NoAudioIsRefusedForAnAudioOnlySource)
{
    const auto uid = GivenLoadedItem(Media::Mp3, VideoPreset("mkv"));
    MediaFileDataHelper helper(uid, m_model);
    // The same empty choice is accepted for a video above. Here sound is what the source has to
    // convert, so it is refused and the track stays selected.
    EXPECT_FALSE(helper.SetData(SelectedAudioStreamsRole, QVariant::fromValue(AudioStreamsChoice(1, {}))));
    EXPECT_EQ(helper.GetData(SelectedAudioStreamsRole).toList(), (QVariantList{0}));
}

struct NameRow {
    const char* name;
    // The text as the user would enter it in the row, with or without an extension.
    const char* typed;
    bool accepted;
};

class OutputNameTest : public MediaListFixture, public ::testing::WithParamInterface<NameRow> {};

TEST_P(OutputNameTest, ANameStaysOneFileInTheOutputFolder)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    const auto item = m_model.GetItemByUid(uid);
    // Kept for both outcomes: the folder must stay the same when a name is accepted, and the whole
    // path when it is refused.
    const ioPath before = item->GetOutputPath();
    MediaFileDataHelper helper(uid, m_model);
    EXPECT_EQ(helper.SetData(OutputFileNameRole, QString::fromUtf8(GetParam().typed)), GetParam().accepted);
    const ioPath after = item->GetOutputPath();
    EXPECT_EQ(after.parent_path(), before.parent_path());
    if (GetParam().accepted)
        EXPECT_EQ(after.filename().utf8string(), std::string(GetParam().typed).find('.') == std::string::npos
                                                     ? std::string(GetParam().typed) + ".mp4"
                                                     : std::string(GetParam().typed));
    else
        EXPECT_EQ(after, before);
}

// Refused are names with a folder part, the parent folder itself and an empty name.
INSTANTIATE_TEST_SUITE_P(Names, OutputNameTest,
                         ::testing::Values(NameRow{"Plain", "holiday.mkv", true}, NameRow{"WithoutExtension", "holiday", true},
                                           NameRow{"ParentFolder", "../escape.mp4", false},
                                           NameRow{"SubFolder", "a/b.mp4", false}, NameRow{"DotDot", "..", false},
                                           NameRow{"Empty", "", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DataHelperTest, TheOutputNeverReplacesTheSource)
{
    // With the output beside the source, the source's own file name would point the output at the
    // source file.
    m_model.SetDestinationTheSameAsSource(true);
    const auto uid = GivenLoadedItem(Media::Mp4);
    const auto item = m_model.GetItemByUid(uid);
    const ioPath before = item->GetOutputPath();
    MediaFileDataHelper helper(uid, m_model);
    // The name is a valid one without a folder part, so the refusal comes from the clash with the
    // source.
    EXPECT_FALSE(helper.SetData(OutputFileNameRole, QString::fromStdString(item->GetSourcePath().filename().utf8string())));
    EXPECT_EQ(item->GetOutputPath(), before);
    // An invalid value turns into an empty string and is refused like an empty name.
    EXPECT_FALSE(helper.SetData(OutputFileNameRole, QVariant()));
}

TEST_F(DataHelperTest, NormalisingTheVolumeClearsTheLowVolumeWarning)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    auto item = m_model.GetItemByUid(uid);
    // Set by hand, so the test does not depend on how loud the clip is.
    item->SetLowVolume(true);
    EXPECT_TRUE(Data(uid, LowVolumeRole).toBool());
    item->GetAudioEditStreams().front()->AddSettings(std::make_shared<Proc::SettingsFilterAudioVolume>(1.0, true));
    // Nothing here clears the item's flag: the answer takes the stream's volume settings into
    // account at the time of reading, so adding the setting is enough to end the warning.
    EXPECT_FALSE(Data(uid, LowVolumeRole).toBool());
    EXPECT_TRUE(Data(uid, HasAudioEffectsRole).toBool());
}

TEST_F(DataHelperTest, FlushingRebuildsTheLabelsAndTellsTheEngine)
{
    const auto uid = GivenLoadedItem(Media::Mp4);
    MediaFileDataHelper helper(uid, m_model);
    // A new helper has not built its labels yet. They are cached, so this list is empty until a
    // flush or an update fills it, while the track selection can be read without that.
    EXPECT_TRUE(helper.GetData(AudioStreamListRole).toStringList().isEmpty());
    // This role acts as a command: the value is not used, so an empty one will do.
    EXPECT_TRUE(helper.SetData(FlushLocaleCachesRole, QVariant()));
    // One track and the "No Audio" choice.
    EXPECT_EQ(helper.GetData(AudioStreamListRole).toStringList().size(), 2);
}

}  // namespace
}  // namespace Tavrin::Test
