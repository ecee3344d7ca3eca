/*
 * Keeps the main window's place on the screen, moves it in and out of the system tray and answers
 * its Qt events. SaveGeometry writes the placement to the settings, and RestoreGeometry brings it
 * back through SetMainFormGeometry. On the way to the tray the icon is shown before the window is
 * hidden, and both ways back out emit RestoredFromTray and then call Warning. m_watchFolderMode
 * affects the icon's tooltip and whether a finished conversion brings the window back. A language
 * change resets the texts, then rebuilds the menus and labels that are filled in from code.
 */
#include "src/Applications/Ostrane/MainForm.h"

#include "App/LookAndFeel/LookAndFeelHandler.h"

#include "App/Application.h"
#include "App/Lifetime/ILifetimeManager.h"
#include "App/Opengl/Opengl.h"
#include "App/Network/IInternetConnectionChecker.h"
#include "Gui/TimeEdit.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Settings/ISettingsManager.h"
#include "HelpSystem/Adapters/MainWindowTooltipPresenter.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorPopup.h"
#include "src/Applications/Ostrane/TavrinId/TavrinIdFactory.h"
#include "src/Applications/Ostrane/ToolTipWidget.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"
#include "src/Applications/Ostrane/WindowPlacement.h"
#include "Util/TurnBudget.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

// The stored geometry bytes only tell SetMainFormGeometry that a placement was saved: it tests
// them for being empty and takes the numbers from separate integer settings. With no settings
// manager both arrays are empty, so the form is placed as if nothing had been saved, and the
// toolbar and dock state is left alone.
void MainForm::RestoreGeometry()
{
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    const auto geometry = settings ? settings->GetByteArray(Tavrin::Settings::appWindowGeometry, {})
                                   : std::vector<unsigned char>{};
    SetMainFormGeometry(QByteArray(reinterpret_cast<const char*>(geometry.data()), static_cast<int>(geometry.size())));
    const auto state = settings ? settings->GetByteArray(Tavrin::Settings::appWindowState, {})
                                : std::vector<unsigned char>{};
    if (!state.empty())
        restoreState(QByteArray(reinterpret_cast<const char*>(state.data()), static_cast<int>(state.size())));
}

void MainForm::SetMainFormGeometry(const QByteArray& geometry)
{
    namespace S = Tavrin::Settings;
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    Tavrin::SavedPlacement saved;
    saved.saved = !geometry.isEmpty();
    if (saved.saved && settings) {
        saved.maximized = settings->GetBool(S::appWindowGeometryFixMax, S::appWindowGeometryFixMaxDefault);
        saved.rect = QRect(settings->GetInt(S::appWindowGeometryFixX, S::appWindowGeometryFixXDefault),
                           settings->GetInt(S::appWindowGeometryFixY, S::appWindowGeometryFixYDefault),
                           settings->GetInt(S::appWindowGeometryFixW, S::appWindowGeometryFixWDefault),
                           settings->GetInt(S::appWindowGeometryFixH, S::appWindowGeometryFixHDefault));
    }
    // windowHandle() is null until the native window exists, as it may be before the first show;
    // the primary screen stands in then. With no screen at all the geometry stays as it is.
    QScreen* screen = windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Full screen rectangles are collected here, while the area passed first to PlaceMainWindow is
    // the available one, without taskbars and docks.
    std::vector<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.push_back(s->geometry());
    const auto placement = Tavrin::PlaceMainWindow(screen->availableGeometry(),
                                                   style()->pixelMetric(QStyle::PM_TitleBarHeight), saved, screens);
    // Set before the size, because setGeometry is bounded by the minimum size in force at that
    // moment.
    setMinimumSize(placement.minimumSize);
    if (placement.maximize)
        showMaximized();
    else if (placement.adjustSizeOnly)
        adjustSize();
    else
        setGeometry(placement.rect);
}

void MainForm::SaveGeometry()
{
    namespace S = Tavrin::Settings;
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    if (!settings)
        return;
    const QByteArray g = saveGeometry();
    settings->SetByteArray(S::appWindowGeometry, std::vector<unsigned char>(g.begin(), g.end()));
    const QByteArray state = saveState();
    settings->SetByteArray(S::appWindowState, std::vector<unsigned char>(state.begin(), state.end()));
    // normalGeometry gives the unmaximized rectangle even while the window is maximized. A window
    // maximized from 1200x700 at 100,80 stores 100, 80, 1200 and 700 with the maximized flag true,
    // so its normal size is not lost. The frame is left out, which matches setGeometry on the way
    // back.
    const QRect normal = normalGeometry();
    settings->SetInt(S::appWindowGeometryFixX, normal.left());
    settings->SetInt(S::appWindowGeometryFixY, normal.top());
    settings->SetInt(S::appWindowGeometryFixW, normal.width());
    settings->SetInt(S::appWindowGeometryFixH, normal.height());
    settings->SetBool(S::appWindowGeometryFixMax, isMaximized());
}

