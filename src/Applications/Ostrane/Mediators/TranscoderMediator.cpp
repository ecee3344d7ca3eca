/*
 * Runs the converter's main window as one hub: it builds the conversion runners, list model,
 * presets, export, destination folder and watch folder, and joins their signals. Files added in
 * the window go to the list model with the current preset, and the model's changes come back as
 * row widgets, counts, sizes and join state. A start goes through PrepareStart and StartConversion
 * to a runner, whose callbacks arrive on its own thread and touch the model directly but reach
 * window and export work through the forwarder. Construction order matters, and the destructor
 * takes the parts down with the runners first.
 */
#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/ModelItemCollection.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"

#include "src/Applications/Ostrane/Statistics/SaveIntervalStatisticsHandler.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"

#include "App/Application.h"
#include "App/Customization/ConfigFile.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Settings/ISettingsManager.h"
#include "ClientAPI/MediaSourceInfo.h"
#include "ClientAPI/PresetStorage.h"
#include "Core/FileUtils.h"
#include "Gui/FileInfoDialog.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/Runner/TranscoderFeaturesAdapter.h"
#include "Transcoder/Runner/TranscoderFeaturesManager.h"
#include "Transcoder/TranscoderModel.h"
#include "Transcoder/TranscoderModelEventGUIAdapter.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatFile.h"
#include "src/Applications/Ostrane/AgentController.h"
#include "src/Applications/Ostrane/Application.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Errors/TranscoderModelGuiErrorReporter.h"
#include "src/Applications/Ostrane/Export/ExportManager.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/MediaFileDataHelper.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/Mediators/AppliedToAllNotice.h"
#include "src/Applications/Ostrane/Mediators/DesktopActions.h"
#include "src/Applications/Ostrane/Mediators/DestinationDirectoryMediator.h"
#include "src/Applications/Ostrane/Mediators/FolderReveal.h"
#include "src/Applications/Ostrane/Mediators/RowWorkSlicer.h"
#include "src/Applications/Ostrane/Presets/AccelerationCapabilitiesHandler.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"
#include "src/Applications/Ostrane/Presets/PresetsFiller.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemDelegate.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderFile.h"
#include "Util/Widgets/AlertBox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

// Resources of a static library are registered by hand.
static void InitSoundResources() { Q_INIT_RESOURCE(Sounds); }

namespace Tavrin {
namespace {

// Swallows wheel turns while a spin box has the focus, so scrolling the window never
// changes a value by accident.
class WheelEventFilter : public QObject {
public:
    // The watched widget owns its filter, so the filter goes with it and nothing has to remove it.
    explicit WheelEventFilter(QWidget* widget) : QObject(widget) {}

    // The test looks at the focus widget of the whole application, not at the widget being
    // watched: while a spin box has the focus, a wheel turn over a list or a combo box with this
    // filter is held back too.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget())) {
            // Returning true keeps the event from the watched widget, and ignoring it leaves it
            // unaccepted, so Qt does not take it as used by that widget.
            event->ignore();
            return true;
        }
        return false;
    }
};

// The controller of the window's presets panel, filling it from the store.
std::shared_ptr<PresetsController> MakePresetsController(PresetsWidget* panel,
                                                         const std::shared_ptr<App::ILaunchTypeProcessor>& launchType,
                                                         const std::shared_ptr<App::ISettingsManager>& settings)
{
    // The filler factory holds its own reference to the settings, so they stay alive for as long
    // as the controller keeps these options, even after the caller has let go of them.
    PresetsController::Options options;
    options.settings = settings;
    options.makeFiller = [settings](ClientAPI::PresetStoragePtr store) {
        return std::make_unique<PresetsFiller>(std::move(store), settings);
    };
    return std::make_shared<PresetsController>(panel, launchType, std::move(options));
}

}  // namespace

