/*
 * Runs the converter's main window: clicks become signals such as ConvertStartClicked, and the
 * model's status bits decide which pages, buttons and actions are available. The constructor
 * builds and connects the widgets, then Initialize brings the presets and applies the first
 * status. Later status changes come through OnTranscoderModelStatusChanged, which sets
 * m_interfaceBlocked before the update methods read it. Progress is stored as it arrives, and a
 * timer shows the remaining time from the stored value. The editors for quality and output name
 * and the settings dialog are created when first needed and then reused.
 */
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/IntakeSlicer.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "App/Settings/ISettingsManager.h"
#include "Transcoder/DataItem.h"
#include "Gui/AddDestinationButton.h"
#include "Gui/Details/DragAndDropArea.h"
#include "Gui/DragDropEventFilter.h"
#include "Gui/DropDownButton.h"
#include "Gui/IconButton.h"
#include "Gui/StyleHelpers.h"
#include "GuiUtil/Formats.h"
#include "GuiUtil/WidgetUtils.h"
#include "HelpSystem/Entity/Settings.h"
#include "HelpSystem/UseCases/ITooltipInteractor.h"
#include "Transcoder/TranscoderModel.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/Application.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/FilePreloading/FilePreloadingController.h"
#include "src/Applications/Ostrane/FilePreloading/FilePreloadingWidget.h"
#include "src/Applications/Ostrane/IPC/IPCFactory.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/OutputPathEditor.h"
#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"
#include "src/Applications/Ostrane/Presets/MinimizePanelButton.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorFactory.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorPopup.h"
#include "src/Applications/Ostrane/QueryEndSessionHandler.h"
#include "src/Applications/Ostrane/SettingsDialog.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/Feedback/FeedbackMediator.h"
#include "src/Applications/Ostrane/TavrinId/TavrinIdFactory.h"
#include "src/Applications/Ostrane/ToolTipWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QListWidgetItem>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidgetAction>

#include <glog/logging.h>

#include <exception>
#include <mutex>
#include <utility>

namespace {

// T and W differ in the translation context they search: T looks among the texts of the form
// class, W among those of the window's own code. A text without a translation comes back
// unchanged.
QString T(const char* text) { return QCoreApplication::translate("MainFormClass", text); }
QString W(const char* text) { return QCoreApplication::translate("Tavrin::MainForm", text); }

}  // namespace

// Q_INIT_RESOURCE cannot be used inside a namespace, hence a plain function at global scope that
// the constructor can call.
static void InitMainFormResourcesOnce() { Q_INIT_RESOURCE(MainForm); }

// A null widget gives false too, because qobject_cast passes null through.
bool ValidWidgetChecker(QWidget* widget) { return qobject_cast<MainForm*>(widget) != nullptr; }

