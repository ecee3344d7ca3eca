// The cut editor's presenter, history, interactor and splitter over fakes of the views and
// of the fragment saver, and a real item where the item's cut matters.
#include "Engine/MediaProbe.h"
#include "support/MediaFixture.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutController.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/UndoRedoPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Entities/IItemCollection.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/CutAction.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutActionFactory.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/CutInteractor.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/CutItemSplitter.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutControllerFactory.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ITranscoderController.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/UndoRedoInteractor.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItemEditor.h"

#include "CutFakes.h"

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using namespace Tavrin::Converter;
using Adapters::PresenterCutInterval;
using Control = UseCases::IUndoRedoPresenter::Control;
using State = Adapters::ICutItemPanelPresenter::IntervalState;
using Cut = Proc::SettingsFilterCutController;
// Follows a user's cut edits through the editor. The fake timeline and panel raise events, the
// presenter turns them into fragment lists for its observers, the history keeps those lists as
// undo steps, and the interactor stores them on the item, erases deleted fragments through the cut
// controller and runs the saver. The splitter tests turn kept fragments into separate items. Each
// suite puts a real class among fakes that record what they are told, so a test acts by raising an
// event on a fake and then reads the records. The splitter and interactor suites use a real clip
// of thirty seconds, because durations and the item's stored fragments matter there.
constexpr std::int64_t S = 1000000;

// Wraps fragments in the form the timeline reports. The selected value is a position counted from
// 0, not a fragment number, and the default of -1 matches no fragment, so nothing is selected.
std::vector<PresenterCutInterval> Shown(const std::vector<CutInterval>& list, int selected = -1)
{
    std::vector<PresenterCutInterval> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.emplace_back(static_cast<int>(i) == selected, list[i]);
    return out;
}

// The presenter with fake views; the fake timeline reselects the first fragment as the real
// one does at the start of the item.
struct PresenterRig {
    PresenterRig()
    {
        presenter = std::make_shared<Adapters::CutPresenter>(timeline, panel);
        presenter->RegisterEventHandler(&observer);
    }
    // The destructor body runs before the members are destroyed, so the observer is still alive
    // when the presenter lets go of it.
    ~PresenterRig() { presenter->UnregisterEventHandler(&observer); }

    // The views have default initialisers, which run before the constructor body, so both exist
    // when the presenter is built from them.
    std::shared_ptr<SelectingTimeline> timeline = std::make_shared<SelectingTimeline>();
    std::shared_ptr<FakePanelPresenter> panel = std::make_shared<FakePanelPresenter>();
    std::shared_ptr<Adapters::CutPresenter> presenter;
    RecordingCutPresenterObserver observer;
};

// One fragment in each resting state: active, deleted and saved. Each one starts where the
// previous one ends, so together they cover 0 to 30 s without a gap.
const std::vector<CutInterval> kThree{{1, 0, 10 * S, false, false}, {2, 10 * S, 20 * S, true, false},
                                      {3, 20 * S, 30 * S, false, true}};

// --- presenter ---------------------------------------------------------------------------

TEST(CutPresenterTest, ShownListGivesRowStatesAndTellsNoOne)
{
    PresenterRig rig;
    rig.timeline->echo = false;
    // Setting a list is the program's way in, and no observer is told of it. A change that comes
    // from the timeline is the user's way in, and that one is reported.
    rig.presenter->SetCutIntervals(kThree);
    EXPECT_EQ(rig.panel->rows, (std::vector<std::uint32_t>{1, 2, 3}));
    // The panel's records are keyed by fragment number, which starts at 1, while positions in a
    // reported list start at 0.
    EXPECT_EQ(rig.panel->states[1], State::Active);
    EXPECT_EQ(rig.panel->states[2], State::Deleted);
    EXPECT_EQ(rig.panel->states[3], State::Saved);
    EXPECT_TRUE(rig.observer.reports.empty());
    EXPECT_TRUE(rig.panel->deleteEnabled[1]);
    EXPECT_FALSE(rig.panel->deleteEnabled[2]) << "a deleted fragment cannot be deleted again";
}

