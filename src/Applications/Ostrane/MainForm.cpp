#include "src/Applications/Ostrane/MainForm.h"

#include "App/Application.h"
#include "App/Lifetime/ILifetimeManager.h"
#include "App/Settings/ISettingsManager.h"
#include "Conf/IFormatFile.h"
#include "Core/Exception.h"
#include "Core/FileUtils.h"
#include "Core/ioPath.h"
#include "Gui/StandardDialogs.h"
#include "GuiUtil/DvdDrives.h"
#include "GuiUtil/Formats.h"
#include "HelpSystem/Entity/Settings.h"
#include "Gui/ButtonWithMenu.h"
#include "Transcoder/TranscoderModel.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"
#include "src/Applications/Ostrane/CloseConformationDialog.h"
#include "src/Applications/Ostrane/MediaIntake.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"
#include "src/Applications/Ostrane/Presets/MinimizePanelButton.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "src/Applications/Ostrane/SettingsDialog.h"
#include "src/Applications/Ostrane/WindowPlacement.h"
#include "src/Applications/Ostrane/FilePreloading/FilePreloadingController.h"
#include "src/Applications/Ostrane/FilePreloading/FilePreloadingWidget.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorFactory.h"
#include "src/Applications/Ostrane/QualityEditor/QualityEditorPopup.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"

#include <QAction>
#include <QListWidgetItem>
#include <QStackedWidget>
#include <QPushButton>
#include <QProgressBar>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <QStandardPaths>

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

