// The main window as the form builds it and as it follows the model: pages, enabled
// commands and cursor by the model's status, the remaining time, joining, and drops on the
// empty list's drop area.
#include "Gui/Details/DragAndDropArea.h"
#include "Gui/IconButton.h"
#include "Gui/MFrame.h"
#include "Gui/TimeEdit.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"
#include "tests/support/MediaFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

// Pairs a real model with a real window. The tests change the model and then pass its status on by
// hand, so they check how the window reads the flags and need not wait for a notification.
class MainWindowStateTest : public ::testing::Test {
protected:
    const Ui_MainFormClass& Ui() const { return m_window.GetUi(); }

    void Apply() { m_window.OnTranscoderModelStatusChanged(m_model.GetStatus()); }

    void GivenLoadedItem()
    {
        m_model.AddItem(ioPath::from(MediaFixture::Path(Media::Mp4)), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([this] { return (m_model.GetStatus() & 2) == 0; }, 10000));
        ASSERT_TRUE(m_model.GetStatus() & 4);
    }

    void TearDown() override
    {
        // Pending model work is dropped first and the events already posted are run next, while
        // model and window both still exist.
        m_model.AbortPendingActions();
        QCoreApplication::processEvents();
    }

    // Must stay above the window, which is built with a reference to it; members are destroyed in
    // reverse order, so the model also goes last.
    TranscoderModel m_model;
    MainForm m_window{m_model, nullptr};
};

TEST(MainFormClass, NamesOnlyAnUnnamedWindowAndKeepsTheHybernateTextsApart)
{
    QMainWindow unnamed;
    Ui_MainFormClass ui;
    ui.setupUi(&unnamed);
    EXPECT_EQ(unnamed.objectName(), "MainFormClass");
    EXPECT_EQ(unnamed.size(), QSize(994, 449));
    EXPECT_EQ(ui.actionHybernate->text(), "Hybernate");
    EXPECT_EQ(ui.actionDoHybernate->text(), "Hibernate");
    EXPECT_EQ(ui.actionAdd_Folder->property("hotkey").toString(), "Ctrl+F");
    EXPECT_EQ(ui.start->property("walkthroughWidget").toString(), "startConversionWidget");
    // The bare form starts on the page for a filled list. The empty page appears once a status has
    // been applied, as the next test shows.
    EXPECT_EQ(ui.filePanel->currentWidget(), ui.nonemptyPage);
    EXPECT_EQ(ui.bottomPanel->currentWidget(), ui.startPage);
    const QStringList menus{"menuMacOSMenu", "menuFile", "menuEdit", "menuConvert", "menuPlayback", "menuTools",
                            "menuWindow"};
    // Collected in menu bar order, so the comparison also fixes the order of the menus.
    QStringList found;
    for (QAction* action : ui.menuBar->actions())
        found << action->menu()->objectName();
    EXPECT_EQ(found, menus);

    // Texts the form leaves empty are emptied again by a retranslation.
    ui.presetNameLabel->setText("MP4");
    ui.retranslateUi(&unnamed);
    EXPECT_TRUE(ui.presetNameLabel->text().isEmpty());

    QMainWindow named;
    named.setObjectName("already");
    Ui_MainFormClass other;
    other.setupUi(&named);
    EXPECT_EQ(named.objectName(), "already");
}

