#pragma once
// Finds connected USB devices that the device table knows. This form reads no table and
// lists no bus yet: it reports that detection cannot be set up and finds nothing.
#include "src/Applications/Ostrane/DeviceDetector/Device.h"

#include <list>

namespace Tavrin {

class DeviceDetector {
public:
    virtual ~DeviceDetector() = default;
    // False without USB access or without a device table.
    virtual bool Initialize() { return false; }
    // The table records of the connected devices to offer; with detectAnyway the ones the
    // user disabled count too.
    virtual std::list<Device> GetDevices(bool /*detectAnyway*/) { return {}; }
    // The device is not offered again by automatic detection.
    virtual void DisableDevice(const Device& /*device*/) {}
};

}  // namespace Tavrin