TEST(CutPresenterTest, EqualReportDoesNothingAndAnEmptyOneIsReportedOnce)
{
    PresenterRig rig;
    rig.timeline->echo = false;
    rig.timeline->Report(Shown(kThree, 0));
    ASSERT_EQ(rig.observer.reports.size(), 1u);
    // The same fragments with the same selection make no second report. Without this rule a view
    // that repeats its state would look like a new edit.
    rig.timeline->Report(Shown(kThree, 0));
    EXPECT_EQ(rig.observer.reports.size(), 1u);
    // An empty list differs from the three fragments shown before, so it passes the equality check
    // and also clears the panel's rows.
    rig.timeline->Report({});
    ASSERT_EQ(rig.observer.reports.size(), 2u);
    EXPECT_TRUE(rig.observer.reports.back().empty());
    EXPECT_TRUE(rig.panel->rows.empty());
}

TEST(CutPresenterTest, ADragIsReportedOnceWhenItEnds)
{
    PresenterRig rig;
    rig.timeline->echo = false;
    auto& observers = rig.timeline->observers;
    observers.Execute(&Adapters::ITimelinePresenterEventObserver::OnDragCutMarkerStarted);
    // Moves the shared boundary to 11, 12 and then 13 s, changing the end of the first fragment
    // and the start of the second together. These steps are held back while the drag runs, and the
    // single report at its end carries the last one, 13 s.
    for (std::int64_t end : {11 * S, 12 * S, 13 * S})
        rig.timeline->Report(Shown({{1, 0, end, false, false}, {2, end, 30 * S, false, false}}));
    EXPECT_TRUE(rig.observer.reports.empty());
    observers.Execute(&Adapters::ITimelinePresenterEventObserver::OnDragCutMarkerFinished);
    ASSERT_EQ(rig.observer.reports.size(), 1u);
    EXPECT_EQ(rig.observer.reports[0][0].end, 13 * S);
}

TEST(CutPresenterTest, WhenTheTimelineRefusesErasingEveryDeleteButtonIsOff)
{
    PresenterRig rig;
    // The timeline's refusal outweighs the state of the row: fragment 1 is active and could
    // otherwise be deleted, as the first presenter test shows.
    rig.timeline->canErase = false;
    rig.presenter->SetCutIntervals(kThree);
    for (std::uint32_t i : {1u, 2u, 3u})
        EXPECT_FALSE(rig.panel->deleteEnabled[i]) << i;
}

TEST(CutPresenterTest, ACompletedSaveMarksTheRowAndReportsTheSavedFlag)
{
    PresenterRig rig;
    rig.presenter->SetCutIntervals({{1, 0, 10 * S, false, false}, {2, 10 * S, 30 * S, false, false}});
    // The timeline may already have caused a report while the list was being set. Clearing here
    // makes sure that the first report found below comes from the save.
    rig.observer.reports.clear();
    rig.panel->observers.Execute(&Adapters::ICutItemPanelPresenterObserver::OnSaveInterval, std::uint32_t{2});
    ASSERT_EQ(rig.observer.saves.size(), 1u);
    // The request carries just the chosen fragment, still marked unsaved, because the flag is set
    // when the save completes and not when it is asked for.
    EXPECT_EQ(rig.observer.saves[0], (std::vector<CutInterval>{{2, 10 * S, 30 * S, false, false}}));
    EXPECT_EQ(rig.panel->states[2], State::Saving);
    // The list and the markers are locked while the save runs, and completion has to unlock both
    // again.
    EXPECT_FALSE(rig.panel->collectionEnabled);
    EXPECT_FALSE(rig.timeline->markerControls);

    rig.presenter->SaveIntervalCompleted();
    EXPECT_EQ(rig.panel->states[2], State::Saved);
    EXPECT_EQ(rig.observer.saved, (std::vector<std::uint32_t>{2}));
    ASSERT_FALSE(rig.observer.reports.empty());
    // Looks at the first report after completion, not the last, so the flag must be there from the
    // start. Position 1 is fragment number 2.
    EXPECT_TRUE(rig.observer.reports.front()[1].saved);
    EXPECT_TRUE(rig.panel->collectionEnabled);
    EXPECT_TRUE(rig.timeline->markerControls);
}