MainForm::MainForm(Tavrin::TranscoderModel& model, std::shared_ptr<Tavrin::App::IApplicationRegistryProvider>,
                   QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_model(model)
{
    setObjectName("MainForm");
    setWindowTitle("Transvelor");
    auto* central = new QWidget(this);
    central->setObjectName("centralWidget");
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel("Transvelor", central);
    title->setObjectName("placeholderTitle");
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // The loading overlay sits in the top panel, right above the list it fills.
    auto* preloaderFrame = new QFrame(central);
    preloaderFrame->setObjectName("preloaderFrame");
    preloaderFrame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    auto* preloaderLayout = new QHBoxLayout(preloaderFrame);
    preloaderLayout->setObjectName("horizontalLayout_111");
    preloaderLayout->setSpacing(1);
    preloaderLayout->setSizeConstraint(QLayout::SetMinimumSize);
    preloaderLayout->setContentsMargins(0, 0, 0, 0);
    auto* preloading = new Tavrin::Converter::FilePreloadingWidget(preloaderFrame);
    preloading->setObjectName("fileLoadingWidget");
    preloading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    preloading->setContentsMargins(10, 0, 10, 0);
    preloaderLayout->addWidget(preloading);
    layout->addWidget(preloaderFrame);
    // The output folder: the mediator fills the menu; the commands stay below its entries.
    m_destinationButton = new Tavrin::GUI::ButtonWithMenu(central);
    m_destinationButton->setObjectName("addDestinationButton");
    m_destinationButton->setText(QCoreApplication::translate("MainFormClass", "Save to..."));
    m_destinationButton->setToolTip(
        QCoreApplication::translate("MainFormClass", "Select path to save video, audio and image files."));
    connect(m_destinationButton->AddCommand(QCoreApplication::translate("MainFormClass", "Choose folder...")),
            &QAction::triggered, this, &MainForm::DestinationBrowseClicked);
    connect(m_destinationButton->AddCommand(QCoreApplication::translate("MainFormClass", "Open folder")),
            &QAction::triggered, this, &MainForm::DestinationOpenClicked);
    auto* destinationRow = new QHBoxLayout;
    destinationRow->addStretch(1);
    destinationRow->addWidget(m_destinationButton);
    layout->addLayout(destinationRow);
    m_listHeader = new Tavrin::ItemListHeader(central);
    layout->addWidget(m_listHeader);
    m_listView = new DragDropListView(central);
    m_listView->setObjectName("files");
    // Files from outside go to the window; rows dragged inside reorder the list.
    m_listView->setAcceptDrops(true);
    m_listView->setDragEnabled(true);
    m_listView->setDragDropOverwriteMode(false);
    m_listView->setDragDropMode(QAbstractItemView::DragDrop);
    m_listView->setDefaultDropAction(Qt::CopyAction);
    m_listView->InstallDragDropObserver(this);
    layout->addWidget(m_listView, 1);
    // The presets panel under the list, collapsed until the list first has items to convert.
    m_presetsLine = new QFrame(central);
    m_presetsLine->setObjectName("presetsPanelLine");
    m_presetsLine->setFixedHeight(1);
    layout->addWidget(m_presetsLine);
    m_presetsPanel = new Tavrin::PresetsWidget(central);
    m_presetsPanel->setObjectName("presetsPanel");
    m_presetsPanel->setMaximumHeight(201);
    layout->addWidget(m_presetsPanel);
    m_minimizePanelButton = new Tavrin::MinimizePanelButton(central, m_presetsLine, m_presetsPanel);
    m_minimizePanelButton->setObjectName("minimizePanelButton");
    m_minimizePanelButton->setIsMinimized(true);
    m_minimizePanelButton->raise();
    BuildBottomPanel(central, layout);
    setCentralWidget(central);
    QMenu* add = menuBar()->addMenu(tr("Add Media"));
    add->setObjectName(QStringLiteral("addMediaMenu"));
    add->addAction(tr("Add Video"), this, &MainForm::OnAddVideoClicked);
    add->addAction(tr("Add Audio"), this, &MainForm::OnAddAudioClicked);
    add->addAction(tr("Add Image"), this, &MainForm::OnAddImageClicked);
    add->addAction(tr("Add folder"), this, &MainForm::OnAddFolderClicked);
    QMenu* dvd = add->addMenu(tr("Add DVD"));
    dvd->setObjectName(QStringLiteral("addDVDMenu"));
    connect(add, &QMenu::aboutToShow, this, [this, dvd] { AddDVDMenu(dvd); });
    menuBar()->addAction(tr("Preferences..."), this, [this] {
        auto* preferences = findChild<Tavrin::SettingsDialog*>();
        if (!preferences)
            preferences = new Tavrin::SettingsDialog(this);
        preferences->UpdateSettings(Tavrin::SettingsDialog::General);
        preferences->exec();
    });
    setMinimumWidth(1134);
    resize(1134, 690);
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName("refreshTimer");
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(300);

    m_filePreloading = std::make_unique<Tavrin::Converter::FilePreloadingController>(*preloading, model);
    m_filePreloading->SetPreloaderVisible(false);
    connect(preloading, &Tavrin::Converter::FilePreloadingWidget::Canceled, this, &MainForm::FilesLoadingCanceled);
}

MainForm::~MainForm() = default;

void MainForm::AddPreloadedFiles(const QStringList& files) { m_preloaded += files; }

void MainForm::PreloadFiles()
{
    if (m_preloaded.isEmpty())
        return;
    const QStringList files = m_preloaded;
    m_preloaded.clear();
    AddFiles(files);
}

void MainForm::AddFiles(const QStringList& files)
{
    if (m_model.GetStatus() & 8) {
        VLOG(30) << "Cannot add files during converting";
        return;
    }
    if (files.isEmpty())
        BOOST_THROW_EXCEPTION(boost::enable_error_info(std::logic_error("Add list files is empty."))
                              << Tavrin::ErrorCallStack(Tavrin::Core::StackDebugInfo::Descr()));
    const Tavrin::MediaIntake intake([this](const QString& folder) { OnAddDVD(folder); });
    const auto collected = intake.Collect(files);
    if (collected.files.empty())
        return;
    LOG(INFO) << "Adding " << collected.files.size() << " file(s)";
    if (collected.files.size() == 1)
        emit AddItem(collected.files.front());
    else
        emit AddListItems(collected.files, collected.commonPath);
}

bool MainForm::HandleFileDrag(const std::string&) { return true; }

bool MainForm::HandleFileDrop(const std::string& path)
{
    if (!m_dropPending) {
        QTimer::singleShot(0, this, &MainForm::OnFilesDropped);
        m_dropPending = true;
    }
    m_droppedPaths << QString::fromStdString(path);
    return true;
}

void MainForm::OnFilesDropped()
{
    m_dropPending = false;
    const QStringList paths = std::exchange(m_droppedPaths, {});
    if (!paths.isEmpty())
        AddFiles(paths);
}

void MainForm::OpenFiles(const std::vector<std::string>& groups, QString* selectedFilter, const std::string& key,
                         const QString& defaultDir)
{
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    const QString folder =
        settings ? QString::fromStdString(settings->GetString(key, defaultDir.toStdString())) : defaultDir;
    const QStringList files =
        QFileDialog::getOpenFileNames(this, tr("Open File"), folder, Tavrin::MediaIntake::GetExtFilterForDialog(groups),
                                      selectedFilter, QFileDialog::HideNameFilterDetails);
    if (files.isEmpty())
        return;
    AddFiles(files);
    if (settings)
        settings->SetString(key, QFileInfo(files.front()).dir().path().toStdString());
}

namespace {
QString StandardFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}
const std::vector<std::string> kAllGroups{Tavrin::Conf::IFormatFile::GROUP_ALL_VIDEO,
                                          Tavrin::Conf::IFormatFile::GROUP_ALL_AUDIO,
                                          Tavrin::Conf::IFormatFile::GROUP_ALL_IMAGES};
}  // namespace

