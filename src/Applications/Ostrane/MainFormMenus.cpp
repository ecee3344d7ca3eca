#include "src/Applications/Ostrane/MainForm.h"

#include "Gui/IconButton.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {
QString T(const char* text) { return QCoreApplication::translate("MainFormClass", text); }
}  // namespace

void MainForm::InitMenu()
{
    Ui_MainFormClass& ui = *m_ui;
    // The application menu is the platform's; here Preferences sits under Settings and
    // Quit under File.
    ui.menuMacOSMenu->menuAction()->setVisible(false);
    ui.menuFile->addSeparator();
    ui.menuFile->addAction(ui.action_Quit_Tavrin_Ostrane);
    ui.action_Quit_Tavrin_Ostrane->setShortcut(QKeySequence::Quit);
    connect(ui.action_Quit_Tavrin_Ostrane, &QAction::triggered, this, [this] { OnQuit(); });

    connect(ui.actionAdd_Video, &QAction::triggered, this, &MainForm::OnAddVideoClicked);
    connect(ui.actionAdd_Audio, &QAction::triggered, this, &MainForm::OnAddAudioClicked);
    connect(ui.actionAdd_Image, &QAction::triggered, this, &MainForm::OnAddImageClicked);
    connect(ui.actionAdd_Folder, &QAction::triggered, this, &MainForm::OnAddFolderClicked);
    connect(ui.actionAdd_DVD, &QAction::triggered, this, &MainForm::OnAddDVDClicked);
    connect(ui.actionFile_Information, &QAction::triggered, this, &MainForm::OnFileInfoClickedInMenu);
    connect(ui.actionDuplicate, &QAction::triggered, this, &MainForm::DuplicateRowsTriggered);
    connect(ui.actionRemove, &QAction::triggered, this, &MainForm::RemoveSelectedFilesClicked);
    connect(ui.actionRemove_All, &QAction::triggered, this, [this] { emit RemoveAllFilesClicked(true); });
    connect(ui.actionConvert, &QAction::triggered, this, &MainForm::OnConvertStartClicked);
    connect(ui.actionStop, &QAction::triggered, this, &MainForm::OnConvertStopClicked);
    connect(ui.actionPause, &QAction::triggered, this, &MainForm::OnConvertPauseClicked);
    connect(ui.actionResume, &QAction::triggered, this, &MainForm::OnConvertResumeClicked);
    connect(ui.actionPreferences, &QAction::triggered, this, &MainForm::OnShowPreferencesDialog);
    connect(ui.actionMinimize, &QAction::triggered, this, &QWidget::showMinimized);
    connect(ui.actionZoom, &QAction::triggered, this,
            [this] { isMaximized() ? showNormal() : showMaximized(); });
    connect(ui.actionBring_all_to_Front, &QAction::triggered, this, &MainForm::BringToFront);
    for (QMenu* menu : {ui.menuFile, ui.menuEdit, ui.menuConvert})
        connect(menu, &QMenu::aboutToShow, this, &MainForm::PrepareMenuToShow);
    // Items' editors come with the player; until then the Edit entries stay off.
    for (QAction* action : {ui.actionTrim, ui.actionRotate, ui.actionStabilization, ui.actionWatermark, ui.actionCrop,
                            ui.actionAdjustments, ui.actionAudio, ui.actionSubtitles, ui.actionEffects})
        action->setEnabled(false);
    ui.menuPlayback->menuAction()->setVisible(false);
    InitWhenCompleteMenu();
}

void MainForm::InitWhenCompleteMenu()
{
    Ui_MainFormClass& ui = *m_ui;
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    const std::pair<QAction*, WhenCompleteMode> modes[] = {
        {ui.actionDoNothing, DoNothing}, {ui.actionShutDown, ShutDown}, {ui.actionDoHybernate, Hibernate}};
    m_whenCompleteMenu->clear();
    for (const auto& [action, mode] : modes) {
        group->addAction(action);
        m_whenCompleteMenu->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode = mode] { emit WhenCompleteModeChanged(mode); });
    }
    ui.onFinishedConvertationMenu->setMenu(m_whenCompleteMenu);
}

void MainForm::InitTrayMenu()
{
    if (!m_trayMenu) {
        m_trayMenu = new QMenu(this);
        m_trayMenu->setObjectName(QStringLiteral("m_trayMenu"));
        m_trayIcon.setContextMenu(m_trayMenu);
        m_trayIcon.setIcon(QIcon(QStringLiteral(":/Icons/systray/large_icon.png")));
    }
    m_trayMenu->clear();
    QAction* restore = m_trayMenu->addAction(QCoreApplication::translate("Tavrin::MainForm", "Restore"));
    connect(restore, &QAction::triggered, this, &MainForm::RestoreFromTray);
    m_watchFolderTrayAction = m_trayMenu->addAction(QCoreApplication::translate("Tavrin::MainForm", "Open WatchFolder"));
    m_watchFolderTrayAction->setVisible(m_watchFolderMode);
    connect(m_watchFolderTrayAction, &QAction::triggered, this, &MainForm::OpenWatchFolder);
    m_trayMenu->addSeparator();
    QAction* quit = m_trayMenu->addAction(T("Quit"));
    connect(quit, &QAction::triggered, this, [this] { OnQuit(); });
}

void MainForm::InitSettingsMenu()
{
    m_settingsMenu->clear();
    m_settingsMenu->addAction(m_ui->actionPreferences);
    m_settingsMenu->addAction(QCoreApplication::translate("Tavrin::MainForm", "Watch Folder..."), this,
                              &MainForm::WatchFolderSettingsClicked);
    if (!m_languageMenu->isEmpty())
        m_settingsMenu->addMenu(m_languageMenu);
}

void MainForm::InitAddMediaMenu()
{
    m_addMediaMenu->clear();
    Ui_MainFormClass& ui = *m_ui;
    for (QAction* action : {ui.actionAdd_Video, ui.actionAdd_Audio, ui.actionAdd_Image, ui.actionAdd_Folder})
        m_addMediaMenu->addAction(action);
    QMenu* dvd = m_addMediaMenu->addMenu(ui.actionAdd_DVD->text());
    dvd->setObjectName(QStringLiteral("addDVDMenu"));
    AddDVDMenu(dvd);
}

void MainForm::UpdateEditActionsEnabled() {}