// A cancelled save leaves the earlier file on disk: a fragment saved before stays saved,
// one never saved stays unsaved, whether the user cancelled or the save was aborted.
TEST(CutPresenterTest, CancellingASaveKeepsWhatWasSavedBefore)
{
    for (const bool userCancelled : {true, false}) {
        SCOPED_TRACE(userCancelled ? "cancelled in the list" : "aborted");
        PresenterRig rig;
        rig.presenter->SetCutIntervals({{1, 0, 10 * S, false, true}, {2, 10 * S, 30 * S, false, false}});
        // Fragment 1 starts out saved and fragment 2 does not. Both go through a started and
        // cancelled save, so each has to return to its own earlier state and not to a common one.
        for (const std::uint32_t index : {1u, 2u}) {
            rig.observer.reports.clear();
            rig.panel->observers.Execute(&Adapters::ICutItemPanelPresenterObserver::OnSaveInterval, index);
            if (userCancelled)
                rig.panel->observers.Execute(&Adapters::ICutItemPanelPresenterObserver::OnAbortSaveInterval, index);
            else
                rig.presenter->AbortIntervalsSaving();
        }
        EXPECT_EQ(rig.panel->states[1], State::Saved);
        EXPECT_EQ(rig.panel->states[2], State::Active);
        EXPECT_TRUE(rig.panel->collectionEnabled);
        if (userCancelled) {
            // One abort for each of the two fragments, since a cancel in the list has to reach
            // whoever runs the save.
            EXPECT_EQ(rig.observer.aborts, 2);
            ASSERT_FALSE(rig.observer.reports.empty());
            EXPECT_TRUE(rig.observer.reports.back()[0].saved);
            EXPECT_FALSE(rig.observer.reports.back()[1].saved);
        }
    }
}

TEST(CutPresenterTest, DeleteAndRestoreFromTheSegmentList)
{
    PresenterRig rig;
    rig.presenter->SetCutIntervals({{1, 0, 10 * S, false, false}, {2, 10 * S, 30 * S, false, false}});
    rig.panel->observers.Execute(&Adapters::ICutItemPanelPresenterObserver::OnDeleteInterval, std::uint32_t{2});
    // Deleting only sets a flag: the fragment keeps its place in the list, which is what lets the
    // restore below find it by number and clear the flag.
    EXPECT_TRUE(rig.observer.reports.back()[1].deleted);
    EXPECT_EQ(rig.panel->states[2], State::Deleted);
    rig.panel->observers.Execute(&Adapters::ICutItemPanelPresenterObserver::OnRestoreInterval, std::uint32_t{2});
    EXPECT_FALSE(rig.observer.reports.back()[1].deleted);
    EXPECT_EQ(rig.panel->states[2], State::Active);
}

// --- history -----------------------------------------------------------------------------

struct HistoryRig : PresenterRig {
    // The base rig is built first, so the presenter is ready for the history. The members are then
    // set up in the order of their declaration, so the controls must stay declared above their
    // presenter, and that above the history.
    HistoryRig()
        : undoRedoPresenter(std::make_shared<Adapters::UndoRedoPresenter>(controls)),
          history(presenter, undoRedoPresenter, std::make_shared<UseCases::CutActionFactory>())
    {
    }
    // A change as the user makes it on the timeline.
    void Change(const std::vector<CutInterval>& list) { timeline->Report(Shown(list, 0)); }
    // Needs at least one report, because back() on an empty vector is undefined. It returns a
    // copy, so later reports do not change a list a test has kept.
    std::vector<CutInterval> Last() const { return observer.reports.back(); }

    std::shared_ptr<FakeUndoRedoControls> controls = std::make_shared<FakeUndoRedoControls>();
    std::shared_ptr<Adapters::UndoRedoPresenter> undoRedoPresenter;
    UseCases::UndoRedoInteractor history;
};

// Two fragments that together cover 0 to 30 s and meet at the given time. Split(10 * S, true), for
// example, keeps 0 to 10 s and marks 10 to 30 s as deleted.
std::vector<CutInterval> Split(std::int64_t at, bool deleteSecond = false)
{
    return {{1, 0, at, false, false}, {2, at, 30 * S, deleteSecond, false}};
}

TEST(UndoRedoTest, AChangeWhileRecordingEnablesUndoOnly)
{
    HistoryRig rig;
    rig.history.BeginChangesHistory();
    // Starting to record is not a step in itself, so undo stays off until the first change
    // arrives.
    EXPECT_FALSE(rig.controls->IsControlEnabled(Control::Undo));
    rig.Change(Split(10 * S));
    EXPECT_EQ(rig.history.UndoDepth(), 1u);
    EXPECT_TRUE(rig.controls->IsControlEnabled(Control::Undo));
    EXPECT_FALSE(rig.controls->IsControlEnabled(Control::Redo));
}