void MainForm::OnAddVideoClicked()
{
    QString selected = Tavrin::MediaIntake::GetGroupExtFilter(Tavrin::Conf::IFormatFile::GROUP_ALL_VIDEO);
    OpenFiles(kAllGroups, &selected, Tavrin::Settings::lastVideoDirectory, StandardFolder(QStandardPaths::MoviesLocation));
}

void MainForm::OnAddAudioClicked()
{
    QString selected = Tavrin::MediaIntake::GetGroupExtFilter(Tavrin::Conf::IFormatFile::GROUP_ALL_AUDIO);
    OpenFiles(kAllGroups, &selected, Tavrin::Settings::lastAudioDirectory, StandardFolder(QStandardPaths::MusicLocation));
}

void MainForm::OnAddImageClicked()
{
    QString selected = Tavrin::MediaIntake::GetGroupExtFilter(Tavrin::Conf::IFormatFile::GROUP_ALL_IMAGES);
    OpenFiles({Tavrin::Conf::IFormatFile::GROUP_ALL_IMAGES}, &selected, Tavrin::Settings::lastImageDirectory,
              StandardFolder(QStandardPaths::PicturesLocation));
}

void MainForm::OnAddFilesPlusClicked()
{
    OpenFiles(kAllGroups, nullptr, Tavrin::Settings::lastVideoDirectory, StandardFolder(QStandardPaths::MoviesLocation));
}

void MainForm::OnAddFolderClicked()
{
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    const QString movies = StandardFolder(QStandardPaths::MoviesLocation);
    const QString remembered = settings ? QString::fromStdString(settings->GetString(
                                              Tavrin::Settings::lastAddFolderDirectory, movies.toStdString()))
                                        : movies;
    // A window that stays on top would hide the dialog.
    const Qt::WindowFlags flags = windowFlags();
    const bool visible = isVisible();
    if (visible && (flags & Qt::WindowStaysOnTopHint)) {
        setWindowFlags(flags & ~Qt::WindowStaysOnTopHint);
        show();
    }
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Add Folder"), remembered, QFileDialog::ShowDirsOnly);
    if (visible && windowFlags() != flags) {
        setWindowFlags(flags);
        show();
    }
    if (folder.isNull())
        return;
    if (settings)
        settings->SetString(Tavrin::Settings::lastAddFolderDirectory, QFileInfo(folder).dir().path().toStdString());
    AddFiles({folder});
}

void MainForm::OnAddDVDClicked()
{
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    const QString movies = StandardFolder(QStandardPaths::MoviesLocation);
    const QString remembered =
        settings ? QString::fromStdString(settings->GetString(Tavrin::Settings::lastDVDDirectory, movies.toStdString()))
                 : movies;
    const QString path = Tavrin::Gui::StandardDialogs::getDVDDirectory(this, tr("Open DVD"), remembered);
    if (!path.isEmpty())
        OnAddDVD(path);
}

