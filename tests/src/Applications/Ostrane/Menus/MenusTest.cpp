// The window's menus as a user opens them: the entries in order, only configured https
// links, rebuilt without duplicates, the When complete choices, the tray menu, and the
// edit entries that follow the current item.
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Menus/MenuFixture.h"
#include "src/Applications/Ostrane/MenuIcon.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"

#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QWidgetAction>

namespace Tavrin::Test {
namespace {

// Shared helpers for the menu tests. Menus are opened by emitting their signal and entries are
// found by object name, so the tests depend neither on the screen nor, for most lookups, on
// translated text.
class MenusTest : public testing::Test, public MenuFixture {
protected:
    QMenu& SettingsMenu()
    {
        auto* menu = m_window.findChild<QMenu*>("m_settingsMenu");
        EXPECT_TRUE(menu);
        return *menu;
    }
    QMenu& Open(QMenu& menu)
    {
        // Emitting the signal runs the window's handlers directly, with nothing shown and no modal
        // loop to get out of. The menu is returned so that a call can be wrapped in Entries or
        // Entry.
        emit menu.aboutToShow();
        return menu;
    }
    QAction* Entry(QMenu& menu, const char* name)
    {
        // This looks at the menu's own actions and does not go into submenus. An entry inside a
        // submenu gives null, which the link test below uses to decide where to search next.
        for (QAction* action : menu.actions())
            if (action->objectName() == name)
                return action;
        return nullptr;
    }
    const Ui_MainFormClass& Ui() const { return m_window.GetUi(); }
};

// Keys in configured get an https address from the fake and keys in plainHttp an http one. A key
// in neither set gets an empty address.
struct SettingsCase {
    const char* name;
    std::set<URLKeys> configured, plainHttp;
    QStringList expected;
};

class SettingsMenuEntries : public MenusTest, public testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsMenuEntries, FollowTheConfiguredHttpsLinks)
{
    // The links have to be in place before the menu is opened, since opening is what brings the
    // entries up to date with them.
    m_links->configured = GetParam().configured;
    m_links->plainHttp = GetParam().plainHttp;
    m_window.GetLocaleMenu()->addAction("English");
    EXPECT_EQ(Entries(Open(SettingsMenu())), GetParam().expected);
}

// Nine keys lead to eight more entries than the case without links, because the two social network
// keys share one submenu entry.
const std::set<URLKeys> kAllMenuLinks{OFFERPAGE_URL_menu,   GET_MORE_SOFTWARE_URL_menu, HELP_URL_menu,
                                      FAQ_URL_menu,         CONTACT_SUPPORT_menu,       HOMEPAGE_URL_menu,
                                      VKONTAKTE_URL_menu,   FACEBOOK_URL_menu,          NPS_URL_POST};

// The separators follow the groups between them: one without links, two when just the survey or
// just help is configured, three with everything. A group left empty must take its separator with
// it, or two would stand side by side. Plain http addresses must give exactly the list for no
// links.
INSTANTIATE_TEST_SUITE_P(
    Links, SettingsMenuEntries,
    testing::Values(
        SettingsCase{"none", {}, {},
                     {"actionPreferences", "actionWatchFolderSettings", "m_localesMenuAction", "afterConversionMenuAction", "-",
                      "actionCheckForUpdates", "actionAbout"}},
        SettingsCase{"plainHttpIsNotOffered", {}, kAllMenuLinks,
                     {"actionPreferences", "actionWatchFolderSettings", "m_localesMenuAction", "afterConversionMenuAction", "-",
                      "actionCheckForUpdates", "actionAbout"}},
        SettingsCase{"all", kAllMenuLinks, {},
                     {"actionPreferences", "actionWatchFolderSettings", "m_localesMenuAction", "afterConversionMenuAction", "-", "actionOfferOrder",
                      "actionGetMoreSoftware", "-", "actionHelp", "actionFAQ", "actionContactSupport", "actionLeaveFeedback", "-",
                      "actionCheckForUpdates", "visitHomePageAction", "socialNetworksMenuAction", "actionAbout"}},
        SettingsCase{"surveyOnly", {NPS_URL_POST}, {},
                     {"actionPreferences", "actionWatchFolderSettings", "m_localesMenuAction", "afterConversionMenuAction", "-",
                      "actionLeaveFeedback", "-", "actionCheckForUpdates", "actionAbout"}},
        SettingsCase{"helpOnly", {HELP_URL_menu}, {},
                     {"actionPreferences", "actionWatchFolderSettings", "m_localesMenuAction", "afterConversionMenuAction", "-", "actionHelp", "-",
                      "actionCheckForUpdates", "actionAbout"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MenusTest, OpeningTwiceRebuildsTheSameEntriesOnceWithIconsForEveryState)
{
    m_links->configured = kAllMenuLinks;
    // The first opening is the reference for the second, so the test checks repetition without
    // listing the entries again.
    const QStringList first = Entries(Open(SettingsMenu()));
    EXPECT_EQ(Entries(Open(SettingsMenu())), first);
    // Posted events run before the counting, so the numbers describe the state the window settles
    // in.
    QCoreApplication::processEvents();
    // Direct children are counted here, not entries. A submenu or action left over from the first
    // opening would no longer be in the menu's list, so Entries would miss it, but it would still
    // be a child and pile up with further openings.
    EXPECT_EQ(SettingsMenu().findChildren<QMenu*>("afterConversionMenu", Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(SettingsMenu().findChildren<QMenu*>("socialNetworksMenu", Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(SettingsMenu().findChildren<QAction*>("actionAbout", Qt::FindDirectChildrenOnly).size(), 1);

    auto* social = SettingsMenu().findChild<QMenu*>("socialNetworksMenu");
    ASSERT_TRUE(social);
    EXPECT_EQ(Entries(*social), (QStringList{"visitVkontakteAction", "visitFacebookAction"}));
    for (QAction* action : SettingsMenu().actions()) {
        // Separators and the language menu are exempt from the icon check. The other entries need
        // an image for normal, active and disabled.
        if (action->isSeparator() || action->menu() == m_window.GetLocaleMenu())
            continue;
        const QIcon icon = action->icon();
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled})
            EXPECT_FALSE(icon.availableSizes(mode).isEmpty()) << action->objectName().toStdString() << " " << mode;
    }
    // A missing image gives no pixmap for that state.
    EXPECT_TRUE(CreateMenuIcon(":/MainForm/TopPanel/Menu/Settings", "nothing").availableSizes().isEmpty());
}

// Pairs an entry's object name with the key it has to open.
struct LinkCase {
    const char* entry;
    URLKeys key;
};

class SettingsMenuLinks : public MenusTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(SettingsMenuLinks, OpenTheirKey)
{
    m_links->configured = kAllMenuLinks;
    QAction* action = Entry(Open(SettingsMenu()), GetParam().entry);
    // Not found at the top level means the entry should be in the social networks submenu, as for
    // visitFacebookAction. That submenu exists by now because the settings menu was opened just
    // above.
    if (!action) {
        auto* social = SettingsMenu().findChild<QMenu*>("socialNetworksMenu");
        ASSERT_TRUE(social);
        action = Entry(*social, GetParam().entry);
    }
    ASSERT_TRUE(action);
    action->trigger();
    // Comparing the whole record rather than looking for the key also catches a second opening
    // from a doubled connection.
    EXPECT_EQ(m_links->opened, std::vector<URLKeys>{GetParam().key});
}

// The entry's object name doubles as the test's name, which works because these names hold letters
// alone and do not repeat.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsMenuLinks,
                         testing::Values(LinkCase{"actionOfferOrder", OFFERPAGE_URL_menu},
                                         LinkCase{"actionGetMoreSoftware", GET_MORE_SOFTWARE_URL_menu},
                                         LinkCase{"actionHelp", HELP_URL_menu}, LinkCase{"actionFAQ", FAQ_URL_menu},
                                         LinkCase{"actionContactSupport", CONTACT_SUPPORT_menu},
                                         LinkCase{"visitHomePageAction", HOMEPAGE_URL_menu},
                                         LinkCase{"visitFacebookAction", FACEBOOK_URL_menu}),
                         [](const auto& p) { return std::string(p.param.entry); });

TEST_F(MenusTest, TheLanguageMenuIsInTheMenuBarsSettingsMenuToo)
{
    // The menu bar must hold the very action of the language menu, so both places show one menu
    // and a language added to it needs no second step.
    EXPECT_TRUE(Ui().menuTools->actions().contains(m_window.GetLocaleMenu()->menuAction()));
    m_window.GetLocaleMenu()->addAction("English");
    EXPECT_TRUE(Entries(Open(SettingsMenu())).contains("m_localesMenuAction"));
}

TEST_F(MenusTest, CheckForUpdatesAsksForACheck)
{
    // The spy has to be connected before the entry is triggered, or the request would be missed.
    QSignalSpy asked(&m_window, &MainForm::CheckForUpdatesRequested);
    Entry(Open(SettingsMenu()), "actionCheckForUpdates")->trigger();
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(MenusTest, WhenCompleteEntriesCheckOneAndReportTheMode)
{
    auto* button = Ui().onFinishedConvertationMenu;
    QMenu* menu = button->menu();
    ASSERT_TRUE(menu) << "the button has its menu before the settings menu is opened";
    EXPECT_EQ(menu->objectName(), "afterConversionMenu");
    // The empty first name is the title, an action that carries a label widget and has no object
    // name. It is followed by a separator and the three choices.
    EXPECT_EQ(Entries(*menu), (QStringList{"", "-", "actionDoNothing", "actionDoHybernate", "actionShutDown"}));
    auto* title = qobject_cast<QWidgetAction*>(menu->actions().front());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->defaultWidget()->objectName(), "title");
    EXPECT_EQ(qobject_cast<QLabel*>(title->defaultWidget())->text(), "When complete:");
    // Doing nothing is the choice in force before the user picks one.
    EXPECT_TRUE(Entry(*menu, "actionDoNothing")->isChecked());

    std::vector<int> changed;
    // Modes are stored as plain numbers. Hibernate reports 2 and shut down 1, so the numbers do
    // not follow the order of the entries.
    QObject::connect(&m_window, &MainForm::WhenCompleteModeChanged, [&](WhenCompleteMode m) { changed.push_back(m); });
    Entry(*menu, "actionDoHybernate")->trigger();
    EXPECT_EQ(changed, std::vector<int>{2});
    // All three check marks are read, since a choice that checked itself without clearing the old
    // one would otherwise pass.
    EXPECT_FALSE(Entry(*menu, "actionDoNothing")->isChecked());
    EXPECT_TRUE(Entry(*menu, "actionDoHybernate")->isChecked());
    EXPECT_FALSE(Entry(*menu, "actionShutDown")->isChecked());

    // The settings submenu offers the same three.
    auto* sub = Open(SettingsMenu()).findChild<QMenu*>("afterConversionMenu");
    ASSERT_TRUE(sub);
    // Unlike the button's menu, the submenu has neither title nor separator.
    EXPECT_EQ(Entries(*sub), (QStringList{"actionDoNothing", "actionDoHybernate", "actionShutDown"}));
    Entry(*sub, "actionShutDown")->trigger();
    // The second choice comes from the other menu but reaches the same signal. The record grows
    // from 2 to 2, 1, with no extra report in between.
    EXPECT_EQ(changed, (std::vector<int>{2, 1}));
}

TEST_F(MenusTest, TheMenuBarWhenCompleteEntriesExcludeEachOther)
{
    std::vector<int> changed;
    QObject::connect(&m_window, &MainForm::WhenCompleteModeChanged, [&](WhenCompleteMode m) { changed.push_back(m); });
    // These are the menu bar's own actions, separate from the entries of the two menus above, so
    // their exclusion needs its own check.
    Ui().actionShutDown->trigger();
    EXPECT_TRUE(Ui().actionShutDown->isChecked());
    EXPECT_FALSE(Ui().actionDoNothing->isChecked());
    EXPECT_FALSE(Ui().actionDoHybernate->isChecked());
    // One choice must give one report, although it may change the check mark of another entry as
    // well.
    EXPECT_EQ(changed, std::vector<int>{1});
}

TEST_F(MenusTest, AddMediaMenuListsEachKindOnceWithTheDiscSubmenu)
{
    auto* menu = m_window.findChild<QMenu*>("m_addMediaMenu");
    ASSERT_TRUE(menu);
    const QStringList expected{"addVideoAction", "addAudioAction", "addImagesAction", "addDvdMenuAction", "-",
                               "addFolderAction"};
    EXPECT_EQ(Entries(Open(*menu)), expected);
    // The second opening must give the same list: entries that were appended instead of rebuilt
    // would show up twice.
    EXPECT_EQ(Entries(Open(*menu)), expected);
    EXPECT_EQ(Entry(*menu, "addVideoAction")->text(), "Add Video");
    auto* dvd = menu->findChild<QMenu*>("addDvdMenu");
    ASSERT_TRUE(dvd);
    // Just the folder entry is required, so the submenu may hold others without failing the test.
    EXPECT_TRUE(Entries(*dvd).contains("addDVDFolderAction"));
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        }
    }
}

TEST_F(MenusTest, TrayMenuHasThreeEntriesAndFourInWatchFolderMode)
{
    // The menu is looked up on each call because switching the watch folder replaces it, and a
    // pointer kept from before would be out of date. The lookup also checks that the tray icon
    // uses the same menu.
    auto texts = [this] {
        QStringList t;
        auto* menu = m_window.findChild<QMenu*>("m_trayMenu");
        EXPECT_TRUE(menu);
        EXPECT_EQ(m_window.GetTrayIcon().contextMenu(), menu);
        for (QAction* action : menu->actions())
            t << action->text();
        return t;
    };
    // Help needs an address before the menu is activated, as it is one of the three entries
    // expected below.
    m_links->configured = {HELP_URL_menu};
    emit m_window.GetTrayIcon().activated(QSystemTrayIcon::Context);
    ASSERT_EQ(texts().size(), 3);
    // Just the start of the text is compared, so the test does not depend on the name that
    // follows.
    EXPECT_TRUE(texts().front().startsWith("Show ")) << texts().front().toStdString();
    EXPECT_EQ(texts().mid(1), (QStringList{"Help", "Exit"}));
    EXPECT_TRUE(m_window.findChild<QMenu*>("m_trayMenu")->isEnabled()) << "the activation enables it";

    m_window.OnWatchFolderEnabled(true);
    // After the rebuild no activation has taken place yet, so the menu is still disabled. Its
    // entries can be read and triggered all the same.
    EXPECT_FALSE(m_window.findChild<QMenu*>("m_trayMenu")->isEnabled()) << "a rebuilt menu starts disabled";
    EXPECT_EQ(texts().mid(1), (QStringList{"Help", "Open WatchFolder", "Exit"}));
    QSignalSpy open(&m_window, &MainForm::OpenWatchFolder);
    // Position 2 is the watch folder entry, counting from 0: show, help, open, exit. The fourth
    // entry is put before Exit, not after it.
    m_window.findChild<QMenu*>("m_trayMenu")->actions().at(2)->trigger();
    EXPECT_EQ(open.count(), 1);
    // Counting the children by name shows that the earlier tray menu is gone and not merely
    // detached from the icon.
    EXPECT_EQ(m_window.findChildren<QMenu*>("m_trayMenu").size(), 1) << "the old menu is replaced";
    m_window.OnWatchFolderEnabled(false);
}

class EditActionsTest : public MenusTest {
protected:
    // The order here is the key to the expected flags in the tests below: trim, watermark, crop,
    // adjustments, audio, subtitles, effects. Reordering this list means rewriting those vectors.
    std::vector<QAction*> Seven() const
    {
        const auto& ui = Ui();
        return {ui.actionTrim, ui.actionWatermark, ui.actionCrop, ui.actionAdjustments,
                ui.actionAudio, ui.actionSubtitles, ui.actionEffects};
    }
    // Gives the flags in the order of Seven. The edit menu's aboutToShow has to be emitted first,
    // or they show the state of an earlier selection.
    std::vector<bool> Enabled() const
    {
        std::vector<bool> on;
        for (QAction* action : Seven())
            on.push_back(action->isEnabled());
        return on;
    }
};

TEST_F(EditActionsTest, FollowTheSelectedItemsStreamsOnlyWhileAnEditorListens)
{
    // This spy does more than count: its connection is what makes the window see a listener for
    // ShowEditor. It has to exist before the edit menu is opened, or the entries would stay off as
    // in the next test.
    QSignalSpy editor(&m_window, &MainForm::ShowEditor);
    GivenLoadedItems({MediaFixture::Path(Media::Mp3), MediaFixture::Path(Media::Mp4)});
    m_window.GetListView()->clearSelection();
    emit Ui().menuEdit->aboutToShow();
    EXPECT_EQ(Enabled(), std::vector<bool>(7, false)) << "nothing selected";

    Select(0);
    emit Ui().menuEdit->aboutToShow();
    // The set flags are at 0 and 4, so trim and audio are on. The five that need a picture stay
    // off for an audio file.
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false, true, false, false})) << "audio only";
    Select(1);
    emit Ui().menuEdit->aboutToShow();
    EXPECT_EQ(Enabled(), std::vector<bool>(7, true));

