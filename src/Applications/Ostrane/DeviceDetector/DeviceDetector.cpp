/*
 * Finds which connected USB devices have an entry in a device table and remembers which ones the
 * user no longer wants offered. Initialize loads the table from a JSON file and has to succeed
 * before GetDevices can return a record. GetDevices lists the bus, drops the disabled devices and
 * exchanges the rest for table records, which carry the preset and name. Identifiers are compared
 * as text throughout. The disabled list lives in the settings: GetDevices reloads it, and
 * DisableDevice extends and saves it.
 */
#include "src/Applications/Ostrane/DeviceDetector/DeviceDetector.h"

#include "App/Application.h"
#include "App/Settings/ISettingsManager.h"
#include "Core/AppLocations.h"
#include "Core/Property.h"
#include "Core/PropertySerializer.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"

#include <QDir>
#include <QFileInfo>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>
#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace Tavrin {

namespace {

const std::string kCurrentDevices = "currentDevices";

using Triple = std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>;

// Descriptors only: the devices are listed, never opened.
std::vector<Triple> ListUsbBus()
{
    // The null context is libusb's default one, which the constructor opens before it installs
    // this function.
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &list);
    std::vector<Triple> found;
    if (count < 1) {
        if (list)
            libusb_free_device_list(list, 1);
        return found;
    }
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        // One unreadable descriptor leaves out that device and not the whole listing.
        if (libusb_get_device_descriptor(list[i], &descriptor) < 0)
            continue;
        found.emplace_back(descriptor.idVendor, descriptor.idProduct, descriptor.bcdDevice);
    }
    // The 1 also releases the reference held on each listed device. That is possible here because
    // found holds copied numbers and no device pointers.
    libusb_free_device_list(list, 1);
    return found;
}

// A missing key and an empty value both come back as an empty string, so callers test for
// emptiness alone.
std::string StringChild(const Core::Property& node, const std::string& key)
{
    const Core::Property* child = node.FindChild(key);
    return child ? child->GetString() : std::string();
}

// An entry without a revision covers each release of the product: 1234/00AB with no revision
// covers 1234/00AB/0100 and 1234/00AB/0200, while one with 0100 covers just the first.
bool Covers(const Device& disabled, const Device& device)
{
    return disabled.vendorID == device.vendorID && disabled.productID == device.productID &&
           (disabled.revisionID.empty() || disabled.revisionID == device.revisionID);
}

}  // namespace

DeviceDetector::DeviceDetector() : DeviceDetector(Services{}) {}

DeviceDetector::DeviceDetector(Services services) : m_services(std::move(services))
{
    // A supplied bus listing replaces libusb altogether, so the library is not opened and the
    // detector counts as ready.
    if (m_services.listBus) {
        m_initialized = true;
        return;
    }
    if (libusb_init(nullptr) < 0) {
        LOG(ERROR) << "Can't open and initialize libusb";
        // Leaves before m_initialized is set, so Initialize reports failure and GetDevices returns
        // an empty list.
        return;
    }
    m_initialized = true;
    m_ownsLibusb = true;
    m_services.listBus = ListUsbBus;
}

DeviceDetector::~DeviceDetector()
{
    // libusb_exit pairs with the libusb_init of this object and must not run when that call failed
    // or was skipped.
    if (m_initialized && m_ownsLibusb)
        libusb_exit(nullptr);
}

// Settings passed in through Services take precedence over the application's.
App::ISettingsManager& DeviceDetector::Settings() const
{
    return m_services.settings ? *m_services.settings : *App::Application::GetSettingsManager();
}

QString DeviceDetector::GetDevicesFilePath()
{
    const QString base = Core::AppLocations::GetLocations().GetBaseFolder().toQString();
    return QDir::toNativeSeparators(QFileInfo(QDir(base).filePath("devices.json")).absoluteFilePath());
}

// Gives four upper-case digits with leading zeros, 0x4E8 becoming "04E8". The table has to spell
// identifiers the same way, as they are compared as text. The largest value, "FFFF", needs five of
// the eight bytes with its terminator.
std::string DeviceDetector::IntToHex(std::uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    return text;
}