TEST(UndoRedoTest, UndoThenRedoRestoreEachListExactly)
{
    HistoryRig rig;
    rig.history.BeginChangesHistory();
    // Three kinds of edit in a row: splitting at 10 s, deleting the second fragment, then moving
    // the boundary to 12 s. Each list differs from the one before, so each becomes a step.
    const std::vector<std::vector<CutInterval>> steps{Split(10 * S), Split(10 * S, true), Split(12 * S, true)};
    for (const auto& s : steps)
        rig.Change(s);
    ASSERT_EQ(rig.history.UndoDepth(), 3u);

    // Undo puts back the list from before the change, and the presenter reports that list like any
    // other. The history must not record this report as a new change, or the steps waiting for
    // redo would be lost; the redo depth of 3 further down confirms that they are kept.
    rig.controls->ClickUndo();
    EXPECT_EQ(rig.Last(), steps[1]);
    rig.controls->ClickUndo();
    EXPECT_EQ(rig.Last(), steps[0]);
    rig.controls->ClickUndo();
    EXPECT_TRUE(rig.Last().empty()) << "the first change came from an empty list";
    EXPECT_FALSE(rig.controls->IsControlEnabled(Control::Undo));
    rig.controls->ClickUndo();  // nothing left: nothing happens
    EXPECT_EQ(rig.history.RedoDepth(), 3u);

    // Redo runs through the steps in their first order. After three clicks all of them are on the
    // undo side again.
    for (const auto& s : steps) {
        rig.controls->ClickRedo();
        EXPECT_EQ(rig.Last(), s);
    }
    EXPECT_EQ(rig.history.UndoDepth(), 3u);
    EXPECT_EQ(rig.history.RedoDepth(), 0u);
    EXPECT_FALSE(rig.controls->IsControlEnabled(Control::Redo));
}

TEST(UndoRedoTest, MarkingAFragmentSavedFoldsIntoTheLatestAction)
{
    HistoryRig rig;
    rig.history.BeginChangesHistory();
    rig.Change(Split(10 * S));
    auto saved = Split(10 * S);
    saved[1].saved = true;
    // The bounds and the deleted flags are unchanged and only the saved flag is new, so this adds
    // no step but updates the result of the latest one. One undo therefore reaches the empty list,
    // and redo brings back the fragments with the flag set.
    rig.Change(saved);
    EXPECT_EQ(rig.history.UndoDepth(), 1u);
    rig.controls->ClickUndo();
    EXPECT_TRUE(rig.Last().empty());
    rig.controls->ClickRedo();
    EXPECT_EQ(rig.Last(), saved);
}

TEST(UndoRedoTest, RenumberedOrUnrecordedChangesAddNothing)
{
    HistoryRig rig;
    rig.Change(Split(10 * S));  // not recording
    EXPECT_EQ(rig.history.UndoDepth(), 0u);
    rig.history.BeginChangesHistory();
    auto renumbered = Split(10 * S);
    renumbered[0].index = 5;
    // Fragment equality ignores the number, so this list counts as the one already shown and makes
    // no step, even though recording is now on.
    rig.Change(renumbered);
    EXPECT_EQ(rig.history.UndoDepth(), 0u);
}

TEST(UndoRedoTest, AHundredChangesGiveAHundredSteps)
{
    HistoryRig rig;
    rig.history.BeginChangesHistory();
    // The boundary moves from 0.1 s to 10 s in steps of 0.1 s. Every list differs from the one
    // before, so none is dropped as equal.
    for (int i = 1; i <= 100; ++i)
        rig.Change(Split(i * 100000));
    EXPECT_EQ(rig.history.UndoDepth(), 100u);
    for (int i = 0; i < 100; ++i)
        rig.controls->ClickUndo();
    // The empty list is reached only if the very first change is still in the history, so no early
    // step may be dropped within a hundred changes.
    EXPECT_TRUE(rig.Last().empty());
}

// Writes both calls into one list, with the number of fragments in the name, so a test can check
// their order as well as their number.
struct OrderPresenter : FakeCutPresenter {
    void Reset() override { calls.push_back("Reset"); }
    void SetCutIntervals(const std::vector<CutInterval>& list) override
    {
        calls.push_back("Set" + std::to_string(list.size()));
    }
    std::vector<std::string> calls;
};

TEST(CutActionTest, UndoToAnEmptyListResetsThePresenterFirst)
{
    auto presenter = std::make_shared<OrderPresenter>();
    // The first action began with no fragments, so its undo gives "Reset" and then "Set0". The
    // second began with two, so its undo sets them directly and gives "Set2" without a reset.
    UseCases::CutAction(presenter, {}, Split(1 * S)).Undo();
    UseCases::CutAction(presenter, Split(1 * S), {}).Undo();
    EXPECT_EQ(presenter->calls, (std::vector<std::string>{"Reset", "Set0", "Set2"}));
}