MainForm::MainForm(Tavrin::TranscoderModel& model, std::shared_ptr<Tavrin::App::IApplicationRegistryProvider> registry,
                   QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags),
      m_platform(QStringLiteral("mac")),
      m_ui(std::make_unique<Ui_MainFormClass>()),
      m_model(model),
      m_registryProvider(std::move(registry))
{
    static std::once_flag resources;
    // The resources have to be registered before setupUi and the window icon ask for them; the
    // flag keeps further windows from doing it again.
    std::call_once(resources, InitMainFormResourcesOnce);
    const auto customization = Tavrin::App::Application::GetCustomizationManager();
    // Stays empty without a customization manager or with any other store type.
    m_target = customization && customization->GetStoreType() == 1 ? QStringLiteral("appstore") : QString();
    m_queryEndSession = new QueryEndSessionHandler(this, &MainForm::CanQuit);
    m_queryEndSession->SetEndingCallback([this] { m_sessionEnding = true; });
    m_settings = Tavrin::App::Application::GetSettingsManager();
    m_dragDropFilter = new Tavrin::Gui::DragDropEventFilter(this);
    // Both callbacks capture this. The slicer gets the window as its last argument, and folders
    // and collected media come back to the window through these two functions.
    m_intakeSlicer = new Tavrin::IntakeSlicer([this](const QString& folder) { OnAddDVD(folder); },
                                              [this](Tavrin::MediaIntake::Collected collected) {
                                                  HandOnCollected(std::move(collected));
                                              },
                                              this);
    m_linksManager = Tavrin::App::Application::GetLinksManager();
    m_losslessJoinHint = new Tavrin::ToolTipWidget(this, true);
    m_losslessJoinHint->setObjectName(QStringLiteral("losslessJoinHint"));
    m_backgroundModeHint = new Tavrin::ToolTipWidget(this, true);
    m_backgroundModeHint->setObjectName(QStringLiteral("backgroundModeHint"));

    // From here on m_ui's widgets exist; the code below that touches them cannot move above this
    // call.
    m_ui->setupUi(this);
    // Gives the list the same property that OnJoin changes later, so that it has a defined value
    // from the start.
    m_ui->files->setProperty("join", false);
    setWindowIcon(QIcon(QStringLiteral(":/icons/MainForm/app.svg")));
    // Read after setupUi so that the saved value is the designed spacing, which OnJoin restores
    // when joining ends.
    m_savedListSpacing = m_ui->files->spacing();

    m_filePreloading = std::make_unique<Tavrin::Converter::FilePreloadingController>(*m_ui->fileLoadingWidget, model);
    m_filePreloading->SetPreloaderVisible(false);

    m_languageMenu = new QMenu(T("Language"), m_ui->settingsButton);
    m_addMediaMenu = new QMenu(m_ui->addMediaButton);
    m_settingsMenu = new QMenu(m_ui->settingsButton);
    m_shareMenu = new QMenu(m_ui->shareButton);
    m_whenCompleteMenu = new QMenu(m_ui->onFinishedConvertationMenu);
    // Sharing offers only what export widgets bring; without any the button stays hidden.
    m_ui->shareButton->hide();
    m_ui->addMediaButton->ConnectMenuEvent(m_addMediaMenu);
    m_ui->settingsButton->ConnectMenuEvent(m_settingsMenu);

    m_minimizePanelButton = new Tavrin::MinimizePanelButton(m_ui->centralWidget, m_ui->presetsTopLine, m_ui->presetsPanel);
    m_minimizePanelButton->setObjectName(QStringLiteral("minimizePanelButton"));
    // The panel starts closed. OnTranscoderModelStatusChanged opens it the first time the list has
    // checked items that can be converted.
    m_minimizePanelButton->setIsMinimized(true);
    m_minimizePanelButton->raise();
    m_ui->askForReviewButton->hide();


    // Queued connections look argument types up by their registered name, so these are registered
    // under the spellings that signals may use.
    qRegisterMetaType<Progress>("Tavrin::Progress");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<uint>("uint32_t");

    m_dragDropFilter->InstallDragDropObserver(this);
    m_ui->dragFilesArea->installEventFilter(m_dragDropFilter);
    m_ui->files->InstallDragDropObserver(this);
    m_ui->files->setAttribute(Qt::WA_MacShowFocusRect, false);

    auto* destination = m_ui->addDestinationButton;
    connect(destination, &Tavrin::GUI::AddDestinationButton::AddDirectoryRequested, this,
            &MainForm::DestinationBrowseClicked);
    connect(destination, &Tavrin::GUI::AddDestinationButton::OpenDirectoryRequested, this,
            &MainForm::DestinationOpenClicked);
    // Connected to toggled rather than clicked, so that OnJoin also runs when OnUpdateJoinState
    // clears the box from code.
    connect(m_ui->joinCheckBox, &QCheckBox::toggled, this, &MainForm::OnJoin);
    connect(m_ui->start, &QPushButton::clicked, this, &MainForm::OnConvertStartClicked);
    connect(m_ui->stop, &QPushButton::clicked, this, &MainForm::OnConvertStopClicked);
    connect(m_ui->pause, &QPushButton::clicked, this, &MainForm::OnConvertPauseClicked);
    connect(m_ui->resume, &QPushButton::clicked, this, &MainForm::OnConvertResumeClicked);
    // The same signal is connected again further down to SetCurrentPreset. Qt calls slots in the
    // order of connection, so the window's own CurrentPresetChanged goes out before the preset
    // labels change.
    connect(m_ui->presetsPanel, &Tavrin::PresetsWidget::CurrentPresetChanged, this, &MainForm::OnCurrentPresetChanged);

    auto* header = m_ui->itemListHeader;
    connect(header, &Tavrin::ItemListHeader::SelectAllFiles, this, &MainForm::SelectAllFiles);
    connect(header, &Tavrin::ItemListHeader::RemoveSelectedItems, this, [this] {
        auto& statistics = Tavrin::Converter::MainWindowStatisticsHandler::GetInstance();
        // The count is read once, before the removal is requested, so the statistics get one call
        // for each item that was checked at the click.
        for (std::size_t i = 0, n = m_model.GetCheckedItemsCount(); i < n; ++i)
            statistics.OnItemRemoved();
        emit RemoveCheckedFilesClicked();
        statistics.SetReasonItemRemoved(Tavrin::Converter::MainWindowStatisticsHandler::RemoveSelected);
    });
    // In join mode there is one output name for the whole list, so the editor is opened for the
    // joined item's uid instead of a row's.
    connect(header, &Tavrin::ItemListHeader::EditJoinedFileNameRequested, this,
            [this](QWidget* anchor) { OnOutputPathEditorRequested(m_model.GetJoinedItemUid(), anchor); });

    connect(this, &MainForm::PreviewClipStatusUpdated, this, [this](bool) { m_ui->presetsPanel->UpdateSelectedPreset(); });
    connect(m_ui->dragFilesArea, &Tavrin::Converter::Gui::Details::DragAndDropArea::Clicked, this,
            &MainForm::OnAddFilesPlusClicked);
    connect(m_ui->presetsPanel, &Tavrin::PresetsWidget::CurrentPresetChanged, this, &MainForm::SetCurrentPreset);
    connect(m_ui->presetsPanel, &Tavrin::PresetsWidget::PresetIsChosen, this, &MainForm::SetPresetChosen);

    InitMenu();
    InitTrayMenu();

    // The remaining time is refreshed every three seconds while a conversion runs. The window's
    // own start and resume signals start the timer, and its stop and pause signals halt it.
    m_remainingTimeTimer.setInterval(3000);
    connect(&m_remainingTimeTimer, &QTimer::timeout, this, &MainForm::UpdateRemainingTime);
    connect(&m_backgroundModeHintTimer, &QTimer::timeout, this, &MainForm::AvailabilityBackgroundModeToolTipT);
    connect(this, &MainForm::ConvertStartClicked, &m_remainingTimeTimer, qOverload<>(&QTimer::start));
    connect(this, &MainForm::ConvertResumeClicked, &m_remainingTimeTimer, qOverload<>(&QTimer::start));
    connect(this, &MainForm::ConvertStopClicked, &m_remainingTimeTimer, &QTimer::stop);
    connect(this, &MainForm::ConvertPauseClicked, &m_remainingTimeTimer, &QTimer::stop);

    // Joining stays unavailable until OnUpdateJoinState reports that it is possible.
    m_ui->joinCheckBox->setEnabled(false);
    connect(&m_trayIcon, &QSystemTrayIcon::activated, this, &MainForm::OnTrayiconActivated);
    connect(m_ui->minimizeToTray, &QPushButton::clicked, this, &MainForm::OnMinimizeToTray);
    connect(&m_trayIcon, &QSystemTrayIcon::messageClicked, this, &MainForm::TrayMessageClicked);
    // Without a system tray the window never hides itself.
    m_ui->minimizeToTray->setVisible(QSystemTrayIcon::isSystemTrayAvailable());

    m_ui->addMediaButton->setMenu(m_addMediaMenu);
    // The menus are filled when they are about to open, so their entries reflect the state at that
    // moment.
    connect(m_addMediaMenu, &QMenu::aboutToShow, this, &MainForm::InitAddMediaMenu);
    m_ui->settingsButton->setMenu(m_settingsMenu);
    connect(m_settingsMenu, &QMenu::aboutToShow, this, [this] {
        Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnSettings(
            Tavrin::Converter::MainWindowStatisticsHandler::SettingsButton);
        InitSettingsMenu();
    });

    connect(m_ui->presetSettingsButton, &QPushButton::clicked, this, &MainForm::ConfigurePresetClicked);
    connect(m_ui->fileLoadingWidget, &Tavrin::Converter::FilePreloadingWidget::Canceled, this,
            &MainForm::FilesLoadingCanceled);

    m_addMediaMenu->setObjectName(QStringLiteral("m_addMediaMenu"));
    m_settingsMenu->setObjectName(QStringLiteral("m_settingsMenu"));
    m_languageMenu->setObjectName(QStringLiteral("m_localesMenu"));
    m_languageMenu->menuAction()->setObjectName(QStringLiteral("m_localesMenuAction"));
    m_shareMenu->setObjectName(QStringLiteral("m_shareMenu"));
    for (QMenu* menu : {m_addMediaMenu, m_settingsMenu, m_languageMenu, m_shareMenu})
        Tavrin::GUI::RoundWidgetCorners(menu);

    m_feedback = std::make_unique<Tavrin::Converter::Feedback::FeedbackMediator>(this);
    SetupLosslessJoinTooltip();
    SetupBackgroundModeToolTip();
    UpdateDialogTranslations();
    InitAddDestinationButton();
    UpdateDragFilesAreaText();

    connect(m_ui->helpButton, &QToolButton::clicked, this, &MainForm::OnHelpButtonClicked);
    connect(m_ui->tavrinIdButton, &QToolButton::clicked, this, &MainForm::ShowTavrinId);

    for (QWidget* button : std::initializer_list<QWidget*>{m_ui->settingsButton, m_ui->addMediaButton, m_ui->shareButton,
                                                           m_ui->helpButton, m_ui->aiFeatureButton, m_ui->tavrinIdButton})
        Tavrin::GUI::ApplyStyleHint(button, QStringLiteral("accentColorOnClickButton"));

    ConfigureOnboardingTooltips();
    ClearFocus();

    // Single shot: one start gives one timeout 300 ms later, and another start while it is waiting
    // begins the wait anew, so a burst of starts ends in one timeout.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(300);

    // Both the factory instance and its controller may be absent, since lock gives null once the
    // controller is gone. In either case no account controller is made and the account button
    // stays hidden.
    if (const auto ipc = Tavrin::Converter::IPCFactory::Instance()
                             ? Tavrin::Converter::IPCFactory::Instance()->GetIPCController().lock()
                             : nullptr) {
        auto& factory = Tavrin::Converter::TavrinIdFactory::GetInstance();
        factory.CreateTavrinIdController(ipc, nullptr, m_linksManager, customization, m_registryProvider, this);
        if (const auto controller = factory.GetTavrinIdController()) {
            // A raw pointer without ownership: the factory holds the controller, and the
            // destructor gives it back with FreeTavrinIdController.
            m_tavrinId = controller.get();
            m_tavrinId->RegisterEventHandler(this);
        }
    }
    // The account button has nothing to open without an account controller.
    m_ui->tavrinIdButton->setVisible(m_tavrinId && m_tavrinId->GetWidget());
    // Sets the first enabled states from the model's current status, before any status change has
    // been reported.
    UpdateInterfaceEnabled();
    UpdateActionsEnabled();
}

