// The message screens as the program builds them: the manager over the program's show and
// action strategies and the content factory, on real dialogs.
#include "App/NagScreen/DefaultContentFactory.h"
#include "App/NagScreen/Manager.h"
#include "Util/Widgets/SpontaneousDialog.h"
#include "src/Applications/Ostrane/Nags/NagActionStrategy.h"
#include "src/Applications/Ostrane/Nags/NagShowStrategy.h"
#include "src/Applications/Ostrane/Nags/NoInternetAlertBox.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Tavrin::App::NagScreen;

// Drives the message screens through real modal dialogs, then checks where a dialog is placed and
// how the offline notice is set up. A screen test queues its reaction with WhenShownClick and then
// calls the manager's show, which blocks until that reaction, running inside the dialog's event
// loop, closes the screen. What the screen displayed and whether the survey sender was asked are
// kept in fixture fields and checked afterwards. The connection object is shared with the content
// factory, so a test can go online halfway through. The placement tests skip the manager and call
// LocateDialog directly.
struct Connection : Tavrin::App::IInternetConnectionChecker {
    bool check() override { return up; }
    bool isConnected() override { return up; }
    bool up = false;
};

class MessageScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_contents->Add("survey", Content{"Survey", "How likely are you to recommend us?",
                                          {{"sendNPSInfo", "Send"}, {"close", "Later"}}});
        // The last argument ties this content to the connection, which starts down; the survey
        // above is added without it and opens offline.
        m_contents->Add("online", Content{"News", "Fetched", {{"close", "Close"}}}, true);
        // Records what asks for the collector; without one nothing is posted.
        m_actions->SetSurveySender([this]() -> Tavrin::Converter::EmailAndNPSCollector* {
            m_sent << "asked";
            return nullptr;
        });
        m_window.setGeometry(100, 100, 500, 400);
        m_window.show();
        // This pointer is static and outlives the test, while the window is a fixture member, so
        // TearDown has to clear it before the window is destroyed.
        Tavrin::Util::SpontaneousDialog::SetMainWindow(&m_window);
    }
    void TearDown() override { Tavrin::Util::SpontaneousDialog::SetMainWindow(nullptr); }

    // Runs once the screen is open: records what it shows and clicks the named button (none:
    // closes it without a button).
    void WhenShownClick(const QString& button)
    {
        // The zero timer fires only once an event loop runs, which is the one inside show. Call
        // this before show; afterwards it would be too late, as show returns only when the screen
        // is closed.
        QTimer::singleShot(0, [this, button] {
            QWidget* screen = QApplication::activeModalWidget();
            ASSERT_TRUE(screen);
            // Text and position are copied out here, while the screen is still open, so the test
            // can compare them after show has returned.
            m_shownText = screen->findChild<QLabel*>("MessageScreenText")->text();
            m_shownCentre = screen->geometry().center();
            if (button.isEmpty())
                screen->close();
            else
                screen->findChild<QPushButton*>(button)->click();
        });
    }

    // Members are initialised in declaration order: the factory takes the connection and the
    // manager takes the factory and the actions, so the manager has to stay below them.
    std::shared_ptr<Connection> m_connection = std::make_shared<Connection>();
    std::shared_ptr<DefaultContentFactory> m_contents = std::make_shared<DefaultContentFactory>(m_connection);
    std::shared_ptr<NagActionStrategy> m_actions = std::make_shared<NagActionStrategy>();
    Manager m_manager{m_actions, std::make_shared<NagShowStrategy>(), m_contents};
    QWidget m_window;
    QStringList m_sent;
    QString m_shownText;
    QPoint m_shownCentre;
};

TEST_F(MessageScreenTest, TheSurveyScreenOpensOverTheWindowAndItsButtonReachesTheSurveySender)
{
    WhenShownClick("sendNPSInfo");
    EXPECT_TRUE(m_manager.show("survey"));
    EXPECT_EQ(m_shownText, "How likely are you to recommend us?");
    // The small tolerance absorbs rounding when odd and even sizes are halved.
    EXPECT_LE((m_shownCentre - m_window.geometry().center()).manhattanLength(), 3);
    EXPECT_EQ(m_sent, QStringList{"asked"});
}

