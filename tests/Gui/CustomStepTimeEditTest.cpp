// The time field of the playback marker: each section steps by its own size, steps stop at
// the bounds instead of wrapping, typed times are taken, and engine microseconds convert
// to and from the field's time by whole milliseconds.
#include "Gui/CustomStepTimeEdit.h"
#include "Util/TimeConversion.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

// One stepping case: a negative count steps down, and both times are text in the field's display
// format. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct StepRow {
    const char* name;
    QDateTimeEdit::Section section;
    int steps;
    const char* from;
    const char* expected;
};

class CustomStepTimeEditSteps : public testing::TestWithParam<StepRow> {};

TEST_P(CustomStepTimeEditSteps, StepsBySectionSizeWithinTheBounds)
{
    const StepRow& row = GetParam();
    GUI::CustomStepTimeEdit edit;
    // The format comes first because it decides which sections exist; setCurrentSection can select
    // only a section that is displayed.
    edit.setDisplayFormat("hh:mm:ss.zzz");
    edit.SetSectionSteps(QDateTimeEdit::MSecSection, 10);
    // Ten minutes is the bound the StopsAtTheMaximum row runs into: five steps from 00:08:30 would
    // give 00:13:30, and the field stays at 00:10:00.
    edit.setMaximumTime(QTime(0, 10, 0, 0));
    edit.setTime(QTime::fromString(row.from, "hh:mm:ss.zzz"));
    edit.setCurrentSection(row.section);
    edit.stepBy(row.steps);
    EXPECT_EQ(edit.time().toString("hh:mm:ss.zzz").toStdString(), row.expected);
    EXPECT_EQ(edit.currentSection(), row.section) << "the stepped section stays current";
}

// Steps are added to the whole time, not to the digits of one section. Three steps down of 10 ms
// take 1.123 s to 1.093 s, and 995 ms plus 10 ms carries into the seconds as 2.005 s. Five steps
// down from 20 ms would reach -30 ms and stop at zero.
INSTANTIATE_TEST_SUITE_P(
    Rows, CustomStepTimeEditSteps,
    testing::Values(StepRow{"MsUpByTen", QDateTimeEdit::MSecSection, 1, "00:00:01.123", "00:00:01.133"},
                    StepRow{"MsDownByThirty", QDateTimeEdit::MSecSection, -3, "00:00:01.123", "00:00:01.093"},
                    StepRow{"MsCarriesIntoSeconds", QDateTimeEdit::MSecSection, 1, "00:00:01.995", "00:00:02.005"},
                    StepRow{"SecondsByOne", QDateTimeEdit::SecondSection, 2, "00:00:59.500", "00:01:01.500"},
                    StepRow{"MinutesByOne", QDateTimeEdit::MinuteSection, -1, "00:05:00.000", "00:04:00.000"},
                    StepRow{"StopsAtTheMaximum", QDateTimeEdit::MinuteSection, 5, "00:08:30.000", "00:10:00.000"},
                    StepRow{"StopsAtZero", QDateTimeEdit::MSecSection, -5, "00:00:00.020", "00:00:00.000"}),
    [](const auto& r) { return std::string(r.param.name); });

TEST(CustomStepTimeEdit, KeysStepTheSectionUnderTheCursorAndStepsGreyOutAtTheBounds)
{
    GUI::CustomStepTimeEdit edit;
    edit.setDisplayFormat("hh:mm:ss.zzz");
    edit.SetSectionSteps(QDateTimeEdit::MSecSection, 10);
    edit.setMaximumTime(QTime(0, 0, 2, 0));
    // Exactly one step of 10 ms below the maximum, so the first Up key lands on the bound and the
    // second has nowhere to go.
    edit.setTime(QTime(0, 0, 1, 990));
    edit.show();
    edit.setFocus();
    edit.setCurrentSection(QDateTimeEdit::MSecSection);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.time(), QTime(0, 0, 2, 0));
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.time(), QTime(0, 0, 2, 0)) << "no wrap past the maximum";
    // At the maximum only the upward step is switched off; the Down key that follows still works.
    EXPECT_FALSE(edit.stepEnabled() & QAbstractSpinBox::StepUpEnabled);
    EXPECT_TRUE(edit.stepEnabled() & QAbstractSpinBox::StepDownEnabled);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.time(), QTime(0, 0, 1, 990));
}

TEST(CustomStepTimeEdit, ATypedTimeIsTakenWhenEditingFinishes)
{
    GUI::CustomStepTimeEdit edit;
    edit.setDisplayFormat("hh:mm:ss.zzz");
    edit.setMaximumTime(QTime(1, 0, 0, 0));
    edit.show();
    edit.setFocus();
    int finished = 0;
    QObject::connect(&edit, &QAbstractSpinBox::editingFinished, [&finished] { ++finished; });
    // Typed keys and focus depend on the window being active, so the test waits for that and then
    // sets the focus again before typing.
    QApplication::setActiveWindow(&edit);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    // Home moves the cursor to the front, so the typed text starts at the hours and runs through
    // every section.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, "00:00:12.345");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.time(), QTime(0, 0, 12, 345));
    // At least one, not exactly one: a spin box emits editingFinished on Return and also when it
    // loses the focus.
    EXPECT_GE(finished, 1);
}

// One conversion there and back. The last field differs from the input wherever the trip through
// QTime drops the part below a millisecond, or where a negative input became zero.
struct ConversionRow {
    const char* name;
    std::int64_t microseconds;
    const char* time;
    std::int64_t back;
};

class TimeConversionRows : public testing::TestWithParam<ConversionRow> {};

TEST_P(TimeConversionRows, WholeMillisecondsWithinOneDay)
{
    const ConversionRow& row = GetParam();
    const QTime t = Util::AvTimeToQTime(row.microseconds);
    // For example, 1234500 microseconds are 1234.5 ms, which round up to 1235 ms and show as
    // 00:00:01.235; going back gives 1235000. One microsecond less rounds down to 1234 ms.
    EXPECT_EQ(t.toString("hh:mm:ss.zzz").toStdString(), row.time);
    EXPECT_EQ(Util::QTimeToAvTime(t), row.back);
}

// Negative input gives midnight instead of an invalid QTime, down to INT64_MIN, the smallest value
// the type holds.
INSTANTIATE_TEST_SUITE_P(Rows, TimeConversionRows,
                         testing::Values(ConversionRow{"Zero", 0, "00:00:00.000", 0},
                                         ConversionRow{"RoundsHalfUp", 1234500, "00:00:01.235", 1235000},
                                         ConversionRow{"RoundsDown", 1234499, "00:00:01.234", 1234000},
                                         ConversionRow{"Hours", 3723456000, "01:02:03.456", 3723456000},
                                         ConversionRow{"NegativeIsZero", -5000, "00:00:00.000", 0},
                                         ConversionRow{"NoTimeIsZero", INT64_MIN, "00:00:00.000", 0}),
                         [](const auto& r) { return std::string(r.param.name); });

}  // namespace
}  // namespace Tavrin::Test