// Each collaborator that is passed in replaces the part that would be made here, and an empty one
// means the program's own. The steps below depend on their order: the preset store comes before
// everything that shares it, the list model before Connect, and the statistics before handlers
// that report to them.
TranscoderMediator::TranscoderMediator(QObject* parent, MainForm& mainForm, TranscoderModel& model,
                                       const ioPath& statisticsDumpPath,
                                       const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor,
                                       Collaborators collaborators)
    : QObject(parent),
      m_mainForm(mainForm),
      m_settings(collaborators.settings ? collaborators.settings : App::Application::GetSettingsManager()),
      m_model(model),
      m_watchFolderEnabled(std::move(collaborators.watchFolderEnabled))
{
    // A runner reports progress from its callback as a signal argument. A queued connection to the
    // window can copy the argument only if its type is registered.
    qRegisterMetaType<Progress>();
    // The helper stands outside the namespaces because Q_INIT_RESOURCE declares a global function
    // and does not work inside one.
    InitSoundResources();
    // The default factory holds the model by reference, and it is also kept in m_makeRunner for
    // later use, so the model has to outlive this object.
    const auto makeRunner = collaborators.makeRunner
        ? collaborators.makeRunner
        : std::function<std::shared_ptr<ITranscoder>()>([&model] { return std::make_shared<Transcoder>(model); });
    // Two separate runners: the batch started by the window or the watch folder uses the first,
    // which leaves the second free for jobs on single items.
    m_transcoder = makeRunner();
    m_singleItemTranscoder = makeRunner();
    m_makeRunner = makeRunner;

    // Filled only when the export manager is made here. The block near the end of the constructor
    // uses it to tell whether it has to initialize the manager and put its widgets into the
    // window; one that was passed in is left as it came.
    std::shared_ptr<ExportManager> ownExportManager;
    if (collaborators.exportManager) {
        m_exportManager = std::move(collaborators.exportManager);
    } else {
        ownExportManager = std::make_shared<ExportManager>(model, nullptr, std::move(collaborators.exportModules));
        m_exportManager = ownExportManager;
    }
    // By default this is a shared instance that this object does not own and that can outlive it,
    // which is why the destructor detaches it from the window, the model and the store.
    m_watchFolder = collaborators.watchFolder ? collaborators.watchFolder() : WatchFolder::WatchFolder::GetInstance();
    m_desktop = collaborators.desktop ? std::move(collaborators.desktop) : std::make_shared<DesktopActions>();
    m_statistics = collaborators.statistics
        ? std::move(collaborators.statistics)
        : std::make_shared<StatisticsHandler>(model, statisticsDumpPath, launchTypeProcessor);
    // The trim editor's fragment saves are conversions of this hub.
    Converter::Adapters::SaveIntervalStatisticsHandler::AddStatisticsHandler(m_statistics);

    m_presetsController = collaborators.presets
        ? std::move(collaborators.presets)
        : MakePresetsController(mainForm.GetPresetsPanel(), launchTypeProcessor, m_settings);
    // The platform's requests to switch the presets page go through the application.
    if (auto* application = qobject_cast<ConverterApplication*>(QCoreApplication::instance()))
        application->m_presetsController = m_presetsController;
    // The one store is shared by the statistics, the list model, the window, the features manager
    // and the watch folder, so they look up presets in the same place.
    const ClientAPI::PresetStoragePtr presetStore = m_presetsController->GetPresetStorage();
    m_statistics->m_presetStorage = presetStore;

    // The runner's working files live beside the program's other data, in a folder made first.
    QString temporaryDir = collaborators.temporaryDir;
    // A folder given by the caller is used as it is. Otherwise the path is built under the user's
    // local application data. mkpath also succeeds when the folder exists already, and a failure
    // is logged without stopping the program from opening.
    if (temporaryDir.isEmpty())
        temporaryDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/TranscoderTemp/";
    if (!QDir().mkpath(temporaryDir))
        LOG(WARNING) << "Could not create the conversion folder " << temporaryDir.toStdString();
    m_transcoder->SetTemporaryDir(ioPath::from(temporaryDir));

    // The list model, the row opener and the size counter are Qt children of this object. They
    // have to exist before Connect, which uses the list model at once and whose handlers use the
    // other two as soon as rows arrive.
    m_listModel = new MediaFileListModel(model, presetStore, this);
    m_editorOpener = new RowEditorOpener(*m_mainForm.GetListView(), this);
    m_totalSize = new TotalSizeCounter(
        *m_listModel, model,
        [header = m_mainForm.GetItemListHeader()](const SizePair& total) { header->SetNormalOutputSize(ToEstimateString(total)); },
        this);
    auto* delegate = new DataItemDelegate(this);
    m_mainForm.GetListView()->setItemDelegate(delegate);

    // The destination mediator does not exist yet at this point, so its connections are made
    // further down and not in Connect.
    Connect(delegate);

    m_extractionQueue = MediaInfoExtractorQueue::Create(model);
    model.SetMediaInfoExtractionQueue(m_extractionQueue);
    m_mainForm.Initialize(presetStore);
    connect(&m_mainForm, &MainForm::AllTranscodingCompleted, this, &TranscoderMediator::OnAllTranscodingCompleted);
    connect(&m_mainForm, &MainForm::AllTranscodingAborted, this, &TranscoderMediator::OnAllTranscodingAborted);

    // Before the capability manager starts: it decides the copies by this setting.
    model.SetLosslessConversionEnabled(ReadSetting(Settings::losslessConversion, Settings::losslessConversionDefault));

    // The manager joins the store's observers itself and leaves them when it goes.
    m_featuresManager = TranscoderFeaturesManager::Create(model, presetStore);
    // The registrations are optional members so that each can be made at its place in this order
    // and given up at a chosen moment in the destructor, before the object it refers to goes.
    m_featuresManagerRegistration.emplace(model, m_featuresManager.get());
    m_featuresAdapter = std::make_unique<TranscoderFeaturesAdapter>(this);
    m_featuresAdapterRegistration.emplace(*m_featuresManager, m_featuresAdapter.get());
    // The panel's badges follow the capability results; the handler is kept here so the
    // registration never outlives it.
    m_panelBadges = mainForm.GetPresetsPanel()->GetAccelerationHandler();
    m_panelBadgesRegistration.emplace(*m_featuresManager, m_panelBadges->GetAdapter());
    // A plain pointer: the manager stops and joins its executor when it goes, so nothing
    // run there outlives it, and it is never released on its own thread.
    boost::asio::post(m_featuresManager->GetExecutor(),
                      [manager = m_featuresManager.get()] { manager->DoUpdateCapabilities(); });

    // The default mediator gets the same settings and desktop services as the rest of this object.
    // A mediator that is passed in brings its own, and the source folder function below is then
    // not used.
    if (collaborators.destination) {
        m_destination = std::move(collaborators.destination);
    } else {
        // No Qt parent: the pointer is shared, with the cut editor among others.
        DirectoryMediator::Services folderServices;
        folderServices.settings = m_settings;
        folderServices.desktop = m_desktop;
        // Open, while the outputs go beside their sources: the current item's folder, else the first item's.
        folderServices.sourceFolder = [this] {
            // The row is turned into a uid and the uid into an item. Without a current row, or if
            // its item has left the model, the first item of the model stands in, and an empty
            // list gives an empty string. With /a/x.avi current and /b/y.avi first, the answer is
            // /a.
            const QModelIndex current = m_mainForm.GetListView()->currentIndex();
            std::shared_ptr<DataItem> item;
            if (current.isValid())
                item = m_model.GetItemByUid(m_listModel->GetUidByIndex(static_cast<size_t>(current.row())));
            const auto uids = m_model.GetItemUids();
            if (!item && !uids.empty())
                item = m_model.GetItemByUid(uids.front());
            return item ? QFileInfo(item->GetSourcePath().toQString()).absolutePath() : QString();
        };
        m_destination = std::make_shared<DestinationDirectoryMediator>(m_mainForm, nullptr, folderServices);
    }
    connect(&m_mainForm, &MainForm::DestinationBrowseClicked, m_destination.get(),
            &DirectoryMediator::OnDestinationBrowseClicked);
    connect(&m_mainForm, &MainForm::DestinationOpenClicked, m_destination.get(),
            &DirectoryMediator::OnDestinationOpenClicked);

    // The watch folder hears the model on the GUI thread and adds and removes through us.
    m_watchFolder->Initialize(&m_mainForm, &model, presetStore);
    // The adapter passes on the model's events to the watch folder, and the registration keeps it
    // listening. The registration therefore has to be dropped before the adapter is destroyed.
    m_watchFolderAdapter = std::make_unique<TranscoderModelEventGUIAdapter>(*m_watchFolder);
    m_watchFolderRegistration.emplace(model, m_watchFolderAdapter.get());
    // A file found by the watch folder enters through the window's AddFile, the same way as one
    // added by the user.
    connect(m_watchFolder, &WatchFolder::WatchFolder::ConvertFile, &m_mainForm, &MainForm::AddFile);
    connect(m_watchFolder, &WatchFolder::WatchFolder::RemoveItemFromModel, this, &TranscoderMediator::RemoveItemFromModel);
    connect(m_watchFolder, &WatchFolder::WatchFolder::ShowTrayMessage, &m_mainForm, &MainForm::ShowTrayMessage);
    connect(m_watchFolder, &WatchFolder::WatchFolder::WatchFolderEnabled, &m_mainForm, &MainForm::OnWatchFolderEnabled);
    connect(&m_mainForm, &MainForm::EnableWatchFolder, m_watchFolder, &WatchFolder::WatchFolder::OnEnableWatchFolder);
    connect(&m_mainForm, &MainForm::WatchFolderSettingsClicked, m_watchFolder,
            &WatchFolder::WatchFolder::ShowSettingsDialog);
    connect(&m_mainForm, &MainForm::RestoredFromTray, m_watchFolder, &WatchFolder::WatchFolder::OnMainFormRestored);
    connect(&m_mainForm, &MainForm::TrayMessageClicked, m_watchFolder, &WatchFolder::WatchFolder::OnTrayMessageClicked);
    connect(&m_mainForm, &MainForm::OpenWatchFolder, m_watchFolder, &WatchFolder::WatchFolder::OnOpenWatchFolder);
    // The files handed over are loaded: the batch converts them.
    connect(m_watchFolder, &WatchFolder::WatchFolder::StartConvertation, this, &TranscoderMediator::StartWatchFolderBatch);
    connect(&m_mainForm, &MainForm::StopWatchFolderClicked, m_watchFolder, [watchFolder = m_watchFolder] {
        watchFolder->Enable(false);
    });

    // The widgets can be asked for only after Initialize, so the two calls stay in this order.
    if (ownExportManager) {
        ownExportManager->Initialize();
        m_mainForm.InstallExportWidgets(ownExportManager->GetExporterWidgets());
    }
    connect(m_exportManager.get(), &IExportManager::Exported, this, &TranscoderMediator::OnExported);

    // Comes after the preset connections of Connect and the creation of the export manager,
    // because a preset reported from here runs OnPresetConfigured, which uses the
    // destination-independent parts of the window and the export manager.
    m_presetsController->LoadLastUsedPreset();

    // findChildren gives the widgets that exist now, so one created later does not get the filter.
    // This is why the step waits until the window and the export widgets are in place.
    for (QWidget* widget : m_mainForm.findChildren<QWidget*>())
        widget->installEventFilter(new WheelEventFilter(widget));
    // StrongFocus takes the focus by Tab and click but not by the wheel, so turning the wheel over
    // a combo box does not make it the focus widget.
    for (QComboBox* combo : m_mainForm.findChildren<QComboBox*>())
        combo->setFocusPolicy(Qt::StrongFocus);

    // The parent is known here only as a QObject, so the slot is looked up by its signature and
    // connected by name. A parent without it is simply not connected; renaming the slot there
    // would drop the connection without a compile error.
    if (parent && parent->metaObject()->indexOfSlot("UpdatePlayer()") >= 0)
        connect(m_presetsController.get(), SIGNAL(PresetChanged()), parent, SLOT(UpdatePlayer()));

    connect(delegate, &DataItemDelegate::ExtractSubtitles, this, &TranscoderMediator::ExtractSubtitles);
    connect(this, &TranscoderMediator::StartExtractSubtitles, &m_mainForm, &MainForm::OnStartExtractSubtitles);
    // Connect has already joined this signal to the list model. Qt calls slots in the order they
    // were connected, so the list enters or leaves join mode before the destination mediator hears
    // of it.
    connect(&m_mainForm, &MainForm::JoinToggled, m_destination.get(), &DirectoryMediator::SetJoin);
    connect(&m_mainForm, &MainForm::ApplyBitrateToAll, delegate, &DataItemDelegate::ApplyBitrateToAllRequested);
    connect(&m_mainForm, &MainForm::SelectAllFiles, m_listModel, &MediaFileListModel::OnSelectAllFilesRequested);
    ConnectSingleItemJobs();
}

