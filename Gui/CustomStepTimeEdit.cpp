/*
 * Turns a step over a time section into milliseconds since midnight, adds it to the time shown and
 * clamps the result to the minimum and maximum time. The step sizes live in a map that stepBy
 * reads through SectionStep; sections that are not times of day go to QTimeEdit's own stepping.
 * stepEnabled compares the same time and limits, so an arrow is off where stepBy could move no
 * further.
 */
#include "Gui/CustomStepTimeEdit.h"

#include <algorithm>

namespace Tavrin::GUI {
namespace {

// Milliseconds of one unit of a section; 0 for sections that are not times of day.
int UnitMs(QDateTimeEdit::Section section)
{
    switch (section) {
    case QDateTimeEdit::HourSection: return 3600000;
    case QDateTimeEdit::MinuteSection: return 60000;
    case QDateTimeEdit::SecondSection: return 1000;
    case QDateTimeEdit::MSecSection: return 1;
    default: return 0;
    }
}

}  // namespace

CustomStepTimeEdit::CustomStepTimeEdit(QWidget* parent) : QTimeEdit(parent)
{
    setWrapping(false);
}

void CustomStepTimeEdit::SetSectionSteps(QDateTimeEdit::Section section, int step) { m_steps[section] = std::max(1, step); }

int CustomStepTimeEdit::SectionStep(QDateTimeEdit::Section section) const
{
    const auto it = m_steps.find(section);
    return it == m_steps.end() ? 1 : it->second;
}

void CustomStepTimeEdit::stepBy(int steps)
{
    const QDateTimeEdit::Section section = currentSection();
    const int unit = UnitMs(section);
    if (unit == 0) {
        QTimeEdit::stepBy(steps);
        return;
    }
    const qint64 now = time().msecsSinceStartOfDay();
    // A step carries into the larger sections: 10:59 with a minute step of 5 is 39540000 + 300000
    // = 39840000 ms, which is 11:04. The sum is 64-bit because about 600 hours of steps already
    // pass the range of int.
    const qint64 wanted = now + static_cast<qint64>(steps) * SectionStep(section) * unit;
    const qint64 low = minimumTime().msecsSinceStartOfDay();
    const qint64 high = maximumTime().msecsSinceStartOfDay();
    setTime(QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::clamp(wanted, low, high))));
    // Keeps the section the user was stepping.
    setCurrentSection(section);
}

QAbstractSpinBox::StepEnabled CustomStepTimeEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (time() > minimumTime())
        enabled |= StepDownEnabled;
    if (time() < maximumTime())
        enabled |= StepUpEnabled;
    return enabled;
}

}  // namespace Tavrin::GUI
