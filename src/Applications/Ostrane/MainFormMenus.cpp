/*
 * Builds the menus of the window and the tray icon and ties their entries to slots, signals and
 * web addresses. InitMenu wires the form's own actions and ends with InitSettingsMenu; this one,
 * InitTrayMenu and InitAddMediaMenu empty their menus first and can run again. Entries for web
 * addresses depend on m_linksManager, so SetLinksManager should come before the menus are built.
 * The action after converting is offered in several menus, which read the application's mode and
 * report a choice by WhenCompleteModeChanged. Editing actions follow the current item and open the
 * editor through ToolsMenuHandler.
 */
#include "src/Applications/Ostrane/MainForm.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Links/ILinksManager.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "Gui/Details/DragAndDropArea.h"
#include "Gui/IconButton.h"
#include "Gui/IconHider.h"
#include "Gui/StyleHelpers.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/AboutBoxDialog.h"
#include "src/Applications/Ostrane/Application.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Feedback/FeedbackMediator.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"
#include "src/Applications/Ostrane/MenuIcon.h"
#include "src/Applications/Ostrane/Nags/EmailAndNPSCollector.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWidgetAction>

#include <glog/logging.h>

#include <mutex>
#include <tuple>

namespace {

const char* const kAddMediaIcons = ":/MainForm/TopPanel/Menu/AddMedia";
const char* const kSettingsIcons = ":/MainForm/TopPanel/Menu/Settings";

// T looks in the context of the form, W in that of the window class; a text passed to the wrong
// one stays English.
QString T(const char* text) { return QCoreApplication::translate("MainFormClass", text); }
QString W(const char* text) { return QCoreApplication::translate("Tavrin::MainForm", text); }

// Only an https address from the configuration is offered; anything else would open nothing.
bool IsConfigured(const std::shared_ptr<Tavrin::App::ILinksManager>& links, Tavrin::URLKeys key)
{
    if (!links)
        return false;
    // Strict parsing makes a malformed address invalid instead of repairing it. An empty address,
    // plain http and an address without a host all fail.
    const QUrl url(links->GetUrl(key), QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// The survey has a stricter judge than IsConfigured: EmailAndNPSCollector itself says whether the
// address is allowed.
bool HasSurveyAddress(const std::shared_ptr<Tavrin::App::ILinksManager>& links)
{
    return links && Tavrin::Converter::EmailAndNPSCollector::IsAllowedTarget(QUrl(links->GetUrl(Tavrin::NPS_URL_POST)));
}

WhenCompleteMode CurrentWhenCompleteMode()
{
    // The cast gives null when the running application is of another class; DoNothing then stands
    // in.
    const auto* application = qobject_cast<ConverterApplication*>(QCoreApplication::instance());
    return application ? application->m_whenCompleteMode : DoNothing;
}

// A click toggles a checkable action, so choosing the entry already marked would clear its mark.
// Setting all of them by comparison puts it back and takes the mark off the others.
void CheckOnly(const QList<QAction*>& actions, QAction* chosen)
{
    for (QAction* action : actions)
        action->setChecked(action == chosen);
}

}  // namespace

// Outside any namespace: the resource initialiser is a global function.
static void InitMenuResources() { Q_INIT_RESOURCE(MainFormMenu); }

// Puts an icon together from up to three images named by state: the name "faq" leads to
// faq_normal.png, faq_hovered.png and faq_disabled.png in the given folder.
QIcon Tavrin::CreateMenuIcon(const QString& folder, const QString& name)
{
    static std::once_flag resources;
    // The images are compiled into the program and must be registered before the first one is
    // loaded. call_once does this a single time, though the function runs for each menu entry.
    std::call_once(resources, InitMenuResources);
    QIcon icon;
    const std::pair<const char*, QIcon::Mode> states[] = {
        {"normal", QIcon::Normal}, {"hovered", QIcon::Active}, {"disabled", QIcon::Disabled}};
    for (const auto& [state, mode] : states) {
        const QImage image(QStringLiteral("%1/%2_%3.png").arg(folder, name, QLatin1String(state)));
        // A missing image only leaves its state out. The disabled one may be absent without a log
        // line, because Qt can derive a greyed picture from the normal one.
        if (image.isNull()) {
            if (mode != QIcon::Disabled)
                LOG(ERROR) << "State " << state << " for icon " << name.toStdString() << " is missing!";
            continue;
        }
        icon.addPixmap(QPixmap::fromImage(image), mode, QIcon::Off);
    }
    return icon;
}

// Does not rebuild menus that exist already, but their handlers read m_linksManager at the click
// and so use the new one.
void MainForm::SetLinksManager(std::shared_ptr<Tavrin::App::ILinksManager> links) { m_linksManager = std::move(links); }

// Meant to run once: a second run would connect the form's actions again, and a click would then
// act twice.
void MainForm::InitMenu()
{
    Ui_MainFormClass& ui = *m_ui;
    connect(ui.files, &QWidget::customContextMenuRequested, this, &MainForm::OnShowContextMenu);
    connect(ui.dragFilesArea, &QWidget::customContextMenuRequested, this, &MainForm::OnShowContextMenu);

    // The menus sit in the window: the application menu gets a title and loses the entries
    // only a desktop with a global menu bar has; Quit lives under File, as usual here.
    const auto customization = Tavrin::App::Application::GetCustomizationManager();
    ui.menuMacOSMenu->setObjectName(QStringLiteral("menuMacOSMenu"));
    for (QAction* action : {ui.action_Hide, ui.action_Hide_Others})
        action->setVisible(false);
    // removeAction() does not delete the action, so the same object can move on to the File menu.
    ui.menuMacOSMenu->removeAction(ui.action_Quit_Tavrin_Ostrane);
    ui.menuFile->addSeparator();
    ui.menuFile->addAction(ui.action_Quit_Tavrin_Ostrane);
    ui.action_Quit_Tavrin_Ostrane->setShortcut(QKeySequence::Quit);

    connect(ui.action_Quit_Tavrin_Ostrane, &QAction::triggered, this, [this] { OnQuit(); });
    connect(ui.action_About_Tavrin_Ostrane, &QAction::triggered, this, &MainForm::OnAbout);
    connect(ui.actionAbout, &QAction::triggered, this, &MainForm::OnAbout);
    connect(ui.actionContact_support_mac, &QAction::triggered, this, &MainForm::OnContactSupport);
    connect(ui.action_Check_For_Updates_mac, &QAction::triggered, this, &MainForm::CheckForUpdatesRequested);
    const std::pair<QAction*, Tavrin::URLKeys> links[] = {
        {ui.actionHelp_mac, Tavrin::HELP_URL_menu},
        {ui.actionFAQ_mac, Tavrin::FAQ_URL_menu},
        {ui.actionTavrin_Forum_mac, Tavrin::FORUM_URL_menu},
        {ui.action_Get_More_Tavrin_Software_Mac, Tavrin::GET_MORE_SOFTWARE_URL_menu},
        {ui.actionAll_in_one_Mac_glimmerdeck_at_40_OFF, Tavrin::OFFERPAGE_URL_menu}};
    for (const auto& [action, key] : links) {
        // The key is copied into the lambda, as the table is gone when the click comes. The
        // manager is tested at the click, because it may still be null here.
        connect(action, &QAction::triggered, this, [this, key = key] {
            if (m_linksManager)
                m_linksManager->OpenUrl(key);
        });
    }
    connect(ui.leave_feedback_mac, &QAction::triggered, this, &MainForm::ShowFeedbackDialog);

    connect(ui.actionAdd_Video, &QAction::triggered, this, &MainForm::OnAddVideoClicked);
    connect(ui.actionAdd_Audio, &QAction::triggered, this, &MainForm::OnAddAudioClicked);
    connect(ui.actionAdd_Image, &QAction::triggered, this, &MainForm::OnAddImageClicked);
    connect(ui.actionAdd_Folder, &QAction::triggered, this, &MainForm::OnAddFolderClicked);
    connect(ui.actionAdd_DVD, &QAction::triggered, this, &MainForm::OnAddDVDClicked);
    connect(ui.actionFile_Information, &QAction::triggered, this, &MainForm::OnFileInfoClickedInMenu);
    connect(ui.actionDuplicate, &QAction::triggered, this, &MainForm::DuplicateRowsTriggered);
    connect(ui.actionRemove, &QAction::triggered, this, [this] {
        emit RemoveSelectedFilesClicked();
        auto& statistics = Tavrin::Converter::MainWindowStatisticsHandler::GetInstance();
        statistics.OnItemRemoved();
        // The signal is the same as in the context menu; only the reason given to the statistics
        // differs.
        statistics.SetReasonItemRemoved(Tavrin::Converter::MainWindowStatisticsHandler::Hotkey);
    });
    connect(ui.actionRemove_All, &QAction::triggered, this, [this] { emit RemoveAllFilesClicked(true); });
    connect(ui.actionConvert, &QAction::triggered, this, &MainForm::OnConvertStartClicked);
    connect(ui.actionStop, &QAction::triggered, this, &MainForm::OnConvertStopClicked);
    connect(ui.actionPause, &QAction::triggered, this, &MainForm::OnConvertPauseClicked);
    connect(ui.actionResume, &QAction::triggered, this, &MainForm::OnConvertResumeClicked);
    // Nothing can be paused at start, so Resume begins hidden.
    ui.actionResume->setVisible(false);
    connect(ui.actionPreferences, &QAction::triggered, this, &MainForm::OnShowPreferencesDialog);

    const std::pair<QAction*, WhenCompleteMode> modes[] = {
        {ui.actionDoNothing, DoNothing}, {ui.actionShutDown, ShutDown}, {ui.actionDoHybernate, Hibernate}};
    // Keep the order: nothing, shut down, hibernate. The aboutToShow handler below goes by
    // position, so for ShutDown it marks the entry at index 1 and clears the other two.
    const QList<QAction*> modeActions{ui.actionDoNothing, ui.actionShutDown, ui.actionDoHybernate};
    for (const auto& [action, mode] : modes) {
        // The handler holds its own copy of the list, which ends with this method otherwise.
        connect(action, &QAction::triggered, this, [this, modeActions, action = action, mode = mode] {
            CheckOnly(modeActions, action);
            emit WhenCompleteModeChanged(mode);
        });
    }
    // The mode may have been chosen in another menu since.
    connect(ui.menuWhen_complete, &QMenu::aboutToShow, this, [modeActions] {
        const WhenCompleteMode mode = CurrentWhenCompleteMode();
        for (int i = 0; i < modeActions.size(); ++i)
            modeActions[i]->setChecked((i == 0 && mode == DoNothing) || (i == 1 && mode == ShutDown) ||
                                       (i == 2 && mode == Hibernate));
    });

    connect(ui.actionMinimize, &QAction::triggered, this, &QWidget::showMinimized);
    connect(ui.actionZoom, &QAction::triggered, this,
            [this] { isMaximized() ? showNormal() : showMaximized(); });
    connect(ui.actionBring_all_to_Front, &QAction::triggered, this, &MainForm::BringToFront);
    // The three menus share one slot, which runs each time just before one of them opens.
    for (QMenu* menu : {ui.menuFile, ui.menuEdit, ui.menuConvert})
        connect(menu, &QMenu::aboutToShow, this, &MainForm::PrepareMenuToShow);
    // Visibility is decided at each opening, so a links manager set after InitMenu counts too. An
    // action added to the links table above must be listed here as well, or it stays visible
    // without an address.
    connect(ui.menuMacOSMenu, &QMenu::aboutToShow, this, [this] {
        for (const auto& [action, key] : std::initializer_list<std::pair<QAction*, Tavrin::URLKeys>>{
                 {m_ui->actionHelp_mac, Tavrin::HELP_URL_menu},
                 {m_ui->actionFAQ_mac, Tavrin::FAQ_URL_menu},
                 {m_ui->actionTavrin_Forum_mac, Tavrin::FORUM_URL_menu},
                 {m_ui->action_Get_More_Tavrin_Software_Mac, Tavrin::GET_MORE_SOFTWARE_URL_menu},
                 {m_ui->actionAll_in_one_Mac_glimmerdeck_at_40_OFF, Tavrin::OFFERPAGE_URL_menu},
                 {m_ui->actionContact_support_mac, Tavrin::CONTACT_SUPPORT_menu}})
            action->setVisible(IsConfigured(m_linksManager, key));
        m_ui->leave_feedback_mac->setVisible(HasSurveyAddress(m_linksManager));
    });
    // Hidden in both places: the application menu's entry is the one a user sees.
    const bool updatesDisabled = customization && customization->IsUpdatesDisabled();
    // Without a customization manager updates count as enabled.
    ui.actionCheck_For_Updates->setVisible(!updatesDisabled);
    ui.action_Check_For_Updates_mac->setVisible(!updatesDisabled);
    // Rotation and stabilisation have no editor page.
    for (QAction* action : {ui.actionRotate, ui.actionStabilization})
        action->setEnabled(false);
    // The title in the menu bar belongs to the menu's action, so that is what has to be hidden.
    ui.menuPlayback->menuAction()->setVisible(false);
    m_languageMenu->setIcon(Tavrin::CreateMenuIcon(kSettingsIcons, QStringLiteral("languages")));
    // addMenu() does not take ownership, so the same language menu can also be put into the
    // settings menu by InitSettingsMenu.
    ui.menuTools->addMenu(m_languageMenu);
    new Tavrin::GUI::IconHider(this, ui.menuTools, m_languageMenu);
    // The When complete button needs its menu before the settings menu is first opened.
    InitSettingsMenu();
}

void MainForm::OnAbout()
{
    // Both managers may be missing: the name then falls back to the application's own, and the
    // address stays empty.
    const auto customization = Tavrin::App::Application::GetCustomizationManager();
    const QString name = customization ? QString::fromStdString(customization->GetProductNameAbout())
                                       : QCoreApplication::applicationName();
    const QString address = m_linksManager ? m_linksManager->GetUrl(Tavrin::HOMEPAGE_URL_menuabout) : QString();
    Tavrin::AboutBoxDialog::ShowAbout(name, QString(), address, customization, m_linksManager,
                                      Tavrin::App::Application::GetLookAndFeel(), this);
}

void MainForm::ShowFeedbackDialog()
{
    // The click is counted first, whether or not there is a dialog to open.
    Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnSettings(
        Tavrin::Converter::MainWindowStatisticsHandler::SettingsLeaveFeedback);
    if (m_feedback)
        m_feedback->ExecFeedbackAndNPSDialog();
}

void MainForm::OnContactSupport()
{
    if (m_linksManager)
        m_linksManager->OpenUrl(Tavrin::CONTACT_SUPPORT_menu);
}

// Fills the submenu of the settings menu as well as the menu of the When complete button. Each
// call makes its own actions, parented to the given menu.
void MainForm::AddAfterConversionMenu(QMenu* menu)
{
    menu->setIcon(Tavrin::CreateMenuIcon(kSettingsIcons, QStringLiteral("after_conversion")));
    const std::tuple<const char*, const char*, WhenCompleteMode> entries[] = {
        {"Do nothing", "actionDoNothing", DoNothing},
        {"Hibernate", "actionDoHybernate", Hibernate},
        {"Shut down", "actionShutDown", ShutDown}};
    const WhenCompleteMode current = CurrentWhenCompleteMode();
    QList<QAction*> actions;
    for (const auto& [text, name, mode] : entries) {
        auto* action = new QAction(T(text), menu);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        // The mark comes from the application's mode at the time the menu is built.
        action->setChecked(mode == current);
        menu->addAction(action);
        actions << action;
    }
    // Connected in a second loop because each handler copies the whole list. A copy taken in the
    // first loop would lack later entries, and choosing "Do nothing" could not clear the mark on
    // "Shut down".
    for (int i = 0; i < actions.size(); ++i) {
        // Works because actions were appended in the order of the table, so index i means the same
        // entry in both.
        const WhenCompleteMode mode = std::get<2>(entries[i]);
        connect(actions[i], &QAction::triggered, this, [this, actions, action = actions[i], mode] {
            CheckOnly(actions, action);
            emit WhenCompleteModeChanged(mode);
        });
    }
    Tavrin::GUI::RoundWidgetCorners(menu);
}

void MainForm::AddVisitHomepageAction()
{
    // The handler below uses m_linksManager without a test and relies on this check, so a manager
    // must not be replaced by null while the entry exists.
    if (!IsConfigured(m_linksManager, Tavrin::HOMEPAGE_URL_menu))
        return;
    auto* action = new QAction(Tavrin::CreateMenuIcon(kSettingsIcons, QStringLiteral("visit_homepage")),
                               T("Visit Homepage"), m_settingsMenu);
    action->setObjectName(QStringLiteral("visitHomePageAction"));
    connect(action, &QAction::triggered, this, [this] { m_linksManager->OpenUrl(Tavrin::HOMEPAGE_URL_menu); });
    m_settingsMenu->addAction(action);
}

void MainForm::AddSocialNetworksMenu()
{
    const std::tuple<const char*, const char*, Tavrin::URLKeys> networks[] = {
        {"Tavrin on Vkontakte", "visitVkontakteAction", Tavrin::VKONTAKTE_URL_menu},
        {"Tavrin on Odnoklassniki", "visitOdnoklassnikiAction", Tavrin::ODNOKLASSNIKI_URL_menu},
        {"Tavrin on Facebook", "visitFacebookAction", Tavrin::FACEBOOK_URL_menu},
        {"Tavrin on Instagram", "visitInstagramAction", Tavrin::INSTAGRAM_URL_menu},
        {"Tavrin on Youtube", "visitYoutubeAction", Tavrin::YOU_TUBE_URL_menu}};
    // Created at the first network with a usable address. If it is still null after the loop there
    // was none, and no empty submenu is added.
    QMenu* menu = nullptr;
    for (const auto& [text, name, key] : networks) {
        if (!IsConfigured(m_linksManager, key))
            continue;
        if (!menu) {
            menu = new QMenu(T("Social Networks"), m_settingsMenu);
            menu->setObjectName(QStringLiteral("socialNetworksMenu"));
            menu->menuAction()->setObjectName(QStringLiteral("socialNetworksMenuAction"));
            menu->setIcon(Tavrin::CreateMenuIcon(kSettingsIcons, QStringLiteral("social")));
            Tavrin::GUI::RoundWidgetCorners(menu);
        }
        auto* action = new QAction(T(text), menu);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, key = key] { m_linksManager->OpenUrl(key); });
        menu->addAction(action);
    }
    if (!menu)
        return;
    m_settingsMenu->addMenu(menu);
    if (const auto customization = Tavrin::App::Application::GetCustomizationManager())
        customization->UpdateControls(menu);
}