// Takes the parts down in an order in which nothing still running or still connected can call a
// part that has gone. What remains is destroyed with the members and the Qt children.
TranscoderMediator::~TranscoderMediator()
{
    DisconnectSingleItemJobs();
    // The runners go first: destroying one waits for its thread, after which no callback
    // can reach the members below.
    m_transcoder.reset();
    m_singleItemTranscoder.reset();
    m_statistics.reset();
    m_destination.reset();
    // Emptying the model below can make the list report removed rows. Without this disconnect
    // OnItemsRemoved and the statistics lambdas would run in a half dismantled object, where
    // m_statistics and m_destination are already null.
    QObject::disconnect(m_listModel, nullptr, this, nullptr);
    // The mode ends with the model; the window, closing, is not brought back for that.
    QObject::disconnect(m_watchFolder, nullptr, &m_mainForm, nullptr);
    // The instance may live on after this object, so it must let go of the window, the model and
    // the store before they are gone.
    m_watchFolder->Initialize(nullptr, nullptr, nullptr);
    m_model.RemoveAllItems();
    m_watchFolderRegistration.reset();
    // Information still waiting to be read belongs to items that were just removed, so the queue
    // is emptied as well.
    if (m_extractionQueue)
        m_extractionQueue->RemoveAll();
    // The reverse of the order in which they were made: the listeners leave the features manager
    // first, then the manager leaves the model, and only then is this object's reference to it
    // released.
    m_panelBadgesRegistration.reset();
    m_featuresAdapterRegistration.reset();
    m_featuresManagerRegistration.reset();
    m_featuresManager.reset();
}

