// Leaving the program from the window: a running batch is only abandoned after a yes, and
// once quitting was approved nothing asks again.
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/CloseConformationDialog.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/QueryEndSessionHandler.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

// Answers every message box that opens while the call runs; returns how many there were.
int Answering(QMessageBox::StandardButton answer, const std::function<void()>& call)
{
    int boxes = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->done(answer);
        }
    });
    timer.start(20);
    call();
    return boxes;
}

class QuitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_model.SetTranscoding(true, false);
        ASSERT_NE(m_model.GetStatus() & 8, 0U);
    }
    void TearDown() override { m_model.SetTranscoding(false, false); }

    TranscoderModel m_model;
    MainForm m_window{m_model, nullptr};
    QSignalSpy m_notify{&m_window, &MainForm::NotifyOnQuit};
};

TEST(CloseConfirmation, WithoutAWatchedFolderItExitsWithoutAsking)
{
    CloseConformationDialog dialog;
    EXPECT_TRUE(dialog.DontShow());
    EXPECT_EQ(dialog.GetSelectedAction(), 1);
    EXPECT_FALSE(dialog.findChild<QRadioButton*>("minimizeRadio")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QRadioButton*>("minimizeRadio")->isChecked()) << "the choice shown is the one taken";
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("closeRadio")->isChecked());
    EXPECT_EQ(dialog.size(), QSize(474, 171));
}

// Runs before the approving test below: the approval holds for the whole process.
TEST_F(QuitTest, ClosingDuringABatchAnsweredNoKeepsEverything)
{
    m_window.show();
    QCloseEvent close;
    EXPECT_EQ(Answering(QMessageBox::No, [&] { QApplication::sendEvent(&m_window, &close); }), 1);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(m_notify.count(), 0);
}

// The session ends while the window waits in the tray: it comes back (the watch folder
// hears of it) without the tray icon, and the running batch is asked about as usual.
TEST_F(QuitTest, TheEndOfTheSessionBringsTheWindowBackFromTheTray)
{
    m_window.GetTrayIcon().show();
    ASSERT_FALSE(m_window.isVisible());
    QSignalSpy restored(&m_window, &MainForm::RestoredFromTray);
    bool mayEnd = true;
    EXPECT_EQ(Answering(QMessageBox::No, [&] { mayEnd = m_window.CanQuit(); }), 1);
    EXPECT_FALSE(mayEnd) << "the batch goes on";
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(restored.count(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_window.GetTrayIcon().isVisible());
    EXPECT_EQ(m_notify.count(), 0);
    // Shown, the window lets the session end without asking.
    EXPECT_EQ(Answering(QMessageBox::No, [&] { mayEnd = m_window.CanQuit(); }), 0);
    EXPECT_TRUE(mayEnd);
    EXPECT_EQ(restored.count(), 1);
}

struct SessionOwner : QObject {
    int asked = 0;
    bool answer = false;
    bool MayEnd()
    {
        ++asked;
        return answer;
    }
};

// Where the session manager lets nothing be asked, the window is only told that the
// session ends; where it lets it, the window decides.
TEST(QueryEndSessionTest, OnlyAnInteractiveEndIsAskedAbout)
{
    SessionOwner owner;
    auto* handler = new QueryEndSessionHandler(&owner, &SessionOwner::MayEnd);
    int endings = 0;
    handler->SetEndingCallback([&endings] { ++endings; });
    EXPECT_TRUE(handler->SessionEnds(false));
    EXPECT_EQ(owner.asked, 0);
    EXPECT_EQ(endings, 1);
    EXPECT_FALSE(handler->SessionEnds(true));
    EXPECT_EQ(owner.asked, 1);
    EXPECT_EQ(endings, 1);
}

TEST_F(QuitTest, AYesStopsTheBatchAndLaterAsksAreAnsweredAtOnce)
{
    m_window.show();
    bool quit = false;
    EXPECT_EQ(Answering(QMessageBox::Yes, [&] { quit = m_window.OnQuit(); }), 1);
    EXPECT_TRUE(quit);
    EXPECT_EQ(m_notify.count(), 1);
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_EQ(Answering(QMessageBox::No, [&] { quit = m_window.OnQuit(); }), 0);
    EXPECT_TRUE(quit);
    EXPECT_EQ(m_notify.count(), 1);
}

}  // namespace
}  // namespace Tavrin::Test