void MainForm::SetPatentActivator(const Tavrin::Proc::IPatentActivator::Ptr& activator)
{
    m_patentActivator = activator;
}

void MainForm::BringToFront()
{
    if (m_trayIcon.isVisible() && !isVisible()) {
        RestoreFromTray();
    }
    // Only the minimized bit is removed, so a window that was minimized from the maximized state
    // comes back maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The flag is cleared before the signal is queued, so a second show does not emit it again.
    // The zero timer lets the current show event finish before the FirstShow slots run, and with
    // this form as its context it is dropped if the form is destroyed first.
    // OnAllTranscodingCompleted reads the same flag to recognize a window that was never shown.
    if (m_firstShowPending) {
        m_firstShowPending = false;
        QTimer::singleShot(0, this, [this] { emit FirstShow(); });
    }
    if (const auto customization = Tavrin::App::Application::GetCustomizationManager())
        customization->UpdateControls(window());
}

// ---- Tray -----------------------------------------------------------------------------

void MainForm::OnMinimizeToTray()
{
    // Without a tray the window would be lost: it stays where it is.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_backgroundModeHintTimer.stop();
    InitTrayMenu();
    // The icon has to be visible before UpdateSystrayIcon, which returns at once for a hidden
    // icon.
    m_trayIcon.show();
    UpdateSystrayIcon(m_progress.percent);
    hide();
}

void MainForm::RestoreFromTray()
{
    showNormal();
    emit RestoredFromTray();
    Warning();
    // The icon is hidden on a later pass of the event loop, so it is still visible when this
    // method returns, and a handler of the icon's own signal can finish first.
    QTimer::singleShot(0, &m_trayIcon, &QSystemTrayIcon::hide);
}

void MainForm::OnTrayiconActivated(QSystemTrayIcon::ActivationReason)
{
    // Runs for every activation reason. InitTrayMenu is called here, on each move to the tray and
    // on a language change, so it has to bear repeated calls.
    InitTrayMenu();
    if (m_trayMenu)
        m_trayMenu->setEnabled(true);
}

void MainForm::ShowTrayMessage(const QString& title, const QString& message)
{
    // With no visible icon the message is dropped, not kept for later. The last argument is the
    // display time in milliseconds, which the platform may treat as a hint.
    if (m_trayIcon.isVisible())
        m_trayIcon.showMessage(title, message, QSystemTrayIcon::Information, 10000);
}

void MainForm::UpdateSystrayIcon(int percent)
{
    if (!m_trayIcon.isVisible())
        return;
    QPixmap pixmap(QStringLiteral(":/Icons/systray/large_icon.png"));
    if (percent <= 99 && !pixmap.isNull()) {
        const int w = pixmap.width();
        const int h = pixmap.height();
        // The bar grows from the bottom edge and takes the middle 40% of the width. For a 64x64
        // icon at 25%, filled is 16, so the rectangle starts at y 48 and x 19.2 and is 25.6 wide.
        // From 100% on, the plain icon is used.
        const int filled = static_cast<int>(percent / 100.0 * h);
        QPainter painter(&pixmap);
        painter.setBrush(QBrush(QColor(QStringLiteral("#FFFF7F")), Qt::SolidPattern));
        painter.setPen(QColor(QStringLiteral("#804000")));
        painter.drawRect(QRectF(0.3 * w, h - filled, 0.4 * w, filled + 1));
    }
    m_trayIcon.setIcon(QIcon(pixmap));
    // In watch folder mode 0 and 100 count as idle and show the mode's name; at 40 the tooltip
    // reads "Total progress: 40%" in either mode.
    if (m_watchFolderMode && (percent == 0 || percent == 100))
        m_trayIcon.setToolTip(QCoreApplication::translate("Tavrin::MainForm", "Watch Folder"));
    else
        m_trayIcon.setToolTip(QCoreApplication::translate("Tavrin::MainForm", "Total progress: %1%").arg(percent));
}

