#pragma once
// The export manager without modules: no export module is available on this platform,
// so every check passes and finished files stay where they were converted.
#include "src/Applications/Ostrane/Export/IExportManager.h"

#include <QList>

class QWidget;

namespace Tavrin {

class IDataItemSourceChangeable;

class ExportManager : public IExportManager {
    Q_OBJECT
public:
    explicit ExportManager(IDataItemSourceChangeable& items, QObject* parent = nullptr);

    void Initialize() {}
    QList<QWidget*> GetExporterWidgets() const { return {}; }

    bool RecheckModules() override { return true; }
    void ExportFile(std::uint32_t) override {}
    void Flush() override {}
    void OnPresetChanged(const Conf::IPresetPtr&) override {}

private:
    IDataItemSourceChangeable& m_items;
};

}  // namespace Tavrin
