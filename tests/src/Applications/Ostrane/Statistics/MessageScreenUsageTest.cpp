// Message screens shown through the real manager, the program's action and show strategies
// and the statistics hub's wrappers: what the user does on a screen is recorded, and the
// survey's answers reach the configured server.
#include "StatisticsFixture.h"
#include "LoopbackServer.h"

#include "App/NagScreen/Manager.h"
#include "src/Applications/Ostrane/Nags/EmailAndNPSCollector.h"
#include "src/Applications/Ostrane/Nags/NPSSurveyDialog.h"
#include "src/Applications/Ostrane/Nags/NagActionStrategy.h"
#include "src/Applications/Ostrane/Nags/NagController.h"
#include "src/Applications/Ostrane/Nags/NagShowStrategy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace Tavrin::Test {
namespace {

// Named in full: in a batched build this namespace is shared with the neighbouring tests.
namespace NagScreens = App::NagScreen;
using Converter::EmailAndNPSCollector;

// Hands the manager a screen just for the triggers a test has put in the map. An unlisted trigger
// yields nullopt, so a test has to fill the map before it calls show.
class ScreenContents : public NagScreens::IContentFactory {
public:
    std::optional<NagScreens::Content> Create(const QString& trigger) const override
    {
        // The content is copied into the optional, so a screen that is already open does not
        // depend on the map entry staying as it was.
        const auto it = screens.find(trigger);
        return it == screens.end() ? std::nullopt : std::optional<NagScreens::Content>(it->second);
    }
    std::map<QString, NagScreens::Content> screens;
};

// The form fields of the multipart post the server received.
std::map<QByteArray, QByteArray> SurveyParts(const LoopbackServer& server)
{
    // The parts can be split only with the boundary that the client chose for this post, and that
    // is found in the request's own Content-Type header. The 9 is the length of "boundary=", so
    // what remains is the value itself.
    QByteArray boundary = server.Header("Content-Type");
    boundary = boundary.mid(boundary.indexOf("boundary=") + 9);
    // A boundary may be sent in quotes, and the quotes are not part of the separator lines in the
    // body. A quoted value of 5 characters keeps the 3 in the middle.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    return Parts(server.Body(), boundary);
}

class MessageScreenUsageTest : public StatisticsFixture {
protected:
    // Connects the strategy to the collector through a callback that yields a raw pointer.
    // Ownership stays with m_collector, and a test can swap the callback later, as the test
    // without a sender does.
    MessageScreenUsageTest()
    {
        m_strategy->SetSurveySender([this] { return m_collector.get(); });
    }

    // Adds the screen manager and the links manager to the plain fixture services before the hub
    // is built, since the hub gets its services in the constructor. The caller has to keep the
    // returned hub alive while a screen is shown, or its events are not recorded.
    std::unique_ptr<StatisticsHandler> MakeHubOverScreens()
    {
        StatisticsHandler::Services services = Services();
        services.nags = m_manager;
        services.links = m_links;
        return std::make_unique<StatisticsHandler>(m_items, ioPath(),
                                                   std::make_shared<FixedLaunchType>(App::ILaunchTypeProcessor::Regular), services);
    }

