#pragma once
// Finds the connected USB devices that the device table ("devices.json") knows, and keeps
// the bounded list of devices the user asked not to be offered again. Only the descriptors
// that the bus enumeration gives are read; no device is opened. GUI thread.
#include "src/Applications/Ostrane/DeviceDetector/Device.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <deque>
#include <list>
#include <memory>
#include <tuple>
#include <vector>

namespace Tavrin {
namespace App {
class ISettingsManager;
}

class DeviceDetector {
public:
    // The (vendor, product, release) of each device on the buses; empty when listing failed.
    using BusLister = std::function<std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>>()>;

    struct Services {
        std::shared_ptr<App::ISettingsManager> settings;  // the program's when empty
        QString tableFile;                                // devices.json of the base data folder when empty
        BusLister listBus;                                // libusb when empty
    };

    DeviceDetector();
    explicit DeviceDetector(Services services);
    virtual ~DeviceDetector();
    DeviceDetector(const DeviceDetector&) = delete;
    DeviceDetector& operator=(const DeviceDetector&) = delete;

    // Reads the table; false without USB access or without a readable table.
    virtual bool Initialize();
    // The table records of the connected devices to offer; with detectAnyway the ones the
    // user disabled count too.
    virtual std::list<Device> GetDevices(bool detectAnyway);
    // The device is not offered again by automatic detection.
    virtual void DisableDevice(const Device& device);

    const std::vector<Device>& Table() const { return m_devices; }
    const std::deque<Device>& DisabledDevices() const { return m_disabledDevices; }
    // Four upper-case hexadecimal digits: 0x5AC gives "05AC".
    static std::string IntToHex(std::uint16_t value);
    static QString GetDevicesFilePath();

private:
    std::vector<Device> FindDevices();
    void AddTestDevices(std::vector<Device>& devices) const;
    void GetDisabledDevices();
    void SetDisabledDevices();
    App::ISettingsManager& Settings() const;

    Services m_services;
    std::vector<Device> m_devices;
    std::deque<Device> m_disabledDevices;
    bool m_initialized = false;
    bool m_ownsLibusb = false;
};

}  // namespace Tavrin
