// Shows the file list in the Dark theme and saves a picture of it, with a few generated
// media files or with the files given. Run under Xvfb:
//   MediaListScreenshot <output.png> [file...]
// Every Qt warning is printed and makes the program fail.
#include "Transcoder/DataItem.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TestPresets.h"
#include "Transcoder/TranscoderModel.h"
#include "Gui/DropDownButton.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/OutputPathEditor.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemDelegate.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectListWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"
#include "GuiUtil/Formats.h"
#include "support/MediaFixture.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QVBoxLayout>

#include <iostream>

#include <glog/logging.h>

using namespace Tavrin;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

namespace {

// Joins the five theme sheets, in the order listed, into one application style sheet. The order
// matters: of two rules with equally specific selectors, Qt applies the later one. A sheet that
// cannot be opened is left out without a message, so a missing style shows up only in the picture.
QString StyleSheet()
{
    QString css;
    const QDir theme(QStringLiteral(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark"));
    for (const char* module : {"Ostrane_ThemeBase", "Ostrane_MainForm", "Ostrane_MainForm_Items",
                               "Ostrane_MainForm_Items_Item_StreamsPanel", "Ostrane_MainForm_Items_Item_OutputPathEditor"}) {
        QFile file(theme.filePath(QString::fromLatin1(module) + QStringLiteral(".qss")));
        if (file.open(QIODevice::ReadOnly))
            css += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    return css;
}

// Raised by the message handler and read at the end of main for the exit code. It has to be global
// because a Qt message handler is a plain function pointer and cannot carry state.
int g_qtWarnings = 0;

// Takes the place of Qt's own message output, so debug and info messages are dropped, while
// warnings and anything graver are counted and printed.
void CountWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ++g_qtWarnings;
        std::cerr << "Qt: " << message.toStdString() << std::endl;
    }
}

// Processes events until the condition holds or the time is up. The caller is not told which of
// the two happened. The condition is tested first, so one that already holds processes no events.
// With a condition that is always false, this is a fixed pause during which the window goes on
// laying out and painting.
void WaitUntil(const std::function<bool()>& done, int ms)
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
    // Installed before the QApplication exists, so that warnings raised while it starts up count
    // as well.
    qInstallMessageHandler(CountWarnings);
    QApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("medialist.png");
    app.setStyleSheet(StyleSheet());
    QStringList files;
    for (int i = 2; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);

    TranscoderModel model;
    auto queue = MediaInfoExtractorQueue::Create(model);
    model.SetMediaInfoExtractionQueue(queue);
    MediaFileListModel list(model);
    DataItemDelegate delegate;

    QWidget window;
    window.setObjectName(QStringLiteral("itemsArea"));
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* header = new ItemListHeader(&window);
    auto* view = new QListView(&window);
    view->setObjectName(QStringLiteral("itemsListView"));
    // The view does not own the delegate or the model. Both are declared before the window, so
    // they are destroyed after it and its child view.
    view->setItemDelegate(&delegate);
    view->setModel(&list);
    view->setDragDropMode(QAbstractItemView::InternalMove);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    box->addWidget(header);
    box->addWidget(view, 1);
    // The rows are persistent editors made by the delegate, and they appear only when opened here.
    // The view connected itself to the model in setModel, before this connection, so it already
    // knows the new rows when this runs.
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, view, [&](const QModelIndex&, int first, int last) {
        for (int r = first; r <= last; ++r)
            view->openPersistentEditor(list.index(r, 0));
    });
    // Copies the model's totals into the header. The size shown is the second value of the pair.
    // The check for more than zero items keeps an empty list from showing as fully checked, since
    // 0 checked of 0 items would compare equal.
    auto refreshHeader = [&] {
        header->SetTotalFilesCount(model.GetItemCount());
        header->SetSelectedFilesCount(model.GetCheckedItemsCount());
        const auto total = list.GetTotalFileSize();
        header->SetNormalOutputSize(Util::FormatFileSize(total.second, Util::PrecisionForFileSize(total.second), 0, 1000));
        header->SetChecked(model.GetItemCount() > 0 && model.GetCheckedItemsCount() == model.GetItemCount());
    };
    QObject::connect(&list, &MediaFileListModel::TotalFileSizeChanged, &window, refreshHeader);
    QObject::connect(header, &ItemListHeader::SelectAllFiles, &list, &MediaFileListModel::OnSelectAllFilesRequested);
    // Allows 96 pixels a row and 80 for the rest: 7 files give 752. The fixed 560 is what the same
    // sum gives for five rows, so shorter lists keep that height.
    window.resize(1180, files.size() > 5 ? 96 * files.size() + 80 : 560);
    window.show();

