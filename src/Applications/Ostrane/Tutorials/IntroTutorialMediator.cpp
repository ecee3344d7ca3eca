/*
 * Runs the first-use help of the main window: the intro panel, a sample video for an empty list
 * and a one-time hint under the help button. The mediator connects window, panel and help signals
 * to Impl, which also receives model events through an adapter. Opening the help with an empty
 * list requests the sample; its arrival is recognised by path and its uid kept, so that it can be
 * removed once the user adds files. The hint is governed by m_hintPending and a stored flag, and
 * the panel by the state of the settings dialog.
 */
#include "src/Applications/Ostrane/Tutorials/IntroTutorialMediator.h"

#include "App/Application.h"
#include "App/Customization/ConfigFile.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Settings/ISettingsManager.h"
#include "Core/AppLocations.h"
#include "HelpSystem/TutorialComponent.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/ITranscoderModelEvent.h"
#include "Transcoder/TranscoderModel.h"
#include "Transcoder/TranscoderModelEventGUIAdapter.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/SettingsDialog.h"
#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"
#include "src/Applications/Ostrane/Tutorials/IntroTutorialPanel.h"
#include "src/Applications/Ostrane/Tutorials/MainFormHelpTooltip.h"
#include "src/Applications/Ostrane/Utils/LogicError.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <glog/logging.h>

#include <utility>

namespace Tavrin::Converter {

namespace {

const std::string kHintShownKey = "helpButtonTooltipShown";
// Applies to the hint shown when files are added: the third launch gives none, the fourth can. The
// end of a batch or the closing of the help window shows it without asking for the launch count.
constexpr std::uint64_t kHintFromLaunch = 4;
// The panel may be closed once this many days have passed: not at 7, but at 8.
constexpr int kClosePanelFromDay = 8;

// Without a settings manager the count is 0, which stays below kHintFromLaunch.
std::uint64_t ProcessLaunchCount()
{
    const auto settings = App::Application::GetSettingsManager();
    return settings ? AppLaunchCounter::Initialize(settings).GetTotalLaunchCount() : 0;
}

}  // namespace

// Holds the state and logic behind the mediator. The window, model, dialog and settings are
// references it does not own, so they must outlive it.
class IntroTutorialMediator::Impl : public ITranscoderModelEvent {
public:
    // An empty launchCount is replaced by ProcessLaunchCount. The constructor throws if the panel
    // or the help button is missing, and does so before registering with the model, so no handler
    // is left behind.
    Impl(IntroTutorialMediator& owner, MainForm& mainForm, TranscoderModel& model, SettingsDialog& settingsDialog,
         App::ICustomizationManager& customization, App::ISettingsManager& settings,
         HelpSystem::TutorialComponent& rootTutorial, LaunchCount launchCount)
        : m_owner(owner),
          m_mainForm(mainForm),
          m_model(model),
          m_settingsDialog(settingsDialog),
          m_customization(customization),
          m_settings(settings),
          m_rootTutorial(rootTutorial),
          m_launchCount(launchCount ? std::move(launchCount) : LaunchCount(ProcessLaunchCount)),
          m_adapter(*this)
    {
        // Both widgets are looked up by object name, so renaming them in the form makes this
        // constructor throw.
        m_panel = m_mainForm.findChild<IntroTutorialPanel*>(QStringLiteral("tutorialPanel"));
        if (!m_panel)
            TAVRIN_THROW_LOGIC_ERROR("Tutorial panel is missing!");
        m_helpButton = m_mainForm.findChild<QAbstractButton*>(QStringLiteral("helpButton"));
        if (!m_helpButton)
            TAVRIN_THROW_LOGIC_ERROR("Help button is missing!");
        m_hint = new MainFormHelpTooltip(m_mainForm.centralWidget());
        // The stored flag keeps a hint shown in an earlier run from coming back.
        m_hintPending = !m_settings.GetBool(kHintShownKey, false);
        m_hint->hide();
        const auto* application = App::Application::Instance();
        m_panel->SetClosePanelAllowed(application && application->GetDaysPassed() >= kClosePanelFromDay);
        UpdatePanel();
        // Registered last, when the widgets that the event handlers use have been found.
        m_model.RegisterEventHandler(&m_adapter);
    }