// Rebuilds both the settings menu and the When complete menu from nothing. Entries appear in the
// order of the calls below.
void MainForm::InitSettingsMenu()
{
    // The form leaves the application menu untitled (a global menu bar names it); in the
    // window it needs the product's name, also after a retranslation.
    const auto product = Tavrin::App::Application::GetCustomizationManager();
    const QString productName = product ? QString::fromStdString(product->GetProductName()) : QString();
    m_ui->menuMacOSMenu->setTitle(productName.isEmpty() ? QCoreApplication::applicationName() : productName);
    m_settingsMenu->clear();
    // Deletes the entries of the last run, together with the title label, which belongs to its
    // widget action.
    m_whenCompleteMenu->clear();
    // clear() deletes the menu's own actions but not its submenus.
    for (QMenu* old : m_settingsMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The language menu is kept, as it is a member that is added again below and also hangs in
        // the Tools menu.
        if (old != m_languageMenu)
            delete old;
    }
    const auto customization = Tavrin::App::Application::GetCustomizationManager();
    // Creates an entry with an icon from the settings folder and appends it at the end.
    auto add = [this](const char* icon, const QString& text, const char* name) {
        auto* action = new QAction(Tavrin::CreateMenuIcon(kSettingsIcons, QLatin1String(icon)), text, m_settingsMenu);
        action->setObjectName(QLatin1String(name));
        m_settingsMenu->addAction(action);
        return action;
    };
    // Returns null when there is no usable address, so a caller that goes on to use the action
    // must test it. The cast gives both returns one type, which the lambda needs to deduce its
    // own.
    auto addLink = [this, &add](const char* icon, const QString& text, const char* name, Tavrin::URLKeys key) {
        if (!IsConfigured(m_linksManager, key))
            return static_cast<QAction*>(nullptr);
        QAction* action = add(icon, text, name);
        connect(action, &QAction::triggered, this, [this, key] { m_linksManager->OpenUrl(key); });
        return action;
    };
    auto separate = [this] {
        // No separator at the top or twice in a row when link entries were left out.
        const QList<QAction*> actions = m_settingsMenu->actions();
        // If both offer entries are left out, the second call finds the separator of the first at
        // the end and adds nothing.
        if (!actions.isEmpty() && !actions.back()->isSeparator())
            m_settingsMenu->addSeparator();
    };

    connect(add("settings", T("Preferences..."), "actionPreferences"), &QAction::triggered, this,
            &MainForm::OnShowPreferencesDialog);
    // Not made with add(), which takes its icons from the settings folder; this icon lies with
    // those for adding media.
    QAction* watchFolder = m_settingsMenu->addAction(Tavrin::CreateMenuIcon(kAddMediaIcons, QStringLiteral("add_folder")),
                                                     W("Watch Folder..."), this, &MainForm::WatchFolderSettingsClicked);
    watchFolder->setObjectName(QStringLiteral("actionWatchFolderSettings"));
    // clear() has deleted the action of an earlier run, so the member is set anew on each rebuild.
    // Do not keep copies of this pointer elsewhere.
    m_stopWatchingAction = m_settingsMenu->addAction(Tavrin::CreateMenuIcon(kAddMediaIcons, QStringLiteral("add_folder")),
                                                     W("Stop Watching"), this, &MainForm::StopWatchFolderClicked);
    m_stopWatchingAction->setObjectName(QStringLiteral("actionStopWatching"));
    // A rebuild during watching has to show the entry again, hence the mode is read here.
    m_stopWatchingAction->setVisible(m_watchFolderMode);
    m_languageMenu->setIcon(Tavrin::CreateMenuIcon(kSettingsIcons, QStringLiteral("languages")));
    // A menu without languages would open as an empty submenu, so it is left out.
    if (!m_languageMenu->isEmpty())
        m_settingsMenu->addMenu(m_languageMenu);
    // A direct child of the settings menu, so the loop above deletes it on the next rebuild.
    auto* afterConversion = new QMenu(T("When complete"), m_settingsMenu);
    afterConversion->setObjectName(QStringLiteral("afterConversionMenu"));
    afterConversion->menuAction()->setObjectName(QStringLiteral("afterConversionMenuAction"));
    AddAfterConversionMenu(afterConversion);
    m_settingsMenu->addMenu(afterConversion);
    separate();
    // The entry shows the text set here, which replaces the one passed to addLink at once.
    if (QAction* offer = addLink("offer_order", T("Switch to Tavrin Glimmerdeck and Save 30%!"), "actionOfferOrder",
                                 Tavrin::OFFERPAGE_URL_menu))
        offer->setText(T("All-in-one Mac glimmerdeck at 40% OFF!"));
    addLink("offer_order", T("Get More Tavrin Software"), "actionGetMoreSoftware", Tavrin::GET_MORE_SOFTWARE_URL_menu);
    separate();
    // Does not go through addLink, because the click is also reported to the statistics.
    if (IsConfigured(m_linksManager, Tavrin::HELP_URL_menu))
        connect(add("help", T("Help Topics"), "actionHelp"), &QAction::triggered, this, [this] {
            Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnSettings(
                Tavrin::Converter::MainWindowStatisticsHandler::SettingsUserManual);
            m_linksManager->OpenUrl(Tavrin::HELP_URL_menu);
        });
    addLink("faq", T("FAQ"), "actionFAQ", Tavrin::FAQ_URL_menu);
    if (IsConfigured(m_linksManager, Tavrin::CONTACT_SUPPORT_menu))
        connect(add("support", T("Contact support"), "actionContactSupport"), &QAction::triggered, this,
                &MainForm::OnContactSupport);
    // Feedback goes to the survey's address; without one the entry would answer nothing.
    if (HasSurveyAddress(m_linksManager))
        connect(add("feedback", T("Leave Feedback"), "actionLeaveFeedback"), &QAction::triggered, this,
                &MainForm::ShowFeedbackDialog);
    separate();
    // Without updates in this build the entry would do nothing.
    if (!(customization && customization->IsUpdatesDisabled()))
        connect(add("update", T("Check for Updates"), "actionCheckForUpdates"), &QAction::triggered, this,
                &MainForm::CheckForUpdatesRequested);
    AddVisitHomepageAction();
    AddSocialNetworksMenu();
    // Added without a condition, so the separator before this group does not end up last in the
    // menu.
    connect(add("about", T("About"), "actionAbout"), &QAction::triggered, this, &MainForm::OnAbout);
    // Runs when all entries are in, so that the customization reaches each of them.
    if (customization)
        customization->UpdateControls(m_settingsMenu);

    auto* title = new QLabel(T("When complete:"), m_whenCompleteMenu);
    title->setObjectName(QStringLiteral("title"));
    // A menu holds actions, not widgets, so the label needs a widget action to carry it; the
    // action takes ownership of the label.
    auto* titleAction = new QWidgetAction(m_whenCompleteMenu);
    titleAction->setDefaultWidget(title);
    m_whenCompleteMenu->addAction(titleAction);
    m_whenCompleteMenu->addSeparator();
    AddAfterConversionMenu(m_whenCompleteMenu);
    m_whenCompleteMenu->setObjectName(QStringLiteral("afterConversionMenu"));
    if (customization)
        customization->UpdateControls(m_whenCompleteMenu);
    m_ui->onFinishedConvertationMenu->setMenu(m_whenCompleteMenu);
    // A click on the button opens the menu at once, without a long press or a separate arrow.
    m_ui->onFinishedConvertationMenu->setPopupMode(QToolButton::InstantPopup);
}

