// The messages of failed items: by status and code, with the codec, the acceleration and
// the audio of the item where they matter, and the volume of the output for a full disk.
#include "Proc/ProcessingError.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TestPresets.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/Errors/TranscoderModelGuiErrorReporter.h"
#include "support/MediaFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using Reporter = TranscoderModelGuiErrorReporter;

// Builds an item that has already failed, without running a conversion. The engine's text is a
// marker that none of the expected messages contains, so a reporter that simply passed it on would
// fail the exact comparisons.
std::shared_ptr<DataItem> Item(DataItemStatus status, int code, const std::string& codec = {}, int features = 0)
{
    auto item = std::make_shared<DataItem>(ioPath("/nowhere/in.mp4"), VideoPreset());
    item->SetStatus(status);
    // The cast lets the tables give codes as plain numbers, including ones the reporter has no
    // message of its own for.
    item->SetProcessingError(Proc::ProcessingError(static_cast<Proc::TranscodingErrors>(code), "engine text", codec));
    // With 0 the item keeps the transcoding features it was created with.
    if (features)
        item->SetTranscodingFeatures(features, false);
    return item;
}

// One case: what is set on the item and the message expected for it. The codec must be an empty
// string where there is none, not null, because Item() takes it as a std::string.
struct MessageRow {
    const char* name;
    DataItemStatus status;
    int code;
    const char* codec;
    int features;
    const char* expected;  // the whole message, or its start when it ends in "..."
};

class Messages : public testing::TestWithParam<MessageRow> {};

TEST_P(Messages, ByStatusAndCode)
{
    const MessageRow& row = GetParam();
    const QString message = Reporter::GetErrorMessage(Item(row.status, row.code, row.codec, row.features));
    // Decoded as UTF-8 because one of the expected texts holds a real ellipsis character. That is
    // a single character, not three dots, so it does not count as the mark for a partial match.
    const QString expected = QString::fromUtf8(row.expected);
    // The three dots are cut off and the rest must open the message: "occured. Contact ..." is
    // satisfied by any text that goes on after "Contact ". Rows without the dots must match to the
    // last character.
    if (expected.endsWith("..."))
        EXPECT_TRUE(message.startsWith(expected.chopped(3))) << message.toStdString();
    else
        EXPECT_EQ(message, expected);
}

// Ends in the three dots, so rows that use it check only how the message begins. The endings are
// checked in the separate tests further down.
const char* const kCannotOpen = "Could not open the file. The file may be damaged or encoded using an unsupported codec...";
// Shared by code 15 and by code 8 with a codec that has no resolution text of its own. It is
// compared whole.
const char* const kResolution =
    "This codec does not support the selected resolution. Please choose another resolution or a different format.";