// --- splitter ----------------------------------------------------------------------------

QString ThirtySeconds()
{
    // The clip is made on the first call and then shared by the splitter and interactor suites.
    static const QString path = MakeMedia("clip.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=5:duration=30",
                                                       "-c:v", "libx264", "-preset", "ultrafast"});
    return path;
}

struct RecordingCollection : Entities::IItemCollection {
    void AddItem(const std::shared_ptr<DataItem>& item, const std::shared_ptr<DataItem>& original) override
    {
        // Both lists grow together, so an item and the original it came from have the same
        // position.
        added.push_back(item);
        originals.push_back(original);
    }
    void RemoveItem(const std::shared_ptr<DataItem>& item) override { removed.push_back(item); }
    std::vector<std::shared_ptr<DataItem>> added, originals, removed;
};

class CutItemSplitterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(ThirtySeconds().isEmpty());
        m_item = std::make_shared<DataItem>(ioPath::from(ThirtySeconds()), VideoPreset());
        m_item->ExtractStreamsInfo();
        // The names of the split items are built from this one: clip.mp4 gives clip_01.mp4 for the
        // first fragment.
        m_item->SetOutputPath(ioPath::from(MediaFixture::Folder() + "/out/clip.mp4"));
        m_proxy = std::make_shared<Entities::DataItemProxy>();
        m_proxy->SetActiveItem(m_item);
        m_presenter->mode = UseCases::CutIntervalsSaveMode::SeparateFiles;
    }
    // The measured length of the clip, used as the end of the last fragment because it need not be
    // exactly 30 s.
    std::int64_t D() const { return m_item->GetSourceDuration(); }
    UseCases::CutItemSplitter Splitter()
    {
        return UseCases::CutItemSplitter(m_proxy, m_presenter, std::make_shared<UseCases::CutControllerFactory>(), m_list);
    }

    std::shared_ptr<DataItem> m_item;
    std::shared_ptr<Entities::DataItemProxy> m_proxy;
    std::shared_ptr<FakeCutPresenter> m_presenter = std::make_shared<FakeCutPresenter>();
    RecordingCollection m_list;
};

// An item without a cut gives an empty list here, not one span over its whole length, so callers
// must not read an empty result as "nothing kept".
std::vector<Cut::Span> KeptSpans(const DataItem& item)
{
    const auto cut = std::dynamic_pointer_cast<const Cut>(item.GetItemSettings(Cut::CLASS_ID));
    return cut ? cut->GetKeptSpans() : std::vector<Cut::Span>{};
}

TEST_F(CutItemSplitterTest, KeptFragmentsBecomeItemsNamedByTheirNumbers)
{
    m_item->SetCutIntervals({{1, 0, 10 * S, false}, {2, 10 * S, 20 * S, true}, {3, 20 * S, D(), false}});
    auto splitter = Splitter();
    // With the original not kept, the splitter takes it off the list after the split; the last
    // expectation of this test checks that.
    splitter.KeepOriginalItem(false);
    splitter.SplitCutIntervals();

    ASSERT_EQ(m_list.added.size(), 2u);
    EXPECT_EQ(m_list.added[0]->GetOutputPath().filename().utf8string(), "clip_01.mp4");
    // The number comes from the fragment and not from a count of the results, so deleted fragment
    // 2 leaves a gap between 01 and 03.
    EXPECT_EQ(m_list.added[1]->GetOutputPath().filename().utf8string(), "clip_03.mp4");
    EXPECT_EQ(m_list.originals[0], m_item);
    // Each new item still covers the whole source, with all but its own fragment deleted.
    // Neighbouring deleted parts are joined: for the first item 10 to 20 s and 20 s to the end
    // become one, and for the second 0 to 20 s does. Numbering starts again at 1.
    EXPECT_EQ(m_list.added[0]->GetCutIntervals(),
              (std::vector<CutInterval>{{1, 0, 10 * S, false}, {2, 10 * S, D(), true}}));
    EXPECT_EQ(m_list.added[1]->GetCutIntervals(),
              (std::vector<CutInterval>{{1, 0, 20 * S, true}, {2, 20 * S, D(), false}}));
    // The erased span stops at the end of the source, so the filter also keeps an open span from
    // there on. It adds no time, and the duration below is exactly 10 s.
    EXPECT_EQ(KeptSpans(*m_list.added[0]), (std::vector<Cut::Span>{{0, 10 * S}, {D(), Cut::NO_END}}));
    // Nothing is deleted after 20 s in this item, so its kept span has no end instead of stopping
    // at the source's length.
    EXPECT_EQ(KeptSpans(*m_list.added[1]).front(), (Cut::Span{20 * S, Cut::NO_END}));
    EXPECT_EQ(m_list.added[0]->GetDestinationDuration(false), 10 * S);
    EXPECT_EQ(m_list.added[1]->GetDestinationDuration(false), D() - 20 * S);
    EXPECT_EQ(m_list.removed, (std::vector<std::shared_ptr<DataItem>>{m_item}));
}

