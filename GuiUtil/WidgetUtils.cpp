#include "GuiUtil/WidgetUtils.h"

#include "Gui/StyleHelpers.h"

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

void RemoveMacFocusBorder(QWidget* widget)
{
    if (widget)
        widget->setAttribute(Qt::WA_MacShowFocusRect, false);
}

QValidator* GetFilenameValidator(QObject* parent)
{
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

QString removeClassMemberPrefix(const QString& memberName)
{
    return memberName.startsWith(QLatin1String("m_")) ? memberName.mid(2) : memberName;
}

}  // namespace Tavrin::Util
