/*
 * Lets the user choose the watched folder and its options, and stores them when watching is
 * started. Initialize must follow construction, as it supplies the services, the engine and the
 * directory mediator. The mediator holds the chosen folder and its history: picks and typed paths
 * go to it, and its change signal refills the combo box. Each showing reloads the controls from
 * the settings and remembers some starting values, which Apply uses to decide whether to ask a
 * question and Cancel uses to undo what was changed. The count of unread log entries lives in the
 * settings, not in the dialog.
 */
#include "src/Applications/Ostrane/WatchFolder/WatchFolderSettingsDialog.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Settings/ISettingsManager.h"
#include "GuiUtil/WidgetUtils.h"
#include "Util/AutoLauncher.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Mediators/WatchFolderDirectoryMediator.h"
#include "src/Applications/Ostrane/Presets/InGroupItem.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace Tavrin {

namespace {
// Used for texts the code sets at run time; the form's fixed texts go through the other helper,
// which has its own translation context.
QString Tr(const char* text) { return QCoreApplication::translate("Tavrin::WatchFolderSettingsDialog", text); }
QString FormTr(const char* text) { return QCoreApplication::translate("WatchFolderSettingsDialog", text); }

// Both roles must match the numbers under which the preset list stores its data, otherwise
// OnPresetItemChanged finds no id and ignores the item.
constexpr int kPresetIdRole = Qt::UserRole + 1;
constexpr int kPresetIconRole = Qt::UserRole + 4;
}  // namespace

WatchFolderSettingsDialog::WatchFolderSettingsDialog(QWidget* parent) : QDialog(parent)
{
    // Has to run first, because everything below works on the widgets it creates.
    SetupUi();
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    m_openAction = new QAction(Tr("Open watched folder"), this);
    // With the button's split popup mode the action appears in the menu behind the arrow, while a
    // click on the button itself browses.
    m_browse->addAction(m_openAction);
    // Connected to a signal, so the dialog opens nothing itself; the receiver does.
    connect(m_openAction, &QAction::triggered, this, &WatchFolderSettingsDialog::OpenWatchFolder);
    // A folder may be typed as well as browsed for or picked from the ones used before.
    m_folderBox->setEditable(true);
    // Pressing Enter must not add the typed text to the list, whose entries come from FillFolders
    // alone.
    m_folderBox->setInsertPolicy(QComboBox::NoInsert);
    // Replaces the no-focus policy from SetupUi, since typing needs keyboard focus.
    m_folderBox->setFocusPolicy(Qt::StrongFocus);
    Util::ApplyWidgetStyle(m_buttonBox->button(QDialogButtonBox::Ok), "activeButton");
    Util::ApplyWidgetStyle(m_buttonBox->button(QDialogButtonBox::Cancel), "rejectButton");
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(Tr("Start Watching"));
}

WatchFolderSettingsDialog::~WatchFolderSettingsDialog() = default;

