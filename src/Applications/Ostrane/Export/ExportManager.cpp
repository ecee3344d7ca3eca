#include "src/Applications/Ostrane/Export/ExportManager.h"

namespace Tavrin {

ExportManager::ExportManager(IDataItemSourceChangeable& items, QObject* parent) : IExportManager(parent), m_items(items) {}

}  // namespace Tavrin