// Makes the connections between the window, the list model, the row delegate, the presets and the
// statistics. Handlers with this as their context end with the mediator or with the disconnects in
// its destructor; those with the list or the delegate as context live as long as that object.
void TranscoderMediator::Connect(DataItemDelegate* delegate)
{
    MediaFileListModel* list = m_listModel;
    MainForm* window = &m_mainForm;
    PresetsController* presets = m_presetsController.get();
    connect(list, &MediaFileListModel::rowsInserted, this, &TranscoderMediator::OnItemsAdded);
    connect(list, &MediaFileListModel::rowsRemoved, this, &TranscoderMediator::OnItemsRemoved);
    connect(list, &MediaFileListModel::dataChanged, this, &TranscoderMediator::OnDataChanged);
    // Signal to signal by name, for a parent whose class is not known here. A parent without the
    // signal is left alone.
    if (parent() && parent()->metaObject()->indexOfSignal("WidgetModelItemChanged(uint32_t)") >= 0)
        connect(this, SIGNAL(WidgetModelItemChanged(uint32_t)), parent(), SIGNAL(WidgetModelItemChanged(uint32_t)));
    // The window speaks of rows and the rest of the program of uids, which stay the same when rows
    // move, so the translation happens at the moment of the click.
    connect(window, &MainForm::ItemClicked, this,
            [this](const QModelIndex& index) { emit ItemClicked(m_listModel->GetUidByIndex(static_cast<size_t>(index.row()))); });
    // Every added file gets the preset current at that moment.
    connect(window, &MainForm::AddDVD, this,
            [this](const ioPath& path) { m_listModel->AddDVD(path, m_presetsController->GetCurrentPreset()); });
    connect(window, &MainForm::AddItem, this,
            [this](const ioPath& path) { m_listModel->AddItem(path, m_presetsController->GetCurrentPreset()); });
    // The signal passes the vector by reference and it is moved on from here, so the code that
    // emits it must not count on its contents afterwards.
    connect(window, &MainForm::AddListItems, this, [this](std::vector<ioPath>& paths, const QString& commonPath) {
        m_listModel->AddListItems(std::move(paths), m_presetsController->GetCurrentPreset(), commonPath);
    });
    connect(window, &MainForm::JoinToggled, this, [this](bool on) { m_listModel->SetJoinModeEnabled(on); });
    connect(list, &MediaFileListModel::TranscoderModelStatusChanged, window, &MainForm::OnTranscoderModelStatusChanged);
    // The order of these three is the order in which they run: the window first leaves its own
    // converting state and stops the timer, then passes the signal on, which brings
    // OnAllTranscodingCompleted here with its sound, folders and final action.
    connect(list, &MediaFileListModel::AllTranscodingCompleted, window, &MainForm::OnAllTranscodingCompleted);
    connect(list, &MediaFileListModel::AllTranscodingCompleted, window, &MainForm::StopRamainingTimer);
    connect(list, &MediaFileListModel::AllTranscodingCompleted, window, &MainForm::AllTranscodingCompleted);
    connect(list, &MediaFileListModel::AllTranscodingAborted, window, &MainForm::AllTranscodingAborted);
    connect(list, &MediaFileListModel::ItemAboutToRemove, window, &MainForm::OnItemAboutToBeRemoved);
    connect(list, &MediaFileListModel::StartPlayback, window, &MainForm::OnStartPlayback);
    connect(list, &MediaFileListModel::ShowPlayer, window, &MainForm::ShowPlayer);
    connect(list, &MediaFileListModel::ShowEditor, window, &MainForm::ShowEditor);
    connect(list, &MediaFileListModel::PausePlayback, window, &MainForm::PausePlayback);
    connect(list, &MediaFileListModel::OpenAudioEditor, window, &MainForm::OpenAudioEditor);
    ItemListHeader* header = window->GetItemListHeader();
    // A direct connection runs inside the emit, so the header already shows the new state when the
    // list model carries on.
    connect(list, &MediaFileListModel::SelectAllFiles, list, [header](bool on) { header->SetChecked(on); }, Qt::DirectConnection);
    connect(list, &MediaFileListModel::UpdateRemoveAllSelectedItemsEnabled, list,
            [header](bool on) { header->UpdateRemoveSelectedItemsButtonEnabled(on); }, Qt::DirectConnection);
    connect(delegate, &DataItemDelegate::OpenAccelerationSettingsRequested, window, &MainForm::OnAccelerationSettingsRequested);
    connect(delegate, &DataItemDelegate::ItemQualityEditorRequested, window, &MainForm::OnItemQualityEditorRequested);
    connect(delegate, &DataItemDelegate::OutputPathEditorRequested, window, &MainForm::OnOutputPathEditorRequested);
    connect(delegate, &DataItemDelegate::ShowPlayer, window, &MainForm::OnStartPlayback);
    // Selecting a row does not move the view's current index, so currentRowChanged does not fire.
    // The window's current uid and the CurrentItemChanged signal are therefore set off by hand
    // here.
    connect(delegate, &DataItemDelegate::ItemSelected, this, [this](uint32_t uid) {
        const QModelIndex index = m_listModel->GetIndexByUid(uid);
        if (!index.isValid())
            return;
        QListView* view = m_mainForm.GetListView();
        view->selectionModel()->clearSelection();
        view->selectionModel()->select(m_listModel->index(index.row(), 0), QItemSelectionModel::Select);
        const uint32_t selected = m_listModel->GetUidByIndex(static_cast<size_t>(index.row()));
        m_mainForm.SetCurrentItemUid(selected);
        emit CurrentItemChanged(selected);
    });
    connect(list, &MediaFileListModel::Error, window,
            [window](const QString& caption, const QString& message) { window->ShowErrorBox(caption, message); });
    ConnectElementDropped();
    connect(window, &MainForm::BlockInterfaceSignal, delegate, &DataItemDelegate::BlockingInterfaceSignal);
    // While the window is blocked the list model is switched off too, so changes coming through
    // the model are held along with those from the widgets.
    connect(window, &MainForm::BlockInterfaceSignal, this, [this](bool block) { m_listModel->m_enabled = !block; });
    connect(this, &TranscoderMediator::NeedToUpdateItem, delegate, &DataItemDelegate::NeedToUpdateItem);
    connect(this, &TranscoderMediator::ChangeTotalProgress, window, &MainForm::OnChangeTotalProgress);
    window->GetListView()->setModel(list);
    // The view's current row is reported by the selection model that setModel made.
    ConnectCurrentRow();
    connect(window, &MainForm::NotifyOnQuit, this, &TranscoderMediator::OnQuit);
    connect(window, &MainForm::WhenCompleteModeChanged, this, &TranscoderMediator::OnWhenCompleteModeChanged);
    connect(window, &MainForm::ConvertStartClicked, this, &TranscoderMediator::OnConvertStartClicked);
    connect(window, &MainForm::ConvertStopClicked, this, &TranscoderMediator::OnConvertStopClicked);
    connect(window, &MainForm::ConvertPauseClicked, this, &TranscoderMediator::OnConvertPauseClicked);
    connect(window, &MainForm::ConvertResumeClicked, this, &TranscoderMediator::OnConvertResumeClicked);
    connect(window, &MainForm::SettingsChanged, this, &TranscoderMediator::OnSettingsChanged);
    connect(window, &MainForm::DuplicateRowsTriggered, this, &TranscoderMediator::OnDuplicateSelectedFiles);
    connect(window, &MainForm::RemoveAllFilesClicked, this, &TranscoderMediator::OnRemoveAllFiles);
    connect(window, &MainForm::RemoveSelectedFilesClicked, this, &TranscoderMediator::OnRemoveSelectedFiles);
    connect(window, &MainForm::RemoveCheckedFilesClicked, this, &TranscoderMediator::OnRemoveCheckedFiles);
    connect(window, &MainForm::FileInfoClickedInMenu, this, &TranscoderMediator::ShowFileInfo);
    connect(window, &MainForm::FilesLoadingCanceled, this, &TranscoderMediator::OnFilesLoadingCanceled);
    connect(window, &MainForm::ConfigurePresetClicked, presets, &PresetsController::OnConfigurePresetClicked);
    connect(window, &MainForm::NeedToDetectDevice, presets, &PresetsController::DetectDevicePreset);
    connect(presets, &PresetsController::NeedToTrackDeviceDetectClicked, this,
            [this] { m_statistics->TrackDeviceDetectClicked(); });
    connect(presets, &PresetsController::NeedToTrackDeviceDetected, this,
            [this](bool found) { m_statistics->TrackDeviceDetected(found); });
    connect(presets, &PresetsController::OnDevicesTabClicked, this, [this](int tab) { m_statistics->TrackPresetsTabClicked(tab); });
    connect(presets, &PresetsController::PresetConfigured, this, &TranscoderMediator::OnPresetConfigured);
    connect(list, &MediaFileListModel::ItemChanged, this,
            [this](uint32_t uid, bool joinMode, bool isJoinItem) { m_statistics->TrackItemChanged(uid, joinMode, isJoinItem); });
    connect(list, &MediaFileListModel::NeedToTrackRemoveEffect, this,
            [this](const std::string& effect) { m_statistics->TrackEffectRemoved(effect); });
    // Runs inside the emit, so the effects are gone by the time the list model continues. An empty
    // set asks for nothing and is not passed on.
    connect(list, &MediaFileListModel::RemoveEffects, list,
            [this](uint32_t uid, const std::set<GUIEffectId>& effects) {
                if (!effects.empty())
                    emit RemoveEffectsRequested(uid, effects);
            },
            Qt::DirectConnection);
    connect(list, &MediaFileListModel::NeedToTrackEffectsClicked, this, [this] { m_statistics->TrackAppliedEffectsClicked(); });
    connect(list, &MediaFileListModel::NeedToTrackFolderAdded, this,
            [this](int count, bool subfolders) { m_statistics->TrackFolderAdded(count, subfolders); });
    connect(window, &MainForm::ApplyBitrateToAll, this, [this](uint32_t uid) { m_statistics->TrackAppliedBitrateToAll(uid); });
    connect(window, &MainForm::NeedToTrackOpenGLChange, this, [this](bool software) { m_statistics->TrackOpenGLChange(software); });
    connect(window, &MainForm::NeedToTrackToolsMenuClicked, this,
            [this](const std::string& action) { m_statistics->TrackToolsMenuClicked(action); });
    connect(window, &MainForm::BitrateTypeChanged, this,
            [this](Converter::BitrateType type) { m_statistics->TrackQualityEditorBitrateChanged(type); });
    connect(list, &MediaFileListModel::AppliedAudioToAll, this, [this] { m_statistics->TrackAppliedAudioToAll(); });
    connect(list, &MediaFileListModel::AppliedSubtitlesToAll, this, [this] { m_statistics->TrackAppliedSubtitlesToAll(); });
    // After a choice was applied to all files, names those that kept their own. Uids whose item
    // has left the model meanwhile are skipped, and an empty text means there is nothing to tell,
    // so no box opens.
    connect(list, &MediaFileListModel::AppliedToAllReport, this,
            [this](int role, const QVector<uint32_t>&, const QVector<uint32_t>& refused) {
                QStringList names;
                for (const uint32_t uid : refused)
                    if (const auto item = m_model.GetItemByUid(uid))
                        names << item->GetSourcePath().filename().toQString();
                const QString text = KeptTheirOwnChoiceText(role, names);
                if (text.isEmpty())
                    return;
                Util::AlertBox box(Util::AlertBox::Notice, QString(), text, QMessageBox::Ok, &m_mainForm);
                box.setObjectName(QStringLiteral("appliedToAllAlertBox"));
                box.exec();
            });
    connect(delegate, &DataItemDelegate::ItemQualityEditorRequested, this,
            [this](uint32_t uid, QWidget*) { m_statistics->TrackQualityEditorOpened(uid); });
    connect(list, &MediaFileListModel::AudiosIndexesChanged, this, &TranscoderMediator::NeedToUpdateItem);
    // The total follows each row's change: only that row is estimated again.
    connect(list, &MediaFileListModel::TotalFileSizeChanged, this,
            [this](std::uint32_t uid) { m_totalSize->Invalidate(uid); });
}

// A view that has its own slot for a dropped row is given the signal and does the rest itself. The
// slot is found by its signature, so the view's class need not be known here.
void TranscoderMediator::ConnectElementDropped()
{
    QListView* view = m_mainForm.GetListView();
    if (view->metaObject()->indexOfSlot("OnElementDropped(QModelIndex)") >= 0) {
        connect(m_listModel, SIGNAL(ElementDropped(QModelIndex)), view, SLOT(OnElementDropped(QModelIndex)));
        return;
    }
    // A plain list view: the moved row becomes selected and current, as after a drag there.
    connect(m_listModel, &MediaFileListModel::ElementDropped, view, [view](const QModelIndex& index) {
        // Selecting and making current are two steps: NoUpdate changes the current row, which
        // reports it through currentRowChanged, and leaves the selection just made as it is.
        view->selectionModel()->select(index, QItemSelectionModel::Select);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    });
}

// The connection is stored because RemoveSelectedRows cuts it for a while and calls this again.
// Calling it without that cut would connect a second time and report each change of row twice.
void TranscoderMediator::ConnectCurrentRow()
{
    m_currentRowConnection = connect(m_mainForm.GetListView()->selectionModel(), &QItemSelectionModel::currentRowChanged,
                                     this, [this](const QModelIndex& current) { OnCurrentRowChanged(current.row()); });
}

// True if either bit is set; the two states are flags in one number, so comparing for equality
// would miss a status that carries more than one of them.
bool TranscoderMediator::Busy() const
{
    return (m_model.GetStatus() & (TranscoderModel::StatusConverting | TranscoderModel::StatusPausable)) != 0;
}

// Starting a timer that runs already would begin its interval again, and a steady stream of
// changes could then put its tick off without end.
void TranscoderMediator::KickRefreshTimer()
{
    QTimer* timer = m_mainForm.GetRefreshTimer();
    if (!timer->isActive())
        timer->start();
}