// Reads the records into a local table and moves it into m_devices at the end, so a failure
// halfway leaves the previous table as it was.
bool DeviceDetector::Initialize()
{
    if (!m_initialized)
        return false;
    const QString path = m_services.tableFile.isEmpty() ? GetDevicesFilePath() : m_services.tableFile;
    if (!QFileInfo::exists(path)) {
        LOG(ERROR) << "Can not read standard presets from file " << path.toStdString() << ": file not found";
        return false;
    }
    // A broken table is treated like a missing one: nothing is offered.
    try {
        std::ifstream input(QFile::encodeName(path).toStdString(), std::ios::binary);
        Core::Property root("devices");
        Core::PropertySerializer::Deserialize(root, input, true);
        std::vector<Device> table;
        for (const Core::Property& child : root) {
            Device device;
            device.vendorID = StringChild(child, "vendorID");
            device.productID = StringChild(child, "productID");
            device.revisionID = StringChild(child, "revisionID");
            device.presetID = StringChild(child, "presetID");
            device.displayName = StringChild(child, "displayName");
            // The revision may be missing: such a record stands for the product in general.
            // GetDevices prefers a record with the exact revision.
            if (device.vendorID.empty() || device.productID.empty() || device.presetID.empty() ||
                device.displayName.empty()) {
                LOG(WARNING) << "A device record without identifiers, preset or name is left out";
                continue;
            }
            table.push_back(std::move(device));
        }
        m_devices = std::move(table);
    } catch (const std::exception& e) {
        LOG(ERROR) << "Can not read the device table " << path.toStdString() << ": "
                   << boost::diagnostic_information(e);
        return false;
    }
    return true;
}

std::vector<Device> DeviceDetector::FindDevices()
{
    std::vector<Triple> triples = m_services.listBus ? m_services.listBus() : std::vector<Triple>{};
    if (triples.empty()) {
        LOG(ERROR) << "Error enumerating devices";
        return {};
    }
    // std::unique removes just neighbouring duplicates, hence the sort. Two identical devices on
    // the bus count as one.
    std::sort(triples.begin(), triples.end());
    triples.erase(std::unique(triples.begin(), triples.end()), triples.end());
    std::vector<Device> devices;
    for (const auto& [vendor, product, release] : triples)
        devices.push_back(Device{IntToHex(vendor), IntToHex(product), IntToHex(release), {}, {}});
    AddTestDevices(devices);
    return devices;
}

// Adds devices named in a settings value, a comma-separated list such as
// "VID_1234&PID_00AB&REV_0100". Without the "&REV_" part the revision stays empty. The digits are
// taken as written, so their letter case has to match the table's.
void DeviceDetector::AddTestDevices(std::vector<Device>& devices) const
{
    const std::string value = Settings().GetString(kCurrentDevices, std::string());
    if (value.empty())
        return;
    static const std::regex pattern(".*VID_([a-fA-F0-9]+)&PID_([a-fA-F0-9]+)(&REV_([a-fA-F0-9]+)|)",
                                    std::regex::ECMAScript);
    std::stringstream tokens(value);
    std::string token;
    while (std::getline(tokens, token, ',')) {
        if (token.empty())
            continue;
        std::smatch match;
        // The whole token must fit: text may stand before "VID_", but extra characters at the end
        // make it be skipped.
        if (!std::regex_match(token, match, pattern))
            continue;
        devices.push_back(Device{match[1].str(), match[2].str(), match[4].matched ? match[4].str() : std::string(), {}, {}});
    }
}

