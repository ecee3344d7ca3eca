// The pieces of the one-item jobs that hold rules of their own: the snapshot dialog's
// filters, the subtitle file name, the lossless save job's type, rotation and name.
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/SingleItemJobs/LosslessSaveJob.h"
#include "src/Applications/Ostrane/SingleItemJobs/Snapshot.h"
#include "src/Applications/Ostrane/SingleItemJobs/SubtitleTrackFile.h"
#include "support/MediaFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

// The expected entries of the file dialog filter. They are compared character for character with
// what GetExtFilter returns, so the spelling here has to stay the same as there.
const QString kBmp = "Standart Windows Bitmap (*.bmp)";
const QString kJpg = "Joint Photographic Expert Group (*.jpg)";
const QString kPng = "Portable Network Graphics (*.png)";
const QString kTiff = "Tagget-image File (*.tiff)";
const QString kAll = "All files (*.*)";

// The extension is given without a dot, and the filters are listed in the order they must appear.
struct FilterRow {
    const char* name;
    QString extension;
    QStringList filters;
};

class SnapshotFilter : public testing::TestWithParam<FilterRow> {};

TEST_P(SnapshotFilter, PutsTheExactExtensionFirstAndTheRestInKeyOrder)
{
    // The filters are joined with two semicolons, the separator Qt file dialogs expect, and the
    // whole string is compared, so a missing, extra or misplaced entry fails.
    EXPECT_EQ(Converter::Snapshot::GetExtFilter(GetParam().extension), GetParam().filters.join(";;"));
}

// Key order is bmp, jpg, png, tiff, with the entry for all files last. For png that entry moves to
// the front and the others keep their order. The match is case-sensitive: JPG finds nothing and
// gives the same list as the unknown gif.
INSTANTIATE_TEST_SUITE_P(Rows, SnapshotFilter,
                         testing::Values(FilterRow{"Png", "png", {kPng, kBmp, kJpg, kTiff, kAll}},
                                         FilterRow{"Tiff", "tiff", {kTiff, kBmp, kJpg, kPng, kAll}},
                                         FilterRow{"Bmp", "bmp", {kBmp, kJpg, kPng, kTiff, kAll}},
                                         FilterRow{"UpperCaseJpg", "JPG", {kBmp, kJpg, kPng, kTiff, kAll}},
                                         FilterRow{"Unknown", "gif", {kBmp, kJpg, kPng, kTiff, kAll}}),
                         [](const auto& row) { return std::string(row.param.name); });

// The two titles and the codec name go in; the expected file name is relative to the output
// folder.
struct SubtitleNameRow {
    const char* name;
    std::string itemTitle, trackTitle, codec;
    const char* file;  // empty: nothing is written
};

class SubtitleFileName : public testing::TestWithParam<SubtitleNameRow> {};

TEST_P(SubtitleFileName, IsTheItemNameTheTrackTitleAndTheFormat)
{
    const auto path = SubtitleTrackFilePath(ioPath::from(QString("/out")), GetParam().itemTitle, GetParam().trackTitle,
                                            GetParam().codec);
    // Codecs without a text file format yield no path at all, so the test ends here, before the
    // path is dereferenced.
    if (QString(GetParam().file).isEmpty()) {
        EXPECT_FALSE(path);
        return;
    }
    // Must be an ASSERT, since the next line dereferences the path.
    ASSERT_TRUE(path);
    EXPECT_EQ(path->toQString(), QString("/out/") + GetParam().file);
}

