// A menu-bar menu shows its entries and the submenu it shares with a pop-up without icons
// while it is open; the pop-up keeps them.
#include "Gui/IconHider.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QIcon Dot()
{
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

TEST(IconHiderTest, IconsGoOnlyWhileTheBarMenuIsOpen)
{
    QWidget window;
    QMenu bar("Settings", &window);
    QMenu languages("Language", &window);
    languages.setIcon(Dot());
    QAction* english = languages.addAction(Dot(), "English");
    QAction* preferences = bar.addAction(Dot(), "Preferences...");
    bar.addMenu(&languages);
    new Tavrin::GUI::IconHider(&window, &bar, &languages);

    // Opened from a pop-up, with the bar's menu closed: icons stay.
    emit languages.aboutToShow();
    EXPECT_TRUE(english->isIconVisibleInMenu());

    emit bar.aboutToShow();
    EXPECT_FALSE(preferences->isIconVisibleInMenu());
    EXPECT_FALSE(languages.menuAction()->isIconVisibleInMenu());
    EXPECT_FALSE(english->isIconVisibleInMenu());

    emit bar.aboutToHide();
    EXPECT_TRUE(preferences->isIconVisibleInMenu());
    EXPECT_TRUE(languages.menuAction()->isIconVisibleInMenu());
    EXPECT_TRUE(english->isIconVisibleInMenu());
}

}  // namespace
