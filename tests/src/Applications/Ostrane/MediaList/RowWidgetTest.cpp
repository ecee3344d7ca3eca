/*
 * Tests one list row, from its widgets up to the whole list. The first tests put roles into a
 * plain item model, call Update on the row and read its child widgets by object name, so those
 * names are part of what is tested. Later ones compare the columns of several rows, a page built
 * in steps with one built at once, and the events a refresh causes. The last ones run real media
 * files through the engine, the list model and the delegate, including the subtitle panel. Style
 * sheets set on the application are shared by all tests and must be cleared again.
 */
#include "MediaListFixture.h"

#include "Gui/ComboBoxButton.h"
#include "Gui/DropDownButton.h"
#include "Gui/ExtendedLabel.h"
#include "Gui/IconButton.h"
#include "Gui/TailDotsLabel.h"
#include "src/Applications/Ostrane/MediaFileDataHelper.h"
#include "src/Applications/Ostrane/MediaListResources.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "Items/Details/ItemViewProxy.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Subtitles/Details/ItemPanel.h"
#include "Transcoder/Runner/TranscoderMediatorProxy.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForMediaStreams.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForSubtitleStreams.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemDelegate.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/StatusWidget.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QApplication>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <map>

namespace Tavrin::Test {
namespace {

// One row's roles in a plain item model, so the row can be tested without an engine.
class RowFixture : public ::testing::Test {
protected:
    // Sets just enough for a row to exist. The uid 7 comes back in the rename request that
    // ButtonsSendTheirRequests checks.
    void SetUp() override
    {
        // Done before any role is set, as the roles carry the application's own types inside a
        // QVariant.
        RegisterMediaListMetaTypes();
        m_model.appendRow(new QStandardItem);
        Set(ItemUidRole, 7U);
        Set(ItemStateRole, QVariant::fromValue(Normal));
        Set(TitleRole, QStringLiteral("holiday"));
    }

    // The baseline of most tests here: a ready MP4 that becomes an MKV. Tests call it first and
    // then overwrite single roles, so a change to a value here changes the texts that other tests
    // expect.
    void GivenReadyVideo()
    {
        Set(StatusRole, QVariant::fromValue(DataItemStatusReady));
        // Microseconds, one short of a minute. The row must show 00:00:59, which proves that the
        // time is cut and not rounded up.
        Set(DurationRole, QVariant::fromValue<qlonglong>(59999999));
        // Shown as "1.5 MB", so sizes are counted in steps of 1000 and not of 1024.
        Set(InputSizeRole, QVariant::fromValue<qlonglong>(1500000));
        Set(InputContainerNameRole, QStringLiteral("mp4"));
        Set(OutputContainerNameRole, QStringLiteral("mkv"));
        Set(OutputFileNameRole, QStringLiteral("holiday.mkv"));
        // The last entry of a stream list is the choice of no stream. A list with that entry alone
        // therefore means that the file has no such stream.
        Set(VideoStreamListRole, QStringList{QStringLiteral("H.264 160x120"), QStringLiteral("No Video")});
        Set(AudioStreamListRole, QStringList{QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("No Audio")});
        // Positions in the audio list above: 0 and 1 select both tracks, which gives the button
        // text "(2) English, German".
        Set(SelectedAudioStreamsRole, QVariantList{0, 1});
        // Zero stands for no limit here. A role without a value is something else and disables the
        // chooser, as ALimitOfZeroLeavesTheChooserOpen shows.
        Set(AudioStreamsLimitRole, QVariant::fromValue<qlonglong>(0));
        Set(CompatibleStreamsCountRole, true);
        Set(ProcessingErrorRole, 0);
        Set(ItemSelectedRole, true);
        // Low and high bound of the expected size. Equal bounds are an exact size and are shown
        // without the "~".
        Set(OutputSizeRole, QVariant::fromValue(SizePair(1200000, 1200000)));
        Set(OutputSizeAdjustableRole, true);
        Set(InputResolutionRole, QStringLiteral("160x120"));
        Set(OutputResolutionRole, QStringLiteral("160x120"));
        Set(InputCodecNameRole, QStringLiteral("H.264"));
        Set(OutputCodecNameRole, QStringLiteral("H.265"));
        Set(PreviewTypeRole, QVariant::fromValue(VideoIcon));
        Set(ProgressRole, 0);
    }

    // Changes the model only. Tests call Row() or Update() afterwards before they read the
    // widgets.
    void Set(int role, const QVariant& value) { m_model.item(0)->setData(value, role); }

    // Makes the row on the first call and refreshes it on every call. The first call therefore
    // builds it from the roles set so far, and later calls return the same widget with new
    // content.
    DataItemWidget& Row()
    {
        if (!m_row) {
            m_row = std::make_unique<DataItemWidget>(m_model.index(0, 0));
            m_row->resize(1000, 96);
            m_row->show();
        }
        m_row->Update();
        return *m_row;
    }

    QStandardItemModel m_model;
    // Declared after the model, so the row is destroyed while the model it reads still exists.
    std::unique_ptr<DataItemWidget> m_row;
};

TEST_F(RowFixture, AnAnalysedItemShowsOnlyTheLoadingPage)
{
    Set(StatusRole, QVariant::fromValue(DataItemStatusAnalyzing));
    auto& row = Row();
    // Simple mode is the loading page; the main page with the file's details is not up while the
    // item is analysed.
    EXPECT_TRUE(row.IsSimpleMode());
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("loadingLabel"))->text(), QStringLiteral("Loading file:"));
    EXPECT_EQ(row.findChild<Gui::ExtendedLabel*>(QStringLiteral("loadingFileName"))->GetOriginalText(),
              QStringLiteral("holiday"));
    // An item without a title has no name to load, and the page says so instead of showing an
    // empty line.
    Set(TitleRole, QVariant());
    row.Update();
    EXPECT_EQ(row.findChild<Gui::ExtendedLabel*>(QStringLiteral("loadingFileName"))->GetOriginalText(),
              QStringLiteral("File not found"));
}

TEST_F(RowFixture, AReadyItemShowsItsFileInformation)
{
    GivenReadyVideo();
    auto& row = Row();
    EXPECT_FALSE(row.IsSimpleMode());
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("durationLabel"))->text(), QStringLiteral("00:00:59"));
    EXPECT_EQ(row.findChild<Gui::ExtendedLabel*>(QStringLiteral("inputFileName"))->GetOriginalText(), QStringLiteral("holiday"));
    EXPECT_EQ(row.findChild<GUI::TailDotsLabel*>(QStringLiteral("outputFileName"))->GetOriginalText(),
              QStringLiteral("holiday.mkv"));
    EXPECT_EQ(row.findChild<Gui::ExtendedLabel*>(QStringLiteral("inputFileSize"))->GetOriginalText(), QStringLiteral("1.5 MB"));
    EXPECT_EQ(row.findChild<Gui::ExtendedLabel*>(QStringLiteral("inputFileResolution"))->GetOriginalText(),
              QStringLiteral("160x120"));
    EXPECT_EQ(row.findChild<Gui::ExtendedLabel*>(QStringLiteral("outputFileContainer"))->GetOriginalText(),
              QStringLiteral("MKV · H.265"));
    EXPECT_EQ(row.findChild<GUI::ComboBoxButton*>(QStringLiteral("outputQualityWidget"))->GetButtonText(),
              QStringLiteral("Compress file (1.2 MB)"));
    EXPECT_EQ(row.findChild<ComboBoxForMediaStreams*>(QStringLiteral("audioStreamsWidget"))->GetButtonText(),
              QStringLiteral("(2) English, German"));
    // The hint is matched letter by letter by the style sheet selectors, so its spelling has to
    // stay as it is in both places.
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("inputFileContainerIcon"))->property("styleHint").toString(),
              QStringLiteral("videContainer"));
    EXPECT_TRUE(row.findChild<QCheckBox*>(QStringLiteral("selectItemCheckBox"))->isChecked());
    EXPECT_TRUE(row.findChild<QPushButton*>(QStringLiteral("playButton"))->isVisible());
}

