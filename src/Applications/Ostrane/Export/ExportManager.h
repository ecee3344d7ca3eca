#pragma once
// Gives each finished item's output file to the export modules, follows the state they
// report per file and mirrors it into the item's status (8 exporting, 3 finished again,
// 10 when the media-library export failed, 9 when another one did), announcing every
// finished or failed export.
//
// Lives on the GUI thread, and so does its task map: ExportFile and FileStateChanged
// called from another thread are carried over to it first. Modules report through the
// GUI adapter, which copies each report and forwards it.
#include "Core/ioPath.h"
#include "Util/FunctorExecutionForwarder.h"
#include "src/Applications/Ostrane/Export/IExportManager.h"
#include "src/Applications/Ostrane/Export/MediaExporter/ExporterTask.h"
#include "src/Applications/Ostrane/Export/MediaExporter/IExportModuleEventListener.h"

#include <QList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace Tavrin {

class IDataItemSourceChangeable;
namespace MediaExporter {
class IExportModule;
}

class ExportManager : public IExportManager, public virtual MediaExporter::IExportModuleEventListener {
    Q_OBJECT
public:
    using ModulePtr = std::shared_ptr<MediaExporter::IExportModule>;
    using ModuleFactory = std::function<std::vector<ModulePtr>()>;

    // makeModules gives the modules Initialize installs; empty means this platform's own.
    explicit ExportManager(IDataItemSourceChangeable& items, QObject* parent = nullptr, ModuleFactory makeModules = {});
    ~ExportManager() override;

    // Creates the modules and becomes their listener. Call once.
    void Initialize();
    // The modules' option widgets in exporter-id order; modules without one are left out.
    QList<QWidget*> GetExporterWidgets() const;

    bool RecheckModules() override;
    void ExportFile(std::uint32_t uid) override;
    void Flush() override;
    void OnPresetChanged(const Conf::IPresetPtr& preset) override;

    void FileStateChanged(const ioPath& path, int exporterId, MediaExporter::ExporterTask::State state) override;

    class ExportManagerGUIAdapter : public virtual MediaExporter::IExportModuleEventListener {
    public:
        // Construct on the thread the target lives on.
        explicit ExportManagerGUIAdapter(MediaExporter::IExportModuleEventListener& target);
        void FileStateChanged(const ioPath& path, int exporterId, MediaExporter::ExporterTask::State state) override;

    private:
        MediaExporter::IExportModuleEventListener& m_target;
        Util::FunctorExecutionForwarder m_forwarder;
    };

private:
    bool OnOwnThread() const;

    std::map<int, ModulePtr> m_modules;
    IDataItemSourceChangeable& m_items;
    std::map<ioPath, MediaExporter::ExporterTask> m_tasks;
    ExportManagerGUIAdapter m_guiAdapter;
    ModuleFactory m_makeModules;
};

}  // namespace Tavrin
