/*
 * Checks the path a user's feedback takes: the model that validates it, the sender that posts it,
 * the dialogs and presenters between them, and the mediator and handler that decide when to ask
 * for it. Sender tests post real HTTP requests to a local server in the same thread, so nothing
 * moves until a waiting macro runs the event loop. The later tests replace the network, the
 * settings and the prompt screens with recording fakes. Completion there happens only when a test
 * calls for it, and state meant to outlive one run is checked through a shared settings object.
 */
#include "LoopbackServer.h"
#include "StatisticsFixture.h"

#include "App/Feedback/FeedbackSender.h"
#include "App/NagScreen/IManager.h"
#include "Core/EventHandlerList.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Feedback/FeedbackDialog.h"
#include "src/Applications/Ostrane/Feedback/FeedbackDialogPresenter.h"
#include "src/Applications/Ostrane/Feedback/FeedbackHandler.h"
#include "src/Applications/Ostrane/Feedback/FeedbackMediator.h"
#include "src/Applications/Ostrane/Feedback/FeedbackModel.h"
#include "src/Applications/Ostrane/Feedback/FeedbackSenderController.h"
#include "src/Applications/Ostrane/Feedback/NPSDialog.h"
#include "src/Applications/Ostrane/Feedback/NPSDialogPresenter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace Tavrin::Test {
namespace {

using namespace Converter::Feedback;

// Counts announcements by kind, so a test can tell a setter that changed something from one that
// was ignored.
class CountingModelObserver : public IFeedbackModelObserver {
public:
    void OnUserEmailChanged() override { ++email; }
    void OnFeedbackChanged() override { ++feedback; }
    void OnNPSChanged() override { ++nps; }
    int email = 0, feedback = 0, nps = 0;
};

TEST(FeedbackModelTest, AMessageOfMoreThan1300Utf8BytesIsNotTaken)
{
    FeedbackModel model;
    CountingModelObserver observer;
    model.RegisterEventHandler(&observer);
    EXPECT_EQ(model.GetMaxFeedbackLength(), 1300);
    // Exactly at the limit: 650 letters of two bytes each make 1300 bytes. A limit counted in
    // characters would see only 650 and would also let the next, longer text through.
    const QString exact = QString(650, QChar(0x00E9));  // 650 two-byte letters
    model.SetFeedback(exact);
    EXPECT_EQ(model.GetFeedback(), exact);
    EXPECT_EQ(observer.feedback, 1);
    // One more byte makes 1301. The text is refused whole, not cut to fit: the old message stays
    // and no event is sent.
    model.SetFeedback(exact + "x");
    EXPECT_EQ(model.GetFeedback(), exact);
    EXPECT_EQ(observer.feedback, 1);
    // The observer is declared after the model and so is destroyed first; the model must not keep
    // a pointer to it.
    model.UnregisterEventHandler(&observer);
}

TEST(FeedbackModelTest, OnlyRealChangesAreToldAndTheScoreStaysWithinZeroToTen)
{
    FeedbackModel model;
    CountingModelObserver observer;
    model.RegisterEventHandler(&observer);
    // -1 means that no score has been chosen yet, which keeps it apart from the valid score 0.
    EXPECT_EQ(model.GetNPS(), -1);
    model.SetUserEmail("a@example.org");
    model.SetUserEmail("a@example.org");
    EXPECT_EQ(observer.email, 1);
    // 12 is stored as 10. Setting 10 afterwards is then no change, so the event count stays at 1.
    model.SetNPS(12);
    EXPECT_EQ(model.GetNPS(), 10);
    model.SetNPS(10);
    EXPECT_EQ(observer.nps, 1);
    // A negative score is raised to 0 and does not bring back the unset state -1.
    model.SetNPS(-3);
    EXPECT_EQ(model.GetNPS(), 0);
    model.UnregisterEventHandler(&observer);
}

TEST(FeedbackUserIdTest, TheUserIdIsTheUpperCaseMd5OfTheHashedIdAndEmptyForNoId)
{
    // The published MD5 test value for "abc", in upper case. The mediator test expects the same
    // string from its hardware id.
    EXPECT_EQ(GenerateUserId("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // MD5 of empty input is a valid digest, so the empty id needs its own case to give an empty
    // result.
    EXPECT_TRUE(GenerateUserId(QString()).isEmpty());
}

class RecordingSenderObserver : public IFeedbackSenderObserver {
public:
    void OnSendingFinished(IFeedbackSender::RequestID id, bool success) override { finished.emplace_back(id, success); }
    std::vector<std::pair<IFeedbackSender::RequestID, bool>> finished;
};

class FeedbackSenderTest : public ::testing::Test {
protected:
    // Returns a new object that the caller must place with an owner: the tests put it in a
    // unique_ptr or hand it to a controller.
    App::Feedback::FeedbackSender* MakeSender(int timeoutMs = 15000)
    {
        return new App::Feedback::FeedbackSender(nullptr, m_links, nullptr, nullptr, nullptr, timeoutMs);
    }
    // Shared with the sender, so a test chooses the target address by filling the map before it
    // sends.
    std::shared_ptr<FakeLinks> m_links = std::make_shared<FakeLinks>();
};

TEST_F(FeedbackSenderTest, TheScoreIsPostedAsAMultipartFormWithItsOwnBoundary)
{
    LoopbackServer server(true);
    m_links->urls[NPS_URL_POST] = server.Url("/nps");
    std::unique_ptr<App::Feedback::FeedbackSender> sender(MakeSender());
    std::vector<std::pair<qint64, bool>> finished;
    sender->SetFinishedHandler([&finished](qint64 id, bool ok) { finished.emplace_back(id, ok); });
    // The score 11 is out of range and arrives as "10". The comment holds "&" and "--", which
    // would show up as damage if the text were URL-encoded or confused with a boundary. The null
    // name is the field expected to be missing below.
    const qint64 id = sender->SendNPS(11, "user@example.org", "fine & --dandy", QString(), {});
    EXPECT_NE(id, -1);
    // Client and server both live in this thread and advance only while this macro runs the event
    // loop. Its 20 seconds exceed the sender's 15, so a stalled request ends with a false result
    // rather than an expired wait.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), std::size_t(1), 20000);
    EXPECT_EQ(finished[0], std::make_pair(id, true));
    const QByteArray type = server.Header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=\"")) << type.toStdString();
    // Takes what follows the first quote and drops the closing one: boundary="abc" gives abc. This
    // relies on the boundary being the last parameter of the header.
    const auto parts = Parts(server.Body(), type.mid(type.indexOf('"') + 1).chopped(1));
    ASSERT_EQ(parts.count("nps"), 1u);
    EXPECT_EQ(parts.at("nps"), "10");
    EXPECT_EQ(parts.at("comment"), "fine & --dandy");
    EXPECT_EQ(parts.count("name"), 0u);  // empty fields are left out
}

TEST_F(FeedbackSenderTest, TheControllerPostsTheMessageWithTheUserIdAndTakesOneRequestAtATime)
{
    LoopbackServer server(true);
    m_links->urls[FEEDBACK_URL_POST] = server.Url("/feedback");
    FeedbackSenderController controller("USER-ID", MakeSender());
    RecordingSenderObserver observer;
    controller.RegisterEventHandler(&observer);
    const IFeedbackSender::RequestID id = controller.SendFeedback("It works.", "me@example.org");
    ASSERT_NE(id, IFeedbackSender::NoRequest);
    // No event loop has run since the first send, so that request is still open. Requests of both
    // kinds are refused, as they share one slot.
    EXPECT_EQ(controller.SendNPS(3), IFeedbackSender::NoRequest);
    EXPECT_EQ(controller.SendFeedback("again", "me@example.org"), IFeedbackSender::NoRequest);
    QTRY_COMPARE_WITH_TIMEOUT(observer.finished.size(), std::size_t(1), 20000);
    EXPECT_EQ(observer.finished[0], std::make_pair(id, true));
    const QByteArray type = server.Header("Content-Type");
    const auto parts = Parts(server.Body(), type.mid(type.indexOf('"') + 1).chopped(1));
    EXPECT_EQ(parts.at("message"), "It works.");
    EXPECT_EQ(parts.at("email"), "me@example.org");
    EXPECT_EQ(parts.at("user_id"), "USER-ID");
    EXPECT_EQ(parts.at("kind"), "3");
    // Only the acceptance matters here. The result is not awaited, and the observer is taken out
    // before the event loop could deliver it.
    EXPECT_NE(controller.SendNPS(3), IFeedbackSender::NoRequest);  // idle again
    controller.UnregisterEventHandler(&observer);
}

TEST_F(FeedbackSenderTest, WithoutAnAddressNothingLeavesAndTheSendFailsAfterItReturned)
{
    // The loopback tests do use plain http, so it is the combination with a remote host that is
    // refused here.
    m_links->urls[FEEDBACK_URL_POST] = "http://feedback.example.org/post";  // not https: refused
    FeedbackSenderController controller("USER-ID", MakeSender());
    RecordingSenderObserver observer;
    controller.RegisterEventHandler(&observer);
    const IFeedbackSender::RequestID id = controller.SendFeedback("text", "me@example.org");
    ASSERT_NE(id, IFeedbackSender::NoRequest);
    // The failure is known early but reported later from the event loop. The caller thus holds the
    // id before the result that refers to it arrives.
    EXPECT_TRUE(observer.finished.empty());
    QTRY_COMPARE_WITH_TIMEOUT(observer.finished.size(), std::size_t(1), 20000);
    EXPECT_EQ(observer.finished[0], std::make_pair(id, false));
    controller.UnregisterEventHandler(&observer);
}

TEST_F(FeedbackSenderTest, AServerThatNeverAnswersEndsInATimeOutWhileTheEventLoopRuns)
{
    // This server accepts and reads but never writes, so only the sender's own time-out of 300 ms
    // can end the request.
    LoopbackServer server(false);
    m_links->urls[NPS_URL_POST] = server.Url("/nps");
    std::unique_ptr<App::Feedback::FeedbackSender> sender(MakeSender(300));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // The ticker proves that the wait does not block the thread. If the send slept through its 300
    // ms and reported before returning, the timer would get no turn and ticks would stay 0.
    ticker.start(10);
    std::vector<bool> finished;
    sender->SetFinishedHandler([&finished](qint64, bool ok) { finished.push_back(ok); });
    sender->SendNPS(5, {}, {}, {}, {});
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), std::size_t(1), 20000);
    EXPECT_FALSE(finished[0]);
    EXPECT_GT(ticks, 0);
    // A single connection shows that the time-out is final and that the request is not tried
    // again.
    EXPECT_EQ(server.connections, 1);
}