TEST_F(CutItemSplitterTest, SingleFileModeOrOneFragmentSplitsNothing)
{
    m_item->SetCutIntervals({{1, 0, 10 * S, false}, {2, 10 * S, D(), true}});
    m_presenter->mode = UseCases::CutIntervalsSaveMode::SingleFile;
    Splitter().SplitCutIntervals();
    EXPECT_TRUE(m_list.added.empty());

    m_presenter->mode = UseCases::CutIntervalsSaveMode::SeparateFiles;
    m_item->SetCutIntervals({{1, 0, D(), false}});
    auto splitter = Splitter();
    // Asks for the original to be dropped and still expects it to stay. When there is nothing to
    // split, removing it would leave the user without any item.
    splitter.KeepOriginalItem(false);
    splitter.SplitCutIntervals();
    EXPECT_TRUE(m_list.added.empty());
    EXPECT_TRUE(m_list.removed.empty());
}

// --- interactor --------------------------------------------------------------------------

struct FakeEditor : Entities::IItemEditor {
    void RegisterEventHandler(Entities::IItemEditorPublisher* o) override { observers.Add(o); }
    void UnregisterEventHandler(Entities::IItemEditorPublisher* o) override { observers.Remove(o); }
    bool IsEffectApplied() const override { return false; }
    void Changed() override {}
    // Kept in the order of the calls, so a test can look at the latest button state or clear the
    // list and check that nothing follows.
    void ChangeState(Type type, bool on) override { states.emplace_back(type, on); }
    void ApplyEffect() override { ++applies; }
    void Reset() override {}
    void HandleEditorClosed() override {}
    void SetControlsEnabled(bool on) override { controlsEnabled = on; }

    Core::EventHandlerList<Entities::IItemEditorPublisher> observers;
    std::vector<std::pair<Type, bool>> states;
    int applies = 0;
    bool controlsEnabled = true;
};

