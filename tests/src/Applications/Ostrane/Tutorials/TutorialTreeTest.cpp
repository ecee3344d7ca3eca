// The help window's tree over the real main window: its areas and hints with their
// targets, how it reshapes when the presets panel is hidden and shown, its texts after a
// language change, a conversion closing it, and what it reports to the statistics.
#include "HelpSystem/HelpWindow.h"
#include "HelpSystem/TooltipComponent.h"
#include "HelpSystem/TutorialIterator.h"
#include "Transcoder/TranscoderModel.h"
#include "mocks/FakeStatisticsHandler.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Presets/MinimizePanelButton.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "src/Applications/Ostrane/Tutorials/MainFormTutorialMediator.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using HelpSystem::TutorialComponent;
using Node = std::shared_ptr<TutorialComponent>;

// Checks the tree that MainFormTutorialMediator builds over a real main window, with no files in
// the list. Tests change the window or the model, directly or by events sent to widgets, and then
// read the tree by hint id through Find() and Text(). Hiding the presets panel takes its area out
// of the tree and moves the toggle hint to the bottom area, so what Find() can reach depends on
// the panel's state. Tests that need the presets hints therefore show the panel first.
QStringList ChildIds(const Node& node)
{
    QStringList ids;
    for (int i = 0; i < node->GetChildCount(); ++i)
        ids << node->GetChild(i)->GetID();
    return ids;
}

// Keeps the order of the target's widgets, so the comparisons below also fix that order.
QStringList ObjectNames(const GUI::Target& target)
{
    QStringList names;
    for (QWidget* widget : target.GetWidgets())
        names << widget->objectName();
    return names;
}

// The model is declared before the window that refers to it, and the tutorial after both, so they
// are destroyed in the opposite order.
class TutorialTreeTest : public ::testing::Test {
protected:
    TutorialTreeTest()
    {
        m_window.resize(1100, 760);
        m_window.show();
        m_tutorial = std::make_unique<Converter::MainFormTutorialMediator>(m_window, m_model);
        m_root = m_tutorial->GetRootTutorial();
    }

    // Walks the whole tree and gives null for an id that is not in it at the moment, such as a
    // presets hint while the panel is collapsed. If an id occurred twice, the last one visited
    // would win.
    Node Find(const QString& id) const
    {
        Node found;
        HelpSystem::TutorialIterator::ForEachTreeNode(m_root, [&](const Node& node) {
            if (node->GetID() == id)
                found = node;
        });
        return found;
    }

    QString Text(const QString& id) const
    {
        auto* tooltip = qobject_cast<HelpSystem::TooltipComponent*>(Find(id).get());
        return tooltip ? tooltip->GetText() : QStringLiteral("<none>");
    }

    // Goes through the window's own minimize button, whose state is the opposite: shown means not
    // minimized.
    void SetPresetsShown(bool shown) { m_window.GetMinimizePanelButton()->setIsMinimized(!shown); }

    // In tree order. TogglePresetsPanel is in neither list because it moves between the two areas.
    const QStringList kBottomHints{"CurrentPreset", "AdvancedSettings", "OutputDestination", "JoinFiles",
                                   "StartConverting"};
    const QStringList kPresetsHints{"PresetsTabs", "Presets", "PresetsSearch", "DetectDevice"};

    TranscoderModel m_model;
    MainForm m_window{m_model, nullptr};
    std::unique_ptr<Converter::MainFormTutorialMediator> m_tutorial;
    Node m_root;
};

TEST_F(TutorialTreeTest, HidingAndShowingThePresetsPanelReshapesTheTree)
{
    // The window starts with the panel collapsed: the toggle hint explains it from the bottom.
    ASSERT_TRUE(m_window.GetUi().presetsPanel->isHidden());
    EXPECT_EQ(ChildIds(m_root), QStringList{"BottomPanel"});
    EXPECT_EQ(ChildIds(Find("BottomPanel")), kBottomHints + QStringList{"TogglePresetsPanel"});
    // While the toggle hint stands in the bottom area, its target has a top margin of 30; once the
    // hint moves to the presets area, the margin is gone.
    EXPECT_EQ(Find("BottomPanel")->GetTarget().GetMargins(), QMargins(0, 30, 0, 0));

    SetPresetsShown(true);
    EXPECT_EQ(ChildIds(m_root), (QStringList{"PresetsPanel", "BottomPanel"}));
    EXPECT_EQ(ChildIds(Find("PresetsPanel")), kPresetsHints + QStringList{"TogglePresetsPanel"});
    EXPECT_EQ(ChildIds(Find("BottomPanel")), kBottomHints);
    EXPECT_EQ(Find("BottomPanel")->GetTarget().GetMargins(), QMargins());
    EXPECT_EQ(ObjectNames(Find("PresetsPanel")->GetTarget()), QStringList{"presetsPanel"});

    // Collapsing again has to restore the starting shape, with the toggle hint once more last and
    // the margin back.
    SetPresetsShown(false);
    EXPECT_EQ(ChildIds(m_root), QStringList{"BottomPanel"});
    EXPECT_EQ(ChildIds(Find("BottomPanel")).back(), "TogglePresetsPanel");
    EXPECT_EQ(Find("BottomPanel")->GetTarget().GetMargins(), QMargins(0, 30, 0, 0));
}

