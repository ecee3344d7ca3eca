/*
 * Sends synthetic events to a shown button and reads back which picture its icon holds. The
 * fixture saves one small PNG of a single colour per state into a temporary folder and gives the
 * paths to the button, so a single sampled pixel tells the state. Fixture tests start from the red
 * normal picture and then move the button with hover events, simulated presses, drags and
 * setEnabled. The last test does without the fixture and covers a button that has no paths at all.
 */
#include "src/Applications/Ostrane/DynamicIconButton.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using Tavrin::DynamicIconButton;

namespace {

// A button with one plain-coloured picture per state, told apart by their colour.
class DynamicIconButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The size puts the point (10, 10), where the tests press, inside the button and (200, 10)
        // outside it.
        m_button.resize(80, 30);
        m_button.SetIconNormal(Picture("normal", Qt::red));
        m_button.SetIconHovered(Picture("hovered", Qt::green));
        m_button.SetIconPressed(Picture("pressed", Qt::blue));
        m_button.SetIconDisabled(Picture("disabled", Qt::gray));
        m_button.show();
    }

    QString Picture(const QString& name, QColor colour)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(name + ".png");
        image.save(path);
        return path;
    }

    QColor Shown() const
    {
        if (m_button.icon().isNull())
            return {};
        // The pixmap is asked for in QIcon's default Normal mode, so the grey of a disabled button
        // must come from its own picture and not from Qt greying out another one.
        return m_button.icon().pixmap(8, 8).toImage().pixelColor(4, 4);
    }

    void Send(QEvent::Type type)
    {
        QEvent event(type);
        QApplication::sendEvent(&m_button, &event);
    }

    void MoveHeld(const QPoint& pos)
    {
        // In a move event no button changes, hence NoButton; that the left one is held stands in
        // the buttons mask.
        QMouseEvent move(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_button, &move);
    }

    QTemporaryDir m_dir;
    DynamicIconButton m_button;
};

}  // namespace

TEST_F(DynamicIconButtonTest, FollowsHoverPressAndDraggingOffTheButton)
{
    EXPECT_EQ(Shown(), QColor(Qt::red));
    Send(QEvent::Enter);
    EXPECT_EQ(Shown(), QColor(Qt::green));
    QTest::mousePress(&m_button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(Shown(), QColor(Qt::blue));
    MoveHeld(QPoint(200, 10));
    EXPECT_EQ(Shown(), QColor(Qt::green));
    MoveHeld(QPoint(10, 10));
    EXPECT_EQ(Shown(), QColor(Qt::blue));
    MoveHeld(QPoint(200, 10));
    // Released outside, the button goes back to normal although no Leave event was sent.
    QTest::mouseRelease(&m_button, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(Shown(), QColor(Qt::red));
}

TEST_F(DynamicIconButtonTest, ARightPressChangesNothing)
{
    QTest::mousePress(&m_button, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(Shown(), QColor(Qt::red));
}

TEST_F(DynamicIconButtonTest, DisablingShowsTheDisabledPictureAndEnablingBringsBackTheHeldState)
{
    Send(QEvent::Enter);
    QTest::mousePress(&m_button, Qt::LeftButton, {}, QPoint(10, 10));
    m_button.setEnabled(false);
    EXPECT_EQ(Shown(), QColor(Qt::gray));
    // Enter and leave of a disabled button change nothing.
    Send(QEvent::Leave);
    EXPECT_EQ(Shown(), QColor(Qt::gray));
    m_button.setEnabled(true);
    EXPECT_EQ(Shown(), QColor(Qt::blue));
}

TEST_F(DynamicIconButtonTest, ANewPictureForTheShownStateShowsAtOnceAndTheSamePathChangesNothing)
{
    // The cache key changes whenever an icon is replaced, so an equal key shows that the icon was
    // not set again.
    const qint64 before = m_button.icon().cacheKey();
    m_button.SetIconNormal(m_button.GetIconNormal());
    EXPECT_EQ(m_button.icon().cacheKey(), before);
    m_button.SetIconNormal(Picture("yellow", Qt::yellow));
    EXPECT_EQ(Shown(), QColor(Qt::yellow));
    EXPECT_EQ(m_button.property("iconNormal").toString(), m_dir.filePath("yellow.png"));
}

TEST(DynamicIconButton, WithoutPathsShowsNoIconInAnyState)
{
    DynamicIconButton button("Text");
    button.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(button.icon().isNull());
    button.setEnabled(false);
    EXPECT_TRUE(button.icon().isNull());
}
