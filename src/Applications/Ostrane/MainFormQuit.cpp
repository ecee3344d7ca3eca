/*
 * Decides whether the main window may close and, once it may, brings the program down. A close
 * event goes straight to OnQuit, while CanQuit passes there only when the window is hidden; OnQuit
 * asks its questions, and a refusal keeps the program running. m_sessionEnding, set by CanQuit,
 * makes OnQuit skip the watch folder question and the survey. A failed file move is only noted at
 * first, and Warning reports it later.
 */
#include "src/Applications/Ostrane/MainForm.h"

#include "App/Application.h"
#include "App/Lifetime/ILifetimeManager.h"
#include "Transcoder/TranscoderModel.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/Application.h"
#include "src/Applications/Ostrane/CloseConformationDialog.h"
#include "src/Applications/Ostrane/Nags/NagController.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"

#include <QApplication>
#include <QCloseEvent>

namespace {
// Once quitting was approved, every later ask is answered at once.
bool g_quitApproved = false;
}  // namespace

bool MainForm::OnQuit()
{
    if (g_quitApproved)
        return true;
    const bool converting = (m_model.GetStatus() & 8) != 0;
    if (converting &&
        Tavrin::Util::AlertBox::Exec(
            Tavrin::Util::AlertBox::Question, QString(),
            QCoreApplication::translate("Tavrin::MainForm",
                                        "Conversion has not been completed. Are you sure you want to close the program?"),
            QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes) {
        // While this flag is set the watch folder question is skipped, so a refused session end
        // clears it; otherwise the next ordinary close would skip that question too.
        m_sessionEnding = false;
        return false;
    }
    auto* watchFolder = Tavrin::WatchFolder::WatchFolder::GetInstance();
    if (watchFolder->IsWatchFolderAvailable() && !m_watchFolderMode && !m_sessionEnding) {
        Tavrin::CloseConformationDialog dialog(this);
        dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
        // With DontShow set the dialog is not run and GetSelectedAction alone decides. Action 0
        // turns the close into a request for watch folder mode.
        if (!dialog.DontShow() && dialog.exec() != QDialog::Accepted)
            return false;
        if (dialog.GetSelectedAction() == 0) {
            emit EnableWatchFolder();
            return false;
        }
    }
    // Read again, since a conversion can end while the dialogs above are open.
    if ((m_model.GetStatus() & 8) != 0)
        emit NotifyOnQuit();
    // Must be set before quit runs: closeAllWindows can send this form a close event, which enters
    // OnQuit again and would repeat the questions and the statistics.
    g_quitApproved = true;
    Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().SendStatistics();
    const auto quit = [] {
        QApplication::closeAllWindows();
        if (const auto lifetime = Tavrin::App::Application::GetLifetimeManager())
            lifetime->tryToQuit();
    };
    // A survey answer being posted is let finish (it has a time-out) before the program ends.
    const auto* application = dynamic_cast<ConverterApplication*>(QCoreApplication::instance());
    const std::shared_ptr<NagController> survey = application ? application->m_nagController : nullptr;
    if (survey && !m_sessionEnding) {
        survey->ShowNPSInfoDialog(false);
        // The lambda captures nothing, so it can still run after OnQuit has returned. A result of
        // true means that quitting is approved, not that the program has ended.
        survey->WhenIdle(quit);
    } else {
        quit();
    }
    return true;
}

bool MainForm::CanQuit()
{
    m_sessionEnding = true;
    if (isVisible())
        return true;
    // Back from the tray (the watch folder hears of it), so the questions are seen.
    RestoreFromTray();
    return OnQuit();
}

void MainForm::OnFailToMoveFile() { m_failedToMoveFiles = true; }

void MainForm::Warning()
{
    if (!m_failedToMoveFiles)
        return;
    Tavrin::Util::AlertBox::Exec(
        Tavrin::Util::AlertBox::Error, QCoreApplication::translate("Tavrin::MainForm", "Warning"),
        QCoreApplication::translate("Tavrin::MainForm",
                                    "Watch Folder failed to move all files from watching dialog. Please, move them"),
        QMessageBox::Ok, this);
    m_failedToMoveFiles = false;
}

void MainForm::closeEvent(QCloseEvent* event)
{
    if (!OnQuit()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