// Both counts from one look at the model: the rows of a large add reach the list a part at a
// time, and a checked count read later than the total would show more selected than there are.
void TranscoderMediator::UpdateItemCounts()
{
    // During a conversion the header keeps the counts it had. They are worked out again by the
    // next change of rows after it.
    if (Busy())
        return;
    TranscoderModel::ItemCounts counts = m_model.GetItemCounts();
    // The watch folder's rows are converted on their own, not among the user's files.
    for (const WatchFolder::WatchFolderFile* file : m_watchFolder->Files()) {
        // A watch folder file with uid 0 has no item in the model, and one whose item has gone
        // gives null. Neither was counted, so neither is taken off.
        const auto item = file->Uid() ? m_model.GetItemByUid(file->Uid()) : nullptr;
        if (!item || !item->GetAutoConvertFlag() || counts.total == 0)
            continue;
        // With five items, four of them checked, and one checked watch folder item, the header
        // shows three selected of four. The tests against zero keep the counts from going below
        // it.
        --counts.total;
        if (item->IsChecked() && counts.checked > 0)
            --counts.checked;
    }
    // The items are read after the counts were taken and may have changed since. If the last item
    // was checked in the counts but unchecked when read, total falls to 0 while checked stays at
    // 1, and this brings it back to 0.
    counts.checked = std::min(counts.checked, counts.total);
    ItemListHeader* header = m_mainForm.GetItemListHeader();
    header->SetSelectedFilesCount(counts.checked);
    header->SetTotalFilesCount(counts.total);
}

// Gives new rows their widgets and makes the first of them current, without taking the selection
// away from a row the user has chosen.
void TranscoderMediator::OnItemsAdded(const QModelIndex&, int start, int end)
{
    QListView* view = m_mainForm.GetListView();
    // A row widget takes milliseconds to build: a thousand of them are built a slice at a time.
    std::vector<QPersistentModelIndex> rows;
    // Persistent indexes follow their rows. A plain index would point at another row if something
    // were inserted or removed before the opener reaches it in a later slice.
    for (int row = start; row <= end; ++row) {
        const QModelIndex index = m_listModel->index(row, 0);
        if (index.isValid())
            rows.emplace_back(index);
    }
    m_editorOpener->Open(rows);
    KickRefreshTimer();
    // With nothing selected, the first row of the list becomes selected, which need not be the
    // first new one.
    if (!view->selectionModel()->hasSelection()) {
        view->selectionModel()->clearSelection();
        view->selectionModel()->select(m_listModel->index(0, 0), QItemSelectionModel::Select);
    }
    // Moves the current row to the start of the added block, which reports its uid as the current
    // item. With row 3 selected and rows 10 to 12 added, row 10 becomes current and row 3 stays
    // selected.
    view->selectionModel()->setCurrentIndex(m_listModel->index(start, 0), QItemSelectionModel::NoUpdate);
    UpdateItemCounts();
}

// Fewer items can make a join possible or impossible and can change whether the joined item has an
// error, so both are looked at again along with the counts.
void TranscoderMediator::OnItemsRemoved(const QModelIndex&, int, int)
{
    KickRefreshTimer();
    m_mainForm.OnUpdateJoinState(m_listModel->IsJoinPossible(), m_listModel->IsLosslessJoinPossible());
    ScrollItemsIfNeeded();
    UpdateItemCounts();
}

// Tells listeners about each changed row by its uid, then brings the parts of the window that
// depend on the list as a whole up to date. Rows without an item have uid 0 and are passed over.
void TranscoderMediator::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        if (const uint32_t uid = m_listModel->GetUidByIndex(static_cast<size_t>(row)))
            emit WidgetModelItemChanged(uid);
    KickRefreshTimer();
    ScrollItemsIfNeeded();
    UpdateItemCounts();
    if (m_model.IsJoinModeEnabled())
        UpdateJoinItemData();
    m_mainForm.UpdateItemActionsEnabled();
    // While a conversion runs, the join state stays as it was when the conversion began and is not
    // worked out from items that change along the way.
    if ((m_model.GetStatus() & TranscoderModel::StatusConverting) == 0)
        m_mainForm.OnUpdateJoinState(m_listModel->IsJoinPossible(), m_listModel->IsLosslessJoinPossible());
}

// Brings the join data in the list header up to date. It runs on every change of a row in join
// mode, so the cheap parts are done at once and the costly one is put off.
void TranscoderMediator::UpdateJoinItemData()
{
    UpdateJoinFileName();
    UpdateJoinDuration();
    // The joined size asks every part for its estimate: a burst of changes (files loading into
    // a long join) refreshes it once, not once per change.
    if (!m_joinSizePending) {
        // The flag stays set until the timer has fired, so a hundred changes within one turn of
        // the event loop lead to a single estimate. Join mode is tested again then, because it may
        // have been switched off in between.
        m_joinSizePending = true;
        QTimer::singleShot(0, this, [this] {
            m_joinSizePending = false;
            if (m_model.IsJoinModeEnabled())
                UpdateJoinOutputSize();
        });
    }
    UpdateJoinConversionStatus();
}

void TranscoderMediator::UpdateJoinFileName()
{
    // A valid title is the sign that the joined item can be shown. Without one the header says
    // that the file was not found, with the translation the row widgets use.
    const QModelIndex joined = m_listModel->GetJoinedFileIndex();
    const QString name = joined.data(TitleRole).isValid() ? joined.data(OutputFileNameRole).toString()
                                                          : QCoreApplication::translate("DataItemWidget", "File not found");
    m_mainForm.GetItemListHeader()->SetJoinName(name);
}

void TranscoderMediator::UpdateJoinDuration()
{
    // The duration is in microseconds and the remainder is dropped: 90500000 becomes 90 seconds
    // and is shown as 00:01:30.
    const std::int64_t seconds = m_model.GetJoinedDuration() / 1000000;
    m_mainForm.GetItemListHeader()->SetDuration(QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(Qt::TextDate));
}

void TranscoderMediator::UpdateJoinOutputSize()
{
    const MediaFileDataHelper helper(m_model.GetJoinedItemUid(), m_model, m_presetsController->GetPresetStorage());
    QVariant size = helper.GetData(OutputSizeRole);
    // convert changes the variant in place, so it cannot be const, and it reports whether there
    // was a size to read. An estimate that is missing counts as the pair 0 and 0.
    const SizePair pair = size.convert(qMetaTypeId<SizePair>()) ? size.value<SizePair>() : SizePair(0, 0);
    m_mainForm.GetItemListHeader()->SetJoinOutputSize(ToEstimateString(pair));
}

// Copies the state of the joined item from the list model to the header: status, pause, error
// details and the note on a finished join. Without a valid status there is no joined item to speak
// of, and the header is left as it is.
void TranscoderMediator::UpdateJoinConversionStatus()
{
    const QModelIndex joined = m_listModel->GetJoinedFileIndex();
    const QVariant status = joined.data(StatusRole);
    if (!status.isValid())
        return;
    ItemListHeader* header = m_mainForm.GetItemListHeader();
    header->SetJoinBatchPaused(joined.data(BatchPausedRole).toBool());
    header->UpdateJoinConversionStatus(status.value<DataItemStatus>(), joined.data(ProcessingErrorRole).value<Proc::ProcessingError>());
    ConversionStatusInformator::ErrorInfo info;
    info.audioStreamsLimit = joined.data(AudioStreamsLimitRole).toInt();
    info.outputContainer = joined.data(OutputContainerNameRole).toString();
    info.message = joined.data(ErrorMessageRole).toString();
    const QVariant lowVolume = joined.data(LowVolumeRole);
    // The role may be absent or hold something else, and both count as no low volume.
    info.lowVolume = lowVolume.isValid() && lowVolume.canConvert<bool>() && lowVolume.toBool();
    header->SetErrorInfo(info);
    if (status.value<DataItemStatus>() == DataItemStatusFinished)
        header->SetJoinFinishedNote(joined.data(CopyRefusalRole).toString());
    // Told as soon as the join is asked for, not after CONVERT has failed on it.
    if (m_model.IsJoinModeEnabled() && status.value<DataItemStatus>() == DataItemStatusReady) {
        // Asked only while the join is ready, so a refusal does not cover the state of a join that
        // is converting, finished or failed. An empty text means the checked files fit together.
        const QString refusal = TranscoderModelGuiErrorReporter::GetJoinMismatchMessage(
            m_model.GetItemByUid(m_model.GetJoinedItemUid()), m_model.GetValidItems(true));
        if (!refusal.isEmpty())
            header->ShowJoinRefused(refusal);
    }
}

