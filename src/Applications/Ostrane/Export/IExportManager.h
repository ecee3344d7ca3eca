#pragma once
// Hands finished files to the export modules (upload, media libraries). GUI thread.
#include "Conf/IPreset.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <string>

namespace Tavrin {

class IExportManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when an enabled module cannot work now; a batch must not start then.
    virtual bool RecheckModules() = 0;
    // The item finished converting: export it with every enabled module.
    virtual void ExportFile(std::uint32_t uid) = 0;
    // The batch is over: modules that collect files send them now.
    virtual void Flush() = 0;
    virtual void OnPresetChanged(const Conf::IPresetPtr& preset) = 0;

signals:
    void Exported(std::string moduleName, bool success, std::map<std::string, std::string> moduleParameters);
};

}  // namespace Tavrin
