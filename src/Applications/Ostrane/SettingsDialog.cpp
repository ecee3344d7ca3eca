/*
 * Loads the stored settings into member copies and widgets, lets the user change those, and writes
 * them back when OK is pressed. Most slots touch only a copy, so leaving without OK drops the
 * edits, although loading itself already stores a few values about downloads and the tutorial. The
 * acceleration boxes have no such copies: on OK their ticks become per-codec switches in the
 * encoder and decoder policies, which are then saved and installed. UpdateSettings does the
 * loading, and the constructor runs it once before the dialog can be used.
 */
#include "src/Applications/Ostrane/SettingsDialog.h"

#include "App/AccelerationHelper/AccelerationHelper.h"
#include "App/CodecPolicy/CodecPolicyController.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/Settings/ISettingsManager.h"
#include "Conf/IFormatCodecVideo.h"
#include "Core/Exception.h"
#include "Gui/MComboBox.h"
#include "Gui/StyleHelpers.h"
#include "GuiUtil/WidgetUtils.h"
#include "HelpSystem/Entity/Settings.h"
#include "Shared/ImplNames.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/MediaListResources.h"
#include "ui_SettingsDialog.h"

#include <QEvent>
#include <QIcon>
#include <QPushButton>
#include <QSignalMapper>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include <boost/exception/enable_error_info.hpp>
#include <boost/throw_exception.hpp>

#include <mutex>
#include <stdexcept>

// The dialog's icons are resources of a static library: register them before the style
// sheet refers to them.
static void InitPreferencesResources()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside Tavrin.
    // The flag limits the registration to one run, however many dialogs are created.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(Preferences); });
    Tavrin::InitMediaListResources();
}

namespace Tavrin {

namespace {

namespace Names = Proc::ImplNames;

// A missing policy disables nothing, so its codecs count as enabled.
bool IsDisabled(const Proc::IPolicyEx::Ptr& policy, const std::string& codec, const std::string& impl)
{
    return policy && !policy->IsImplementationEnabled(codec, impl);
}

// Takes the inverse of what the policy stores, to pair with IsDisabled, and does nothing without a
// policy.
void SetDisabled(const Proc::IPolicyEx::Ptr& policy, const std::string& codec, const std::string& impl, bool disabled)
{
    if (policy)
        policy->SetImplementationEnabled(codec, impl, !disabled);
}

// An empty set gives None; without that test 0 of 0 would pass for All. 3 of 5 is Partial and 5 of
// 5 is All.
Core::SelectionState StateOfCount(std::size_t enabled, std::size_t total)
{
    if (total == 0 || enabled == 0)
        return Core::SelectionStateNone;
    return enabled == total ? Core::SelectionStateAll : Core::SelectionStatePartial;
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent) : SettingsDialog(parent, SettingsDialogServices::FromApplication()) {}

// Both settings managers are required, as later code uses them without a test, so a missing one
// throws before any widget is built. The other services may be absent and are tested where they
// are used, except that OK needs both codec policies.
SettingsDialog::SettingsDialog(QWidget* parent, SettingsDialogServices services)
    : QDialog(parent), m_ui(std::make_unique<Ui_SettingsDialog>()), m_services(std::move(services))
{
    if (!m_services.application || !m_services.product)
        throw std::logic_error("Not initialized source manager");
    InitPreferencesResources();
    m_ui->setupUi(this);
    // A widget does not take ownership of its style, so the dialog is made the parent to have it
    // deleted. If the style cannot be created, the current one stays.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        fusion->setParent(this);
        setStyle(fusion);
    }
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    GUI::FixComboBox(m_ui->languageComboBox);
    GUI::RoundWidgetCorners(m_ui->languageComboBox, 4);
    QPushButton* info = m_ui->lowVolumeInfo;
    // A click shows the same tooltip that hovering does, placed at the button's top left corner.
    connect(info, &QPushButton::clicked, this,
            [info] { QToolTip::showText(info->mapToGlobal(QPoint(0, 0)), info->toolTip(), info); });

    m_tristateMapper = new QSignalMapper(this);
    for (QCheckBox* box : {m_ui->intelHWConversionCheckBox, m_ui->intelSWConversionCheckBox,
                           m_ui->amdConversionCheckBox, m_ui->nvidiaConversionCheckBox}) {
        // Each box is mapped to itself, so one slot learns which box has changed.
        m_tristateMapper->setMapping(box, box);
        connect(box, &QCheckBox::stateChanged, m_tristateMapper, qOverload<>(&QSignalMapper::map));
    }
    connect(m_tristateMapper, &QSignalMapper::mappedWidget, this, &SettingsDialog::DisableTristateForCheckBox);
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, this, &SettingsDialog::OnCurrentIndexChanged);

