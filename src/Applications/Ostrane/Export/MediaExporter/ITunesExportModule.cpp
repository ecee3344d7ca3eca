/*
 * Reports a file as failed as soon as it is handed over, provided a listener is attached.
 */
#include "src/Applications/Ostrane/Export/MediaExporter/ITunesExportModule.h"

#include "src/Applications/Ostrane/Export/MediaExporter/IExportModuleEventListener.h"

namespace Tavrin::MediaExporter {

void ITunesExportModule::SetEventListener(IExportModuleEventListener* listener)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    m_listener = listener;
}

void ITunesExportModule::ExportFile(const ioPath& path)
{
    // Held during the call, so SetEventListener cannot return while a report is under way. The
    // listener must not call SetEventListener from inside it, as std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (m_listener)
        m_listener->FileStateChanged(path, iTunesExporterId, ExporterTask::Failed);
}

IExportModule::Description ITunesExportModule::DescribeExport(const ioPath&) const { return {"iTunes", {}}; }

}  // namespace Tavrin::MediaExporter