void MainForm::OnAddDVDDriveClicked(const QString& dvdDrivePath)
{
    if (!dvdDrivePath.isEmpty())
        OnAddDVD(dvdDrivePath);
}

void MainForm::OnAddFilesStorageClicked()
{
    if (const auto storage = Tavrin::Converter::FileStorageFactory::GetInstance().GetFileStorageController())
        storage->ShowFileStorage();
}

void MainForm::OnAddDVD(const QString& path)
{
    if (!path.isEmpty())
        emit AddDVD(Tavrin::ioPath::from(path));
}

void MainForm::AddDVDMenu(QMenu* menu)
{
    menu->clear();
    std::vector<Tavrin::ioPath> places = Tavrin::Util::MountedDVD();
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    const std::string last = settings ? settings->GetString(Tavrin::Settings::lastDVDDirectory, {}) : std::string();
    if (!last.empty()) {
        const Tavrin::ioPath folder = Tavrin::Core::RemoveDirectorySuffixIfRequired(Tavrin::ioPath(last), "VIDEO_TS");
        const bool mounted = std::any_of(places.begin(), places.end(),
                                         [&](const Tavrin::ioPath& p) { return p.utf8string() == folder.utf8string(); });
        if (!mounted)
            places.push_back(folder);
    }
    for (const Tavrin::ioPath& place : places) {
        QString text = place.toQString();
        if (place.native() == place.native().root_path())
            text += Tavrin::Util::DVDLabel(place);
        QAction* action = menu->addAction(text);
        action->setObjectName(QStringLiteral("locationAction"));
        const QString target = Tavrin::Core::AddDirectorySuffixIfRequired(place, "VIDEO_TS").toQString();
        connect(action, &QAction::triggered, this, [this, target] { OnAddDVDDriveClicked(target); });
    }
    QAction* load = menu->addAction(tr("Load DVD Folder"));
    load->setObjectName(QStringLiteral("addDVDFolderAction"));
    connect(load, &QAction::triggered, this, &MainForm::OnAddDVDClicked);
}

void MainForm::AddFile(const QString& path) { AddFiles({path}); }

DragDropListView* MainForm::GetListView() const { return m_listView; }

Tavrin::ItemListHeader* MainForm::GetItemListHeader() const { return m_listHeader; }

void MainForm::ShowErrorBox(const QString& caption, const QString& message) const
{
    ShowErrorBox(caption, message, Qt::PlainText);
}

