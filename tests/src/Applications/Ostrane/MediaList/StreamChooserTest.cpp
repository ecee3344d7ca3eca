/*
 * Tests the audio track chooser of a list row: a button that sums up the choice and a panel with
 * one check box per track. Tracks, limit and checked indexes are set on the button and show up in
 * the panel; clicks in the panel travel back when it hides, as currentIndexesChanged and, if asked
 * for, ApplyAudioToAll. The tests therefore click boxes first and then close the panel to see what
 * is sent.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/ComboBoxForMediaStreams.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ComboBoxForMediaStreams/StreamsPanel.h"

#include "Gui/ExtendedLabel.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

class StreamChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QSignalSpy stores signal arguments as QVariants, and for that Qt must know this type by
        // name.
        qRegisterMetaType<QVector<int>>("QVector<int>");
        // Collects the warnings that would otherwise open a box and wait for an answer.
        m_button.GetPanel()->SetAlertRunner([this](const QString& text) { m_alerts << text; });
        m_button.SetAudioEnabled(true);
    }
    StreamsPanel& Panel() { return *m_button.GetPanel(); }
    // Looks the box up again on every call, so it follows a new setItems(). The index is not
    // checked.
    QCheckBox* Box(int i) { return Panel().GetStreams()[i].checkBox; }
    void Close()
    {
        // A widget that is not visible gets no hide event, so the panel has to be shown before
        // hiding it can report anything.
        Panel().show();
        Panel().hide();
    }

    ComboBoxForMediaStreams m_button;
    QStringList m_alerts;
};

TEST_F(StreamChooserTest, TheTextSummarisesTheCheckedTracks)
{
    m_button.setItems({QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French")});
    m_button.setCurrentIndexes({0, 1});
    EXPECT_EQ(m_button.GetButtonText(), QStringLiteral("(2) English, German"));
    EXPECT_EQ(m_button.toolTip(), m_button.GetButtonText());
    m_button.setCurrentIndexes({2});
    // A single track is shown by name alone; the count in brackets appears from two tracks on.
    EXPECT_EQ(m_button.GetButtonText(), QStringLiteral("French"));
    m_button.setCurrentIndexes({});
    EXPECT_EQ(m_button.GetButtonText(), QStringLiteral("No audio"));
    m_button.setCurrentIndexes({0, 1});
    // Switching audio off hides the names but keeps the choice, so the count of 2 remains.
    m_button.SetAudioEnabled(false);
    EXPECT_EQ(m_button.GetButtonText(), QStringLiteral("(2) No audio"));
}

TEST_F(StreamChooserTest, IndexesOutsideTheTracksAreIgnored)
{
    m_button.setItems({QStringLiteral("English"), QStringLiteral("German")});
    // With two tracks the valid indexes are 0 and 1, so 5 and -1 are dropped and track 1 is still
    // checked.
    m_button.setCurrentIndexes({1, 5, -1});
    EXPECT_EQ(Panel().GetCheckedIndexes(), QVector<int>{1});
    // An index out of range leaves a single box checked rather than clearing the choice.
    m_button.setCurrentIndex(9);
    EXPECT_EQ(Panel().countOfCheckedItems(), 1);
}

TEST_F(StreamChooserTest, TheLimitRefusesOneTrackTooMany)
{
    m_button.setPresetName(QStringLiteral("MP4"));
    m_button.setLimitOfStreams(2);
    m_button.setItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    m_button.setCurrentIndexes({0, 1});
    auto* description = Panel().GetUi().descriptionLabel;
    EXPECT_FALSE(description->isHidden());
    EXPECT_EQ(description->text(), QStringLiteral("Maximum audio track supported by MP4: 2"));
    // A third check would exceed the limit of 2, so the box goes back to unchecked.
    Box(2)->click();
    EXPECT_FALSE(Box(2)->isChecked());
    // Three tracks fit a limit of 3, so the hint has nothing to warn about.
    m_button.setLimitOfStreams(3);
    EXPECT_TRUE(description->isHidden());
    m_button.setLimitOfStreams(0);  // no limit
    EXPECT_TRUE(description->isHidden());
    Box(2)->click();
    EXPECT_TRUE(Box(2)->isChecked());
}

TEST_F(StreamChooserTest, ALimitOfOneSetBeforeTheTracksMovesTheCheck)
{
    // The limit arrives while there are no boxes yet and must still hold for those made later.
    // With a limit of 1 a click moves the check, where a limit of 2 refuses it.
    m_button.setLimitOfStreams(1);
    m_button.setItems({QStringLiteral("a"), QStringLiteral("b")});
    m_button.setCurrentIndexes({0});
    Box(1)->click();
    EXPECT_EQ(Panel().GetCheckedIndexes(), QVector<int>{1});
}

TEST_F(StreamChooserTest, ClosingReportsTheChoiceOnlyAfterAClick)
{
    m_button.setItems({QStringLiteral("a"), QStringLiteral("b")});
    m_button.setCurrentIndexes({0});
    QSignalSpy changed(&m_button, &ComboBoxForMediaStreams::currentIndexesChanged);
    QSignalSpy hiding(&Panel(), &StreamsPanel::hiding);
    // Setting indexes from code is not a user's choice: the panel says that it hides, but no
    // change is sent.
    Close();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(hiding.count(), 1);
    EXPECT_FALSE(Panel().GetUi().applyToAllCheck->isEnabled());
    Panel().show();
    // A real mouse event is sent to the label, so the panel must be on screen at this point.
    QTest::mouseClick(Panel().GetStreams()[1].label, Qt::LeftButton);  // the name toggles the box
    EXPECT_TRUE(Box(1)->isChecked());
    EXPECT_TRUE(Panel().GetUi().applyToAllCheck->isEnabled());
    Panel().hide();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QVector<int>>(), (QVector<int>{0, 1}));
    EXPECT_EQ(m_button.GetButtonText(), QStringLiteral("(2) a, b"));
}

TEST_F(StreamChooserTest, UncheckingTheLastTrackChecksNoAudio)
{
    m_button.setItems({QStringLiteral("a")});
    m_button.setCurrentIndexes({0});
    Box(0)->click();
    EXPECT_TRUE(Panel().GetNoAudioCheckBox()->isChecked());
}

TEST_F(StreamChooserTest, AnAudioPresetNeverSendsAnEmptyChoice)
{
    m_button.setOnlyAudioAvailable(true);
    m_button.setItems({QStringLiteral("a"), QStringLiteral("b")});
    m_button.setCurrentIndexes({1});
    EXPECT_TRUE(Panel().GetNoAudioCheckBox()->isHidden());
    QSignalSpy changed(&m_button, &ComboBoxForMediaStreams::currentIndexesChanged);
    QSignalSpy toAll(&m_button, &ComboBoxForMediaStreams::ApplyAudioToAll);
    // Unchecks the one checked track, which leaves a choice that an audio preset cannot use.
    Box(1)->click();
    Panel().GetUi().applyToAllCheck->setChecked(true);
    Close();
    // The refused choice must not leak out through either signal, not even with "apply to all"
    // ticked.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(toAll.count(), 0);
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(m_alerts[0], QStringLiteral("At least one audio stream should be selected for audio preset."));
    EXPECT_EQ(Panel().GetCheckedIndexes(), QVector<int>{1});  // back to the valid choice
}

TEST_F(StreamChooserTest, ApplyToAllGoesOutOnceAndIsCleared)
{
    m_button.setItems({QStringLiteral("a"), QStringLiteral("b")});
    m_button.setCurrentIndexes({0});
    QSignalSpy toAll(&m_button, &ComboBoxForMediaStreams::ApplyAudioToAll);
    Box(1)->click();
    Panel().GetUi().applyToAllCheck->setChecked(true);
    Close();
    ASSERT_EQ(toAll.count(), 1);
    EXPECT_EQ(toAll[0][0].value<QVector<int>>(), (QVector<int>{0, 1}));
    // A tick left in place would send the next choice to the other files as well.
    EXPECT_FALSE(Panel().GetUi().applyToAllCheck->isChecked());
}

}  // namespace
}  // namespace Tavrin::Test
