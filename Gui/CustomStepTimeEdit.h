#pragma once
// A time edit whose sections step by sizes of their own: with SetSectionSteps(MSecSection,
// 10) an arrow key or a wheel turn over the milliseconds moves 10 ms. Steps never wrap: they
// stop at the minimum and maximum time. Typing works as in any time edit.
#include <QTimeEdit>

#include <map>

namespace Tavrin::GUI {

class CustomStepTimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit CustomStepTimeEdit(QWidget* parent = nullptr);

    // Steps of a section in that section's units; a step below 1 counts as 1.
    void SetSectionSteps(QDateTimeEdit::Section section, int step);
    int SectionStep(QDateTimeEdit::Section section) const;

    void stepBy(int steps) override;
    // Which way a step can still go from the time shown.
    StepEnabled stepEnabled() const override;

private:
    std::map<QDateTimeEdit::Section, int> m_steps;
};

}  // namespace Tavrin::GUI