    ~Impl() override
    {
        // Unregistered first, so that the model holds no pointer to the adapter when the members
        // are destroyed.
        m_model.UnregisterEventHandler(&m_adapter);
        m_statistics.reset();
        // The hint is this tutorial's, though the window holds it.
        delete m_hint.data();
    }

    IntroTutorialPanel* Panel() const { return m_panel; }
    QAbstractButton* HelpButton() const { return m_helpButton; }
    MainForm& Window() const { return m_mainForm; }
    HelpSystem::TutorialComponent& Root() const { return m_rootTutorial; }
    void SetStatistics(const std::shared_ptr<StatisticsHandler>& handler) { m_statistics = handler; }
    bool IsSampleAdded() const { return m_sampleUid != 0; }

    // If expanding the help window raises ExpandedChanged, OnHelpWindowExpanded() may find the
    // list still empty; m_addingSample then prevents a second request for the sample.
    void StartTutorial()
    {
        if (m_model.GetItemCount() == 0)
            AddTutorialVideo();
        m_hint->hide();
        m_rootTutorial.SetExpanded(true);
        if (m_statistics)
            m_statistics->TrackHelpWindowOpened(StatisticsHandler::TutorialOpenSource::StartButton);
    }

    // Changes both the stored settings and the open dialog. The dialog must be updated before
    // UpdatePanel(), which reads its state and not the stored one.
    void ClosePanel()
    {
        m_settings.SetBool(Settings::showIntroTutorial, false);
        m_settings.SetBool(Settings::showSettingsIntroTutorialCheckbox, false);
        m_settingsDialog.SetShowIntroTutorial(false);
        m_settingsDialog.SetShowIntroTutorialSettingsVisible(false);
        UpdatePanel();
    }

    void UpdatePanel() { m_panel->setVisible(m_settingsDialog.GetShowIntroTutorial()); }

    void OnHelpWindowExpanded(bool expanded)
    {
        // The tour's cards are not to be covered by the first-run tips.
        m_mainForm.PauseOnboarding(expanded);
        // Opening the help by any route offers the sample if the list is empty. Closing it shows
        // the hint if that is still pending, whatever the launch count.
        if (expanded) {
            m_hint->hide();
            if (m_model.GetItemCount() == 0)
                AddTutorialVideo();
        } else if (m_hintPending) {
            ShowHelpButtonTooltip();
        }
    }

    // The user knows where help is: no hint for the rest of this run.
    void OnHelpButtonClicked() { m_hintPending = false; }

    void PlaceHint()
    {
        // The hint lives in the central widget; on this platform the menu bar sits above
        // it inside the window, so the button is mapped into the hint's own parent.
        const QPoint p = m_helpButton->mapTo(m_hint->parentWidget(), QPoint(0, 0));
        // Right edges are aligned and the hint hangs below the button: for a button at (700, 10)
        // sized 30 by 30 and a hint 200 wide, the hint goes to x = 700 + 30 - 200 = 530, y = 40.
        m_hint->move(p.x() + m_helpButton->width() - m_hint->width(), p.y() + m_helpButton->height());
    }

    bool IsHintVisible() const { return m_hint->isVisible(); }