TEST_F(RowFixture, ARangeOfSizesShowsTheHighBoundApproximately)
{
    GivenReadyVideo();
    // The bounds differ, so the size is only an estimate: the high one, 2400000, is shown as "~2.4
    // MB" and the low one does not appear.
    Set(OutputSizeRole, QVariant::fromValue(SizePair(1000000, 2400000)));
    EXPECT_EQ(Row().findChild<GUI::ComboBoxButton*>(QStringLiteral("outputQualityWidget"))->GetButtonText(),
              QStringLiteral("Compress file (~2.4 MB)"));
    // A guess with no lower bound: an output whose size cannot be told beforehand.
    Set(OutputSizeRole, QVariant::fromValue(SizePair(0, 2400000)));
    EXPECT_EQ(Row().findChild<GUI::ComboBoxButton*>(QStringLiteral("outputQualityWidget"))->GetButtonText(),
              QStringLiteral("Compress file (~)"));
    // The size role still holds the pair with the zero low bound, yet a picture output shows no
    // size at all, not even the "~".
    Set(OutputContainerNameRole, QStringLiteral("png"));
    EXPECT_EQ(Row().findChild<GUI::ComboBoxButton*>(QStringLiteral("outputQualityWidget"))->GetButtonText(),
              QStringLiteral("Compress file"));
    EXPECT_EQ(Row().findChild<QLabel*>(QStringLiteral("outputFileResolutionIcon"))->property("styleHint").toString(),
              QStringLiteral("imageResolution"));
}

TEST_F(RowFixture, ConvertingShowsProgressAndTouchesNothingElse)
{
    GivenReadyVideo();
    auto& row = Row();
    // The title changes together with the status and the progress. The name label must keep
    // "holiday", because a converting row refreshes only its progress and status.
    Set(StatusRole, QVariant::fromValue(DataItemStatusConverting));
    Set(ProgressRole, 42);
    Set(TitleRole, QStringLiteral("renamed meanwhile"));
    row.Update();
    auto* progress = row.findChild<QProgressBar*>(QStringLiteral("conversionProgress"));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->value(), 42);
    EXPECT_EQ(progress->toolTip(), QStringLiteral("42%"));
    auto* status = row.findChild<Converter::StatusWidget*>(QStringLiteral("statusWidget"));
    EXPECT_EQ(status->GetText(), QStringLiteral("Converting..."));
    EXPECT_EQ(status->property("statusMessageStyle").toString(), QStringLiteral("processing"));
    EXPECT_EQ(row.findChild<Gui::ExtendedLabel*>(QStringLiteral("inputFileName"))->GetOriginalText(), QStringLiteral("holiday"));
    // A paused batch's row says so, and goes on converting after the resume.
    Set(BatchPausedRole, true);
    row.Update();
    EXPECT_EQ(status->GetText(), QStringLiteral("Paused"));
    EXPECT_TRUE(progress->isVisible());
    // Resuming sets no new status: the item stayed in the converting state all along, and only the
    // pause flag changed the text.
    Set(BatchPausedRole, false);
    row.Update();
    EXPECT_EQ(status->GetText(), QStringLiteral("Converting..."));
    Set(StatusRole, QVariant::fromValue(DataItemStatusFinished));
    row.Update();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(status->GetText(), QStringLiteral("Finished"));
    EXPECT_EQ(status->property("statusMessageStyle").toString(), QStringLiteral("success"));
}

// A preset that cannot take the item's streams marks the row that the next CONVERT would
// convert, a fresh one or one still showing the last batch's "Finished"; a click tells why.
class PresetMismatchTest : public RowFixture, public ::testing::WithParamInterface<DataItemStatus> {};

// Runs once for a ready item and once for a finished one, and both must show the mismatch in place
// of their usual status.
TEST_P(PresetMismatchTest, APresetThatDoesNotFitMarksTheRow)
{
    GivenReadyVideo();
    Set(StatusRole, QVariant::fromValue(GetParam()));
    const QString why = QStringLiteral("Conversion error. Audio files cannot be converted into image formats.");
    Set(PresetMismatchRole, why);
    auto& row = Row();
    row.Update();
    auto* status = row.findChild<Converter::StatusWidget*>(QStringLiteral("statusWidget"));
    EXPECT_EQ(status->GetText(), QStringLiteral("Preset does not fit"));
    EXPECT_EQ(status->GetMode(), Converter::StatusWidget::Error);
    QString shown;
    // The click on the status opens a modal message box and does not return until the box is
    // closed. This timer goes on firing inside the box's own event loop, reads the text and closes
    // the box. Without it the test would hang.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Null until the box is up, so early ticks do nothing and a later one finds it.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(10);
    status->GetUI().statusButton->click();
    EXPECT_EQ(shown, why);

    // An empty text means that the preset fits again, and the next refresh must take the error
    // mark away.
    Set(PresetMismatchRole, QString());
    row.Update();
    EXPECT_NE(status->GetMode(), Converter::StatusWidget::Error);
    EXPECT_NE(status->GetText(), QStringLiteral("Preset does not fit"));
}

INSTANTIATE_TEST_SUITE_P(Rows, PresetMismatchTest, ::testing::Values(DataItemStatusReady, DataItemStatusFinished),
                         [](const ::testing::TestParamInfo<DataItemStatus>& row) {
                             // Gives the two runs readable names in the test output instead of
                             // numbers.
                             return std::string(row.param == DataItemStatusReady ? "Fresh" : "FinishedBefore");
                         });

// One case of the lock table: what the item is, and which of its controls must then be usable.
struct LockRow {
    const char* name;
    // The number of a DataItemStatus, cast back in the test. The rows below use 1 for a ready item
    // and 5, 6 and 7 for the three that cannot be read.
    int status;
    const char* input;
    bool hasVideo;
    bool hasAudio;
    // Whether the edit button must be enabled; the field after it says the same of the play
    // button. They are separate because some sources can be played but not edited.
    bool editEnabled;
    bool playEnabled;
};

class LockTest : public RowFixture, public ::testing::WithParamInterface<LockRow> {};