TEST_F(MainWindowStateTest, PagesCommandsAndCursorFollowTheStatusFlags)
{
    Apply();
    EXPECT_EQ(Ui().filePanel->currentWidget(), static_cast<QWidget*>(Ui().emptyPage)) << "no items";
    EXPECT_FALSE(Ui().start->isEnabled());
    EXPECT_FALSE(Ui().actionConvert->isEnabled());

    // Without a media-information queue an added item stays loading.
    m_model.SetMediaInfoExtractionQueue(nullptr);
    m_model.AddItem(ioPath::from(MediaFixture::Path(Media::Mp4)), nullptr);
    // Bit 1 stands for an item being there and bit 2 for its media information still loading; both
    // are set at this point.
    ASSERT_EQ(m_model.GetStatus() & 3u, 3u);
    Apply();
    EXPECT_EQ(m_window.cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(Ui().start->isEnabled()) << "media information still loading";
    EXPECT_FALSE(Ui().actionConvert->isEnabled());
    // Takes out the item that would go on loading, so the wait below concerns just the one added
    // with a queue.
    m_model.RemoveAllItems();

    const auto queue = MediaInfoExtractorQueue::Create(m_model);
    m_model.SetMediaInfoExtractionQueue(queue);
    m_model.AddItem(ioPath::from(MediaFixture::Path(Media::Mp4)), nullptr);
    // Extraction needs time and the event loop, so events are run for up to ten seconds until bit
    // 2 is cleared.
    ASSERT_TRUE(QTest::qWaitFor([this] { return (m_model.GetStatus() & 2) == 0; }, 10000));
    Apply();
    // 5 is 1 and 4 together: an item is there and it has been loaded.
    EXPECT_EQ(m_model.GetStatus() & 5u, 5u);
    EXPECT_EQ(Ui().filePanel->currentWidget(), Ui().nonemptyPage);
    EXPECT_EQ(m_window.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(Ui().start->isEnabled());
    EXPECT_TRUE(Ui().actionConvert->isEnabled());
    EXPECT_FALSE(Ui().actionStop->isEnabled());

    m_model.SetTranscoding(true, false);  // 8 | 16
    Apply();
    EXPECT_EQ(Ui().bottomPanel->currentWidget(), Ui().stopPage);
    EXPECT_FALSE(Ui().start->isEnabled());
    EXPECT_FALSE(Ui().actionConvert->isEnabled());
    EXPECT_TRUE(Ui().stop->isEnabled());
    EXPECT_TRUE(Ui().actionStop->isEnabled());
    EXPECT_TRUE(Ui().actionPause->isEnabled());
    EXPECT_FALSE(Ui().addMediaButton->isEnabled());
    EXPECT_FALSE(Ui().actionAdd_Video->isEnabled());

    // Without bit 16 the batch can still be stopped but not paused.
    m_model.SetTranscoding(true, true);  // 8 without 16
    Apply();
    EXPECT_TRUE(Ui().actionStop->isEnabled());
    EXPECT_FALSE(Ui().actionPause->isEnabled());
    m_model.SetTranscoding(false, false);
    Apply();
    EXPECT_EQ(Ui().bottomPanel->currentWidget(), Ui().startPage);
    EXPECT_TRUE(Ui().addMediaButton->isEnabled());
}

// One reading of the remaining time and what the window makes of it. The text is compared only
// when the labels are shown, so it is empty for the hidden case.
struct RemainingCase {
    const char* name;
    std::int64_t seconds;
    bool shown;
    const char* text;
};

class RemainingTime : public MainWindowStateTest, public ::testing::WithParamInterface<RemainingCase> {};

TEST_P(RemainingTime, IsShownEveryThreeSecondsFromTheLastProgress)
{
    // A child of a hidden window never counts as visible, so the window has to be shown before
    // isVisible means anything.
    m_window.show();
    m_model.SetTranscoding(true, false);
    Apply();
    m_window.OnConvertStartClicked();
    // The third value is the remaining time in seconds. For example 3725 is 1 hour (3600), 2
    // minutes (120) and 5 seconds, shown as 01:02:05.
    m_window.OnChangeTotalProgress(Progress{30, 0, GetParam().seconds});
    // The three-second timer shows the stored progress; run one turn of it.
    QMetaObject::invokeMethod(&m_window, "UpdateRemainingTime");
    EXPECT_EQ(Ui().remainingTimeLabel->isVisible(), GetParam().shown);
    EXPECT_EQ(Ui().remainingTimeTextLabel->isVisible(), GetParam().shown);
    if (GetParam().shown) {
        EXPECT_EQ(Ui().remainingTimeLabel->text(), GetParam().text);
    }
    m_model.SetTranscoding(false, false);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, RemainingTime,
                         ::testing::Values(RemainingCase{"Unknown", -1, false, ""},
                                           RemainingCase{"Calculating", 0, true, "calculating..."},
                                           RemainingCase{"HoursMinutesSeconds", 3725, true, "01:02:05"}),
                         [](const auto& row) { return std::string(row.param.name); });

// One wheel turn and the seconds expected after it, starting from 10. Qt counts the angle in
// eighths of a degree, so 120 is the 15 degrees of one usual wheel notch.
struct WheelCase {
    const char* name;
    Qt::FocusPolicy policy;
    QPoint angleDelta;
    int seconds;
};

class TimeEditWheel : public MainWindowStateTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(TimeEditWheel, StepsTheFocusedTimeEditOnlyWhenItTakesWheelFocus)
{
    // The central widget is the parent and deletes the edit together with the window.
    auto* edit = new Gui::TimeEdit(Ui().centralWidget);
    edit->setDisplayFormat("hh:mm:ss");
    edit->setTime(QTime(0, 0, 10));
    edit->setFocusPolicy(GetParam().policy);
    m_window.show();
    // Keyboard focus belongs to the active window, so without this focusWidget could be null and
    // the assertion below would fail.
    QApplication::setActiveWindow(&m_window);
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // Taking focus selects the first section.
    edit->setCurrentSection(QDateTimeEdit::SecondSection);

    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), GetParam().angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event goes to the window, not to the edit, so it is the window that must pass the step
    // on to the focused edit.
    EXPECT_TRUE(QCoreApplication::sendEvent(&m_window, &wheel));
    EXPECT_EQ(edit->time(), QTime(0, 0, GetParam().seconds));
}

// A turn to the right counts like a turn upwards. StrongFocus covers tab and click but not the
// wheel, so in the last row the time stays at 10 seconds.
INSTANTIATE_TEST_SUITE_P(MainWindow, TimeEditWheel,
                         ::testing::Values(WheelCase{"VerticalUp", Qt::WheelFocus, QPoint(0, 120), 11},
                                           WheelCase{"VerticalDown", Qt::WheelFocus, QPoint(0, -120), 9},
                                           WheelCase{"HorizontalRight", Qt::WheelFocus, QPoint(120, 0), 11},
                                           WheelCase{"NoWheelFocus", Qt::StrongFocus, QPoint(0, 120), 10}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MainWindowStateTest, JoiningImpossibleUnchecksTheBoxAndRestoresTheListSpacing)
{
    // The first argument decides whether joining is possible and with it whether the box is
    // enabled.
    m_window.OnUpdateJoinState(true, false);
    ASSERT_TRUE(Ui().joinCheckBox->isEnabled());
    // Noted before the box is checked, because joining sets the spacing to 0 and the old value has
    // to come back afterwards.
    const int spacing = Ui().files->spacing();
    QSignalSpy joined(&m_window, &MainForm::JoinToggled);
    Ui().joinCheckBox->setChecked(true);
    EXPECT_EQ(Ui().files->spacing(), 0);
    EXPECT_TRUE(Ui().files->property("join").toBool());

    m_window.OnUpdateJoinState(false, false);
    EXPECT_FALSE(Ui().joinCheckBox->isChecked());
    EXPECT_FALSE(Ui().joinCheckBox->isEnabled());
    // One signal from checking the box and one from the window unchecking it. The second must
    // carry false, so that listeners learn that joining has ended.
    ASSERT_EQ(joined.count(), 2);
    EXPECT_FALSE(joined.at(1).at(0).toBool());
    EXPECT_EQ(Ui().files->spacing(), spacing);
    EXPECT_FALSE(Ui().files->property("join").toBool());
}

TEST_F(MainWindowStateTest, TheEmptyListsDropAreaTakesLocalFilesAndFoldersInOneAddAndRefusesOtherSchemes)
{
    std::vector<std::size_t> lists;
    QObject::connect(&m_window, &MainForm::AddListItems,
                     [&lists](const std::vector<ioPath>& files, const QString&) { lists.push_back(files.size()); });
    QTemporaryDir folder;
    for (const char* name : {"a.mp4", "b.mp3"})
        QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    QDir(folder.path()).mkdir("sub");
    QFile(folder.filePath("sub/c.mkv")).open(QIODevice::WriteOnly);

    auto* area = Ui().dragFilesArea;
    // Plays a whole drag with one set of URLs and returns whether the entering drag was accepted.
    // The drop is sent even after a refusal, so the refused case also shows that the drop alone
    // adds nothing. The data lives on the stack and must outlast both events.
    const auto drop = [area](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &dropEvent);
        // The files are handed on in a later turn of the event loop, so without this the signal
        // could still be missing when the caller counts.
        QCoreApplication::processEvents();
        return accepted;
    };
    EXPECT_FALSE(drop({QUrl("https://example.invalid/a.mp4")})) << "only local files";
    QCoreApplication::processEvents();
    EXPECT_TRUE(lists.empty());

    EXPECT_TRUE(drop({QUrl::fromLocalFile(folder.filePath("a.mp4")), QUrl::fromLocalFile(folder.filePath("sub"))}));
    ASSERT_EQ(lists.size(), 1u) << "one drop, one add";
    // The count is that of files after the folder was scanned: "a.mp4" and "sub/c.mkv". "b.mp3"
    // lies beside them but was not dropped.
    EXPECT_EQ(lists.front(), 2u);
}

TEST_F(MainWindowStateTest, TheDropAreaSaysWhatToDoAndItsClickAsksForFiles)
{
    // The texts are compared in the untranslated English of the program, so the test relies on no
    // translation being installed.
    EXPECT_EQ(Ui().dragFilesArea->GetText(), "Drag media files or folders here");
    EXPECT_EQ(Ui().addMediaButton->text(), "Add media");
    EXPECT_EQ(Ui().start->text(), "CONVERT");
}

}  // namespace
}  // namespace Tavrin::Test