void TranscoderMediator::OnCurrentRowChanged(int indexRow)
{
    // Row -1 means that the view has no current row, as in an empty list. It is passed on as uid
    // 0, which stands for no item.
    const uint32_t uid = indexRow < 0 ? 0 : m_listModel->GetUidByIndex(static_cast<size_t>(indexRow));
    m_mainForm.SetCurrentItemUid(uid);
    emit CurrentItemChanged(uid);
}

// Removes the given rows and leaves the caller's list sorted from the bottom up.
void TranscoderMediator::RemoveSelectedRows(QList<QModelIndex>& rows)
{
    // Removing a row shifts those below it. For rows 2, 5 and 7 the order is 7, 5, 2, and each
    // number is still right when its turn comes; going upwards, the old row 5 would be row 4 after
    // the first removal.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() > b.row(); });
    // The view picks a new current row after each removal. Cut off here, those passing choices do
    // not reach the window or the player, which would otherwise load one item after another.
    disconnect(m_currentRowConnection);
    for (const QModelIndex& index : rows)
        m_listModel->RemoveItem(static_cast<size_t>(index.row()));
    ConnectCurrentRow();
}

void TranscoderMediator::OnRemoveSelectedFiles()
{
    QList<QModelIndex> rows = m_mainForm.GetListView()->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    RemoveSelectedRows(rows);
    UpdateItemCounts();
}

// Goes by the check marks in the model and not by the selection in the view. The rows are looked
// up before anything is removed, and an item that has no row yet is passed over.
void TranscoderMediator::OnRemoveCheckedFiles()
{
    const auto checked = m_model.GetCheckedItems();
    if (checked.empty())
        return;
    QList<QModelIndex> rows;
    for (const auto& item : checked) {
        const QModelIndex index = m_listModel->GetIndexByUid(item->GetUid());
        if (index.isValid())
            rows << index;
    }
    RemoveSelectedRows(rows);
    UpdateItemCounts();
}

void TranscoderMediator::OnRemoveAllFiles(bool requireConfirmation)
{
    if (m_listModel->GetItemCount() == 0) {
        // Nothing listed yet, but the files of an add still being collected go.
        m_mainForm.StopAdding();
        return;
    }
    if (requireConfirmation) {
        Util::AlertBox box(Util::AlertBox::Question, QString(), tr("Remove all files?"), QMessageBox::Yes | QMessageBox::No,
                           nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        box.setObjectName("removeAllFilesAlertBox");
        box.setInformativeText(tr("All files will be removed from the list.  Are you sure?"));
        // Any answer but Yes, including closing the box, leaves the list as it is, and files still
        // being added go on loading.
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    // Adding stops before the list is emptied. The other way round, files still being collected
    // would appear in the list just cleared.
    m_mainForm.StopAdding();
    m_listModel->RemoveAllFiles();
    UpdateItemCounts();
}

// Duplicates the selected rows in one call. Rows without an item and items that cannot be
// converted are left out, and with none left the list is not asked.
void TranscoderMediator::OnDuplicateSelectedFiles()
{
    std::vector<std::uint32_t> uids;
    for (const QModelIndex& index : m_mainForm.GetListView()->selectionModel()->selectedRows(0)) {
        const uint32_t uid = m_listModel->GetUidByIndex(static_cast<size_t>(index.row()));
        if (uid == 0)
            continue;
        const auto item = m_model.GetItemByUid(uid);
        if (item && item->IsValidForTranscoding())
            uids.push_back(uid);
    }
    if (!uids.empty())
        m_listModel->DuplicateItems(uids);
    UpdateItemCounts();
}

// Opens the information dialog for an item that is valid for conversion and does nothing for any
// other uid.
void TranscoderMediator::ShowFileInfo(uint32_t itemUid)
{
    const auto item = m_model.GetItemByUid(itemUid);
    if (!item || !item->IsValidForTranscoding())
        return;
    // Reading the file is media work: it runs off the GUI thread, the dialog opens when it is done.
    const ioPath path = item->GetSourcePath();
    // Path and title are copied now, so neither the background job nor the dialog needs the item,
    // which may be removed while the file is read.
    const QString title = QString::fromStdString(item->GetTitle());
    auto* watcher = new QFutureWatcher<std::shared_ptr<ClientAPI::MediaSourceInfo>>(this);
    // Connected before the future is set, so that a job that ends very quickly is not missed. The
    // watcher is released with deleteLater because it is still sending its own signal here.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, title] {
        watcher->deleteLater();
        Gui::FileInfoDialog::Show(title, watcher->result(), &m_mainForm);
    });
    watcher->setFuture(QtConcurrent::run([path]() -> std::shared_ptr<ClientAPI::MediaSourceInfo> {
        try {
            return ClientAPI::MediaSourceInfo::Create(path);
        } catch (const Exception& e) {
            // A file that cannot be read gives a null result, and the dialog is still opened with
            // it. The job uses nothing but its own copy of the path, so it can finish even if the
            // mediator goes first.
            LOG(WARNING) << "No file information for " << path.toQString().toStdString() << ": " << e.what();
            return nullptr;
        }
    }));
}

// The model takes the preset first because the join state and the list are judged by it
// afterwards. PresetConfigured goes out last, so its listeners find the model, the window and the
// export manager already changed.
void TranscoderMediator::OnPresetConfigured(const Conf::IPresetPtr& preset)
{
    m_model.UpdateGeneralPreset(preset);
    UpdateTotalOutputSizeVisible();
    m_mainForm.OnUpdateJoinState(m_listModel->IsJoinPossible(), m_listModel->IsLosslessJoinPossible());
    ScrollItemsIfNeeded();
    m_exportManager->OnPresetChanged(preset);
    emit PresetConfigured();
}

// Brings the top of the list into view when the joined item has failed, either by its status or by
// an error code other than 0. Outside join mode the scroll position is left to the user.
void TranscoderMediator::ScrollItemsIfNeeded()
{
    if (!m_model.IsJoinModeEnabled())
        return;
    const auto joined = m_model.GetItemByUid(m_model.GetJoinedItemUid());
    if (joined && (joined->GetStatus() == DataItemStatusConversionError || joined->GetProcessingError().GetErrorCode() != 0))
        m_mainForm.GetListView()->scrollToTop();
}

void TranscoderMediator::UpdateTotalOutputSizeVisible()
{
    const Conf::IPresetPtr preset = m_presetsController->GetCurrentPreset();
    const std::string container = preset ? preset->GetContainer() : std::string();
    // A GIF is sized like any video: its pictures times what a pixel of them takes.
    m_mainForm.GetItemListHeader()->SetOutputSizeVisible(!Conf::IsImageContainer(container));
}

// Results for whole presets need nothing from this object; the panel's badges hear them through a
// registration of their own with the features manager.
void TranscoderMediator::SetPresetsCapabilities(std::map<std::string, TranscodingFeatures>) {}

// A result can come after its item was removed, so the item is looked up first and a late result
// is dropped.
void TranscoderMediator::SetItemCapabilities(std::uint32_t uid, TranscodingFeatures features, bool estimated)
{
    if (m_model.GetItemByUid(uid))
        m_model.SetTranscodingFeaturesCapabilitiesForItem(uid, features, estimated);
}

// The figures common to a start, an end and a stop. The callers fill in success, stopped and
// paused themselves, since those depend on the occasion.
StatisticsHandler::TranscodingStatisticParameters TranscoderMediator::GetTranscodingStatisticsParameters() const
{
    StatisticsHandler::TranscodingStatisticParameters p;
    p.addedItemsCount = m_model.GetItemCount();
    p.validCheckedItemsCount = m_model.GetValidCheckedItems().size();
    p.joinMode = m_model.IsJoinModeEnabled();
    p.watchFolderMode = WatchFolderEnabled();
    return p;
}

std::shared_ptr<DestinationDirectoryMediator> TranscoderMediator::GetDestinationDirectoryMediator() const
{
    return m_destination;
}

