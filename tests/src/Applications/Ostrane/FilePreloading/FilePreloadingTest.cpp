// The loading overlay of the main window: its counter and texts, how a loading run starts,
// grows, shrinks and ends as files are added and removed, and the cancel, which drops
// what has not loaded and keeps what has.
#include "../Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/FilePreloading/FilePreloadingWidget.h"

#include <QFile>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

namespace Tavrin::Test {
namespace {

using Converter::FilePreloadingWidget;

// ---- the widget alone ----

struct CounterCase {
    const char* name;
    unsigned long current, total;
    // The counter as a reader sees it, without the colour markup.
    const char* shown;
};

class CounterText : public testing::TestWithParam<CounterCase> {};

TEST_P(CounterText, PadsBothNumbersToTwoDigitsAndColoursTheCurrentOne)
{
    FilePreloadingWidget widget;
    widget.SetAccentColor(QColor("#94A6FF"));
    widget.SetLoadedItemCount(GetParam().current, GetParam().total);
    auto* counter = widget.findChild<QLabel*>("loadedItemCountLabel");
    ASSERT_NE(counter, nullptr);
    const QString shown = QString::fromLatin1(GetParam().shown);
    // Split at the slash, because only the number before it is coloured.
    const QString current = shown.section('/', 0, 0), total = shown.section('/', 1);
    // The colour is set in capitals and comes out in small letters, as QColor writes its name that
    // way.
    EXPECT_EQ(counter->text(), QString("<span style=\"color: #94a6ff \">%1</span>/%2").arg(current, total));
    EXPECT_EQ(counter->textFormat(), Qt::RichText);
}

// Two digits are the least and not the limit: 7 of 1000 gives "07/1000", and the long number is
// not cut.
INSTANTIATE_TEST_SUITE_P(Numbers, CounterText,
                         testing::Values(CounterCase{"FirstOfThree", 1, 3, "01/03"}, CounterCase{"ThreeOfTwelve", 3, 12, "03/12"},
                                         CounterCase{"Nothing", 0, 0, "00/00"},
                                         CounterCase{"ThreeDigits", 7, 1000, "07/1000"},
                                         CounterCase{"Equal", 250, 250, "250/250"}),
                         [](const testing::TestParamInfo<CounterCase>& row) { return std::string(row.param.name); });

TEST(FilePreloadingWidgetTest, TheStyleSheetGivesTheAccentColour)
{
    QFile qss(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark/Ostrane_MainForm_FilePreloading.qss");
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
    QWidget window;
    auto* widget = new FilePreloadingWidget(&window);
    // No colour is built in; until a style sheet sets one, the property is invalid.
    EXPECT_FALSE(widget->GetAccentColor().isValid());
    window.setStyleSheet(QString::fromUtf8(qss.readAll()));
    // A style sheet sets properties when the widget is polished, which normally waits until it is
    // shown. Forcing it here spares showing the window.
    widget->ensurePolished();
    EXPECT_EQ(widget->GetAccentColor(), QColor("#94A6FF"));
    widget->SetLoadedItemCount(2, 5);
    EXPECT_TRUE(widget->findChild<QLabel*>("loadedItemCountLabel")->text().startsWith("<span style=\"color: #94a6ff \">02"));
}

// Counts the layout requests that reach a widget.
class LayoutRequestCounter : public QObject {
public:
    // Watches through an event filter, so the watched widget needs no subclass.
    explicit LayoutRequestCounter(QWidget& watched) { watched.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        // Lets the event go on to the widget, which lays itself out as usual while being counted.
        return false;
    }
};

// Each loaded file moves the counter on; the window around the overlay is not laid out
// again for it, and the counter's right edge and the whole of its text stay in place.
TEST(FilePreloadingWidgetTest, TheCounterMovesOnWithoutLayingTheWindowOutAgain)
{
    QFile qss(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark/Ostrane_MainForm_FilePreloading.qss");
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
    QWidget window;
    window.setStyleSheet(QString::fromUtf8(qss.readAll()));
    auto* box = new QHBoxLayout(&window);
    auto* widget = new FilePreloadingWidget(&window);
    box->addWidget(widget);
    window.resize(600, 80);
    // Large enough for the current number to grow from 99 to 100, where the text becomes wider and
    // could push the layout.
    constexpr unsigned long kTotal = 120;
    widget->SetProgressRange(0, static_cast<int>(kTotal));
    widget->SetLoadedItemCount(1, kTotal);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Showing the window posts layout requests of its own. They are worked off before the counting
    // starts, or they would be taken for the counter's.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    auto* counter = widget->findChild<QLabel*>("loadedItemCountLabel");
    ASSERT_NE(counter, nullptr);
    const int right = counter->geometry().right();

    LayoutRequestCounter requests(window);
    for (unsigned long current = 2; current <= kTotal; ++current) {
        widget->SetLoadedItemCount(current, kTotal);
        // Layout requests are posted, so one caused by the new number would arrive only here.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter->geometry().right(), right) << current;
        // A label narrower than its size hint would cut the text off, which the fixed right edge
        // alone would not reveal.
        EXPECT_GE(counter->width(), counter->sizeHint().width()) << current;
    }
    EXPECT_EQ(requests.count, 0);
    EXPECT_TRUE(counter->alignment() & Qt::AlignRight);
}

TEST(FilePreloadingWidgetTest, TheCancelButtonHasNoTextATooltipAndReportsTheCancel)
{
    FilePreloadingWidget widget;
    auto* title = widget.findChild<QLabel*>("filesLoadingLabel");
    auto* button = widget.findChild<QPushButton*>("fileLoadingCancelButton");
    ASSERT_TRUE(title && button && widget.findChild<QProgressBar*>("fileLoadingProgress"));
    EXPECT_EQ(title->text(), "Analyzing files...");
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_EQ(button->toolTip(), "Cancel loading");
    QSignalSpy canceled(&widget, &FilePreloadingWidget::Canceled);
    widget.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(canceled.count(), 1);
}

// Translates the overlay's own texts, and only those.
class ShoutingTranslator : public QTranslator {
public:
    // A translator with no file loaded counts as empty, and installing an empty one sends no
    // language change.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string means no translation, so texts of other contexts keep their usual wording.
        return QByteArray(context) == "FilePreloadingWidget" ? QString::fromLatin1(source).toUpper() : QString();
    }
};

TEST(FilePreloadingWidgetTest, ALanguageChangeTranslatesTheTitleAndTheTooltipAgain)
{
    FilePreloadingWidget widget;
    ShoutingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The change reaches the widgets through events, so the texts are new only after this round.
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.findChild<QLabel*>("filesLoadingLabel")->text(), "ANALYZING FILES...");
    EXPECT_EQ(widget.findChild<QPushButton*>("fileLoadingCancelButton")->toolTip(), "CANCEL LOADING");
    // The translator is a local object and is taken out before it goes; the texts must then return
    // to the source wording.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.findChild<QLabel*>("filesLoadingLabel")->text(), "Analyzing files...");
}

// ---- the overlay of the main window, driven by the orchestrator and the real model ----

// Files that stay in the list while loading is held back, so what the overlay shows at
// each step is fixed.
class FilePreloadingTest : public testing::Test, public OrchestratorFixture {
protected:
    FilePreloadingTest()
    {
        m_overlay = m_window.findChild<FilePreloadingWidget*>("fileLoadingWidget");
        // Set by hand so that the expected markup does not depend on a theme being loaded.
        m_overlay->SetAccentColor(QColor("#94A6FF"));
    }

