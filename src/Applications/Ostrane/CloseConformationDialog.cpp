/*
 * Asks whether closing the main window should quit or minimise to the watch folder, and remembers
 * the answer in the application settings. The stored choice is loaded on construction and narrowed
 * to quitting when no watch folder is configured. If there is nothing to ask, the dialog accepts
 * itself as soon as it is shown, so callers can run it the same way in either case.
 */
#include "src/Applications/Ostrane/CloseConformationDialog.h"

#include "App/Application.h"
#include "App/Settings/ISettingsManager.h"
#include "GuiUtil/WidgetUtils.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"
#include "ui_CloseConformationDialog.h"

#include <QPushButton>
#include <QTimer>

namespace Tavrin {
namespace {
bool WatchFolderConfigured() { return WatchFolder::WatchFolder::GetInstance()->IsWatchFolderConfigured(); }
}  // namespace

CloseConformationDialog::CloseConformationDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CloseConformationDialog>())
{
    m_ui->setupUi(this);
    Util::ApplyWidgetStyle(m_ui->buttonBox->button(QDialogButtonBox::Ok), QStringLiteral("activeButton"));
    Util::ApplyWidgetStyle(m_ui->buttonBox->button(QDialogButtonBox::Cancel), QStringLiteral("rejectButton"));
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &CloseConformationDialog::OnAccept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Done before the dialog is shown, because setWindowFlags hides a visible widget.
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    LoadSettings();
}

CloseConformationDialog::~CloseConformationDialog() = default;

void CloseConformationDialog::LoadSettings()
{
    if (const auto settings = App::Application::GetSettingsManager()) {
        const int action = settings->GetInt(Settings::selectedCloseAction, Settings::selectedCloseActionDefault);
        // The unsigned cast rejects both sides at once: 0 and 1 pass, 2 fails, and -1 turns into a
        // huge number and fails as well. A rejected value leaves m_selectedAction unchanged.
        if (static_cast<unsigned>(action) < 2)
            m_selectedAction = action;
        m_remember = settings->GetBool(Settings::dontShowCloseDialog, Settings::dontShowCloseDialogDefault);
    }
    // Overrides the stored choice for this dialog only; nothing is written back here.
    if (!WatchFolderConfigured()) {
        m_selectedAction = 1;
        m_ui->minimizeRadio->setEnabled(false);
    }
    // The choice shown is the one that will be taken.
    (m_selectedAction == 0 ? m_ui->minimizeRadio : m_ui->closeRadio)->setChecked(true);
    m_ui->dontShow->setChecked(m_remember);
}

// The watch folder is asked again on each call, so the answer follows a configuration change made
// after construction.
bool CloseConformationDialog::DontShow() const { return !WatchFolderConfigured() || m_remember; }

void CloseConformationDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (WatchFolderConfigured() && !m_remember)
        return;
    // Deferred to the event loop so that showing finishes first. It goes to QDialog::accept, not
    // OnAccept, so a choice forced to 1 does not replace the stored one.
    QTimer::singleShot(0, this, &QDialog::accept);
}

void CloseConformationDialog::OnAccept()
{
    // Members are updated before saving, so they hold the user's answer even when no settings
    // manager exists.
    m_remember = m_ui->dontShow->isChecked();
    if (m_ui->minimizeRadio->isChecked())
        m_selectedAction = 0;
    else if (m_ui->closeRadio->isChecked())
        m_selectedAction = 1;
    if (const auto settings = App::Application::GetSettingsManager()) {
        settings->SetInt(Settings::selectedCloseAction, m_selectedAction);
        settings->SetBool(Settings::dontShowCloseDialog, m_remember);
    }
    accept();
}

}  // namespace Tavrin
