/*
 * Builds a QMessageBox whose icon follows the level; Exec puts one on the stack and blocks until
 * it is closed.
 */
#include "Util/Widgets/AlertBox.h"

namespace Tavrin::Util {

namespace {
QMessageBox::Icon IconFor(int level)
{
    switch (level) {
    case AlertBox::Error:
        return QMessageBox::Critical;
    case AlertBox::Question:
        return QMessageBox::Question;
    case AlertBox::Warning:
        return QMessageBox::Warning;
    // The level is a plain int, so Notice and numbers outside the enum both end here.
    default:
        return QMessageBox::Information;
    }
}
}  // namespace

AlertBox::AlertBox(int level, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
                   QWidget* parent, Qt::WindowFlags flags)
    : QMessageBox(IconFor(level), title, text, buttons, parent, flags)
{
    // Qt's default, AutoText, guesses the format, so a message quoting something like <b> could
    // lose those characters to formatting.
    setTextFormat(Qt::PlainText);
}

QMessageBox::StandardButton AlertBox::Exec(int level, const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags)
{
    AlertBox box(level, title, text, buttons, parent, flags);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace Tavrin::Util
