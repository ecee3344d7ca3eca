// The rotate controller and interactor on a real item: turns and mirrors change only their
// own record, in place, and the host hears of each click once.
#include "CropRotateMedia.h"

#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Features/Rotate/Adapters/RotateController.h"
#include "src/Applications/Ostrane/Features/Rotate/UseCases/RotateInteractor.h"

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using Converter::Adapters::RotateController;
using Type = Converter::UseCases::IRotatePresenterObserver::EffectType;

// Finds a record by its class id and its tag on the first video stream, and gives null when there
// is none. The item must have a video stream, because front() is not valid on an empty list.
template <class Record>
std::shared_ptr<Record> Stored(const DataItem& item, const std::string& tag = GUI_EFFECT_ROTATE)
{
    return std::dynamic_pointer_cast<Record>(item.GetVideoEditStreams().front()->GetSettings(Record::CLASS_ID, tag));
}

// Takes the place of the panel and its presenter. Click sends the interactor the event a button
// would cause, and the apply-to-all values it is given are kept in order. It does not echo them
// back as reports.
class FakePresenter : public Converter::UseCases::IRotatePresenter {
public:
    void RegisterEventHandler(Converter::UseCases::IRotatePresenterObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(Converter::UseCases::IRotatePresenterObserver* o) override { observers.Remove(o); }
    void SetApplyToAll(bool on) override { applyToAll.push_back(on); }
    void Click(Type type) { observers.Execute(&Converter::UseCases::IRotatePresenterObserver::EffectChanged, type); }
    Core::EventHandlerList<Converter::UseCases::IRotatePresenterObserver> observers;
    std::vector<bool> applyToAll;
};

class Rotate : public testing::Test {
protected:
    // The item is loaded and made current before any click, since the controller edits the current
    // item and the callback below reads it.
    void SetUp() override
    {
        m_item = LoadedItem(QuadrantClip(), "mp4_h264_original");
        m_controller->SetCurrentItem(m_item);
        m_interactor.SetAfterUpdateEffectCallBack([this] {
            ++m_updates;
            // The item has every change of the click by the time the host hears of it.
            const auto turn = Stored<Proc::SettingsEffectTranspose>(*m_item);
            // -1 marks "no record", which has to differ from 0, the angle of a record that has
            // been turned back upright.
            m_anglesSeen.push_back(turn ? turn->GetAngle() : -1);
        });
    }
    std::shared_ptr<DataItem> m_item;
    std::shared_ptr<RotateController> m_controller = std::make_shared<RotateController>();
    std::shared_ptr<FakePresenter> m_presenter = std::make_shared<FakePresenter>();
    // Declared after the controller and presenter it is built from, because members are
    // initialised in declaration order.
    Converter::UseCases::RotateInteractor m_interactor{m_controller, m_presenter};
    int m_updates = 0;
    std::vector<int> m_anglesSeen;
};

TEST_F(Rotate, AClockwiseClickTurnsAQuarterAndNothingElse)
{
    m_presenter->Click(Type::RotateClockwise);
    ASSERT_TRUE(Stored<Proc::SettingsEffectTranspose>(*m_item));
    EXPECT_EQ(Stored<Proc::SettingsEffectTranspose>(*m_item)->GetAngle(), 90);
    // A turn must not create a flip record as a side effect.
    EXPECT_FALSE(Stored<Proc::SettingsEffectFlip>(*m_item));
    EXPECT_EQ(m_updates, 1);
    // Taken inside the host's callback, so 90 here shows that the angle was stored before the host
    // was told, and not just by the end of the click.
    EXPECT_EQ(m_anglesSeen, std::vector<int>{90});
    EXPECT_TRUE(m_controller->IsEffectFinded());
}

TEST_F(Rotate, CounterClockwiseAfterClockwiseIsUprightAgainWithTheRecordKept)
{
    m_presenter->Click(Type::RotateClockwise);
    // Held so that the identity of the record can be compared later, not just its angle.
    const auto record = Stored<Proc::SettingsEffectTranspose>(*m_item);
    m_presenter->Click(Type::RotateCounterClockwise);
    EXPECT_EQ(Stored<Proc::SettingsEffectTranspose>(*m_item), record);  // changed in place
    // 90 - 90 = 0, and the record stays in the item at angle 0 instead of being removed.
    EXPECT_EQ(record->GetAngle(), 0);
    m_presenter->Click(Type::RotateCounterClockwise);
    // One more turn back from 0 wraps to 270 and does not become -90.
    EXPECT_EQ(record->GetAngle(), 270);
    EXPECT_EQ(m_updates, 3);
}

TEST_F(Rotate, EachFlipInvertsItsOwnFlagAndTwiceRestoresIt)
{
    m_presenter->Click(Type::RotateClockwise);
    m_presenter->Click(Type::FlipHorizontally);
    // The pointer is fetched once and read through to the end. That works because later clicks
    // change this same record and do not replace it.
    auto flip = Stored<Proc::SettingsEffectFlip>(*m_item);
    ASSERT_TRUE(flip);
    EXPECT_TRUE(flip->GetHorizontal());
    EXPECT_FALSE(flip->GetVertical());
    // The flip leaves the earlier quarter turn as it was.
    EXPECT_EQ(Stored<Proc::SettingsEffectTranspose>(*m_item)->GetAngle(), 90);
    m_presenter->Click(Type::FlipVertically);
    EXPECT_TRUE(flip->GetVertical());
    // The second click on each mirror sets its flag back to false, one at a time: both flags were
    // true before this line.
    m_presenter->Click(Type::FlipHorizontally);
    m_presenter->Click(Type::FlipVertically);
    EXPECT_FALSE(flip->GetHorizontal());
    EXPECT_FALSE(flip->GetVertical());
    // A flip record that changes nothing still counts as the tool's record.
    EXPECT_TRUE(m_controller->IsEffectFinded());
}

TEST_F(Rotate, RecordsUnderAnotherIdAreNotTheTools)
{
    // The class is right but the tag is not the tool's own, so a search by class alone would
    // wrongly find this record.
    m_item->GetVideoEditStreams().front()->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(90), "other");
    EXPECT_FALSE(m_controller->IsEffectFinded());
}

TEST_F(Rotate, SwitchedOffChangesNothingAndTellsNobody)
{
    // Calls the controller directly with the state off. No record is created, and the interactor's
    // host callback does not run.
    m_controller->SetEffectState(false, Type::RotateClockwise);
    EXPECT_FALSE(Stored<Proc::SettingsEffectTranspose>(*m_item));
    EXPECT_EQ(m_updates, 0);
}

TEST_F(Rotate, ApplyToAllGoesToThePanelAndItsReportToTheHost)
{
    std::vector<bool> host;
    m_interactor.SetApplyToAllTriggeredCallBack([&](bool on) { host.push_back(on); });
    // Going out, the value reaches the presenter. The fake one sends no report back, so the host
    // list stays empty until the report is fired by hand below.
    m_interactor.SetApplyToAll(true);
    EXPECT_EQ(m_presenter->applyToAll, std::vector<bool>{true});
    EXPECT_TRUE(host.empty());  // only the panel's report counts
    m_presenter->observers.Execute(&Converter::UseCases::IRotatePresenterObserver::OnEffectApplyToAllChanged, true);
    EXPECT_EQ(host, std::vector<bool>{true});
    // A find request makes the interactor send the apply-to-all state to the panel again, hence
    // the second true.
    m_presenter->observers.Execute(&Converter::UseCases::IRotatePresenterObserver::OnFindEffectRequest);
    EXPECT_EQ(m_presenter->applyToAll, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace Tavrin::Test
