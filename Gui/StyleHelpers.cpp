#include "Gui/StyleHelpers.h"

#include "Gui/MFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QRegion>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Tavrin::GUI {

namespace {

class RoundedMask : public QObject {
public:
    RoundedMask(QWidget* target, int radius) : QObject(target), m_target(target), m_radius(radius) {}

    void Apply()
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(m_target->rect()), m_radius, m_radius);
        m_target->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_target && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            Apply();
        return false;
    }

private:
    QWidget* m_target;
    int m_radius;
};

}  // namespace

MFrame* CreateTableCell(QWidget* widget, const QString& objectName)
{
    auto* cell = new MFrame(widget ? widget->parentWidget() : nullptr, objectName);
    auto* box = new QHBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (widget)
        box->addWidget(widget);
    return cell;
}

void RepolishStyle(QWidget* widget, bool recursive)
{
    if (!widget)
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    if (recursive) {
        for (auto* child : widget->findChildren<QWidget*>()) {
            child->style()->unpolish(child);
            child->style()->polish(child);
        }
    }
    widget->update();
}

void ApplyStyleHint(QWidget* widget, const QString& hint)
{
    if (!widget)
        return;
    widget->setProperty("styleHint", hint);
    RepolishStyle(widget, false);
}

void SetRoundedProperty(QWidget* widget, bool rounded)
{
    if (widget)
        widget->setProperty("rounded", QVariant(rounded));
}

void RoundWidgetCorners(QWidget* widget, int radius)
{
    if (!widget || radius <= 0)
        return;
    auto* mask = new RoundedMask(widget, radius);
    widget->installEventFilter(mask);
    mask->Apply();
}

}  // namespace Tavrin::GUI