void MainForm::OnAllTranscodingCompleted(bool success, const std::vector<Tavrin::ioPath>&)
{
    m_ui->files->clearSelection();
    // A window that was never shown (started for the watch folder) is not brought up here.
    if (isHidden() && !m_watchFolderMode && !m_firstShowPending) {
        // A failure, or an icon in the tray, brings the window up in full. A success with no tray
        // icon only puts it minimized on the taskbar.
        if (!success || m_trayIcon.isVisible())
            showNormal();
        else
            showMinimized();
        emit RestoredFromTray();
        Warning();
    }
    // Only an icon whose menu is disabled is removed here. OnTrayiconActivated enables the menu,
    // and while it stays enabled the icon is kept.
    if (m_trayIcon.isVisible() && !m_watchFolderMode && m_trayMenu && !m_trayMenu->isEnabled())
        m_trayIcon.hide();
}

void MainForm::OnWatchFolderEnabled(bool enabled)
{
    // The mode is not changed while the window is full screen. The window leaves that state first,
    // and the same call is repeated a second later with the same argument; until then
    // m_watchFolderMode keeps its old value. The timer deletes itself once it has fired.
    if (isFullScreen()) {
        showNormal();
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, timer, enabled] {
            timer->deleteLater();
            OnWatchFolderEnabled(enabled);
        });
        timer->start(1000);
        return;
    }
    m_watchFolderMode = enabled;
    if (m_watchFolderTrayAction)
        m_watchFolderTrayAction->setVisible(m_watchFolderMode);
    if (m_stopWatchingAction)
        m_stopWatchingAction->setVisible(m_watchFolderMode);
    if (!enabled) {
        // A window started hidden for the mode, with no tray icon to stand for it, comes back.
        if (isHidden() && !m_trayIcon.isVisible())
            ShowWithoutTray();
        return;
    }
    // A visible resume button means a paused conversion, which is continued. This has to come
    // before hide(), since isVisible() is false for a child of a hidden window.
    if (m_ui->resume->isVisible()) {
        m_ui->resume->hide();
        m_ui->pause->show();
        emit ConvertResumeClicked();
    }
    m_backgroundModeHintTimer.stop();
    InitTrayMenu();
    // Without a tray there is nowhere to hide the window: it stays in sight, where its
    // settings menu stops watching.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (isHidden())
            ShowWithoutTray();
        return;
    }
    m_trayIcon.show();
    UpdateSystrayIcon(m_progress.percent);
    hide();
    // The last call decides the look: with the mode on and percent 0 the tooltip becomes "Watch
    // Folder", whatever the progress was.
    UpdateSystrayIcon(0);
}

void MainForm::ShowWithoutTray()
{
    // The saved placement is applied before the show, so that a window that started hidden appears
    // in its stored place.
    RestoreGeometry();
    showNormal();
}

void MainForm::ShowTavrinId()
{
    const auto controller = Tavrin::Converter::TavrinIdFactory::GetInstance().GetTavrinIdController();
    QWidget* widget = controller ? controller->GetWidget() : nullptr;
    if (!widget)
        return;
    QToolButton* button = m_ui->tavrinIdButton;
    const QPoint g = button->mapToGlobal(button->pos());
    widget->move(g.x() - widget->width() - 100, g.y() + button->height() + 3);
    widget->show();
}

void MainForm::ChangeOpenglImplementation(bool software)
{
    // The argument only reaches the listeners of the signal. The implementation requested is
    // worked out from the current one: 1 gives 2, and any other value gives 1.
    emit NeedToTrackOpenGLChange(software);
    using Tavrin::App::OpenglSwitchHelper;
    OpenglSwitchHelper::requestImplementationSwitch(OpenglSwitchHelper::currentImplementation() == 1 ? 2 : 1);
    const auto app = Tavrin::App::Application::Instance();
    const auto checker = app ? app->get<Tavrin::App::IInternetConnectionChecker>() : nullptr;
    auto switcher = OpenglSwitchHelper::createSwitcher(checker, QApplication::activeWindow());
    // OnQuit is handed over as a callback, so a restart can ask the same questions as a close. The
    // restart is requested only if the confirmation returns true.
    if (!switcher->restartConfirmation([this] { return OnQuit(); }, 0, 2, nullptr))
        return;
    if (const auto lifetime = Tavrin::App::Application::GetLifetimeManager())
        lifetime->tryToRestart(Tavrin::App::WorkingMode::Restart, "", "");
}