// Builds the row afresh for each case, with the status and the streams already set, so the locks
// are those of the first build and not left from an earlier state.
TEST_P(LockTest, ControlsFollowStatusAndSourceKind)
{
    GivenReadyVideo();
    const auto& p = GetParam();
    Set(StatusRole, QVariant::fromValue(static_cast<DataItemStatus>(p.status)));
    Set(InputContainerNameRole, QString::fromLatin1(p.input));
    // A file without video still has a list with the "No Video" entry, as the real lists do,
    // rather than an empty one.
    Set(VideoStreamListRole, p.hasVideo ? QStringList{QStringLiteral("v"), QStringLiteral("No Video")}
                                        : QStringList{QStringLiteral("No Video")});
    Set(AudioStreamListRole, p.hasAudio ? QStringList{QStringLiteral("a"), QStringLiteral("No Audio")}
                                        : QStringList{QStringLiteral("No Audio")});
    auto& row = Row();
    EXPECT_EQ(row.findChild<GUI::IconButton*>(QStringLiteral("editItemButton"))->isEnabled(), p.editEnabled);
    EXPECT_EQ(row.findChild<QPushButton*>(QStringLiteral("playButton"))->isEnabled(), p.playEnabled);
    // Worked out from the case instead of being listed in it. ReadyVideo has audio and a good
    // status, so the chooser is enabled; Damaged has audio too, but its status locks it;
    // StillImageToVideo has no audio, so the status does not matter.
    EXPECT_EQ(row.findChild<ComboBoxForMediaStreams*>(QStringLiteral("audioStreamsWidget"))->isEnabled(),
              p.hasAudio && p.status != DataItemStatusCannotOpen && p.status != DataItemStatusDamaged &&
                  p.status != DataItemStatusProtected);
}

