// The window's language menu: one entry per locale, named in itself, the current one
// checked; a choice applies that locale with the current theme.
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/LookAndFeel/LookAndFeelHandler.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin::App {
namespace {

// Remembers what was applied.
class FakeLookAndFeel : public ILookAndFeelManager {
public:
    void ApplyLocaleAndTheme(const std::string& l, const std::string& t) override
    {
        applied.emplace_back(l, t);
        // Moves the current locale along, so GetCurrentLocale agrees with the last call. The theme
        // passed in is only recorded.
        current = l;
    }
    const std::string& GetCurrentLocale() const override { return current; }
    std::string GetStyleSheet() const override { return {}; }
    // The menu entries are expected in this order: entries[0] is "en", entries[1] "de" and
    // entries[2] "fr".
    std::list<std::string> GetLocaleList() const override { return {"en", "de", "fr"}; }
    const std::string& GetCurrentTheme() const override { return theme; }
    void RegisterEventHandler(ILookAndFeelObserver*) override {}
    void UnregisterEventHandler(ILookAndFeelObserver*) override {}
    // The locale starts as the middle one of the list, so a check mark that simply lands on the
    // first entry fails the test.
    std::string current = "de", theme = "Dark";
    std::vector<std::pair<std::string, std::string>> applied;
};

TEST(LookAndFeelHandlerTest, TheLanguageMenuNamesEachLocaleInItselfAndAppliesTheChosenOneWithTheTheme)
{
    FakeLookAndFeel manager;
    QMenu menu;
    LookAndFeelHandler handler(manager, &menu, nullptr, nullptr);
    handler.SetLocaleList(manager.GetLocaleList());
    handler.SelectTheme("Dark");
    // These action pointers are used up to the end of the test, so a new choice has to move the
    // check mark on the same actions and not build the menu anew.
    const QList<QAction*> entries = menu.actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), "English");
    EXPECT_EQ(entries[1]->text(), "Deutsch");
    EXPECT_EQ(entries[2]->text(), QString::fromUtf8("Français"));
    EXPECT_TRUE(entries[1]->isChecked());
    EXPECT_FALSE(entries[0]->isChecked());

    entries[2]->trigger();
    // One call in all: filling the menu and selecting the theme above applied nothing by
    // themselves.
    ASSERT_EQ(manager.applied.size(), 1u);
    EXPECT_EQ(manager.applied[0], std::make_pair(std::string("fr"), std::string("Dark")));
    EXPECT_TRUE(entries[2]->isChecked());
    EXPECT_FALSE(entries[1]->isChecked());
    // The current one again changes nothing.
    entries[2]->trigger();
    EXPECT_EQ(manager.applied.size(), 1u);
    handler.SelectLocale("en");
    EXPECT_TRUE(entries[0]->isChecked());
    EXPECT_FALSE(entries[2]->isChecked());
}


}  // namespace
}  // namespace Tavrin::App
