/*
 * Passes the output of finished items to the installed export modules and turns their reports into
 * item statuses. ExportFile records a task under the output path; a report comes back through
 * m_guiAdapter to FileStateChanged, which finds the task by path, stores that module's state and
 * derives one item status from the combined state. Initialize has to run first, since m_modules is
 * empty until then. The task map is touched only on the manager's own thread: ExportFile and
 * FileStateChanged requeue themselves there when called from another one.
 */
#include "src/Applications/Ostrane/Export/ExportManager.h"

#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "src/Applications/Ostrane/Export/MediaExporter/IExportModule.h"
#include "src/Applications/Ostrane/Export/MediaExporter/ITunesExportModule.h"

#include <QThread>
#include <QWidget>

#include <glog/logging.h>

#include <charconv>

namespace Tavrin {

using MediaExporter::ExporterTask;

// The adapter receives *this before construction has ended, which works because it only stores the
// reference.
ExportManager::ExportManager(IDataItemSourceChangeable& items, QObject* parent, ModuleFactory makeModules)
    : IExportManager(parent), m_items(items), m_guiAdapter(*this), m_makeModules(std::move(makeModules))
{
}

ExportManager::~ExportManager()
{
    // Modules may outlive the manager; no report may reach the adapter once it is gone.
    for (const auto& [id, module] : m_modules)
        module->SetEventListener(nullptr);
}

void ExportManager::Initialize()
{
    // Calling an empty std::function would throw, so it is tested first.
    std::vector<ModulePtr> modules = m_makeModules
        ? m_makeModules()
        : std::vector<ModulePtr>{std::make_shared<MediaExporter::ITunesExportModule>()};
    for (ModulePtr& module : modules) {
        if (!module)
            continue;
        // Read before the move, because emplace may take the pointer even when it inserts nothing,
        // and the warning still needs the id. The first module with an id wins.
        const int id = module->GetExporterId();
        if (!m_modules.emplace(id, std::move(module)).second)
            LOG(WARNING) << "A second export module with the exporter id " << id << " is left out";
    }
    // Done once the map is final, so that a module left out above never holds the adapter's
    // address; the destructor could not detach it.
    for (const auto& [id, module] : m_modules)
        module->SetEventListener(&m_guiAdapter);
}

QList<QWidget*> ExportManager::GetExporterWidgets() const
{
    QList<QWidget*> widgets;
    for (const auto& [id, module] : m_modules)
        if (QWidget* widget = module->GetWidget())
            widgets << widget;
    return widgets;
}

bool ExportManager::RecheckModules()
{
    bool goOn = true;
    for (const auto& [id, module] : m_modules) {
        // Runs for every module, even after one has stopped the start, because IsReady is valid
        // only afterwards.
        module->RecheckEnvironment();
        // Once one module stopped the start, the others are not asked.
        if (module->IsEnabled() && !module->IsReady() && goOn)
            goOn = module->AskToContinue();
    }
    return goOn;
}

bool ExportManager::OnOwnThread() const { return QThread::currentThread() == thread(); }

void ExportManager::ExportFile(std::uint32_t uid)
{
    // The batch runner reports finished items from its own thread.
    if (!OnOwnThread()) {
        // The queued call captures the uid by value, and the item is looked up only after the hop,
        // so one that has vanished or changed status by then is skipped.
        QMetaObject::invokeMethod(this, [this, uid] { ExportFile(uid); }, Qt::QueuedConnection);
        return;
    }
    const auto item = m_items.GetItemByUid(uid);
    if (!item || item->GetStatus() != DataItemStatusFinished)
        return;
    const ioPath output = item->GetOutputPath();
    // Stored before any module is called, since a report for an unknown path is dropped. Replacing
    // an existing entry clears the states of an earlier export to the same path.
    m_tasks.insert_or_assign(output, ExporterTask(std::to_string(uid), output));
    for (const auto& [id, module] : m_modules)
        if (module->IsEnabled())
            module->ExportFile(output);
}

void ExportManager::Flush()
{
    // Disabled modules are called too, so one switched off after collecting files still learns
    // that the batch is over.
    for (const auto& [id, module] : m_modules)
        module->Flush();
}

void ExportManager::OnPresetChanged(const Conf::IPresetPtr& preset)
{
    for (const auto& [id, module] : m_modules)
        module->OnPresetChanged(preset);
}

void ExportManager::FileStateChanged(const ioPath& path, int exporterId, ExporterTask::State state)
{
    if (!OnOwnThread()) {
        QMetaObject::invokeMethod(this, [this, path, exporterId, state] { FileStateChanged(path, exporterId, state); },
                                  Qt::QueuedConnection);
        return;
    }
    const auto task = m_tasks.find(path);
    if (task == m_tasks.end())
        return;
    const auto module = m_modules.find(exporterId);
    if (module == m_modules.end()) {
        LOG(WARNING) << "Export state " << state << " reported by the unknown exporter " << exporterId;
        return;
    }
    // The report is stored before the overall state is read. If module 1 reports Done while module
    // 2 is at Exporting, the overall state is Exporting and the item stays in that status.
    task->second.SetState(exporterId, state);
    const ExporterTask::State overall = task->second.GetState();

    // The task keeps the uid as text, written by ExportFile with std::to_string: "42" becomes 42
    // again here.
    const std::string& id = task->second.GetId();
    std::uint32_t uid = 0;
    if (std::from_chars(id.data(), id.data() + id.size(), uid).ec != std::errc())
        return;
    const auto item = m_items.GetItemByUid(uid);
    if (!item)
        return;

    // Tests this module's own report, not the overall state, so a file handled by two modules is
    // announced once for each, before the item's status changes.
    if (state == ExporterTask::Failed || state == ExporterTask::Done) {
        MediaExporter::IExportModule::Description description = module->second->DescribeExport(path);
        emit Exported(description.moduleName, state == ExporterTask::Done, description.parameters);
    }

    switch (overall) {
    case ExporterTask::Exporting:
        item->SetStatus(DataItemStatusExporting);
        break;
    case ExporterTask::Done:
        item->SetStatus(DataItemStatusFinished);
        break;
    case ExporterTask::Failed:
        // Only the media-library failure has a message of its own; any other says the
        // export failed, never that all is well.
        item->SetStatus(task->second.GetState(MediaExporter::ITunesExportModule::iTunesExporterId) == ExporterTask::Failed
                            ? DataItemStatusITunesMissing
                            : DataItemStatusExportFailed);
        break;
    default:
        break;
    }
    m_items.NotifyItemChanged(uid);
}

ExportManager::ExportManagerGUIAdapter::ExportManagerGUIAdapter(MediaExporter::IExportModuleEventListener& target)
    : m_target(target)
{
}

void ExportManager::ExportManagerGUIAdapter::FileStateChanged(const ioPath& path, int exporterId, ExporterTask::State state)
{
    // May run on a module's thread. The functor holds the target's address and its own copy of the
    // path, so it depends on neither the adapter nor the caller's reference.
    m_forwarder.Forward([target = &m_target, path, exporterId, state] { target->FileStateChanged(path, exporterId, state); });
}

}  // namespace Tavrin
