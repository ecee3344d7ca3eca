/*
 * Helpers that prepare widgets for the style sheet: they set the object names and dynamic
 * properties its rules select on, and repolish where a rule must be matched again. Rounded corners
 * are the exception, cut by a window mask that a small event filter keeps up to date. Apart from
 * the font text, which takes no widget, the helpers accept a null widget.
 */
#include "Gui/StyleHelpers.h"

#include "Gui/MFrame.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QRegion>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Tavrin::GUI {

namespace {

// A child of its target, so it is destroyed along with it and m_target stays valid for as long as
// events arrive.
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
        // A mask is a fixed region in pixels, so without a new one after a resize a grown widget
        // would stay cut to its old size.
        if (watched == m_target && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            Apply();
        // The event is only watched; returning true would keep it from the widget.
        return false;
    }

private:
    QWidget* m_target;
    int m_radius;
};

}  // namespace

MFrame* CreateTableCell(QWidget* widget, const QString& objectName)
{
    // The cell takes the widget's place under the same parent, and addWidget then makes the widget
    // a child of the cell. A null widget gives an empty cell without a parent, which the caller
    // has to place or delete.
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
    // Qt does not match property selectors again when a property changes; taking the style off and
    // putting it on does that.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    if (recursive) {
        // findChildren descends through all levels, so this reaches every widget below, not just
        // direct children.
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

// Sets the property without repolishing, unlike ApplyStyleHint; for a widget already polished,
// follow it with RepolishStyle.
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
    // The first mask is set at once, as a widget already visible may get no resize or show event
    // soon.
    mask->Apply();
}

QString GenerateStylesheetFont(const QFont& font)
{
    return QStringLiteral("font-family: \"%1\"; font-size: %2pt; font-style: %3; font-weight: %4;")
        .arg(font.family())
        .arg(font.pointSize())
        .arg(font.style() == QFont::StyleNormal ? QStringLiteral("normal") : QStringLiteral("italic"))
        .arg(font.weight() < 58 ? QStringLiteral("normal") : QStringLiteral("bold"));
}

void SetFontDialogObjectNames(QFontDialog* dialog)
{
    if (!dialog)
        return;
    dialog->setObjectName(QStringLiteral("fontDialog"));
    // The dialog makes its parts in this order: family, style, size.
    const char* lists[] = {"fontFamilyList", "fontStyleList", "fontSizeList"};
    const char* edits[] = {"fontFamilyEdit", "fontStyleEdit", "fontSizeEdit"};
    int list = 0, edit = 0;
    // Names are given out in the order the lists are found; lists beyond the third keep the names
    // they have.
    for (QListView* view : dialog->findChildren<QListView*>())
        if (list < 3)
            view->setObjectName(QString::fromLatin1(lists[list++]));
    // The groups are handled before the line edits, because the loop below needs to know which
    // group holds the sample text.
    QGroupBox* sample = nullptr;
    const auto groups = dialog->findChildren<QGroupBox*>();
    for (QGroupBox* group : groups) {
        const bool holdsEdit = !group->findChildren<QLineEdit*>().isEmpty();
        group->setObjectName(holdsEdit ? QStringLiteral("fontSampleGroup") : QStringLiteral("fontEffectsGroup"));
        if (holdsEdit)
            sample = group;
    }
    for (QLineEdit* line : dialog->findChildren<QLineEdit*>()) {
        // The sample's edit is picked out first, so it cannot use up one of the three names meant
        // for family, style and size.
        if (sample && sample->isAncestorOf(line))
            line->setObjectName(QStringLiteral("fontSampleEdit"));
        else if (edit < 3 && !qobject_cast<QListView*>(line->parentWidget()))
            line->setObjectName(QString::fromLatin1(edits[edit++]));
    }
    if (auto* box = dialog->findChild<QDialogButtonBox*>())
        box->setObjectName(QStringLiteral("fontButtonBox"));
}

}  // namespace Tavrin::GUI