    // Once the screen is open, does what the user does in it.
    static void WhenShown(std::function<void(QWidget&)> act)
    {
        // Has to be called before show, which does not return until the screen is closed. The zero
        // timer fires once the screen's own event loop runs, and by then the screen is the active
        // modal widget. The function is captured by value because the parameter is gone when the
        // timer fires.
        QTimer::singleShot(0, [act] {
            QWidget* screen = QApplication::activeModalWidget();
            ASSERT_NE(screen, nullptr);
            act(*screen);
        });
    }
    // Finds the button by its object name, which is the id given in the screen's content. The
    // assertion leaves just this helper, so the calling lambda carries on after a missing button.
    static void Click(QWidget& screen, const QString& name)
    {
        auto* button = screen.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
    // Replaces the whole text of the field, so earlier content does not matter. Surrounding spaces
    // are kept here, which lets the tests check that trimming happens further on.
    static void Type(QWidget& screen, const QString& field, const QString& text)
    {
        auto* edit = screen.findChild<QLineEdit*>(field);
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->setText(text);
    }

    // Reads the event file afresh on every call, so the result is a copy as of that moment and
    // does not grow with later events.
    std::vector<Event> EventsNamed(const std::string& name) const
    {
        std::vector<Event> found;
        for (const Event& e : Events())
            if (e.name == name)
                found.push_back(e);
        return found;
    }

    // The declaration order matters from here on: the collector and the strategy take the links
    // manager, the collector also takes the mail settings, and the manager takes the strategy and
    // the contents. Members are initialised in this order, so moving one up would pass on an empty
    // pointer.
    std::shared_ptr<FakeLinks> m_links = std::make_shared<FakeLinks>();
    std::shared_ptr<MapSettings> m_mail = std::make_shared<MapSettings>();
    std::unique_ptr<EmailAndNPSCollector> m_collector = std::make_unique<EmailAndNPSCollector>(m_links, m_mail);
    std::shared_ptr<NagActionStrategy> m_strategy = std::make_shared<NagActionStrategy>(m_links);
    std::shared_ptr<ScreenContents> m_contents = std::make_shared<ScreenContents>();
    std::shared_ptr<NagScreens::Manager> m_manager =
        std::make_shared<NagScreens::Manager>(m_strategy, std::make_shared<NagShowStrategy>(), m_contents, m_application);
};

// One row of the link test. The reported link and the opened one are separate fields because they
// differ when the link is given by key.
struct ScreenLinkCase {
    const char* name;
    NagScreens::Link link;
    QString reportedLink;  // NAG_LINK_ID
    // Set to "<absent>" when the event must not carry the key at all, which is the text
    // Event::Param gives for a missing key.
    std::string target;    // TARGET_URL
    QString opened;        // what the links manager was asked to open
};

class LinkClickTest : public MessageScreenUsageTest, public ::testing::WithParamInterface<ScreenLinkCase> {};

TEST_P(LinkClickTest, AFollowedLinkIsRecordedAndOpened)
{
    // Used by the row whose link has a key and an empty address: the key is looked up here to find
    // the address to report. The other rows carry their address themselves.
    m_links->names["HOW_TO_URL"] = "https://help.example.org/howto?from=app&target_url=https://example.org/guide";
    m_contents->screens["app_start"] = NagScreens::Content{"News", "Something new", {{"close", "Close"}}, {GetParam().link}, {}, false};
    // The hub is not used by name again, but it must exist while the screen is open for the clicks
    // to be recorded.
    const auto hub = MakeHubOverScreens();
    // The link goes first, because following it leaves the screen open while the close button ends
    // it. Without the second click show would not return.
    WhenShown([](QWidget& screen) {
        Click(screen, "offer");
        Click(screen, "close");
    });
    EXPECT_TRUE(m_manager->show("app_start"));

    ASSERT_EQ(EventsNamed("NAG_SHOW").size(), 1u);
    // Taken as a copy, so the element checks below all look at one reading of the file.
    const std::vector<Event> clicks = EventsNamed("NAG_LINK_CLICK");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Param("NAG_ID"), "app_start");
    EXPECT_EQ(clicks[0].Param("NAG_LINK_ID"), GetParam().reportedLink.toStdString());
    EXPECT_EQ(clicks[0].Param("TARGET_URL"), GetParam().target);
    // The whole list is compared, so a link opened twice fails as well. For the row with a key,
    // the key itself is opened although the event reports the address behind it.
    EXPECT_EQ(m_links->opened, QStringList{GetParam().opened});
    EXPECT_TRUE(EventsNamed("NAG_DONT_SHOW_CLICK").empty());
}

// The rows cover an address with a target_url part, one without it, and a link key. In the first,
// TARGET_URL is what follows "target_url=" while NAG_LINK_ID keeps the full address; in the
// second, TARGET_URL is missing from the event.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkClickTest,
    ::testing::Values(
        ScreenLinkCase{"AnAddressWithATarget",
                 {"offer", "See the offer", QUrl("https://example.org/offer?a=1&target_url=https://example.org/buy"), {}},
                 "https://example.org/offer?a=1&target_url=https://example.org/buy", "https://example.org/buy",
                 "https://example.org/offer?a=1&target_url=https://example.org/buy"},
        ScreenLinkCase{"AnAddressWithoutATarget",
                 {"offer", "See the offer", QUrl("https://example.org/offer?a=1"), {}},
                 "https://example.org/offer?a=1", "<absent>", "https://example.org/offer?a=1"},
        ScreenLinkCase{"ALinkKeyReportsItsAddress",
                 {"offer", "How to", QUrl(), "HOW_TO_URL"},
                 "https://help.example.org/howto?from=app&target_url=https://example.org/guide", "https://example.org/guide",
                 "HOW_TO_URL"}),
    [](const ::testing::TestParamInfo<ScreenLinkCase>& row) { return std::string(row.param.name); });

