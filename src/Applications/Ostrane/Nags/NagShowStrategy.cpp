/*
 * Chooses the parent of a message screen and works out where it opens. Placing first gives an
 * unsized screen its natural size, then centres it by that size over the parent or, failing that,
 * on the display.
 */
#include "src/Applications/Ostrane/Nags/NagShowStrategy.h"

#include "Util/Widgets/SpontaneousDialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QWidget* NagShowStrategy::ParentFor(const QString&) { return Tavrin::Util::SpontaneousDialog::GetMainWindow(); }

void NagShowStrategy::Place(QWidget& screen)
{
    // A dialog never sized yet would be placed by Qt's default size, not its own.
    if (!screen.isVisible() && !screen.testAttribute(Qt::WA_Resized))
        screen.adjustSize();
    LocateDialog(qobject_cast<QDialog*>(&screen), screen.size());
}

void NagShowStrategy::LocateDialog(QDialog* dialog, const QSize& size)
{
    if (!dialog || !dialog->parentWidget())
        return;
    const QWidget* parent = dialog->parentWidget();
    const int halfWidth = static_cast<int>(size.width() * 0.5);
    const int halfHeight = static_cast<int>(size.height() * 0.5);
    // QRect's right() is left + width - 1, so an 800 pixel wide parent has its centre at 799 / 2 =
    // 399.
    const QRect own = parent->rect();
    const QPoint centre = parent->mapToGlobal(QPoint((own.right() - own.left()) / 2, (own.bottom() - own.top()) / 2));
    const QPoint corner = centre - QPoint(halfWidth, halfHeight);

    // The display is the one holding the dialog's top left corner; a corner outside all displays
    // falls back to the primary one.
    const QScreen* screen = QGuiApplication::screenAt(corner);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    if (!parent->isMaximized() && available.contains(QRect(corner, corner + QPoint(size.width(), size.height())))) {
        dialog->move(corner);
        return;
    }
    // For an available area of 1920 x 1040 at 0,0 and a 400 x 300 dialog: 959 - 200 and 519 - 150
    // give 759,369.
    dialog->move(QPoint((available.left() + available.right()) / 2, (available.top() + available.bottom()) / 2) -
                 QPoint(halfWidth, halfHeight));
}