    UpdateSettings(General);
    FixMacTabStretch();
    Util::ApplyWidgetStyle(m_ui->lowVolumeInfo, QStringLiteral("helpButton"), "styleHint");
}

SettingsDialog::~SettingsDialog() = default;

// Reads the settings again and overwrites the copies and widgets, so edits not yet confirmed are
// lost if it is called on an open dialog. The copies must be read before the widgets are set from
// them.
void SettingsDialog::UpdateSettings(Tab tab)
{
    // The style sheet gives the link style; the links below are built with it.
    ensurePolished();
    // The enum value serves as the page index for Convert and Acceleration; another tab opens page
    // 0.
    m_ui->tabWidget->setCurrentIndex(tab == Convert || tab == Acceleration ? static_cast<int>(tab) : 0);
    const auto settings = m_services.application;
    // From here on only a change made by the user counts as a choice of the close action.
    m_closeChoiceChanged = false;

    m_ui->label->hide();
    m_ui->multicoreCheckBox->hide();
    m_ui->multicoreLabel->hide();
    m_ui->deinterlaceFrame->hide();
    m_ui->lineSecond->hide();
    SetItemsVisibilityForMac();
    m_ui->softwareOpenglFrame->hide();

    GetCurrentSettings(settings);
    FillLanguages();
    ConfigureUiComponents();
    RefreshAcceleration();
    m_ui->losslessConversionLinkLabel->setText(MakeLink(LOSSLESS_ENCODING_MORE_URL_settings, tr("Learn more")));

    m_ui->deinterlaceOptionsFrame->setEnabled(m_autoDeinterlace);
    m_ui->automaticDeinterlaceCheckbox->setChecked(m_autoDeinterlace);
    // A stored method that is neither of the two leaves the radio buttons as they are.
    if (m_deinterlaceMethod == Settings::deinterlaceMethodStandard)
        m_ui->standardDeinterlace->setChecked(true);
    else if (m_deinterlaceMethod == Settings::deinterlaceMethodDoubleFps)
        m_ui->doubleFpsDeinterlace->setChecked(true);

    m_ui->autoDownloadUpdateCheckBox->setChecked(m_autoDownload);
    m_ui->autoUpdateCheckBox->setChecked(m_autoUpdate);
    m_ui->statisticsCheckBox->setChecked(m_statistics);
    m_ui->autoDetectCheckBox->setChecked(m_deviceAutoDetect);
    m_ui->extendedLogsEnabledCheckBox->setChecked(m_extendedLogs);
    // SetItemsVisibilityForMac has hidden this frame, so this line must come later to show it when
    // the agent is available.
    m_ui->autoStartAgentEnabledFrame->setVisible(m_agentAvailable);
    m_ui->autoStartAgentEnabledCheckBox->setChecked(m_agentAtStartup);
    // With updates off in this build there is nothing to download in the background.
    const bool updatesOn =
        m_autoUpdate && !(m_services.customization && m_services.customization->IsUpdatesDisabled());
    m_ui->autoDownloadUpdateCheckBox->setEnabled(updatesOn);
    m_ui->autoDownloadUpdateLabel->setEnabled(updatesOn);

    if (QPushButton* ok = m_ui->buttonBox->button(QDialogButtonBox::Ok)) {
        ok->setObjectName(QStringLiteral("okButton"));
        ok->setIcon(QIcon());  // the desktop theme's stock icons do not belong to the Dark theme
        Util::ApplyWidgetStyle(ok, QStringLiteral("activeButton"), "styleHint");
    }
    if (QPushButton* cancel = m_ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        cancel->setObjectName(QStringLiteral("cancelButton"));
        cancel->setIcon(QIcon());
        Util::ApplyWidgetStyle(cancel, QStringLiteral("rejectButton"), "styleHint");
    }
    CreateLinksText();
    // Comes last, because the rows hidden or shown above change the size the dialog needs.
    adjustSize();
}

