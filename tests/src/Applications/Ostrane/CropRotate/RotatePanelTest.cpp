// The rotate panel with its presenter: each of the four buttons reports its own action, the
// apply-to-all box reports its state also when set from code, and texts follow the language.
#include "src/Applications/Ostrane/Features/Rotate/Adapters/RotatePresenter.h"
#include "src/Applications/Ostrane/Features/Rotate/Details/RotatePanel.h"

#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using namespace Converter;
using PanelType = Adapters::IRotatePanelObserver::EffectType;
using UseCaseType = UseCases::IRotatePresenterObserver::EffectType;

// Records the presenter's reports in order; find requests carry no value and are just counted.
class Listener : public UseCases::IRotatePresenterObserver {
public:
    void EffectChanged(const EffectType& type) override { types.push_back(type); }
    void OnEffectApplyToAllChanged(bool on) override { applyToAll.push_back(on); }
    void OnFindEffectRequest() override { ++finds; }
    std::vector<EffectType> types;
    std::vector<bool> applyToAll;
    int finds = 0;
};

// The panel is declared first because the presenter is built on it. The listener is destroyed
// before the presenter, so TearDown must unregister it while both exist.
class RotatePanelTest : public testing::Test {
protected:
    void SetUp() override { m_presenter.RegisterEventHandler(&m_listener); }
    void TearDown() override { m_presenter.UnregisterEventHandler(&m_listener); }
    Details::RotatePanel m_panel;
    // The deleter does nothing because the fixture owns the panel as a member.
    Adapters::RotatePresenter m_presenter{std::shared_ptr<Adapters::IRotatePanel>(&m_panel, [](auto*) {})};
    Listener m_listener;
};

TEST_F(RotatePanelTest, EachButtonReportsItsOwnAction)
{
    // The four clicks must give four entries in click order. Comparing the whole list catches an
    // action mapped to the wrong one as well as a missing or doubled report.
    for (const PanelType type : {PanelType::RotateCounterClockwise, PanelType::RotateClockwise, PanelType::FlipVertically,
                                 PanelType::FlipHorizontally})
        QTest::mouseClick(m_panel.GetButton(type), Qt::LeftButton);
    EXPECT_EQ(m_listener.types, (std::vector<UseCaseType>{UseCaseType::RotateCounterClockwise, UseCaseType::RotateClockwise,
                                                           UseCaseType::FlipVertically, UseCaseType::FlipHorizontally}));
    EXPECT_EQ(m_panel.GetButton(PanelType::RotateClockwise)->toolTip(), "Rotate clockwise");
    EXPECT_EQ(m_panel.GetButton(PanelType::FlipHorizontally)->objectName(), "flipHorizontallyButton");
}

TEST_F(RotatePanelTest, TheBoxSetFromCodeIsReportedOnceAndOnlyOnAChange)
{
    m_presenter.SetApplyToAll(true);
    // The box is already ticked, so its state does not change and no second report follows.
    m_presenter.SetApplyToAll(true);
    EXPECT_TRUE(m_panel.GetApplyToAllCheckBox()->isChecked());
    EXPECT_EQ(m_listener.applyToAll, std::vector<bool>{true});
    // The click unticks the box and adds false, so reports from code and from the user arrive by
    // the same route.
    m_panel.GetApplyToAllCheckBox()->click();
    EXPECT_EQ(m_listener.applyToAll, (std::vector<bool>{true, false}));
    // Asks through the panel itself; the request must pass through the presenter and reach the
    // listener once.
    m_panel.FindEffectRequest();
    EXPECT_EQ(m_listener.finds, 1);
}

TEST_F(RotatePanelTest, ALanguageChangeSetsTheTextsAgain)
{
    // Blanked first, so that the text checked below can only have been set while the event was
    // handled.
    m_panel.GetButton(PanelType::RotateClockwise)->setToolTip({});
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the check can follow directly.
    QCoreApplication::sendEvent(&m_panel, &change);
    EXPECT_EQ(m_panel.GetButton(PanelType::RotateClockwise)->toolTip(), "Rotate clockwise");
}

}  // namespace
}  // namespace Tavrin::Test