    // Opened several times, one trigger still opens the editor once.
    for (int i = 0; i < 3; ++i)
        emit Ui().menuFile->aboutToShow();
    // This counts the tracking signal apart from the editor's, so that a repeated connection on
    // either would show.
    QSignalSpy tracked(&m_window, &MainForm::NeedToTrackToolsMenuClicked);
    Ui().actionTrim->trigger();
    EXPECT_EQ(editor.count(), 1);
    ASSERT_EQ(tracked.count(), 1);
    // The signal's first argument names the tool. The same id must then be stored on the selected
    // item, the one at index 1, as the page for the editor to open.
    EXPECT_EQ(tracked.at(0).at(0).value<std::string>(), GUI_EFFECT_TRIM);
    EXPECT_EQ(m_model.GetItemByIndex(1)->GetEditorPageId(), GUI_EFFECT_TRIM);
}

TEST_F(EditActionsTest, StayOffWithoutAnEditor)
{
    // The same kind of file turned on all seven entries in the test before. The difference here is
    // that nothing is connected to ShowEditor, so the missing listener alone explains the result.
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    Select(0);
    emit Ui().menuEdit->aboutToShow();
    EXPECT_EQ(Enabled(), std::vector<bool>(7, false));
}

TEST_F(MenusTest, MenuBarKeepsDesktopEntriesAndQuitUnderFile)
{
    EXPECT_FALSE(Ui().menuMacOSMenu->title().isEmpty()) << "an untitled menu would not show in the window";
    // Ui gives a const reference, while retranslateUi is called on an object that can be changed,
    // hence the cast.
    Ui_MainFormClass& ui = const_cast<Ui_MainFormClass&>(Ui());
    // Retranslating puts the form's own texts back, which can undo a title the window set itself.
    // The language change event sent next is the window's chance to set it again, and sendEvent
    // handles it before returning.
    ui.retranslateUi(&m_window);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&m_window, &change);
    EXPECT_FALSE(Ui().menuMacOSMenu->title().isEmpty()) << "nor after a language change";
    EXPECT_FALSE(Ui().action_Hide->isVisible());
    EXPECT_FALSE(Ui().action_Hide_Others->isVisible());
    // Quit is checked from both sides: absent from the application menu and last under File. A
    // copy left in the first menu would pass if File alone were looked at.
    EXPECT_FALSE(Ui().menuMacOSMenu->actions().contains(Ui().action_Quit_Tavrin_Ostrane));
    EXPECT_EQ(Ui().menuFile->actions().back(), Ui().action_Quit_Tavrin_Ostrane);
    EXPECT_EQ(Ui().action_Quit_Tavrin_Ostrane->shortcut(), QKeySequence(QKeySequence::Quit));
    EXPECT_FALSE(Ui().actionResume->isVisible());

    // Link entries of the application menu appear once their address is configured.
    emit Ui().menuMacOSMenu->aboutToShow();
    // Without addresses the link entries are hidden but the separators around them stay in the
    // list, which is why several "-" follow one another here. The settings menu above drops them
    // instead.
    EXPECT_EQ(Entries(*Ui().menuMacOSMenu),
              (QStringList{"action_About_Tavrin_Ostrane", "-", "-", "-", "-", "action_Check_For_Updates_mac", "-", "-"}));
    // New addresses take effect at the next aboutToShow, so the signal is emitted again after the
    // change.
    m_links->configured = {HELP_URL_menu, FAQ_URL_menu, NPS_URL_POST};
    emit Ui().menuMacOSMenu->aboutToShow();
    EXPECT_TRUE(Ui().actionHelp_mac->isVisible());
    EXPECT_TRUE(Ui().leave_feedback_mac->isVisible()) << "feedback once the survey has an address";
    EXPECT_TRUE(Ui().actionFAQ_mac->isVisible());
    // The forum has no address among the three configured keys, so its entry must stay hidden
    // while the others appear.
    EXPECT_FALSE(Ui().actionTavrin_Forum_mac->isVisible());
    Ui().actionFAQ_mac->trigger();
    // The fake records the key, so this shows that the FAQ entry asks for its own address and does
    // so once.
    EXPECT_EQ(m_links->opened, std::vector<URLKeys>{FAQ_URL_menu});
}