bool SettingsDialog::GetShowIntroTutorial() const { return m_ui->showTutorialCheckbox->isChecked(); }
void SettingsDialog::SetShowIntroTutorial(bool show) { m_ui->showTutorialCheckbox->setChecked(show); }
void SettingsDialog::SetShowIntroTutorialSettingsVisible(bool visible) { m_ui->showTutorialFrame->setVisible(visible); }

// Visits the Convert page and returns, so the dialog ends on General whichever page was open
// before.
void SettingsDialog::FixMacTabStretch()
{
    m_ui->tabWidget->setCurrentIndex(Convert);
    m_ui->tabWidget->setCurrentIndex(General);
}

// No platform is tested here: this runs on each load. Without a customization service neither
// updates nor statistics count as disabled, and their rows stay visible.
void SettingsDialog::SetItemsVisibilityForMac()
{
    const auto& customization = m_services.customization;
    const bool updatesDisabled = customization && customization->IsUpdatesDisabled();
    const bool statisticsDisabled = customization && customization->IsStatisticsDisabled();
    m_ui->autoUpdateLabel->setVisible(!updatesDisabled);
    m_ui->autoUpdateCheckBox->setVisible(!updatesDisabled);
    m_ui->statisticsCheckBox->setVisible(!statisticsDisabled);
    m_ui->statisticsLabel->setVisible(!statisticsDisabled);
    m_ui->autoStartAgentEnabledFrame->hide();
    m_ui->accelerationWidget->hide();
    const Qt::WindowFlags wanted = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
    // Setting window flags hides a window that is already shown, so it is done only if they
    // differ. Otherwise a reload would make an open dialog disappear.
    if (wanted != windowFlags())
        setWindowFlags(wanted);
}

void SettingsDialog::GetCurrentSettings(const std::shared_ptr<App::ISettingsManager>& settings)
{
    using namespace Settings;
    m_multiCore = settings->GetBool(enableMultiCoreSupport, enableMultiCoreSupportDefault);
    m_overwrite = settings->GetBool(overWriteExistingFiles, overWriteExistingFilesDefault);
    m_openFolders = settings->GetBool(openFoldersAfterConversion, openFoldersAfterConversionDefault);
    m_detectVolume = settings->GetBool(detectLowVolume, detectLowVolumeDefault);
    m_playSound = settings->GetBool(playSoundAfterConversion, playSoundAfterConversionDefault);
    m_lossless = settings->GetBool(losslessConversion, losslessConversionDefault);
    m_autoDeinterlace = settings->GetBool(enableAutoDeinterlace, enableAutoDeinterlaceDefault);
    m_deinterlaceMethod = settings->GetString(deinterlaceMethod, deinterlaceMethodDefault);
    // The update and statistics choices are kept in the product's settings, not the application's,
    // and count as on until something else is stored.
    m_autoUpdate = m_services.product->GetBool(App::Settings::KEY_AUTOUPDATE, true);
    m_statistics = m_services.product->GetBool(Tracking::Settings::KEY_STATISTICS, true);
    m_deviceAutoDetect = settings->GetBool(deviceAutoDetect, deviceAutoDetectDefault);
    m_walkthrough = settings->GetBool(walkthroughEnabled, walkthroughEnabledDefault);
    // 0 means the watch folder choice; OnOKButtonClicked writes 0 or 1 back by the same rule.
    m_watchFolderOnClose = settings->GetInt(selectedCloseAction, selectedCloseActionDefault) == 0;
    m_extendedLogs = settings->GetBool(extendedLogsEnabled, extendedLogsEnabledDefault);
    // Without the agent's program the option is not offered, and OK takes away a login item
    // left for it, which could start nothing.
    m_agentAvailable = m_services.isAgentAvailable && m_services.isAgentAvailable();
    m_agentAtStartup = m_agentAvailable && m_services.isAgentAtStartup && m_services.isAgentAtStartup();
    GetAutoDownloadUpdateSetting();
    UpdateTutorialPanelDisplaySettings();
}