// Builds a new menu each time, because its entries depend on the watch folder mode. On a first run
// with no menu yet, deleting null does nothing.
void MainForm::InitTrayMenu()
{
    delete m_trayMenu;
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("m_trayMenu"));
    const auto customization = Tavrin::App::Application::GetCustomizationManager();
    const QString product = customization ? QString::fromStdString(customization->GetProductNameWithOrganization())
                                          : QCoreApplication::applicationName();
    auto add = [this](const QString& text) {
        QAction* action = m_trayMenu->addAction(text);
        action->setShortcut(QKeySequence());
        return action;
    };
    connect(add(W("Show %1").arg(product)), &QAction::triggered, this, &MainForm::RestoreFromTray);
    if (IsConfigured(m_linksManager, Tavrin::HELP_URL_menu))
        connect(add(W("Help")), &QAction::triggered, this, [this] { m_linksManager->OpenUrl(Tavrin::HELP_URL_menu); });
    // The old action went with the old menu. The member stays null outside watch folder mode, so
    // users of it must test it.
    m_watchFolderTrayAction = nullptr;
    if (m_watchFolderMode) {
        m_watchFolderTrayAction = add(W("Open WatchFolder"));
        connect(m_watchFolderTrayAction, &QAction::triggered, this, &MainForm::OpenWatchFolder);
    }
    // Goes through close(), so the window's close event decides as it does for its close button.
    connect(add(W("Exit")), &QAction::triggered, this, &QWidget::close);
    // With the window in view and no folder watched, a progress of 45 keeps the icon, while 0 or
    // 100 lets it go. Hiding waits 100 ms instead of happening within the menu's own signal.
    connect(m_trayMenu, &QMenu::aboutToHide, this, [this] {
        // Only a leftover icon goes: while the window is hidden the icon is its way back.
        if (m_trayIcon.isVisible() && !m_watchFolderMode && isVisible() &&
            !(m_progress.percent > 0 && m_progress.percent < 100))
            QTimer::singleShot(100, &m_trayIcon, &QSystemTrayIcon::hide);
    });
    // Each rebuild leaves the menu disabled, so it has to be enabled again before its entries can
    // be used.
    m_trayMenu->setEnabled(false);
    m_trayIcon.setContextMenu(m_trayMenu);
    // Set only when there is none, so a rebuild does not overwrite an icon chosen meanwhile.
    if (m_trayIcon.icon().isNull())
        m_trayIcon.setIcon(QIcon(QStringLiteral(":/Icons/systray/large_icon.png")));
    if (customization)
        customization->UpdateControls(m_trayMenu);
}

