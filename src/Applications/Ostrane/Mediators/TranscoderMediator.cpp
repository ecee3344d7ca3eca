#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"

#include "App/Application.h"
#include "App/Customization/ConfigFile.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Settings/ISettingsManager.h"
#include "ClientAPI/PresetStorage.h"
#include "Core/FileUtils.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/Runner/TranscoderFeaturesAdapter.h"
#include "Transcoder/Runner/TranscoderFeaturesManager.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/AgentController.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Export/ExportManager.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/Mediators/DesktopActions.h"
#include "src/Applications/Ostrane/Mediators/DestinationDirectoryMediator.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemDelegate.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"
#include "Util/Widgets/AlertBox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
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
    explicit WheelEventFilter(QWidget* widget) : QObject(widget) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget())) {
            event->ignore();
            return true;
        }
        return false;
    }
};

QString SupportAddress()
{
    if (const auto customization = App::Application::GetCustomizationManager())
        return QString::fromStdString(customization->GetReader().GetString("Product/SupportEmail"));
    return {};
}

}  // namespace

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
    qRegisterMetaType<Progress>();
    InitSoundResources();
    const auto makeRunner = collaborators.makeRunner
        ? collaborators.makeRunner
        : std::function<std::shared_ptr<ITranscoder>()>([&model] { return std::make_shared<Transcoder>(model); });
    m_transcoder = makeRunner();
    m_singleItemTranscoder = makeRunner();

    if (collaborators.exportManager) {
        m_exportManager = std::move(collaborators.exportManager);
    } else {
        auto exportManager = std::make_shared<ExportManager>(model);
        exportManager->Initialize();
        m_exportManager = exportManager;
    }
    m_desktop = collaborators.desktop ? std::move(collaborators.desktop) : std::make_shared<DesktopActions>();
    m_statistics = collaborators.statistics
        ? std::move(collaborators.statistics)
        : std::make_shared<StatisticsHandler>(model, statisticsDumpPath, launchTypeProcessor);

    // The runner's working files live beside the program's other data, in a folder made first.
    QString temporaryDir = collaborators.temporaryDir;
    if (temporaryDir.isEmpty())
        temporaryDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/TranscoderTemp/";
    if (!QDir().mkpath(temporaryDir))
        LOG(WARNING) << "Could not create the conversion folder " << temporaryDir.toStdString();
    m_transcoder->SetTemporaryDir(ioPath::from(temporaryDir));

    m_listModel = new MediaFileListModel(model, nullptr, this);
    auto* delegate = new DataItemDelegate(this);
    m_mainForm.GetListView()->setItemDelegate(delegate);

    Connect();
    connect(delegate, &DataItemDelegate::OpenAccelerationSettingsRequested, &m_mainForm,
            &MainForm::OnAccelerationSettingsRequested);
    connect(delegate, &DataItemDelegate::ItemQualityEditorRequested, &m_mainForm, &MainForm::OnItemQualityEditorRequested);
    connect(delegate, &DataItemDelegate::OutputPathEditorRequested, &m_mainForm, &MainForm::OnOutputPathEditorRequested);
    connect(delegate, &DataItemDelegate::ShowPlayer, &m_mainForm, &MainForm::OnStartPlayback);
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
    connect(&m_mainForm, &MainForm::BlockInterfaceSignal, delegate, &DataItemDelegate::BlockingInterfaceSignal);
    connect(this, &TranscoderMediator::NeedToUpdateItem, delegate, &DataItemDelegate::NeedToUpdateItem);
    connect(&m_mainForm, &MainForm::ApplyBitrateToAll, delegate, &DataItemDelegate::ApplyBitrateToAllRequested);

    m_extractionQueue = MediaInfoExtractorQueue::Create(model);
    model.SetMediaInfoExtractionQueue(m_extractionQueue);
    connect(&m_mainForm, &MainForm::AllTranscodingCompleted, this, &TranscoderMediator::OnAllTranscodingCompleted);
    connect(&m_mainForm, &MainForm::AllTranscodingAborted, this, &TranscoderMediator::OnAllTranscodingAborted);

    m_featuresManager = TranscoderFeaturesManager::Create(model, nullptr);
    m_featuresManagerRegistration.emplace(model, m_featuresManager.get());
    m_featuresAdapter = std::make_unique<TranscoderFeaturesAdapter>(this);
    m_featuresAdapterRegistration.emplace(*m_featuresManager, m_featuresAdapter.get());
    boost::asio::post(m_featuresManager->GetExecutor(), [manager = m_featuresManager] { manager->DoUpdateCapabilities(); });

    model.SetLosslessConversionEnabled(ReadSetting(Settings::losslessConversion, Settings::losslessConversionDefault));

    m_destination = collaborators.destination
        ? std::move(collaborators.destination)
        : std::make_shared<DestinationDirectoryMediator>(m_mainForm, model);
    connect(&m_mainForm, &MainForm::DestinationBrowseClicked, m_destination.get(),
            &IDestinationDirectoryMediator::OnDestinationBrowseClicked);
    connect(&m_mainForm, &MainForm::DestinationOpenClicked, m_destination.get(),
            &IDestinationDirectoryMediator::OnDestinationOpenClicked);
    connect(m_exportManager.get(), &IExportManager::Exported, this, &TranscoderMediator::OnExported);

    for (QWidget* widget : m_mainForm.findChildren<QWidget*>())
        widget->installEventFilter(new WheelEventFilter(widget));
    for (QComboBox* combo : m_mainForm.findChildren<QComboBox*>())
        combo->setFocusPolicy(Qt::StrongFocus);

    connect(&m_mainForm, &MainForm::JoinToggled, m_destination.get(), &IDestinationDirectoryMediator::SetJoin);
    connect(&m_mainForm, &MainForm::SelectAllFiles, m_listModel, &MediaFileListModel::OnSelectAllFilesRequested);
}