// Timer, form and export widgets go first, then the account controller, which must forget this
// window as an event handler before the factory frees it.
MainForm::~MainForm()
{
    Warning();
    m_remainingTimeTimer.disconnect(this);
    m_ui.reset();
    // The list is emptied before the first delete, so nothing that runs during the deletes finds
    // half-deleted entries in it. A widget already destroyed elsewhere has a null QPointer, and
    // deleting null does nothing.
    for (const QPointer<QWidget>& widget : std::exchange(m_exportWidgets, {}))
        delete widget.data();
    if (m_tavrinId) {
        m_tavrinId->UnregisterEventHandler(this);
        m_tavrinId = nullptr;
        Tavrin::Converter::TavrinIdFactory::GetInstance().FreeTavrinIdController();
    }
}

// With NoFocus neither Tab nor a click moves the keyboard focus to these controls, so it stays
// where it was, for example in the list.
void MainForm::ClearFocus()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_ui->addMediaButton, m_ui->settingsButton, m_ui->askForReviewButton, m_ui->shareButton, m_ui->helpButton,
             m_ui->presetSettingsButton, m_ui->joinCheckBox, m_ui->start, m_ui->onFinishedConvertationMenu, m_ui->stop,
             m_ui->resume, m_ui->pause, m_ui->minimizeToTray, m_ui->tavrinIdButton})
        widget->setFocusPolicy(Qt::NoFocus);
}

// The style is a dynamic property of the application object, so it is shared by the whole process.
// It is an empty string until SetLinkStyle has been called.
QString MainForm::GetLinkStyle() const { return qApp->property("linkStyle").toString(); }

void MainForm::SetLinkStyle(const QString& style) { qApp->setProperty("linkStyle", style); }

QColor MainForm::GetPaletteLight() const { return QApplication::palette().color(QPalette::Light); }