// The rows fix which of status, code, codec and features decides. Code 9 reads as a file that
// cannot be opened on a ready item, but as the general error after a failed conversion, while code
// 11 gives the cannot-open text even on a finished item. Code 12 names NVIDIA with features 4 and
// falls back to the general text with features 3. A new row needs a name of its own, since the
// name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Table, Messages,
    testing::Values(
        MessageRow{"ReadyWithoutError", DataItemStatusReady, 0, "", 0, ""},
        MessageRow{"ReadyWithError", DataItemStatusReady, 9, "", 0, kCannotOpen},
        MessageRow{"FinishedWithoutError", DataItemStatusFinished, 0, "", 0, ""},
        MessageRow{"Converting", DataItemStatusConverting, 3, "", 0, ""},
        MessageRow{"CannotOpen", DataItemStatusCannotOpen, 0, "", 0, kCannotOpen},
        MessageRow{"Damaged", DataItemStatusDamaged, 0, "", 0, "Sorry, this file is damaged or DRM-protected."},
        MessageRow{"Protected", DataItemStatusProtected, 0, "", 0,
                   "Warning. This file is copyright protected and cannot be converted."},
        MessageRow{"ExportFailed", DataItemStatusExportFailed, 0, "", 0, "Warning. Cannot export file"},
        MessageRow{"UploadAppMissing", DataItemStatusUploadAppMissing, 0, "", 0,
                   "Warning. Cannot use \"Upload to…\" option, because the Postalune application cannot be found."},
        MessageRow{"DvdAppMissing", DataItemStatusDvdBurnAppMissing, 0, "", 0,
                   "Warning. Cannot use \"Burn DVD\" option, because the Ardent Kiln application cannot be found."},
        MessageRow{"Code11WhateverTheStatus", DataItemStatusFinished, 11, "", 0, kCannotOpen},
        MessageRow{"ResolutionBeforeConversionError", DataItemStatusConversionError, 15, "h264", 0, kResolution},
        MessageRow{"Mpeg2Resolution", DataItemStatusConversionError, 8, "mpeg2video", 0,
                   "MPEG-1 and MPEG-2 codecs do not support resolutions above 3840x2160. Please select a lower "
                   "resolution or a different format."},
        MessageRow{"Code8OtherCodec", DataItemStatusConversionError, 8, "h264", 0, kResolution},
        MessageRow{"AmrCodec", DataItemStatusConversionError, 10, "amr_nb", 0,
                   "The selected audio codec is not supported. Please choose a different audio codec."},
        MessageRow{"OtherCodec", DataItemStatusConversionError, 10, "vp8", 0,
                   "The selected codec is not supported. Please choose a different codec."},
        MessageRow{"Nvidia", DataItemStatusConversionError, 12, "", 4,
                   "Sorry, an unknown conversion error has occurred. Try disabling NVIDIA GPU acceleration..."},
        MessageRow{"Intel", DataItemStatusConversionError, 24, "", 2,
                   "Sorry, an unknown conversion error has occurred. Try disabling Intel&reg; HD Graphics..."},
        MessageRow{"Quickpass", DataItemStatusConversionError, 21, "", 1,
                   "Conversion error. Please uncheck the \"Enable Quickpass conversion\" option..."},
        MessageRow{"Unknown", DataItemStatusConversionError, 12, "", 3, "Sorry, unknown conversion error occured. Contact ..."},
        MessageRow{"NotEnoughFilesToJoin", DataItemStatusConversionError, 32, "", 0, "Please select two or more files for joining"},
        MessageRow{"CorruptedInput", DataItemStatusConversionError, 37, "", 0,
                   "The input file is corrupted or missing from the specified location."},
        MessageRow{"UnlistedCode", DataItemStatusConversionError, 38, "", 0, "Sorry, unknown conversion error occured. Contact ..."},
        MessageRow{"FailedWithoutCode", DataItemStatusConversionError, 0, "", 0, "Sorry, unknown conversion error occured. Contact ..."},
        MessageRow{"Code9", DataItemStatusConversionError, 9, "", 0, "Sorry, unknown conversion error occured. Contact ..."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ErrorMessages, AFileReadBesidesTheSourceIsNamed)
{
    auto item = std::make_shared<DataItem>(ioPath("/nowhere/in.mp4"), VideoPreset());
    item->SetStatus(DataItemStatusConversionError);
    // The last argument is the path of the file that could not be read, which is not the item's
    // own source. The angle brackets in it are there to test the escaping.
    item->SetProcessingError(Proc::ProcessingError(Proc::SOURCE_FILE_IO_ERROR, "engine text", "", "/subs/<lines>.srt"));
    // The messages carry markup, so a path has to be escaped before it goes into one. Left as it
    // is, <lines> would be taken for a tag and vanish from the displayed name.
    EXPECT_EQ(Reporter::GetErrorMessage(item), "The file \"/subs/&lt;lines&gt;.srt\" is empty, damaged or missing.");
}

TEST(ErrorMessages, NoItemNoMessage)
{
    // Both entry points must accept a null item and answer with an empty text.
    EXPECT_TRUE(Reporter::GetErrorMessage(nullptr).isEmpty());
    EXPECT_TRUE(Reporter::GetTranscodingErrorMessage(nullptr).isEmpty());
}

// Without a configured support mailbox the texts name "support" and Qt has nothing to complain of.
TEST(ErrorMessages, SupportTextsWithoutAMailboxRaiseNoQtWarning)
{
    // Static because a Qt message handler is a plain function pointer: the lambda may not capture
    // anything, so the counter has to be reachable without a capture.
    static int warnings = 0;
    // The initialiser above runs once per process, so the counter is cleared here for the case
    // that the test is repeated in the same run.
    warnings = 0;
    // The handler applies to the whole process and passes nothing on, so Qt's messages are
    // swallowed while it is installed. The previous one is kept to be put back.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        // Warnings, critical and fatal messages count; debug and info output does not.
        // QString::arg, for one, warns when the text has no placeholder left for its argument.
        if (type != QtDebugMsg && type != QtInfoMsg)
            ++warnings;
    });
    const QString cannotOpen = Reporter::GetErrorMessage(Item(DataItemStatusCannotOpen, 0));
    const QString unknown = Reporter::GetErrorMessage(Item(DataItemStatusConversionError, 12));
    QTemporaryDir dir;
    auto full = Item(DataItemStatusConversionError, 22);
    // The message for a full disk names the output's volume, so this item needs an output path
    // that leads to a real one.
    full->SetOutputPath(ioPath::from(dir.filePath("out.mp4")));
    const QString diskFull = Reporter::GetErrorMessage(full);
    // Put back before the first check and with nothing in between that can end the test early, so
    // a failed check cannot leave the counting handler installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 0);
    EXPECT_TRUE(cannotOpen.endsWith("contact support.")) << cannotOpen.toStdString();
    EXPECT_TRUE(unknown.contains("Contact support, please.")) << unknown.toStdString();
    EXPECT_TRUE(diskFull.endsWith("please contact support.")) << diskFull.toStdString();
    // A remaining %1 would mean that the volume's name was never filled in.
    EXPECT_FALSE(diskFull.contains("%1")) << diskFull.toStdString();
}