    if (files.isEmpty()) {
        for (auto [media, preset] : std::vector<std::pair<Media, Conf::IPresetPtr>>{
                 {Media::MultiTrackMkv, Test::VideoPreset("mkv")},
                 {Media::Mp4, Test::VideoPreset("mp4")},
                 {Media::Mp3, Test::VideoPreset("mp4")},
                 {Media::Png, Test::VideoPreset("png", "png")},
                 {Media::TextAsMp4, Test::VideoPreset("mp4")}})
            list.AddItem(ioPath::from(MediaFixture::Path(media)), preset);
    } else {
        // As a user would: everything to one MP4 preset.
        for (const QString& file : files)
            list.AddItem(ioPath::from(file), Test::VideoPreset("mp4"));
    }
    // The 5 must equal the number of generated files added above. If it does not, the wait below
    // runs to its full time.
    const std::size_t expected = files.isEmpty() ? 5 : static_cast<std::size_t>(files.size());
    // Both conditions are needed: while no row has arrived there is nothing that is not ready, so
    // the first alone could hold too early. After 30 seconds the run goes on with whatever is
    // there.
    WaitUntil([&] { return model.GetNotReadyItems().empty() && list.GetItemCount() == expected; }, 30000);
    if (files.isEmpty()) {
        // One item converting, one finished, one unchecked, so every state shows.
        if (auto item = model.GetItemByIndex(1)) {
            // The item is changed directly, past the model, so NotifyItemChanged has to follow
            // with its uid.
            item->SetStatus(DataItemStatusConverting);
            item->SetProgress(64);
            model.NotifyItemChanged(item->GetUid());
        }
        if (auto item = model.GetItemByIndex(3)) {
            item->SetStatus(DataItemStatusFinished);
            model.NotifyItemChanged(item->GetUid());
        }
        list.UpdateData(list.InternalPositionToIndex(2), false, ItemSelectedRole);
    }
    WaitUntil([] { return false; }, 800);
    // Called by hand so that the header matches the states set above even if no size signal came
    // after them.
    refreshHeader();
    WaitUntil([] { return false; }, 300);

    QCursor::setPos(0, 0);  // no row hovered
    WaitUntil([] { return false; }, 100);
    // Only this first picture decides the exit code, together with the warning count. The results
    // of the later saves are not looked at.
    const bool saved = window.grab().save(output);
    std::cout << (saved ? "saved " : "could not save ") << output.toStdString() << std::endl;

    // A shorter window, scrolled to its end, to show the scroll bar.
    window.resize(1180, 420);
    WaitUntil([] { return false; }, 200);
    view->scrollToBottom();
    WaitUntil([] { return false; }, 200);
    // Works on a copy of the name, so output itself stays as given: list.png becomes
    // list-scrolled.png. This relies on the name containing .png.
    window.grab().save(QString(output).replace(QStringLiteral(".png"), QStringLiteral("-scrolled.png")));
    // Back to the first size, so that the pop-up of the first row opens from the full window.
    window.resize(1180, files.size() > 5 ? 96 * files.size() + 80 : 560);

    // The pop-ups of the first row, beside the list's picture.
    if (auto* row = view->indexWidget(list.index(0, 0))) {
        if (auto* tracks = row->findChild<GUI::DropDownButton*>(QStringLiteral("audioStreamsWidget"))) {
            tracks->click();
            WaitUntil([] { return false; }, 300);
            for (auto* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowFlags().testFlag(Qt::Popup))
                    w->grab().save(QString(output).replace(QStringLiteral(".png"), QStringLiteral("-tracks.png")));
            // Closed before the next pictures are taken, since an open pop-up would go on grabbing
            // the input.
            if (auto* popup = QApplication::activePopupWidget())
                popup->close();
        }
    }
    OutputPathEditor editor(model);
    editor.SetItemUid(list.GetUidByIndex(size_t{0}));
    editor.show();
    WaitUntil([] { return false; }, 300);
    editor.grab().save(QString(output).replace(QStringLiteral(".png"), QStringLiteral("-rename.png")));
    editor.hide();

    // The effect list with every group, for its icons.
    EffectListWidget effects;
    effects.ShowEffectsList({QStringLiteral("Trim"), QStringLiteral("TransformVideo"), QStringLiteral("StabilizeVideo"),
                             QStringLiteral("Watermark"), QStringLiteral("Crop"), QStringLiteral("AdjustVideo"),
                             QStringLiteral("AdjustAudio"), QStringLiteral("Subtitles"), QStringLiteral("Effects"),
                             QStringLiteral("Upscaling")});
    effects.show();
    WaitUntil([] { return false; }, 300);
    effects.grab().save(QString(output).replace(QStringLiteral(".png"), QStringLiteral("-effects.png")));
    effects.hide();
    // Stops the queue while the model and the list still exist, then runs what it had already
    // posted to them.
    queue->Shutdown();
    QCoreApplication::processEvents();
    if (g_qtWarnings > 0)
        std::cerr << g_qtWarnings << " Qt warning(s)" << std::endl;
    return saved && g_qtWarnings == 0 ? 0 : 1;
}
