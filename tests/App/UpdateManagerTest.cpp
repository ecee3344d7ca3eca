// When an update check runs, and what it does on this platform.
#include "App/Links/ILinksManager.h"
#include "App/Update/UpdateManager.h"

#include <gtest/gtest.h>

namespace Tavrin::App {
namespace {

// One row of the decision table: the inputs of ShouldCheck and the answer expected. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct CheckCase {
    const char* name;
    int storeType;
    bool automatic;
    bool autoUpdateAllowed;
    bool checks;
};

class ShouldCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ShouldCheckTest, FollowsTheEditionAndTheSetting)
{
    const auto& row = GetParam();
    EXPECT_EQ(UpdateManager::ShouldCheck(row.storeType, row.automatic, row.autoUpdateAllowed), row.checks);
}

// With store type 0 a menu check runs even when the setting is off, and an automatic one only when
// it is on. With store type 1 both are refused although the setting is on.
INSTANTIATE_TEST_SUITE_P(Cases, ShouldCheckTest,
                         ::testing::Values(CheckCase{"MenuChecks", 0, false, false, true},
                                           CheckCase{"AutomaticWhenAllowed", 0, true, true, true},
                                           CheckCase{"AutomaticNotWhenSwitchedOff", 0, true, false, false},
                                           CheckCase{"StoreEditionNeverFromTheMenu", 1, false, true, false},
                                           CheckCase{"StoreEditionNeverAutomatic", 1, true, true, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Records the keys it is asked to open and opens nothing. The list is mutable because OpenUrl is
// const in the interface.
struct RecordingLinks : ILinksManager {
    QString GetUrl(URLKeys) const override { return {}; }
    QString GetUrl(const QString&) const override { return {}; }
    void OpenUrl(URLKeys key) const override { opened.push_back(key); }
    void OpenUrl(const QString&) const override {}
    QString GenerateUrl(const QString&, const QMap<QString, QString>&) const override { return {}; }
    mutable std::vector<URLKeys> opened;
};

TEST(UpdateManager, AMenuCheckOpensTheDownloadPageAndAnAutomaticOneNothing)
{
    auto links = std::make_shared<RecordingLinks>();
    UpdateManager::Initializer init;
    init.links = links;
    // Mode 1 comes first, so the list is known to be empty before mode 0 adds its single entry.
    init.mode = 1;
    UpdateManager::CheckForUpdates(init);
    EXPECT_TRUE(links->opened.empty());
    init.mode = 0;
    UpdateManager::CheckForUpdates(init);
    EXPECT_EQ(links->opened, std::vector<URLKeys>{DOWNLOAD_URL_checkupdatest});
}

}  // namespace
}  // namespace Tavrin::App
