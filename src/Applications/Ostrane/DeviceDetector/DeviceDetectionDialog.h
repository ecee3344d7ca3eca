#pragma once
// Offers the preset of a connected device. This form shows nothing yet: every showing is
// declined, so a detection never changes the current preset.
#include "ClientAPI/PresetStorage.h"
#include "src/Applications/Ostrane/DeviceDetector/Device.h"

#include <QDialog>

#include <list>

namespace Tavrin {

class DeviceDetectionDialog : public QDialog {
    Q_OBJECT
public:
    DeviceDetectionDialog(ClientAPI::PresetStoragePtr storage, QWidget* parent);

    // Modal; QDialog::Accepted when the user took a device's preset (then GetDevice is it).
    // allowDontShowAgain lets the user ask not to be offered a device again.
    virtual int ShowDialog(const std::list<Device>& devices, bool allowDontShowAgain);
    virtual Device GetDevice() const { return m_device; }

signals:
    void DontShowDeviceAgain(const Device& device);

protected:
    ClientAPI::PresetStoragePtr m_presetStorage;
    Device m_device;
};

}  // namespace Tavrin