// Records what would be sent and stays pending until Finish is called. Unlike the real controller
// it accepts a second request while one is open, so the presenter's own guard against double
// sending can be seen in the list.
class FakeSender : public IFeedbackSender {
public:
    void RegisterEventHandler(IFeedbackSenderObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(IFeedbackSenderObserver* o) override { observers.Remove(o); }
    RequestID SendFeedback(const QString& feedback, const QString& email) override
    {
        sent.push_back(feedback + "|" + email);
        return ++last;
    }
    RequestID SendNPS(int score) override
    {
        sent.push_back(QString::number(score));
        return ++last;
    }
    // Reports the id handed out last, so it must follow a send; the first id is 101.
    void Finish(bool ok) { observers.Execute(&IFeedbackSenderObserver::OnSendingFinished, last, ok); }
    Core::EventHandlerList<IFeedbackSenderObserver> observers;
    std::vector<QString> sent;
    RequestID last = 100;
};

class FeedbackDialogTest : public ::testing::Test {
protected:
    // The presenter gets a raw pointer to the fixture's dialog. Tests keep it in a local variable,
    // which is released before the fixture's members are destroyed.
    boost::intrusive_ptr<FeedbackDialogPresenter> MakePresenter(std::uint64_t launches = 1)
    {
        boost::intrusive_ptr<FeedbackDialogPresenter> presenter(
            new FeedbackDialogPresenter(m_sender, m_model, &m_dialog, m_settings, launches));
        // A modal message box would wait for a click and stall the test, so only its object name
        // is recorded.
        presenter->SetAlertRunner([this](QMessageBox& box) { m_alerts.push_back(box.objectName()); });
        return presenter;
    }
    QToolButton* Send() { return m_dialog.findChild<QToolButton*>("sendButton"); }