// The three unreadable states lock both buttons. With a ready status the play button stays on and
// only editing depends on the source: a PNG, a GIF without video and an MP3 without audio cannot
// be edited, while an MP3 with audio can.
INSTANTIATE_TEST_SUITE_P(
    Locks, LockTest,
    ::testing::Values(LockRow{"ReadyVideo", 1, "mp4", true, true, true, true},
                      LockRow{"CannotOpen", 5, "mp4", true, true, false, false},
                      LockRow{"Damaged", 6, "mp4", true, true, false, false},
                      LockRow{"Protected", 7, "mp4", true, true, false, false},
                      LockRow{"StillImageToVideo", 1, "png", true, false, false, true},
                      LockRow{"GifWithoutVideo", 1, "gif", false, false, false, true},
                      LockRow{"AudioContainerWithoutAudio", 1, "mp3", false, false, false, true},
                      LockRow{"AudioFile", 1, "mp3", false, true, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

// A part of a joined file stays visible but its check box is locked. The row of the joined file
// itself hides completely.
TEST_F(RowFixture, AJoinedPartCannotBeUnchecked)
{
    GivenReadyVideo();
    Set(ItemStateRole, QVariant::fromValue(JoinedPart));
    EXPECT_FALSE(Row().findChild<QCheckBox*>(QStringLiteral("selectItemCheckBox"))->isEnabled());
    Set(ItemStateRole, QVariant::fromValue(JoinedFile));
    // Called for its refresh alone; the result is read from m_row.
    Row();
    EXPECT_FALSE(m_row->isVisible());
}

TEST_F(RowFixture, OnlyTheUsersClickOnTheCheckBoxIsAnEdit)
{
    GivenReadyVideo();
    auto& row = Row();
    QSignalSpy edited(&row, &DataItemWidget::DataEdited);
    // A change that comes from the model. The refresh moves the check box but must not report an
    // edit, or the row would send the model's own value back to it.
    Set(ItemSelectedRole, false);
    row.Update();
    auto* box = row.findChild<QCheckBox*>(QStringLiteral("selectItemCheckBox"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(edited.count(), 0);
    // The box is unchecked at this point, so the click checks it and the edit carries true.
    box->click();
    ASSERT_EQ(edited.count(), 1);
    // The third argument of the signal names the role that was edited and the second holds the new
    // value.
    EXPECT_EQ(edited[0][2].toInt(), static_cast<int>(ItemSelectedRole));
    EXPECT_TRUE(edited[0][1].toBool());
}

TEST_F(RowFixture, AudioChoiceGoesOutWithTheTrackCount)
{
    GivenReadyVideo();
    auto& row = Row();
    QSignalSpy edited(&row, &DataItemWidget::DataEdited);
    // Calls the slot directly, as if only the second track, German, had been picked.
    row.OnAudioStreamCurrentIndexesChanged({1});
    ASSERT_EQ(edited.count(), 1);
    const auto choice = edited[0][1].value<AudioStreamsChoice>();
    // The count is 2 although the list has three entries, so "No Audio" is not counted as a track.
    EXPECT_EQ(choice.first, 2U);
    EXPECT_EQ(choice.second, QVector<int>{1});
    // A refresh that fills the chooser sends nothing.
    row.Update();
    EXPECT_EQ(edited.count(), 1);
}

TEST_F(RowFixture, ALimitOfZeroLeavesTheChooserOpen)
{
    GivenReadyVideo();
    Set(AudioStreamsLimitRole, QVariant::fromValue<qlonglong>(0));
    EXPECT_TRUE(Row().findChild<ComboBoxForMediaStreams*>(QStringLiteral("audioStreamsWidget"))->isEnabled());
    // An invalid variant, as opposed to the zero above: the limit is not known, and the chooser is
    // closed.
    Set(AudioStreamsLimitRole, QVariant());
    EXPECT_FALSE(Row().findChild<ComboBoxForMediaStreams*>(QStringLiteral("audioStreamsWidget"))->isEnabled());
}

TEST_F(RowFixture, AQuietReadyItemWarnsOfLowVolume)
{
    GivenReadyVideo();
    Set(LowVolumeRole, true);
    auto& row = Row();
    auto* status = row.findChild<Converter::StatusWidget*>(QStringLiteral("statusWidget"));
    EXPECT_EQ(status->GetMode(), Converter::StatusWidget::Warning);
    EXPECT_EQ(status->GetText(), QStringLiteral("Low volume"));
    // The warning must go away again with the flag, leaving a ready item with the default mode and
    // no text.
    Set(LowVolumeRole, false);
    row.Update();
    EXPECT_EQ(status->GetMode(), Converter::StatusWidget::Default);
    EXPECT_TRUE(status->GetText().isEmpty());
}

// Each button is tied to its own signal. The spies are made before the first click, so a request
// sent by the wrong button would show in the counts.
TEST_F(RowFixture, ButtonsSendTheirRequests)
{
    GivenReadyVideo();
    auto& row = Row();
    QSignalSpy rename(&row, &DataItemWidget::OutputPathEditorRequested);
    QSignalSpy selected(&row, &DataItemWidget::ItemSelectionChanged);
    QSignalSpy player(&row, &DataItemWidget::ShowPlayer);
    QSignalSpy removed(&row, &DataItemWidget::ItemAboutToRemove);
    QSignalSpy quality(&row, &DataItemWidget::ItemQualityEditorRequested);
    row.findChild<GUI::DropDownButton*>(QStringLiteral("outputFileNameEditButton"))->click();
    ASSERT_EQ(rename.count(), 1);
    EXPECT_EQ(rename[0][0].toUInt(), 7U);
    row.findChild<QPushButton*>(QStringLiteral("playButton"))->click();
    EXPECT_EQ(player.count(), 1);
    row.findChild<GUI::ComboBoxButton*>(QStringLiteral("outputQualityWidget"))->click();
    EXPECT_EQ(quality.count(), 1);
    // Earlier clicks may have selected the row, so the count is taken just before the delete click
    // and compared instead of being expected to be zero.
    const int selections = selected.count();
    row.findChild<QPushButton*>(QStringLiteral("deleteItemButton"))->click();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(selected.count(), selections);  // removing does not select
    // Asks for the name editor without a click and must send the same request as the button, hence
    // the second count.
    row.PrepareToRename();
    EXPECT_EQ(rename.count(), 2);
}

TEST_F(RowFixture, TheDeleteButtonCountsARemovalByTheCloseButton)
{
    GivenReadyVideo();
    auto& statistics = Converter::MainWindowStatisticsHandler::GetInstance();
    // The statistics object is shared by the whole program, so it is reset before the counting and
    // again at the end, to leave nothing for other tests.
    statistics.Reset();
    auto& row = Row();
    row.findChild<QPushButton*>(QStringLiteral("deleteItemButton"))->click();
    // The same row can be clicked twice because the click only sends a request. Nothing in this
    // test takes the item out of the model.
    row.findChild<QPushButton*>(QStringLiteral("deleteItemButton"))->click();
    EXPECT_EQ(statistics.GetRemovedFilesCount(), 2U);
    EXPECT_EQ(statistics.GetReasonItemRemoved(), Converter::MainWindowStatisticsHandler::CloseButton);
    // A reason set later must not replace the one already stored by the delete button.
    statistics.SetReasonItemRemoved(Converter::MainWindowStatisticsHandler::RemoveSelected);
    EXPECT_EQ(statistics.GetReasonItemRemoved(), Converter::MainWindowStatisticsHandler::CloseButton);
    statistics.Reset();
}

TEST_F(RowFixture, AnOutputWithoutAudioShowsNoTrackChooser)
{
    GivenReadyVideo();
    auto& row = Row();
    auto* chooser = row.findChild<ComboBoxForMediaStreams*>(QStringLiteral("audioStreamsWidget"));
    EXPECT_FALSE(chooser->isHidden());
    // The output container and its audio list change together, as a GIF output has no audio
    // tracks. The input still has its two, so it is the output that decides whether the chooser
    // shows.
    Set(OutputContainerNameRole, QStringLiteral("gif"));
    Set(OutputAudioStreamListRole, QStringList());
    row.Update();
    EXPECT_TRUE(chooser->isHidden());
    Set(OutputContainerNameRole, QStringLiteral("mkv"));
    Set(OutputAudioStreamListRole, QStringList{QStringLiteral("English AAC"), QStringLiteral("German AAC")});
    row.Update();
    EXPECT_FALSE(chooser->isHidden());
}

TEST_F(RowFixture, TheAudioChooserSaysWhatTheOutputGets)
{
    GivenReadyVideo();
    // With this role set, the button names the output tracks. Without it, as in
    // AReadyItemShowsItsFileInformation, it falls back to the names of the input tracks.
    Set(OutputAudioStreamListRole, QStringList{QStringLiteral("English AAC 128 Kbps stereo"),
                                               QStringLiteral("German AAC 128 Kbps stereo")});
    EXPECT_EQ(Row().findChild<ComboBoxForMediaStreams*>(QStringLiteral("audioStreamsWidget"))->GetButtonText(),
              QStringLiteral("(2) English AAC 128 Kbps stereo, German AAC 128 Kbps stereo"));
}

TEST_F(RowFixture, AStillPictureShowsNoDurationAndNoEmptySize)
{
    GivenReadyVideo();
    Set(DurationRole, QVariant::fromValue<qlonglong>(0));
    // Both bounds zero mean that there is no size to tell, and the text ends after "Compress
    // file". A zero low bound with a high one above it gives "(~)" instead.
    Set(OutputSizeRole, QVariant::fromValue(SizePair(0, 0)));
    auto& row = Row();
    EXPECT_TRUE(row.findChild<QLabel*>(QStringLiteral("durationLabel"))->text().isEmpty());
    EXPECT_FALSE(row.findChild<QWidget*>(QStringLiteral("previewTimeFrame"))->isVisible());
    EXPECT_EQ(row.findChild<GUI::ComboBoxButton*>(QStringLiteral("outputQualityWidget"))->GetButtonText(),
              QStringLiteral("Compress file"));
}

// A file that cannot be read shows its name and why, nothing of what it is not.
struct UnreadableCase {
    const char* name;
    // Selects the error message: the one for a source that is gone, or any other text.
    bool missing;
    // The status text that the row must show for this message.
    const char* status;
};

class UnreadableRowTest : public RowFixture, public ::testing::WithParamInterface<UnreadableCase> {};

// Both cases have the same status, DataItemStatusCannotOpen. Only the error message tells a
// missing file from one that is no media file, and the full message is kept as the tool tip.
TEST_P(UnreadableRowTest, ShowsNoSizeNoPlayerAndTellsWhy)
{
    GivenReadyVideo();
    const QString message = GetParam().missing ? SourceNotFoundMessage() : QStringLiteral("The file cannot be opened.");
    Set(StatusRole, QVariant::fromValue(DataItemStatusCannotOpen));
    Set(ErrorMessageRole, message);
    Set(PreviewTypeRole, QVariant::fromValue(OtherIcon));
    Set(DurationRole, QVariant::fromValue<qlonglong>(0));
    // Not zero on purpose: the size must be hidden because the file cannot be read, not because
    // there is nothing to show.
    Set(InputSizeRole, QVariant::fromValue<qlonglong>(20));
    Set(VideoStreamListRole, QStringList{QStringLiteral("No Video")});
    Set(AudioStreamListRole, QStringList{QStringLiteral("No Audio")});
    auto& row = Row();
    EXPECT_TRUE(row.findChild<Gui::ExtendedLabel*>(QStringLiteral("inputFileSize"))->GetOriginalText().isEmpty());
    // These are the frames around the values, so icons and captions have to disappear with them
    // and not leave an empty cell.
    for (const char* cell : {"inputFileSizeFrame", "inputFileContainerFrame", "inputFileResolutionFrame", "inputFileCodecFrame",
                             "outputFileContainerFrame", "outputFileSizeFrame", "outputFileResolutionFrame", "audioStreamsFrame"})
        EXPECT_FALSE(row.findChild<QWidget*>(QString::fromLatin1(cell))->isVisible()) << cell;
    EXPECT_FALSE(row.findChild<QPushButton*>(QStringLiteral("playButton"))->isVisible());
    EXPECT_TRUE(row.findChild<QLabel*>(QStringLiteral("durationLabel"))->text().isEmpty());
    auto* status = row.findChild<Converter::StatusWidget*>(QStringLiteral("statusWidget"));
    EXPECT_EQ(status->GetText(), QString::fromLatin1(GetParam().status));
    EXPECT_EQ(status->toolTip(), message);
    EXPECT_TRUE(row.findChild<Gui::ExtendedLabel*>(QStringLiteral("inputFileName"))->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableRowTest,
                         ::testing::Values(UnreadableCase{"Missing", true, "File not found"},
                                           UnreadableCase{"NotMedia", false, "Cannot Open"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Rows of different names in one list: their columns sit at the same places.
class RowColumnsTest : public ::testing::Test {
protected:
    // Builds three rows that differ in their names alone, from one letter to one too long for its
    // column, and lays them out in one window.
    void SetUp() override
    {
        RegisterMediaListMetaTypes();
        auto* box = new QVBoxLayout(&m_window);
        box->setContentsMargins(0, 0, 0, 0);
        const QStringList names{QStringLiteral("a"), QStringLiteral("holiday at the sea"),
                                QStringLiteral("VID_20240611_183512_a_very_long_name_from_a_phone_camera_that_goes_on")};
        for (const QString& name : names) {
            auto* item = new QStandardItem;
            item->setData(7U, ItemUidRole);
            item->setData(QVariant::fromValue(Normal), ItemStateRole);
            item->setData(name, TitleRole);
            item->setData(QVariant::fromValue(DataItemStatusReady), StatusRole);
            item->setData(QVariant::fromValue<qlonglong>(5000000), DurationRole);
            item->setData(QVariant::fromValue<qlonglong>(1500000), InputSizeRole);
            item->setData(QStringLiteral("mp4"), InputContainerNameRole);
            item->setData(QStringLiteral("mp4"), OutputContainerNameRole);
            item->setData(name + QStringLiteral(".mp4"), OutputFileNameRole);
            item->setData(QStringList{QStringLiteral("H.264 1920x1080"), QStringLiteral("No Video")}, VideoStreamListRole);
            // The track name varies with the file name, so the audio chooser has texts of
            // different length too and could push the columns after it.
            item->setData(QStringList{name + QStringLiteral(" track"), QStringLiteral("No Audio")}, AudioStreamListRole);
            item->setData(QVariantList{0}, SelectedAudioStreamsRole);
            item->setData(QVariant::fromValue<qlonglong>(0), AudioStreamsLimitRole);
            item->setData(true, CompatibleStreamsCountRole);
            item->setData(QVariant::fromValue(SizePair(1200000, 1200000)), OutputSizeRole);
            item->setData(QStringLiteral("1920x1080"), InputResolutionRole);
            item->setData(QStringLiteral("1280x720"), OutputResolutionRole);
            item->setData(QStringLiteral("H.264"), InputCodecNameRole);
            item->setData(QStringLiteral("H.264"), OutputCodecNameRole);
            item->setData(QVariant::fromValue(VideoIcon), PreviewTypeRole);
            m_model.appendRow(item);
            // The item was appended just above, so the last index is its own. The window is the
            // row's parent and deletes it, which is why m_rows holds plain pointers.
            auto* row = new DataItemWidget(m_model.index(m_model.rowCount() - 1, 0), &m_window);
            row->Update();
            box->addWidget(row);
            m_rows.push_back(row);
        }
        m_window.resize(1180, 300);
        m_window.show();
        // Lets the layout finish, because the tests read positions that are final only after it.
        QApplication::processEvents();
    }

    // Left edge of a named child, measured from its own row, so that children nested in different
    // frames can be compared. The name must exist in the row, as the result is used without a
    // check.
    int X(DataItemWidget* row, const char* name) const
    {
        auto* w = row->findChild<QWidget*>(QString::fromLatin1(name));
        return w->mapTo(row, QPoint(0, 0)).x();
    }

    QWidget m_window;
    QStandardItemModel m_model;
    std::vector<DataItemWidget*> m_rows;
};

// Compares every row with the first one. A column that gave way to a long name would sit at
// another place in one of the rows.
TEST_F(RowColumnsTest, ColumnsDoNotMoveWithTheNames)
{
    for (const char* name : {"videoPreview", "inputFileName", "inputFileSizeFrame", "transitionArrow", "outputFileName",
                             "outputFileSizeFrame", "audioStreamsFrame", "statusWidget", "deleteItemButton"})
        for (auto* row : m_rows)
            EXPECT_EQ(X(row, name), X(m_rows.front(), name)) << name;
}

TEST_F(RowColumnsTest, TheRenameButtonFollowsTheNameAndALongNameKeepsItsExtension)
{
    for (auto* row : m_rows) {
        auto* name = row->findChild<GUI::TailDotsLabel*>(QStringLiteral("outputFileName"));
        // Where the drawn text ends: the label's left edge plus the width of the text as shown,
        // which may be shortened. The label itself can be wider than that.
        const int textEnd = X(row, "outputFileName") + name->fontMetrics().horizontalAdvance(name->text());
        EXPECT_GE(X(row, "outputFileNameEditButton"), textEnd);
        // The button may start at most 12 pixels after the text. Together with the check before
        // it, this keeps it neither over the name nor far away from it.
        EXPECT_LE(X(row, "outputFileNameEditButton"), textEnd + 12) << name->text().toStdString();
        EXPECT_TRUE(name->text().endsWith(QStringLiteral(".mp4"))) << name->text().toStdString();
    }
    const QString shown = m_rows.back()->findChild<GUI::TailDotsLabel*>(QStringLiteral("outputFileName"))->text();
    // The ellipsis proves that the long name was really shortened. Otherwise the check of the
    // ending above would prove nothing for it.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
}

// The style sheet fills the preview pictures; setting them must not go through a cursor.
TEST_F(RowFixture, TheStyleSheetSetsThePreviewPicturesQuietly)
{
    // Static because the handler below must not capture anything to be usable as a function
    // pointer. It is cleared since it would keep its content if the test ran again.
    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // The headless platform's own notes are not the row's.
        if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QLatin1String("propagateSizeHints")))
            warnings << text;
    });
    // Makes the icons available under the :/ path; the url in the style sheet below needs them.
    InitMediaListResources();
    GivenReadyVideo();
    // Qt writes the :: of a namespace as -- in style sheets. A qproperty- entry sets the widget's
    // property of that name when the style is applied to it.
    qApp->setStyleSheet(QStringLiteral("Tavrin--DataItemWidget { qproperty-previewVideo: url(:/icons/MediaList/clock.svg); }"));
    auto& row = Row();
    row.Update();
    qApp->setStyleSheet(QString());
    // The earlier handler is put back before the checks, so that messages from later tests do not
    // end up in this list.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(row.GetPreviewVideo().isNull());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// The stream icons' hints are in place at the row's first build and follow later changes.
TEST_F(RowFixture, TheStreamIconsTakeTheStyleOfTheirHintAtOnceAndLater)
{
    // Each hint gets its own minimum width, so the width of the icon tells which of the two rules
    // is in force.
    qApp->setStyleSheet(QStringLiteral("QLabel[styleHint=\"audioContainer\"] { min-width: 33px; }"
                                       "QLabel[styleHint=\"videContainer\"] { min-width: 44px; }"));
    GivenReadyVideo();
    Set(InputContainerNameRole, QStringLiteral("mp3"));
    Set(VideoStreamListRole, QStringList{QStringLiteral("No Video")});
    auto& row = Row();
    auto* icon = row.findChild<QLabel*>(QStringLiteral("inputFileContainerIcon"));
    ASSERT_NE(icon, nullptr);
    // Read right after the first refresh: the hint must be set in time for the style that the row
    // is first shown with.
    EXPECT_EQ(icon->minimumWidth(), 33);
    Set(InputContainerNameRole, QStringLiteral("mp4"));
    Set(VideoStreamListRole, QStringList{QStringLiteral("H.264 160x120"), QStringLiteral("No Video")});
    // Qt does not match the style again by itself when a property changes, so the row has to have
    // the icon restyled for the new width to apply.
    row.Update();
    EXPECT_EQ(icon->minimumWidth(), 44);
    qApp->setStyleSheet(QString());
}

// A page built in steps, as the list builds it, is the page built at once: the same
// widgets in the same places with the same style.
class RowStepsTest : public RowFixture {
protected:
    // Uses the real theme sheet for the rows and adds a bold rule of its own, whose effect the
    // comparison can look for. Should the sheet not open, the failed ASSERT keeps the test body
    // from running.
    void SetUp() override
    {
        RowFixture::SetUp();
        QFile items(QStringLiteral(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark/Ostrane_MainForm_Items.qss"));
        ASSERT_TRUE(items.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(items.readAll()) +
                            QStringLiteral("QLabel#inputFileName, QLabel#inputFileSize { font-weight: bold; }"));
        GivenReadyVideo();
    }
    // The style sheet belongs to the application and would otherwise change the rows of the tests
    // that follow.
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // Makes both kinds of row in the same way, so that the way of building is the only difference.
    // It is chosen before the row is shown and refreshed, because that refresh builds the page or
    // starts its steps.
    std::unique_ptr<DataItemWidget> MakeRow(bool steps)
    {
        auto row = std::make_unique<DataItemWidget>(m_model.index(0, 0));
        row->resize(1000, 96);
        row->SetBuildInSteps(steps);
        row->show();
        row->Update();
        return row;
    }

    // The main page's widgets by name.
    static std::map<QString, QWidget*> Named(QWidget& row)
    {
        // Leaves out widgets without a name and those starting with qt_, which Qt creates inside
        // its own controls. Of several widgets with one name the last stays in the map, in both
        // rows alike.
        std::map<QString, QWidget*> named;
        for (QWidget* w : row.findChild<QWidget*>(QStringLiteral("mainModeFrame"))->findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_")))
                named[w->objectName()] = w;
        return named;
    }
};

TEST_F(RowStepsTest, APageBuiltInStepsIsThePageBuiltAtOnce)
{
    const auto once = MakeRow(false);
    const auto inSteps = MakeRow(true);
    EXPECT_FALSE(once->IsSimpleMode());
    // The loading page shows until the builder's turns have made the page.
    EXPECT_TRUE(inSteps->IsSimpleMode());
    // The steps run from the event loop, so the test has to process events until the page replaces
    // the loading page.
    ASSERT_TRUE(WaitFor([&] { return !inSteps->IsSimpleMode(); }));
    QApplication::processEvents();

    const auto expected = Named(*once), actual = Named(*inSteps);
    // Guards the comparison: two empty or nearly empty maps would be equal as well.
    ASSERT_GT(expected.size(), 40u);
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, widget] : expected) {
        const auto it = actual.find(name);
        ASSERT_NE(it, actual.end()) << name.toStdString();
        const QWidget* other = it->second;
        const std::string what = name.toStdString();
        EXPECT_EQ(other->font(), widget->font()) << what;
        EXPECT_EQ(other->palette().color(QPalette::WindowText), widget->palette().color(QPalette::WindowText)) << what;
        EXPECT_EQ(other->palette().color(QPalette::Window), widget->palette().color(QPalette::Window)) << what;
        EXPECT_EQ(other->property("styleHint"), widget->property("styleHint")) << what;
        // Asks for visibility relative to the widget's own row, so the state of the top-level
        // window plays no part.
        EXPECT_EQ(other->isVisibleTo(inSteps.get()), widget->isVisibleTo(once.get())) << what;
        EXPECT_EQ(other->geometry(), widget->geometry()) << what;
        // The same place on the screen is not enough; the widget must also sit in the same parent,
        // or the style rules for nested widgets could differ.
        EXPECT_EQ(other->parentWidget()->objectName(), widget->parentWidget()->objectName()) << what;
    }
    // The style sheet did style the page.
    EXPECT_TRUE(actual.at(QStringLiteral("inputFileSize"))->font().bold());
    // The bold font comes from the rule added in SetUp, which says nothing about the size, so this
    // size shows that the theme sheet was applied too.
    EXPECT_EQ(actual.at(QStringLiteral("inputFileSize"))->font().pixelSize(), 12);
    EXPECT_EQ(actual.at(QStringLiteral("inputFileContainerIcon"))->property("styleHint").toString(), "videContainer");
}

// Three rows wait for their pages at once. One widget is deleted, one loses its item, and the
// third must still be built, so the builder has to skip the first two and carry on.
TEST_F(RowStepsTest, ARowGoneOrRemovedWhileItsPageIsMadeLeavesTheOthersToBeBuilt)
{
    m_model.appendRow(new QStandardItem);
    for (int role : {int(ItemUidRole), int(StatusRole), int(InputContainerNameRole), int(OutputContainerNameRole),
                     int(VideoStreamListRole), int(AudioStreamListRole)})
        m_model.item(1)->setData(m_model.item(0)->data(role), role);
    // Copied roles would give both items the uid 7; this makes the second one an item of its own.
    m_model.item(1)->setData(8U, ItemUidRole);
    auto gone = MakeRow(true);
    auto removed = MakeRow(true);
    auto kept = std::make_unique<DataItemWidget>(m_model.index(1, 0));
    kept->SetBuildInSteps(true);
    kept->show();
    kept->Update();
    // The widget goes away with its build still pending, before any event has been processed since
    // it was made.
    gone.reset();
    // Removes the item under the second widget, which itself lives on. The item of the third moves
    // from row 0's neighbour to row 0, so that widget has to follow it.
    m_model.removeRow(0);
    ASSERT_TRUE(WaitFor([&] { return !kept->IsSimpleMode(); }));
    EXPECT_TRUE(removed->IsSimpleMode());
    EXPECT_NE(kept->findChild<QWidget*>(QStringLiteral("editItemButton")), nullptr);
}

// Counts what a row's widgets are sent: layout requests and paints.
class RowEventCounter : public QObject {
public:
    // Filters on the application, which sees the events of every widget, including children the
    // row creates after the counter was made.
    explicit RowEventCounter(QWidget& row) : m_row(row) { qApp->installEventFilter(this); }
    // The filter must be gone before m_row can become invalid, so the counter has to be destroyed
    // before the row.
    ~RowEventCounter() override { qApp->removeEventFilter(this); }
    // Counts by widget name, so that a failure can say which widget was disturbed and how often.
    std::map<QString, int> layouts, paints;

protected:
    // Looks at events of the row and its descendants and ignores the rest. It returns false for
    // each, so the events still reach their widgets and the counting changes nothing.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == &m_row || m_row.isAncestorOf(widget))) {
            // Widgets without a name are counted under their class name.
            const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                                 : widget->objectName();
            if (event->type() == QEvent::LayoutRequest)
                ++layouts[name];
            if (event->type() == QEvent::Paint)
                ++paints[name];
        }
        return false;
    }

private:
    QWidget& m_row;
};

TEST_F(RowFixture, ARefreshWithNothingChangedNeitherLaysOutNorRepaintsTheRow)
{
    GivenReadyVideo();
    // A frame from the video is used because it must be scaled to its label, and a refresh that
    // scaled it anew would cause a repaint.
    Set(PreviewTypeRole, QVariant::fromValue(FramePreview));
    QImage frame(160, 120, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    Set(PreviewRole, QVariant::fromValue(QPixmap::fromImage(frame)));
    // Settled: laid out, the preview scaled to its laid-out size, painted.
    for (int refresh = 0; refresh < 2; ++refresh) {
        Row();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
    }
    // Taken from m_row and not from Row(), which would refresh once more. The Update after the
    // counter is then the single one that is measured.
    DataItemWidget& row = *m_row;
    RowEventCounter counter(row);
    row.Update();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // Any entry is a failure. Each is reported by name, so one run shows every widget that was
    // touched.
    for (const auto& [name, count] : counter.layouts)
        ADD_FAILURE() << "layout request for " << name.toStdString() << " x" << count;
    for (const auto& [name, count] : counter.paints)
        ADD_FAILURE() << "paint of " << name.toStdString() << " x" << count;
}

// The rows of a real list, through the delegate, from loading to their information.
class RowListTest : public MediaListFixture {
protected:
    // The list shown in a view of the window's width, its rows drawn by the delegate.
    void Show()
    {
        // The delegate is set before the model, so it is already there for the first row that
        // arrives.
        m_view.setItemDelegate(&m_delegate);
        m_view.setModel(m_list.get());
        m_view.resize(1100, 400);
        m_view.show();
    }

    // Not owned by the view. Declared before it, so it is destroyed after the view and the
    // editors.
    DataItemDelegate m_delegate;
    QListView m_view;  // goes first, with the editors it opened
};

TEST_F(RowListTest, RowsGoFromLoadingToTheirFileInformation)
{
    Show();
    QListView& view = m_view;
    // Connected before the file is added, so the row is opened while its information is still
    // loading and the test sees it change over.
    QObject::connect(m_list.get(), &QAbstractItemModel::rowsInserted, &view, [&](const QModelIndex&, int first, int last) {
        for (int r = first; r <= last; ++r)
            view.openPersistentEditor(m_list->index(r, 0));
    });
    m_list->AddItem(PathOf(Media::MultiTrackMkv), VideoPreset("mkv"));
    // Waits for the widget as well as for the row, as the two need not appear in the same turn of
    // the event loop.
    ASSERT_TRUE(WaitFor([&] { return m_list->rowCount() == 1 && view.indexWidget(m_list->index(0, 0)); }));
    auto* row = qobject_cast<DataItemWidget*>(view.indexWidget(m_list->index(0, 0)));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !row->IsSimpleMode(); }));
    Drain();
    // The generated file lasts about a second; durations are cut to whole seconds.
    const QString duration = row->findChild<QLabel*>(QStringLiteral("durationLabel"))->text();
    EXPECT_TRUE(duration == QStringLiteral("00:00:01") || duration == QStringLiteral("00:00:00")) << duration.toStdString();
    const QString audio = row->findChild<ComboBoxForMediaStreams*>(QStringLiteral("audioStreamsWidget"))->GetButtonText();
    // Checks the start and the second name but not the whole text, because details of the output
    // tracks may stand between them.
    EXPECT_TRUE(audio.startsWith(QStringLiteral("(2) English"))) << audio.toStdString();
    EXPECT_TRUE(audio.contains(QStringLiteral(", German"))) << audio.toStdString();
    // A click on the row's check box reaches the engine.
    row->findChild<QCheckBox*>(QStringLiteral("selectItemCheckBox"))->click();
    // Read from the engine's item, not from the list, to prove that the click went all the way
    // through.
    EXPECT_FALSE(m_model.GetItemByUid(m_list->GetUidByIndex(size_t{0}))->IsChecked());
    EXPECT_GT(m_delegate.sizeHint({}, m_list->index(0, 0)).height(), 0);
}

// An audio file's row shows the audio picture, its player button, and the effects button
// once the file has an audio effect.
TEST_F(RowListTest, AnAudioFileShowsTheAudioPictureAndItsEffectsButton)
{
    Show();
    QListView& view = m_view;
    // The file is loaded before the editor is opened, so the row is opened here by hand and starts
    // with the information in place.
    const std::uint32_t uid = GivenLoadedItem(Media::Mp3);
    const QModelIndex index = m_list->GetIndexByUid(uid);
    view.openPersistentEditor(index);
    auto* row = qobject_cast<DataItemWidget*>(view.indexWidget(index));
    ASSERT_TRUE(row && WaitFor([&] { return !row->IsSimpleMode(); }));
    // A picture made for the test. Copies of a pixmap keep its cache key, so the check below can
    // tell this very picture from any other.
    QPixmap audio(8, 8);
    audio.fill(Qt::green);
    row->SetPreviewAudio(audio);
    row->Update();
    auto* preview = row->findChild<QLabel*>(QStringLiteral("videoPreview"));
    auto* star = row->findChild<QWidget*>(QStringLiteral("starButton"));
    ASSERT_TRUE(preview && star);
    EXPECT_EQ(preview->pixmap(Qt::ReturnByValue).cacheKey(), audio.cacheKey()) << "the audio picture, not the unknown file's";
    EXPECT_TRUE(row->findChild<QWidget*>(QStringLiteral("playButton"))->isVisible());
    EXPECT_FALSE(star->isVisible()) << "no effects yet";

    // Adds a volume effect of 1.5 directly to the item's audio stream. The test then refreshes the
    // row itself so that the button follows.
    m_model.GetItemByUid(uid)->GetAudioEditStreams().front()->AddSettings(
        std::make_shared<Proc::SettingsFilterAudioVolume>(1.5, false));
    row->Update();
    EXPECT_TRUE(star->isVisible());
}

// Opens and closes the editors of both rows again and again before a single request is sent. If
// every new editor added one more connection to the model, the request would be reported several
// times.
TEST_F(RowListTest, TheBitrateRelayReachesTheModelOnce)
{
    QListView view;
    DataItemDelegate delegate;
    view.setItemDelegate(&delegate);
    view.setModel(m_list.get());
    GivenLoadedItem(Media::Mp4);
    // A second item, so that applying to all has a target besides the source.
    GivenLoadedItem(Media::Mkv);
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < m_list->rowCount(); ++r) {
            view.openPersistentEditor(m_list->index(r, 0));
            view.closePersistentEditor(m_list->index(r, 0));
        }
    view.openPersistentEditor(m_list->index(0, 0));
    auto source = m_model.GetItemByUid(m_list->GetUidByIndex(size_t{0}));
    TrimmedPreset preset = source->GetTrimmedPreset();
    // Gives the source a bitrate of its own, which is what the request hands on to the other
    // items.
    preset.SetCBR(700000);
    source->SetTrimmedPreset(preset);
    QSignalSpy report(m_list.get(), &MediaFileListModel::AppliedToAllReport);
    // Sent from the delegate itself, in place of a row, so only the way from the delegate to the
    // model is under test.
    emit delegate.ApplyBitrateToAllRequested(source->GetUid());
    EXPECT_EQ(report.count(), 1);
}

// The row's subtitle chooser over the item's real subtitles panel: a track is chosen, saved
// through the transcoder's subtitle proxy and applied to every item.
class SubtitleChooserTest : public MediaListFixture, public Converter::Transcoder::Adapters::IExtractSubtitles {
protected:
    // Connects the two shared objects to this test: the item view proxy gets the test's model, and
    // the subtitle proxy sends its extraction requests to the test itself.
    void SetUp() override
    {
        MediaListFixture::SetUp();
        Converter::Items::Details::ItemViewProxy::GetInstance()->SetTranscoderModel(&m_model);
        Proxy()->SetExtractSubtitles(this);
        m_view = std::make_unique<QListView>();
        m_view->setItemDelegate(&m_delegate);
        m_view->setModel(m_list.get());
        m_view->resize(1400, 400);
        m_view->show();
    }
    // The view goes first, with its rows that use the model. Then the shared objects drop their
    // pointers, because they outlive the test and would otherwise point to a destroyed model and
    // fixture.
    void TearDown() override
    {
        m_view.reset();
        Proxy()->SetExtractSubtitles(nullptr);
        Converter::Items::Details::ItemViewProxy::GetInstance()->SetTranscoderModel(nullptr);
        MediaListFixture::TearDown();
    }
    static Converter::Transcoder::Adapters::TranscoderMediatorProxy* Proxy()
    {
        return Converter::Transcoder::Adapters::TranscoderMediatorProxy::GetInstance();
    }
    // Takes the place of the real extraction and only writes down the request, so no file is
    // written.
    void ExtractSubtitlesTrack(std::uint32_t uid, std::size_t track, const std::string& codec,
                               const std::string& title) override
    {
        saved.push_back({uid, track, codec, title});
    }

    // The row of the file, its main page built.
    DataItemWidget* GivenRow(Media media, Conf::IPresetPtr preset = VideoPreset("mkv"))
    {
        const std::uint32_t uid = GivenLoadedItem(media, std::move(preset));
        const QModelIndex index = m_list->GetIndexByUid(uid);
        m_view->openPersistentEditor(index);
        auto* row = qobject_cast<DataItemWidget*>(m_view->indexWidget(index));
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value. After a
        // failure the result may be null, which Chooser accepts.
        EXPECT_TRUE(row && WaitFor([&] { return !row->IsSimpleMode(); }));
        Drain();
        return row;
    }
    static ComboBoxForSubtitleStreams* Chooser(DataItemWidget* row)
    {
        return row ? row->findChild<ComboBoxForSubtitleStreams*>(QStringLiteral("subtitleStreamsWidget")) : nullptr;
    }
    // Zero means that no subtitles are chosen, and the first track is 1. This is also the position
    // of the choice in the panel.
    std::uint32_t Checked(std::size_t position) const
    {
        return m_model.GetItemByUid(m_list->GetUidByIndex(position))->GetSubtitlesManager()->GetCurrentIndexChecked();
    }

    // The arguments of one extraction request, kept in the order they came.
    struct Saved {
        std::uint32_t uid;
        // Counted from 0 among the subtitle tracks, one less than the number that Checked returns
        // for the same track.
        std::size_t track;
        std::string codec, title;
    };
    std::vector<Saved> saved;
    DataItemDelegate m_delegate;
    std::unique_ptr<QListView> m_view;
};

// Follows one row through three visits to its panel: choose a track, save it, then choose another
// for all items. The second row is there to show when a choice stays with its item and when it
// spreads.
TEST_F(SubtitleChooserTest, ATrackIsChosenSavedAndAppliedToAllFromTheRow)
{
    DataItemWidget* row = GivenRow(Media::SubtitledMkv);
    DataItemWidget* other = GivenRow(Media::SubtitledMkv);
    ComboBoxForSubtitleStreams* chooser = Chooser(row);
    ASSERT_TRUE(chooser && Chooser(other));
    EXPECT_TRUE(chooser->isVisible()) << "beside the audio-track chooser";
    EXPECT_EQ(chooser->GetButtonText(), "No subtitles");

    QTest::mouseClick(chooser, Qt::LeftButton);
    const std::uint32_t uid = m_list->GetUidByIndex(size_t{0});
    const auto panel = Converter::Items::Details::ItemViewProxy::GetInstance()->GetSubtitlesPanel(uid);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isVisible()) << "the click opens the item's subtitles";
    const auto choices = panel->findChildren<QRadioButton*>(QStringLiteral("subtitleChoice"));
    // Three choices for two tracks: the first is for no subtitles, so track n stands at position
    // n.
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[1]->text(), "English");
    EXPECT_EQ(choices[2]->text(), "German (Signs)");
    auto* save = panel->findChild<QPushButton*>(QStringLiteral("saveSubtitlesButton"));
    ASSERT_TRUE(save);
    // With no subtitles chosen there is nothing to extract, so saving is possible only after a
    // choice.
    EXPECT_FALSE(save->isEnabled()) << "no track to save";

    choices[2]->click();
    EXPECT_EQ(Checked(0), 2u);
    EXPECT_EQ(chooser->GetButtonText(), "German (Signs)");
    EXPECT_FALSE(panel->isVisible()) << "a choice closes the panel";
    // The choice has closed the panel, so it is opened again. The same panel object is used, and
    // the pointers found above stay valid.
    QTest::mouseClick(chooser, Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(save->isEnabled());
    save->click();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].uid, uid);
    // The choice at position 2 is sent as track 1, since the choice of no subtitles is not a
    // track.
    EXPECT_EQ(saved[0].track, 1u) << "the second subtitle track";
    EXPECT_EQ(saved[0].codec, "ass");
    EXPECT_EQ(saved[0].title, "Signs");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(Checked(1), 0u) << "the other item keeps its own choice";

    QTest::mouseClick(chooser, Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    // Ticking the box alone closes nothing. The choice after it closes the panel, and with that
    // the track goes to the other item.
    panel->findChild<QCheckBox*>(QStringLiteral("applyToAllCheck"))->click();
    choices[1]->click();
    EXPECT_EQ(Checked(0), 1u);
    EXPECT_EQ(Checked(1), 1u) << "applied to all as the panel closed";
    // The other item is already changed, but its row is refreshed later from the event loop, so
    // its text has to be waited for.
    ASSERT_TRUE(WaitFor([&] { return Chooser(other)->GetButtonText() == "English"; }))
        << Chooser(other)->GetButtonText().toStdString();
}

