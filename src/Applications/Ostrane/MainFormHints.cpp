/*
 * Prepares and shows the help within the window: the lossless merge and background mode hints, the
 * three onboarding tooltips and some button texts. ConfigureOnboardingTooltips builds
 * m_hintPresenter and m_tooltipInteractor, and has to run before ShowFirstOnboarding can show
 * something. PauseOnboarding sets a flag that holds the onboarding back and hides what is on view.
 * The background hint waits until a batch has enough time left, and then stops its timer.
 */
#include "src/Applications/Ostrane/MainForm.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Settings/ISettingsManager.h"
#include "Gui/AddDestinationButton.h"
#include "Gui/Details/DragAndDropArea.h"
#include "HelpSystem/Adapters/ArrowTooltipCompositePresenter.h"
#include "HelpSystem/Adapters/MainWindowTooltipPresenter.h"
#include "HelpSystem/Adapters/TooltipArrowPresenter.h"
#include "HelpSystem/Adapters/TooltipPresenter.h"
#include "HelpSystem/Details/FrameContentLimiter.h"
#include "HelpSystem/Details/TargetAdapter.h"
#include "HelpSystem/Details/TooltipFactory.h"
#include "HelpSystem/UseCases/TooltipInteractor.h"
#include "src/Applications/Ostrane/Feedback/FeedbackMediator.h"
#include "src/Applications/Ostrane/Presets/MinimizePanelButton.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"
#include "src/Applications/Ostrane/ToolTipWidget.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"

#include <QPushButton>

#include <glog/logging.h>

namespace {

// The English text is the key of the translation, so changing a single character of it, even a
// line break tag, loses the translations it had.
QString W(const char* text) { return QCoreApplication::translate("Tavrin::MainForm", text); }

// A batch with this much time still to go is worth sending to the background.
constexpr std::int64_t kBackgroundHintMinimumSeconds = 20;

}  // namespace

// Only fills in texts and options; nothing is shown here. Calling it again after a change of
// language fetches the texts anew.
void MainForm::SetupLosslessJoinTooltip()
{
    m_losslessJoinHint->SetMainWidgetName(QStringLiteral("joinToolTip"));
    m_losslessJoinHint->SetHeaderText(W("<b>Would you like to merge the added files?</b>"));
    m_losslessJoinHint->SetBodyText(
        W("The added clips have the same format and resolution.<br> You can merge them almost instantly and with no "
          "quality<br> loss. Simply select the \"Merge files\" option and choose a <br>format with the \"Quickpass\" "
          "badge."));
    m_losslessJoinHint->SetCheckBoxText(W("Don't show lossless merge tooltip again"));
    m_losslessJoinHint->m_settingsKey = "dont_show_file_merge_tooltip";
    m_losslessJoinHint->m_showOnce = true;
}

void MainForm::SetupBackgroundModeToolTip()
{
    m_backgroundModeHint->SetMainWidgetName(QStringLiteral("backgroundModeToolTip"));
    m_backgroundModeHint->SetHeaderText(W("<b>Background mode</b>"));
    m_backgroundModeHint->SetBodyText(
        W("Use the go to background feature to reduce the<br> consumption of your PC resources during conversion."));
    m_backgroundModeHint->SetCheckBoxText(W("Don't show background mode tooltip again"));
    // Differs from the merge hint's key, so the two hints do not share one setting.
    m_backgroundModeHint->m_settingsKey = "dont_show_background_mode_tooltip";
    m_backgroundModeHint->m_showOnce = true;
}

void MainForm::UpdateDialogTranslations()
{
    const auto customization = Tavrin::App::Application::GetCustomizationManager();
    // Both the dialog and the customization manager may be absent; the dialog's texts then stay as
    // they are.
    if (m_feedback && customization)
        m_feedback->Retranslate(QString::fromStdString(customization->GetProductName()),
                                QString::fromStdString(customization->GetApplicationBaseTitle()));
}

