#pragma once
// Small widget helpers shared by the program's screens.
#include <QString>

class QObject;
class QProgressBar;
class QValidator;
class QWidget;

namespace Tavrin::Util {

// Stores value in the widget's dynamic property (the style sheet's hook) and re-applies
// the style sheet to it.
void ApplyWidgetStyle(QWidget* widget, const QString& value, const char* property = "styleHint");
// The focus ring some platforms draw around edits; there is none to remove on Linux.
void RemoveMacFocusBorder(QWidget* widget);
// Accepts one file name: no folder separators, no control characters and none of the
// characters other file systems refuse (\ : * ? " < > |); at most 255 characters.
QValidator* GetFilenameValidator(QObject* parent);
// A widget that only takes space, styled by its object name.
QWidget* createSpacer(const QString& objectName, QWidget* parent = nullptr);
// Keeps the widget's layout in step with its contents: when one of its descendants is
// shown or hidden the layouts up to the widget are redone at once, so the other cells
// close up or make room before anything is painted.
void installLayoutController(QWidget* widget);
// Sets the bar's value and leaves its repaint to the next paint of the window: QProgressBar
// repaints at once, with everything under it, for each step that shows.
void SetProgressValue(QProgressBar* bar, int value);
// "m_selectAllButton" -> "selectAllButton"; other names unchanged.
QString removeClassMemberPrefix(const QString& memberName);

}  // namespace Tavrin::Util