    // ITranscoderModelEvent, on the GUI thread through the adapter.
    // A batch starting takes the hint away, as it closes the help window: it sat over the
    // first row's status while that row converted.
    void OnModelStatusChanged(std::uint32_t status) override
    {
        // The status is a set of flags, so the converting bit is tested whatever other bits are
        // set.
        if (status & TranscoderModel::StatusConverting)
            m_hint->hide();
    }
    void OnItemAdded(std::uint32_t uid) override
    {
        // Only an item that was asked for and has the sample's path counts as the sample. Anything
        // else is treated as the user's file, even while the sample is still awaited.
        if (m_addingSample && IsSample(uid)) {
            m_sampleUid = uid;
            m_addingSample = false;
            return;
        }
        OnUserFilesAdded();
    }
    // A list of items is taken as the user's files without looking for the sample in it.
    void OnItemListAdded(const std::vector<std::uint32_t>&) override { OnUserFilesAdded(); }
    void OnItemChanged(std::uint32_t) override {}
    void OnItemRemoved(std::uint32_t) override {}
    // Completed and aborted batches are handled alike; the arguments are not used.
    void OnAllTranscodingCompleted(bool, const std::vector<ioPath>&) override { OnBatchEnded(); }
    void OnAllTranscodingAborted(const std::vector<ioPath>&) override { OnBatchEnded(); }

private:
    void ShowHelpButtonTooltip()
    {
        m_hint->show();
        m_hint->raise();
        // The size must be settled before PlaceHint(), which computes the position from the hint's
        // width.
        m_hint->adjustSize();
        m_hint->setFocus(Qt::PopupFocusReason);
        if (m_hint->isVisible())
            PlaceHint();
        // The member ends the hint for this run, the stored flag for later ones.
        m_hintPending = false;
        m_settings.SetBool(kHintShownKey, true);
    }

    void OnUserFilesAdded()
    {
        // The launch count is asked for only while the hint is pending.
        if (m_hintPending && m_launchCount() >= kHintFromLaunch && m_mainForm.isVisible())
            ShowHelpButtonTooltip();
        // The uid is set to 0 before the signal goes out, so files added while it is handled, or
        // later, do not request the removal again.
        if (m_sampleUid != 0)
            emit m_owner.RemoveItemRequested(std::exchange(m_sampleUid, 0));
    }

    void OnBatchEnded()
    {
        if (m_hintPending && m_mainForm.isVisible())
            ShowHelpButtonTooltip();
        // The panel is brought up by a batch's end just once: the flag stored at the end of this
        // method makes later batches return here.
        if (m_settings.GetBool(Settings::isTutorialPanelShowed, Settings::isTutorialPanelShowedDefault))
            return;
        // The dialog is set before UpdatePanel(), which takes the panel's visibility from it.
        m_settingsDialog.SetShowIntroTutorialSettingsVisible(true);
        m_settingsDialog.SetShowIntroTutorial(true);
        m_settings.SetBool(Settings::showIntroTutorial, true);
        UpdatePanel();
        m_settings.SetBool(Settings::isTutorialPanelShowed, true);
    }

    QString SamplePath() const
    {
        const std::string name = m_customization.GetReader().GetString("TUTORIAL_VIDEO_NAME");
        // An empty name must stop here, since joining it to the base folder would yield the folder
        // itself. The caller treats the empty result as no sample.
        if (name.empty())
            return {};
        const ioPath path = Core::AppLocations::GetLocations().GetBaseFolder() / name;
        return QDir::toNativeSeparators(QFileInfo(path.toQString()).absoluteFilePath());
    }

    void AddTutorialVideo()
    {
        // Already asked for: its item is on the way.
        if (m_addingSample)
            return;
        const QString path = SamplePath();
        // Returning before m_addingSample is set leaves a later call free to try again.
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            LOG(WARNING) << "Couldn't find tutorial video! " << m_customization.GetReader().GetString("TUTORIAL_VIDEO_NAME");
            return;
        }
        // Path and flag must be in place before the signal, because OnItemAdded() relies on both
        // and may run before the emit returns.
        m_samplePath = path;
        m_addingSample = true;
        emit m_mainForm.AddItem(ioPath::from(path));
    }