// The item text is the language's name and the item data its locale code, which OK stores. Without
// the look and feel service the list stays empty, no row is current, and OK leaves the stored
// locale alone.
void SettingsDialog::FillLanguages()
{
    QComboBox* box = m_ui->languageComboBox;
    box->clear();
    if (!m_services.lookAndFeel)
        return;
    const std::list<std::string> locales = m_services.lookAndFeel->GetLocaleList();
    for (const std::string& code : locales) {
        const std::string name = m_services.localeName ? m_services.localeName(code) : code;
        box->addItem(QString::fromUtf8(name.c_str()), QString::fromStdString(code));
    }
    const QString current = QString::fromStdString(m_services.lookAndFeel->GetCurrentLocale());
    // A current locale that is not in the list gives -1, so no language is selected and OK keeps
    // the stored one.
    box->setCurrentIndex(box->findData(current, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void SettingsDialog::ConfigureUiComponents()
{
    m_ui->multicoreCheckBox->setChecked(m_multiCore);
    (m_overwrite ? m_ui->fileOverwriteRadioButton : m_ui->fileAutoRenameRadioButton)->setChecked(true);
    m_ui->openFolderCheckBox->setChecked(m_openFolders);
    m_ui->detectVolumeCheckBox->setChecked(m_detectVolume);
    m_ui->playSoundCheckBox->setChecked(m_playSound);
    m_ui->losslessConversionCheckBox->setChecked(m_lossless);
    m_ui->extendedLogsEnabledCheckBox->setChecked(m_extendedLogs);
    UpdateTutorialPanelDisplaySettings();
}

// The three parts are escaped, since a quote in the address or the style would end its attribute
// early. They are passed in one arg call on purpose: in chained calls the "%20" of an address
// already inserted could be taken for a place marker.
QString SettingsDialog::MakeLink(URLKeys key, const QString& caption) const
{
    const QString address = m_services.url ? m_services.url(key) : QString();
    return QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>")
        .arg(address.toHtmlEscaped(), m_linkStyle.toHtmlEscaped(), caption.toHtmlEscaped());
}

void SettingsDialog::CreateLinksText()
{
    m_ui->statisticsLearnMore->setText(MakeLink(PRIVACY_POLICY_URL, tr("Learn more...")));
}

// Empty when deinterlacing is off or no method is selected. OK then stores no method, so the
// earlier one is still there when deinterlacing is switched on again.
std::string SettingsDialog::GetAutoDeinterlaceMethod() const
{
    if (!m_autoDeinterlace)
        return {};
    if (m_ui->standardDeinterlace->isChecked())
        return Settings::deinterlaceMethodStandard;
    if (m_ui->doubleFpsDeinterlace->isChecked())
        return Settings::deinterlaceMethodDoubleFps;
    return {};
}

bool SettingsDialog::IsStoreType1() const
{
    return m_services.customization && m_services.customization->GetStoreType() == 1;
}

// Writes the value back right after reading it, so the default becomes a stored setting on the
// first load, even without OK. For store type 1 the setting is neither read nor written, and the
// member keeps its value.
void SettingsDialog::GetAutoDownloadUpdateSetting()
{
    if (IsStoreType1())
        return;
    m_autoDownload = m_services.product->GetBool(Settings::autoDownloadUpdate, Settings::autoDownloadUpdateDefault);
    m_services.product->SetBool(Settings::autoDownloadUpdate, m_autoDownload);
}

void SettingsDialog::SetAutoDownloadUpdateSetting()
{
    if (!IsStoreType1())
        m_services.product->SetBool(Settings::autoDownloadUpdate, m_autoDownload);
}

// Decides whether the tutorial row is shown. With 3 launches and no conversion started it is
// hidden; with 4 launches, or once a conversion was started, its own visibility setting decides.
// The first time that second case is reached, the tutorial is switched on in the settings at once,
// without waiting for OK.
void SettingsDialog::UpdateTutorialPanelDisplaySettings()
{
    using namespace Settings;
    const auto& settings = m_services.application;
    // Without a launch counter the number is 0, so only a started conversion can lead past the
    // early case.
    const long long launches = m_services.totalLaunchCount ? m_services.totalLaunchCount() : 0;
    const bool startedConvert = settings->GetBool(HelpSystem::Entity::Settings::isWasStartedConvert,
                                                 HelpSystem::Entity::Settings::isWasStartedConvertDefault);
    if (launches < 4 && !startedConvert) {
        m_ui->showTutorialFrame->hide();
        // The fallback here is false, not the default constant used below, so a new user sees no
        // tick unless a value was stored.
        m_ui->showTutorialCheckbox->setChecked(settings->GetBool(showIntroTutorial, false));
        return;
    }
    m_ui->showTutorialFrame->setVisible(
        settings->GetBool(showSettingsIntroTutorialCheckbox, showSettingsIntroTutorialCheckboxDefault));
    m_ui->showTutorialCheckbox->setChecked(settings->GetBool(showIntroTutorial, showIntroTutorialDefault));
    // This flag makes the switch-on below happen once; on later loads the user's own choice
    // stands.
    if (settings->GetBool(isTutorialPanelShowed, isTutorialPanelShowedDefault))
        return;
    settings->SetBool(showIntroTutorial, true);
    // Read again because the value has just been changed and the box still shows the old one.
    m_ui->showTutorialCheckbox->setChecked(settings->GetBool(showIntroTutorial, showIntroTutorialDefault));
    settings->SetBool(isTutorialPanelShowed, true);
}

// The slots from here on change only the copies; OnOKButtonClicked stores them.
void SettingsDialog::OnMultiCoreSupportChanged(bool state) { m_multiCore = state; }
void SettingsDialog::OnOverwriteChanged(bool state) { m_overwrite = state; }
void SettingsDialog::OnOpenFolderChanged(bool state) { m_openFolders = state; }
void SettingsDialog::OnPlaySoundChanged(bool state) { m_playSound = state; }
void SettingsDialog::OnDetectVolumeChanged(bool state) { m_detectVolume = state; }
void SettingsDialog::OnLosslessConversionChanged(bool state) { m_lossless = state; }
void SettingsDialog::OnAutoDownloadUpdateChanged(bool state) { m_autoDownload = state; }
void SettingsDialog::OnSendStatisticsChanged(bool state) { m_statistics = state; }
void SettingsDialog::OnAutoDetectChanged(bool state) { m_deviceAutoDetect = state; }
void SettingsDialog::OnWalkthroughChanged(bool state) { m_walkthrough = state; }
void SettingsDialog::OnExtendedLogsChanged(bool state) { m_extendedLogs = state; }
void SettingsDialog::OnAutoStartAgentChanged(bool state) { m_agentAtStartup = state; }
void SettingsDialog::OnCurrentIndexChanged(int) {}

// Background download makes no sense without updates, so switching updates off clears it too.
// Switching them on again only enables the box and does not bring back the earlier tick.
void SettingsDialog::OnAutoUpdateChanged(bool state)
{
    m_autoUpdate = state;
    if (!state) {
        m_ui->autoDownloadUpdateCheckBox->setChecked(false);
        m_autoDownload = false;
    }
    m_ui->autoDownloadUpdateCheckBox->setEnabled(state);
    m_ui->autoDownloadUpdateLabel->setEnabled(state);
}

// Switching off greys out the methods but leaves the radio button selected, so switching on again
// returns to the same method.
void SettingsDialog::OnAutoDeinterlaceChanged(bool state)
{
    m_autoDeinterlace = state;
    m_ui->deinterlaceOptionsFrame->setEnabled(state);
}

// A call that brings no change is ignored, so it is not taken for a decision. Changing the choice
// and changing it back does count as one, because the flag stays set.
void SettingsDialog::OnWatchFolderChanged(bool state)
{
    if (state == m_watchFolderOnClose)
        return;
    m_watchFolderOnClose = state;
    m_closeChoiceChanged = true;
}

// Stores the copies and hands the acceleration choices to the codec policies. The order of those
// steps matters: the ticks are applied first, the H.265 rule then overrides its own entries, and
// ApplyCodecPolicy saves the result, so a policy change made after it would not be saved.
void SettingsDialog::OnOKButtonClicked()
{
    using namespace Settings;
    const auto& settings = m_services.application;
    settings->SetBool(enableMultiCoreSupport, m_multiCore);
    settings->SetBool(overWriteExistingFiles, m_overwrite);
    settings->SetBool(openFoldersAfterConversion, m_openFolders);
    settings->SetBool(detectLowVolume, m_detectVolume);
    settings->SetBool(playSoundAfterConversion, m_playSound);
    settings->SetBool(losslessConversion, m_lossless);
    settings->SetBool(walkthroughEnabled, m_walkthrough);
    settings->SetBool(showIntroTutorial, m_ui->showTutorialCheckbox->isChecked());
    settings->SetBool(extendedLogsEnabled, m_extendedLogs);
    if (m_services.setExtendedLogsEnabled)
        m_services.setExtendedLogsEnabled(m_extendedLogs);
    // Runs on each OK, not only after a change, so the login item is brought into line with the
    // box even if it was altered elsewhere.
    if (m_agentAtStartup) {
        if (m_services.addAgentToStartup)
            m_services.addAgentToStartup();
    } else if (m_services.removeAgentFromStartup) {
        m_services.removeAgentFromStartup();
    }
    ApplyAccelerationToPolicies();
    ApplyH265Rule();
    // An explicit choice here also answers the question asked on closing, so that dialog is
    // switched off. An untouched choice leaves both settings as they were.
    if (m_closeChoiceChanged) {
        settings->SetBool(dontShowCloseDialog, true);
        settings->SetInt(selectedCloseAction, m_watchFolderOnClose ? 0 : 1);
    }
    ApplyCodecPolicy();

    m_deinterlaceMethod = GetAutoDeinterlaceMethod();
    settings->SetBool(enableAutoDeinterlace, m_autoDeinterlace);
    // An empty result means that no method was chosen, and the stored one is kept.
    if (!m_deinterlaceMethod.empty())
        settings->SetString(deinterlaceMethod, m_deinterlaceMethod);

    const auto& product = m_services.product;
    product->SetBool(App::Settings::KEY_AUTOUPDATE, m_autoUpdate);
    // Written only when it differs from the stored value. A missing value reads as true, so
    // leaving the box ticked stores nothing.
    if (product->GetBool(Tracking::Settings::KEY_STATISTICS, true) != m_statistics)
        product->SetBool(Tracking::Settings::KEY_STATISTICS, m_statistics);
    settings->SetBool(deviceAutoDetect, m_deviceAutoDetect);
    // An empty code would make the window switch to no language at all: keep the stored one.
    const int language = m_ui->languageComboBox->currentIndex();
    if (language >= 0)
        product->SetString(App::ILookAndFeelManager::locale,
                           m_ui->languageComboBox->itemData(language).toString().toUtf8().toStdString());
    SetAutoDownloadUpdateSetting();
    accept();
}

void SettingsDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

// The acceleration rows and the codec policies.

Qt::CheckState SettingsDialog::SelectionStateToQtCheckState(Core::SelectionState state)
{
    // Partial is shown as a full tick, so a tick means that at least one codec is enabled.
    // ApplyAccelerationToPolicies has to allow for this.
    switch (state) {
    case Core::SelectionStatePartial:
    case Core::SelectionStateAll:
        return Qt::Checked;
    default:
        return Qt::Unchecked;
    }
}

// Returns a Core::SelectionState as an int, covering the accelerator's encoders and decoders
// together. The codecs service must be present; RefreshAcceleration tests it before calling.
int SettingsDialog::AcceleratorState(const std::string& implName) const
{
    const auto& codecs = *m_services.codecs;
    const auto encoders = codecs.GetAcceleratedEncoderCodecs(implName);
    const auto decoders = codecs.GetAcceleratedDecoderCodecs(implName);
    const std::size_t total = encoders.size() + decoders.size();
    // An accelerator with no codecs has nothing to enable and is shown without a tick.
    if (total == 0)
        return Core::SelectionStateNone;
    if (m_services.encoderPolicy && m_services.decoderPolicy) {
        // The helper counts the disabled codecs; the box speaks of the enabled ones.
        switch (App::AccelerationHelper::IsAcceleratorEnabled(implName, *m_services.encoderPolicy,
                                                              *m_services.decoderPolicy, codecs)) {
        case 0:
            return Core::SelectionStateAll;
        case 1:
            return Core::SelectionStatePartial;
        default:
            return Core::SelectionStateNone;
        }
    }
    // Used when a policy is missing, whose codecs then count as enabled. With two encoders and no
    // encoder policy, and one decoder that is disabled, 2 of 3 are enabled and the state is
    // Partial.
    std::size_t enabled = 0;
    for (const auto& codec : encoders)
        enabled += IsDisabled(m_services.encoderPolicy, codec, implName) ? 0 : 1;
    for (const auto& codec : decoders)
        enabled += IsDisabled(m_services.decoderPolicy, codec, implName) ? 0 : 1;
    return StateOfCount(enabled, total);
}

// Availability decides whether a row is visible, and support decides whether it can be used. At
// the end it records which box stands for which accelerator and how each was shown, for use on OK.
// Without the codecs service nothing is recorded, so OK changes no accelerator.
void SettingsDialog::RefreshAcceleration()
{
    using App::AccelerationHelper::IsAcceleratorAvailable;
    using App::AccelerationHelper::IsAcceleratorSupported;
    if (!m_services.codecs)
        return;
    const auto& codecs = *m_services.codecs;
    const bool se = m_services.customization && m_services.customization->BuildIsSE();
    // An SE build reports nothing as available, which hides all the rows; the support tests are
    // not affected.
    auto available = [&](const char* name) { return !se && IsAcceleratorAvailable(name, codecs); };
    const bool nvencAvailable = available(Names::NVENC);
    const bool intelHwAvailable = available(Names::INTEL_MEDIA_HW);
    const bool intelSwAvailable = available(Names::INTEL_MEDIA_SW);
    const bool nvdecAvailable = available(Names::NVDEC);
    const bool amfAvailable = available(Names::AMF);
    const bool nvencSupported = IsAcceleratorSupported(Names::NVENC, codecs);
    const bool intelHwSupported = IsAcceleratorSupported(Names::INTEL_MEDIA_HW, codecs);
    const bool intelSwSupported = IsAcceleratorSupported(Names::INTEL_MEDIA_SW, codecs);
    const bool nvdecSupported = IsAcceleratorSupported(Names::NVDEC, codecs);
    const bool amfSupported = IsAcceleratorSupported(Names::AMF, codecs);

    Ui_SettingsDialog& ui = *m_ui;
    // One box serves both NVENC and NVDEC, so either is enough to enable it.
    ui.nvidiaConversionCheckBox->setEnabled(nvencSupported || nvdecSupported);
    ui.nvidiaConversionLabel->setEnabled(nvencSupported || nvdecSupported);
    // Cleared first, because a tick is set below only if NVENC or NVDEC is supported.
    ui.nvidiaConversionCheckBox->setChecked(false);
    ui.intelHWConversionCheckBox->setEnabled(intelHwSupported);
    ui.intelHWConversionLabel->setEnabled(intelHwSupported);
    ui.intelSWConversionCheckBox->setEnabled(intelSwSupported);
    ui.intelSWConversionLabel->setEnabled(intelSwSupported);
    ui.amdConversionCheckBox->setEnabled(amfSupported);
    ui.amdConversionLabel->setEnabled(amfSupported);

    const bool nvidiaVisible = nvdecAvailable || nvencAvailable;
    for (QWidget* w : std::initializer_list<QWidget*>{ui.nvidiaConversionCheckBox, ui.nvidiaConversionLabel,
                                                      ui.nvidiaConversionPicture, ui.nvidiaConversionLinkLabel})
        w->setVisible(nvidiaVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.intelHWConversionCheckBox, ui.intelHWConversionLabel,
                                                      ui.intelHWConversionPicture})
        w->setVisible(intelHwAvailable);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.intelSWConversionCheckBox, ui.intelSWConversionLabel,
                                                      ui.intelSWConversionPicture})
        w->setVisible(intelSwAvailable);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.amdConversionCheckBox, ui.amdConversionLabel,
                                                      ui.amdConversionPicture, ui.amdConversionLinkLabel})
        w->setVisible(amfAvailable);
    ui.intelMediaConversionLinkLabel->setVisible(intelHwAvailable || intelSwAvailable);

    auto tick = [](QCheckBox* box, int state) {
        box->setCheckState(SelectionStateToQtCheckState(static_cast<Core::SelectionState>(state)));
    };
    // This box follows the encoders alone, while AcceleratorState, used for the others, counts the
    // decoders as well.
    if (intelHwSupported) {
        const auto encoders = codecs.GetAcceleratedEncoderCodecs(Names::INTEL_MEDIA_HW);
        std::size_t enabled = 0;
        for (const auto& codec : encoders)
            enabled += IsDisabled(m_services.encoderPolicy, codec, Names::INTEL_MEDIA_HW) ? 0 : 1;
        tick(ui.intelHWConversionCheckBox, StateOfCount(enabled, encoders.size()));
    }
    if (intelSwSupported)
        tick(ui.intelSWConversionCheckBox, AcceleratorState(Names::INTEL_MEDIA_SW));
    if (amfSupported)
        tick(ui.amdConversionCheckBox, AcceleratorState(Names::AMF));
    if (nvencSupported)
        tick(ui.nvidiaConversionCheckBox, AcceleratorState(Names::NVENC));
    else if (nvdecSupported)
        tick(ui.nvidiaConversionCheckBox, AcceleratorState(Names::NVDEC));

    // Must choose as the tick above did: NVENC if it is supported, otherwise NVDEC. With neither,
    // the box gets no entry and OK passes it by.
    if (nvencSupported)
        m_accelerators[Names::NVENC] = ui.nvidiaConversionCheckBox;
    else if (nvdecSupported)
        m_accelerators[Names::NVDEC] = ui.nvidiaConversionCheckBox;
    m_accelerators[Names::INTEL_MEDIA_HW] = ui.intelHWConversionCheckBox;
    m_accelerators[Names::INTEL_MEDIA_SW] = ui.intelSWConversionCheckBox;
    m_accelerators[Names::AMF] = ui.amdConversionCheckBox;
    // Taken after the ticks are set, since it is what ApplyAccelerationToPolicies compares with. A
    // snapshot from before would make the loading itself look like a user's change.
    m_shownAccelerators.clear();
    for (const auto& [name, box] : m_accelerators)
        m_shownAccelerators[name] = box->isChecked();
}