TEST_F(TutorialTreeTest, TwoHideEventsInARowChangeTheTreeOnce)
{
    // Shown first, so that the presets area is in the tree and the first hide event has something
    // to remove.
    SetPresetsShown(true);
    QSignalSpy removed(m_root.get(), &TutorialComponent::ChildRemoved);
    QEvent hide(QEvent::Hide);
    // The events are sent by hand and the panel is not really hidden. The first removes the area;
    // the second finds it gone and must not remove another child.
    QCoreApplication::sendEvent(m_window.GetUi().presetsPanel, &hide);
    QCoreApplication::sendEvent(m_window.GetUi().presetsPanel, &hide);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(ChildIds(m_root), QStringList{"BottomPanel"});
}

TEST_F(TutorialTreeTest, HintsPointAtTheirWidgetsWithTheirMargins)
{
    // Without this the presets hints would not be in the tree, and Find() would return null for
    // them.
    SetPresetsShown(true);
    const QStringList tabs = ObjectNames(Find("PresetsTabs")->GetTarget());
    // An empty list would let the loop below pass without checking a single name.
    ASSERT_FALSE(tabs.isEmpty());
    for (const QString& name : tabs)
        EXPECT_TRUE(name.endsWith("TabButton")) << name.toStdString();
    EXPECT_EQ(ObjectNames(Find("Presets")->GetTarget()), QStringList{"presetsGroupBox"});
    EXPECT_EQ(Find("Presets")->GetTarget().GetMargins(), QMargins(-14, 0, -14, 0));
    EXPECT_EQ(Find("DetectDevice")->GetTarget().GetMargins(), QMargins(0, 0, 0, -4));
    EXPECT_EQ(ObjectNames(Find("CurrentPreset")->GetTarget()), (QStringList{"presetIconLabel", "presetNameLabel"}));
    EXPECT_EQ(ObjectNames(Find("JoinFiles")->GetTarget()), (QStringList{"joinLabel", "joinCheckBox"}));
    EXPECT_EQ(ObjectNames(Find("StartConverting")->GetTarget()), QStringList{"start"});
    EXPECT_EQ(ObjectNames(Find("TogglePresetsPanel")->GetTarget()), QStringList{"minimizePanelButton"});
    EXPECT_EQ(Find("PresetsPanel")->GetPlacement(), 12);
    EXPECT_EQ(Find("Presets")->GetPlacement(), 1);
}

// The bottom panel's numbered badges sit at the top left of what they name: every hint's
// rectangle is its control's, on the row of the CONVERT button, not the row's full height.
TEST_F(TutorialTreeTest, TheBottomPanelsBadgesSitOnTheirControls)
{
    // The rectangles mean nothing until the window has been exposed and its layout has run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    QCoreApplication::processEvents();
    // The CONVERT button is the yardstick, measured in the window's coordinates like the hints
    // below.
    const QRect start = Find("StartConverting")->GetTarget().GetRect(&m_window);
    ASSERT_FALSE(start.isEmpty());
    for (const QString& id : kBottomHints) {
        const QRect rect = Find(id)->GetTarget().GetRect(&m_window);
        ASSERT_FALSE(rect.isEmpty()) << id.toStdString();
        // Allows for small differences between controls on one row: with the button's centre at y
        // 700, a hint's centre may lie from 697 to 703. A button 36 high allows a hint up to 40.
        EXPECT_LE(std::abs(rect.center().y() - start.center().y()), 3) << id.toStdString();
        EXPECT_LE(rect.height(), start.height() + 4) << id.toStdString() << ": " << rect.height() << " against " << start.height();
    }
}

