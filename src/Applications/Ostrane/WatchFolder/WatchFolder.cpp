/*
 * Runs a mode that converts whatever appears in a watched folder. A scan lists new files, repeated
 * checks wait until each is whole, and ConvertFile hands it over; the model's item callbacks then
 * tie an item to the file by uid, and its state decides what comes next. When no file is still on
 * its way, the ready ones start as one batch, with watching stopped until the model is idle again.
 * Finished and failed items leave the model, which triggers moving the source. m_files,
 * m_conversionStarted and the process lock are shared by these steps, and most of them do nothing
 * while m_enabled is false.
 */
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/Settings/ISettingsManager.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatFile.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TranscoderModel.h"
#include "Util/AppMutexLocker.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Errors/TranscoderModelGuiErrorReporter.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Mediators/DesktopActions.h"
#include "src/Applications/Ostrane/Mediators/FolderReveal.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderConstants.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderFile.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolderSettingsDialog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>

#include <glog/logging.h>

#include <algorithm>

namespace Tavrin::WatchFolder {

// These levels go out untranslated, unlike the messages logged with them.
const QString WatchFolder::LogInfo = QStringLiteral("Info");
const QString WatchFolder::LogPositive = QStringLiteral("Success");
const QString WatchFolder::LogNegative = QStringLiteral("Error");

namespace {

// The free functions and slots here share this fixed context, so the translations must be filed
// under exactly this name; a text not found comes back unchanged.
QString Tr(const char* text) { return QCoreApplication::translate("Tavrin::WatchFolder::WatchFolder", text); }

// Builds the patterns for the scan: video without vob and ifo, then images and audio, then dat by
// hand. QDirIterator matches them without regard to case, so *.dat also finds CLIP.DAT.
QStringList NameFilters()
{
    QStringList filters;
    for (const std::string& ext : Conf::GetSupportedFormatExtensions(Conf::IFormatFile::GROUP_ALL_VIDEO))
        if (ext != "vob" && ext != "ifo")
            filters << "*." + QString::fromStdString(ext);
    for (const auto* group : {&Conf::IFormatFile::GROUP_ALL_IMAGES, &Conf::IFormatFile::GROUP_ALL_AUDIO})
        for (const std::string& ext : Conf::GetSupportedFormatExtensions(*group))
            filters << "*." + QString::fromStdString(ext);
    filters << "*.dat";
    return filters;
}

// Returns the injected desktop if there is one, else one shared default. The result is a
// reference, so an injected desktop has to stay alive while it is used.
IDesktopActions& DesktopOf(const std::shared_ptr<IDesktopActions>& desktop)
{
    static DesktopActions real;
    return desktop ? *desktop : real;
}

bool SamePath(const QString& a, const QString& b)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(a)) == QDir::cleanPath(QDir::fromNativeSeparators(b));
}

}  // namespace

WatchFolder* WatchFolder::GetInstance()
{
    // Empty services select the defaults: the constructor fills in the lock name and log file, and
    // the helpers fall back to the application's settings manager, the built-in dialog and the
    // real desktop.
    static WatchFolder instance{Services{}};
    return &instance;
}

WatchFolder::WatchFolder(Services services) : m_services(std::move(services))
{
    if (m_services.lockName.empty())
        m_services.lockName = WatchFolderMutex;
    m_logFileName = m_services.logFile.isEmpty() ? GetLogFilename() : m_services.logFile;
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &WatchFolder::DirectoryChanged);
    // Emitted on this object's own thread, these signals call Start and Stop directly, so a whole
    // scan has run by the time emit StartSignal returns.
    connect(this, &WatchFolder::StartSignal, this, &WatchFolder::Start);
    connect(this, &WatchFolder::StopSignal, this, &WatchFolder::Stop);
    OpenLog();
    // Created but not taken here; Enable takes it when the mode starts.
    m_lock = std::make_unique<Util::AppMutexLocker>(m_services.lockName);
    LOG(INFO) << "Watch Folder created";
}

