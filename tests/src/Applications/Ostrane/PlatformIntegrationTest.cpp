/*
 * Checks how the converter ties in with the desktop and with its own process: login entries,
 * scheduled agent actions, hotkeys, the session-end filter, the account widget, and the main
 * window's theme and file queue. There is no common fixture; each test builds its objects, and
 * those that write settings first create a TempXdgHome so the files land in a temporary home. Some
 * state belongs to the whole process, such as the shared hotkey manager, the account factory, the
 * application's style sheet and a program file beside the test binary, and the tests that touch it
 * release or restore it at their end. Within a test the steps build on each other, so their order
 * matters.
 */
#include "App/Hotkeys/HotkeyManager.h"
#include "App/Lanternhold/ActionManager.h"
#include "App/TempXdgHome.h"
#include "Util/AutoLauncher.h"
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "Core/AppLocations.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/AgentController.h"
#include "src/Applications/Ostrane/Application/LookAndFeelSetup.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/HotkeyManager.h"
#include "src/Applications/Ostrane/QueryEndSessionHandler.h"
#include "src/Applications/Ostrane/TavrinId/TavrinIdFactory.h"
#include "src/Applications/Ostrane/TavrinId/TavrinIdProxy/TavrinIdProxy.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QWidget>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Tavrin::Converter {
namespace {

// The Exec value is escaped on two levels: first the quoting of an argument, then the escaping of
// a string in a desktop file, which doubles the backslashes the first level has added.
TEST(AutostartTest, ExecQuotesEveryArgumentAndEscapesWhatTheFormatReserves)
{
    EXPECT_EQ(Util::DesktopExecLine("/opt/my app/Transvelor", {"--watch-folder"}),
              "\"/opt/my app/Transvelor\" \"--watch-folder\"");
    // In the file, $ becomes \\$: quoting gives \$, and the string level doubles the backslash.
    // The backtick and the double quote are treated alike. A single percent sign would start a
    // field code, so 50% is written as 50%%.
    EXPECT_EQ(Util::DesktopExecLine("/a/$HOME`x`\"q\"", {"50%"}), "\"/a/\\\\$HOME\\\\`x\\\\`\\\\\"q\\\\\"\" \"50%%\"");
    // One backslash ends up as four: two after quoting, and each of those doubled by the string
    // level.
    EXPECT_EQ(Util::DesktopExecLine("/a\\b", {}), "\"/a\\\\\\\\b\"");
    EXPECT_EQ(Util::AutostartFileName("Tavrin Watch Folder"), "Tavrin_Watch_Folder.desktop");
    // The slash becomes an underscore, so the name cannot lead out of the autostart folder, and
    // the prefix keeps it from starting with a dot: "../x" turns into ".._x" and then "entry.._x".
    EXPECT_EQ(Util::AutostartFileName("../x"), "entry.._x.desktop");
}

TEST(AutostartTest, TheAgentLoginItemIsAnAutostartEntryBesideTheProgram)
{
    // Has to come before the first question about startup, so the user's real autostart folder is
    // neither read nor changed.
    Tavrin::Test::TempXdgHome home;
    EXPECT_FALSE(IsAgentAtStartup());
    // No agent program beside this one: no login item that would start nothing.
    const QString agentPath = QCoreApplication::applicationDirPath() + "/Lanternhold";
    // Fatal, because the test writes and later removes a file of this name; a real program there
    // would be lost.
    ASSERT_FALSE(QFile::exists(agentPath));
    EXPECT_FALSE(IsAgentAvailable());
    AddAgentToStartup();
    EXPECT_FALSE(IsAgentAtStartup());

    QFile agent(agentPath);
    ASSERT_TRUE(agent.open(QIODevice::WriteOnly));
    agent.write("#!/bin/sh\n");
    agent.close();
    // A file made by QFile has no execute permission, so it is added to make the script a runnable
    // program.
    agent.setPermissions(agent.permissions() | QFileDevice::ExeOwner);
    const std::shared_ptr<void> removeAgent(nullptr, [agentPath](void*) { QFile::remove(agentPath); });
    EXPECT_TRUE(IsAgentAvailable());
    AddAgentToStartup();
    ASSERT_TRUE(IsAgentAtStartup());
    const QString file = home.Path("home/.config/autostart/tavrin_transvelor_agent.desktop");
    QFile entry(file);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // The newline right after the closing quote shows that the program is started without
    // arguments.
    EXPECT_TRUE(text.contains("Exec=\"" + QCoreApplication::applicationDirPath() + "/Lanternhold\"\n"));
    entry.close();

    // Hidden=true in a desktop entry means it is to be treated as deleted, so the agent no longer
    // counts as a login item although the file is still there.
    QFile hidden(file);
    ASSERT_TRUE(hidden.open(QIODevice::Append));
    hidden.write("Hidden=true\n");
    hidden.close();
    EXPECT_FALSE(IsAgentAtStartup());
    // Removing works on the file itself, so the hidden entry goes as well.
    RemoveAgentFromStartup();
    EXPECT_FALSE(QFile::exists(file));
}

// The controller and a separate ActionManager work on the same stored actions, so the test can
// change the store behind the controller's back and see what the controller makes of it.
TEST(AgentControllerTest, SchedulesTheUpdateOnlyOnceAndRemovesTheReminderOnlyWhenDone)
{
    Tavrin::Test::TempXdgHome home;
    AgentController controller;
    Lanternhold::ActionManager agent;
    controller.AddAgentAction(AgentController::UpdateOldVersion);
    ASSERT_TRUE(agent.IsActionSettingsExists());
    // The action is taken away by hand. If it were in the store afterwards, only the second
    // AddAgentAction could have put it there, and the check below shows that it did not.
    agent.RemoveAction(Lanternhold::ActionsIdentificators::ZYN_UPDATE_OLD_VERSION_ACTION);
    controller.AddAgentAction(AgentController::UpdateOldVersion);
    // Reads the manager's own ini file, in which an action is a group of its name.
    QSettings stored(agent.FilePath(), QSettings::IniFormat);
    EXPECT_FALSE(stored.childGroups().contains("UpdateOldVersion"));

    const auto& reminder = Lanternhold::ActionsIdentificators::ZYN_NAG_TIME_WITHOUT_CONVERT_ACTION;
    agent.AddAction(reminder, "");
    // The reminder has not been marked as executed, so this removal has to leave it in place.
    controller.RemoveAgentAction(AgentController::TimeWithoutConvert);
    // The file is changed through other objects too, so this QSettings must sync before it is
    // asked.
    stored.sync();
    EXPECT_TRUE(stored.childGroups().contains(QString::fromStdString(reminder)));
    // The mark is written out by the sync that follows; without it the controller could still find
    // the old state in the file. Now the same removal call takes the group away.
    stored.setValue(QString::fromStdString(reminder) + "/executed", true);
    stored.sync();
    controller.RemoveAgentAction(AgentController::TimeWithoutConvert);
    stored.sync();
    EXPECT_FALSE(stored.childGroups().contains(QString::fromStdString(reminder)));
}

// Instance() gives the same manager for as long as somebody holds it, and does not keep it alive
// itself.
TEST(HotkeyManagerTest, SharedWhileHeldAndNewOnceReleased)
{
    auto first = HotkeyManager::Instance();
    // A weak pointer watches the manager without holding it. The pointer returned by the next
    // Instance() call dies with its statement, so first is the only holder when it is reset.
    std::weak_ptr<App::HotkeyManager> watch = first;
    EXPECT_EQ(HotkeyManager::Instance(), first);
    first.reset();
    EXPECT_TRUE(watch.expired());
    // Compared with null and not with the old address, which the allocator may hand out again.
    EXPECT_NE(HotkeyManager::Instance(), nullptr);
}

TEST(HotkeyManagerTest, ActionsWithAHotkeyGetItAsShortcut)
{
    QWidget window;
    auto* add = new QAction(&window);
    // The sequence is read from this dynamic property, so it must be set before
    // InitHotkeysFromQWidget walks through the window's actions.
    add->setProperty("hotkey", "Ctrl+O");
    auto* plain = new QAction(&window);
    App::HotkeyManager hotkeys;
    hotkeys.InitHotkeysFromQWidget(&window);
    EXPECT_EQ(add->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_TRUE(plain->shortcut().isEmpty());
    // Switching hotkeys off and on never changes whether an action may be used.
    add->setEnabled(false);
    // Switching off clears the shortcut on the action, and switching on puts back the sequence the
    // manager has kept.
    hotkeys.Enable(false);
    EXPECT_TRUE(add->shortcut().isEmpty());
    hotkeys.Enable(true);
    EXPECT_EQ(add->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_FALSE(add->isEnabled());
}

// Shows the two ways to load a table over the sequences that came from the properties; the
// actionId property links an action to its entry in the table.
TEST(HotkeyManagerTest, TheTableGivesSequencesByActionId)
{
    QWidget window;
    auto* convert = new QAction(&window);
    convert->setProperty("hotkey", "Ctrl+F5");
    convert->setProperty("actionId", "Convert");
    auto* remove = new QAction(&window);
    remove->setProperty("hotkey", "Del");
    remove->setProperty("actionId", "Remove");
    App::HotkeyManager hotkeys;
    hotkeys.InitHotkeysFromQWidget(&window);

    Core::Property table("hotkeys");
    table.SetChildT("Convert", std::string("Ctrl+Return"));
    // No action has this id, so the entry must pass without disturbing the others.
    table.SetChildT("Unknown", std::string("Ctrl+U"));
    // With false the table only overrides: Convert changes from Ctrl+F5 to Ctrl+Return, and
    // Remove, which the table does not name, keeps Del.
    hotkeys.LoadHotkeys(table, false);
    EXPECT_EQ(convert->shortcut(), QKeySequence("Ctrl+Return"));
    EXPECT_EQ(remove->shortcut(), QKeySequence("Del"));
    EXPECT_EQ(hotkeys.GetHotkey("Convert"), QKeySequence("Ctrl+Return"));
    // With true the table is the whole truth, so Remove loses its sequence because it has no
    // entry.
    hotkeys.LoadHotkeys(table, true);
    EXPECT_TRUE(remove->shortcut().isEmpty());
}

// Counts how often it is asked whether the program may quit.
struct EndSessionOwner : QObject {
    bool CanQuit()
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

TEST(QueryEndSessionHandlerTest, PassesEveryEventAndNeverAsks)
{
    EndSessionOwner owner;
    // Not deleted here because the owner becomes the handler's parent, as checked at the end, and
    // a QObject deletes its children.
    auto* handler = new QueryEndSessionHandler(&owner, &EndSessionOwner::CanQuit);
    // An arbitrary value that must come back unchanged. The false returned by the filter lets Qt
    // go on handling the event.
    long result = 7;
    EXPECT_FALSE(handler->nativeEventFilter("xcb_generic_event_t", nullptr, &result));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(owner.asked, 0);
    EXPECT_EQ(handler->parent(), &owner);
}

// Counts the reports of the account widget being shown and closed.
struct AccountObserver : ITavrinIdControllerObserver {
    void OnShowTavrinIdWidget() override { ++shown; }
    void OnCloseTavrinIdWidget() override { ++closed; }
    int shown = 0;
    int closed = 0;
};

// The factory is a process-wide singleton, so the test also covers its life cycle: creating twice
// keeps the first controller, and only after it is freed does creating give another.
TEST(TavrinIdTest, OnlyTheLatestWidgetReportsShowingAndHiding)
{
    QWidget parent;
    auto& factory = TavrinIdFactory::GetInstance();
    factory.CreateTavrinIdController(nullptr, nullptr, nullptr, nullptr, nullptr, &parent);
    const auto controller = factory.GetTavrinIdController();
    ASSERT_NE(controller, nullptr);
    AccountObserver observer;
    // The observer lives on the stack while the factory goes on holding the controller, hence the
    // unregistering before the controller is used further.
    controller->RegisterEventHandler(&observer);

    QWidget* first = controller->GetWidget();
    first->show();
    first->hide();
    EXPECT_EQ(observer.shown, 1);
    EXPECT_EQ(observer.closed, 1);
    // Asking again gives another widget and ends the reports of the first. Showing the first
    // leaves the count at 1; showing the second raises it to 2.
    QWidget* second = controller->GetWidget();
    first->show();
    EXPECT_EQ(observer.shown, 1);
    second->show();
    EXPECT_EQ(observer.shown, 2);
    controller->UnregisterEventHandler(&observer);

    factory.CreateTavrinIdController(nullptr, nullptr, nullptr, nullptr, nullptr, &parent);
    EXPECT_EQ(factory.GetTavrinIdController(), controller);
    factory.FreeTavrinIdController();
    EXPECT_EQ(factory.GetTavrinIdController(), nullptr);
    factory.CreateTavrinIdController(nullptr, nullptr, nullptr, nullptr, nullptr, &parent);
    EXPECT_NE(factory.GetTavrinIdController(), controller);
    // Leaves the singleton empty for tests that run later in this process.
    factory.FreeTavrinIdController();
}

TEST(MainFormTest, TheDarkThemeCoversThePlaceholderWindowAndQueuedFilesWaitForTheFirstShow)
{
    App::LookAndFeelManager lookAndFeel(Core::AppLocations::GetLocations().GetBaseFolder(), "ThemeName",
                                        LookAndFeelModules(), {});
    // The locale does not exist, yet the dark theme must still be applied, as the colours at the
    // end show.
    lookAndFeel.ApplyLocaleAndTheme("unknown", "Dark");
    // The sheet is set on the application before the window is built, so the window is styled from
    // the start.
    qApp->setStyleSheet(QString::fromLatin1(lookAndFeel.GetStyleSheet().c_str()));

    TranscoderModel model;
    MainForm window(model, nullptr);
    // Without a customization the form's own title stands.
    EXPECT_EQ(window.windowTitle(), "Tavrin Transvelor");
    QSignalSpy firstShow(&window, &MainForm::FirstShow);
    QSignalSpy added(&window, &MainForm::AddItem);
    QTemporaryDir folder;
    const QString file = folder.filePath("a.mp4");
    // The temporary QFile closes at the end of the statement and leaves an empty file, which is
    // enough to be queued.
    QFile(file).open(QIODevice::WriteOnly);
    window.AddPreloadedFiles({file});
    // Queueing alone adds nothing. PreloadFiles hands the file over after the first show, and a
    // second call finds the queue empty, so the count stays at 1.
    EXPECT_EQ(added.count(), 0);
    window.show();
    // The signal comes through the event loop and not from within show(), so it has to be waited
    // for.
    ASSERT_TRUE(firstShow.wait(2000));
    window.PreloadFiles();
    EXPECT_EQ(added.count(), 1);
    window.PreloadFiles();
    EXPECT_EQ(added.count(), 1);
    // An empty list breaks the contract of AddFiles, so callers must check before they call.
    EXPECT_THROW(window.AddFiles({}), std::logic_error);

    const QImage shot = window.grab().toImage();
    // Two samples: just inside the top left of the central widget, below whatever lies above it,
    // and near the lower right corner of the window.
    EXPECT_EQ(shot.pixelColor(5, window.centralWidget()->y() + 5), QColor("#121316"));
    EXPECT_EQ(shot.pixelColor(shot.width() - 5, shot.height() - 5), QColor("#121316"));
    // The sheet applies to the whole application and would otherwise change the widgets of later
    // tests.
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace Tavrin::Converter