void MainForm::ShowErrorBox(const QString&, const QString& message, Qt::TextFormat format) const
{
    Tavrin::Util::AlertBox box(Tavrin::Util::AlertBox::Error, QString(), message, QMessageBox::Ok);
    box.setObjectName("errorAlertBox");
    box.setTextFormat(format);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

Tavrin::GUI::ButtonWithMenu* MainForm::GetDestinationButton() const { return m_destinationButton; }

void MainForm::OnDestinationDirectoryChanged(const QString& path, bool destinationTheSameAsInput)
{
    m_model.SetDestinationTheSameAsSource(destinationTheSameAsInput);
    m_model.SetDestinationDirectoryPath(Tavrin::ioPath::from(path), false);
    OnTranscoderModelStatusChanged(m_model.GetStatus());
}

void MainForm::Initialize(Tavrin::ClientAPI::PresetStoragePtr presets) { m_presets = std::move(presets); }

void MainForm::InstallExportWidgets(const QList<QWidget*>& widgets)
{
    for (QWidget* widget : widgets)
        centralWidget()->layout()->addWidget(widget);
}

void MainForm::UpdateItemActionsEnabled() {}

void MainForm::SetCurrentItemUid(std::uint32_t uid) { m_currentItemUid = uid; }

void MainForm::OnUpdateJoinState(bool, bool) {}

void MainForm::BuildBottomPanel(QWidget* central, QVBoxLayout* layout)
{
    // The CONVERT page while idle, the progress page while a batch converts.
    m_bottomPanel = new QStackedWidget(central);
    m_bottomPanel->setObjectName("bottomPanel");
    m_bottomPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* startPage = new QWidget(m_bottomPanel);
    startPage->setObjectName("startPage");
    auto* startRow = new QHBoxLayout(startPage);
    startRow->setSpacing(0);
    startRow->setContentsMargins(12, 10, 12, 10);
    auto* outputFormat = new QLabel(QCoreApplication::translate("MainFormClass", "Output format:"), startPage);
    outputFormat->setObjectName("outputFormatLabel");
    m_presetNameLabel = new QLabel(startPage);
    m_presetNameLabel->setObjectName("presetNameLabel");
    m_presetNameLabel->setTextFormat(Qt::PlainText);
    m_start = new QPushButton(QCoreApplication::translate("MainFormClass", "CONVERT"), startPage);
    m_start->setObjectName("start");
    m_start->setFocusPolicy(Qt::NoFocus);
    m_start->setToolTip(QCoreApplication::translate("MainFormClass", "Convert checked item(s)"));
    m_start->setProperty("actionId", "Convert");
    m_start->setProperty("hotkey", "Ctrl+F5");
    startRow->addWidget(outputFormat);
    startRow->addSpacing(8);
    startRow->addWidget(m_presetNameLabel);
    startRow->addStretch(1);
    startRow->addWidget(m_start);
    m_bottomPanel->addWidget(startPage);

    auto* stopPage = new QWidget(m_bottomPanel);
    stopPage->setObjectName("stopPage");
    auto* stopRow = new QHBoxLayout(stopPage);
    stopRow->setSpacing(8);
    stopRow->setContentsMargins(12, 10, 12, 10);
    auto* progressColumn = new QVBoxLayout;
    auto* labels = new QHBoxLayout;
    labels->addStretch(1);
    m_remainingTimeTextLabel = new QLabel(QCoreApplication::translate("MainFormClass", "Remaining time:"), stopPage);
    m_remainingTimeTextLabel->setObjectName("remainingTimeTextLabel");
    m_remainingTimeLabel = new QLabel(stopPage);
    m_remainingTimeLabel->setObjectName("remainingTimeLabel");
    labels->addWidget(m_remainingTimeTextLabel);
    labels->addWidget(m_remainingTimeLabel);
    progressColumn->addLayout(labels);
    m_progressBar = new QProgressBar(stopPage);
    m_progressBar->setObjectName("progressBar");
    m_progressBar->setTextVisible(false);
    m_progressBar->setValue(0);
    progressColumn->addWidget(m_progressBar);
    stopRow->addLayout(progressColumn, 1);
    const auto button = [stopPage, stopRow](const char* name, const char* text) {
        auto* b = new QPushButton(QCoreApplication::translate("MainFormClass", text), stopPage);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        stopRow->addWidget(b);
        return b;
    };
    m_stop = button("stop", "STOP");
    m_pause = button("pause", "PAUSE");
    m_resume = button("resume", "RESUME");
    m_resume->hide();
    m_bottomPanel->addWidget(stopPage);
    layout->addWidget(m_bottomPanel);

    connect(m_presetsPanel, &Tavrin::PresetsWidget::CurrentPresetChanged, this, &MainForm::SetCurrentPreset);
    connect(m_start, &QPushButton::clicked, this, &MainForm::OnConvertStartClicked);
    connect(m_stop, &QPushButton::clicked, this, &MainForm::OnConvertStopClicked);
    connect(m_pause, &QPushButton::clicked, this, &MainForm::OnConvertPauseClicked);
    connect(m_resume, &QPushButton::clicked, this, &MainForm::OnConvertResumeClicked);
    m_remainingTimeTimer = new QTimer(this);
    m_remainingTimeTimer->setInterval(3000);
    connect(m_remainingTimeTimer, &QTimer::timeout, this, &MainForm::UpdateRemainingTime);
}

void MainForm::SetCurrentPreset(QListWidgetItem* item)
{
    if (!item)
        return;
    const QVariant name = item->data(Tavrin::IPresetsWidget::PresetNameRole);
    if (name.isValid())
        m_presetNameLabel->setText(name.toString());
}

void MainForm::UpdateInterfaceEnabled()
{
    const uint status = m_model.GetStatus();
    m_bottomPanel->setCurrentIndex(status & 8 ? 1 : 0);
    m_presetsPanel->setEnabled(!m_interfaceBlocked);
    m_start->setEnabled(!m_interfaceBlocked && (status & 4) && !(status & 2));
    m_listView->viewport()->setEnabled(!m_interfaceBlocked);
    m_listHeader->setEnabled(!m_interfaceBlocked);
    m_stop->setEnabled(m_interfaceBlocked);
}

void MainForm::ResetConversionControls()
{
    m_progressBar->setValue(0);
    m_remainingTimeLabel->hide();
    m_remainingTimeTextLabel->hide();
    m_resume->hide();
    m_pause->show();
    for (QPushButton* b : {m_stop, m_pause, m_resume}) {
        b->setEnabled(true);
        b->setCursor(Qt::ArrowCursor);
    }
}

void MainForm::OnConvertStartClicked()
{
    ResetConversionControls();
    emit ConvertStartClicked();
    if (m_model.GetStatus() & 8)
        m_remainingTimeTimer->start();
    if (const auto settings = Tavrin::App::Application::GetSettingsManager()) {
        namespace H = Tavrin::HelpSystem::Entity::Settings;
        if (!settings->GetBool(H::isWasStartedConvert, H::isWasStartedConvertDefault))
            settings->SetBool(H::isWasStartedConvert, true);
    }
}

void MainForm::OnConvertStopClicked()
{
    const auto settings = Tavrin::App::Application::GetSettingsManager();
    if (!settings || settings->GetBool(Tavrin::Settings::confirmTrancodingCancel, Tavrin::Settings::confirmTrancodingCancelDefault)) {
        Tavrin::Util::AlertBox box(Tavrin::Util::AlertBox::Question, QString(),
                                   QCoreApplication::translate("Tavrin::MainForm", "Are you sure you want to cancel conversion?"),
                                   QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, this);
        box.button(QMessageBox::YesToAll)->setText(QCoreApplication::translate("Tavrin::MainForm", "&Always Yes"));
        const int answer = box.exec();
        if (answer == QMessageBox::YesToAll && settings)
            settings->SetBool(Tavrin::Settings::confirmTrancodingCancel, false);
        else if (answer != QMessageBox::Yes)
            return;
    }
    emit ConvertStopClicked();
    m_remainingTimeTimer->stop();
    for (QPushButton* b : {m_stop, m_pause, m_resume}) {
        b->setEnabled(false);
        b->setCursor(Qt::WaitCursor);
    }
}

void MainForm::OnConvertPauseClicked()
{
    m_pause->hide();
    m_resume->show();
    m_remainingTimeTimer->stop();
    emit ConvertPauseClicked();
}

void MainForm::OnConvertResumeClicked()
{
    m_resume->hide();
    m_pause->show();
    m_remainingTimeTimer->start();
    emit ConvertResumeClicked();
}

void MainForm::UpdateRemainingTime()
{
    m_remainingTimeLabel->show();
    m_remainingTimeTextLabel->show();
    if (m_totalProgress.remainingSeconds < 0) {
        m_remainingTimeLabel->hide();
        m_remainingTimeTextLabel->hide();
    } else if (m_totalProgress.remainingSeconds == 0) {
        m_remainingTimeLabel->setText(QCoreApplication::translate("Tavrin::MainForm", "calculating..."));
    } else {
        m_remainingTimeLabel->setText(Tavrin::Util::DurationInSecondsToString(m_totalProgress.remainingSeconds, "HH:mm:ss"));
    }
}

void MainForm::OnTranscoderModelStatusChanged(uint status)
{
    m_interfaceBlocked = (status & 8) != 0;
    UpdateInterfaceEnabled();
    if (status & 8)
        m_listView->clearSelection();
    else
        m_remainingTimeTimer->stop();
    setCursor(status & 2 ? Qt::BusyCursor : Qt::ArrowCursor);
    // The panel opens by itself once, when the list first has items to convert; a panel the
    // user opened first uses the opening up.
    if ((status & 1) && !m_minimizePanelButton->IsShowedBefore()) {
        if (!m_model.GetValidCheckedItems().empty() && m_minimizePanelButton->isMinimized()) {
            m_minimizePanelButton->setIsMinimized(false);
            m_minimizePanelButton->DoNotShowAgain();
        } else if (!m_minimizePanelButton->isMinimized()) {
            m_minimizePanelButton->DoNotShowAgain();
        }
    }
    m_presetsPanel->UpdateSelectedPreset();
}

void MainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        m_presetsPanel->SetState(windowState());
        m_presetsPanel->RefreshPresetsList();
    }
    QMainWindow::changeEvent(event);
}