class DontShowAgainTest : public MessageScreenUsageTest, public ::testing::WithParamInterface<bool> {};

// Runs once with the box ticked and once without, and expects the unticked run to leave the screen
// available both in this manager and in a new one.
TEST_P(DontShowAgainTest, ATickedScreenIsRecordedAndStaysOffAcrossRuns)
{
    const bool ticked = GetParam();
    // The last member is true here, unlike on the other screens, and the test then looks for the
    // tick box on the screen.
    m_contents->screens["app_close"] = NagScreens::Content{"Before you go", "Thanks", {{"close", "Close"}}, {}, {}, true};
    const auto hub = MakeHubOverScreens();
    WhenShown([ticked](QWidget& screen) {
        auto* box = screen.findChild<QCheckBox*>("MessageScreenDontShowAgain");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Don't show again");
        // The box is set before the click on close, since that click ends the screen and its state
        // can no longer be changed afterwards.
        box->setChecked(ticked);
        Click(screen, "close");
    });
    EXPECT_TRUE(m_manager->show("app_close"));

    std::vector<std::string> expected{"NAG_SHOW"};
    if (ticked)
        expected.push_back("NAG_DONT_SHOW_CLICK");
    // Collects the names in file order, so the comparison below also checks that the show is
    // recorded before the tick. The hub's own events, such as the one for the start, are left out
    // by the "NAG_" prefix.
    std::vector<std::string> screenEvents;
    for (const Event& e : Events())
        if (e.name.rfind("NAG_", 0) == 0) {
            screenEvents.push_back(e.name);
            EXPECT_EQ(e.Param("NAG_ID"), "app_close");
        }
    EXPECT_EQ(screenEvents, expected);
    EXPECT_EQ(m_manager->isTriggerSwitchedOff("app_close"), ticked);

    // The next run's manager reads the same settings.
    NagScreens::Manager nextRun(m_strategy, std::make_shared<NagShowStrategy>(), m_contents, m_application);
    // The new manager shares nothing with the first about this choice except the settings in
    // m_application, so a refusal here shows that the tick was stored.
    EXPECT_EQ(nextRun.isTriggerAvailable("app_close"), !ticked);
    if (ticked) {
        // No user action is queued for these two calls. They have to return false without opening
        // a screen, as nobody would close it.
        EXPECT_FALSE(m_manager->show("app_close"));
        EXPECT_FALSE(nextRun.show("app_close"));
        EXPECT_EQ(EventsNamed("NAG_SHOW").size(), 1u) << "a switched-off screen is not shown";
    }
}

INSTANTIATE_TEST_SUITE_P(Choice, DontShowAgainTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& row) { return row.param ? "Ticked" : "LeftUnticked"; });