void MainForm::InitAddMediaMenu()
{
    m_addMediaMenu->clear();
    // The DVD submenu of the last run is a child menu, which clear() leaves alive; without this
    // one more would pile up with each call.
    for (QMenu* old : m_addMediaMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    // The slot is a plain member pointer, so only MainForm methods without parameters can be given
    // here.
    auto add = [this](const char* icon, const char* text, const char* name, void (MainForm::*slot)()) {
        auto* action = new QAction(Tavrin::CreateMenuIcon(kAddMediaIcons, QLatin1String(icon)), T(text), m_addMediaMenu);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        m_addMediaMenu->addAction(action);
    };
    add("add_video", "Add Video", "addVideoAction", &MainForm::OnAddVideoClicked);
    add("add_audio", "Add Audio", "addAudioAction", &MainForm::OnAddAudioClicked);
    add("add_image", "Add Image", "addImagesAction", &MainForm::OnAddImageClicked);
    auto* dvd = new QMenu(T("Add DVD"), m_addMediaMenu);
    dvd->setObjectName(QStringLiteral("addDvdMenu"));
    dvd->menuAction()->setObjectName(QStringLiteral("addDvdMenuAction"));
    dvd->setIcon(Tavrin::CreateMenuIcon(kAddMediaIcons, QStringLiteral("add_dvd")));
    Tavrin::GUI::RoundWidgetCorners(dvd);
    // Discs are listed at this moment. One inserted later appears only after the submenu has been
    // filled again.
    AddDVDMenu(dvd);
    m_addMediaMenu->addMenu(dvd);
    m_addMediaMenu->addSeparator();
    const auto storage = Tavrin::Converter::FileStorageFactory::GetInstance().GetFileStorageController();
    // The separator is added together with the library entry, so two do not follow each other when
    // the library is not available.
    if (storage && storage->IsAvailable()) {
        add("add_files_storage", "Add files from the library", "addFilesStorageAction",
            &MainForm::OnAddFilesStorageClicked);
        m_addMediaMenu->addSeparator();
    }
    add("add_folder", "Add folder", "addFolderAction", &MainForm::OnAddFolderClicked);
    if (const auto customization = Tavrin::App::Application::GetCustomizationManager())
        customization->UpdateControls(m_addMediaMenu);
}

// Pairs each effect id with its action in the form. Rotation and stabilisation are missing here
// because InitMenu disables them for good.
void MainForm::UpdateEditActionsEnabled()
{
    const Ui_MainFormClass& ui = *m_ui;
    InitEditActions({{Tavrin::GUI_EFFECT_TRIM, ui.actionTrim},
                     {Tavrin::GUI_EFFECT_WATERMARK, ui.actionWatermark},
                     {Tavrin::GUI_EFFECT_CROP, ui.actionCrop},
                     {Tavrin::GUI_EFFECT_ADJUST_COLORS, ui.actionAdjustments},
                     {Tavrin::GUI_EFFECT_ADJUST_AUDIO, ui.actionAudio},
                     {Tavrin::GUI_EFFECT_SUBTITLES, ui.actionSubtitles},
                     {Tavrin::GUI_EFFECT_EFFECTS, ui.actionEffects}});
}

void MainForm::InitEditActions(const std::vector<std::pair<std::string, QAction*>>& actions)
{
    const auto item = m_model.GetItemByUid(m_currentItemUid);
    const auto* selection = m_ui->files->selectionModel();
    // Without an editor to open, the entries would do nothing.
    const bool editorPresent = isSignalConnected(QMetaMethod::fromSignal(&MainForm::ShowEditor));
    // All conditions are needed together; if one fails, the whole set is disabled and nothing is
    // connected yet.
    if (!editorPresent || m_model.GetItemCount() == 0 || !item || !selection || !selection->hasSelection()) {
        for (const auto& entry : actions)
            entry.second->setEnabled(false);
        return;
    }
    const Tavrin::EffectsAvailability available = item->GetEffectsAvailabilitySettings();
    for (const auto& [effectId, action] : actions) {
        // Video is the rule, with two exceptions: trimming also works on sound alone but not with
        // a picture preset, and the audio page needs sound. An item with only audio and no picture
        // preset gets Trim and Audio, and the rest stay disabled.
        bool enabled = available.hasVideo != 0;
        if (effectId == Tavrin::GUI_EFFECT_TRIM)
            enabled = (available.hasVideo || available.hasAudio) && !available.picturePreset;
        else if (effectId == Tavrin::GUI_EFFECT_ADJUST_AUDIO)
            enabled = available.hasAudio != 0;
        action->setEnabled(enabled);
        // This method can run many times for the same actions. The property marks those already
        // connected; without it three runs would make one click open the editor three times.
        if (!action->property("toolsMenuConnected").toBool()) {
            action->setProperty("toolsMenuConnected", true);
            connect(action, &QAction::triggered, this, [this, effectId = effectId] { ToolsMenuHandler(effectId); });
        }
    }
}

void MainForm::ToolsMenuHandler(const std::string& effectId)
{
    // Looked up again at the click, since the item may have gone since the action was enabled.
    const auto item = m_model.GetItemByUid(m_currentItemUid);
    if (!item)
        return;
    // The page is set before the signal, because a directly connected editor opens within the emit
    // and reads the item then.
    item->SetEditorPageId(effectId);
    emit ShowEditor();
    emit NeedToTrackToolsMenuClicked(effectId);
}