// Each call adds one more row to the same list. The first has no subtitle tracks and the second
// has tracks but a PNG output. The last has tracks and a video output and must show the chooser,
// which proves that the first two are not hidden for another reason.
TEST_F(SubtitleChooserTest, AnItemWithoutSubtitleTracksOrAPictureOutputHasNoSubtitleChooser)
{
    EXPECT_FALSE(Chooser(GivenRow(Media::Mp4))->isVisible());
    EXPECT_FALSE(Chooser(GivenRow(Media::SubtitledMkv, VideoPreset("png", "png")))->isVisible());
    EXPECT_TRUE(Chooser(GivenRow(Media::SubtitledMkv))->isVisible());
}

// Rows take the styled row's height, the same at every layout, and a joined file's own row
// takes none.
TEST(RowHeightTest, RowsTakeTheStyledHeightAndTheJoinedFileRowNone)
{
    RegisterMediaListMetaTypes();
    // A height chosen for the test, so a result of 77 can only come from the style sheet. It is
    // set before the delegate is made.
    qApp->setStyleSheet(QStringLiteral("Tavrin--DataItemWidget { min-height: 77px; max-height: 77px; }"));
    QStandardItemModel model;
    for (const MediaFileItemStates state : {Normal, JoinedFile, JoinedPart}) {
        auto* item = new QStandardItem;
        item->setData(QVariant::fromValue(state), ItemStateRole);
        model.appendRow(item);
    }
    // The same state as the second row, but stored as an int and not as the enumeration. Both
    // forms must lead to the height of zero.
    auto* plain = new QStandardItem;
    plain->setData(static_cast<int>(JoinedFile), ItemStateRole);
    model.appendRow(plain);
    {
        // The inner block destroys the delegate before the style sheet is cleared, so whatever it
        // made for measuring does not outlive the style.
        DataItemDelegate delegate;
        const auto height = [&](int row) { return delegate.sizeHint({}, model.index(row, 0)).height(); };
        // Asks twice, because the first answers must not change what later layouts get.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(height(0), 77);
            EXPECT_EQ(height(1), 0);
            EXPECT_EQ(height(2), 77);
            EXPECT_EQ(height(3), 0) << "the state as a plain number";
        }
    }
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace Tavrin::Test