// After a box has changed once, further clicks go only between on and off and cannot reach the
// partial state.
void SettingsDialog::DisableTristateForCheckBox(QWidget* checkbox)
{
    if (auto* box = qobject_cast<QCheckBox*>(checkbox))
        box->setTristate(false);
}

// Gives all encoders and decoders of the accelerator the state of its box, replacing any
// individual settings. An unknown name changes nothing. The policies are not saved here; that is
// left to ApplyCodecPolicy.
void SettingsDialog::OnAccelerationStateChanged(std::string implName)
{
    const auto found = m_accelerators.find(implName);
    if (found == m_accelerators.end() || !m_services.codecs)
        return;
    const bool ticked = found->second->isChecked();
    for (const auto& codec : m_services.codecs->GetAcceleratedEncoderCodecs(implName))
        SetDisabled(m_services.encoderPolicy, codec, implName, !ticked);
    for (const auto& codec : m_services.codecs->GetAcceleratedDecoderCodecs(implName))
        SetDisabled(m_services.decoderPolicy, codec, implName, !ticked);
}

void SettingsDialog::ApplyAccelerationToPolicies()
{
    // A box the user left as shown keeps its codecs as they are: a ticked box stands for
    // "some enabled", and rewriting it would switch on codecs disabled on purpose.
    for (const auto& [name, box] : m_accelerators) {
        // With 3 of 5 codecs enabled the box is shown ticked; left alone, those 3 stay as they
        // are, while removing the tick disables all 5. A name without a snapshot is treated as
        // changed.
        const auto shown = m_shownAccelerators.find(name);
        if (shown == m_shownAccelerators.end() || shown->second != box->isChecked())
            OnAccelerationStateChanged(name);
    }
}

