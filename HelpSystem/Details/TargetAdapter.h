#pragma once
// Points an onboarding tooltip at a widget. With a reference size (width and height above
// 0) the anchor is the reference point scaled to the widget's size, so a point designed on
// a large drop area stays where it belongs when the area changes size; with zeros the
// anchor is the whole widget. A scaled point that falls on one of the widget's children
// stands for the column of children through it, so the tooltip does not cover them.
// Reports the widget's moves, resizes, shows and hides.
#include "HelpSystem/Adapters/ITargetAdapter.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Tavrin::HelpSystem::Details {

class TargetAdapter : public QObject, public Adapters::ITargetAdapter {
    Q_OBJECT
public:
    TargetAdapter(QWidget* target, int referenceX, int referenceY, int referenceWidth, int referenceHeight);
    ~TargetAdapter() override;

    bool IsTargetVisible() const override;
    QRect GetAnchorRect() const override;
    void SetChangeHandler(std::function<void()> handler) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_target;
    QPoint m_referencePoint;
    QSize m_referenceSize;
    std::function<void()> m_changed;
};

}  // namespace Tavrin::HelpSystem::Details
