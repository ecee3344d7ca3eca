/*
 * Checks how survey answers and an email sign-up are posted over HTTP, and when the survey is
 * offered at all. The posting tests put an address in m_links, fill a collector, attach a signal
 * spy and then send; the outcome comes back through Finished while the spy's wait runs the event
 * loop. Success is read back from m_mail, the settings map shared with NagController, where the
 * same flag stops an answered survey from being offered again. The prompt tests pass the run count
 * and the dialog's execution in as lambdas, so they need neither real launches nor a user.
 */
#include "StatisticsFixture.h"
#include "LoopbackServer.h"

#include "App/Links/ILinksManager.h"
#include "src/Applications/Ostrane/Nags/EmailAndNPSCollector.h"
#include "src/Applications/Ostrane/Nags/NPSSurveyDialog.h"
#include "src/Applications/Ostrane/Nags/NagController.h"

#include <QButtonGroup>
#include <QHostAddress>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace Tavrin::Test {
namespace {

using Converter::EmailAndNPSCollector;

class SurveyTest : public ::testing::Test {
protected:
    // Both maps are held by shared_ptr, so the test and the object under test work on the same
    // data: the test supplies addresses and reads back the flags and names that were stored.
    std::shared_ptr<FakeLinks> m_links = std::make_shared<FakeLinks>();
    std::shared_ptr<MapSettings> m_mail = std::make_shared<MapSettings>();
};

TEST_F(SurveyTest, TheScoreIsClampedAndPostedAsAMultipartFormAndSuccessIsRecorded)
{
    // The argument decides whether the server replies: true here, false in the time-out test.
    LoopbackServer server(true);
    m_links->urls[NPS_URL_POST] = server.Url("/nps");
    EmailAndNPSCollector collector(m_links, m_mail);
    // 11 lies above the scale and must arrive as 10; the spaces around the address must be trimmed
    // as well.
    collector.SetUserNPS(11);
    collector.SetUserEmail("  user@example.org ");
    // The line break followed by two hyphens looks like the start of a multipart delimiter, and
    // the accented letters need UTF-8, so the text survives only if the body is framed and encoded
    // properly.
    const QString comment = QStringLiteral("line one\r\n--not a boundary\r\nÜnïcode & more");
    collector.SetUserComment(comment);
    QSignalSpy finished(&collector, &EmailAndNPSCollector::Finished);
    ASSERT_TRUE(collector.SendNPSInfoData());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());

    const QByteArray type = server.Header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=\"")) << type.toStdString();
    // Takes what stands between the quotes: for boundary="abc", mid gives abc" and chopped drops
    // the last quote, leaving abc. This relies on the boundary ending the header value.
    const QByteArray boundary = type.mid(type.indexOf('"') + 1).chopped(1);
    ASSERT_FALSE(boundary.isEmpty());
    const auto parts = Parts(server.Body(), boundary);
    ASSERT_EQ(parts.count("nps"), 1u);
    EXPECT_EQ(parts.at("nps"), "10");
    EXPECT_EQ(parts.at("email"), "user@example.org");
    EXPECT_EQ(QString::fromUtf8(parts.at("comment")), comment);
    EXPECT_TRUE(m_mail->GetBool(EmailAndNPSCollector::SETTINGS_KEY_NPS_INFO_COLLECTED, false));
}

TEST_F(SurveyTest, AServerThatNeverAnswersEndsInATimeOutWhileTheEventLoopRuns)
{
    LoopbackServer server(false);
    m_links->urls[NPS_URL_POST] = server.Url("/nps");
    // The third argument is the time-out, set far below the 20000 ms the spy is ready to wait, so
    // Finished must come from the collector giving up.
    EmailAndNPSCollector collector(m_links, m_mail, 300);
    collector.SetUserNPS(7);
    // Counts timer ticks while the post is pending. A send that blocked this thread until the
    // time-out would leave the timer no chance to fire.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    QSignalSpy finished(&collector, &EmailAndNPSCollector::Finished);
    ASSERT_TRUE(collector.SendNPSInfoData());
    EXPECT_TRUE(collector.IsBusy());
    EXPECT_FALSE(collector.SendNPSInfoData());  // one post at a time
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_GT(ticks, 0);
    // The refused second call must not have reached the server either.
    EXPECT_EQ(server.connections, 1);
    EXPECT_FALSE(m_mail->GetBool(EmailAndNPSCollector::SETTINGS_KEY_NPS_INFO_COLLECTED, false));
}

TEST_F(SurveyTest, WithoutAConfiguredAddressNothingIsSentAndThePostFails)
{
    EmailAndNPSCollector collector(m_links, m_mail);
    collector.SetUserNPS(9);
    QSignalSpy finished(&collector, &EmailAndNPSCollector::Finished);
    EXPECT_FALSE(collector.SendNPSInfoData());
    // The spy's wait succeeds only for a signal that arrives while it runs. The failure must
    // therefore be delivered later through the event loop, not from inside the refused call.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
}