// Three codec names share the srt extension, while ass and ssa keep their own. The item title
// loses what follows its last dot, as a file name would lose its extension. In the track title,
// "../x/y" becomes "__x_y": the two dots turn into one underscore and each slash into another, so
// the file stays directly in the output folder. A tab or line break is replaced in the same way.
INSTANTIATE_TEST_SUITE_P(
    Rows, SubtitleFileName,
    testing::Values(SubtitleNameRow{"SubRip", "Movie", "eng", "subrip", "Movie_eng.srt"},
                    SubtitleNameRow{"Srt", "Movie", "eng", "srt", "Movie_eng.srt"},
                    SubtitleNameRow{"Text", "Movie", "eng", "text", "Movie_eng.srt"},
                    SubtitleNameRow{"Ass", "Movie", "eng", "ass", "Movie_eng.ass"},
                    SubtitleNameRow{"Ssa", "Movie", "eng", "ssa", "Movie_eng.ssa"},
                    SubtitleNameRow{"SeveralDotsLoseOnlyTheLast", "a.b.c", "eng", "subrip", "a.b_eng.srt"},
                    SubtitleNameRow{"NoTitle", "Movie", "", "subrip", "Movie_.srt"},
                    SubtitleNameRow{"TitleWithSeparators", "Movie", "../x/y", "subrip", "Movie___x_y.srt"},
                    SubtitleNameRow{"ControlCharacters", "Movie", "e\tn\ng", "subrip", "Movie_e_n_g.srt"},
                    SubtitleNameRow{"MovText", "Movie", "eng", "mov_text", ""},
                    SubtitleNameRow{"PictureSubtitles", "Movie", "eng", "dvd_subtitle", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Links the tool that asked for the save to the job type and to whether the result is exported at
// the end.
struct LosslessRow {
    const char* name;
    std::string tab;
    Converter::SingleItemJobType type;
    bool exports;
};

class LosslessSaveJobType : public testing::TestWithParam<LosslessRow> {};

// The answers depend on the requester tab alone: no item has been prepared when they are asked
// for.
TEST_P(LosslessSaveJobType, FollowsTheToolThatAskedForIt)
{
    Converter::LosslessSaveJob job;
    job.SetRequesterTab(GetParam().tab);
    EXPECT_EQ(job.Type(), GetParam().type);
    EXPECT_EQ(job.NeedToExportOnFinish(), GetParam().exports);
}

// Only the rotation exports its result on finishing. Crop is a known tool without a lossless job,
// so it gets the type None.
INSTANTIATE_TEST_SUITE_P(Rows, LosslessSaveJobType,
                         testing::Values(LosslessRow{"Trim", GUI_EFFECT_TRIM, Converter::SingleItemJobTypeLosslessCut, false},
                                         LosslessRow{"Rotate", GUI_EFFECT_ROTATE, Converter::SingleItemJobTypeLosslessRotate, true},
                                         LosslessRow{"Crop", GUI_EFFECT_CROP, Converter::SingleItemJobTypeNone, false},
                                         LosslessRow{"None", "", Converter::SingleItemJobTypeNone, false}),
                         [](const auto& row) { return std::string(row.param.name); });

class LosslessSavePreparation : public testing::Test {
public:
    // A real clip with its streams read, which the rotation test needs in order to attach a
    // setting to the first video stream. The output goes to the temporary folder.
    std::shared_ptr<DataItem> GivenItem()
    {
        auto item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(Media::Mp4)), VideoPreset());
        item->ExtractStreamsInfo();
        item->SetOutputPath(ioPath::from(m_dir.filePath("clip.mp4")));
        return item;
    }
    // Returns the rotation stored in the stream metadata, or an empty string if either the
    // metadata or the tag is absent. The settings are held in a local because the metadata pointer
    // points into them.
    static std::string Rotation(const DataItem& item)
    {
        const Core::Property codec = item.GetTrimmedPreset().GetVideoSettings();
        const Core::Property* metadata = codec.FindChild(Conf::IFormatCodec::TAG_STREAM_METADATA);
        if (!metadata || !metadata->ChildExists(Conf::IFormatFile::TAG_ROTATION))
            return {};
        return metadata->GetChildT<std::string>(Conf::IFormatFile::TAG_ROTATION);
    }

    // Deletes the folder and its contents when the fixture is destroyed, after each test.
    QTemporaryDir m_dir;
};

TEST_F(LosslessSavePreparation, ARotationTravelsAsStreamMetadataOfACopyNamedSingle)
{
    const auto item = GivenItem();
    ASSERT_FALSE(item->GetVideoEditStreams().empty());
    // Stored under the same tool name that the job is given as its requester below.
    item->GetVideoEditStreams()[0]->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(270), GUI_EFFECT_ROTATE);
    Converter::LosslessSaveJob job;
    job.SetRequesterTab(GUI_EFFECT_ROTATE);
    const auto prepared = job.PrepareItem(item);
    // Compares the pointers: the job must hand back another item, so that the rotation and the new
    // name do not reach the one in the list.
    EXPECT_NE(prepared, item);
    EXPECT_EQ(Rotation(*prepared), "270");
    EXPECT_EQ(Rotation(*item), "") << "the list's item is left as it was";
    // The folder of the output path is kept; only clip.mp4 is replaced, by a name without an
    // extension.
    EXPECT_EQ(prepared->GetOutputPath().toQString(), m_dir.filePath("Single clip"));
}

TEST_F(LosslessSavePreparation, NoRotationLeavesTheStreamMetadataAlone)
{
    const auto item = GivenItem();
    Converter::LosslessSaveJob job;
    job.SetRequesterTab(GUI_EFFECT_TRIM);
    const auto prepared = job.PrepareItem(item);
    // Compares the whole presets instead of using Rotation(), so any other change made by the
    // preparation would be noticed too.
    EXPECT_EQ(prepared->GetTrimmedPreset(), item->GetTrimmedPreset());
}

}  // namespace
}  // namespace Tavrin::Test
