#include "src/Applications/Ostrane/DeviceDetector/DeviceDetectionDialog.h"

namespace Tavrin {

DeviceDetectionDialog::DeviceDetectionDialog(ClientAPI::PresetStoragePtr storage, QWidget* parent)
    : QDialog(parent), m_presetStorage(std::move(storage))
{
    setObjectName("DeviceDetectionDialog");
}

int DeviceDetectionDialog::ShowDialog(const std::list<Device>&, bool)
{
    m_device = Device();
    return QDialog::Rejected;
}

}  // namespace Tavrin