    std::shared_ptr<FakeSender> m_sender = std::make_shared<FakeSender>();
    std::shared_ptr<FeedbackModel> m_model = std::make_shared<FeedbackModel>();
    std::shared_ptr<MapSettings> m_settings = std::make_shared<MapSettings>();
    FeedbackDialog m_dialog;
    std::vector<QString> m_alerts;
};

TEST_F(FeedbackDialogTest, SendIsEnabledOnlyWithAValidAddressAFittingMessageAndTheConsent)
{
    const auto presenter = MakePresenter();
    auto* email = m_dialog.findChild<QLineEdit*>("emailField");
    auto* message = m_dialog.findChild<QPlainTextEdit*>("descriptionField");
    auto* consent = m_dialog.findChild<QCheckBox*>("privacyPolicyCheckBox");
    ASSERT_TRUE(email && message && consent && Send());
    // The conditions are met one at a time, so each check below has one cause. Keys are typed
    // because QLineEdit emits textEdited for user edits but not for setText.
    QTest::keyClicks(email, "me@example.org");
    EXPECT_FALSE(Send()->isEnabled());  // empty message
    message->setPlainText(QString(650, QChar(0x00E9)) + "x");
    EXPECT_FALSE(Send()->isEnabled());  // 1301 bytes
    message->setPlainText("Hello");
    EXPECT_FALSE(Send()->isEnabled());  // consent missing
    consent->setChecked(true);
    EXPECT_TRUE(Send()->isEnabled());
    // Message and consent are still good, so only the address can disable the button now.
    email->clear();
    QTest::keyClicks(email, "not an address");
    EXPECT_FALSE(Send()->isEnabled());
}

TEST_F(FeedbackDialogTest, TypingReachesTheModelWithoutBeingWrittenBack)
{
    const auto presenter = MakePresenter();
    auto* message = m_dialog.findChild<QPlainTextEdit*>("descriptionField");
    m_dialog.show();
    message->setFocus();
    QTest::keyClicks(message, "abc");
    EXPECT_EQ(m_model->GetFeedback(), "abc");
    EXPECT_EQ(message->toPlainText(), "abc");
    // Guards against an echo: if the model's change event set the text again, the cursor would
    // jump back to 0 although the text looked right.
    EXPECT_EQ(message->textCursor().position(), 3);
    // A change that did not come from the field must still reach it.
    m_model->SetFeedback("from the model");
    EXPECT_EQ(message->toPlainText(), "from the model");
}

TEST_F(FeedbackDialogTest, TheFirstSuccessfulMessageHidesThePrivacyRowForGood)
{
    const auto presenter = MakePresenter();
    m_model->SetUserEmail("me@example.org");
    m_model->SetFeedback("Thanks");
    // Calls the presenter directly, so neither the button nor the consent box takes part.
    presenter->OnSendRequested();
    presenter->OnSendRequested();  // pending: ignored
    ASSERT_EQ(m_sender->sent.size(), 1u);
    EXPECT_EQ(m_sender->sent[0], "Thanks|me@example.org");
    EXPECT_TRUE(presenter->IsSendingInProgress());
    m_sender->Finish(true);
    EXPECT_FALSE(presenter->IsSendingInProgress());
    EXPECT_TRUE(presenter->IsFeedbackSent());
    // Both reads pass the opposite of the expected value as the default, so a key that was never
    // written fails the check.
    EXPECT_TRUE(m_settings->GetBool("FeedbackDialog/IsSent", false));
    EXPECT_FALSE(m_settings->GetBool("FeedbackDialog/ShouldShowPrivacyPolicyLink", true));
    EXPECT_TRUE(m_dialog.GetFeedback().isEmpty());
    EXPECT_EQ(m_alerts, std::vector<QString>{"successSendingOfFeedbackAlertBox"});
    // A child of a hidden window always counts as not visible, so the dialog must be shown for the
    // next check to mean anything.
    m_dialog.show();
    EXPECT_FALSE(m_dialog.findChild<QCheckBox*>("privacyPolicyCheckBox")->isVisible());
    EXPECT_FALSE(presenter->NeedToShowDialog());

    // A fresh dialog and presenter over the same settings stand for a later start. The new
    // checkbox can be hidden only because of what was stored.
    FeedbackDialog later;
    FeedbackDialogPresenter second(m_sender, m_model, &later, m_settings, 3);
    later.show();
    EXPECT_FALSE(later.findChild<QCheckBox*>("privacyPolicyCheckBox")->isVisible());
}

TEST_F(FeedbackDialogTest, AFailedSendKeepsTheDialogOpenAndTellsTheFailure)
{
    const auto presenter = MakePresenter();
    m_model->SetFeedback("Thanks");
    presenter->OnSendRequested();
    m_sender->Finish(false);
    EXPECT_FALSE(presenter->IsFeedbackSent());
    // Success clears the text, whereas a failure leaves it in place so that the user need not type
    // it again.
    EXPECT_EQ(m_dialog.GetFeedback(), "Thanks");
    EXPECT_EQ(m_alerts, std::vector<QString>{"failedSendingOfFeedbackAlertBox"});
}

TEST(NPSDialogTest, SendIsDisabledUntilAScoreIsChosenAndZeroCounts)
{
    auto sender = std::make_shared<FakeSender>();
    auto model = std::make_shared<FeedbackModel>();
    NPSDialog dialog;
    const boost::intrusive_ptr<NPSDialogPresenter> presenter(
        new NPSDialogPresenter(sender, model, &dialog, std::make_shared<MapSettings>(), 5));
    auto* send = dialog.findChild<QPushButton*>("sendButton");
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(dialog.GetRating(), -1);
    // Zero is a real score, so the choice has to be told apart from -1 and not from a false value.
    dialog.findChild<QRadioButton*>("button0")->click();
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(model->GetNPS(), 0);
    dialog.findChild<QRadioButton*>("button7")->click();
    EXPECT_EQ(model->GetNPS(), 7);
    // The emoji follows the current choice: choosing 7 enables its own and turns off the one for
    // 0.
    EXPECT_TRUE(dialog.findChild<QLabel*>("emoji7")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QLabel*>("emoji0")->isEnabled());
    send->click();
    ASSERT_EQ(sender->sent.size(), 1u);
    EXPECT_EQ(sender->sent[0], "7");
    dialog.ClearRating();
    EXPECT_EQ(dialog.GetRating(), -1);
}

// One case: which presenter to build (survey true means NPS), the launch count it is given and
// whether its dialog should be due.
struct Due {
    bool survey;
    std::uint64_t launches;
    bool due;
};
class DueTest : public ::testing::TestWithParam<Due> {};
TEST_P(DueTest, EachDialogIsDueOnItsOwnLaunchesUntilSent)
{
    auto sender = std::make_shared<FakeSender>();
    auto model = std::make_shared<FeedbackModel>();
    auto settings = std::make_shared<MapSettings>();
    NPSDialog nps;
    FeedbackDialog feedback;
    boost::intrusive_ptr<BaseDialogPresenter> presenter;
    if (GetParam().survey)
        presenter = new NPSDialogPresenter(sender, model, &nps, settings, GetParam().launches);
    else
        presenter = new FeedbackDialogPresenter(sender, model, &feedback, settings, GetParam().launches);
    EXPECT_EQ(presenter->NeedToShowDialog(), GetParam().due);
    // The key comes from the presenter itself, so each dialog is silenced by its own flag. It is
    // read again at each question, without building a new presenter.
    settings->SetBool(presenter->GetIsFeedbackSentKey(), true);
    EXPECT_FALSE(presenter->NeedToShowDialog());
}
// The survey is due at 5, 15 and 25 and the feedback dialog at 3, 13 and 23. The rows for 0 and 10
// rule out a plain "multiple of five" test, and the row for 5 shows that the feedback dialog
// ignores a survey launch.
INSTANTIATE_TEST_SUITE_P(Launches, DueTest,
                         ::testing::Values(Due{true, 5, true}, Due{true, 15, true}, Due{true, 25, true}, Due{true, 0, false},
                                           Due{true, 10, false}, Due{false, 3, true}, Due{false, 13, true},
                                           Due{false, 23, true}, Due{false, 5, false}));

// Records the triggers and reports success for each one. The availability is a separate switch and
// does not affect show.
class FakeNags : public App::NagScreen::IManager {
public:
    bool show(const QString& trigger) override
    {
        shown.push_back(trigger);
        return true;
    }
    bool isTriggerAvailable(const QString&) const override { return available; }
    void refresh() override { ++refreshed; }
    std::vector<QString> shown;
    bool available = false;
    int refreshed = 0;
};

class MediatorTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture, so a mediator must not outlive it; the tests create it as
    // a local variable.
    FeedbackMediator::Services Services()
    {
        FeedbackMediator::Services s;
        s.hardwareId = [] { return QString("abc"); };
        s.settings = m_settings;
        s.launchCount = [] { return 5LL; };
        s.url = [](URLKeys key) { return key == PRIVACY_POLICY_URL ? QString("https://example.org/privacy") : QString(); };
        s.online = [this] { return m_online; };
        s.nags = m_nags;
        s.showSurvey = [this] { ++m_surveys; };
        s.showOffline = [this] { ++m_offline; };
        // Called while the mediator is being built, which lets a test read the derived user id
        // straight after construction.
        s.makeSender = [this](const QString& id) {
            m_senderUserId = id;
            return std::make_shared<FakeSender>();
        };
        return s;
    }
    std::shared_ptr<MapSettings> m_settings = std::make_shared<MapSettings>();
    std::shared_ptr<FakeNags> m_nags = std::make_shared<FakeNags>();
    bool m_online = true;
    int m_surveys = 0, m_offline = 0;
    QString m_senderUserId;
    QWidget m_window;
};

