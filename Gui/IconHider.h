#pragma once
// Menu-bar menus show no icons, while the same submenu keeps its icons in the window's pop-up
// menus: while the bar's menu is open, the icons of its entries and of the shared submenu are
// hidden, and shown again when it closes.
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

namespace Tavrin::GUI {

class IconHider : public QObject {
    Q_OBJECT
public:
    // Owned by window; barMenu is the menu-bar menu, sharedMenu a submenu it shares with pop-ups.
    IconHider(QWidget* window, QMenu* barMenu, QMenu* sharedMenu);

private:
    void SetIconsVisible(bool visible);

    QPointer<QMenu> m_barMenu;
    QPointer<QMenu> m_sharedMenu;
};

}  // namespace Tavrin::GUI