WatchFolder::~WatchFolder()
{
    // Has to come before the reset, because a running mode is unlocked through m_lock.
    Enable(false);
    LOG(INFO) << "Watch Folder destroyed";
    m_lock.reset();
}

void WatchFolder::Initialize(MainForm* mainForm, TranscoderModel* model, ClientAPI::PresetStoragePtr presets)
{
    // A model that goes takes the mode and the files handed to it along.
    if (m_model && model != m_model) {
        // The mode goes off first, so the watcher is silent and the lock free before the list is
        // emptied.
        Enable(false);
        for (WatchFolderFile* file : m_files)
            file->deleteLater();
        // The list holds raw pointers, so it is emptied in the same step that schedules their
        // deletion.
        m_files.clear();
        m_conversionStarted = false;
    }
    m_mainForm = mainForm;
    m_model = model;
    m_presets = std::move(presets);
    if (m_model)
        InitSettings();
}

std::shared_ptr<App::ISettingsManager> WatchFolder::SettingsManager() const
{
    return m_services.settings ? m_services.settings : App::Application::GetSettingsManager();
}

QWidget* WatchFolder::MainWindow() const { return m_mainForm; }

// Tells whether the mode could start now, by taking the lock and giving it straight back. The
// answer may be outdated a moment later, which is why Enable tries the lock again.
bool WatchFolder::IsWatchFolderAvailable()
{
    if (m_lock->IsLocked())
        return true;
    const bool available = m_lock->TryLock();
    if (available)
        m_lock->Unlock();
    return available;
}

void WatchFolder::Enable(bool enabled)
{
    if (enabled == m_enabled)
        return;
    if (enabled) {
        // A refused lock turns the request into false and falls through: listeners still get
        // WatchFolderEnabled(false), and the off branch below runs.
        if (!m_lock->TryLock()) {
            ShowAlreadyRunningDialog();
            enabled = false;
        }
    } else {
        m_lock->Unlock();
    }
    LOG(INFO) << "Switching state of Watch folder to " << (enabled ? 1 : 0);
    // Set before the signal, so that slots see the new state, and before Reconsider, which does
    // nothing while the mode is off.
    m_enabled = enabled;
    emit WatchFolderEnabled(m_enabled);
    if (m_enabled) {
        // Comes before Reconsider, which may scan at once: a missing watch folder would give no
        // files and could not be watched.
        RefreshOutputs();
        Reconsider();
        Log(Tr("Watch Folder started. Path is %1").arg(m_watchFolder), LogInfo);
    } else {
        Stop();
        Log(Tr("Watch Folder stopped"), LogInfo);
    }
}

void WatchFolder::ShowAlreadyRunningDialog()
{
    const auto customization = App::Application::GetCustomizationManager();
    const QString title = customization ? QString::fromStdString(customization->GetApplicationTitle()) : QString();
    Util::AlertBox::Exec(Util::AlertBox::Error, title, Tr("Watch Folder is already running"), QMessageBox::Ok);
}

void WatchFolder::ShowSettingsDialog()
{
    LOG(INFO) << "Showing settings dialog";
    // While the mode runs here, this process holds the lock: the settings may change.
    const bool wasEnabled = m_enabled;
    if (!m_lock->TryLock()) {
        ShowAlreadyRunningDialog();
        return;
    }
    bool accepted = false;
    if (m_services.runSettingsDialog) {
        accepted = m_services.runSettingsDialog();
    } else {
        WatchFolderSettingsDialog dialog(MainWindow());
        dialog.Initialize(m_presets, this, m_mainForm, {m_services.settings, {}});
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted) {
        // A cancelled dialog gives back just the lock taken for it; a mode that was running before
        // keeps its own.
        if (!wasEnabled)
            m_lock->Unlock();
        return;
    }
    LOG(INFO) << "Update settings and start watch folder";
    // Stopping first is needed, as Enable(true) below returns at once if the mode is still on, and
    // the watcher would then stay on the old folder.
    if (wasEnabled)
        Enable(false);
    InitSettings();
    m_lock->Unlock();
    Enable(true);
}

