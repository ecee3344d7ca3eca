#pragma once
// Targets of tutorial nodes: the descendants of a widget found by object name.
#include "Gui/Target.h"

#include <QMargins>
#include <QRegularExpression>
#include <QString>

#include <vector>

class QWidget;

namespace Tavrin::Converter {

// For each name in order, every descendant of root with that object name (searched
// recursively); a name that matches nothing adds nothing. An empty target for a null root.
GUI::Target TargetByNames(const QWidget* root, const std::vector<QString>& names, const QMargins& margins);
// The same with object names matched by the expressions.
GUI::Target TargetByExpressions(const QWidget* root, const std::vector<QRegularExpression>& expressions,
                                const QMargins& margins);

}  // namespace Tavrin::Converter