// Creates the widgets without texts and lets RetranslateUi fill those in at the end, so that a
// language change can go through the same path.
void WatchFolderSettingsDialog::SetupUi()
{
    setObjectName("WatchFolderSettingsDialog");
    resize(550, 521);
    setFixedWidth(550);
    auto* root = new QVBoxLayout(this);
    root->setObjectName("verticalLayout_3");
    root->setSpacing(16);
    root->setContentsMargins(0, 0, 0, 0);

    m_label = new QLabel(this);
    m_label->setObjectName("label");
    m_label->setWordWrap(true);
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    root->addWidget(m_label);

    auto* group = new QGroupBox(this);
    group->setObjectName("groupBox");
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setObjectName("verticalLayout_2");
    groupLayout->setSpacing(16);
    groupLayout->setContentsMargins(16, 16, 16, 16);

    auto* grid = new QGridLayout;
    grid->setObjectName("gridLayout");
    grid->setSpacing(8);
    grid->setColumnStretch(0, 1);
    auto* top = new QHBoxLayout;
    top->setSpacing(3);
    m_selectLabel = new QLabel(group);
    m_selectLabel->setObjectName("label_2");
    top->addWidget(m_selectLabel);
    grid->addLayout(top, 0, 0, 1, 2);
    m_folderBox = new QComboBox(group);
    m_folderBox->setObjectName("selectedFolderBox");
    m_folderBox->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_folderBox, 1, 0);
    m_browse = new QToolButton(group);
    m_browse->setObjectName("browse");
    m_browse->setFocusPolicy(Qt::NoFocus);
    m_browse->setPopupMode(QToolButton::MenuButtonPopup);
    m_browse->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Without a picture of its own the button would be an empty square.
    m_browse->setIcon(m_browse->style()->standardIcon(QStyle::SP_DirOpenIcon));
    grid->addWidget(m_browse, 1, 1);
    grid->addLayout(new QHBoxLayout, 2, 0, 1, 2);
    groupLayout->addLayout(grid);

    auto* presetLayout = new QVBoxLayout;
    presetLayout->setSpacing(8);
    m_convertLabel = new QLabel(group);
    m_convertLabel->setObjectName("label_3");
    presetLayout->addWidget(m_convertLabel);
    m_presetBox = new QGroupBox(group);
    m_presetBox->setObjectName("presetWidgetBox");
    auto* presetBoxLayout = new QHBoxLayout(m_presetBox);
    presetBoxLayout->setContentsMargins(9, 0, 9, 0);
    m_presetRow = new InGroupItem(m_presetBox);
    m_presetRow->setObjectName("currentPresetWidget");
    presetBoxLayout->addWidget(m_presetRow);
    presetLayout->addWidget(m_presetBox);
    groupLayout->addLayout(presetLayout);

    auto* after = new QVBoxLayout;
    after->setSpacing(16);
    m_afterLabel = new QLabel(group);
    m_afterLabel->setObjectName("label_4");
    m_afterLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    after->addWidget(m_afterLabel);
    m_deleteOriginals = new QRadioButton(group);
    m_deleteOriginals->setObjectName("deleteOriginals");
    m_deleteOriginals->setFocusPolicy(Qt::NoFocus);
    after->addWidget(m_deleteOriginals);
    m_moveOriginals = new QRadioButton(group);
    m_moveOriginals->setObjectName("moveOriginals");
    m_moveOriginals->setFocusPolicy(Qt::NoFocus);
    m_moveOriginals->setChecked(true);
    after->addWidget(m_moveOriginals);
    groupLayout->addLayout(after);
    root->addWidget(group);

    m_autoStart = new QCheckBox(this);
    m_autoStart->setObjectName("autoStartCheck");
    m_autoStart->setFocusPolicy(Qt::NoFocus);
    root->addWidget(m_autoStart);
    m_showNotifications = new QCheckBox(this);
    m_showNotifications->setObjectName("showNotificationsCheck");
    m_showNotifications->setFocusPolicy(Qt::NoFocus);
    m_showNotifications->setChecked(true);
    root->addWidget(m_showNotifications);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName("horizontalLayout_5");
    bottom->setSpacing(8);
    bottom->setContentsMargins(16, 16, 16, 16);
    m_viewLog = new QPushButton(this);
    m_viewLog->setObjectName("viewLog");
    bottom->addWidget(m_viewLog);
    bottom->addStretch(1);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName("buttonBox");
    m_buttonBox->setFocusPolicy(Qt::NoFocus);
    // The focus policy of the box does not carry over to its buttons, so each one is set
    // separately.
    for (QAbstractButton* button : m_buttonBox->buttons())
        button->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(m_buttonBox);
    root->addLayout(bottom);

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &WatchFolderSettingsDialog::Apply);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &WatchFolderSettingsDialog::Cancel);
    connect(m_folderBox, &QComboBox::editTextChanged, this, &WatchFolderSettingsDialog::OnDestinationChanged);
    RetranslateUi();
}