TEST_F(MessageScreenUsageTest, TheSurveyScreensAnswerIsPostedToTheConfiguredServer)
{
    LoopbackServer server(true);
    // The address is looked up by key in the links manager, so it has to be in place before the
    // user presses Send.
    m_links->urls[NPS_URL_POST] = server.Url("/nps");
    // The button's id is also the name of the action that the strategy carries out, and the field
    // names are the keys under which the answers reach it.
    m_contents->screens["nps"] = NagScreens::Content{"Survey", "Would you recommend us?", {{"sendNPSInfo", "Send"}}, {},
                                         {{"nps", "0-10"}, {"email", "E-mail"}, {"comment", "Comment"}}, false};
    const auto hub = MakeHubOverScreens();
    // Set up before the screen is shown, so that a Finished signal sent early is not missed.
    QSignalSpy finished(m_collector.get(), &EmailAndNPSCollector::Finished);
    // The entries are untidy on purpose: a score of 11 lies above the scale and the e-mail has
    // spaces around it. The server should get 10 and the trimmed address.
    WhenShown([](QWidget& screen) {
        Type(screen, "nps", "11");
        Type(screen, "email", "  me@example.org ");
        Type(screen, "comment", "Fine, thanks");
        Click(screen, "sendNPSInfo");
    });
    EXPECT_TRUE(m_manager->show("nps"));
    // The post finishes asynchronously. The count is looked at first because wait returns true
    // only for a new signal, so it would time out if Finished had already come.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());

    const auto parts = SurveyParts(server);
    EXPECT_EQ(parts.at("nps"), "10") << "the score is clamped to 10";
    EXPECT_EQ(parts.at("email"), "me@example.org");
    EXPECT_EQ(parts.at("comment"), "Fine, thanks");
    // The collected flag goes to the mail settings that the collector was built with, not to the
    // application settings of the fixture.
    EXPECT_TRUE(m_mail->GetBool(EmailAndNPSCollector::SETTINGS_KEY_NPS_INFO_COLLECTED, false));
    EXPECT_TRUE(EventsNamed("NAG_LINK_CLICK").empty()) << "only the e-mail sign-up counts as a link";
}

TEST_F(MessageScreenUsageTest, TheEmailSignUpIsRecordedAndPostedWithTheUsersEntries)
{
    LoopbackServer server(true);
    // The configured address mixes a path and a query. The request below goes to the path without
    // its trailing slash, the query becomes the body, and {email} is replaced by the encoded
    // entry, with "@" turned into "%40".
    m_links->urls[COLLECT_EMAIL_URL] = server.Url("/signup/?list=news&who={email}");
    m_contents->screens["first_feedback"] = NagScreens::Content{"Stay in touch", "News by e-mail", {{"collectEmail", "Sign up"}}, {},
                                                    {{"name", "Name"}, {"email", "E-mail"}}, false};
    const auto hub = MakeHubOverScreens();
    QSignalSpy finished(m_collector.get(), &EmailAndNPSCollector::Finished);
    // The name is typed with spaces around it and is expected in the settings without them, as
    // "Ann".
    WhenShown([](QWidget& screen) {
        Type(screen, "name", " Ann ");
        Type(screen, "email", "ann@example.org");
        Click(screen, "collectEmail");
    });
    EXPECT_TRUE(m_manager->show("first_feedback"));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());

    EXPECT_TRUE(server.request.startsWith("POST /signup HTTP/1.1")) << server.request.left(40).toStdString();
    EXPECT_EQ(server.Body(), "list=news&who=ann%40example.org");
    EXPECT_EQ(m_mail->GetString("UserName", {}), "Ann");
    EXPECT_TRUE(m_mail->GetBool(EmailAndNPSCollector::SETTINGS_KEY_EMAIL_COLLECTED, false));
    // The screen has no link of its own, yet pressing the sign-up button counts as one click,
    // reported under a fixed id.
    const std::vector<Event> clicks = EventsNamed("NAG_LINK_CLICK");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Param("NAG_ID"), "first_feedback");
    EXPECT_EQ(clicks[0].Param("NAG_LINK_ID"), "EmailSendUrl");
}