TEST_F(MediatorTest, OfflineTheCommandShowsOnlyTheNoticeAndOnlineItForcesTheSurvey)
{
    FeedbackMediator mediator(&m_window, Services());
    EXPECT_EQ(m_senderUserId, "900150983CD24FB0D6963F7D28E17F72");
    m_online = false;
    mediator.ExecFeedbackAndNPSDialog();
    EXPECT_EQ(m_offline, 1);
    // Building the mediator opens no survey either, although the launch count of 5 is one on which
    // the survey is due.
    EXPECT_EQ(m_surveys, 0);
    m_online = true;
    mediator.ExecFeedbackAndNPSDialog();
    EXPECT_EQ(m_surveys, 1);
    EXPECT_EQ(m_nags->refreshed, 1);  // the "nps" screen was not available
    // With the screen available no refresh is needed, so that count stays at 1 while the survey is
    // still shown.
    m_nags->available = true;
    mediator.ExecFeedbackAndNPSDialog();
    EXPECT_EQ(m_surveys, 2);
    EXPECT_EQ(m_nags->refreshed, 1);
}

TEST_F(MediatorTest, BothDialogsAreBuiltAsChildrenOfTheWindowAndRetranslated)
{
    FeedbackMediator mediator(&m_window, Services());
    ASSERT_NE(mediator.GetFeedbackDialog(), nullptr);
    ASSERT_NE(mediator.GetNPSDialog(), nullptr);
    EXPECT_EQ(mediator.GetFeedbackDialog()->parent(), &m_window);
    EXPECT_FALSE(mediator.GetFeedbackDialog()->isVisible());
    EXPECT_FALSE(mediator.GetNPSDialog()->isVisible());
    mediator.Retranslate("Transvelor", "Transvelor Title");
    EXPECT_EQ(mediator.GetNPSDialog()->windowTitle(), "Transvelor Title");
    EXPECT_TRUE(mediator.GetNPSDialog()->findChild<QLabel*>("topLabel")->text().contains("<b>Transvelor</b>"));
    EXPECT_TRUE(
        mediator.GetFeedbackDialog()->findChild<QLabel*>("privacyPolicyLabel")->text().contains("https://example.org/privacy"));
}

