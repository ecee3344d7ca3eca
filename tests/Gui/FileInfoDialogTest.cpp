/*
 * Opens real media files from the test fixture and checks what can be read from them and how the
 * dialog words it. A path becomes a MediaSourceInfo, which feeds both the static stream summaries
 * and the dialog's labels. Files that cannot be opened as media have to end in an exception, so no
 * info object exists for them.
 */
#include "ClientAPI/MediaSourceInfo.h"
#include "ClientAPI/OpenSource.h"
#include "Gui/FileInfoDialog.h"
#include "support/MediaFixture.h"

#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Tavrin;

namespace {

// findChildren searches the whole widget tree, so labels inside nested layouts and containers are
// included.
QStringList LabelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

}  // namespace

TEST(FileInfoDialog, DescribesEveryStreamOfARealFile)
{
    const QString path = Tavrin::Test::MediaFixture::Path(Tavrin::Test::Media::MultiTrackMkv);
    const auto info = ClientAPI::MediaSourceInfo::Create(ioPath(path.toStdString()));
    ASSERT_TRUE(info);
    ASSERT_EQ(info->GetStreamCount(), 4u);
    // The duration may be off by a tenth either way, while the size has to match the file on disk
    // to the byte.
    EXPECT_NEAR(info->GetFileDuration(), 1'000'000, 100'000);
    EXPECT_EQ(info->GetFileSize(), QFileInfo(path).size());

    EXPECT_TRUE(Gui::FileInfoDialog::StreamSummary(*info, 0).startsWith("Video: h264, 160×120, 25 fps"))
        << Gui::FileInfoDialog::StreamSummary(*info, 0).toStdString();
    // Only the fixed parts of the audio text are compared: the kind at the front, the sample
    // rate's unit and the language at the end. The codec's name in between is left open.
    const QString audio = Gui::FileInfoDialog::StreamSummary(*info, 2);
    EXPECT_TRUE(audio.startsWith("Audio: ")) << audio.toStdString();
    EXPECT_TRUE(audio.contains("Hz")) << audio.toStdString();
    EXPECT_TRUE(audio.endsWith("ger")) << audio.toStdString();
    EXPECT_TRUE(Gui::FileInfoDialog::StreamSummary(*info, 3).startsWith("Subtitles: ")) ;
}

TEST(FileInfoDialog, ShowsNamesAsPlainText)
{
    const auto info = ClientAPI::MediaSourceInfo::Create(ioPath(Tavrin::Test::MediaFixture::Path(Tavrin::Test::Media::Mp4).toStdString()));
    Gui::FileInfoDialog dialog(QStringLiteral("<b>clip</b> & co.mp4"), *info);
    dialog.grab();
    const QStringList texts = LabelTexts(dialog);
    ASSERT_TRUE(texts.contains(QStringLiteral("<b>clip</b> & co.mp4")));
    // By default a QLabel guesses the format and would take a name with tags for rich text, hiding
    // the tags and showing bold letters. The label holding the file name must therefore be set to
    // plain text.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().contains("<b>")) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("00:00:01")));
}

TEST(FileInfoDialog, AFileThatIsNoMediaThrows)
{
    // Two different failures, a text file with a media file's extension and a path that does not
    // exist, arrive as the same exception type, so a caller can handle both in one place.
    EXPECT_THROW(ClientAPI::MediaSourceInfo::Create(ioPath(Tavrin::Test::MediaFixture::Path(Tavrin::Test::Media::TextAsMp4).toStdString())),
                 ClientAPI::SourceOpenException);
    EXPECT_THROW(ClientAPI::MediaSourceInfo::Create(ioPath((Tavrin::Test::MediaFixture::Folder() + "/none.mp4").toStdString())),
                 ClientAPI::SourceOpenException);
}