TEST_F(TutorialTreeTest, ALanguageChangeSetsEveryHintTextWhereverTheToggleHintStands)
{
    EXPECT_EQ(Text("StartConverting"), "To start conversion, click CONVERT.");
    EXPECT_EQ(Text("TogglePresetsPanel"), "Click to hide/show the preset panel.");
    // With false the toggle hint stands in the bottom area, with true in the presets area, so both
    // places are covered.
    for (bool shown : {false, true}) {
        SetPresetsShown(shown);
        // The texts are blanked first, so those found after the event must have been set again by
        // its handling.
        HelpSystem::TutorialIterator::ForEachTreeNode(m_root, [](const Node& node) {
            if (auto* tooltip = qobject_cast<HelpSystem::TooltipComponent*>(node.get()))
                tooltip->SetText({});
        });
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&m_window, &change);
        EXPECT_EQ(Text("TogglePresetsPanel"), "Click to hide/show the preset panel.");
        EXPECT_EQ(Text("JoinFiles"), "To merge all files in the list, click the slider.");
        EXPECT_EQ(Text("CurrentPreset"), "This is the currently selected conversion preset.");
    }
    // The loop ends with the panel shown, so this presets hint can be found in the tree.
    EXPECT_EQ(Text("DetectDevice"),
              "To automatically set the optimal conversion settings for your device, connect it via USB.");
}

// The window starts with the panel collapsed, and the language may change while it is:
// its hints have their texts when it comes back.
TEST_F(TutorialTreeTest, ThePresetsHintsHaveTheirTextsWhenTheCollapsedPanelComesBack)
{
    ASSERT_TRUE(m_window.GetUi().presetsPanel->isHidden());
    SetPresetsShown(true);
    EXPECT_EQ(Text("PresetsTabs"), "Select the preset category.");
    // The nodes are held here because Find() cannot reach them once the panel is collapsed.
    std::vector<Node> hints;
    for (const QString& id : kPresetsHints)
        hints.push_back(Find(id));
    SetPresetsShown(false);
    // Blanked while out of the tree, so that a language change which reached nothing but attached
    // hints would leave them empty.
    for (const Node& hint : hints)
        qobject_cast<HelpSystem::TooltipComponent*>(hint.get())->SetText({});
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&m_window, &change);
    // The texts are read through Find() after the return, so the check covers the hints then in
    // the tree.
    SetPresetsShown(true);
    for (const QString& id : kPresetsHints)
        EXPECT_FALSE(Text(id).isEmpty()) << id.toStdString();
    EXPECT_EQ(Text("PresetsSearch"), "To search quickly, enter a format or device name.");
}

TEST_F(TutorialTreeTest, AStartingConversionClosesTheHelpWindow)
{
    // Opened through the window's signal, the way the program asks for it, and not by expanding
    // the root directly.
    emit m_window.OpenHelpWindow();
    ASSERT_TRUE(m_root->IsExpanded());
    m_model.SetTranscoding(false, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_root->IsExpanded()) << "a status without a batch leaves it open";
    m_model.SetTranscoding(true, false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_root->IsExpanded());
    // Ends the batch, so that the model is not destroyed in its transcoding state.
    m_model.SetTranscoding(false, false);
}

TEST_F(TutorialTreeTest, ReportsOpeningAreasViewedHintsAndClosingButNotClosedHints)
{
    auto statistics = std::make_shared<FakeStatisticsHandler>(m_model, ioPath(), nullptr);
    // Nothing is reported before the handler is given.
    emit m_window.OpenHelpWindow();
    m_root->SetExpanded(false);
    // Given after one full round of opening and closing, so the empty log below shows that earlier
    // events are not reported late.
    m_tutorial->SetStatisticHandler(statistics);
    ASSERT_TRUE(statistics->events.empty());

    SetPresetsShown(true);  // the presets area comes back into the tree and is watched again
    emit m_window.OpenHelpWindow();
    // Looked up after the panel is shown, since the hint is not in the tree before that.
    const Node hint = Find("PresetsSearch");
    hint->SetExpanded(true);
    hint->SetExpanded(false);
    m_root->SetExpanded(false);
    // The whole log is compared, so order and absence count too. Expanding the hint leaves one
    // entry and collapsing it leaves none, and the open area is reported closed before the window
    // is.
    EXPECT_EQ(statistics->events,
              // Opening the window opens its first area on the way.
              (std::vector<std::string>{"area opened PresetsPanel", "help opened 0", "hint PresetsSearch",
                                        "area closed PresetsPanel", "help closed"}));
}

}  // namespace
}  // namespace Tavrin::Test
