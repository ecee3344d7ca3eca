/*
 * Holds the main window in a function-local QPointer, which Qt clears when the widget is
 * destroyed, leaving no dangling pointer.
 */
#include "Util/Widgets/SpontaneousDialog.h"

namespace Tavrin::Util {

namespace {
QPointer<QWidget>& MainWindow()
{
    static QPointer<QWidget> window;
    return window;
}
}  // namespace

void SpontaneousDialog::SetMainWindow(QWidget* window) { MainWindow() = window; }
QWidget* SpontaneousDialog::GetMainWindow() { return MainWindow().data(); }

}  // namespace Tavrin::Util