void TranscoderMediator::UpdateDestinationList() { m_destination->SetDirectoriesList(); }

std::shared_ptr<TranscoderFeaturesManager> TranscoderMediator::GetFeaturesManager() const { return m_featuresManager; }

std::shared_ptr<StatisticsHandler> TranscoderMediator::GetStatisticsHandler() const { return m_statistics; }

MediaFileListModel* TranscoderMediator::GetListModel() const { return m_listModel; }

// Joins the effects editor to the list. The item collection is made on the first call and kept, so
// a later call with another mediator gives its controller the same one.
void TranscoderMediator::SetEffectMediator(EffectMediator& effects)
{
    connect(&effects, &EffectMediator::ApplyEffectToAll, m_listModel,
            [this](unsigned int uid, std::vector<std::string> ids) { m_listModel->ApplyEffectToAllItems(uid, std::move(ids)); });
    connect(&effects, &EffectMediator::SubtitlesIndexChanged, this, &TranscoderMediator::NeedToUpdateItem);
    if (!m_itemCollection)
        m_itemCollection = std::make_shared<Converter::Adapters::ModelItemCollection>(m_model);
    effects.GetEffectController()->SetItemCollection(m_itemCollection);
}

std::shared_ptr<PresetsController> TranscoderMediator::GetPresetsController() const { return m_presetsController; }

// A uid without a row is ignored, so a request that comes after the item has gone does no harm.
void TranscoderMediator::RemoveItemFromModel(uint32_t itemUid)
{
    const QModelIndex index = m_listModel->GetIndexByUid(itemUid);
    if (index.isValid())
        m_listModel->RemoveItem(QPersistentModelIndex(index));
}

// Stops loading from the outside in: the window's collecting, then the list's adding, then the
// model's pending actions, and at last the items that had not become ready. Removing those items
// first would let the earlier stages bring in new ones.
void TranscoderMediator::OnFilesLoadingCanceled()
{
    // Files not handed to the engine yet would start loading again afterwards.
    m_mainForm.StopAdding();
    m_listModel->StopAdding();
    m_model.AbortPendingActions();
    for (const auto& item : m_model.GetNotReadyItems()) {
        // An item may have reached the model but not yet the list, so it is also removed from the
        // model by its uid and not only through its row.
        m_listModel->RemoveItem(QPersistentModelIndex(m_listModel->GetIndexByUid(item->GetUid())));
        m_model.RemoveItem(item->GetUid());
    }
}