TEST_F(MessageScreenUsageTest, WithoutASurveySenderOrAServerNothingIsPosted)
{
    LoopbackServer server(true);
    m_contents->screens["nps"] = NagScreens::Content{"Survey", "Score?", {{"sendNPSInfo", "Send"}}, {}, {{"nps", "0-10"}}, false};
    // An empty sender leaves the strategy with no collector to post with. The screen still opens
    // and closes as usual, so show returns true.
    m_strategy->SetSurveySender({});
    WhenShown([](QWidget& screen) {
        Type(screen, "nps", "9");
        Click(screen, "sendNPSInfo");
    });
    EXPECT_TRUE(m_manager->show("nps"));
    // No address configured: the collector refuses before any request.
    m_strategy->SetSurveySender([this] { return m_collector.get(); });
    // The sender is back, but no address is entered under the survey key, so the action reports
    // false. An action name that the strategy does not know gives false as well.
    EXPECT_FALSE(m_strategy->PerformCustomAction({"nps"}, "sendNPSInfo", QVariantMap{{"nps", 9}}));
    EXPECT_FALSE(m_strategy->PerformCustomAction({"nps"}, "somethingElse", QVariantMap{}));
    // Gives a connection that might be pending the chance to reach the server before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connections, 0);
    EXPECT_FALSE(m_mail->GetBool(EmailAndNPSCollector::SETTINGS_KEY_NPS_INFO_COLLECTED, false));
}

// One direct call to the strategy: the action's name, the entries a screen would have given, and
// the score the server should see.
struct SurveyActionCase {
    const char* name;
    const char* action;
    QVariantMap data;
    QByteArray postedScore;  // empty: no request at all
};

class SurveyActionTest : public MessageScreenUsageTest, public ::testing::WithParamInterface<SurveyActionCase> {};

// Calls the strategy without a screen or a hub, so the rows can pass entries of a kind that a text
// field would not give, such as a missing or negative score.
TEST_P(SurveyActionTest, TheStrategyPostsWhatTheScreenGaveOrNothing)
{
    LoopbackServer server(true);
    m_links->urls[NPS_URL_POST] = server.Url("/nps");
    // Both addresses are configured for every row, so when nothing is posted the entries are the
    // reason and not a missing address.
    m_links->urls[COLLECT_EMAIL_URL] = server.Url("/signup?who={email}");
    QSignalSpy finished(m_collector.get(), &EmailAndNPSCollector::Finished);
    const bool posted = m_strategy->PerformCustomAction({"nps"}, GetParam().action, GetParam().data);
    EXPECT_EQ(posted, !GetParam().postedScore.isEmpty());
    // Finished is expected even when no request is made, so both kinds of row wait here before the
    // connections are counted.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    if (GetParam().postedScore.isEmpty()) {
        EXPECT_EQ(server.connections, 0);
        return;
    }
    EXPECT_EQ(SurveyParts(server).at("nps"), GetParam().postedScore);
}

// A score that is negative, missing or not a number is posted as 0: -3 and "many" both arrive as
// "0". An e-mail of three spaces counts as blank, so the sign-up returns false and the server sees
// no connection.
INSTANTIATE_TEST_SUITE_P(
    Answers, SurveyActionTest,
    ::testing::Values(SurveyActionCase{"ANegativeScorePostsZero", "sendNPSInfo", {{"nps", -3}}, "0"},
                      SurveyActionCase{"AMissingScorePostsZero", "sendNPSInfo", {{"email", "x@example.org"}}, "0"},
                      SurveyActionCase{"ATextScorePostsZero", "sendNPSInfo", {{"nps", "many"}}, "0"},
                      SurveyActionCase{"ABlankEmailMakesNoRequest", "collectEmail", {{"name", "Ann"}, {"email", "   "}}, {}}),
    [](const ::testing::TestParamInfo<SurveyActionCase>& row) { return std::string(row.param.name); });