void WatchFolder::InitSettings()
{
    LOG(INFO) << "Loading settings from registry";
    const auto settings = SettingsManager();
    if (!settings)
        return;
    const QString folder = QString::fromStdString(
        settings->GetString(Settings::watchFolderDirectory, Settings::watchFolderDirectoryDefault));
    m_showTrayMessages =
        settings->GetBool(Settings::watchFolderShowTrayMessages, Settings::watchFolderShowTrayMessagesDefault);
    if (!folder.isEmpty())
        SetWatchFolder(folder);
    else
        m_enabled = false;
    SetMoveOriginals(settings->GetBool(Settings::watchFolderMoveOriginals, Settings::watchFolderMoveOriginalsDefault));
}

// Sets the four paths together, since the scan leaves out the three subfolders by these values. On
// Windows D:/In/../Watch/ is cleaned to D:/Watch and stored as D:\Watch, with the subfolders below
// it.
void WatchFolder::SetWatchFolder(const QString& path)
{
    LOG(INFO) << "Settings watch folder path to: " << path.toStdString();
    m_watchFolder = QDir::toNativeSeparators(QDir::cleanPath(path));
    m_convertedFolder = QDir::toNativeSeparators(m_watchFolder + '/' + CONVERTED_DIR);
    m_failedFolder = QDir::toNativeSeparators(m_watchFolder + '/' + FAILED_DIR);
    m_sourceFolder = QDir::toNativeSeparators(m_watchFolder + '/' + SOURCE_DIR);
}

void WatchFolder::SetMoveOriginals(bool move) { m_moveOriginals = move; }

// Creates the watch folder and "Converted", including missing parents; folders that already exist
// are left as they are.
void WatchFolder::RefreshOutputs()
{
    if (m_watchFolder.isEmpty())
        return;
    QDir().mkpath(m_watchFolder);
    QDir().mkpath(m_convertedFolder);
}

void WatchFolder::Start()
{
    if (!m_enabled)
        return;
    LOG(INFO) << "Starting Watch Folder watch process";
    // Qt warns when removePaths gets an empty list, hence the checks. Clearing drops folders that
    // are gone; the scan adds the present ones anew.
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    // The watcher reports changes from now on, so this scan is what finds files already lying in
    // the folder.
    DirectoryChanged(m_watchFolder);
    m_watcher.addPath(m_watchFolder);
}

// Ends the watching but keeps m_files, so files already handed over run on. Whatever arrives
// meanwhile is found by the scan in the next Start.
void WatchFolder::Stop()
{
    LOG(INFO) << "Stopping Watch Folder watch process";
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
}

void WatchFolder::DirectoryChanged(const QString& path)
{
    LOG(INFO) << "Watch Folder register that directory changed to " << path.toStdString();
    if (!m_enabled || path.isEmpty())
        return;
    AddFiles(ParseDirectory(path));
}