TranscoderMediator::~TranscoderMediator()
{
    // The runners go first: destroying one waits for its thread, after which no callback
    // can reach the members below.
    m_transcoder.reset();
    m_singleItemTranscoder.reset();
    m_statistics.reset();
    m_destination.reset();
    QObject::disconnect(m_listModel, nullptr, this, nullptr);
    m_model.RemoveAllItems();
    if (m_extractionQueue)
        m_extractionQueue->RemoveAll();
    m_featuresAdapterRegistration.reset();
    m_featuresManagerRegistration.reset();
    m_featuresManager.reset();
}

void TranscoderMediator::Connect()
{
    MediaFileListModel* list = m_listModel;
    MainForm* window = &m_mainForm;
    connect(list, &MediaFileListModel::dataChanged, this, [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            if (const uint32_t uid = m_listModel->GetUidByIndex(static_cast<size_t>(row)))
                emit WidgetModelItemChanged(uid);
    });
    if (parent() && parent()->metaObject()->indexOfSignal("WidgetModelItemChanged(uint32_t)") >= 0)
        connect(this, SIGNAL(WidgetModelItemChanged(uint32_t)), parent(), SIGNAL(WidgetModelItemChanged(uint32_t)));
    connect(window, &MainForm::ItemClicked, this,
            [this](const QModelIndex& index) { emit ItemClicked(m_listModel->GetUidByIndex(static_cast<size_t>(index.row()))); });
    connect(window, &MainForm::AddDVD, this, [this](const ioPath& path) { m_listModel->AddDVD(path, nullptr); });
    connect(window, &MainForm::AddItem, this, [this](const ioPath& path) { m_listModel->AddItem(path, nullptr); });
    connect(window, &MainForm::AddListItems, this, [this](const std::vector<ioPath>& paths, const QString& commonPath) {
        m_listModel->AddListItems(paths, nullptr, commonPath);
    });
    connect(window, &MainForm::JoinToggled, this, [this](bool on) { m_listModel->SetJoinModeEnabled(on); });
    connect(list, &MediaFileListModel::TranscoderModelStatusChanged, window, &MainForm::OnTranscoderModelStatusChanged);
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
    connect(list, &MediaFileListModel::SelectAllFiles, list, [header](bool on) { header->SetChecked(on); }, Qt::DirectConnection);
    connect(list, &MediaFileListModel::UpdateRemoveAllSelectedItemsEnabled, list,
            [header](bool on) { header->UpdateRemoveSelectedItemsButtonEnabled(on); }, Qt::DirectConnection);
    connect(list, &MediaFileListModel::Error, window,
            [window](const QString& caption, const QString& message) { window->ShowErrorBox(caption, message); });
    connect(&m_mainForm, &MainForm::BlockInterfaceSignal, this, [this](bool block) { m_listModel->m_enabled = !block; });
    connect(this, &TranscoderMediator::ChangeTotalProgress, window, &MainForm::OnChangeTotalProgress);
    window->GetListView()->setModel(list);
    connect(window, &MainForm::NotifyOnQuit, this, &TranscoderMediator::OnQuit);
    connect(window, &MainForm::WhenCompleteModeChanged, this, &TranscoderMediator::OnWhenCompleteModeChanged);
    connect(window, &MainForm::ConvertStartClicked, this, &TranscoderMediator::OnConvertStartClicked);
    connect(window, &MainForm::ConvertStopClicked, this, &TranscoderMediator::OnConvertStopClicked);
    connect(window, &MainForm::ConvertPauseClicked, this, &TranscoderMediator::OnConvertPauseClicked);
    connect(window, &MainForm::ConvertResumeClicked, this, &TranscoderMediator::OnConvertResumeClicked);
    connect(window, &MainForm::SettingsChanged, this, &TranscoderMediator::OnSettingsChanged);
    connect(list, &MediaFileListModel::AudiosIndexesChanged, this, &TranscoderMediator::NeedToUpdateItem);
}