void MainForm::ConfigureOnboardingTooltips()
{
    namespace Help = Tavrin::HelpSystem;
    // One onboarding tooltip: the widget it points at, its texts and four numbers handed unchanged
    // to TargetAdapter.
    struct Step {
        QWidget* target;
        QString header;
        QString body;
        int reference[4];
    };
    // Plain texts: the onboarding is not retranslated.
    const Step steps[] = {
        {m_ui->dragFilesArea,
         QStringLiteral("Add files"),
         QStringLiteral("Drag and drop files to the working area of \u200B\u200Bthe program."),
         {518, 290, 1038, 636}},
        {m_ui->presetsPanel,
         QStringLiteral("Choose a format"),
         QStringLiteral("Click on the icon of the required format. If this format is not in the menu, use the search"),
         {0, 0, 0, 0}},
        {m_ui->start, QStringLiteral("Convert"), QStringLiteral("Click on the button to start converting"), {0, 0, 0, 0}},
    };
    const Help::Details::TooltipFactory factory;
    // One limiter is shared by all three steps, as they are bound to the same window.
    const auto limiter = std::make_shared<Help::Details::FrameContentLimiter>(this, 0, 30, 0, 30);
    const auto composite = std::make_shared<Help::Adapters::ArrowTooltipCompositePresenter>();
    m_hintPresenter = std::make_shared<Help::Adapters::MainWindowTooltipPresenter>(composite);
    // Numbers the steps in table order: the drop area is 0, the presets panel 1, the start button
    // 2. Moving a row in the table changes the number its tooltip is registered under.
    int targetType = 0;
    for (const Step& step : steps) {
        const int placement = 1;
        const int arrowOffset = 0;
        auto [tooltip, arrow] = factory.Create(step.target, placement, arrowOffset, step.header, step.body);
        const auto target = std::make_shared<Help::Details::TargetAdapter>(step.target, step.reference[0],
                                                                           step.reference[1], step.reference[2],
                                                                           step.reference[3]);
        m_hintPresenter->AddTooltipComponents(targetType++, target, limiter,
                                              std::make_shared<Help::Adapters::TooltipPresenter>(tooltip),
                                              std::make_shared<Help::Adapters::TooltipArrowPresenter>(arrow));
    }
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    // The interactor works with the same presenter that PauseOnboarding and OnFilesDropped use to
    // hide a tooltip.
    m_tooltipInteractor = std::make_shared<Help::UseCases::TooltipInteractor>(m_hintPresenter, settings);
    // Start-up has counted this launch already; without settings there is no onboarding.
    if (settings)
        m_tooltipInteractor->UpdateLaunchCount(
            Tavrin::Converter::AppLaunchCounter::Initialize(settings).GetTotalLaunchCount());
}

// Does nothing before ConfigureOnboardingTooltips has run or while the onboarding is paused.
void MainForm::ShowFirstOnboarding()
{
    if (m_tooltipInteractor && !m_onboardingPaused)
        m_tooltipInteractor->ShowAddFilesOnboardingTooltip();
}

void MainForm::PauseOnboarding(bool paused)
{
    // Lifting the pause shows nothing by itself; a later ShowFirstOnboarding or HandOnCollected
    // reaches the interactor again.
    m_onboardingPaused = paused;
    if (paused && m_hintPresenter)
        m_hintPresenter->HideTooltip();
}

// Can be called again and again while a batch runs: with 19 seconds left it returns and the timer
// goes on, with 20 it decides and stops the timer.
void MainForm::AvailabilityBackgroundModeToolTipT()
{
    // The whole remaining time decides, not its seconds within the minute: a batch with
    // minutes to go qualifies, one about to end does not. Unknown (-1) and 0 keep waiting.
    if (m_progress.remainingSeconds < kBackgroundHintMinimumSeconds)
        return;
    // Without a tray the button is hidden and there is no background to go to.
    if (!m_ui->minimizeToTray->isHidden())
        ShowBackgroundModeToolTip();
    // Stops whether or not the hint was shown, so one look at a long enough batch settles the
    // matter.
    m_backgroundModeHintTimer.stop();
}

void MainForm::ShowBackgroundModeToolTip()
{
    QPushButton* button = m_ui->minimizeToTray;
    m_backgroundModeHint->setEnabled(true);
    // Top right pixel of the button, to which the hint's lower right corner is fitted. A button 40
    // wide at screen point (500, 300) gives (539, 300), and a hint of 200 by 80 then goes to (339,
    // 220).
    const QPoint corner = button->mapToGlobal(QPoint(button->width() - 1, 0));
    m_backgroundModeHint->Show();
    // Moved after Show(), since the size of a widget may be settled only when it is shown.
    m_backgroundModeHint->move(corner.x() - m_backgroundModeHint->width(), corner.y() - m_backgroundModeHint->height());
}

void MainForm::InitAddDestinationButton()
{
    auto* button = m_ui->addDestinationButton;
    // These texts belong to the context of the form, MainFormClass. W() looks in Tavrin::MainForm
    // and would not find their translations.
    button->setText(QCoreApplication::translate("MainFormClass", "Save to..."));
    button->setToolTip(QCoreApplication::translate("MainFormClass", "Select path to save video, audio and image files."));
    button->Retranslate();
}

void MainForm::UpdateDragFilesAreaText()
{
    // Set in code through translate(), so it has to be called again after a change of language.
    m_ui->dragFilesArea->SetText(QCoreApplication::translate("MainFormClass", "Drag media files or folders here"));
}

// The panel is opened before the signal goes out, because a directly connected handler runs within
// the emit.
void MainForm::OnHelpButtonClicked()
{
    // The help window explains the presets panel too: it must be in view.
    if (m_minimizePanelButton && m_minimizePanelButton->isMinimized())
        m_minimizePanelButton->setIsMinimized(false);
    emit OpenHelpWindow();
}