void MainForm::SetPaletteLight(const QColor& color)
{
    // Works on a copy of the application palette and sets it back whole, so the other roles keep
    // their colours. QPalette::All covers the active, inactive and disabled groups alike.
    QPalette palette = QApplication::palette();
    const bool valid = color.red() >= 0 && color.red() <= 255 && color.green() >= 0 && color.green() <= 255 &&
                       color.blue() >= 0 && color.blue() <= 255 && color.alpha() >= 0 && color.alpha() <= 255;
    const QColor light = valid ? QColor(color.red(), color.green(), color.blue(), color.alpha()) : QColor();
    palette.setBrush(QPalette::All, QPalette::Light, QBrush(light, Qt::SolidPattern));
    QApplication::setPalette(palette);
}

// A button is drawn as hovered while WA_UnderMouse is set. Clearing the flag by hand and
// repainting removes the highlight once the account widget has closed.
void MainForm::OnCloseTavrinIdWidget()
{
    m_ui->tavrinIdButton->setAttribute(Qt::WA_UnderMouse, false);
    m_ui->tavrinIdButton->update();
}

DragDropListView* MainForm::GetListView() const { return m_ui->files; }

Tavrin::ItemListHeader* MainForm::GetItemListHeader() const { return m_ui->itemListHeader; }

Tavrin::PresetsWidget* MainForm::GetPresetsWidget() const { return m_ui->presetsPanel; }

QWidget* MainForm::GetAiFeatureButton() { return m_ui->aiFeatureButton; }

Tavrin::GUI::ButtonWithMenu* MainForm::GetDestinationButton() const { return m_ui->addDestinationButton; }

void MainForm::ShowErrorBox(const QString& caption, const QString& message) const
{
    // Plain text shows characters such as < in a message as they are; a caller who wants markup
    // passes a format to the other overload.
    ShowErrorBox(caption, message, Qt::PlainText);
}

void MainForm::ShowErrorBox(const QString&, const QString& message, Qt::TextFormat format) const
{
    Tavrin::Util::AlertBox box(Tavrin::Util::AlertBox::Error, QString(), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("errorAlertBox"));
    box.setTextFormat(format);
    box.setDefaultButton(QMessageBox::Ok);
    // Blocks in a nested event loop until the user closes the box, so timers and other events
    // still run meanwhile.
    box.exec();
}

// Can be called again with other presets: the pop-up and the name editor are created only if they
// do not exist yet, so their connections are not doubled.
void MainForm::Initialize(Tavrin::ClientAPI::PresetStoragePtr presets)
{
    m_presets = std::move(presets);
    EnsureQualityEditorPopup();
    if (!m_outputNameEditor) {
        m_outputNameEditor = new Tavrin::OutputPathEditor(m_model, this);
        m_outputNameEditor->hide();
        // Counterpart of the positioner in OnOutputPathEditorRequested, which sets the flag when
        // the editor opens. While it is set, the remove actions are disabled by
        // UpdateActionsEnabled.
        connect(m_outputNameEditor, &Tavrin::OutputPathEditor::Closed, this, [this] {
            m_outputNameEditorOpen = false;
            UpdateActionsEnabled();
        });
    }
    m_ui->files->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Applies the status the model already has, since no change signal will repeat it.
    OnTranscoderModelStatusChanged(m_model.GetStatus());
}

void MainForm::InstallExportWidgets(const QList<QWidget*>& widgets)
{
    // Clearing the menu deletes the actions it owns, and a QWidgetAction deletes its default
    // widget. Widgets from an earlier call are gone after this line and must not be passed in
    // again.
    m_shareMenu->clear();
    m_ui->shareButton->setMenu(m_shareMenu);
    m_exportWidgets.clear();
    for (QWidget* widget : widgets) {
        // Kept as QPointer because the action takes over ownership of the widget; the entry turns
        // null by itself when the action deletes it.
        m_exportWidgets << widget;
        auto* action = new QWidgetAction(m_shareMenu);
        action->setDefaultWidget(widget);
        m_shareMenu->addAction(action);
    }
    m_ui->shareButton->setVisible(!widgets.isEmpty());
}

// ---- Interface state ------------------------------------------------------------------

void MainForm::OnTranscoderModelStatusChanged(uint status)
{
    // Has to be set before the two update calls, which read m_interfaceBlocked together with the
    // model's own status.
    m_interfaceBlocked = (status & 8) != 0;
    UpdateInterfaceEnabled();
    UpdateActionsEnabled();
    if (status & 8) {
        m_ui->files->clearSelection();
        if (m_tooltipInteractor)
            m_tooltipInteractor->OnConversionStarted();
    }
    if (status & 1) {
        const bool checked = !m_model.GetValidCheckedItems().empty();
        // The panel opens by itself once, when the list first has items to convert; a panel
        // the user opened first uses the opening up.
        if (!m_minimizePanelButton->IsShowedBefore()) {
            // Opens a panel that is still minimized. DoNotShowAgain ends this one-time behaviour,
            // here as well as in the branch for a panel the user has already opened.
            if (checked && m_minimizePanelButton->isMinimized()) {
                m_minimizePanelButton->setIsMinimized(false);
                m_minimizePanelButton->DoNotShowAgain();
            } else if (!m_minimizePanelButton->isMinimized()) {
                m_minimizePanelButton->DoNotShowAgain();
            }
        }
        if (checked && m_tooltipInteractor && !m_onboardingPaused)
            m_tooltipInteractor->ShowChooseFormatOnboardingTooltip();
    }
    emit BlockInterfaceSignal(m_interfaceBlocked);
    // The busy cursor depends on bit 2 alone, so it can show with or without a blocked interface.
    setCursor(status & 2 ? Qt::BusyCursor : Qt::ArrowCursor);
    m_ui->presetsPanel->UpdateSelectedPreset();
}

