// The message screens as the program builds them: the manager over the program's show and
// action strategies and the content factory, on real dialogs.
#include "App/NagScreen/DefaultContentFactory.h"
#include "App/NagScreen/Manager.h"
#include "Util/Widgets/SpontaneousDialog.h"
#include "src/Applications/Ostrane/Nags/NagActionStrategy.h"
#include "src/Applications/Ostrane/Nags/NagShowStrategy.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Tavrin::App::NagScreen;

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
        m_contents->Add("online", Content{"News", "Fetched", {{"close", "Close"}}}, true);
        m_actions->SetSurveySender([this](const QString& action) { m_sent << action; });
        m_window.setGeometry(100, 100, 800, 600);
        m_window.show();
        Tavrin::Util::SpontaneousDialog::SetMainWindow(&m_window);
    }
    void TearDown() override { Tavrin::Util::SpontaneousDialog::SetMainWindow(nullptr); }

    // Runs once the screen is open: records what it shows and clicks the named button (none:
    // closes it without a button).
    void WhenShownClick(const QString& button)
    {
        QTimer::singleShot(0, [this, button] {
            QWidget* screen = QApplication::activeModalWidget();
            ASSERT_TRUE(screen);
            m_shownText = screen->findChild<QLabel*>("MessageScreenText")->text();
            m_shownCentre = screen->geometry().center();
            if (button.isEmpty())
                screen->close();
            else
                screen->findChild<QPushButton*>(button)->click();
        });
    }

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
    EXPECT_LE((m_shownCentre - m_window.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(m_sent, QStringList{"sendNPSInfo"});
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
    m_connection->up = true;
    EXPECT_TRUE(m_manager.isTriggerAvailable("online"));
    WhenShownClick("close");
    EXPECT_TRUE(m_manager.show("online"));
    EXPECT_EQ(m_shownText, "Fetched");
}

}  // namespace
