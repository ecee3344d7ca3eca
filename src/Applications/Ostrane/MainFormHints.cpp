#include "src/Applications/Ostrane/MainForm.h"

#include "Gui/AddDestinationButton.h"
#include "Gui/Details/DragAndDropArea.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"

void MainForm::SetupLosslessJoinTooltip() {}

void MainForm::SetupBackgroundModeToolTip() {}

void MainForm::UpdateDialogTranslations() {}

void MainForm::ConfigureOnboardingTooltips() {}

void MainForm::ShowFirstOnboarding() {}

void MainForm::AvailabilityBackgroundModeToolTipT() { m_backgroundModeHintTimer.stop(); }

void MainForm::InitAddDestinationButton()
{
    auto* button = m_ui->addDestinationButton;
    button->setText(QCoreApplication::translate("MainFormClass", "Save to..."));
    button->setToolTip(QCoreApplication::translate("MainFormClass", "Select path to save video, audio and image files."));
    button->Retranslate();
}

void MainForm::UpdateDragFilesAreaText()
{
    m_ui->dragFilesArea->SetText(QCoreApplication::translate("MainFormClass", "Drag media files or folders here"));
}

void MainForm::OnHelpButtonClicked() { emit OpenHelpWindow(); }