    // The sample is told by its path, so a file of the user's added at the same moment is
    // never taken for it (and later removed).
    bool IsSample(std::uint32_t uid) const
    {
        // The item can be null if the uid is no longer known. Both paths are made absolute so that
        // they are compared in the same form.
        const auto item = m_model.GetItemByUid(uid);
        return item && QFileInfo(item->GetSourcePath().toQString()).absoluteFilePath() ==
                           QFileInfo(m_samplePath).absoluteFilePath();
    }

    IntroTutorialMediator& m_owner;
    MainForm& m_mainForm;
    TranscoderModel& m_model;
    SettingsDialog& m_settingsDialog;
    App::ICustomizationManager& m_customization;
    App::ISettingsManager& m_settings;
    HelpSystem::TutorialComponent& m_rootTutorial;
    LaunchCount m_launchCount;
    IntroTutorialPanel* m_panel = nullptr;
    QAbstractButton* m_helpButton = nullptr;
    // The window may delete the hint first; the QPointer is then null and the delete in the
    // destructor does nothing.
    QPointer<MainFormHelpTooltip> m_hint;
    TranscoderModelEventGUIAdapter m_adapter;
    std::shared_ptr<StatisticsHandler> m_statistics;
    bool m_hintPending = true;
    // True from the request for the sample until its item arrives.
    bool m_addingSample = false;
    // 0 means that no sample is in the list.
    std::uint32_t m_sampleUid = 0;
    QString m_samplePath;
};

IntroTutorialMediator::IntroTutorialMediator(MainForm& mainForm, TranscoderModel& model, SettingsDialog& settingsDialog,
                                             App::ICustomizationManager& customization, App::ISettingsManager& settings,
                                             HelpSystem::TutorialComponent& rootTutorial, LaunchCount launchCount)
    : m_impl(std::make_unique<Impl>(*this, mainForm, model, settingsDialog, customization, settings, rootTutorial,
                                    std::move(launchCount)))
{
    // The connections use the mediator as context, so Qt drops them when it is destroyed. m_impl
    // must exist by now, as it supplies the panel and the button.
    connect(m_impl->Panel(), &IntroTutorialPanel::StartTutorial, this, [this] { m_impl->StartTutorial(); });
    connect(m_impl->Panel(), &IntroTutorialPanel::Close, this, [this] { m_impl->ClosePanel(); });
    connect(&mainForm, &MainForm::SettingsChanged, this, [this] { m_impl->UpdatePanel(); });
    connect(&rootTutorial, &HelpSystem::TutorialComponent::ExpandedChanged, this,
            [this](bool expanded) { m_impl->OnHelpWindowExpanded(expanded); });
    connect(m_impl->HelpButton(), &QAbstractButton::clicked, this, [this] { m_impl->OnHelpButtonClicked(); });
    // The filter watches for resizes of the window, which move the help button away from a visible
    // hint.
    mainForm.installEventFilter(this);
}

IntroTutorialMediator::~IntroTutorialMediator()
{
    // The window outlives its tutorials.
    m_impl->Window().removeEventFilter(this);
}

void IntroTutorialMediator::SetStatisticHandler(const std::shared_ptr<StatisticsHandler>& handler)
{
    m_impl->SetStatistics(handler);
}

bool IntroTutorialMediator::IsTutorialItemAdded() const { return m_impl->IsSampleAdded(); }

bool IntroTutorialMediator::eventFilter(QObject* watched, QEvent* event)
{
    // Placed once the window's layout has moved the help button to its new place.
    if (event->type() == QEvent::Resize && watched == &m_impl->Window() && m_impl->IsHintVisible())
        QTimer::singleShot(0, this, [this] {
            // Checked again because the hint may have been hidden between the resize and this
            // deferred call.
            if (m_impl->IsHintVisible())
                m_impl->PlaceHint();
        });
    // The resize is only observed: the base class returns false, so the window still handles the
    // event.
    return QObject::eventFilter(watched, event);
}

}  // namespace Tavrin::Converter
