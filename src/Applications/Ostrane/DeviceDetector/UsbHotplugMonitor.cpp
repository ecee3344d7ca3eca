/*
 * Watches for USB arrivals on one worker thread and turns them into a delayed signal. The
 * constructor picks the worker's loop: libusb event handling if a hot-plug callback could be
 * registered, otherwise a comparison of successive bus listings. Both loops lead to Arrived, which
 * starts the single-shot settle timer behind DeviceArrived. The destructor has to stop and join
 * the worker before it shuts libusb down, because both loops call into libusb.
 */
#include "src/Applications/Ostrane/DeviceDetector/UsbHotplugMonitor.h"

#include <QMetaObject>

#include <glog/logging.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <tuple>

namespace Tavrin {

namespace {

constexpr int kSettleMs = 1000;
constexpr auto kPollPeriod = std::chrono::seconds(3);

using Ids = std::set<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t, std::uint8_t, std::uint8_t>>;

// Bus number and address are part of the key, so a second stick of the same model counts as a new
// entry. When listing fails the count is negative, the loop is skipped and the set stays empty.
Ids BusDevices()
{
    Ids ids;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(list[i], &d) == 0)
            ids.emplace(d.idVendor, d.idProduct, d.bcdDevice, libusb_get_bus_number(list[i]),
                        libusb_get_device_address(list[i]));
    }
    // The 1 also drops the reference the listing took on each device, so no pointer from the list
    // may be kept.
    if (list)
        libusb_free_device_list(list, 1);
    return ids;
}

// On the worker thread, inside libusb's event handling: only hand the news over.
int LIBUSB_CALL OnHotplug(libusb_context*, libusb_device*, libusb_hotplug_event, void* monitor)
{
    static_cast<UsbHotplugMonitor*>(monitor)->Arrived();
    // Zero keeps the callback registered; libusb removes one that returns 1.
    return 0;
}

}  // namespace

UsbHotplugMonitor::UsbHotplugMonitor(QObject* parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &UsbHotplugMonitor::DeviceArrived);
    if (libusb_init(nullptr) < 0) {
        LOG(WARNING) << "USB hot-plug is not watched: libusb could not be set up";
        return;
    }
    m_libusb = true;
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        const int rc = libusb_hotplug_register_callback(
            nullptr, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY,
            LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, OnHotplug, this, &m_callback);
        if (rc == LIBUSB_SUCCESS) {
            m_worker = std::thread([this] { WatchCallbacks(); });
            return;
        }
        LOG(WARNING) << "USB hot-plug callbacks are not available (" << rc << "); the bus is polled";
    }
    m_worker = std::thread([this] { Poll(); });
}

UsbHotplugMonitor::~UsbHotplugMonitor()
{
    // Set before the deregistration wakes the event loop, or the worker could find the flag still
    // false and wait again.
    m_stop = true;
    if (m_callback)
        libusb_hotplug_deregister_callback(nullptr, m_callback);  // wakes the event loop
    if (m_worker.joinable())
        m_worker.join();
    if (m_libusb)
        libusb_exit(nullptr);
}

// A QTimer may only be started from its own thread, hence the queued call. Starting a running
// timer restarts it: arrivals at 0 and 400 ms give one signal at about 1400 ms.
void UsbHotplugMonitor::Arrived() { QMetaObject::invokeMethod(&m_settle, "start", Qt::QueuedConnection); }

void UsbHotplugMonitor::WatchCallbacks()
{
    while (!m_stop) {
        // Half a second at most passes before m_stop is looked at again, even on a quiet bus.
        timeval timeout{0, 500000};
        libusb_handle_events_timeout_completed(nullptr, &timeout, nullptr);
    }
}

void UsbHotplugMonitor::Poll()
{
    // The starting point: devices already plugged in are not reported.
    Ids known = BusDevices();
    while (!m_stop) {
        // Sleeps in steps of 100 ms so that the destructor's join need not wait out the whole
        // period.
        for (auto waited = std::chrono::milliseconds(0); waited < kPollPeriod && !m_stop;
             waited += std::chrono::milliseconds(100))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (m_stop)
            break;
        Ids now = BusDevices();
        const bool arrived =
            std::any_of(now.begin(), now.end(), [&](const auto& id) { return known.count(id) == 0; });
        // Replaced even without an arrival, so that an unplugged device is forgotten and counts as
        // new when it returns.
        known = std::move(now);
        if (arrived)
            Arrived();
    }
}

}  // namespace Tavrin
