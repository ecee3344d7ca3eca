/*
 * Holds independent helpers that set up or change single widgets, and an event filter that redoes
 * layouts when something inside a widget is shown or hidden. The filter object is a child of the
 * widget it serves and is destroyed with it. A dynamic property on that widget records the
 * installation, so repeated calls do not stack filters.
 */
#include "GuiUtil/WidgetUtils.h"

#include "Gui/StyleHelpers.h"

#include <QChildEvent>
#include <QEvent>
#include <QLayout>
#include <QProgressBar>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWidget>

namespace Tavrin::Util {

void ApplyWidgetStyle(QWidget* widget, const QString& value, const char* property)
{
    if (!widget || !property)
        return;
    widget->setProperty(property, value);
    GUI::RepolishStyle(widget, false);
}

void SetProgressValue(QProgressBar* bar, int value)
{
    if (!bar || bar->value() == value)
        return;
    // A caller that has switched updates off keeps them off; the steps below would turn them on
    // again.
    if (!bar->updatesEnabled()) {
        bar->setValue(value);
        return;
    }
    // With updates off the bar's own repaint does nothing; turning them on again posts an
    // ordinary update.
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

void RemoveMacFocusBorder(QWidget* widget)
{
    if (widget)
        widget->setAttribute(Qt::WA_MacShowFocusRect, false);
}

QValidator* GetFilenameValidator(QObject* parent)
{
    // The count starts at 0, so an empty name is accepted too. The static pattern is shared by all
    // validators.
    static const QRegularExpression allowed(QStringLiteral("[^/\\\\:*?\"<>|\\x00-\\x1f]{0,255}"));
    return new QRegularExpressionValidator(allowed, parent);
}

QWidget* createSpacer(const QString& objectName, QWidget* parent)
{
    auto* spacer = new QWidget(parent);
    spacer->setObjectName(objectName);
    spacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return spacer;
}

namespace {

class LayoutController : public QObject {
public:
    explicit LayoutController(QWidget* owner) : QObject(owner), m_owner(owner)
    {
        // findChildren is recursive by default, so deeper descendants that exist now are watched
        // as well.
        for (QWidget* child : owner->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            // Walks from the inside out, so each outer layout is computed from inner ones that are
            // already up to date. The walk ends after the owner's own layout; ancestors above it
            // are not touched here.
            for (auto* w = static_cast<QWidget*>(watched)->parentWidget(); w; w = w->parentWidget()) {
                if (QLayout* layout = w->layout()) {
                    layout->invalidate();
                    layout->activate();
                }
                if (w == m_owner)
                    break;
            }
        } else if (event->type() == QEvent::ChildAdded) {
            // Filtering the new child also reports the children that are added to it later.
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
        }
        // The filter only observes; the event still reaches its widget.
        return false;
    }

private:
    QWidget* m_owner;
};

}  // namespace

void installLayoutController(QWidget* widget)
{
    static const char* const installed = "tavrinLayoutController";
    if (!widget || widget->property(installed).toBool())
        return;
    widget->setProperty(installed, true);
    new LayoutController(widget);
}

QString removeClassMemberPrefix(const QString& memberName)
{
    return memberName.startsWith(QLatin1String("m_")) ? memberName.mid(2) : memberName;
}

}  // namespace Tavrin::Util
