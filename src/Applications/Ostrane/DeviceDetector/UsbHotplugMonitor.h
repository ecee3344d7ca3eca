#pragma once
// Tells when a USB device is plugged in: libusb's hot-plug callbacks where the platform has
// them, else a look at the bus every few seconds. The bus is watched on a worker thread;
// DeviceArrived is emitted on the monitor's own (GUI) thread, once per burst of arrivals.
#include <QObject>
#include <QTimer>

#include <atomic>
#include <thread>

namespace Tavrin {

class UsbHotplugMonitor : public QObject {
    Q_OBJECT
public:
    explicit UsbHotplugMonitor(QObject* parent = nullptr);
    ~UsbHotplugMonitor() override;

    // False when libusb could not be set up; nothing is then reported.
    bool IsRunning() const { return m_worker.joinable(); }
    // A device arrived; callable from any thread.
    void Arrived();

signals:
    void DeviceArrived();

private:
    void WatchCallbacks();
    void Poll();

    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    bool m_libusb = false;
    int m_callback = 0;
    // Several interfaces of one device arrive together: one detection for all of them.
    QTimer m_settle;
};

}  // namespace Tavrin
