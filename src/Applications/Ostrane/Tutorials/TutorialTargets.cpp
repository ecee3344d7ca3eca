/*
 * Collects the widgets below a root by object name, name by name or pattern by pattern, into one
 * list and hands it with the margins to a target.
 */
#include "src/Applications/Ostrane/Tutorials/TutorialTargets.h"

#include <QWidget>

namespace Tavrin::Converter {

GUI::Target TargetByNames(const QWidget* root, const std::vector<QString>& names, const QMargins& margins)
{
    QList<QWidget*> widgets;
    if (root) {
        for (const QString& name : names)
            widgets += root->findChildren<QWidget*>(name);
    }
    return GUI::Target(widgets, margins);
}

GUI::Target TargetByExpressions(const QWidget* root, const std::vector<QRegularExpression>& expressions,
                                const QMargins& margins)
{
    QList<QWidget*> widgets;
    if (root) {
        // An expression matches anywhere in a name unless it is anchored, and a widget matched by
        // two expressions is listed twice.
        for (const QRegularExpression& expression : expressions)
            widgets += root->findChildren<QWidget*>(expression);
    }
    return GUI::Target(widgets, margins);
}

}  // namespace Tavrin::Converter