TEST_F(MessageScreenUsageTest, ThePromptsSurveyAnswerGoesThroughTheScreensActionStrategy)
{
    LoopbackServer server(true);
    m_links->urls[NPS_URL_POST] = server.Url("/nps");
    const auto hub = MakeHubOverScreens();
    NagController::Services services;
    services.links = m_links;
    services.mail = m_mail;
    services.launchCount = [] { return 5LL; };
    // The prompt gets the strategy through the manager, the same one that the screens use, so its
    // answer should end up with the fixture's collector.
    services.actions = [this] { return m_manager->GetActionStrategy(); };
    // Takes the place of running the dialog: it fills in the widgets directly and returns true, as
    // if the user had sent the answer. The button score3 stands for the score "3" that the server
    // receives.
    services.exec = [](Converter::NPSSurveyDialog& dialog) {
        dialog.findChild<QAbstractButton*>("score3")->click();
        dialog.findChild<QLineEdit*>("email")->setText("bo@example.org");
        dialog.findChild<QPlainTextEdit*>("comment")->setPlainText("Slow");
        return true;
    };
    NagController prompt(services, nullptr);
    // Watches the fixture's collector. A post made by any other collector would leave this spy
    // empty and fail the wait below.
    QSignalSpy finished(m_collector.get(), &EmailAndNPSCollector::Finished);
    EXPECT_TRUE(prompt.ShowNPSInfoDialog(false));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000)) << "posted by the strategy's sender";
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    const auto parts = SurveyParts(server);
    EXPECT_EQ(parts.at("nps"), "3");
    EXPECT_EQ(parts.at("email"), "bo@example.org");
    EXPECT_EQ(parts.at("comment"), "Slow");
}

// The strategy as start-up makes it over the survey holder, which exists before the links
// manager: the holder then offers the survey, a screen's answer posts with the holder's
// collector so that quitting waits for it, and once the holder is gone an answer sends nothing.
TEST_F(MessageScreenUsageTest, StartUpsSurveyWiringOffersTheSurveyAndQuittingWaitsForAScreensAnswer)
{
    LoopbackServer server(true);
    m_links->urls[NPS_URL_POST] = server.Url("/nps");
    int shown = 0;
    NagController::Services services;  // no links manager yet
    services.mail = m_mail;
    services.launchCount = [] { return 5LL; };
    // Counts the dialog and then returns false through the comma operator, as if the user had
    // dismissed it. No answer is sent from here.
    services.exec = [&shown](Converter::NPSSurveyDialog&) { return ++shown, false; };
    auto survey = std::make_shared<NagController>(services, nullptr);
    const std::shared_ptr<NagActionStrategy> strategy = MakeNagActionStrategy(m_links, survey);
    EXPECT_EQ(strategy->GetLinksManager(), m_links) << "the screens' links open through it";

    // The result is true although the dialog was dismissed: it tells that the survey was offered,
    // not that it was answered.
    EXPECT_TRUE(survey->ShowNPSInfoDialog(false)) << "offered when the fifth run ends";
    EXPECT_EQ(shown, 1);

    QSignalSpy finished(survey->Collector(), &EmailAndNPSCollector::Finished);
    EXPECT_TRUE(strategy->PerformCustomAction({"nps"}, "sendNPSInfo", QVariantMap{{"nps", 9}, {"email", "cy@example.org"}}));
    bool quit = false;
    // Registered while the post is still under way. The callback must not run at once, and must
    // have run by the time the wait for Finished is over.
    survey->WhenIdle([&quit] { quit = true; });
    EXPECT_FALSE(quit) << "quitting waits for the answer's post";
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(quit);
    EXPECT_EQ(SurveyParts(server).at("nps"), "9");
    EXPECT_EQ(SurveyParts(server).at("email"), "cy@example.org");

    // Drops the test's own reference to the holder. The strategy is still there, and its false
    // result below shows that it does not keep the holder alive.
    survey.reset();
    EXPECT_FALSE(strategy->PerformCustomAction({"nps"}, "sendNPSInfo", QVariantMap{{"nps", 9}}));
    QCoreApplication::processEvents();
    // One connection in total, the one from the first answer; the answer given after the holder
    // went added none.
    EXPECT_EQ(server.connections, 1);
}

}  // namespace
}  // namespace Tavrin::Test
