#pragma once
// Told how the export of a file goes.
#include "Core/ioPath.h"
#include "src/Applications/Ostrane/Export/MediaExporter/ExporterTask.h"

namespace Tavrin::MediaExporter {

class IExportModuleEventListener {
public:
    virtual ~IExportModuleEventListener() = default;
    // Called from any thread, the module's own ones included.
    virtual void FileStateChanged(const ioPath& path, int exporterId, ExporterTask::State state) = 0;
};

}  // namespace Tavrin::MediaExporter