void MainForm::OnAllTranscodingCompleted(bool, const std::vector<Tavrin::ioPath>&) {}

void MainForm::StopRamainingTimer() {}

void MainForm::OnItemAboutToBeRemoved(std::uint32_t uid)
{
    if (m_currentItemUid == uid)
        m_currentItemUid = 0;
}

void MainForm::OnStartPlayback() {}

void MainForm::OnItemQualityEditorRequested(std::uint32_t uid, QWidget* requester)
{
    if (!m_qualityEditorPopup) {
        m_qualityEditorPopup = new Tavrin::Converter::QualityEditorPopup(this);
        connect(m_qualityEditorPopup, &Tavrin::Converter::QualityEditorPopup::Closed, this, &MainForm::CloseQualityEditor);
    }
    m_qualityEditorPopup->hide();
    m_qualityEditorPopup->Clear();
    m_qualityEditorFactory = std::make_unique<Tavrin::Converter::QualityEditorFactory>(&m_model, uid);
    try {
        m_qualityEditorFactory->CreateQualityMediator(*this);
    } catch (const std::exception& e) {
        LOG(ERROR) << "No quality editor for item " << uid << ": " << e.what();
        m_qualityEditorFactory.reset();
        return;
    }
    m_qualityEditorPopup->ShowEditor(m_qualityEditorFactory->GetQualityEditorWidget().data(), requester);
}