// Derives pages and buttons from the status bits. With status 5, which is 4 + 1, the filled list
// and the start page are shown and Start is enabled unless the window is blocked. With 7 the added
// bit 2 disables Start, and with 13 bit 8 brings up the stop page.
void MainForm::UpdateInterfaceEnabled()
{
    const uint status = m_model.GetStatus();
    // The cast gives both branches of the conditional one common type, QWidget*.
    m_ui->filePanel->setCurrentWidget(status & 1 ? m_ui->nonemptyPage : static_cast<QWidget*>(m_ui->emptyPage));
    m_ui->bottomPanel->setCurrentWidget(status & 8 ? m_ui->stopPage : m_ui->startPage);
    m_ui->presetIconLabel->setVisible(!m_interfaceBlocked);
    m_ui->presetsPanel->setEnabled(!m_interfaceBlocked);
    m_ui->start->setEnabled(!m_windowBlocked && !m_interfaceBlocked && (status & 4) && !(status & 2));
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_ui->shareButton, m_ui->files->viewport(), m_ui->helpButton, m_ui->startPage, m_ui->addMediaButton,
             m_ui->settingsButton, m_minimizePanelButton, m_ui->itemListHeader, m_ui->tavrinIdButton})
        widget->setEnabled(!m_interfaceBlocked);
    // Stop and the menu for what happens afterwards work the other way round from the rest: they
    // are enabled exactly while the interface is blocked.
    m_ui->stop->setEnabled(m_interfaceBlocked);
    m_ui->onFinishedConvertationMenu->setEnabled(m_interfaceBlocked);
}

// The menu counterpart of UpdateInterfaceEnabled. Two flags take part: m_interfaceBlocked swaps
// the adding actions for Stop and Pause, while m_windowBlocked disables both groups. Pause also
// needs bit 16, so status 25, which is 16 + 8 + 1, allows it and status 9 does not.
void MainForm::UpdateActionsEnabled()
{
    const uint status = m_model.GetStatus();
    const bool free = !m_interfaceBlocked && !m_windowBlocked;
    m_ui->actionConvert->setEnabled(free && (status & 4) && !(status & 2));
    for (QAction* action : {m_ui->actionAdd_Folder, m_ui->actionAdd_Video, m_ui->actionAdd_Audio,
                            m_ui->actionAdd_Image, m_ui->actionAdd_DVD})
        action->setEnabled(free);
    m_ui->actionRemove->setEnabled(free && !m_outputNameEditorOpen);
    m_ui->actionRemove_All->setEnabled(free && !m_outputNameEditorOpen);
    m_ui->actionStop->setEnabled(m_interfaceBlocked && !m_windowBlocked);
    m_ui->actionPause->setEnabled(m_interfaceBlocked && !m_windowBlocked && (status & 16));
}

void MainForm::SetCurrentItemUid(std::uint32_t uid)
{
    m_currentItemUid = uid;
    UpdateItemActionsEnabled();
}

void MainForm::ResetCurrentItemUid(std::uint32_t uid)
{
    // Only the removal of the current item itself clears the selection: with 7 current, a call for
    // 5 changes nothing.
    if (m_currentItemUid == uid)
        m_currentItemUid = 0xFFFFFFFFu;
}

void MainForm::UpdateItemActionsEnabled()
{
    // An empty list needs no lookup; the four actions that work on items are simply disabled.
    if (m_model.GetItemCount() == 0) {
        for (QAction* action : {m_ui->actionFile_Information, m_ui->actionDuplicate, m_ui->actionRemove,
                                m_ui->actionRemove_All})
            action->setEnabled(false);
        return;
    }
    const auto item = m_model.GetItemByUid(m_currentItemUid);
    // An item that cannot be transcoded can still be removed, but has no information to show and
    // cannot be duplicated. A uid the model does not find gives null and disables all three;
    // Remove All needs only a nonempty list.
    const bool valid = item && item->IsValidForTranscoding();
    m_ui->actionFile_Information->setEnabled(valid);
    m_ui->actionDuplicate->setEnabled(valid);
    m_ui->actionRemove->setEnabled(item != nullptr);
    m_ui->actionRemove_All->setEnabled(true);
}

// Item validity is looked up when the menu opens, so the actions match the current item even if
// nothing has reported a change since.
void MainForm::PrepareMenuToShow()
{
    UpdateEditActionsEnabled();
    UpdateItemActionsEnabled();
}

void MainForm::OnFileInfoClickedInMenu()
{
    // A view without a model has no selection model, so that case is treated as an empty
    // selection.
    const QModelIndexList selected =
        m_ui->files->selectionModel() ? m_ui->files->selectionModel()->selectedRows() : QModelIndexList();
    if (selected.isEmpty())
        return;
    // toUInt gives 0 when the row has no uid, so 0 stands for no item and sends nothing. With
    // several rows selected only the first in the list is used.
    const auto uid = selected.front().data(Tavrin::ItemUidRole).toUInt();
    if (uid != 0)
        emit FileInfoClickedInMenu(uid);
}

// ---- Conversion controls --------------------------------------------------------------

void MainForm::ResetConversionControls()
{
    // Brings the stop page back to its state at the start of a batch. It also undoes the disabled
    // buttons and wait cursors that OnConvertStopClicked leaves behind, so a new run must pass
    // through here.
    m_ui->progressBar->setValue(0);
    m_ui->remainingTimeLabel->hide();
    m_ui->remainingTimeTextLabel->hide();
    m_ui->resume->hide();
    m_ui->pause->show();
    for (QPushButton* button : {m_ui->stop, m_ui->pause, m_ui->resume}) {
        button->setEnabled(true);
        button->setCursor(Qt::ArrowCursor);
    }
}

