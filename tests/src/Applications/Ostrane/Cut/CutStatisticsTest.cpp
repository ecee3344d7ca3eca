// What a trim session and a fragment save leave in the local usage file: the trim editor's
// own counters in TRIM_CLOSED, and the save as a conversion marked as coming from it.
#include "TrimEditorWindow.h"
#include "Engine/MediaProbe.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/ITranscoder.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Details/TrimSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Statistics/SaveIntervalStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/StatisticsFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <thread>

namespace Tavrin::Test {
namespace {

using namespace Tavrin::Converter;
// Positions are in microseconds, so 10 * S is ten seconds into the clip.
constexpr std::int64_t S = 1000000;

// A runner that finishes every start at once, on a thread of its own, with the items' outputs.
class InstantRunner : public ITranscoder {
public:
    // Waits for the last run to finish, because destroying a std::thread that is still joinable
    // ends the program.
    ~InstantRunner() override
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void SetTemporaryDir(const ioPath&) override {}
    void SetOverwriteExistingFiles(bool) override {}
    void SetItemChangedCallback(ItemChangedCallback) override {}
    // Has to be set before Start, which copies it into the thread; a callback set later is not
    // seen by a run already under way.
    void SetTranscondingResultCallback(ResultCallback callback) override { m_result = std::move(callback); }
    void SetTotalProgressCallback(TotalProgressCallback) override {}
    bool ReadyToStart() const override { return true; }
    // Reports success with the items' output paths in the order given, without writing a file. The
    // paths are read on the calling thread, so the new thread never touches the items.
    void Start(const std::vector<std::shared_ptr<DataItem>>& items) override
    {
        TranscondingResult result;
        result.success = true;
        for (const auto& item : items)
            result.outputs.push_back(item->GetOutputPath());
        // A second start waits for the first, since assigning over a joinable std::thread ends the
        // program.
        if (m_thread.joinable())
            m_thread.join();
        // Callback and result are captured by copy, so the thread uses no member of the runner.
        // The callback runs off the caller's thread, which is why the test has to keep processing
        // events until the save is reported.
        m_thread = std::thread([callback = m_result, result] {
            if (callback)
                callback(result);
        });
    }
    void Pause() override {}
    void Resume() override {}
    void Stop() override {}
    void Abort() override {}
    void ExtractSubtitles(const std::shared_ptr<DataItem>&, std::uint32_t, const ioPath&, const std::string&) override {}

private:
    ResultCallback m_result;
    std::thread m_thread;
};

// Builds a shown trim editor around one thirty-second clip, with its statistics going to a hub of
// the test's own. The same DataItem is given to the editor through m_copy and to the hub through
// m_items, so both speak of one file.
class CutStatisticsTest : public StatisticsFixture {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(ThirtySecondClip().isEmpty());
        m_copy.item = std::make_shared<DataItem>(ioPath::from(ThirtySecondClip()), VideoPreset());
        m_copy.item->ExtractStreamsInfo();
        m_copy.item->SetOutputPath(ioPath::from(m_dir.filePath("out/stats30.mp4")));
        m_items.items.push_back(m_copy.item);  // the model the hub reads
        m_hub = MakeHub();
        // Held weakly by the save statistics; the hub of this test outlives the session.
        m_sharedHub = std::shared_ptr<StatisticsHandler>(m_hub.get(), [](StatisticsHandler*) {});
        Converter::Adapters::SaveIntervalStatisticsHandler::AddStatisticsHandler(m_sharedHub);

        m_window = std::make_unique<QWidget>();
        Converter::Details::CutPanel::Services services;
        // Each call makes a fresh runner, so a save started from the editor is answered at once
        // and nothing is encoded.
        services.makeRunner = [] { return std::make_shared<InstantRunner>(); };
        const TrimEditorWidgets w = AddTrimEditor(new QVBoxLayout(m_window.get()), m_copy, services);
        m_page = w.trimPage;
        m_player = w.player;
        m_cut = w.panel;
        m_window->show();
        // The tests send real mouse clicks, so the window has to be on screen before the first
        // one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override
    {
        // The window goes first, while the hub is still there for anything the editor reports as
        // it closes. The shared pointer follows, since it points at the object m_hub owns and
        // would otherwise outlive it.
        m_window.reset();
        m_sharedHub.reset();
        m_hub.reset();
    }

