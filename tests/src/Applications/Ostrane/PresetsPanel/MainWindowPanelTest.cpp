// The presets panel in the main window: collapsed at start, opened by itself once when the
// list first has items to convert.
#include "Core/ioPath.h"
#include "Transcoder/MediaInfoExtractorQueue.h"
#include "Transcoder/TestPresets.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Presets/MinimizePanelButton.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "support/MediaFixture.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace Tavrin::Testing {
namespace {

class MainWindowPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue is built on the model and then handed back to it, both before the window
        // exists and before any item is added.
        m_queue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_queue);
        m_window = std::make_unique<MainForm>(m_model, nullptr);
        m_window->show();
        // A fatal failure in SetUp keeps the test body from running, so no test checks visibility
        // on a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        // Extraction stops first, then the window goes while the model it was given still lives.
        // Events posted up to then are delivered here and not during a later test.
        m_queue->Shutdown();
        m_window.reset();
        QCoreApplication::sendPostedEvents();
    }

    void GivenLoaded(Tavrin::Test::Media kind)
    {
        m_model.AddItem(ioPath::from(Tavrin::Test::MediaFixture::Path(kind)), Tavrin::Test::VideoPreset());
        // Extraction finishes asynchronously, so this pumps events for up to 15 seconds until the
        // loading bit is clear and no item is left unready.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return (m_model.GetStatus() & TranscoderModel::StatusLoading) == 0 && m_model.GetNotReadyItems().empty();
        }, 15000));
    }

    // Calls the window's handler directly, so the panel's reaction falls at a known point in the
    // test.
    void ReportStatus() { m_window->OnTranscoderModelStatusChanged(m_model.GetStatus()); }

    MinimizePanelButton* Button() const { return m_window->GetMinimizePanelButton(); }
    // isVisible() is true only when the parents are shown too, which is why SetUp shows the
    // window.
    bool PanelShown() const { return m_window->GetPresetsPanel()->isVisible(); }

    // Declared first and so destroyed last, after the queue and the window that were created with
    // it.
    TranscoderModel m_model;
    boost::intrusive_ptr<MediaInfoExtractorQueue> m_queue;
    std::unique_ptr<MainForm> m_window;
};

TEST_F(MainWindowPanelTest, OpensOnceWhenTheListFirstHasItemsToConvert)
{
    EXPECT_TRUE(Button()->isMinimized());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(m_window->GetPresetsPanel()->objectName(), QStringLiteral("presetsPanel"));
    EXPECT_LE(m_window->GetPresetsPanel()->maximumHeight(), 201);

    // A file that cannot be converted does not open it.
    GivenLoaded(Tavrin::Test::Media::TextAsMp4);
    ReportStatus();
    EXPECT_TRUE(Button()->isMinimized());

    // The unconvertible file is still in the list, so one convertible item among others is enough
    // to open the panel.
    GivenLoaded(Tavrin::Test::Media::Mp4);
    ReportStatus();
    EXPECT_FALSE(Button()->isMinimized());
    EXPECT_TRUE(PanelShown());

    // Closed by the user, it stays closed.
    QTest::mouseClick(Button(), Qt::LeftButton);
    // The convertible item is still there and the same status is reported again. Only the memory
    // of the first opening keeps the panel closed.
    ReportStatus();
    EXPECT_TRUE(Button()->isMinimized());
    EXPECT_FALSE(PanelShown());
}

TEST_F(MainWindowPanelTest, PanelOpenedByTheUserFirstUsesTheOpeningUp)
{
    GivenLoaded(Tavrin::Test::Media::TextAsMp4);
    // The text file cannot open the panel by itself, so it is this click that expands it and leads
    // to the opening counting as used.
    QTest::mouseClick(Button(), Qt::LeftButton);
    ReportStatus();
    EXPECT_TRUE(Button()->IsShowedBefore());
    // Collapses the panel again, so that the convertible file below meets a closed panel it could
    // have opened.
    QTest::mouseClick(Button(), Qt::LeftButton);

    GivenLoaded(Tavrin::Test::Media::Mp4);
    ReportStatus();
    EXPECT_TRUE(Button()->isMinimized());
}

}  // namespace
}  // namespace Tavrin::Testing
