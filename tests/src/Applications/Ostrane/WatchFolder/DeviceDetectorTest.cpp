// Device detection against a device table, with the bus given as a list of descriptors,
// the simulated devices of the settings and the bounded list of disabled devices.
#include "App/Settings/IniSettingsStore.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/DeviceDetector/DeviceDetector.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace Tavrin::Test {
namespace {

using Bus = std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>>;

// Runs the detector on made-up hardware: a device table written to a temporary file, a bus
// supplied by a callback, and an ini store for settings. The tests build a detector through the
// fixture, ask for the devices and compare preset identifiers in order. Automatic detection passes
// false to the query and is subject to the disabled list, while passing true bypasses that list
// and takes in the simulated devices. The settings store is shared with the detector, so a test
// can change a setting between two queries.
class DeviceDetectorTest : public testing::Test {
public:
    std::unique_ptr<DeviceDetector> Make(const QByteArray& table, const Bus& bus)
    {
        const QString file = m_temp.filePath("devices.json");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(table);
        f.close();
        m_bus = bus;
        // The callback captures the fixture and returns m_bus as it stands at each call, so the
        // detector must not outlive the fixture.
        auto detector = std::make_unique<DeviceDetector>(
            DeviceDetector::Services{m_settings, file, [this] { return m_bus; }});
        EXPECT_TRUE(detector->Initialize());
        return detector;
    }

    static std::vector<std::string> Presets(const std::list<Device>& devices)
    {
        std::vector<std::string> ids;
        for (const Device& d : devices)
            ids.push_back(d.presetID);
        return ids;
    }

    QTemporaryDir m_temp;
    std::shared_ptr<App::IniSettingsStore> m_settings =
        std::make_shared<App::IniSettingsStore>(m_temp.filePath("s.ini"));
    Bus m_bus;
};

// The first two records share vendor and product and differ in the revision; the third repeats the
// first in lower case and is expected to match nothing.
const QByteArray kTable = R"({"devices": [
  {"vendorID": "05AC", "productID": "12A8", "presetID": "P1", "displayName": "Phone"},
  {"vendorID": "05AC", "productID": "12A8", "revisionID": "0100", "presetID": "P2", "displayName": "Phone 2"},
  {"vendorID": "05ac", "productID": "12a8", "presetID": "lower", "displayName": "never"}
]})";

struct ReleaseRow {
    std::uint16_t release;
    std::vector<std::string> offered;
};

class DeviceReleaseTest : public DeviceDetectorTest, public testing::WithParamInterface<ReleaseRow> {};

TEST_P(DeviceReleaseTest, AReleaseWithItsOwnRecordIsOfferedOnlyThoseRecords)
{
    auto detector = Make(kTable, {{0x05AC, 0x12A8, GetParam().release}});
    EXPECT_EQ(Presets(detector->GetDevices(false)), GetParam().offered);
}

// Release 0100 has a record of its own, so P2 alone is offered. Release 0200 has none, so both
// records of the product are offered, P2 included.
INSTANTIATE_TEST_SUITE_P(Releases, DeviceReleaseTest,
                         testing::Values(ReleaseRow{0x0100, {"P2"}}, ReleaseRow{0x0200, {"P1", "P2"}}));

TEST_F(DeviceDetectorTest, IdentifiersAreFourUpperCaseDigitsAndTwinDevicesCountOnce)
{
    EXPECT_EQ(DeviceDetector::IntToHex(0x5AC), "05AC");
    EXPECT_EQ(DeviceDetector::IntToHex(0xabcd), "ABCD");
    // Two identical devices give one P2, and the third device, which is not in the table, adds
    // nothing.
    auto detector = Make(kTable, {{0x05AC, 0x12A8, 0x0100}, {0x05AC, 0x12A8, 0x0100}, {0x1D6B, 0x0002, 0x0515}});
    EXPECT_EQ(Presets(detector->GetDevices(false)), std::vector<std::string>({"P2"}));
    // The lower-case record still counts here: it is kept in the table though no device matches
    // it.
    EXPECT_EQ(detector->Table().size(), 3u);
}