void TranscoderMediator::OnConvertStartClicked()
{
    m_agentController.RemoveAgentAction(Converter::AgentController::TimeWithoutConvert);
    const auto items = m_model.GetValidCheckedItems();
    // The batch is made of the items that are checked and valid. If there are none, the user gets
    // a notice and no runner is touched.
    if (!items.empty()) {
        StartConversion(m_transcoder, items);
        return;
    }
    Util::AlertBox box(Util::AlertBox::Notice, " ", tr("Select files for conversion"), QMessageBox::Close, nullptr,
                       Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setObjectName("selectFilesQuestionAlertBox");
    box.setInformativeText(tr("Check the files you want to convert."));
    box.button(QMessageBox::Close)->setText(tr("Close"));
    // Nothing to convert, whatever closed the box.
    box.exec();
}

// Does what has to be in place before a batch the user starts, and returns false to call it off,
// when the export modules are not ready or the destination folder cannot be made.
bool TranscoderMediator::PrepareStart(bool updateOutputPaths)
{
    if (!m_exportManager->RecheckModules())
        return false;
    if (!m_destination->CreateDestinationDirectory(QString()))
        return false;
    // Remembered only after both tests have passed, so a start that was called off adds nothing to
    // the folders or the preset history.
    m_destination->SaveCurrentDestinationDirectory();
    m_presetsController->SaveCurrentPresetToHistory();
    if (updateOutputPaths)
        m_model.UpdateDestFilePathForItems();
    // The list of paths is read after the output paths were updated, so the folders made are those
    // the runner will write to. The result is not looked at here: one folder that fails does not
    // stop the rest of the batch.
    for (const QString& path : m_listModel->GetOutputPathsList())
        m_destination->CreateDestinationDirectory(path);
    return true;
}

void TranscoderMediator::StartWatchFolderBatch()
{
    // The watch folder's items only: the user's own rows wait for the user.
    std::vector<std::shared_ptr<DataItem>> items;
    for (const auto& item : m_model.GetValidCheckedItems())
        if (item->GetAutoConvertFlag())
            items.push_back(item);
    // Each file has an output of its own: with the window's join on, one at a time.
    if (m_model.IsJoinModeEnabled() && items.size() > 1)
        items.resize(1);
    if (!items.empty())
        StartConversion(m_transcoder, items, true);
}

// Starts the given items on a runner. A watch folder batch takes the short way: it updates paths
// and makes folders without the export check and without writing to the histories, as the user did
// not start it.
void TranscoderMediator::StartConversion(const std::shared_ptr<ITranscoder>& runner,
                                         const std::vector<std::shared_ptr<DataItem>>& items, bool watchFolderBatch)
{
    if (watchFolderBatch) {
        m_model.UpdateDestFilePathForItems();
        for (const auto& item : items)
            QDir().mkpath(QFileInfo(item->GetOutputPath().toQString()).absolutePath());
    } else if (!PrepareStart(true)) {
        return;
    }

    const QString failure = StartFailureText(tr("Could not start conversion: unknown error occured. Contact "));

    // A runner that is not ready leaves the model's state untouched, so there is nothing to take
    // back and only the message is shown.
    if (!runner->ReadyToStart()) {
        m_mainForm.ShowErrorBox(QString(), failure, Qt::RichText);
    } else {
        try {
            {
                // What exists now was not written by this batch and must survive its failures.
                std::lock_guard<std::mutex> lock(m_protectedMutex);
                // The set is built anew for each start and holds the sources and the outputs that
                // exist already. If a.mp4 is there before the batch and b.mp4 is not, a failed
                // b.mp4 may be deleted later and a.mp4 may not. The lock ends before Start, since
                // the runner's callback takes it too.
                m_protectedPaths.clear();
                for (const auto& item : items) {
                    m_protectedPaths.insert(item->GetSourcePath());
                    if (Core::FileExists(item->GetOutputPath()))
                        m_protectedPaths.insert(item->GetOutputPath());
                }
            }
            runner->SetOverwriteExistingFiles(ReadSetting(Settings::overWriteExistingFiles, Settings::overWriteExistingFilesDefault));
            // The callbacks are in place before Start, because the runner may call them as soon as
            // its thread runs. They hold this object, which is why the destructor waits for the
            // runners first.
            runner->SetItemChangedCallback([this](std::uint32_t uid) { OnItemChangedByRunner(uid); });
            runner->SetTranscondingResultCallback([this](const ITranscoder::TranscondingResult& r) { OnRunnerResult(r); });
            runner->SetTotalProgressCallback([this](int percent, int remaining) {
                emit ChangeTotalProgress(Progress{percent, 0, static_cast<std::int64_t>(remaining)});
            });
            // Set before Start: a very short batch could end on the runner thread at once, and its
            // switch to not converting has to be the last word.
            m_model.SetTranscoding(true, false);
            emit TranscodingStarting();
            runner->Start(items);
            // Reached only when Start did not throw, so a start that failed is not counted as one.
            m_statistics->TrackConvertStarted(GetTranscodingStatisticsParameters());
        } catch (const std::exception& e) {
            LOG(ERROR) << "Exception has been caught while starting conversion. Details: "
                       << boost::diagnostic_information(e);
            // Nothing converts: the window leaves its converting state.
            m_model.SetTranscoding(false, false);
            m_mainForm.ShowErrorBox(QString(), failure, Qt::RichText);
        }
    }
    m_pauseCounter = 0;
}

// The set is filled on the GUI thread and read on the runner thread, hence the lock. An empty path
// is refused, so an item without an output leads to no deletion.
bool TranscoderMediator::MayDeleteOutput(const ioPath& path) const
{
    std::lock_guard<std::mutex> lock(m_protectedMutex);
    return !path.empty() && m_protectedPaths.count(path) == 0;
}

// Runner thread.
void TranscoderMediator::OnItemChangedByRunner(std::uint32_t uid)
{
    // The change is passed on first, for every item, whatever the steps below decide.
    m_model.NotifyItemChanged(uid);
    // With an action chosen for the end of the batch, items are neither cleaned up nor exported
    // one by one.
    if (m_whenCompleteActionSet)
        return;
    const auto item = m_model.GetItemByUid(uid);
    if (!item)
        return;
    // A failed conversion can leave a broken file behind. It is deleted unless the path was
    // protected at the start, as a source or as a file that existed before.
    if (item->GetStatus() == DataItemStatusConversionError) {
        const ioPath output = item->GetOutputPath();
        if (MayDeleteOutput(output))
            Core::RemoveFile(output);
    } else if (item->GetStatus() == DataItemStatusFinished) {
        // The export modules live on the GUI thread.
        m_forwarder.Forward([this, uid] { m_exportManager->ExportFile(uid); });
    }
}

// Runner thread.
void TranscoderMediator::OnRunnerResult(const ITranscoder::TranscondingResult& result)
{
    // The model hears the result before it leaves the converting state. What touches the window or
    // the file storage is forwarded and runs later on the GUI side.
    if (result.aborted)
        m_model.OnAllTranscodingAborted(result.outputs);
    else
        m_model.OnAllTranscodingCompleted(result.success, result.outputs);
    m_model.SetTranscoding(false, false);
    m_forwarder.Forward([this] { ScrollItemsIfNeeded(); });
    if (!result.aborted && result.success) {
        // The outputs are copied into the functor because the result belongs to the runner and is
        // gone when the functor runs. There may be no storage controller, and then nothing is
        // handed over.
        m_forwarder.Forward([outputs = result.outputs] {
            if (const auto storage = Converter::FileStorageFactory::GetInstance().GetFileStorageController())
                storage->ExportFiles(outputs);
        });
    }
}

// Ends a batch that was not aborted: sound, statistics, folders, then the chosen action or the
// exports. In watch folder mode the sound, the folders and the action are left out, since files
// keep arriving without the user asking.
void TranscoderMediator::OnAllTranscodingCompleted(bool isSuccess, PathList outputs)
{
    const bool watchFolder = WatchFolderEnabled();
    const bool openFolders =
        ReadSetting(Settings::openFoldersAfterConversion, Settings::openFoldersAfterConversionDefault) && !watchFolder;
    const bool playSound = ReadSetting(Settings::playSoundAfterConversion, Settings::playSoundAfterConversionDefault);
    if (playSound && !watchFolder)
        m_desktop->PlaySound(isSuccess ? ":/Sounds/TranscodingSuccess.wav" : ":/Sounds/TranscodingError.wav");

    auto parameters = GetTranscodingStatisticsParameters();
    parameters.success = isSuccess;
    // Read before the counter is set back to 0 a few lines below; in the other order no batch
    // would be reported as paused.
    parameters.paused = m_pauseCounter != 0;
    m_statistics->TrackAllTranscodingFinish(parameters);
    if (!watchFolder)
        m_statistics->TrackStatOnTranscodingFinished(m_model.GetFirstItemUid());
    m_pauseCounter = 0;

    if (openFolders && isSuccess)
        TellFoldersNotShown(&m_mainForm, RevealFilesByFolder(*m_desktop, outputs));
    // The action may switch the computer off, so it comes after the statistics and the folders.
    // There is no flush on this path: while an action is set, OnItemChangedByRunner passes no
    // items to the export manager. A failed batch does not run the action.
    if (m_whenCompleteAction && !watchFolder && isSuccess) {
        m_whenCompleteAction();
        return;
    }
    FlushExportsAfterQueuedOnes();
}

// No statistics here: a stop by the user or by quitting has reported the batch through
// ReportBatchStopped.
void TranscoderMediator::OnAllTranscodingAborted(PathList) { FlushExportsAfterQueuedOnes(); }

// The finished items reach the export manager through the forwarder, which may hold them past
// a loaded turn; the batch's end comes another way, so its flush queues behind them.
void TranscoderMediator::FlushExportsAfterQueuedOnes()
{
    m_forwarder.Forward([this] { m_exportManager->Flush(); });
}

void TranscoderMediator::OnWhenCompleteModeChanged(WhenCompleteMode mode)
{
    // Makes a function that calls the given desktop action later and shows the message if the
    // system refuses. The text is translated now and kept by value, since the function runs long
    // after this one has returned.
    const auto run = [this](bool (IDesktopActions::*action)(), QString refused) {
        return [this, action, refused] {
            if (!((*m_desktop).*action)())
                m_mainForm.ShowErrorBox(QString(), refused);
        };
    };
    switch (static_cast<int>(mode)) {
    case Hibernate:
        m_whenCompleteAction = run(&IDesktopActions::HibernateSystem, tr("The system refused to hibernate the computer."));
        break;
    case ShutDown:
        m_whenCompleteAction = run(&IDesktopActions::TurnOffSystem, tr("The system refused to shut the computer down."));
        break;
    case DoNothing:
        m_whenCompleteAction = nullptr;
        break;
    // A mode not known here leaves the action chosen before in force.
    default:
        break;
    }
    // The runner thread reads this flag and not the function itself, which the GUI thread may be
    // replacing at that moment.
    m_whenCompleteActionSet = static_cast<bool>(m_whenCompleteAction);
    m_statistics->m_whenCompleteMode = static_cast<std::int32_t>(mode);
}

// Reports a batch that was ended early. Both a click on stop and quitting the program come here,
// and the pause counter is read but not reset.
void TranscoderMediator::ReportBatchStopped()
{
    auto parameters = GetTranscodingStatisticsParameters();
    parameters.stopped = true;
    parameters.paused = m_pauseCounter != 0;
    m_statistics->TrackAllTranscodingFinish(parameters);
    if (!WatchFolderEnabled())
        m_statistics->TrackStatOnTranscodingFinished(m_model.GetFirstItemUid());
}

void TranscoderMediator::OnQuit()
{
    // Reported before the abort, while the counts of the model still describe the batch.
    ReportBatchStopped();
    m_transcoder->Abort();
}

void TranscoderMediator::OnSettingsChanged()
{
    // The model first: the manager rereads the setting from it.
    m_model.SetLosslessConversionEnabled(ReadSetting(Settings::losslessConversion, Settings::losslessConversionDefault));
    // Posted to the manager's own executor so that the setting is reread in turn with its other
    // work. The plain pointer holds for the same reason as at construction: the executor is
    // stopped before the manager goes.
    if (m_featuresManager)
        boost::asio::post(m_featuresManager->GetExecutor(), [manager = m_featuresManager.get()] { manager->DoRereadSettings(); });
}

void TranscoderMediator::OnConvertResumeClicked()
{
    // The state changes before the runner goes on, so that an end of the batch that follows at
    // once is not overwritten by it. The two values stand for converting and paused.
    m_model.SetTranscoding(true, false);
    m_transcoder->Resume();
}

void TranscoderMediator::OnConvertPauseClicked()
{
    m_transcoder->Pause();
    m_model.SetTranscoding(true, true);
    // The number of pauses is used only as a yes or no when the batch is reported; StartConversion
    // sets it back to 0.
    ++m_pauseCounter;
}

void TranscoderMediator::OnConvertStopClicked()
{
    m_transcoder->Stop();
    ReportBatchStopped();
}

void TranscoderMediator::OnExported(std::string moduleName, bool success, std::map<std::string, std::string> moduleParameters)
{
    m_statistics->TrackExport(moduleName, success, moduleParameters);
}

// A function given at construction decides in place of the watch folder, so the answer can be had
// without its state.
bool TranscoderMediator::WatchFolderEnabled() const
{
    return m_watchFolderEnabled ? m_watchFolderEnabled() : m_watchFolder->IsEnabled();
}

// Without a settings manager each setting has the default the caller names.
bool TranscoderMediator::ReadSetting(const std::string& key, bool defaultValue) const
{
    return m_settings ? m_settings->GetBool(key, defaultValue) : defaultValue;
}

}  // namespace Tavrin
