#include "App/Settings/ISettingsManagerObserver.h"
#include "App/Settings/IniSettingsStore.h"
#include "App/Settings/SettingsManagers.h"
#include "TempXdgHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <glog/logging.h>

#include <sys/stat.h>

namespace Tavrin::App {
namespace {

using ::testing::_;
using ::testing::InSequence;
using ::testing::Optional;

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
        IniSettingsStore store(File());
        store.SetBool("Group/flag", false);
        store.SetInt("count", -3);
        store.SetString("name", "Ünïcode / text");
        store.SetByteArray("bytes", {0, 255, 10});
        store.SetInt64("big", 1LL << 40);
        store.SetDouble("ratio", 0.25);
    }
    IniSettingsStore again(File());
    EXPECT_FALSE(again.GetBool("Group/flag", true));
    EXPECT_EQ(again.GetInt("count", 0), -3);
    EXPECT_EQ(again.GetString("name", ""), "Ünïcode / text");
    EXPECT_EQ(again.GetByteArray("bytes", {}), (std::vector<unsigned char>{0, 255, 10}));
    EXPECT_EQ(again.GetInt64("big", 0), 1LL << 40);
    EXPECT_DOUBLE_EQ(again.GetDouble("ratio", 0), 0.25);
    EXPECT_TRUE(again.ContainsGroup("Group"));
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
        InSequence order;
        EXPECT_CALL(first, SettingChangedInt("k", 1, std::optional<int>()));
        EXPECT_CALL(second, SettingChangedInt("k", 1, std::optional<int>()));
        EXPECT_CALL(first, SettingChangedInt("k", 2, Optional(1)));
        EXPECT_CALL(second, SettingChangedInt("k", 2, Optional(1)));
    }
    store.SetInt("k", 1);
    store.SetInt("k", 1);
    store.SetInt("k", 2);
    store.UnregisterObserver(&second);
    EXPECT_CALL(first, SettingChangedString("s", "v", std::optional<std::string>()));
    store.SetString("s", "v");
}

TEST_F(SettingsStoreTest, StoresOfOneProductLiveInItsXdgConfigFolder)
{
    const QString folder = IniSettingsStore::StoresFolder("Tavrin", "Transvelor");
    EXPECT_EQ(folder, m_home.Path("home/.config/Tavrin/Transvelor"));
}

// The settings hold the user's folders and the machine's identifiers: for the owner only,
// whether the file is new or an earlier run left it open to everyone.
TEST_F(SettingsStoreTest, TheFileAndItsFolderAreTheOwnersOnly)
{
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "left readable by an earlier run" : "new");
        const QString folder = m_home.Path(existed ? "home/.config/Old/Product" : "home/.config/New/Product");
        const QString file = folder + "/Application.ini";
        if (existed) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("[General]\nx=1\n");
            old.close();
            ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        }
        IniSettingsStore store(file);
        store.SetString("hardwareIdSalt", "salt");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(IniSettingsStore(file).GetString("hardwareIdSalt", ""), "salt");
    }
}

class WarningSink : public google::LogSink {
public:
    WarningSink() { google::AddLogSink(this); }
    ~WarningSink() override { google::RemoveLogSink(this); }
    void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
              size_t length) override
    {
        if (severity >= google::GLOG_WARNING)
            lines.emplace_back(message, length);
    }
    std::vector<std::string> lines;
};

// A file damaged before it was read is still written: a line saying so, no write error.
TEST_F(SettingsStoreTest, ADamagedFileIsToldOnceAndNotCalledUnwritable)
{
    QFile damaged(File());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[General\nx=1\n");
    damaged.close();
    WarningSink sink;
    {
        IniSettingsStore store(File());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
    }
    EXPECT_EQ(IniSettingsStore(File()).GetInt("b", 0), 2);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines.front().find("Cannot write"), std::string::npos) << sink.lines.front();
    EXPECT_NE(sink.lines.front().find("damaged"), std::string::npos) << sink.lines.front();
}

struct ProxyOnEmptySource : SettingsManagerProxy<IApplicationSettingsManager> {};

TEST(SettingsManagerProxyTest, EveryOperationWithoutSourceThrows)
{
    ProxyOnEmptySource proxy;
    EXPECT_THROW(proxy.GetBool("k", false), std::logic_error);
    EXPECT_THROW(proxy.SetInt("k", 1), std::logic_error);
    EXPECT_THROW(proxy.RegisterObserver(nullptr), std::logic_error);
    EXPECT_THROW(proxy.GetSubgroups("g"), std::logic_error);
    try {
        proxy.Contains("k");
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Not initialized source manager");
    }
}

}  // namespace
}  // namespace Tavrin::App
