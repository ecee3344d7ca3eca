#pragma once
// The onboarding tooltip's view: a frame in the target's window with a header, a body and
// a close button. The frame belongs to the window; this object deletes it when it goes
// first.
#include "HelpSystem/Adapters/IOnboardingTooltip.h"

#include <QPointer>
#include <QString>

class QFrame;
class QWidget;

namespace Tavrin::HelpSystem::Details {

class OnboardingTooltip : public Adapters::IOnboardingTooltip {
public:
    OnboardingTooltip(QWidget* window, const QString& header, const QString& body, int placement, int arrowOffset);
    ~OnboardingTooltip() override;

    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    QSize GetSize() const override;
    void Move(const QPoint& topLeft) override;
    int GetPlacement() const override;
    int GetArrowOffset() const override;
    void SetCloseHandler(std::function<void()> handler) override;

    QWidget* GetWidget() const;

private:
    QPointer<QFrame> m_frame;
    int m_placement;
    int m_arrowOffset;
    std::function<void()> m_closeHandler;
};

}  // namespace Tavrin::HelpSystem::Details