struct FakeSaver : UseCases::ITranscoderController {
    void RegisterEventHandler(UseCases::ITranscoderControllerObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(UseCases::ITranscoderControllerObserver* o) override { observers.Remove(o); }
    void SetIntervals(const std::vector<CutInterval>& list) override { intervals = list; }
    void SetItem(const std::shared_ptr<Entities::IItem>&) override {}
    // Only marks the save as running. It stays so until a test calls Complete or the interactor
    // aborts, which lets a test act in the middle of a save.
    void SaveIntervals() override { busy = true; }
    void AbortSave() override
    {
        busy = false;
        ++aborts;
    }
    bool IsProcessing() const override { return busy; }
    void AddDestinationDirectoryMediator(DirectoryMediator*) override {}
    void Complete(bool success, const std::map<ioPath, std::vector<ioPath>>& folders)
    {
        // Cleared before the observers are told, so a handler that asks IsProcessing finds the
        // save already finished.
        busy = false;
        observers.Execute(&UseCases::ITranscoderControllerObserver::OnSaveCompleted, success, folders);
    }

    Core::EventHandlerList<UseCases::ITranscoderControllerObserver> observers;
    std::vector<CutInterval> intervals;
    bool busy = false;
    int aborts = 0;
};

struct FakeStorage : IFileStorage {
    void RegisterEventHandler(IFileStorageObserver*) override {}
    void UnregisterEventHandler(IFileStorageObserver*) override {}
    // Adds one entry for each call, so the size of the list counts exports and not files.
    void ExportFiles(const std::vector<ioPath>& files) override { exported.push_back(files); }
    void ShowFileStorage() override {}
    bool IsAvailable() const override { return true; }
    std::vector<std::vector<ioPath>> exported;
};

struct FakeStatistics : Entities::ICutEditorStatistics {
    void OnApplyEffect() override { ++applied; }
    void OnResetClicked() override { ++resets; }
    int applied = 0, resets = 0;
};

struct RecordingController : UseCases::ICutController {
    void RegisterEventHandler(UseCases::ICutControllerObserver*) override {}
    void UnregisterEventHandler(UseCases::ICutControllerObserver*) override {}
    // An empty request is recorded too, so a test can tell "asked to erase nothing" from "not
    // asked at all".
    void IntervalsErased(const std::vector<Interval>& s) override { erased.push_back(s); }
    void UndoIntervalErased() override {}
    void RedoIntervalErased() override {}
    // The same value that the real controller gives in its own test, so the presenter limits
    // checked below match those of the real pair.
    std::int64_t GetMinEraseInterval() const override { return 4200; }
    std::vector<Interval> GetDeletedIntervals() const override { return {}; }
    void Reset() override { ++resets; }
    void ClearHistory() override {}
    std::vector<std::vector<Interval>> erased;
    int resets = 0;
};

class CutInteractorTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_item = std::make_shared<DataItem>(ioPath::from(ThirtySeconds()), VideoPreset());
        m_item->ExtractStreamsInfo();
        m_proxy = std::make_shared<Entities::DataItemProxy>();
        m_proxy->SetActiveItem(m_item);
        UseCases::CutInteractor::Services services;
        // Both callbacks use members of the fixture. The interactor is declared last and so
        // destroyed first, while the members that the callbacks write to still exist.
        services.reveal = [this](const QString& folder, const QStringList& files) { m_revealed.emplace_back(folder, files); };
        services.saveFailed = [this] { ++m_failures; };
        // Two of the collaborators are null, so the paths tested here have to work without them.
        m_interactor = std::make_unique<UseCases::CutInteractor>(m_proxy, m_editor, nullptr, m_presenter, m_controller,
                                                                 m_saver, nullptr, m_storage, m_statistics, services);
    }

    std::shared_ptr<DataItem> m_item;
    std::shared_ptr<Entities::DataItemProxy> m_proxy;
    std::shared_ptr<FakeEditor> m_editor = std::make_shared<FakeEditor>();
    std::shared_ptr<FakeCutPresenter> m_presenter = std::make_shared<FakeCutPresenter>();
    std::shared_ptr<RecordingController> m_controller = std::make_shared<RecordingController>();
    std::shared_ptr<FakeSaver> m_saver = std::make_shared<FakeSaver>();
    std::shared_ptr<FakeStorage> m_storage = std::make_shared<FakeStorage>();
    std::shared_ptr<FakeStatistics> m_statistics = std::make_shared<FakeStatistics>();
    std::vector<std::pair<QString, QStringList>> m_revealed;
    int m_failures = 0;
    std::unique_ptr<UseCases::CutInteractor> m_interactor;
};

TEST_F(CutInteractorTest, SetUpWithoutFragmentsStillConfiguresThePresenter)
{
    m_interactor->RestoreTimelineIntervals();
    EXPECT_EQ(m_presenter->minTime, 0);
    EXPECT_EQ(m_presenter->maxTime, m_item->GetSourceDuration());
    EXPECT_EQ(m_presenter->minCut, 4200);
    // The longest cut leaves at least the smallest erasable span: for a source of exactly 30000000
    // microseconds it is 29995800.
    EXPECT_EQ(m_presenter->maxCut, m_item->GetSourceDuration() - 4200);
    EXPECT_EQ(m_presenter->resets, 1);
    EXPECT_EQ(m_editor->states.back(), std::make_pair(Entities::IItemEditor::ResetButton, false));
}

TEST_F(CutInteractorTest, AppliedDeletedFragmentsAreErasedFromTheItem)
{
    m_presenter->Tell(Split(10 * S, true));
    // A reported change is stored on the item at once, while the controller is not asked to erase
    // until the cut is applied.
    EXPECT_EQ(m_item->GetCutIntervals(), Split(10 * S, true));
    m_interactor->ApplyCut();
    ASSERT_EQ(m_controller->erased.size(), 1u);
    ASSERT_EQ(m_controller->erased[0].size(), 1u);
    EXPECT_EQ(m_controller->erased[0][0].start, 10 * S);
    // The fragment gives no offset of its own; the real controller stores such a value as 0.
    EXPECT_EQ(m_controller->erased[0][0].offset, CutInterval::NOPTS);
    EXPECT_EQ(m_editor->applies, 1);
    EXPECT_EQ(m_statistics->applied, 1);
}