// Resets the log button to its text without a count and does not touch the "Start Watching"
// caption or the menu action. A caller reacting to a language change has to restore those
// afterwards, as changeEvent does.
void WatchFolderSettingsDialog::RetranslateUi()
{
    setWindowTitle(FormTr("Watch Folder"));
    m_label->setText(FormTr("Monitor selected folder for new media files to convert"));
    m_selectLabel->setText(FormTr("Select folder to watch:"));
    m_convertLabel->setText(FormTr("Convert to:"));
    m_afterLabel->setText(FormTr("After conversion is completed"));
    m_deleteOriginals->setText(FormTr("Delete original files"));
    m_moveOriginals->setText(FormTr("Move to \"Original files\" subfolder"));
    m_autoStart->setText(FormTr("Run automatically when you log in"));
    m_showNotifications->setText(FormTr("Show notifications in tray"));
    m_viewLog->setText(FormTr("View Log"));
}

// Meant to be called once, before the dialog is shown: every call creates another mediator and
// adds its connections again. The services are stored first because the mediator receives its
// settings from them. Engine and window may both be null, and the parts that depend on them are
// then skipped.
void WatchFolderSettingsDialog::Initialize(ClientAPI::PresetStoragePtr, WatchFolder::WatchFolder* engine,
                                           MainForm* window, Services services)
{
    m_services = std::move(services);
    if (!m_services.launcher)
        m_services.launcher = Util::GetAutoLauncherImpl(0);
    DirectoryMediator::Services folderServices;
    folderServices.settings = m_services.settings;
    m_mediator = new WatchFolderDirectoryMediator(*this, *this, this, folderServices);
    m_engine = engine;
    m_window = window;
    connect(m_browse, &QToolButton::clicked, m_mediator, &DirectoryMediator::OnDestinationBrowseClicked);
    connect(m_mediator, &WatchFolderDirectoryMediator::DestinationDirectoryChanged, this,
            [this](const QString& path) { FillFolders(path); });
    // A folder picked from the list is the mediator's choice too.
    connect(m_folderBox, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const QString path = m_folderBox->itemText(index);
        if (!path.isEmpty() && path != m_mediator->GetDestinationDirectory())
            m_mediator->OnActionSelected(path);
    });
    if (m_engine)
        connect(m_engine, &WatchFolder::WatchFolder::LogUpdated, this, &WatchFolderSettingsDialog::OnLogUpdated);
    connect(m_viewLog, &QPushButton::clicked, this, &WatchFolderSettingsDialog::OnShowLogDialog);
    // The window's current preset is what the batch converts to.
    if (m_window) {
        connect(m_window, &MainForm::CurrentPresetChanged, this, &WatchFolderSettingsDialog::OnPresetItemChanged);
        if (PresetsWidget* panel = m_window->GetPresetsPanel())
            OnPresetItemChanged(panel->GetCurrentPresetItem());
    }
    // Stored at once on a click, unlike the other choices, which wait for Apply; this is why
    // Cancel writes the old value back. Setting the box from code does not emit clicked and
    // therefore stores nothing.
    connect(m_showNotifications, &QCheckBox::clicked, this,
            [this](bool checked) { Settings().SetBool(Settings::watchFolderShowTrayMessages, checked); });
    if (const auto customization = App::Application::GetCustomizationManager())
        customization->UpdateControls(m_engine);
    // Changing window flags hides a visible window in Qt, another reason to initialize before
    // showing.
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    // Lists the history with nothing selected, which also disables the login check box until a
    // folder is given.
    FillFolders(QString());
}

// Resolved on every call, so injected settings win and the application's manager is used
// otherwise.
App::ISettingsManager& WatchFolderSettingsDialog::Settings() const
{
    if (m_services.settings)
        return *m_services.settings;
    return *App::Application::GetSettingsManager();
}

// Lookup, registration and removal of the login entry all use this id. Changing it would leave
// entries registered under the old one unnoticed.
QString WatchFolderSettingsDialog::GetAppId() { return QStringLiteral("Tavrin Watch Folder"); }

QComboBox* WatchFolderSettingsDialog::GetDestinationComboBox() const { return m_folderBox; }

