/*
 * Checks the table of language names and two places that offer languages: the core's translation
 * domain and the look and feel's locale list. The table holds two kinds of keys side by side,
 * locales such as de_DE and three-letter subtitle codes such as nno. The locale list is tested
 * against translation files made in a temporary folder.
 */
#include "App/LookAndFeel/LookAndFeelManager.h"
#include "Core/DomainLocalizationManager.h"
#include "Core/Languages.h"
#include "CoreManager/CoreManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Tavrin::Core {
namespace {

struct NameRow {
    const char* label;
    std::string id;
    std::string name;
};

class LanguageNameTest : public testing::TestWithParam<NameRow> {};

TEST_P(LanguageNameTest, TheTableNamesTheIdentifier)
{
    const auto found = g_localeTranslations.find(GetParam().id);
    // Stops the test on a missing key, because end() must not be dereferenced below.
    ASSERT_NE(found, g_localeTranslations.end());
    EXPECT_EQ(found->second, GetParam().name);
}

// The names use escapes, which keeps this source plain ASCII. The last row is a known code with an
// empty name, which is not the same as a missing one.
INSTANTIATE_TEST_SUITE_P(
    Rows, LanguageNameTest,
    testing::Values(NameRow{"EnglishLocale", LANGUAGE_EN_US, "English"},
                    NameRow{"EnglishSubtitles", LANGUAGE_SUBTITLE_ENGLISH, "English"},
                    NameRow{"Russian", LANGUAGE_RU_RU, "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
                    NameRow{"Brazilian", LANGUAGE_PT_BR, "Portugu\u00eas Brasileiro"},
                    NameRow{"Turkish", LANGUAGE_TR_TR, "T\u00fcrk\u00e7e"},
                    NameRow{"Japanese", LANGUAGE_JA_JP, "\u65e5\u672c\u8a9e"},
                    NameRow{"SimplifiedChinese", LANGUAGE_ZH_CN, "\u7b80\u4f53\u4e2d\u6587"},
                    NameRow{"TraditionalChinese", LANGUAGE_ZH_TW, "\u7e41\u9ad4\u4e2d\u6587"},
                    NameRow{"Bokmal", LANGUAGE_SUBTITLE_NORWEGIAN_BOKMAL, "Norwegian Bokm\u00e5l"},
                    NameRow{"Nynorsk", "nno", "Norwegian Nynorsk"},
                    NameRow{"Undetermined", "und", ""}),
    [](const testing::TestParamInfo<NameRow>& row) { return row.param.label; });

TEST(LanguageTableTest, HoldsEveryLocaleAndSubtitleCodeOnceAndNothingElse)
{
    // The exact size notices an entry added or lost; the lookups below it rule out near misses
    // such as a bare language code, or deu where the subtitle code is ger.
    EXPECT_EQ(g_localeTranslations.size(), 40u);
    EXPECT_EQ(g_localeTranslations.count("xx_XX"), 0u);
    EXPECT_EQ(g_localeTranslations.count("en"), 0u);
    EXPECT_EQ(g_localeTranslations.count("deu"), 0u);
    for (const std::string* locale : g_interfaceLocales) {
        EXPECT_EQ(locale->size(), 5u) << *locale;
        EXPECT_EQ((*locale)[2], '_') << *locale;
        EXPECT_EQ(g_localeTranslations.count(*locale), 1u) << *locale;
    }
    EXPECT_EQ(std::size(g_interfaceLocales), 14u);
}

// Translate gives back its key when the domain has no entry for it, so an unchanged result means
// not found.
TEST(LanguageTableTest, TheCoreNamesInterfaceLocalesInTheirOwnLanguage)
{
    const auto core = GetLocalizationManagerForDomain(CoreManager::MESSAGE_DOMAIN);
    EXPECT_EQ(core.Translate(LANGUAGE_DE_DE), "Deutsch");
    EXPECT_EQ(core.Translate(LANGUAGE_KO_KR), "\ud55c\uad6d\uc5b4");
    EXPECT_EQ(core.Translate("hevc"), "H.265");
    // Subtitle codes stay with the languages domain.
    EXPECT_EQ(core.Translate("ger"), "ger");
}

TEST(LanguageTableTest, TheLookAndFeelListsEnglishAndTheTranslatedLocalesAsLanguageAndCountry)
{
    QTemporaryDir base;
    QDir(base.path()).mkpath("resources/translations");
    // Empty files are enough, since the list comes from their names. Different prefixes are
    // accepted, xx_YY is left out as an unknown locale, and en_US is listed without a file.
    for (const char* file : {"Ostrane_MainForm_Items_de_DE.qm", "AppCore_pt_BR.qm", "Ostrane_xx_YY.qm"})
        QFile(base.filePath(QString("resources/translations/") + file)).open(QIODevice::WriteOnly);
    App::LookAndFeelManager lookAndFeel(ioPath::from(base.path()), "ThemeName", {}, {});
    EXPECT_EQ(lookAndFeel.GetLocaleList(), (std::list<std::string>{"en_US", "de_DE", "pt_BR"}));
    lookAndFeel.ApplyLocaleAndTheme("pt_BR", "Dark");
    EXPECT_EQ(lookAndFeel.GetCurrentLocale(), "pt_BR");
    lookAndFeel.ApplyLocaleAndTheme("xx_YY", "Dark");
    const auto listed = lookAndFeel.GetLocaleList();
    // Applying an unknown locale must leave a listed one current; which one is left open.
    EXPECT_NE(std::find(listed.begin(), listed.end(), lookAndFeel.GetCurrentLocale()), listed.end());
}

}  // namespace
}  // namespace Tavrin::Core