    // Moves the playback position first, because the button takes no time of its own: the marker
    // lands where playback stands.
    void MarkerAt(std::int64_t t)
    {
        m_player->SetPlaybackPosition(t);
        QTest::mouseClick(m_cut->GetCutControls()->Button(1), Qt::LeftButton);
    }
    // Calls Events() anew each time, so it can be polled while the hub is still writing.
    std::vector<Event> Named(const std::string& name) const
    {
        std::vector<Event> found;
        for (const Event& e : Events())
            if (e.name == name)
                found.push_back(e);
        return found;
    }

    OneItem m_copy;
    std::unique_ptr<StatisticsHandler> m_hub;
    // Has an empty deleter, so dropping it frees nothing: m_hub alone deletes the hub.
    std::shared_ptr<StatisticsHandler> m_sharedHub;
    std::unique_ptr<QWidget> m_window;
    TrimSettingsWidget* m_page = nullptr;
    PlayerControlPanel* m_player = nullptr;
    Converter::Details::CutPanel* m_cut = nullptr;
};

TEST_F(CutStatisticsTest, ATrimSessionWithAFragmentSaveIsWrittenToTheUsageFile)
{
    m_player->OnActiveItemChanged(m_copy.item->GetUid());
    m_player->SetEditorActive();
    m_player->ShowCutMarkers();
    MarkerAt(10 * S);
    MarkerAt(20 * S);
    auto rows = m_cut->GetSegmentPanel()->Rows();
    // Markers at 10 and 20 seconds cut the 30-second clip into 0-10, 10-20 and 20-30.
    ASSERT_EQ(rows.size(), 3u);
    // Deletes the 10-20 fragment. The list of rows was taken before this, so index 2 below still
    // means the 20-30 fragment.
    QTest::mouseClick(rows[1]->Button(Converter::Details::CutItemCollectionDelegate::Delete), Qt::LeftButton);
    QTest::mouseClick(rows[2]->Button(Converter::Details::CutItemCollectionDelegate::Save), Qt::LeftButton);
    QElapsedTimer guard;  // only against a hang
    guard.start();
    // Running out of time does not fail here; the check below for exactly one CONVERTING_SUCCESS
    // does.
    while (Named("CONVERTING_SUCCESS").empty() && guard.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    m_player->IntervalErased();
    m_player->HideCutMarkers();

    const std::vector<Event> started = Named("CONVERT_STARTED");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Param("CONVERT_FROM_TRIM"), "YES");
    const std::vector<Event> saved = Named("CONVERTING_SUCCESS");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Param("CONVERT_FROM_TRIM"), "YES");

    const std::vector<Event> trims = Named("TRIM_CLOSED");
    ASSERT_EQ(trims.size(), 1u);
    const Event& trim = trims[0];
    EXPECT_EQ(trim.Param("MARKER_FROM_PANEL_ADDED"), "2");
    EXPECT_EQ(trim.Param("MARKER_FROM_TIMELINE_ADDED"), "0");
    // The deleted fragment still counts: three were made, and the deletion has its own counter.
    EXPECT_EQ(trim.Param("FRAGMENTS_COUNT"), "3");
    EXPECT_EQ(trim.Param("FRAGMENTS_DELETED"), "1");
    // Written in whole seconds and numbered from 1: the marker at 10 * S gives "10".
    EXPECT_EQ(trim.Param("DELETED_FRAGMENT_START_1"), "10");
    EXPECT_EQ(trim.Param("DELETED_FRAGMENT_END_1"), "20");
    EXPECT_EQ(trim.Param("FRAGMENTS_SAVED"), "1");
    EXPECT_EQ(trim.Param("FILE_DURATION"), "30");
    EXPECT_EQ(trim.Param("SAVING_OPTION"), "ONE_FILE");
}

// Opens and closes the trim tool with no marker, deletion or save in between; such a session
// leaves no TRIM_CLOSED at all, not one full of zeros.
TEST_F(CutStatisticsTest, ASessionWithoutAnythingDoneSendsNothing)
{
    m_player->OnActiveItemChanged(m_copy.item->GetUid());
    m_player->SetEditorActive();
    m_player->ShowCutMarkers();
    m_player->HideCutMarkers();
    EXPECT_TRUE(Named("TRIM_CLOSED").empty());
}

}  // namespace
}  // namespace Tavrin::Test
