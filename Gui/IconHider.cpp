#include "Gui/IconHider.h"

#include <QMenu>
#include <QWidget>

namespace Tavrin::GUI {

IconHider::IconHider(QWidget* window, QMenu* barMenu, QMenu* sharedMenu)
    : QObject(window), m_barMenu(barMenu), m_sharedMenu(sharedMenu)
{
    for (QMenu* menu : {barMenu, sharedMenu}) {
        if (!menu)
            continue;
        // The shared submenu opens from the bar's menu, so it is only shown while that is open.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            if (menu == m_barMenu || (m_barMenu && m_barMenu->isVisible()))
                SetIconsVisible(false);
        });
    }
    if (barMenu)
        connect(barMenu, &QMenu::aboutToHide, this, [this] { SetIconsVisible(true); });
}

void IconHider::SetIconsVisible(bool visible)
{
    for (QMenu* menu : {m_barMenu.data(), m_sharedMenu.data()}) {
        if (!menu)
            continue;
        for (QAction* action : menu->actions())
            action->setIconVisibleInMenu(visible);
    }
}

}  // namespace Tavrin::GUI