TEST_F(MenusTest, RemoveFromTheEditMenuRemovesTheSelectedRowAndCountsAHotkeyRemoval)
{
    auto& statistics = Converter::MainWindowStatisticsHandler::GetInstance();
    statistics.Reset();
    GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    const auto uids = m_model.GetItemUids();
    Select(0);
    // Opening the edit menu brings the state of Remove up to date with the selection. Triggered
    // while disabled, the action would do nothing.
    emit Ui().menuEdit->aboutToShow();
    ASSERT_TRUE(Ui().actionRemove->isEnabled());
    Ui().actionRemove->trigger();
    EXPECT_TRUE(WaitUntil([&] { return m_model.GetItemCount() == 1; }));
    // Row 0 was removed, so the second id must remain.
    EXPECT_EQ(m_model.GetItemUids(), std::vector<std::uint32_t>{uids[1]});
    EXPECT_EQ(m_window.GetListView()->model()->rowCount(), 1);
    EXPECT_EQ(statistics.GetRemovedFilesCount(), 1u);
    // Removal through the menu bar is filed under Hotkey, apart from the ContextMenu reason that
    // the item menu gives for the same result.
    EXPECT_EQ(statistics.GetReasonItemRemoved(), Converter::MainWindowStatisticsHandler::Hotkey);
}