// With detectAnyway the disabled list is not applied, so devices the user has dismissed are
// returned again.
std::list<Device> DeviceDetector::GetDevices(bool detectAnyway)
{
    if (!m_initialized)
        return {};
    std::vector<Device> found = FindDevices();
    // Needed even with detectAnyway: it refreshes m_disabledDevices, which DisableDevice later
    // extends and writes back whole.
    GetDisabledDevices();
    if (!detectAnyway) {
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [this](const Device& device) {
                                       return std::any_of(m_disabledDevices.begin(), m_disabledDevices.end(),
                                                          [&](const Device& d) { return Covers(d, device); });
                                   }),
                    found.end());
    }
    // The first pass matches vendor and product and ignores the revision; the second narrows the
    // result.
    std::list<Device> result;
    for (const Device& device : found)
        for (const Device& record : m_devices)
            if (record.vendorID == device.vendorID && record.productID == device.productID)
                result.push_back(record);
    // A release with records of its own is offered only those.
    for (const Device& device : found) {
        // Devices from the bus have a four-digit revision, so this concerns test devices given
        // without one.
        if (device.revisionID.empty())
            continue;
        // Suppose the records have revisions "" and "0100". A device of release 0100 keeps just
        // the second, while one of release 0200 has no exact record and leaves both.
        const bool exact = std::any_of(result.begin(), result.end(), [&](const Device& r) { return r == device; });
        if (!exact)
            continue;
        result.remove_if([&](const Device& r) {
            return r.vendorID == device.vendorID && r.productID == device.productID &&
                   r.revisionID != device.revisionID;
        });
    }
    return result;
}

// Replaces the list in memory with the stored one. Unreadable settings are logged and do not stop
// detection; the list then holds what was read up to that point.
void DeviceDetector::GetDisabledDevices()
{
    m_disabledDevices.clear();
    // Settings() calls the member function, while Settings:: names the namespace, because a lookup
    // before "::" ignores functions.
    const std::string value = Settings().GetString(Settings::disabledDevices, std::string());
    if (value.empty())
        return;
    try {
        const Core::Property root = Core::PropertySerializer::FromString(value, true);
        if (!root.IsArray()) {
            LOG(ERROR) << "Can't parse devices that were disabled in auto-detection dialog";
            return;
        }
        for (const Core::Property& child : root) {
            // The revision is not required, as Covers gives its absence a meaning.
            if (!child.IsArray() || !child.FindChild("vendorID") || !child.FindChild("productID")) {
                LOG(ERROR) << "Disabled devices aren't stored in array or don't have vendor or product ID";
                continue;
            }
            m_disabledDevices.push_back(Device{StringChild(child, "vendorID"), StringChild(child, "productID"),
                                               StringChild(child, "revisionID"), {}, {}});
        }
    } catch (const std::exception& e) {
        LOG(ERROR) << "Exception caught while reading devices that were disabled for auto-detect. Details: "
                   << boost::diagnostic_information(e);
    }
}

// Extends the list that the last GetDevices loaded and saves it whole. New entries go to the end
// and surplus ones leave from the front, so the oldest is forgotten first: with a limit of 2, A
// and B followed by C leaves B and C.
void DeviceDetector::DisableDevice(const Device& device)
{
    m_disabledDevices.push_back(device);
    const int limit = Settings().GetInt(Settings::disabledDevicesMaxCount, Settings::disabledDevicesMaxCountDefault);
    // A negative limit means no limit, and it must not reach the cast, which would turn it into a
    // huge number. Zero empties the list.
    if (limit >= 0)
        while (m_disabledDevices.size() > static_cast<std::size_t>(limit))
            m_disabledDevices.pop_front();
    SetDisabledDevices();
}

void DeviceDetector::SetDisabledDevices()
{
    // Root and entries are created as arrays because GetDisabledDevices rejects nodes that are
    // not.
    Core::Property root(Settings::disabledDevices, Core::Property::Type::Array);
    for (const Device& device : m_disabledDevices) {
        Core::Property node(std::string(), Core::Property::Type::Array);
        node.AddChildT("vendorID", device.vendorID);
        node.AddChildT("productID", device.productID);
        // An empty revision is left out and reads back as empty, so the entry still covers each
        // release. Preset and name are not saved, since the comparison does not use them.
        if (!device.revisionID.empty())
            node.AddChildT("revisionID", device.revisionID);
        root.AddChild(std::move(node));
    }
    Settings().SetString(Settings::disabledDevices, Core::PropertySerializer::ToString(root, true));
}

}  // namespace Tavrin