void WatchFolderSettingsDialog::ShowErrorBox(const QString&, const QString& message) const
{
    // The interface makes this method const, but the box needs a non-const parent to be modal to.
    Util::AlertBox box(Util::AlertBox::Error, QString(), message, QMessageBox::Ok,
                       const_cast<WatchFolderSettingsDialog*>(this));
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

// Rebuilds the list from the mediator's history, with duplicates and empty paths dropped and the
// order reversed. A history of A, B, A gives B, A; with C as the current folder the result is C,
// B, A, with C selected. An empty current folder leaves nothing selected.
void WatchFolderSettingsDialog::FillFolders(const QString& current)
{
    // Clearing and refilling would send edit signals with passing texts. As the final one is
    // blocked too, OnDestinationChanged is called by hand at the end.
    const QSignalBlocker blocker(m_folderBox);
    m_folderBox->clear();
    QStringList folders;
    if (m_mediator)
        for (const QString& folder : m_mediator->History())
            if (!folder.isEmpty() && !folders.contains(folder))
                folders.prepend(folder);
    const QString native = QDir::toNativeSeparators(current);
    if (!native.isEmpty()) {
        folders.removeAll(native);
        folders.prepend(native);
    }
    m_folderBox->addItems(folders);
    m_folderBox->setCurrentIndex(native.isEmpty() ? -1 : 0);
    OnDestinationChanged(m_folderBox->currentText());
}

// Loads the stored state into the controls. The tray and login values are also kept in members,
// because Cancel needs them as they were before the user touched anything.
void WatchFolderSettingsDialog::showEvent(QShowEvent* event)
{
    const QString folder = QString::fromStdString(
        Settings().GetString(Settings::watchFolderDirectory, Settings::watchFolderDirectoryDefault));
    // Remembered for Apply, which explains the move to the tray only when no folder had been
    // stored.
    m_noFolderBefore = folder.isEmpty();
    m_openAction->setEnabled(!folder.isEmpty());
    const bool move = Settings().GetBool(Settings::watchFolderMoveOriginals, Settings::watchFolderMoveOriginalsDefault);
    m_showTrayMessages =
        Settings().GetBool(Settings::watchFolderShowTrayMessages, Settings::watchFolderShowTrayMessagesDefault);
    // The login state is asked of the launcher rather than read from the settings. Without a
    // launcher it counts as off.
    m_startAtLogin = m_services.launcher && m_services.launcher->isRegistered(GetAppId());
    if (!folder.isEmpty() && m_mediator)
        m_mediator->SetDestinationDirectory(folder);
    m_moveOriginals->setChecked(move);
    m_deleteOriginals->setChecked(!move);
    m_showNotifications->setChecked(m_showTrayMessages);
    m_autoStart->setChecked(m_startAtLogin);
    UpdateViewLogText();
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(Tr("Start Watching"));
    QDialog::showEvent(event);
}

void WatchFolderSettingsDialog::UpdateViewLogText()
{
    const int entries = Settings().GetInt(Settings::watchFolderLogEntryes, 0);
    m_viewLog->setText(entries > 0 ? Tr("View Log (%1)").arg(entries) : Tr("View Log"));
}

// Counts in the settings, so the number outlives the dialog: a stored 2 becomes 3 and the button
// reads "View Log (3)".
void WatchFolderSettingsDialog::OnLogUpdated()
{
    Settings().SetInt(Settings::watchFolderLogEntryes, Settings().GetInt(Settings::watchFolderLogEntryes, 0) + 1);
    UpdateViewLogText();
}

void WatchFolderSettingsDialog::OnShowLogDialog()
{
    // Reset before the log opens, so entries arriving while it is up count as new. The button is
    // refreshed afterwards from whatever is stored by then.
    Settings().SetInt(Settings::watchFolderLogEntryes, 0);
    if (m_engine)
        m_engine->ShowLogDialog(this);
    UpdateViewLogText();
}

// Checks first and stores last: each early return leaves the dialog open with no setting written
// here. The order is a folder, its creation, the question about the tray, and then the settings,
// the login entry and closing.
void WatchFolderSettingsDialog::Apply()
{
    // What the field shows is the choice, typed or picked.
    const QString typed = QDir::toNativeSeparators(m_folderBox->currentText().trimmed());
    // Typed text has not reached the mediator yet, so it is handed over here. On Windows "C:/Media
    // " is first trimmed and turned into "C:\Media", so the comparison is between native paths.
    if (m_mediator && !typed.isEmpty() && typed != m_mediator->GetDestinationDirectory())
        m_mediator->SetDestinationDirectoryInner(typed);
    // A blank field gives an empty folder even if the mediator still holds an earlier one. A
    // missing mediator does too, so it can be used without a check after the test below.
    const QString folder = m_mediator && !typed.isEmpty() ? m_mediator->GetDestinationDirectory() : QString();
    if (folder.isEmpty()) {
        QToolTip::showText(m_folderBox->mapToGlobal(QPoint(0, 0)), Tr("Please, enter the path to watch"), m_folderBox);
        return;
    }
    if (!m_mediator->CreateDestinationDirectory(QString()))
        return;
    if (m_noFolderBefore &&
        Util::AlertBox::Exec(Util::AlertBox::Question, QString(),
                             Tr("The program in Watch Folder mode will be minimized to tray"),
                             QMessageBox::Ok | QMessageBox::Cancel, this) != QMessageBox::Ok)
        return;
    // Once confirmed, the question is not repeated for this showing.
    m_noFolderBefore = false;
    m_mediator->SaveCurrentDestinationDirectory();
    Settings().SetString(Settings::watchFolderDirectory, folder.toStdString());
    Settings().SetBool(Settings::watchFolderMoveOriginals, m_moveOriginals->isChecked());
    Settings().SetBool(Settings::watchFolderShowTrayMessages, m_showNotifications->isChecked());
    AddToStartup(m_autoStart->isChecked());
    accept();
}

// Takes back what may already have taken effect. The folder and the choice for originals need no
// undoing, because only Apply stores them.
void WatchFolderSettingsDialog::Cancel()
{
    m_autoStart->setChecked(m_startAtLogin);
    m_showNotifications->setChecked(m_showTrayMessages);
    AddToStartup(m_startAtLogin);
    Settings().SetBool(Settings::watchFolderShowTrayMessages, m_showTrayMessages);
    reject();
}

// Acts only when the wanted state differs from the registered one, so repeated calls are harmless:
// enabling an entry that exists, or disabling one that does not, returns at once. The entry starts
// this executable with the watch folder argument.
void WatchFolderSettingsDialog::AddToStartup(bool enable)
{
    if (!m_services.launcher || m_services.launcher->isRegistered(GetAppId()) == enable)
        return;
    if (!enable) {
        m_services.launcher->unregister(GetAppId());
        return;
    }
    m_services.launcher->Register(GetAppId(), QDir::toNativeSeparators(QCoreApplication::applicationFilePath()),
                                  {QString::fromStdString(Settings::WatchFolderCommandLineKey)});
}

// Starting at login needs a folder, so the check box is greyed out while the field is empty. Its
// tick is kept.
void WatchFolderSettingsDialog::OnDestinationChanged(const QString& dest) { m_autoStart->setEnabled(!dest.isEmpty()); }

// A null item or one without a valid preset id leaves the row showing the previous preset.
void WatchFolderSettingsDialog::OnPresetItemChanged(QListWidgetItem* item)
{
    if (!item || !item->data(kPresetIdRole).isValid())
        return;
    const QIcon icon = item->data(kPresetIconRole).value<QIcon>();
    m_presetRow->SetGroupItem(item);
    m_presetRow->SetPresetIcon(icon);
    m_presetRow->ShowTooltipButton(false);
}

void WatchFolderSettingsDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        RetranslateUi();
        m_openAction->setText(Tr("Open watched folder"));
        m_buttonBox->button(QDialogButtonBox::Ok)->setText(Tr("Start Watching"));
        // Must follow RetranslateUi, which has just overwritten the count on the button.
        UpdateViewLogText();
    }
    QDialog::changeEvent(event);
}

}  // namespace Tavrin