    void TearDown() override
    {
        // A queue exists only in tests that resumed loading. It is stopped before the model it
        // works on is destroyed.
        if (m_queue)
            m_queue->Shutdown();
        QCoreApplication::processEvents();
    }

    // Loading waits until a queue is set again.
    void HoldLoading() { m_model.SetMediaInfoExtractionQueue(nullptr); }
    void ResumeLoading()
    {
        m_queue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_queue);
    }

    // Waits for the rows and not for loading, so it also works while loading is held back. It
    // expects one new item for each file, and the last event round lets the overlay catch up with
    // the new rows.
    void AddAndSettle(const QStringList& files)
    {
        const auto expected = m_model.GetItemCount() + static_cast<std::size_t>(files.size());
        m_window.AddFiles(files);
        EXPECT_TRUE(WaitUntil([&] { return m_mediator->GetListModel()->GetItemCount() == expected; }));
        QCoreApplication::processEvents();
    }

    // Asks whether the overlay itself is hidden. isVisible would also be false whenever the main
    // window is not shown, as in tests that never show it.
    bool Shown() const { return !m_overlay->isHidden(); }
    QString Counter() const
    {
        const QString text = m_overlay->findChild<QLabel*>("loadedItemCountLabel")->text();
        // Strips the markup, so a coloured 02 followed by /03 is compared as "02/03".
        return QString(text).remove(QRegularExpression("<[^>]*>"));
    }
    QProgressBar* Bar() const { return m_overlay->findChild<QProgressBar*>("fileLoadingProgress"); }