void TranscoderMediator::SetPresetsCapabilities(std::map<std::string, TranscodingFeatures>) {}

void TranscoderMediator::SetItemCapabilities(std::uint32_t uid, TranscodingFeatures features, bool estimated)
{
    if (m_model.GetItemByUid(uid))
        m_model.SetTranscodingFeaturesCapabilitiesForItem(uid, features, estimated);
}

StatisticsHandler::TranscodingStatisticParameters TranscoderMediator::GetTranscodingStatisticsParameters() const
{
    StatisticsHandler::TranscodingStatisticParameters p;
    p.addedItemsCount = m_model.GetItemCount();
    p.validCheckedItemsCount = m_model.GetValidCheckedItems().size();
    p.joinMode = m_model.IsJoinModeEnabled();
    p.watchFolderMode = WatchFolderEnabled();
    return p;
}

std::shared_ptr<IDestinationDirectoryMediator> TranscoderMediator::GetDestinationDirectoryMediator() const
{
    return m_destination;
}

std::shared_ptr<TranscoderFeaturesManager> TranscoderMediator::GetFeaturesManager() const { return m_featuresManager; }

std::shared_ptr<StatisticsHandler> TranscoderMediator::GetStatisticsHandler() const { return m_statistics; }

MediaFileListModel* TranscoderMediator::GetListModel() const { return m_listModel; }

void TranscoderMediator::RemoveItemFromModel(uint32_t itemUid)
{
    const QModelIndex index = m_listModel->GetIndexByUid(itemUid);
    if (index.isValid())
        m_listModel->RemoveItem(QPersistentModelIndex(index));
}