TEST_F(DeviceDetectorTest, SimulatedDevicesOfTheSettingsFollowTheRealOnes)
{
    auto detector = Make(kTable, {{0x1D6B, 0x0002, 0x0515}});
    // The first token carries a prefix and revision 0100, so it selects P2 alone. The empty token
    // and the unknown device add nothing.
    m_settings->SetString("currentDevices", "USB\\VID_05AC&PID_12A8&REV_0100,,VID_1234&PID_ABCD");
    EXPECT_EQ(Presets(detector->GetDevices(true)), std::vector<std::string>({"P2"}));
    m_settings->SetString("currentDevices", "VID_05AC&PID_12A8 ");
    EXPECT_TRUE(detector->GetDevices(true).empty()) << "a token with a trailing blank matches nothing";
    // Without a revision the token offers both records of the product.
    m_settings->SetString("currentDevices", "VID_05AC&PID_12A8,VID_1234&PID_ABCD");
    EXPECT_EQ(Presets(detector->GetDevices(true)), std::vector<std::string>({"P1", "P2"}));
}

TEST_F(DeviceDetectorTest, ADisabledDeviceIsLeftOutOfAutomaticDetectionOnly)
{
    auto detector = Make(kTable, {{0x05AC, 0x12A8, 0x0200}});
    // An entry with an empty revision covers the device whatever its record: P2 disappears from
    // automatic detection together with P1.
    detector->DisableDevice(Device{"05AC", "12A8", "", "P1", "Phone"});
    EXPECT_TRUE(detector->GetDevices(false).empty());
    EXPECT_EQ(Presets(detector->GetDevices(true)), std::vector<std::string>({"P1", "P2"}));
}

TEST_F(DeviceDetectorTest, TheDisabledListKeepsTheLastOnesUpToItsLimit)
{
    auto detector = Make(kTable, {{0x05AC, 0x12A8, 0x0200}});
    m_settings->SetInt(Settings::disabledDevicesMaxCount, 3);
    for (const char* product : {"0001", "0002", "0003", "0004"}) {
        detector->GetDevices(false);  // each dialog follows a detection, which reads the list
        // Four devices go into a list of three, so 0001, the oldest, is dropped. Only 0002 gets a
        // revision, which shows that the revision is stored with its own entry.
        detector->DisableDevice(Device{"AAAA", product, product[3] == '2' ? "0100" : "", "", ""});
    }
    detector->GetDevices(false);
    std::vector<std::string> kept;
    for (const Device& d : detector->DisabledDevices())
        kept.push_back(d.productID + "/" + d.revisionID);
    EXPECT_EQ(kept, std::vector<std::string>({"0002/0100", "0003/", "0004/"}));
}

TEST_F(DeviceDetectorTest, ABrokenDisabledListFiltersNothingAndAMissingTableMatchesNothing)
{
    auto detector = Make(kTable, {{0x05AC, 0x12A8, 0x0200}});
    m_settings->SetString(Settings::disabledDevices, "not a tree");
    EXPECT_EQ(detector->GetDevices(false).size(), 2u);
    // This value is well-formed JSON but holds an object under the key, unlike the text above,
    // which does not parse at all. Both leave the two presets offered.
    m_settings->SetString(Settings::disabledDevices, R"({"disabledDevices": {"a": 1}})");
    EXPECT_EQ(detector->GetDevices(false).size(), 2u);

    DeviceDetector missing(DeviceDetector::Services{m_settings, m_temp.filePath("none.json"), [this] { return m_bus; }});
    EXPECT_FALSE(missing.Initialize());
    // The bus still holds the device from above, so the empty answer comes from the table that
    // could not be read.
    EXPECT_TRUE(missing.GetDevices(true).empty());
}

TEST_F(DeviceDetectorTest, TheShippedTableReadsAndNamesShippedPresets)
{
    DeviceDetector shipped(DeviceDetector::Services{m_settings, {}, [] { return Bus{{0x18D1, 0x4EE1, 0x0440}}; }});
    ASSERT_TRUE(shipped.Initialize()) << DeviceDetector::GetDevicesFilePath().toStdString();
    const auto offered = shipped.GetDevices(true);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front().presetID, "android_phone_1080p");
}

}  // namespace
}  // namespace Tavrin::Test