    static QString Mp4() { return MediaFixture::Path(Media::Mp4); }

    FilePreloadingWidget* m_overlay = nullptr;
    MediaInfoExtractorQueue::Ptr m_queue;
};

TEST_F(FilePreloadingTest, ThreeFilesShowTheFirstOfThreeInTheAccentColourAndOneFileShowsNothing)
{
    ASSERT_NE(m_overlay, nullptr);
    EXPECT_FALSE(Shown());
    HoldLoading();

    AddAndSettle({Mp4()});
    // One file alone does not bring the overlay up, even though it has not loaded.
    EXPECT_FALSE(Shown());

    // With loading held, the single file from before is still waiting too, yet the run counts only
    // the three files added here.
    m_window.AddFiles({Mp4(), MediaFixture::Path(Media::Mkv), MediaFixture::Path(Media::Wav)});
    ASSERT_TRUE(WaitUntil([&] { return Shown() && !Counter().isEmpty(); }));
    EXPECT_EQ(m_overlay->findChild<QLabel*>("filesLoadingLabel")->text(), "Analyzing files...");
    EXPECT_EQ(m_overlay->findChild<QLabel*>("loadedItemCountLabel")->text(),
              "<span style=\"color: #94a6ff \">01</span>/03");
    EXPECT_EQ(Bar()->minimum(), 0);
    EXPECT_EQ(Bar()->maximum(), 3);
    // Counts the file being worked on, as the text does, so it starts at 1 with nothing loaded.
    EXPECT_EQ(Bar()->value(), 1);
}

TEST_F(FilePreloadingTest, TheRunGrowsWithFilesAddedWhileItShowsAndShrinksWithRemovedRows)
{
    // Loaded before loading is held back, so that there is a loaded item to copy later.
    const auto loaded = GivenLoadedItems({Mp4()});
    HoldLoading();
    AddAndSettle({Mp4(), Mp4()});
    EXPECT_EQ(Counter(), "01/02");

    // A copy of the loaded item joins the run already loaded: the second file is next.
    m_window.GetListView()->selectionModel()->select(m_mediator->GetListModel()->GetIndexByUid(loaded.front()),
                                                      QItemSelectionModel::ClearAndSelect);
    // The copy needs no loading, so it raises both numbers at once: 01/02 becomes 02/03.
    m_mediator->OnDuplicateSelectedFiles();
    ASSERT_TRUE(WaitUntil([&] { return Counter() == "02/03"; })) << Counter().toStdString();
    EXPECT_EQ(Bar()->maximum(), 3);
    EXPECT_EQ(Bar()->value(), 2);

    AddAndSettle({Mp4(), Mp4()});
    EXPECT_EQ(Counter(), "02/05");
    EXPECT_EQ(Bar()->maximum(), 5);

    // Removes a file that has not loaded: the total falls from 5 to 4, while the current number
    // stays, as nothing loaded went away.
    m_mediator->RemoveItemFromModel(m_model.GetNotReadyItems().back()->GetUid());
    QCoreApplication::processEvents();
    EXPECT_EQ(Counter(), "02/04");
    EXPECT_EQ(Bar()->maximum(), 4);
    EXPECT_TRUE(Shown());
}

TEST_F(FilePreloadingTest, TheRunEndsWhenEverythingHasLoadedAndTheNextRunCountsAfresh)
{
    AddAndSettle({Mp4(), Mp4(), Mp4()});
    ASSERT_TRUE(WaitUntil([&] { return !Shown() && m_model.GetNotReadyItems().empty(); }));
    // The bar goes back to zero with the end of a run, so the next one does not start from old
    // numbers.
    EXPECT_EQ(Bar()->value(), 0);

    HoldLoading();
    AddAndSettle({Mp4(), Mp4()});
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Counter(), "01/02");
    EXPECT_EQ(Bar()->maximum(), 2);

    ResumeLoading();
    EXPECT_TRUE(WaitUntil([&] { return !Shown(); }));
    // Three files from the first run and two from the second.
    EXPECT_EQ(m_model.GetReadyItemCount(), 5u);
}