void TranscoderMediator::OnConvertStartClicked()
{
    m_agentController.RemoveAgentAction(Converter::AgentController::TimeWithoutConvert);
    const auto items = m_model.GetValidCheckedItems();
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

void TranscoderMediator::StartConversion(const std::shared_ptr<ITranscoder>& runner,
                                         const std::vector<std::shared_ptr<DataItem>>& items)
{
    if (!m_exportManager->RecheckModules())
        return;
    if (!m_destination->CreateDestinationDirectory(QString()))
        return;
    m_destination->SaveCurrentDestinationDirectory();
    m_model.UpdateDestFilePathForItems();
    for (const QString& path : m_listModel->GetOutputPathsList())
        m_destination->CreateDestinationDirectory(path);

    const QString address = SupportAddress().toHtmlEscaped();
    const QString contact = address.isEmpty() ? tr("support")
                                              : QString("<a href=\"mailto:%1\" style=\"%2\">%1</a>")
                                                    .arg(address, qApp ? qApp->property("linkStyle").toString().toHtmlEscaped() : QString());
    const QString failure = tr("Could not start conversion: unknown error occured. Contact ") + contact + tr(", please.");

    if (!runner->ReadyToStart()) {
        m_mainForm.ShowErrorBox(QString(), failure, Qt::RichText);
    } else {
        try {
            {
                // What exists now was not written by this batch and must survive its failures.
                std::lock_guard<std::mutex> lock(m_protectedMutex);
                m_protectedPaths.clear();
                for (const auto& item : items) {
                    m_protectedPaths.insert(item->GetSourcePath());
                    if (Core::FileExists(item->GetOutputPath()))
                        m_protectedPaths.insert(item->GetOutputPath());
                }
            }
            runner->SetOverwriteExistingFiles(ReadSetting(Settings::overWriteExistingFiles, Settings::overWriteExistingFilesDefault));
            runner->SetItemChangedCallback([this](std::uint32_t uid) { OnItemChangedByRunner(uid); });
            runner->SetTranscondingResultCallback([this](const ITranscoder::TranscondingResult& r) { OnRunnerResult(r); });
            runner->SetTotalProgressCallback([this](int percent, int remaining) {
                emit ChangeTotalProgress(Progress{percent, 0, static_cast<std::int64_t>(remaining)});
            });
            m_model.SetTranscoding(true, false);
            emit TranscodingStarting();
            runner->Start(items);
        } catch (const std::exception& e) {
            LOG(ERROR) << "Exception has been caught while starting conversion. Details: "
                       << boost::diagnostic_information(e);
            m_mainForm.ShowErrorBox(QString(), failure, Qt::RichText);
        }
    }
    m_pauseCounter = 0;
    m_statistics->TrackConvertStarted(GetTranscodingStatisticsParameters());
}

bool TranscoderMediator::MayDeleteOutput(const ioPath& path) const
{
    std::lock_guard<std::mutex> lock(m_protectedMutex);
    return !path.empty() && m_protectedPaths.count(path) == 0;
}

// Runner thread.
void TranscoderMediator::OnItemChangedByRunner(std::uint32_t uid)
{
    m_model.NotifyItemChanged(uid);
    if (m_whenCompleteActionSet)
        return;
    const auto item = m_model.GetItemByUid(uid);
    if (!item)
        return;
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
    if (result.aborted)
        m_model.OnAllTranscodingAborted(result.outputs);
    else
        m_model.OnAllTranscodingCompleted(result.success, result.outputs);
    m_model.SetTranscoding(false, false);
    if (!result.aborted && result.success) {
        m_forwarder.Forward([outputs = result.outputs] {
            if (const auto storage = Converter::FileStorageFactory::GetInstance().GetFileStorageController())
                storage->ExportFiles(outputs);
        });
    }
}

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
    parameters.paused = m_pauseCounter != 0;
    m_statistics->TrackAllTranscodingFinish(parameters);
    if (!watchFolder)
        m_statistics->TrackStatOnTranscodingFinished(m_model.GetFirstItemUid());
    m_pauseCounter = 0;

    if (openFolders && isSuccess) {
        for (const auto& [folder, files] : Core::MakeDirectoryToFileListMap(outputs)) {
            QStringList names;
            for (const ioPath& file : files)
                names << file.toQString();
            m_desktop->ExploreFile(folder.toQString(), names);
        }
    }
    if (m_whenCompleteAction && !watchFolder && isSuccess) {
        m_whenCompleteAction();
        return;
    }
    m_exportManager->Flush();
}

void TranscoderMediator::OnAllTranscodingAborted(PathList) { m_exportManager->Flush(); }

void TranscoderMediator::OnWhenCompleteModeChanged(WhenCompleteMode mode)
{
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
    default:
        break;
    }
    m_whenCompleteActionSet = static_cast<bool>(m_whenCompleteAction);
    m_statistics->m_whenCompleteMode = static_cast<std::int32_t>(mode);
}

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
    ReportBatchStopped();
    m_transcoder->Abort();
}

void TranscoderMediator::OnSettingsChanged()
{
    if (m_featuresManager)
        boost::asio::post(m_featuresManager->GetExecutor(), [manager = m_featuresManager] { manager->DoRereadSettings(); });
    m_model.SetLosslessConversionEnabled(ReadSetting(Settings::losslessConversion, Settings::losslessConversionDefault));
}

void TranscoderMediator::OnConvertResumeClicked()
{
    m_model.SetTranscoding(true, false);
    m_transcoder->Resume();
}

void TranscoderMediator::OnConvertPauseClicked()
{
    m_transcoder->Pause();
    m_model.SetTranscoding(true, true);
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

bool TranscoderMediator::WatchFolderEnabled() const { return m_watchFolderEnabled && m_watchFolderEnabled(); }

bool TranscoderMediator::ReadSetting(const std::string& key, bool defaultValue) const
{
    return m_settings ? m_settings->GetBool(key, defaultValue) : defaultValue;
}

}  // namespace Tavrin
