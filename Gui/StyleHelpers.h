#pragma once
// Helpers of the widget library around the style sheet.
#include <QString>

class QFont;
class QFontDialog;
class QWidget;

namespace Tavrin::GUI {

class MFrame;

// A frame named objectName whose zero-margin box holds widget; the frame takes the widget.
MFrame* CreateTableCell(QWidget* widget, const QString& objectName);

// Re-applies the style sheet to widget after one of its dynamic properties changed; with
// recursive, to its descendants too.
void RepolishStyle(QWidget* widget, bool recursive);

// Sets the dynamic property "styleHint" to hint and re-applies the style sheet.
void ApplyStyleHint(QWidget* widget, const QString& hint);

// Marks a top-level pop-up as rounded (dynamic property "rounded"), so the style sheet can
// draw its border with the same radius.
void SetRoundedProperty(QWidget* widget, bool rounded = true);
// Clips a top-level pop-up to a rounded rectangle, kept in step with its size. Works
// without a compositor, where translucent windows would show black corners.
void RoundWidgetCorners(QWidget* widget, int radius = 8);

// The style-sheet fragment that sets font: 'font-family: "<family>"; font-size: <n>pt;
// font-style: normal|italic; font-weight: normal|bold;' (bold from weight 58 up).
QString GenerateStylesheetFont(const QFont& font);
// Names the parts of a font dialog that is not the platform's for the style sheet:
// "fontDialog"; its lists "fontFamilyList", "fontStyleList", "fontSizeList"; their edits
// "fontFamilyEdit", "fontStyleEdit", "fontSizeEdit"; "fontEffectsGroup", "fontSampleGroup"
// and in it "fontSampleEdit"; "fontButtonBox".
void SetFontDialogObjectNames(QFontDialog* dialog);

}  // namespace Tavrin::GUI