// Returns true when the conversion may go on. The question comes up only if an export box is
// ticked, the computer is to shut down or hibernate, and the user has not switched the question
// off.
bool MainForm::ConfirmExportWithShutdown()
{
    bool exportChosen = false;
    for (const QPointer<QWidget>& widget : m_exportWidgets) {
        // Takes the first check box found inside the widget as its on/off switch. A deleted widget
        // or one without a check box counts as not chosen.
        const auto* box = widget ? widget->findChild<QCheckBox*>() : nullptr;
        if (box && box->isChecked()) {
            exportChosen = true;
            break;
        }
    }
    const auto* application = qobject_cast<ConverterApplication*>(QCoreApplication::instance());
    // If the application object is of another class, the mode falls back to DoNothing and no
    // question is asked.
    const WhenCompleteMode mode = application ? application->m_whenCompleteMode : DoNothing;
    if (!exportChosen || (mode != ShutDown && mode != Hibernate))
        return true;
    static const std::string kDontAsk = "dont_ask_for_inavailable_export";
    if (m_settings && m_settings->GetBool(kDontAsk, false))
        return true;
    Tavrin::Util::AlertBox box(
        Tavrin::Util::AlertBox::Question, QString(),
        W("The web uploading options will be disabled, as your computer is scheduled to shut down or hibernate after "
          "conversion. You can cancel scheduling in the Convert menu."),
        QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("confirmDialogBeforeConvert"));
    auto* dontAsk = new QCheckBox(W("Don't show again"), &box);
    box.setCheckBox(dontAsk);
    const bool ok = box.exec() == QMessageBox::Ok;
    // The tick is remembered only together with OK; a user who cancels is asked again next time.
    if (ok && dontAsk->isChecked() && m_settings)
        m_settings->SetBool(kDontAsk, true);
    return ok;
}

void MainForm::OnConvertStartClicked()
{
    try {
        // Asked before anything is reset, so Cancel leaves the controls and the stored progress as
        // they were.
        if (!ConfirmExportWithShutdown())
            return;
        ResetConversionControls();
        // Clears the figures of the previous batch, which UpdateRemainingTime would otherwise show
        // at its first tick.
        m_progress = Progress{};
        // This signal also starts m_remainingTimeTimer through the connection made in the
        // constructor, which is why the check for a batch that did not begin comes after it.
        emit ConvertStartClicked();
        // A start that did not begin a batch leaves nothing to count down.
        if (!(m_model.GetStatus() & 8))
            m_remainingTimeTimer.stop();
        // Repeats every three seconds until Stop is clicked or StopRamainingTimer ends it.
        m_backgroundModeHintTimer.setSingleShot(false);
        m_backgroundModeHintTimer.setInterval(3000);
        m_backgroundModeHintTimer.start();
        if (m_settings) {
            namespace H = Tavrin::HelpSystem::Entity::Settings;
            // Written only on the first conversion; later starts find the value already true and
            // leave the settings alone.
            if (!m_settings->GetBool(H::isWasStartedConvert, H::isWasStartedConvertDefault))
                m_settings->SetBool(H::isWasStartedConvert, true);
        }
        Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().SendStatistics();
    } catch (const std::exception& e) {
        LOG(ERROR) << "Conversion could not start: " << e.what();
        ShowErrorBox(QString(), W("The conversion could not start."));
    }
}

void MainForm::OnConvertStopClicked()
{
    // Stopped before the question opens, because the box runs its own event loop in which the
    // timer would go on firing.
    m_backgroundModeHintTimer.stop();
    // Without settings the question is always asked. Yes goes on to stop, Always Yes does so as
    // well and stores that no question is wanted, and any other answer returns with the conversion
    // still running.
    if (!m_settings ||
        m_settings->GetBool(Tavrin::Settings::confirmTrancodingCancel, Tavrin::Settings::confirmTrancodingCancelDefault)) {
        Tavrin::Util::AlertBox box(Tavrin::Util::AlertBox::Question, QString(),
                                   W("Are you sure you want to cancel conversion?"),
                                   QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, this);
        box.button(QMessageBox::YesToAll)->setText(W("&Always Yes"));
        const int answer = box.exec();
        if (answer == QMessageBox::YesToAll && m_settings)
            m_settings->SetBool(Tavrin::Settings::confirmTrancodingCancel, false);
        else if (answer != QMessageBox::Yes && answer != QMessageBox::YesToAll)
            return;
    }
    emit ConvertStopClicked();
    // Stopping may take a while, so the buttons are locked against further clicks.
    // ResetConversionControls enables them again for the next run.
    for (QPushButton* button : {m_ui->stop, m_ui->pause, m_ui->resume}) {
        button->setEnabled(false);
        button->setCursor(Qt::WaitCursor);
    }
}

// Pause and Resume take turns in being visible; the swap comes before the signal, so handlers
// already see the new state.
void MainForm::OnConvertPauseClicked()
{
    m_ui->pause->hide();
    m_ui->resume->show();
    emit ConvertPauseClicked();
}

void MainForm::OnConvertResumeClicked()
{
    m_ui->resume->hide();
    m_ui->pause->show();
    emit ConvertResumeClicked();
}

void MainForm::OnStartExtractSubtitles()
{
    // Extraction uses the same progress bar and labels as a conversion, so it starts from the same
    // cleared state.
    m_progress = Progress{};
    ResetConversionControls();
}

void MainForm::OnChangeTotalProgress(Progress progress)
{
    Tavrin::Util::SetProgressValue(m_ui->progressBar, progress.percent);
    // The first %1 is replaced and the last percent sign stays: 42 gives "42%".
    m_progressToolTip = W("%1%").arg(progress.percent);
    m_ui->progressBar->setToolTip(T(m_progressToolTip.toUtf8().constData()));
    // Only stored here. The remaining time on screen changes at the next tick of
    // m_remainingTimeTimer, so frequent progress reports do not make the label flicker.
    m_progress = progress;
    UpdateSystrayIcon(progress.percent);
}