TEST_F(CutInteractorTest, ApplyWithNothingDeletedErasesNothingAndAppliesTwice)
{
    m_presenter->Tell(Split(10 * S));
    m_interactor->ApplyCut();
    ASSERT_EQ(m_controller->erased.size(), 1u);
    // The controller is called even with nothing deleted, and gets an empty list. This path
    // applies the effect twice instead of once and is not counted in the statistics.
    EXPECT_TRUE(m_controller->erased[0].empty());
    EXPECT_EQ(m_editor->applies, 2);
    EXPECT_EQ(m_statistics->applied, 0);
}

TEST_F(CutInteractorTest, ARenumberedListChangesNothing)
{
    m_presenter->Tell(Split(10 * S));
    // Drops the states from the first list, so an empty record below proves that the renumbered
    // one caused no reaction.
    m_editor->states.clear();
    auto renumbered = Split(10 * S);
    renumbered[1].index = 9;
    m_presenter->Tell(renumbered);
    EXPECT_TRUE(m_editor->states.empty());
    // The item keeps number 2 and not 9, because a list that counts as equal is not written to it
    // again.
    EXPECT_EQ(m_item->GetCutIntervals()[1].index, 2u);
}

TEST_F(CutInteractorTest, ClosingTheEditorWhileSavingAbortsAndEnablesIt)
{
    m_presenter->AskSave({{2, 10 * S, 30 * S, false}});
    EXPECT_FALSE(m_editor->controlsEnabled);
    EXPECT_EQ(m_saver->intervals.size(), 1u);
    // Closing has to stop the saver, tell the presenter and enable the editor's controls again,
    // since the save's own completion will not arrive to do so.
    m_editor->observers.Execute(&Entities::IItemEditorPublisher::OnEditorClosed);
    EXPECT_EQ(m_saver->aborts, 1);
    EXPECT_EQ(m_presenter->abortedSaves, 1);
    EXPECT_TRUE(m_editor->controlsEnabled);
    m_editor->observers.Execute(&Entities::IItemEditorPublisher::OnEditorClosed);
    EXPECT_EQ(m_saver->aborts, 1) << "closing when no save runs does nothing";
}

TEST_F(CutInteractorTest, ACompletedSaveInTwoFoldersRevealsAndExportsBoth)
{
    m_presenter->AskSave({{2, 10 * S, 30 * S, false}});
    // The map orders its folders, so /a is revealed before /b. Each folder gets its own reveal and
    // its own export call.
    m_saver->Complete(true, {{ioPath("/a"), {ioPath("/a/x_2.mp4")}}, {ioPath("/b"), {ioPath("/b/y_2.mp4")}}});
    ASSERT_EQ(m_revealed.size(), 2u);
    EXPECT_EQ(m_revealed[0].first, "/a");
    EXPECT_EQ(m_revealed[1].second, QStringList{"/b/y_2.mp4"});
    EXPECT_EQ(m_storage->exported.size(), 2u);
    EXPECT_EQ(m_presenter->completedSaves, 1);
    EXPECT_TRUE(m_editor->controlsEnabled);
}

TEST_F(CutInteractorTest, AFailedSaveIsShownAsFailedAndNeverMarkedSaved)
{
    m_presenter->AskSave({{2, 10 * S, 30 * S, false}});
    // Files are listed even though the save failed, so this checks that the success flag decides
    // and not the presence of files.
    m_saver->Complete(false, {{ioPath("/a"), {ioPath("/a/x_2.mp4")}}});
    EXPECT_EQ(m_failures, 1);
    EXPECT_EQ(m_presenter->completedSaves, 0);
    // The presenter takes the same path as for an aborted save, which puts the fragment back into
    // its earlier state instead of marking it saved.
    EXPECT_EQ(m_presenter->abortedSaves, 1);
    EXPECT_TRUE(m_revealed.empty());
    EXPECT_TRUE(m_storage->exported.empty());
    EXPECT_TRUE(m_editor->controlsEnabled);
}

TEST_F(CutInteractorTest, ResetAllForgetsTheFragmentsAndTheCut)
{
    m_presenter->Tell(Split(10 * S, true));
    // Clears both places where the edit lives, the fragment list on the item and the cut held
    // through the controller, and counts as one reset in the statistics.
    m_interactor->ResetAllIntervals();
    EXPECT_TRUE(m_item->GetCutIntervals().empty());
    EXPECT_EQ(m_controller->resets, 1);
    EXPECT_EQ(m_statistics->resets, 1);
}

}  // namespace
}  // namespace Tavrin::Test
