#pragma once
// The arrow of an onboarding tooltip: a triangle drawn in the colour the style sheet gives
// the widget "onboardingTooltipArrow" (property arrowColor).
#include "HelpSystem/Adapters/ITooltipArrowWidget.h"

#include <QPointer>

class QWidget;

namespace Tavrin::HelpSystem::Details {

class TooltipArrow : public Adapters::ITooltipArrowWidget {
public:
    explicit TooltipArrow(QWidget* window);
    ~TooltipArrow() override;

    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    void SetDirection(Direction direction) override;
    Direction GetDirection() const override;
    QSize GetSize() const override;
    void Move(const QPoint& topLeft) override;

    QWidget* GetWidget() const;

private:
    class View;
    QPointer<View> m_view;
};

}  // namespace Tavrin::HelpSystem::Details