// Without a configured address a link would lead nowhere: its words stay, as plain text.
struct UnlinkedRow {
    // The words are a fragment that must still appear in the message once its link is gone.
    const char* name;
    DataItemStatus status;
    const char* words;
};

class LinksWithoutAnAddress : public testing::TestWithParam<UnlinkedRow> {};

TEST_P(LinksWithoutAnAddress, AreLeftOut)
{
    // Code 0 sets no error, so the status alone chooses the message.
    const QString message = Reporter::GetErrorMessage(Item(GetParam().status, 0));
    // Looks for the opening of an anchor tag in either case, and for its attribute separately, so
    // that half a link left behind is noticed as well.
    EXPECT_FALSE(message.contains("<a", Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_FALSE(message.contains("href")) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().words))) << message.toStdString();
}

// Both rows are messages that send the user to a page elsewhere: the list of supported formats and
// the installation of a missing application.
INSTANTIATE_TEST_SUITE_P(
    Table, LinksWithoutAnAddress,
    testing::Values(UnlinkedRow{"CannotOpen", DataItemStatusCannotOpen,
                                "Please see our supported formats page to make sure that the video codec is supported"},
                    UnlinkedRow{"ITunesMissing", DataItemStatusITunesMissing, "Please install it first."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ErrorMessages, AcceleratedFailuresNameTheirAccelerationAndTheGeneralOneEndsWithPlease)
{
    // The same status and code are used with features 4 here and without features below, so the
    // difference between the two messages comes from the acceleration alone.
    const QString nvidia = Reporter::GetErrorMessage(Item(DataItemStatusConversionError, 12, "", 4));
    // The table compares only the beginning of this message, up to "acceleration"; the advice
    // about the driver is checked here.
    EXPECT_TRUE(nvidia.contains("Try disabling NVIDIA GPU acceleration or updating your NVIDIA driver.")) << nvidia.toStdString();
    EXPECT_TRUE(nvidia.endsWith("."));
    EXPECT_TRUE(Reporter::GetErrorMessage(Item(DataItemStatusConversionError, 12)).endsWith(", please."));
}

TEST(ErrorMessages, AFullDiskNamesTheOutputsVolume)
{
    QTemporaryDir dir;
    auto item = Item(DataItemStatusConversionError, 22);
    // The output's folder need not exist yet.
    item->SetOutputPath(ioPath::from(dir.filePath("not/yet/out.mp4")));
    // Asked of the temporary folder itself because QStorageInfo gives no valid volume for a path
    // that does not exist.
    const QString volume = QStorageInfo(dir.path()).displayName();
    // With an empty name the comparisons below would no longer show that a volume was found.
    ASSERT_FALSE(volume.isEmpty());
    // Neither "not" nor "yet" has been created, so the reporter has to arrive at the volume from a
    // part of the path that exists.
    EXPECT_EQ(Reporter::VolumeName(dir.filePath("not/yet/out.mp4")), volume);
    const QString message = Reporter::GetErrorMessage(item);
    // The name is escaped in the expected text too, since a volume may be called something with
    // characters that mean markup in the message.
    EXPECT_TRUE(message.startsWith(QString("Conversion error. The files could not be converted because there is not enough "
                                           "disk space on drive %1. If you need assistance, please contact ")
                                       .arg(volume.toHtmlEscaped())))
        << message.toStdString();
    EXPECT_FALSE(message.contains("%2")) << "both placeholders are filled";
}

// Code 8 with an AC3 target depends on the item's own audio.
class Ac3Messages : public testing::Test {
protected:
    // Loads a real file through the model and the extraction queue, because the message depends on
    // the audio found in the source, then marks the loaded item as failed with "ac3" as the codec.
    std::shared_ptr<DataItem> Loaded(const QString& path)
    {
        m_model.AddItem(ioPath::from(path), VideoPreset());
        QElapsedTimer timer;
        timer.start();
        // Waits both for the item to appear in the model and for no item to be left unready, as an
        // empty model has no unready items either. Events are processed in slices of up to 10 ms
        // so that the queue's results can arrive; after 20 seconds the wait is given up.
        while ((m_model.GetItemCount() == 0 || !m_model.GetNotReadyItems().empty()) && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The item added last: a second call in the same test finds two items and takes index 1.
        auto item = m_model.GetItemByIndex(m_model.GetItemCount() - 1);
        // An ASSERT cannot be used here, because it returns without a value and this function has
        // to return the item.
        EXPECT_TRUE(item && !item->GetAudioStreamsInfo().empty());
        item->SetStatus(DataItemStatusConversionError);
        item->SetProcessingError(Proc::ProcessingError(Proc::ENCODER_NOT_EXISTS, "", "ac3"));
        return item;
    }

    // Declared before m_queue, whose initialiser uses it, and therefore destroyed after it.
    TranscoderModel m_model;
    // The lambda runs while the fixture is being constructed, so the model has its extraction
    // queue before a test adds the first file.
    MediaInfoExtractorQueue::Ptr m_queue = [this] {
        auto q = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(q);
        return q;
    }();
};

TEST_F(Ac3Messages, OnlyAnAc3SourceCanBeCopiedIntoAc3)
{
    const QString ac3 = MediaFixture::Folder() + "/tone.ac3";
    QProcess p;
    // Makes a one-second tone with ffmpeg's own generator, so no AC3 sample has to be kept with
    // the tests. The program must be found on the PATH, and -y overwrites a file left by an
    // earlier run.
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                       "-c:a", "ac3", ac3});
    // waitForFinished is also false when the program could not be started. The test stops here,
    // since the second half has nothing to load without this file.
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);

    // The same failure is put on both items, so only the source's audio differs: an MP3 source is
    // told that AC3 output needs AC3 input, while an AC3 source, which does meet that condition,
    // is told that copying its stream failed.
    EXPECT_EQ(Reporter::GetErrorMessage(Loaded(MediaFixture::Path(Media::Mp3))),
              "Conversion error: output AC3 audio codec is only supported for AC3 input. Please select a different "
              "output audio codec.");
    EXPECT_EQ(Reporter::GetErrorMessage(Loaded(ac3)),
              "Conversion error: could not copy the AC3 audio stream. Please select a different output audio codec.");
}

}  // namespace
}  // namespace Tavrin::Test