TEST_F(MenusTest, FileMenuEntriesFollowEmptyLoadedAndConvertingStates)
{
    // Opens the File menu first, so the flags are current, then reads them in a fixed order: add
    // video, file information, remove all, convert, stop.
    auto state = [this] {
        emit Ui().menuFile->aboutToShow();
        return std::vector<bool>{Ui().actionAdd_Video->isEnabled(), Ui().actionFile_Information->isEnabled(),
                                 Ui().actionRemove_All->isEnabled(), Ui().actionConvert->isEnabled(),
                                 Ui().actionStop->isEnabled()};
    };
    // Entries lists visible actions alone, so one that is hidden does not appear here even if it
    // belongs to the menu.
    EXPECT_EQ(Entries(*Ui().menuFile),
              (QStringList{"actionAdd_Video", "actionAdd_Audio", "actionAdd_DVD", "actionAdd_Image", "actionAdd_Folder",
                           "-", "actionFile_Information", "-", "action_Quit_Tavrin_Ostrane"}));
    // The window is given the model's status by hand before the flags are read, here and after
    // each later change of state.
    m_window.OnTranscoderModelStatusChanged(m_model.GetStatus());
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false, false, false})) << "empty";
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    Select(0);
    m_window.OnTranscoderModelStatusChanged(m_model.GetStatus());
    EXPECT_EQ(state(), (std::vector<bool>{true, true, true, true, false})) << "loaded";
    m_model.SetTranscoding(true, false);
    m_window.OnTranscoderModelStatusChanged(m_model.GetStatus());
    // While converting, just adding, convert and stop are checked, at 0, 3 and 4. File information
    // and remove all, at 1 and 2, are left open.
    const auto converting = state();
    EXPECT_FALSE(converting[0]);
    EXPECT_FALSE(converting[3]);
    EXPECT_TRUE(converting[4]);
    // The converting state is taken back in the model and the window, so neither is torn down as
    // if a batch were running.
    m_model.SetTranscoding(false, false);
    m_window.OnTranscoderModelStatusChanged(m_model.GetStatus());
}

}  // namespace
}  // namespace Tavrin::Test