class FeedbackHandlerTest : public ::testing::Test {
protected:
    // Keeps the registrations so that a test can count them. It sends no events itself; the tests
    // call the handler's methods directly.
    class Publisher : public Core::EventPublisher<ITranscoderModelEvent> {
    public:
        void RegisterEventHandler(ITranscoderModelEvent* o) override { observers.Add(o); }
        void UnregisterEventHandler(ITranscoderModelEvent* o) override { observers.Remove(o); }
        Core::EventHandlerList<ITranscoderModelEvent> observers;
    };
    // Adds the item to the list given to the handler, because the handler is told only a uid. The
    // duration is in microseconds.
    std::shared_ptr<DataItem> Item(std::int64_t durationUs, DataItemStatus status)
    {
        auto item = std::make_shared<DataItem>(ioPath("/tmp/none.mp4"), VideoPreset());
        item->UpdateSourceDuration(durationUs);
        item->SetStatus(status);
        m_items.items.push_back(item);
        return item;
    }
    ItemList m_items;
    Publisher m_publisher;
    std::shared_ptr<MapSettings> m_settings = std::make_shared<MapSettings>();
    std::shared_ptr<FakeNags> m_nags = std::make_shared<FakeNags>();
};

TEST_F(FeedbackHandlerTest, AnItemOfMoreThanFiveMinutesInTheSecondBatchOffersTheFirstChance)
{
    FeedbackHandler handler(m_items, m_publisher, m_settings, m_nags);
    EXPECT_EQ(m_publisher.observers.Size(), 1u);
    // 300000000 µs is exactly five minutes and must not count. The other item is half a second
    // longer, which rounding down to whole seconds would lose.
    const auto exact = Item(300000000, DataItemStatusConverting);
    const auto longer = Item(300500000, DataItemStatusConverting);
    handler.OnItemChanged(longer->GetUid());  // first batch: too early
    handler.OnAllTranscodingCompleted(true, {});
    handler.OnItemChanged(exact->GetUid());
    EXPECT_TRUE(m_nags->shown.empty());
    handler.OnItemChanged(longer->GetUid());
    EXPECT_EQ(m_nags->shown, std::vector<QString>{"first_feedback"});
    // The end of the second batch would normally offer the second chance, but the prompt already
    // shown in this run rules that out, as it does the one on quitting.
    handler.OnAllTranscodingCompleted(true, {});
    EXPECT_FALSE(handler.ShowFeedBackDialogOnQuit());
    EXPECT_EQ(m_nags->shown.size(), 1u);
}