TEST_F(MessageScreenTest, ClosedWithoutAButtonOrWithCloseNothingIsSent)
{
    WhenShownClick("");
    EXPECT_TRUE(m_manager.show("survey"));
    WhenShownClick("close");
    EXPECT_TRUE(m_manager.show("survey"));
    EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(MessageScreenTest, WithoutContentNoScreenOpensAndNetworkContentWaitsForTheConnection)
{
    EXPECT_FALSE(m_manager.isTriggerAvailable("unknown"));
    EXPECT_FALSE(m_manager.show("unknown"));
    EXPECT_FALSE(m_manager.isTriggerAvailable("online"));
    EXPECT_FALSE(m_manager.show("online"));
    // The factory holds this same object, so the content becomes available without being added
    // again.
    m_connection->up = true;
    EXPECT_TRUE(m_manager.isTriggerAvailable("online"));
    WhenShownClick("close");
    EXPECT_TRUE(m_manager.show("online"));
    EXPECT_EQ(m_shownText, "Fetched");
}

struct PlacementCase {
    const char* name;
    QRect window;
    bool maximized;
    bool overTheWindow;  // else centred on the screen's available area
};

class ScreenPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(ScreenPlacementTest, AScreenOpensOverItsWindowUnlessThatCrossesTheScreenEdgeOrTheWindowIsMaximized)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // The rows are relative to the available area, so a panel at the top or left of the screen
    // does not shift the cases.
    window.setGeometry(GetParam().window.translated(available.topLeft()));
    if (GetParam().maximized)
        window.showMaximized();
    else
        window.show();
    QDialog dialog(&window);
    const QSize size(200, 100);
    dialog.resize(size);
    NagShowStrategy::LocateDialog(&dialog, size);

    // Subtracting one before halving matches how QRect finds its centre: a 400 by 300 window gives
    // the offset (199, 149), not (200, 150).
    const QPoint centre = GetParam().overTheWindow
                              ? window.mapToGlobal(QPoint((window.width() - 1) / 2, (window.height() - 1) / 2))
                              : QPoint((available.left() + available.right()) / 2, (available.top() + available.bottom()) / 2);
    // Half of the 200 by 100 dialog, taken from the centre, gives its top left corner.
    EXPECT_EQ(dialog.pos(), centre - QPoint(100, 50));
}

// In the crossing row the window centre is at x 849, so a dialog over it would span 749 to 948;
// the row relies on an available area too narrow for that.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenPlacementTest,
                         testing::Values(PlacementCase{"InsideTheScreen", QRect(50, 40, 400, 300), false, true},
                                         PlacementCase{"CrossingTheRightEdge", QRect(650, 40, 400, 300), false, false},
                                         PlacementCase{"SmallerThanTheScreenButMaximized", QRect(50, 40, 400, 300), true, false}),
                         [](const testing::TestParamInfo<PlacementCase>& row) { return std::string(row.param.name); });

TEST(ScreenPlacement, ADialogWithoutAParentStaysWhereItIs)
{
    QDialog dialog;
    dialog.move(7, 9);
    NagShowStrategy::LocateDialog(&dialog, QSize(200, 100));
    // A null dialog has to be accepted as well; the call has nothing to move.
    NagShowStrategy::LocateDialog(nullptr, QSize(200, 100));
    EXPECT_EQ(dialog.pos(), QPoint(7, 9));
}

TEST(OfflineNotice, IsAWarningThatOnlyCloses)
{
    Tavrin::Converter::NoInternetAlertBox box;
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    // Equality compares the whole set of buttons, so an additional one would fail here too.
    EXPECT_EQ(box.standardButtons(), QMessageBox::Close);
    EXPECT_EQ(box.objectName(), "NPSFeedbackNoInternetAlertBox");
    EXPECT_EQ(box.text(), "It seems you're offline.");
    EXPECT_EQ(box.informativeText(), "Check your Internet connection and try again.");
}

}  // namespace