void MainForm::UpdateRemainingTime()
{
    m_ui->remainingTimeLabel->show();
    m_ui->remainingTimeTextLabel->show();
    // Three cases: a negative value hides both labels, zero means that there is no estimate yet,
    // and a positive one is shown as a time. Both labels are shown first so that they come back
    // after a negative value.
    if (m_progress.remainingSeconds < 0) {
        m_ui->remainingTimeLabel->hide();
        m_ui->remainingTimeTextLabel->hide();
    } else if (m_progress.remainingSeconds == 0) {
        m_ui->remainingTimeLabel->setText(W("calculating..."));
    } else {
        m_ui->remainingTimeLabel->setText(
            Tavrin::Util::DurationInSecondsToString(m_progress.remainingSeconds, QStringLiteral("HH:mm:ss")));
    }
}

void MainForm::StopRamainingTimer()
{
    // The batch is over: nothing is left to count down.
    m_remainingTimeTimer.stop();
    m_backgroundModeHintTimer.stop();
}

// ---- Join -----------------------------------------------------------------------------

void MainForm::OnJoin(bool join)
{
    // The header, the row spacing and the list's style change before JoinToggled goes out, so its
    // receivers find the view already in the new mode.
    m_ui->itemListHeader->SetModeView(join ? Tavrin::ItemListHeader::Join : Tavrin::ItemListHeader::Normal);
    if (join) {
        // The current spacing is saved just before it is set to zero, and leaving join mode
        // restores that value.
        m_savedListSpacing = m_ui->files->spacing();
        m_ui->files->setSpacing(0);
    } else {
        m_ui->files->setSpacing(m_savedListSpacing);
    }
    m_ui->files->setProperty("join", join);
    // Style rules that depend on a property are not evaluated again when it changes, so the list
    // has to be repolished to take on the new look.
    Tavrin::GUI::RepolishStyle(m_ui->files, false);
    emit JoinToggled(join);
}

void MainForm::OnUpdateJoinState(bool joinPossible, bool losslessJoinPossible)
{
    // Cleared before the box is disabled. The change emits toggled, so OnJoin(false) restores the
    // normal view and JoinToggled(false) goes out.
    if (!joinPossible && m_ui->joinCheckBox->isChecked())
        m_ui->joinCheckBox->setChecked(false);
    m_ui->joinCheckBox->setEnabled(joinPossible);
    if (joinPossible && losslessJoinPossible && isVisible()) {
        // Shown before it is moved, so that the position is worked out from the size it has once
        // visible.
        m_losslessJoinHint->Show();
        const QPoint p = m_ui->joinCheckBox->mapToGlobal(QPoint(m_ui->joinCheckBox->width() - 1, 0));
        // Places the hint above the check box and to the left of its right edge. With that corner
        // at 500, 300 and a hint of 200 by 40, it goes to 500 - 200 - 15 = 285 and 300 - 40 = 260.
        m_losslessJoinHint->move(p.x() - m_losslessJoinHint->width() - 15, p.y() - m_losslessJoinHint->height());
    }
}

// ---- Item pop-ups ---------------------------------------------------------------------

void MainForm::OnItemQualityEditorRequested(std::uint32_t uid, QWidget* requester)
{
    // Uid 0 means no item, as in the other requests of this window.
    if (uid == 0)
        return;
    EnsureQualityEditorPopup();
    // The pop-up is hidden and cleared before the assignment below destroys the previous factory,
    // so it is not left holding an editor made by that factory.
    m_qualityEditorPopup->hide();
    m_qualityEditorPopup->Clear();
    m_qualityEditorFactory = std::make_unique<Tavrin::Converter::QualityEditorFactory>(&m_model, uid);
    try {
        m_qualityEditorFactory->CreateQualityMediator(*this);
    } catch (const std::exception& e) {
        LOG(ERROR) << "No quality editor for item " << uid << ": " << e.what();
        // On failure the pop-up stays hidden, and the null factory tells OnItemQualityEditorClosed
        // that there is nothing to accept.
        m_qualityEditorFactory.reset();
        return;
    }
    m_qualityEditorPopup->ShowEditor(m_qualityEditorFactory->GetQualityEditorWidget().data(), requester);
}

void MainForm::EnsureQualityEditorPopup()
{
    // Called from Initialize and from each request; the early return keeps the connections below
    // from being made twice.
    if (m_qualityEditorPopup)
        return;
    m_qualityEditorPopup = new Tavrin::Converter::QualityEditorPopup(this);
    // Modal exactly while a preview clip is being made.
    connect(this, &MainForm::PreviewClipStatusUpdated, m_qualityEditorPopup,
            &Tavrin::Converter::QualityEditorPopup::SetModal);
    connect(m_qualityEditorPopup, &Tavrin::Converter::QualityEditorPopup::Closed, this,
            &MainForm::OnItemQualityEditorClosed);
}

void MainForm::OnItemQualityEditorClosed()
{
    // Also covers a repeated Closed signal: the first one moves the factory away, so a second
    // finds null and does not accept the edit again.
    if (!m_qualityEditorFactory)
        return;
    // The changes are accepted while the editor still sits in the pop-up; closing therefore
    // confirms the edit rather than dropping it.
    if (const auto controller = m_qualityEditorFactory->GetQualityController())
        controller->Accept();
    m_qualityEditorPopup->Clear();
    // Dropped after the event that closed the pop-up: the editor may still be in its click.
    m_closedQualityEditorFactory = std::move(m_qualityEditorFactory);
    // A delay of 0 runs the reset once control is back in the event loop. With this as context the
    // call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { m_closedQualityEditorFactory.reset(); });
}

void MainForm::OnItemAboutToBeRemoved(std::uint32_t uid)
{
    // Hidden whichever item it was editing, and before the signal tells others that the item is
    // going, since an open editor works on an item of the model.
    if (m_qualityEditorPopup)
        m_qualityEditorPopup->hide();
    ResetCurrentItemUid(uid);
    emit WidgetModelItemAboutToRemove(uid);
}