// Disables the listed H.265 encoders when accelerated H.265 encoding exists and enables them when
// it does not, so it works in both directions. Without the service that answers this, acceleration
// counts as absent.
void SettingsDialog::ApplyH265Rule()
{
    const std::string& h265 = Conf::IFormatCodecVideo::CODEC_ID_H265;
    const bool accelerated = m_services.isExistAcceleration && m_services.isExistAcceleration(h265);
    if (!m_services.mediaFoundationImpls)
        return;
    for (const std::string& impl : m_services.mediaFoundationImpls())
        SetDisabled(m_services.encoderPolicy, h265, impl, accelerated);
}

// Tests both policies before it saves either, so a missing one throws with neither policy written.
void SettingsDialog::ApplyCodecPolicy()
{
    if (!m_services.encoderPolicy)
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::logic_error("Can not apply empty encoder policy"))
                              << ErrorCallStack(Core::StackDebugInfo::Descr()));
    if (!m_services.decoderPolicy)
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::logic_error("Can not apply empty decoder policy"))
                              << ErrorCallStack(Core::StackDebugInfo::Descr()));
    auto& settings = *m_services.application;
    // The prefix keeps the decoder entries apart from the encoder entries, as both go into the
    // same settings.
    App::CodecPolicyController::SaveToSettings(*m_services.decoderPolicy, App::CodecPolicyController::PREFIX_DECODER,
                                               settings);
    App::CodecPolicyController::SaveToSettings(*m_services.encoderPolicy, App::CodecPolicyController::PREFIX_ENCODER,
                                               settings);
    // Comes after saving, so what is installed matches what has been stored.
    if (m_services.installPolicies)
        m_services.installPolicies(m_services.decoderPolicy, m_services.encoderPolicy);
}

}  // namespace Tavrin