// Collects matching files of a folder and its subfolders, and as a side effect adds each folder it
// enters to the watcher. A path that is itself a file comes back as is, without the name filters;
// a path that does not exist gives an empty list.
QStringList WatchFolder::ParseDirectory(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const QFileInfo info(native);
    if (info.isFile())
        return {native};
    if (!info.isDir())
        return {};
    // Without this, results written to "Converted" and sources moved away would be taken as new
    // input. The test runs at each level because subfolders come back through this method.
    if (SamePath(native, m_convertedFolder) || SamePath(native, m_failedFolder) || SamePath(native, m_sourceFolder) ||
        info.fileName() == QLatin1String("VIDEO_TS"))
        return {};
    if (!m_watcher.directories().contains(native))
        m_watcher.addPath(native);

    // Built on the first scan and kept for the life of the process.
    static const QStringList filters = NameFilters();
    QStringList files;
    QDirIterator own(native, filters, QDir::Files | QDir::NoSymLinks | QDir::Readable);
    while (own.hasNext())
        files << QDir::toNativeSeparators(own.next());
    // Subfolders need an iterator without name filters, since a folder called Trip would match
    // none of them. Links are skipped, so a link back to a parent cannot make the recursion
    // endless.
    QDirIterator sub(native, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    while (sub.hasNext())
        files << ParseDirectory(sub.next());
    return files;
}

void WatchFolder::AddFiles(const QStringList& paths)
{
    LOG(INFO) << "Watch Folder starts adding files to convert in paths: ";
    for (const QString& path : paths)
        LOG(INFO) << path.toStdString();
    bool added = false;
    for (const QString& raw : paths) {
        const QString path = QDir::toNativeSeparators(raw);
        // A path already listed is skipped whatever its state, so a rescan does not queue a file
        // twice. The comparison is exact, hence the native separators first.
        const bool known = std::any_of(m_files.begin(), m_files.end(),
                                       [&](const WatchFolderFile* file) { return file->Path() == path; });
        if (known)
            continue;
        LOG(INFO) << "Watch Folder adding file" << path.toStdString();
        auto* file = new WatchFolderFile(path, this);
        LOG(INFO) << "New file object added to watch folder.";
        connect(file, &WatchFolderFile::ForgetMe, this, &WatchFolder::ForgetFile);
        connect(file, &WatchFolderFile::Log, this, &WatchFolder::Log);
        m_files.append(file);
        added = true;
    }
    if (added)
        RecheckFiles();
}

// Deletion is deferred because the file may be the sender of the signal being handled, or may
// still stand in a copied list the caller is walking.
void WatchFolder::Drop(WatchFolderFile* file)
{
    m_files.removeOne(file);
    file->deleteLater();
}

void WatchFolder::RecheckFiles()
{
    // Cleared first, so that this pass can schedule the next one.
    m_recheckPending = false;
    bool recheck = false;
    // Walks a copy, since PrepareFile emits a signal whose receivers may change m_files before it
    // returns. The contains test then skips files dropped on the way.
    const QList<WatchFolderFile*> pass = m_files;
    for (WatchFolderFile* file : pass) {
        if (!m_files.contains(file) || file->State() != WatchFolderFile::FileWaiting)
            continue;
        // A batch is running, so the waiting file is let go; the scan after the batch lists it
        // afresh if it is still there.
        if (m_conversionStarted) {
            Drop(file);
            continue;
        }
        LOG(INFO) << "Watch Folder checking file" << file->Path().toStdString();
        if (!file->Exists()) {
            LOG(INFO) << "file has been deleted or moved";
            Drop(file);
            continue;
        }
        // Any file still changing keeps the recheck going, wherever it stands in the pass.
        if (file->HasModifications()) {
            LOG(INFO) << "file has been modified";
            recheck = true;
            continue;
        }
        const SourceEnd end = m_services.readSourceEnd ? m_services.readSourceEnd(file->Path())
                                                       : ReadSourceEnd(ioPath::from(file->Path()));
        // A file that is not settled stays in FileWaiting and gets another look after the recheck
        // interval; this is no failure.
        if (!file->Settled(end, m_services.unreadableWaitMs)) {
            LOG(INFO) << "file is not whole yet, or is looked at once more: " << (end.readsToEnd ? 1 : 0);
            recheck = true;
            continue;
        }
        LOG(INFO) << "File ready to open";
        PrepareFile(file);
    }
    if (recheck)
        ScheduleRecheck();
}

void WatchFolder::PrepareFile(WatchFolderFile* file)
{
    file->MarkTaken();
    // Must be set before the signal: a receiver may add the item at once, and OnModelStatusChanged
    // has to see a file on its way instead of starting a rescan.
    file->SetState(WatchFolderFile::FileQueued);
    emit ConvertFile(file->Path());
}

// Picks one of three courses: scan and watch when the model is idle and no file is queued or
// ready; stop watching and wait while something is under way; or start the batch once the ready
// files have no queued one beside them.
void WatchFolder::OnModelStatusChanged(std::uint32_t status)
{
    if (!m_enabled)
        return;
    // The user's own rows are no business of the watch folder: ready means ready files of its own.
    bool handedOver = false, ready = false;
    for (const WatchFolderFile* file : m_files) {
        handedOver = handedOver || file->State() == WatchFolderFile::FileQueued;
        ready = ready || file->State() == WatchFolderFile::FileReady;
    }
    // The mask is decimal, binary 1010, so a status of 2, 8 or 10 counts as processing, while 1, 4
    // or 5 does not.
    const bool processing = (status & 10) != 0;
    LOG(INFO) << "New model state is: (modelIsProcessingJobs=" << (processing ? 1 : 0)
              << ", hasReadyItems=" << (ready ? 1 : 0) << ") and watch folder has " << m_files.size()
              << " files inside";
    // Files that are waiting, converted or failed do not hold back the scan; just queued and ready
    // ones do.
    if (!processing && !handedOver && !ready) {
        m_conversionStarted = false;
        emit StartSignal();
        return;
    }
    emit StopSignal();
    if (processing)
        return;
    if (!ready || m_conversionStarted) {
        LOG(INFO) << "Model has no items or conversion signal already sent";
        return;
    }
    const QList<WatchFolderFile*> pass = m_files;
    for (WatchFolderFile* file : pass) {
        // One queued file postpones the batch. With a.avi ready and b.avi queued nothing starts;
        // when b.avi becomes ready too, this method runs again and both go together.
        if (file->State() == WatchFolderFile::FileQueued)
            return;
        if (file->State() == WatchFolderFile::FileWaiting)
            Drop(file);
    }
    LOG(INFO) << "Model is ready to convert. Starting conversion";
    // Set before outputs are assigned and the start signal goes out, as both may change the model
    // and lead back here; the flag makes such a nested call return above.
    m_conversionStarted = true;
    RefreshOutputs();
    // The preset may have changed since the items came.
    for (WatchFolderFile* file : m_files)
        if (file->State() == WatchFolderFile::FileReady)
            AssignOutput(file);
    emit StartConvertation();
}

// Asks the model for its present status, for moments when the mode, a file or the batch flag has
// changed without a status signal.
void WatchFolder::Reconsider()
{
    if (m_model)
        OnModelStatusChanged(m_model->GetStatus());
}

void WatchFolder::OnAllTranscodingCompleted(bool, const std::vector<ioPath>&)
{
    // Files that came while the batch ran (or were left out of a joined list) go next.
    m_conversionStarted = false;
    Reconsider();
}

void WatchFolder::OnAllTranscodingAborted(const std::vector<ioPath>&)
{
    m_conversionStarted = false;
    Reconsider();
}

// Gives the item a free name in "Converted". With the title clip and the extension mp4, where
// clip.mp4 exists on disk and another item already holds clip_1.mp4, n runs from 0 to 2 and
// clip_2.mp4 is chosen. Does nothing for a file without an item, that is with uid 0.
void WatchFolder::AssignOutput(WatchFolderFile* file)
{
    const auto item = m_model && file->Uid() ? m_model->GetItemByUid(file->Uid()) : nullptr;
    if (!item || m_convertedFolder.isEmpty())
        return;
    std::string ext;
    if (const auto preset = item->GetPreset())
        ext = preset->GetOutputExtension();
    // Without an extension from the preset, the source's own is kept.
    if (ext.empty())
        ext = QFileInfo(file->Path()).suffix().toStdString();
    // Outputs promised to other items may not exist on disk yet, so the disk check alone would let
    // two items share a name.
    QStringList used;
    for (const WatchFolderFile* other : m_files)
        if (other != file && other->Uid())
            if (const auto otherItem = m_model->GetItemByUid(other->Uid()))
                used << QDir::cleanPath(otherItem->GetOutputPath().toQString());
    const QString title = QString::fromStdString(item->GetTitle());
    const QString suffix = ext.empty() ? QString() : "." + QString::fromStdString(ext);
    QString target;
    for (int n = 0;; ++n) {
        target = QDir::cleanPath(QDir::fromNativeSeparators(m_convertedFolder) + '/' + title +
                                 (n == 0 ? QString() : QStringLiteral("_%1").arg(n)) + suffix);
        if (!used.contains(target) && !QFileInfo::exists(target))
            break;
    }
    m_model->UpdateDestFilePathForItem(file->Uid(), ioPath::from(target));
}

// Notes the failure for a later click on the tray message and announces it. The state is left to
// the caller, since DropPartial reports a failure but keeps the file.
void WatchFolder::ReportFailure(WatchFolderFile* file, const std::shared_ptr<DataItem>& item)
{
    const QString name = file->Name();
    m_lastSucceeded = false;
    m_lastError = TranscoderModelGuiErrorReporter::GetErrorMessage(item);
    if (m_showTrayMessages)
        emit ShowTrayMessage(Tr("Conversion failed"), Tr("%1 conversion is failed").arg(name));
    Log(Tr("Conversion is failed: %1").arg(name), LogNegative);
}

void WatchFolder::DropPartial(WatchFolderFile* file, const std::shared_ptr<DataItem>& item)
{
    LOG(WARNING) << file->Path().toStdString()
                 << " changed while it was converted: its output is not kept, the file is taken again once whole";
    ReportFailure(file, item);
    // Output is deleted just for a finished item, and CompareFilename guards the source in case
    // both are the same file.
    if (item->GetStatus() == DataItemStatusFinished) {
        const QString output = item->GetOutputPath().toQString();
        // Only what this batch wrote into "Converted".
        if (!output.isEmpty() && !file->CompareFilename(output) &&
            QDir::cleanPath(QFileInfo(output).absolutePath()) == QDir::cleanPath(QDir::fromNativeSeparators(m_convertedFolder)))
            QFile::remove(output);
    }
    // Looked at again from the start, by this object: the rescan that follows the batch may
    // come before the item's removal reaches this engine, and would find the path known.
    file->Rewait();
    // Rewait must have run by now: the signal may reach Remove at once, which drops or moves a
    // file it still finds under this uid.
    emit RemoveItemFromModel(item->GetUid());
    ScheduleRecheck();
}

// However many files ask during one interval, a single pass follows. The timer is bound to this
// object and does not fire after its destruction.
void WatchFolder::ScheduleRecheck()
{
    if (m_recheckPending)
        return;
    m_recheckPending = true;
    QTimer::singleShot(m_services.recheckIntervalMs, this, &WatchFolder::RecheckFiles);
}

WatchFolderFile* WatchFolder::FindByUid(std::uint32_t uid) const
{
    // Zero marks a file without an item, and several files may have it, so a search for zero would
    // return an arbitrary one.
    if (uid == 0)
        return nullptr;
    for (WatchFolderFile* file : m_files)
        if (file->CompareUid(uid))
            return file;
    return nullptr;
}

// Finds the file a new item belongs to by source path, as it has no uid yet. A file with uid 7 is
// not matched to item 9 even if the paths agree.
WatchFolderFile* WatchFolder::FindByItemPath(std::uint32_t uid) const
{
    if (!m_model)
        return nullptr;
    const auto item = m_model->GetItemByUid(uid);
    if (!item)
        return nullptr;
    // An item that went is not another's that came for the same path since.
    const QString source = item->GetSourcePath().toQString();
    for (WatchFolderFile* file : m_files)
        if ((file->Uid() == 0 || file->Uid() == uid) && file->CompareFilename(source))
            return file;
    return nullptr;
}

void WatchFolder::OnItemAdded(std::uint32_t uid)
{
    if (!m_enabled)
        return;
    WatchFolderFile* file = FindByItemPath(uid);
    // No match means a row of the user's own, which is left alone. A match also proves that
    // m_model is set, so it is used below without a check.
    if (!file)
        return;
    // Comes before AssignOutput, which returns early for a file with uid 0.
    file->SetUid(uid);
    m_model->SetAutoConvertFlag(uid, true);
    AssignOutput(file);
    // The list learns that the row is the watch folder's: the user's totals and join leave it out.
    m_model->NotifyItemChanged(uid);
    LOG(INFO) << "File " << file->Path().toStdString() << " added to model";
}

void WatchFolder::OnItemChanged(std::uint32_t uid)
{
    if (!m_enabled || !m_model)
        return;
    const auto item = m_model->GetItemByUid(uid);
    // Only the item it was given: a file found again after its item went waits for a new one.
    WatchFolderFile* file = item ? FindByUid(uid) : nullptr;
    if (!file || !file->CompareFilename(item->GetSourcePath().toQString()))
        return;
    const QString name = file->Name();
    const auto failed = [&] {
        file->SetState(WatchFolderFile::FileFailed);
        ReportFailure(file, item);
    };
    const DataItemStatus status = item->GetStatus();
    const bool result = status == DataItemStatusFinished || status == DataItemStatusConversionError ||
                        status == DataItemStatusCannotOpen || status == DataItemStatusDamaged ||
                        status == DataItemStatusProtected;
    // Checked before the switch, so that a result made from a source that changed meanwhile does
    // not count as success. Files already failed are excluded, as they have been reported.
    if (result && file->State() != WatchFolderFile::FileFailed && file->ChangedSinceTaken()) {
        DropPartial(file, item);
        return;
    }
    switch (status) {
    case DataItemStatusReady:
        file->SetState(WatchFolderFile::FileReady);
        LOG(INFO) << "File " << file->Path().toStdString() << " is ready";
        // This may be the last file the batch waited for, so the start is considered right away.
        Reconsider();
        break;
    case DataItemStatusFinished:
        // Set before the item is removed, because Remove chooses the target folder by this state.
        file->SetState(WatchFolderFile::FileConverted);
        m_lastOutput = item->GetOutputPath().utf8string();
        m_lastSucceeded = true;
        if (m_showTrayMessages)
            emit ShowTrayMessage(Tr("Conversion success"), Tr("%1 conversion is successfully completed").arg(name));
        LOG(INFO) << "Conversion of " << name.toStdString() << " success!";
        Log(Tr("Conversion is completed: %1").arg(name), LogPositive);
        LOG(INFO) << "Removing file " << name.toStdString() << "from model";
        emit RemoveItemFromModel(uid);
        break;
    case DataItemStatusConversionError:
        failed();
        LOG(INFO) << "Conversion of " << name.toStdString() << " failed.";
        LOG(INFO) << "Removing file " << name.toStdString() << "from model";
        emit RemoveItemFromModel(uid);
        break;
    case DataItemStatusCannotOpen:
    case DataItemStatusDamaged:
    case DataItemStatusProtected:
        // The item may report the same status again before it is gone; this keeps the failure from
        // being announced twice.
        if (file->State() == WatchFolderFile::FileFailed)
            break;
        LOG(INFO) << "File " << file->Path().toStdString() << " has faild analysis or drm protected";
        failed();
        emit RemoveItemFromModel(uid);
        break;
    default:
        break;
    }
}

void WatchFolder::OnItemRemoved(std::uint32_t uid) { Remove(uid); }

// Runs when the item has left the model and finishes the file by its state. Files not yet
// converted are dropped from the list with the source left in place; converted and failed ones are
// passed to Move and stay listed until ForgetMe comes.
void WatchFolder::Remove(uint32_t uid)
{
    WatchFolderFile* file = FindByUid(uid);
    if (!file)
        return;
    LOG(INFO) << "File " << file->Name().toStdString() << " has been deleted from model. Preform post-action";
    const auto state = file->State();
    if (state == WatchFolderFile::FileWaiting || state == WatchFolderFile::FileQueued ||
        state == WatchFolderFile::FileReady) {
        Drop(file);
        return;
    }
    if (state == WatchFolderFile::FileDone)
        return;
    // Keeps the subfolders: for the watch folder W, W/a/b.avi gives a/b.avi, which is then put
    // below the source or failed folder.
    const QString relative = QDir(QDir::fromNativeSeparators(m_watchFolder))
                                 .relativeFilePath(QDir::fromNativeSeparators(file->Path()));
    const QString folder = state == WatchFolderFile::FileConverted ? m_sourceFolder : m_failedFolder;
    const QString target = QDir::toNativeSeparators(QDir::fromNativeSeparators(folder) + '/' + relative);
    // The setting concerns converted files; a failed one gets its target in the failed folder
    // either way.
    if (!m_moveOriginals && state != WatchFolderFile::FileFailed)
        file->Move(QString());
    else
        file->Move(target);
}

void WatchFolder::ForgetFile()
{
    // sender() is set just while a signal is being delivered, so a direct call of this slot does
    // nothing.
    auto* file = qobject_cast<WatchFolderFile*>(sender());
    if (!file)
        return;
    LOG(INFO) << "Post actions for " << file->Name().toStdString() << " completed. Good bye, silly file.";
    Drop(file);
}

void WatchFolder::ForgetDirectory(const QString& path)
{
    // The path must be spelled as the watcher holds it, with native separators.
    if (m_watcher.directories().contains(path))
        m_watcher.removePath(path);
}

void WatchFolder::OnMainFormRestored()
{
    if (!m_enabled)
        return;
    LOG(INFO) << "\u0421onverter shows up! Stop watching.";
    // Ends the mode and not merely the watching: the lock is released, and the mode has to be
    // enabled again afterwards.
    Enable(false);
}

void WatchFolder::OnEnableWatchFolder()
{
    if (!IsWatchFolderConfigured()) {
        // An accepted dialog enables the mode itself, so there is no second call to Enable here.
        ShowSettingsDialog();
        // The window waits for the mode, hidden; it learns that the mode did not start.
        if (!m_enabled)
            emit WatchFolderEnabled(false);
        return;
    }
    Enable(true);
}

void WatchFolder::OnFailedToMoveFile()
{
    // Deferred to the event loop, so the window reacts after the current move has unwound. With
    // the window as context, the call is dropped if the window is destroyed first.
    if (m_mainForm)
        QTimer::singleShot(0, m_mainForm, [window = m_mainForm] { window->OnFailToMoveFile(); });
}

// Answers for the latest result alone: if two files succeed and a third fails, the click shows the
// third one's error. After a success it reveals the output, or names the folder if that could not
// be shown.
void WatchFolder::OnTrayMessageClicked()
{
    if (!m_lastSucceeded) {
        Util::AlertBox::Exec(Util::AlertBox::Error, QString(), m_lastError, QMessageBox::NoButton);
        return;
    }
    if (m_lastOutput.empty())
        return;
    const QFileInfo output(QString::fromStdString(m_lastOutput));
    if (!RevealFolder(DesktopOf(m_services.desktop), output.absolutePath(), {output.absoluteFilePath()}))
        TellFoldersNotShown(m_mainForm, {QDir::toNativeSeparators(output.absolutePath())});
}

void WatchFolder::OnOpenWatchFolder()
{
    // An empty path ends the test before the desktop is asked, so no message appears when no
    // folder is set.
    if (!m_watchFolder.isEmpty() && !RevealFolder(DesktopOf(m_services.desktop), m_watchFolder))
        TellFoldersNotShown(m_mainForm, {QDir::toNativeSeparators(m_watchFolder)});
}

}  // namespace Tavrin::WatchFolder
