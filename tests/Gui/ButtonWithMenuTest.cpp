// The folder button's menu: one checked entry at a time, entries shown as given, commands
// that a rebuild leaves alone, and the default entry checked when the checked one goes.
#include "Gui/ButtonWithMenu.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

using Tavrin::GUI::ButtonWithMenu;

namespace {

// Reads the entries in the order GetActions returns them and turns each back into its plain text
// with EntryText, so a test can compare both contents and order with one list.
QStringList Texts(const ButtonWithMenu& button)
{
    QStringList texts;
    for (QAction* action : button.GetActions())
        texts << ButtonWithMenu::EntryText(action);
    return texts;
}

}  // namespace

TEST(ButtonWithMenu, OneEntryIsCheckedAtATime)
{
    ButtonWithMenu button;
    QAction* a = button.AddAction("/a");
    QAction* b = button.AddAction("/b");
    EXPECT_TRUE(a->isCheckable());
    button.SetCheckedAction("/a", true);
    // The first check was set by text through SetCheckedAction; trigger() takes the path of a
    // user's click. Both have to act on the same exclusive check, so "/a" loses it here.
    b->trigger();
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(button.GetCheckedAction(), b);
    b->trigger();
    EXPECT_TRUE(b->isChecked()) << "a click on the checked entry keeps it";
}

TEST(ButtonWithMenu, EntriesShowTheirTextAsItIs)
{
    ButtonWithMenu button;
    QAction* action = button.AddAction("/home/me/Tom & Jerry");
    // Qt reads a single & in an action's text as the mark of a shortcut letter, so the stored text
    // differs from the one passed in. EntryText undoes the doubling, and FindAction is asked with
    // the plain text.
    EXPECT_EQ(action->text(), "/home/me/Tom && Jerry") << "a menu shows && as one ampersand";
    EXPECT_EQ(ButtonWithMenu::EntryText(action), "/home/me/Tom & Jerry");
    EXPECT_EQ(button.FindAction("/home/me/Tom & Jerry"), action);
    EXPECT_EQ(button.FindAction("/nowhere"), nullptr);
}

TEST(ButtonWithMenu, ClearDeletesTheEntriesAndKeepsTheCommands)
{
    ButtonWithMenu button;
    QAction* browse = button.AddCommand("Choose folder...");
    button.AddAction("/a");
    button.AddAction("/b");
    button.Clear();
    EXPECT_TRUE(button.GetActions().isEmpty());
    EXPECT_TRUE(button.menu()->actions().contains(browse));
    button.AddAction("/c");
    // The command is already in the menu when "/c" arrives, so simply appending the new entry
    // would put it below the command. Comparing the two positions shows that it was inserted
    // above.
    const QList<QAction*> all = button.menu()->actions();
    EXPECT_LT(all.indexOf(button.FindAction("/c")), all.indexOf(browse)) << "entries stay above the commands";
    EXPECT_EQ(button.FindAction("Choose folder..."), nullptr) << "a command is no entry";
}

TEST(ButtonWithMenu, ARemovedEntryCanBePutBackBeforeAnother)
{
    ButtonWithMenu button;
    QAction* same = button.AddAction("same");
    QAction* library = button.AddAction("/library");
    button.AddAction("/a");
    button.SetDefaultAction(library);
    button.SetCheckedAction("same", true);

    // RemoveAction takes the entry out without deleting it: the pointer is used again below to put
    // the same action back.
    button.RemoveAction(same);
    EXPECT_EQ(Texts(button), (QStringList{"/library", "/a"}));
    EXPECT_EQ(button.GetCheckedAction(), library) << "the default entry takes the check";
    EXPECT_EQ(button.FindAction("same"), nullptr);

    button.InsertAction(library, same);
    EXPECT_EQ(Texts(button), (QStringList{"same", "/library", "/a"}));
    same->trigger();
    EXPECT_FALSE(library->isChecked()) << "back among the entries that share the check";
    // Inserting an entry that is already in the menu leaves a single copy of it.
    button.InsertAction(library, same);
    EXPECT_EQ(Texts(button).count("same"), 1);
}

TEST(ButtonWithMenu, UncheckingFallsBackToTheDefaultEntry)
{
    ButtonWithMenu button;
    QAction* library = button.AddAction("/library");
    button.AddAction("/a");
    button.SetDefaultAction(library);
    EXPECT_EQ(button.menu()->defaultAction(), library);
    button.SetCheckedAction("/a", true);
    // Unchecking "/a" would leave nothing checked, so the check moves to the default entry, as it
    // does when the checked entry is removed.
    button.SetCheckedAction("/a", false);
    EXPECT_EQ(button.GetCheckedAction(), library);
}