TEST_F(FeedbackHandlerTest, TheSecondBatchOffersTheSecondChanceOnce)
{
    FeedbackHandler handler(m_items, m_publisher, m_settings, m_nags);
    // The first batch is too early, the second prompts and the third must not prompt again.
    for (int i = 0; i < 3; ++i)
        handler.OnAllTranscodingCompleted(true, {});
    EXPECT_EQ(m_nags->shown, std::vector<QString>{"second_feedback"});
}

TEST_F(FeedbackHandlerTest, ErrorsAreCountedAcrossRunsAndMoreThanThreeSilenceTheScreens)
{
    // Three errors left by earlier runs are still acceptable; the limit is passed only at four.
    m_settings->SetInt(FeedbackHandler::TOTAL_COUNT_OF_ERRORS, 3);
    {
        FeedbackHandler handler(m_items, m_publisher, m_settings, m_nags);
        EXPECT_TRUE(handler.isAcceptableCountOfTotalErrors());
        const auto failed = Item(1000000, DataItemStatusConversionError);
        handler.OnItemChanged(failed->GetUid());
        EXPECT_EQ(m_settings->GetInt(FeedbackHandler::TOTAL_COUNT_OF_ERRORS, 0), 4);
        EXPECT_FALSE(handler.ShowFeedBackDialogOnQuit());  // this run had an error
    }
    // The first handler is gone, so this one can know of the four errors only through the
    // settings.
    FeedbackHandler next(m_items, m_publisher, m_settings, m_nags);
    EXPECT_FALSE(next.isAcceptableCountOfTotalErrors());
    next.OnAllTranscodingCompleted(true, {});
    next.OnAllTranscodingCompleted(true, {});
    // True because this run had neither an error nor a prompt. It does not mean that a screen
    // appeared: the stored total still keeps the list empty.
    EXPECT_TRUE(next.ShowFeedBackDialogOnQuit());
    EXPECT_TRUE(m_nags->shown.empty());
    EXPECT_FALSE(next.WasPromptShown());
    // Two handlers were built and one remains, so the first removed itself when it was destroyed.
    EXPECT_EQ(m_publisher.observers.Size(), 1u);
}

}  // namespace
}  // namespace Tavrin::Test
