/*
 * Tests the INI settings store: defaults, round trips of each value type, change notifications,
 * file permissions and damaged files. Fixture tests work in a temporary home of their own, and
 * persistence is checked by opening another store over the same file. Observers are registered by
 * pointer and told of a change with its new and old value. The last test covers the proxy, which
 * forwards to a source manager and must throw while it has none.
 */
#include "App/Customization/CustomizationManager.h"
#include "App/Settings/ISettingsManagerObserver.h"
#include "App/Settings/IniSettingsStore.h"
#include "App/Settings/SettingsManagers.h"
#include "TempXdgHome.h"
#include "support/LogLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>


#include <sys/stat.h>

namespace Tavrin::App {
namespace {

using ::testing::_;
using ::testing::InSequence;
using ::testing::Optional;

// The last argument of each callback is the old value, empty when the key had none. Once a test
// sets an expectation on a method, a call to it that matches no expectation fails the test.
class MockSettingsObserver : public ISettingsManagerObserver {
public:
    MOCK_METHOD(void, SettingChangedBool, (const std::string&, bool, std::optional<bool>), (override));
    MOCK_METHOD(void, SettingChangedInt, (const std::string&, int, std::optional<int>), (override));
    MOCK_METHOD(void, SettingChangedString, (const std::string&, const std::string&, std::optional<std::string>),
                (override));
    MOCK_METHOD(void, SettingChangedByteArray,
                (const std::string&, const std::vector<unsigned char>&, std::optional<std::vector<unsigned char>>),
                (override));
    MOCK_METHOD(void, SettingChangedInt64, (const std::string&, long long, std::optional<long long>), (override));
    MOCK_METHOD(void, SettingChangedDouble, (const std::string&, double, std::optional<double>), (override));
};

class SettingsStoreTest : public ::testing::Test {
protected:
    QString File() const { return m_home.Path("store.ini"); }
    Tavrin::Test::TempXdgHome m_home;
};

TEST_F(SettingsStoreTest, NeverSetKeysGiveTheCallersDefault)
{
    // No file exists at this path yet, so each getter can give only the caller's default. Reading
    // must not create the key either, as the final Contains shows.
    IniSettingsStore store(File());
    EXPECT_TRUE(store.GetBool("a", true));
    EXPECT_EQ(store.GetInt("a", 7), 7);
    EXPECT_EQ(store.GetString("a", "x"), "x");
    EXPECT_EQ(store.GetInt64("a", -5), -5);
    EXPECT_DOUBLE_EQ(store.GetDouble("a", 1.5), 1.5);
    EXPECT_EQ(store.GetByteArray("a", {1, 2}), (std::vector<unsigned char>{1, 2}));
    EXPECT_FALSE(store.Contains("a"));
}

TEST_F(SettingsStoreTest, ValuesOfEveryTypeSurviveANewStoreOnTheSameFile)
{
    {
        // The inner scope ends this store before the file is opened again, so the values below can
        // come only from the file.
        IniSettingsStore store(File());
        store.SetBool("Group/flag", false);
        store.SetInt("count", -3);
        store.SetString("name", "Ünïcode / text");
        // These bytes are awkward in a text file: a zero byte, one outside ASCII and a line feed.
        store.SetByteArray("bytes", {0, 255, 10});
        // 2 to the power of 40 does not fit in 32 bits, so a detour through int would show.
        store.SetInt64("big", 1LL << 40);
        store.SetDouble("ratio", 0.25);
    }
    IniSettingsStore again(File());
    // The default is the opposite of the stored value, so a lost key cannot pass for a stored one.
    EXPECT_FALSE(again.GetBool("Group/flag", true));
    EXPECT_EQ(again.GetInt("count", 0), -3);
    EXPECT_EQ(again.GetString("name", ""), "Ünïcode / text");
    EXPECT_EQ(again.GetByteArray("bytes", {}), (std::vector<unsigned char>{0, 255, 10}));
    EXPECT_EQ(again.GetInt64("big", 0), 1LL << 40);
    EXPECT_DOUBLE_EQ(again.GetDouble("ratio", 0), 0.25);
    EXPECT_TRUE(again.ContainsGroup("Group"));
    // Keys of a group come back without the "Group/" in front.
    EXPECT_EQ(again.GetGroupKeys("Group"), std::vector<std::string>{"flag"});
    again.Remove("count");
    EXPECT_FALSE(again.Contains("count"));
}

TEST_F(SettingsStoreTest, ObserversHearTheOldValueOnlyOnRealChanges)
{
    IniSettingsStore store(File());
    MockSettingsObserver first;
    MockSettingsObserver second;
    store.RegisterObserver(&first);
    store.RegisterObserver(&second);
    {
        // Puts all four calls in one order: for each change, the observer registered first hears
        // it before the second.
        InSequence order;
        EXPECT_CALL(first, SettingChangedInt("k", 1, std::optional<int>()));
        EXPECT_CALL(second, SettingChangedInt("k", 1, std::optional<int>()));
        EXPECT_CALL(first, SettingChangedInt("k", 2, Optional(1)));
        EXPECT_CALL(second, SettingChangedInt("k", 2, Optional(1)));
    }
    store.SetInt("k", 1);
    // Storing the same value again must be silent; a notification here would fit none of the
    // expectations above.
    store.SetInt("k", 1);
    store.SetInt("k", 2);
    store.UnregisterObserver(&second);
    EXPECT_CALL(first, SettingChangedString("s", "v", std::optional<std::string>()));
    store.SetString("s", "v");
}

TEST_F(SettingsStoreTest, StoresOfOneProductLiveInItsXdgConfigFolder)
{
    const QString folder = IniSettingsStore::StoresFolder("Tavrin", "Transvelor");
    // XDG_CONFIG_HOME points at home/.config here, and the organization and product names follow
    // as two folder levels.
    EXPECT_EQ(folder, m_home.Path("home/.config/Tavrin/Transvelor"));
}

// Returns only the permission bits, such as 0600. If stat fails, the zeroed struct gives 0 and the
// failure names the path.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

// Makes the file and its folder as an earlier version left them: readable by everyone.
void GivenOpenToEveryone(const QString& file)
{
    const QString folder = QFileInfo(file).path();
    // A failed ASSERT leaves only this helper, not the test that called it, and requires the
    // helper to return void.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[General]\nx=1\n");
    old.close();
    // Modes are set explicitly because those of newly made files and folders depend on the umask
    // of whoever runs the test.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
}

// The settings hold the user's folders and the machine's identifiers: for the owner only,
// whether the file is new or an earlier run left it open to everyone.
TEST_F(SettingsStoreTest, TheFileAndItsFolderAreTheOwnersOnly)
{
    const QString fresh = m_home.Path("home/.config/New/Product/Application.ini");
    // The store is a temporary: it is built, written to and destroyed within this statement,
    // before the modes are read.
    IniSettingsStore(fresh).SetString("hardwareIdSalt", "salt");
    EXPECT_EQ(ModeOf(fresh), 0600u);
    EXPECT_EQ(ModeOf(QFileInfo(fresh).path()), 0700u);

    const QString left = m_home.Path("elsewhere/settings.ini");
    GivenOpenToEveryone(left);
    IniSettingsStore(left).SetString("hardwareIdSalt", "salt");
    EXPECT_EQ(ModeOf(left), 0600u);
    EXPECT_EQ(ModeOf(QFileInfo(left).path()), 0755u) << "a folder the store did not make is not its to change";

    // The product's own folder is closed even when an earlier version made it open.
    QFile custom(m_home.Path("custom.ini"));
    ASSERT_TRUE(custom.open(QIODevice::WriteOnly));
    custom.write("[Product]\n");
    custom.close();
    const auto customization = std::make_shared<CustomizationManager>(ioPath::from(custom.fileName()));
    // Works out the path from the same two ids that the customization gives the settings manager.
    // The open file has to be in place before the manager is built, or there would be nothing to
    // close.
    const QString product = QDir(IniSettingsStore::StoresFolder(customization->GetOrganizationId(),
                                                                customization->GetProductSettingsId()))
                                .filePath("Application.ini");
    GivenOpenToEveryone(product);
    ApplicationSettingsManager settings(customization);
    settings.SetString("hardwareIdSalt", "salt");
    EXPECT_EQ(ModeOf(product), 0600u);
    EXPECT_EQ(ModeOf(QFileInfo(product).path()), 0700u);
    EXPECT_EQ(IniSettingsStore(product).GetString("hardwareIdSalt", ""), "salt");
}

// A file damaged before it was read is still written: a line saying so, no write error.
TEST_F(SettingsStoreTest, ADamagedFileIsToldOnceAndNotCalledUnwritable)
{
    QFile damaged(File());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The section header lacks its closing bracket, which makes the file damaged.
    damaged.write("[General\nx=1\n");
    damaged.close();
    // Collecting starts before the store is opened, so that a warning given during the first read
    // is caught as well.
    Tavrin::Test::LogLines sink(google::GLOG_WARNING);
    {
        IniSettingsStore store(File());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
    }
    // The sink is still listening while this store reads the rewritten file. The single line
    // expected below therefore covers two writes and a reopening.
    EXPECT_EQ(IniSettingsStore(File()).GetInt("b", 0), 2);
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().find("Cannot write"), std::string::npos) << lines.front();
    EXPECT_NE(lines.front().find("damaged"), std::string::npos) << lines.front();
}

// Nothing gives this proxy a source, so each call meets the check for a missing one.
struct ProxyOnEmptySource : SettingsManagerProxy<IApplicationSettingsManager> {};

TEST(SettingsManagerProxyTest, EveryOperationWithoutSourceThrows)
{
    ProxyOnEmptySource proxy;
    EXPECT_THROW(proxy.GetBool("k", false), std::logic_error);
    EXPECT_THROW(proxy.SetInt("k", 1), std::logic_error);
    EXPECT_THROW(proxy.RegisterObserver(nullptr), std::logic_error);
    EXPECT_THROW(proxy.GetSubgroups("g"), std::logic_error);
    // EXPECT_THROW looks only at the type, so the exception is caught by hand to compare its text;
    // FAIL() covers the case that nothing is thrown.
    try {
        proxy.Contains("k");
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Not initialized source manager");
    }
}

}  // namespace
}  // namespace Tavrin::App
