/*
 * Paints the button into an image and samples pixels to find where its progress line ends, and
 * checks its pages, change signals and clicks. The line tests run once per LineCase row, with a
 * width fixed by the row so that the end of the line can be worked out. The other tests reach the
 * inner labels, pages and cancel button by object name. Two colours unlike each other, kBackground
 * and kLine, tell the painted parts apart.
 */
#include "src/Applications/Ostrane/ProgressButton.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using Tavrin::ProgressButton;

namespace {

const QColor kBackground(0x10, 0x20, 0x30);
const QColor kLine(0xA0, 0xB0, 0xC0);

Progress Percent(int percent)
{
    Progress p;
    p.percent = percent;
    return p;
}

// One row gives the percentage passed in, the button's width, the percentage GetProgress must
// return after clamping to 0 to 100, and the line's length. That length is width * shown / 100
// rounded down: 75 * 50 / 100 = 37.
struct LineCase {
    const char* name;
    int percent;
    int width;
    int shown;
    int line;  // width of the painted line in pixels
};

class ProgressLine : public ::testing::TestWithParam<LineCase> {};

}  // namespace

TEST_P(ProgressLine, ClampsThePercentageAndPaintsTheLineFromTheLeft)
{
    const LineCase& c = GetParam();
    ProgressButton button;
    button.SetBackgroundColor(kBackground);
    button.SetProgressLineColor(kLine);
    button.SetTextColor(Qt::white);
    button.setFixedSize(c.width, 40);
    button.SetProgressEnabled(true);
    button.SetProgress(Percent(c.percent));
    EXPECT_EQ(button.GetProgress(), c.shown);
    const QImage picture = button.grab().toImage();
    // Top rows, clear of the centred percentage and of the antialiased edges.
    if (c.line >= 3) {
        // Samples lie two pixels to either side of the line's end. For "Third" x = 31 must be line
        // and x = 35 background. "Over" has nothing to its right to check, and "Negative" has no
        // line and checks x = 2 only.
        EXPECT_EQ(QColor(picture.pixel(c.line - 2, 4)), kLine);
    }
    if (c.line + 2 < c.width) {
        EXPECT_EQ(QColor(picture.pixel(c.line + 2, 4)), kBackground);
    }
}

// The row's name becomes the last part of the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ProgressButton, ProgressLine,
                         ::testing::Values(LineCase{"Negative", -5, 100, 0, 0}, LineCase{"Over", 150, 100, 100, 100},
                                           LineCase{"Third", 33, 100, 33, 33}, LineCase{"HalfOfOdd", 50, 75, 50, 37}),
                         [](const ::testing::TestParamInfo<LineCase>& row) { return std::string(row.param.name); });

TEST(ProgressButton, ShowsTheNormalPageUntilProgressIsSwitchedOn)
{
    ProgressButton button;
    button.SetBackgroundColor(kBackground);
    button.SetProgressLineColor(kLine);
    button.SetButtonText("Preview");
    button.resize(120, 40);
    auto* stack = button.findChild<QStackedWidget*>("containerStackWidget");
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_EQ(button.findChild<QLabel*>("textLabel")->text(), "Preview");
    // Without progress nothing is painted over the button.
    EXPECT_NE(QColor(button.grab().toImage().pixel(60, 4)), kBackground);
    button.SetProgressEnabled(true);
    EXPECT_EQ(stack->currentIndex(), 1);
    EXPECT_EQ(button.findChild<QWidget*>("progressFrame")->property("styleHint").toString(), "progress");
    button.SetProgressEnabled(false);
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_EQ(button.findChild<QWidget*>("progressFrame")->property("styleHint").toString(), "normal");
    EXPECT_EQ(button.property("styleHint").toString(), "activeBorderButton");
}

TEST(ProgressButton, ReportsChangedPropertiesOnceAndTheSaveIconEveryTime)
{
    ProgressButton button;
    QSignalSpy background(&button, &ProgressButton::BackgroundColorChanged);
    QSignalSpy font(&button, &ProgressButton::ProgressFontChanged);
    QSignalSpy icon(&button, &ProgressButton::EnableSaveIconChanged);
    // Set once by property name and once by the setter with the same colour: a single signal shows
    // that the second, equal value is silent.
    button.setProperty("backgroundColor", kBackground);
    button.SetBackgroundColor(kBackground);
    button.SetProgressFont("Sans,12,-1,5,50,0,0,0,0,0");
    button.SetProgressFont("Sans,12,-1,5,50,0,0,0,0,0");
    button.SetEnableSaveIcon(true);
    button.SetEnableSaveIcon(true);
    EXPECT_EQ(background.count(), 1);
    EXPECT_EQ(font.count(), 1);
    EXPECT_EQ(icon.count(), 2);
    // The label can only count as visible once the button itself is shown.
    button.show();
    EXPECT_TRUE(button.findChild<QLabel*>("imageLabel")->isVisible());
    button.SetEnableSaveIcon(false);
    EXPECT_FALSE(button.findChild<QLabel*>("imageLabel")->isVisible());
}

TEST(ProgressButton, CannotBeClickedWhileProgressShowsButCanBeCanceled)
{
    ProgressButton button;
    button.resize(160, 40);
    button.show();
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QSignalSpy canceled(&button, &ProgressButton::Canceled);
    button.SetProgressEnabled(true);
    // The same point is clicked again at the end with progress off and counts there, so the zero
    // here is due to the progress state and not to the place of the click.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicked.count(), 0);
    auto* cancel = button.findChild<QPushButton*>("cancelButton");
    ASSERT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(clicked.count(), 0);
    button.SetProgressEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicked.count(), 1);
}