void MainForm::UpdateWindowTitle()
{
    const auto customization = Tavrin::App::Application::GetCustomizationManager();
    const QString title = customization ? QString::fromStdString(customization->GetApplicationTitle()) : QString();
    // The comparison ends a loop: setWindowTitle raises WindowTitleChange, whose handler in
    // event() calls this method again, and the second call finds the title already equal. The same
    // path puts the customized title back when other code changes it. An empty title leaves the
    // current one alone.
    if (!title.isEmpty() && windowTitle() != title)
        setWindowTitle(title);
}

// ---- Events ---------------------------------------------------------------------------

bool MainForm::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        // The repaint after a pass of sliced work is paid from the budget of the passes.
        using Tavrin::Util::TurnBudget;
        const auto start = TurnBudget::ThreadCpuTime();
        const bool done = QMainWindow::event(event);
        TurnBudget::ChargeRepaint(TurnBudget::ThreadCpuTime() - start);
        return done;
    }
    switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        // Stored before the two updates, so that they run with the new state. A modal dialog
        // blocks the window, and closing it unblocks it.
        m_windowBlocked = event->type() == QEvent::WindowBlocked;
        UpdateInterfaceEnabled();
        UpdateActionsEnabled();
        break;
    case QEvent::WindowStateChange:
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->hide();
        m_ui->presetsPanel->SetState(windowState());
        m_ui->presetsPanel->RefreshPresetsList();
        m_losslessJoinHint->hide();
        m_backgroundModeHint->hide();
        if (m_hintPresenter && isMinimized())
            m_hintPresenter->OnMainWindowMinimized();
        break;
    case QEvent::Move:
        if (m_hintPresenter)
            m_hintPresenter->OnMainWindowMoved();
        break;
    case QEvent::Resize:
        if (m_qualityEditorPopup)
            m_qualityEditorPopup->hide();
        if (m_hintPresenter)
            m_hintPresenter->OnMainWindowResized();
        break;
    case QEvent::WindowTitleChange:
        UpdateWindowTitle();
        break;
    case QEvent::Wheel:
        // A focused time field takes the wheel wherever the pointer is over the form. Both
        // branches return true, so QMainWindow does not handle the event; an ignored one can still
        // pass to a parent.
        if (auto* timeEdit = qobject_cast<Tavrin::Gui::TimeEdit*>(QApplication::focusWidget())) {
            if (timeEdit->focusPolicy() == Qt::WheelFocus) {
                // A vertical wheel has no horizontal delta: the axis that turned decides.
                const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
                // A delta of (0, 120) steps up by one and (0, -120) down by one. The size of the
                // delta does not matter, only its sign.
                timeEdit->stepBy((delta.x() != 0 ? delta.x() : delta.y()) > 0 ? 1 : -1);
                event->accept();
            } else {
                event->ignore();
            }
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void MainForm::SetLookAndFeelHandler(Tavrin::App::LookAndFeelHandler* handler)
{
    // Kept as a plain pointer and used again at each language change, so the handler must outlive
    // the form or be replaced. The menu is rebuilt after the assignment, so that it is built with
    // the new handler in place.
    m_lookAndFeelHandler = handler;
    InitSettingsMenu();
}

void MainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_ui) {
        // Comes first, because it writes the form's own texts again and would overwrite whatever
        // the calls below put in. The m_ui test lets a language change that arrives before the
        // interface is built pass straight to QMainWindow.
        m_ui->retranslateUi(this);
        UpdateWindowTitle();
        m_progressToolTip = QCoreApplication::translate("Tavrin::MainForm", "%1%").arg(m_progress.percent);
        m_languageMenu->setTitle(QCoreApplication::translate("MainFormClass", "Language"));
        if (m_lookAndFeelHandler)
            m_lookAndFeelHandler->Refresh();
        UpdateDragFilesAreaText();
        InitTrayMenu();
        InitSettingsMenu();
        SetupLosslessJoinTooltip();
        SetupBackgroundModeToolTip();
        UpdateDialogTranslations();
        InitAddDestinationButton();
        // Retranslation empties the preset labels and the remaining time: they come back from
        // the current preset and the last progress.
        SetCurrentPreset(m_ui->presetsPanel->GetCurrentPresetItem());
        // isHidden() looks at the label's own flag, not at its parents, so the time is also
        // refreshed while the window is in the tray.
        if (!m_ui->remainingTimeLabel->isHidden())
            UpdateRemainingTime();
        UpdateDragFilesAreaText();
    }
    QMainWindow::changeEvent(event);
}
