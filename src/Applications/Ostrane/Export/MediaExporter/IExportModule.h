#pragma once
// Hands converted files on to another application. Called on the GUI thread; reports the
// state of each file to its listener, from any thread.
#include "Conf/IPreset.h"
#include "Core/ioPath.h"

#include <map>
#include <string>

class QWidget;

namespace Tavrin::MediaExporter {

class IExportModuleEventListener;

class IExportModule {
public:
    // What one export tells the usage statistics.
    struct Description {
        std::string moduleName;
        std::map<std::string, std::string> parameters;
    };

    virtual ~IExportModule() = default;

    // Null detaches. Once it returns, the previous listener is never called again, not
    // even from a report already under way on another thread.
    virtual void SetEventListener(IExportModuleEventListener* listener) = 0;
    // Whether the user asked for this export.
    virtual bool IsEnabled() const = 0;
    // Whether the export can work now; valid after RecheckEnvironment.
    virtual bool IsReady() const = 0;
    virtual void RecheckEnvironment() = 0;
    // Asked while enabled but not ready: whether the conversion may go on all the same.
    virtual bool AskToContinue() = 0;
    virtual void ExportFile(const ioPath& path) = 0;
    // The batch is over: files collected so far are sent now.
    virtual void Flush() = 0;
    virtual void OnPresetChanged(const Conf::IPresetPtr& preset) = 0;
    // The module's options for the window's share menu, which takes ownership; may be null.
    virtual QWidget* GetWidget() = 0;
    virtual int GetExporterId() const = 0;
    virtual Description DescribeExport(const ioPath& path) const = 0;
};

}  // namespace Tavrin::MediaExporter
