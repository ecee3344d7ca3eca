/*
 * Feeds small INI texts to the customization manager and to a links manager built on top of it,
 * and checks what is read back. The base fixture writes the text into a temporary home and returns
 * its path; the links fixture adds the chain of settings managers that the links manager needs.
 * The last tests cover a missing dependency and the fixed table of URL keys.
 */
#include "App/Customization/ConfigFile.h"
#include "App/Customization/CustomizationManager.h"
#include "App/Links/LinksManager.h"
#include "App/Settings/SettingsManagers.h"
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "Core/Version.h"
#include "TempXdgHome.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace Tavrin::App {
namespace {

class CustomizationTest : public ::testing::Test {
protected:
    // Each call overwrites the same Custom.ini. The file is closed when f leaves scope, so the
    // text is on disk before the caller opens the returned path.
    ioPath Write(const QByteArray& text)
    {
        const QString path = m_home.Path("Custom.ini");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return ioPath::from(path);
    }
    Tavrin::Test::TempXdgHome m_home;
};

TEST_F(CustomizationTest, ReadsProductValuesFeatureSwitchesAndLooseValues)
{
    CustomizationManager c(Write("[Product]\nProductName=Transvelor\nProductVersion=2.5.1\nSingleInstanceId=guard\n"
                                 "[Features]\nIsStatisticsDisabled=false\n[General]\nDEFAULT_PRESET_ID=mp4\n"));
    EXPECT_EQ(c.GetProductName(), "Transvelor");
    // The text gives no settings id; it comes out equal to the product name.
    EXPECT_EQ(c.GetProductSettingsId(), "Transvelor");
    EXPECT_EQ(c.GetSingleInstanceId(), "guard");
    EXPECT_EQ(c.GetProductVersion(), Core::Util::VersionFromString("2.5.1.0", "."));
    EXPECT_FALSE(c.IsStatisticsDisabled());
    // This switch is not in the text and reads as on, while the statistics switch shows that a
    // written false is honoured.
    EXPECT_TRUE(c.IsUpdatesDisabled());
    EXPECT_EQ(c.GetReader().GetString("DEFAULT_PRESET_ID"), "mp4");
}

TEST_F(CustomizationTest, AFileFoundNowhereIsAnOpenError)
{
    EXPECT_THROW(CustomizationManager(ioPath("NoSuchCustomization.ini")), ConfigFile::OpenFileError);
    EXPECT_THROW(CustomizationManager(ioPath::from(m_home.Path("missing.ini"))), ConfigFile::OpenFileError);
}

TEST_F(CustomizationTest, TheShippedFileIsFoundByName)
{
    CustomizationManager c(ioPath("TransvelorCustom.ini"));
    EXPECT_EQ(c.GetProductName(), "Transvelor");
    EXPECT_FALSE(c.GetSingleInstanceId().empty());
    EXPECT_TRUE(c.GetProductSecretKey().empty());
}

class LinksTest : public CustomizationTest {
protected:
    // Builds the managers from the bottom up, since each takes earlier ones. The last argument is
    // null: the links manager can be built without it.
    std::unique_ptr<LinksManager> Make(const QByteArray& ini)
    {
        auto c = std::make_shared<CustomizationManager>(Write(ini));
        auto app = std::make_shared<ApplicationSettingsManager>(c);
        auto product = std::make_shared<ProductSettingsManager>(c, app);
        return std::make_unique<LinksManager>(c, std::make_shared<LookAndFeelManager>(ioPath::from(m_home.Path()), "ThemeName",
                                                                                      std::list<std::string>{}, std::list<std::string>{}),
                                              std::make_shared<MailSettingsManager>(), product,
                                              std::make_shared<UserSettingsManager>(c, product), nullptr);
    }
};

TEST_F(LinksTest, AddressesComeOnlyFromConfigurationByKeyName)
{
    auto links = Make("[Links]\nFAQ_URL_menu=https://help.example/faq\n");
    EXPECT_EQ(links->GetUrl(FAQ_URL_menu), "https://help.example/faq");
    EXPECT_EQ(links->GetUrl(QString("FAQ_URL_menu")), "https://help.example/faq");
    // A key that the configuration does not name gives an empty string; no built-in address stands
    // behind it.
    EXPECT_TRUE(links->GetUrl(HOMEPAGE_URL).isEmpty());
    EXPECT_TRUE(links->GetUrl(static_cast<URLKeys>(1)).isEmpty());
}

TEST_F(LinksTest, GeneratedAddressesCarryPercentEncodedParameters)
{
    auto links = Make("[Links]\nCOLLECT_EMAIL_URL=https://mail.example/collect\n");
    // The value holds a space, an ampersand and an at sign. A bare ampersand would end the
    // parameter after "a b", so getting the whole value back proves the encoding.
    const QUrl url(links->GenerateUrl("COLLECT_EMAIL_URL", {{"email", "a b&c@x"}}));
    EXPECT_EQ(url.host(), "mail.example");
    EXPECT_EQ(QUrlQuery(url).queryItemValue("email", QUrl::FullyDecoded), "a b&c@x");
    EXPECT_TRUE(links->GenerateUrl("NO_SUCH_KEY", {}).isEmpty());
}

TEST(LinksManagerTest, MissingRequiredManagerIsRefused)
{
    std::shared_ptr<ICustomizationManager> none;
    try {
        LinksManager links(none, nullptr, nullptr, nullptr, nullptr, nullptr);
        FAIL();
    } catch (const std::logic_error& e) {
        // The text is compared word for word, so rewording the exception breaks this test.
        EXPECT_STREQ(e.what(), "NotNull can not initialized by null");
    }
}

TEST(UrlKeysMapTest, HoldsEachKeyOnceInAscendingOrder)
{
    // Adding a key means raising this count, and changing the checks below if it lands at either
    // end of the order.
    EXPECT_EQ(g_UrlKeysMap.size(), 56u);
    EXPECT_EQ(g_UrlKeysMap.begin()->first, FEEDBACK_URL_POST);
    EXPECT_EQ(g_UrlKeysMap.rbegin()->second, "CHANGELOG_URL");
    EXPECT_EQ(g_UrlKeysMap.at(NPS_URL_POST), "NPS_URL_POST");
    EXPECT_EQ(g_UrlKeysMap.count(static_cast<URLKeys>(50)), 0u);
}

}  // namespace
}  // namespace Tavrin::App