void MainForm::OnOutputPathEditorRequested(std::uint32_t uid, QWidget* requester)
{
    if (uid == 0 || !m_outputNameEditor)
        return;
    // The editor gets its item before it is shown, so that it opens with the right name. Nothing
    // opens if the requester is not a DropDownButton.
    m_outputNameEditor->SetItemUid(uid);
    auto* button = qobject_cast<Tavrin::GUI::DropDownButton*>(requester);
    if (!button)
        return;
    button->SetPositioner([this, button](QWidget* popup) {
        const QPoint bottomLeft = button->mapToGlobal(QPoint(0, button->height()));
        // Lines the pop-up up with the button's right edge, just below it. With the button's
        // bottom left at 600, 200, its width 120 and the pop-up's 300, the position is 600 + 120 -
        // 300 + 1 = 421 and 203.
        popup->move(bottomLeft.x() + button->width() - popup->width() + 1, bottomLeft.y() + 3);
        // Set as the pop-up is placed, and cleared by the Closed handler made in Initialize; in
        // between, items cannot be removed through the actions.
        m_outputNameEditorOpen = true;
        UpdateActionsEnabled();
    });
    button->ShowDropDown(m_outputNameEditor, true);
}

// ---- Presets --------------------------------------------------------------------------

void MainForm::SetCurrentPreset(QListWidgetItem* item)
{
    if (!item)
        return;
    // An entry without a name is no preset to show, so the labels keep the previous one.
    const QVariant name = item->data(Tavrin::IPresetsWidget::PresetNameRole);
    if (!name.isValid())
        return;
    m_ui->presetNameLabel->setText(name.toString());
    m_ui->conversionPresetNameLabel->setText(name.toString());
    if (item->data(Tavrin::IPresetsWidget::PresetIconRole).isValid()) {
        const QPixmap picture = item->icon().pixmap(QSize(43, 53), QIcon::Normal);
        // An icon may deliver a smaller picture than asked for, so it is scaled to fit with its
        // proportions kept: 32 by 32 becomes 43 by 43. A preset without an icon leaves the old
        // picture in place.
        m_ui->presetIconLabel->setPixmap(picture.scaled(QSize(43, 53), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void MainForm::OnCurrentPresetChanged(QListWidgetItem* item)
{
    emit CurrentPresetChanged(item);
    // The hint about converting follows the choice of a preset, the one about choosing a format
    // follows the first items; both wait while onboarding is paused.
    if (m_tooltipInteractor && !m_onboardingPaused)
        m_tooltipInteractor->ShowConvertOnboardingTooltip();
}

void MainForm::SetPresetChosen()
{
    m_ui->start->setEnabled(!m_interfaceBlocked && (m_model.GetStatus() & 4));
}

// ---- Preferences ----------------------------------------------------------------------

Tavrin::SettingsDialog* MainForm::GetSettingsDialog()
{
    // Made on first use: it reads the settings stores, which exist only once the program runs.
    if (!m_settingsDialog) {
        // The window is the parent, so the dialog is destroyed with it, and later calls return the
        // same dialog. The customization manager adjusts the controls once, at creation.
        m_settingsDialog = new Tavrin::SettingsDialog(this);
        connect(m_settingsDialog, &Tavrin::SettingsDialog::OpenglImplementationChangeRequested, this,
                &MainForm::ChangeOpenglImplementation);
        if (const auto customization = Tavrin::App::Application::GetCustomizationManager())
            customization->UpdateControls(m_settingsDialog);
    }
    return m_settingsDialog;
}

void MainForm::OnShowPreferencesDialog()
{
    Tavrin::Converter::MainWindowStatisticsHandler::GetInstance().OnSettings(
        Tavrin::Converter::MainWindowStatisticsHandler::SettingsPreferences);
    // Covers both creating the dialog and loading its values. After a failure the method returns
    // before ShowPreferencesDialog, which relies on the dialog being there.
    try {
        GetSettingsDialog()->UpdateSettings(Tavrin::SettingsDialog::General);
    } catch (const std::exception& e) {
        LOG(ERROR) << "Preferences unavailable: " << e.what();
        return;
    }
    ShowPreferencesDialog();
}

// Opens the same dialog on the acceleration page, without the statistics call that the menu entry
// makes.
void MainForm::OnAccelerationSettingsRequested()
{
    try {
        GetSettingsDialog()->UpdateSettings(Tavrin::SettingsDialog::Acceleration);
    } catch (const std::exception& e) {
        LOG(ERROR) << "Preferences unavailable: " << e.what();
        return;
    }
    ShowPreferencesDialog();
}

// Expects GetSettingsDialog to have succeeded beforehand, because it uses the pointer unchecked.
// Returns false when the user cancels, and then nothing is applied or signalled.
bool MainForm::ShowPreferencesDialog()
{
    if (m_settingsDialog->exec() != QDialog::Accepted)
        return false;
    const auto product = Tavrin::App::Application::GetProductSettingsManager();
    const auto lookAndFeel = Tavrin::App::Application::GetLookAndFeel();
    if (product && lookAndFeel) {
        const std::string locale = product->GetString(Tavrin::App::ILookAndFeelManager::locale,
                                                      Tavrin::App::ILookAndFeelManager::localeUnknown);
        // Applied only if the locale differs from the current one, which saves needless
        // retranslation; the theme is passed on as it is. SettingsChanged follows in either case,
        // since other settings may have changed.
        if (locale != lookAndFeel->GetCurrentLocale())
            lookAndFeel->ApplyLocaleAndTheme(locale, lookAndFeel->GetCurrentTheme());
    }
    emit SettingsChanged();
    return true;
}

void MainForm::OnStartPlayback() { emit ShowPlayer(); }