// The model's flags stay the same from the second loaded file on; the count still moves.
TEST_F(FilePreloadingTest, TheCounterMovesWithEachLoadedFile)
{
    HoldLoading();
    AddAndSettle({Mp4(), MediaFixture::Path(Media::Mkv), MediaFixture::Path(Media::Mp3)});
    ASSERT_EQ(Counter(), "01/03");
    const auto uids = m_model.GetItemUids();
    // Loads chosen files one at a time; the rest of the run stays analysing.
    auto loader = MediaInfoExtractorQueue::Create(m_model);
    const auto loadOne = [&](std::uint32_t uid) {
        // The notification is what moves the counter on, so it has to follow each load.
        loader->Enqueue(uid, [this](std::uint32_t done) { m_model.NotifyItemChanged(done); });
    };
    loadOne(uids[0]);
    EXPECT_TRUE(WaitUntil([&] { return Counter() == "02/03"; })) << Counter().toStdString();
    loadOne(uids[1]);
    // Two of three files have loaded, and the counter names the third as the one in work. That is
    // why 03/03 does not end the run and the overlay still shows.
    EXPECT_TRUE(WaitUntil([&] { return Counter() == "03/03"; })) << Counter().toStdString();
    EXPECT_EQ(Bar()->value(), 3);
    EXPECT_TRUE(Shown());
    // Stopped before the test ends, because its callback reaches into the fixture.
    loader->Shutdown();
}

// Items that cannot be converted now (files that could not be opened, items of a batch)
// are not ready: they must not pull the count below the first file.
TEST_F(FilePreloadingTest, ItemsThatAreNotReadyBeforeTheRunDoNotUpsetTheCount)
{
    GivenLoadedItems({MediaFixture::Path(Media::TextAsMp4), MediaFixture::Path(Media::ZeroByte)});
    // Makes sure that neither file became ready; otherwise the case below would not be tested.
    ASSERT_EQ(m_model.GetReadyItemCount(), 0u);
    // The overlay leaves through the GUI thread's slices, later on a busy machine.
    ASSERT_TRUE(WaitUntil([&] { return !Shown(); }));
    HoldLoading();
    AddAndSettle({Mp4(), Mp4(), Mp4()});
    // The two unusable files from before neither add to the total nor lower the current number.
    EXPECT_EQ(Counter(), "01/03");
    EXPECT_EQ(Bar()->value(), 1);
}

TEST_F(FilePreloadingTest, CancellingDropsEveryFileNotLoadedYetAndKeepsTheLoadedOnes)
{
    const auto loaded = GivenLoadedItems({Mp4(), MediaFixture::Path(Media::Png)});
    HoldLoading();
    AddAndSettle({MediaFixture::Path(Media::Mkv), MediaFixture::Path(Media::Wav), MediaFixture::Path(Media::Mp3)});
    ASSERT_TRUE(Shown());
    // The overlay reports to the window and the window passes the cancel on; the spy listens at
    // this second step.
    QSignalSpy relayed(&m_window, &MainForm::FilesLoadingCanceled);

    // The button is shown before it is clicked, as a user could click it only then.
    m_window.show();
    QTest::mouseClick(m_overlay->findChild<QPushButton*>("fileLoadingCancelButton"), Qt::LeftButton);
    EXPECT_EQ(relayed.count(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !Shown(); }));

    // Compares the order as well: dropping the three waiting files must not move the two that
    // stay.
    EXPECT_EQ(m_model.GetItemUids(), loaded);
    MediaFileListModel* list = m_mediator->GetListModel();
    ASSERT_EQ(list->GetItemCount(), 2u);
    EXPECT_EQ(list->GetUidByIndex(0), loaded[0]);
    EXPECT_EQ(list->GetUidByIndex(1), loaded[1]);
    EXPECT_TRUE(m_model.GetNotReadyItems().empty());
    // The loading flag has to fall with the last waiting file, although none of the three was
    // loaded.
    EXPECT_EQ(m_model.GetStatus() & TranscoderModel::StatusLoading, 0u);

    // Loading works again afterwards.
    ResumeLoading();
    AddAndSettle({Mp4(), Mp4()});
    // Two items kept from before the cancel and two added after it.
    EXPECT_TRUE(WaitUntil([&] { return m_model.GetReadyItemCount() == 4u && !Shown(); }));
}

}  // namespace
}  // namespace Tavrin::Test