void MainForm::CloseQualityEditor()
{
    if (!m_qualityEditorFactory)
        return;
    if (const auto controller = m_qualityEditorFactory->GetQualityController())
        controller->Accept();
    m_qualityEditorPopup->Clear();
    // Dropped after the event that closed the pop-up: the editor may still be in its click.
    m_closedQualityEditorFactory = std::move(m_qualityEditorFactory);
    QTimer::singleShot(0, this, [this] { m_closedQualityEditorFactory.reset(); });
}

void MainForm::OnOutputPathEditorRequested(std::uint32_t, QWidget*) {}

void MainForm::OnAccelerationSettingsRequested() {}

void MainForm::OnChangeTotalProgress(Progress progress)
{
    m_progressBar->setValue(progress.percent);
    m_progressBar->setToolTip(QCoreApplication::translate("Tavrin::MainForm", "%1%").arg(progress.percent));
    m_totalProgress = progress;
}

void MainForm::OnStartExtractSubtitles()
{
    m_totalProgress = Progress{};
    ResetConversionControls();
}

void MainForm::ShowTrayMessage(const QString&, const QString&) {}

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
    QScreen* screen = windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    std::vector<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.push_back(s->geometry());
    const auto placement = Tavrin::PlaceMainWindow(screen->availableGeometry(),
                                                   style()->pixelMetric(QStyle::PM_TitleBarHeight), saved, screens);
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
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, [this] { emit FirstShow(); });
}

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
        m_sessionEnding = false;
        return false;
    }
    auto* watchFolder = Tavrin::WatchFolder::WatchFolder::GetInstance();
    if (watchFolder->IsWatchFolderAvailable() && !m_watchFolderMode && !m_sessionEnding) {
        Tavrin::CloseConformationDialog dialog(this);
        dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
        if (!dialog.DontShow() && dialog.exec() != QDialog::Accepted)
            return false;
        if (dialog.GetSelectedAction() == 0) {
            emit EnableWatchFolder();
            return false;
        }
    }
    if ((m_model.GetStatus() & 8) != 0)
        emit NotifyOnQuit();
    g_quitApproved = true;
    // The survey prompt and the window's statistics come with the statistics.
    QApplication::closeAllWindows();
    if (const auto lifetime = Tavrin::App::Application::GetLifetimeManager())
        lifetime->tryToQuit();
    return true;
}

bool MainForm::CanQuit()
{
    m_sessionEnding = true;
    if (isVisible())
        return true;
    showNormal();
    Warning();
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
