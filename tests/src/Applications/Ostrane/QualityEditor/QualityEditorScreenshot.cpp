// Opens each quality editor on a generated file in the Dark theme, as the main window shows
// them, and saves their pictures. Not a test:
//   QualityEditorScreenshot <folder>
// Every Qt warning is printed and makes the program fail.
#include "Transcoder/DataItem.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TestPresets.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/QualityEditor/AudioQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorFactory.h"
#include "src/Applications/Ostrane/QualityEditor/VideoQualityController.h"
#include "support/MediaFixture.h"
#include "QualityPresets.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <glog/logging.h>

#include <iostream>

using namespace Tavrin;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

namespace {

// Joins the theme's sheets into one. The base comes first: between rules of equal weight the later
// one wins in Qt style sheets, so the editors' own sheets can override it. A sheet that cannot be
// opened adds nothing, and the run goes on without it.
QString StyleSheet()
{
    QString css;
    const QDir theme(QStringLiteral(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark"));
    for (const char* module : {"Ostrane_ThemeBase", "Ostrane_MainForm", "Ostrane_MainForm_Items",
                               "Ostrane_MainForm_Items_Item_AudioQualityEditor", "Ostrane_MainForm_Items_Item_VideoQualityEditor",
                               "Ostrane_MainForm_Items_Item_ImageQualityEditor"}) {
        QFile file(theme.filePath(QString::fromLatin1(module) + QStringLiteral(".qss")));
        if (file.open(QIODevice::ReadOnly))
            css += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    return css;
}

int g_qtWarnings = 0;

// Takes the place of Qt's own message output, so debug and info messages are printed nowhere. The
// count it keeps in g_qtWarnings helps decide the exit code at the end of main.
void CountWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The offscreen platform cannot raise or grab; that is no fault of the editors.
    if (message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ++g_qtWarnings;
        std::cerr << "Qt: " << message.toStdString() << std::endl;
    }
}

// Runs the event loop until done holds or the time is up, and does not tell which. With the
// default done it is a plain pause during which the window goes on working.
void Wait(int ms, const std::function<bool()>& done = [] { return false; })
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

int main(int argc, char** argv)
{
    FLAGS_logtostderr = true;
    google::InitGoogleLogging(argv[0]);
    // Installed before the QApplication is built, so warnings from its start-up count too.
    qInstallMessageHandler(CountWarnings);
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    app.setStyleSheet(StyleSheet());

    TranscoderModel model;
    auto queue = MediaInfoExtractorQueue::Create(model);
    model.SetMediaInfoExtractionQueue(queue);
    // The order of these calls fixes the indexes passed to shoot: 0 the video, 1 the mp3 sound, 2
    // the picture, 3 the flac sound.
    model.AddItem(ioPath::from(MediaFixture::Path(Media::Mp4)), Test::VideoPreset("mp4", "h264", "aac"));
    model.AddItem(ioPath::from(MediaFixture::Path(Media::Wav)), Test::AudioPreset("mp3", "mp3", 128000));
    model.AddItem(ioPath::from(MediaFixture::Path(Media::Png)), Test::ImagePreset());
    model.AddItem(ioPath::from(MediaFixture::Path(Media::Wav)), Test::AudioPreset("flac", "flac"));
    Wait(30000, [&] { return model.GetItemCount() == 4 && model.GetNotReadyItems().empty(); });

    MainForm window(model, nullptr);
    window.show();
    bool saved = true;
    auto shoot = [&](std::size_t index, const char* name, const std::function<void(QWidget&)>& prepare = {}) {
        const auto item = model.GetItemByIndex(index);
        if (!item) {
            saved = false;
            return;
        }
        window.OnItemQualityEditorRequested(item->GetUid(), window.centralWidget());
        Wait(800);
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) {
            std::cerr << "no pop-up for " << name << std::endl;
            saved = false;
            return;
        }
        if (prepare) {
            prepare(*popup);
            Wait(800);
        }
        // Moves the pointer away so that no control is drawn as hovered.
        QCursor::setPos(0, 0);
        Wait(100);
        const QString path = out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        // The save stands left of the &&, so it also runs after an earlier shot has failed; the
        // other way round one failure would skip the later pictures.
        saved = popup->grab().save(path) && saved;
        std::cout << "saved " << path.toStdString() << std::endl;
        popup->close();
        Wait(200);
    };
    shoot(0, "quality-video-cbr");
    // Comes after the plain shot of the same item, because closing the pop-up accepts the edit and
    // leaves the item in VBR mode.
    shoot(0, "quality-video-vbr", [](QWidget& popup) {
        auto* combo = popup.findChild<QComboBox*>(QStringLiteral("bitrateTypeComboBox"));
        if (combo) {
            combo->setCurrentIndex(1);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so
            // it is emitted by hand.
            emit combo->activated(1);
        }
    });
    shoot(1, "quality-audio");
    shoot(1, "quality-audio-vbr", [](QWidget& popup) {
        auto* combo = popup.findChild<QComboBox*>(QStringLiteral("bitrateTypeComboBox"));
        if (combo) {
            combo->setCurrentIndex(1);
            emit combo->activated(1);
        }
    });
    shoot(2, "quality-image");
    shoot(3, "quality-audio-lossless");

    // The queue is stopped while the model and the window still exist; both are destroyed when
    // main returns.
    queue->Shutdown();
    QCoreApplication::processEvents();
    if (g_qtWarnings > 0)
        std::cerr << g_qtWarnings << " Qt warning(s)" << std::endl;
    return saved && g_qtWarnings == 0 ? 0 : 1;
}
