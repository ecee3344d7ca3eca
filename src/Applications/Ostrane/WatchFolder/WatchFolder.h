#pragma once
// The watch-folder mode: every supported media file that comes into one folder tree is
// converted into its "Converted" subfolder once it has stopped changing; the original then
// moves to "Original files" (or is deleted), one that failed to "Failed". Only one process
// of the machine runs the mode (a named lock). Every outcome goes to the watch-folder log.
// GUI thread: the model's events arrive through a GUI-thread adapter.
#include "ClientAPI/PresetStorage.h"
#include "Transcoder/ITranscoderModelEvent.h"
#include "Transcoder/SourceEnd.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

class MainForm;

namespace Tavrin {
class DataItem;
class IDesktopActions;
class TranscoderModel;
class WatchFolderSettingsDialog;
namespace App {
class ISettingsManager;
}
namespace Util {
class AppMutexLocker;
}
}  // namespace Tavrin

namespace Tavrin::WatchFolder {

class WatchFolderFile;

class WatchFolder : public QObject, public virtual ITranscoderModelEvent {
    Q_OBJECT
public:
    static const QString LogInfo;
    static const QString LogPositive;
    static const QString LogNegative;

    // What the engine reaches outside; each empty field takes the program's own.
    struct Services {
        std::shared_ptr<App::ISettingsManager> settings;
        std::shared_ptr<IDesktopActions> desktop;
        QString logFile;                 // GetLogFilename() when empty
        std::string lockName;            // WatchFolderMutex when empty
        int recheckIntervalMs = 5000;    // between two looks at a file that is coming in
        // A file that cannot be read to its end is handed over once it stayed unchanged this
        // long: it may be broken, or a copy that stalled.
        int unreadableWaitMs = 600000;
        // How far a file can be read; ReadSourceEnd when empty.
        std::function<SourceEnd(const QString&)> readSourceEnd;
        // Runs the settings dialog modally; true when accepted. The real dialog when empty.
        std::function<bool()> runSettingsDialog;
    };

    // Made on first use with the program's services, destroyed at process exit.
    static WatchFolder* GetInstance();
    explicit WatchFolder(Services services);
    ~WatchFolder() override;

    // The model whose items convert the files; the window gets the moves that failed. Null
    // before the model and the window go: the mode ends.
    void Initialize(MainForm* mainForm, TranscoderModel* model, ClientAPI::PresetStoragePtr presets);
    bool IsEnabled() const { return m_enabled; }
    // Whether this process could run the mode now (no other process holds the lock).
    bool IsWatchFolderAvailable();
    bool IsWatchFolderConfigured() const { return !m_watchFolder.isEmpty(); }
    QString GetWatchFolder() const { return m_watchFolder; }

    // Reads the folder and the choices of the settings dialog.
    void InitSettings();
    QStringList ParseDirectory(const QString& path);
    void AddFiles(const QStringList& paths);
    void PrepareFile(WatchFolderFile* file);
    static void ShowAlreadyRunningDialog();

    static QString GetLogFilename();
    QString LogFilename() const { return m_logFileName; }
    // The watched files not handled to the end yet, in order of discovery.
    QList<WatchFolderFile*> Files() const { return m_files; }

    void OnModelStatusChanged(std::uint32_t status) override;
    void OnItemAdded(std::uint32_t uid) override;
    void OnItemListAdded(const std::vector<std::uint32_t>&) override {}
    void OnItemChanged(std::uint32_t uid) override;
    void OnItemRemoved(std::uint32_t uid) override;
    void OnAllTranscodingCompleted(bool, const std::vector<ioPath>&) override;
    void OnAllTranscodingAborted(const std::vector<ioPath>&) override;

signals:
    void WatchFolderEnabled(bool enabled);
    // Asks the window to add one file of the watched folder.
    void ConvertFile(const QString& path);
    void RemoveItemFromModel(uint32_t uid);
    // The items handed over are loaded: the batch may start. It converts those items only
    // (their automatic-conversion mark), never the user's own rows, and never joins them.
    void StartConvertation();
    void ShowTrayMessage(const QString& title, const QString& text);
    void LogUpdated();
    void StartSignal();
    void StopSignal();

public slots:
    void SetWatchFolder(const QString& path);
    void SetMoveOriginals(bool move);
    void ForgetFile();
    void ForgetDirectory(const QString& path);
    // False, with the log kept as it was, when the copy could not be written.
    bool OnSaveLog(const QString& path);
    void OnClearLog();
    void Enable(bool enabled);
    void ShowSettingsDialog();
    // Modal; over the window when no parent is given.
    void ShowLogDialog(QWidget* parent = nullptr);
    void OnMainFormRestored();
    // Without a configured folder the settings dialog comes first.
    void OnEnableWatchFolder();
    void RefreshOutputs();
    void OnFailedToMoveFile();
    void OnTrayMessageClicked();
    void OnOpenWatchFolder();

protected slots:
    void Start();
    void Stop();
    void Remove(uint32_t uid);
    void DirectoryChanged(const QString& path);
    void RecheckFiles();
    void Log(const QString& data, const QString& level);

private:
    WatchFolderFile* FindByUid(std::uint32_t uid) const;
    WatchFolderFile* FindByItemPath(std::uint32_t uid) const;
    void Drop(WatchFolderFile* file);
    // One more pass of RecheckFiles after the recheck interval, unless one is due already.
    void ScheduleRecheck();
    void OpenLog();
    // The item's output goes into "Converted", under a name no other file there has.
    void AssignOutput(WatchFolderFile* file);
    // The model's status seen through this engine's own files.
    void Reconsider();
    // The conversion read a file that changed since: its output is not the whole file.
    void DropPartial(WatchFolderFile* file, const std::shared_ptr<DataItem>& item);
    void ReportFailure(WatchFolderFile* file, const std::shared_ptr<DataItem>& item);
    std::shared_ptr<App::ISettingsManager> SettingsManager() const;
    QWidget* MainWindow() const;

    Services m_services;
    QFileSystemWatcher m_watcher;
    QList<WatchFolderFile*> m_files;
    QString m_watchFolder;
    QString m_convertedFolder;
    QString m_failedFolder;
    QString m_sourceFolder;
    bool m_moveOriginals = true;
    TranscoderModel* m_model = nullptr;
    bool m_enabled = false;
    bool m_showTrayMessages = false;
    bool m_conversionStarted = false;
    MainForm* m_mainForm = nullptr;
    ClientAPI::PresetStoragePtr m_presets;
    std::string m_lastOutput;
    QString m_lastError;
    bool m_lastSucceeded = true;
    QString m_logFileName;
    QFile m_logFile;
    QTextStream m_logStream;
    std::unique_ptr<Util::AppMutexLocker> m_lock;
    bool m_recheckPending = false;
};

}  // namespace Tavrin::WatchFolder
