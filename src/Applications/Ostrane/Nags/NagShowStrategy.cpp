#include "src/Applications/Ostrane/Nags/NagShowStrategy.h"

#include "Util/Widgets/SpontaneousDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

void NagShowStrategy::Place(QWidget& screen)
{
    const QWidget* window = Tavrin::Util::SpontaneousDialog::GetMainWindow();
    QRect area;
    if (window && window->isVisible())
        area = window->frameGeometry();
    else if (const QScreen* primary = QGuiApplication::primaryScreen())
        area = primary->availableGeometry();
    if (area.isValid())
        screen.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, screen.size(), area));
}