TEST_F(SurveyTest, TheEmailFormEncodesWhatTheUserTypedAndDropsTheTrailingSlash)
{
    LoopbackServer server(true);
    // The address is a template: the placeholders are filled in, the query travels as the form
    // body, and /collect/ is requested as /collect.
    m_links->urls[COLLECT_EMAIL_URL] = server.Url("/collect/?list=news&name={name}&email={email}");
    EmailAndNPSCollector collector(m_links, m_mail);
    collector.SetUserName("  Ann & Bob=1 ");
    collector.SetUserEmail("a+b@example.org");
    QSignalSpy finished(&collector, &EmailAndNPSCollector::Finished);
    ASSERT_TRUE(collector.SendUserEmailData());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(server.request.startsWith("POST /collect HTTP/1.1")) << server.request.left(40).toStdString();
    const QUrlQuery form(QString::fromUtf8(server.Body()));
    // Three fields prove that the & in the name was escaped; sent raw, it would split off a fourth
    // field.
    EXPECT_EQ(form.queryItems().size(), 3);
    EXPECT_EQ(form.queryItemValue("list"), "news");
    EXPECT_EQ(form.queryItemValue("name", QUrl::FullyDecoded), "Ann & Bob=1");
    EXPECT_EQ(form.queryItemValue("email", QUrl::FullyDecoded), "a+b@example.org");
    EXPECT_EQ(m_mail->GetString("UserName", ""), "Ann & Bob=1");
    EXPECT_TRUE(m_mail->GetBool(EmailAndNPSCollector::SETTINGS_KEY_EMAIL_COLLECTED, false));
}

struct Target {
    const char* url;
    bool allowed;
};
class TargetTest : public ::testing::TestWithParam<Target> {};
TEST_P(TargetTest, OnlyHttpsOrThisMachinesLoopbackReceivesPosts)
{
    EXPECT_EQ(EmailAndNPSCollector::IsAllowedTarget(QUrl(GetParam().url)), GetParam().allowed) << GetParam().url;
}
INSTANTIATE_TEST_SUITE_P(Urls, TargetTest,
                         ::testing::Values(Target{"https://survey.example.org/nps", true}, Target{"http://survey.example.org/nps", false},
                                           Target{"http://127.0.0.1:8080/nps", true}, Target{"http://10.0.0.1/nps", false},
                                           Target{"ftp://127.0.0.1/nps", false}, Target{"", false}));

class PromptTest : public SurveyTest, public ::testing::WithParamInterface<std::pair<long long, bool>> {
protected:
    // The controller keeps the shown pointer inside its exec callback, so the counter must outlive
    // the controller.
    NagController MakeController(long long launches, int* shown)
    {
        NagController::Services services;
        services.links = m_links;
        services.mail = m_mail;
        services.launchCount = [launches] { return launches; };
        // Replaces running the dialog. It returns false, yet ShowNPSInfoDialog is expected to
        // return true, so that result tells whether the survey was offered, not whether it was
        // answered.
        services.exec = [shown](Converter::NPSSurveyDialog&) {
            ++*shown;
            return false;
        };
        return NagController(services, nullptr);
    }
};

TEST_P(PromptTest, TheSurveyIsOfferedOnlyAtTheFifthFifteenthAndTwentyFifthRun)
{
    m_links->urls[NPS_URL_POST] = "https://survey.example.org/nps";
    int shown = 0;
    NagController controller = MakeController(GetParam().first, &shown);
    EXPECT_EQ(controller.ShowNPSInfoDialog(false), GetParam().second);
    EXPECT_EQ(shown, GetParam().second ? 1 : 0);
    EXPECT_TRUE(controller.ShowNPSInfoDialog(true));  // forced: whatever the count
}

// The neighbours 4, 6, 16 and 26 pin exact matches; a rule such as "five or more" would fail at 6.
INSTANTIATE_TEST_SUITE_P(Launches, PromptTest,
                         ::testing::Values(std::make_pair(5LL, true), std::make_pair(15LL, true), std::make_pair(25LL, true),
                                           std::make_pair(4LL, false), std::make_pair(6LL, false), std::make_pair(16LL, false),
                                           std::make_pair(26LL, false)));

TEST_F(SurveyTest, AnAnsweredSurveyOrAMissingAddressIsNotOfferedAgain)
{
    int shown = 0;
    NagController::Services services;
    services.links = m_links;
    services.mail = m_mail;
    services.launchCount = [] { return 5LL; };
    services.exec = [&shown](Converter::NPSSurveyDialog&) { return ++shown, false; };
    NagController controller(services, nullptr);
    EXPECT_FALSE(controller.ShowNPSInfoDialog(true));  // no address configured
    m_links->urls[NPS_URL_POST] = "https://survey.example.org/nps";
    m_mail->SetBool(EmailAndNPSCollector::SETTINGS_KEY_NPS_INFO_COLLECTED, true);
    // The address is now set and the run count is 5, so the stored flag is the only reason left to
    // refuse.
    EXPECT_FALSE(controller.ShowNPSInfoDialog(false));
    EXPECT_EQ(shown, 0);
}

TEST_F(SurveyTest, TheSurveyDialogSendsOnlyOnceAScoreIsChosen)
{
    Converter::NPSSurveyDialog dialog;
    // Buttons are found by object name, so "send" and "score8" must stay in step with the dialog.
    auto* send = dialog.findChild<QPushButton*>("send");
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(dialog.Score(), -1);
    dialog.findChild<QPushButton*>("score8")->click();
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(dialog.Score(), 8);
}

}  // namespace
}  // namespace Tavrin::Test
